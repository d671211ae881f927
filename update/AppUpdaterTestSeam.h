#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quenbarrow
{
class AppUpdater;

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
} // namespace AppUpdaterTestSeam
} // namespace quenbarrow
