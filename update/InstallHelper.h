#pragma once

#include "AppUpdaterImpl.h"

namespace quenbarrow
{

/** The install road's background step: checks the staged paths, writes root/install.sh for
    the process parentPid, starts it through nohup and waits up to readyTimeoutMs for its
    "ready". On success the helper keeps running on its own; on failure it has been killed.
    Pool thread; throws osl::Failure whose text names the recovery files. */
void startInstallHelper (const Staged& staged, osl::Work& work, int readyTimeoutMs, int parentPid);

/** Writes root/armed, which tells a waiting helper to go ahead once the application has ended. */
bool armInstallHelper (const juce::File& root);

} // namespace quenbarrow
