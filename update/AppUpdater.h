#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quenbarrow
{

/** The application's self-updater. Its host creates it last, for the main component, and
    reaches it only through check, isBusy and the two callbacks below. Message thread only.
*/
class AppUpdater
{
public:
    explicit AppUpdater (juce::Component& parent);
    ~AppUpdater();

    /** Every status and result text of the updater; empty until the host sets it. */
    std::function<void (juce::String)> onStatus;
    /** Asked for permission before an install; dropping the continuation refuses. */
    std::function<void (std::function<void()>)> unsavedDocumentGuard;

    /** userInitiated is true for the user's "Check for updates..." command. */
    void check (bool userInitiated);
    /** While true the host disables its commands and ignores quit and open requests. */
    bool isBusy() const noexcept;

    class Impl;

private:
    friend struct AppUpdaterTestAccess;

    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AppUpdater)
    JUCE_DECLARE_NON_COPYABLE (AppUpdater)
};

} // namespace quenbarrow
