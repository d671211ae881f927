#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class LedToolButton;

namespace quenbarrow
{

/** The shell's own line icons, drawn on a 24 by 24 grid. */
enum class Icon
{
    sphere,
    axis,
    edge,
    pointer,
    pan,
    magnifier,
    rotate,
    arrowRight,
    arrowLeft,
    crossHair,
    house,
    page,
    folder,
    disk,
    circleArrowDown,
    circleArrowUp,
    eyedropper,
    trash
};

/** A new drawable of the icon stroked in colour; the caller owns it. */
std::unique_ptr<juce::Drawable> createIcon (Icon icon, juce::Colour colour);

/** Gives the button a factory for the icon, so the icon follows the button's state colours. */
void setIcon (LedToolButton& button, Icon icon);

} // namespace quenbarrow
