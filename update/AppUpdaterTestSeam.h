#pragma once

#include "AppUpdater.h"

#include <functional>

namespace quenbarrow
{
/** Lets tests stand in for a check that runs or ends, which the network would otherwise
    decide. Not for use by the application.
*/
namespace AppUpdaterTestSeam
{
    /** Makes the updater busy or idle, as the start and end of a check road do. */
    void setBusy (AppUpdater& updater, bool busy);

    /** Reports a status text through the updater's onStatus, as its roads do. */
    void reportStatus (AppUpdater& updater, const juce::String& text);

    /** Asks the host's unsaved-document guard, as the install road does; proceed runs when the
        host allows the install. */
    void askUnsavedDocumentGuard (AppUpdater& updater, std::function<void()> proceed);

    /** The updater's state, for tests that reach its client, its generation or its limits. */
    AppUpdater::Impl& impl (AppUpdater& updater);
} // namespace AppUpdaterTestSeam
} // namespace quenbarrow
