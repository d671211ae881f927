/*
 * Holds fixed tooltip and title texts for the toolbars, bars and in-window dialogs as inline
 * constexpr pointers, so each text has one definition shared by every file that includes this
 * header.
 */
#pragma once

namespace quenbarrow
{

/** Fixed texts of the toolbars, bars and in-window dialogs. */
namespace ToolbarTexts
{
    inline constexpr const char* menuTip = "Open the menu (Alt+F, Alt+T, Alt+V, Alt+W, Alt+H).";
    inline constexpr const char* doneTip = "Return to the Interact tool (Esc).";
    inline constexpr const char* sidebarDataTip =
        "Show or hide the Data properties page: name, description, linked elements, radius and axis distortion.";
    inline constexpr const char* sidebarStyleTip =
        "Show or hide the Style properties page: style, colour and the crayon palette.";
    inline constexpr const char* controlsTitle = "Workspace controls";
    inline constexpr const char* deleteTitle = "Delete selection";
} // namespace ToolbarTexts

} // namespace quenbarrow
