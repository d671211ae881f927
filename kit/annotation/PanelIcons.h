#pragma once

#include "kit/Icons.h"

/** The small icons of the annotation panels and the note popover, each of the IconFactory
    signature: a new drawable in the given colour, owned by the caller.
*/
std::unique_ptr<juce::Drawable> createPanelEyeIcon (juce::Colour colour);
/** The crossed-out eye of a hidden item. */
std::unique_ptr<juce::Drawable> createPanelHiddenIcon (juce::Colour colour);
/** Two circular arrows. */
std::unique_ptr<juce::Drawable> createPanelRefreshIcon (juce::Colour colour);
/** An arrow down into a tray. */
std::unique_ptr<juce::Drawable> createPanelDownloadIcon (juce::Colour colour);
/** A filled disc with a diagonal cross cut out of it. */
std::unique_ptr<juce::Drawable> createPanelDeleteIcon (juce::Colour colour);
