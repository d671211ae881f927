#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

/** The panel of an in-window dialog or menu: the size wanted, shrunk where needed to leave the
    margin free on every side of the component (never below 0), centred in it. Halves truncate.
*/
inline juce::Rectangle<int> centredPanelArea (int componentWidth, int componentHeight, int wantedWidth,
                                              int wantedHeight, int margin)
{
    const auto width = std::max (0, std::min (wantedWidth, componentWidth - 2 * margin));
    const auto height = std::max (0, std::min (wantedHeight, componentHeight - 2 * margin));
    return { componentWidth / 2 - width / 2, componentHeight / 2 - height / 2, width, height };
}
