/*
 * Gives tests access to the updater's Impl through a friend struct, so they can set busy, send
 * status text and call the unsaved-document guard as the updater would.
 */
#include "AppUpdaterTestSeam.h"
#include "AppUpdaterImpl.h"

namespace quenbarrow
{

struct AppUpdaterTestAccess
{
    static AppUpdater::Impl& impl (AppUpdater& u) { return *u.impl; }
};

void AppUpdaterTestSeam::setBusy (AppUpdater& updater, bool busy)
{
    AppUpdaterTestAccess::impl (updater).busy = busy;
}

void AppUpdaterTestSeam::reportStatus (AppUpdater& updater, const juce::String& text)
{
    AppUpdaterTestAccess::impl (updater).notifyStatus (text);
}

void AppUpdaterTestSeam::askUnsavedDocumentGuard (AppUpdater& updater, std::function<void()> proceed)
{
    // The guard is copied first; with no guard set, proceed is dropped, which counts as a refusal.
    if (auto guard = updater.unsavedDocumentGuard)
        guard (std::move (proceed));
}

AppUpdater::Impl& AppUpdaterTestSeam::impl (AppUpdater& updater)
{
    return AppUpdaterTestAccess::impl (updater);
}

} // namespace quenbarrow
