#pragma once

#include <optional>

/** Lets tests stand in for the desktop, whose dark-mode setting cannot change under a bare
    X server. Not for use by components.
*/
namespace Theme::detail
{
/** Replaces what the desktop reports as its dark-mode setting (nullopt: ask the desktop
    again). With notifyWatcher the registry's watcher is told, as the desktop tells it after
    a change; without, the change goes unnoticed until the registry next reads the setting.
*/
void simulateDesktopDarkMode (std::optional<bool> dark, bool notifyWatcher);

/** True once the desktop watcher is registered. */
bool isWatcherInstalled();
} // namespace Theme::detail
