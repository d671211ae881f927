#pragma once

namespace quenbarrow
{

/** Fixed texts of the toolbars, bars and in-window dialogs. */
namespace ToolbarTexts
{
    // The buttons' names, tooltips and dialog texts land with the toolbars work.
} // namespace ToolbarTexts

} // namespace quenbarrow
