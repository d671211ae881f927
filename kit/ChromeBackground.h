#pragma once

#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Paints the theme's background with a soft glow hanging from the top edge and rising from
    the bottom edge of its owner. The owner calls paint from its own paint routine. The glow
    is computed once per theme (or first paint) and stretched if the owner's size changes.
*/
class ChromeBackground : private Theme::Listener
{
public:
    explicit ChromeBackground (juce::Component& owner);
    ~ChromeBackground() override;

    /** Paints the owner's whole area. */
    void paint (juce::Graphics& g);

    /** The cached glow; empty until the first paint and after each theme change. */
    const juce::Image& getImage() const noexcept { return image; }

    /** Drops the cached glow and repaints the owner. */
    void themeChanged() override;

private:
    void rebuildImage();

    juce::Component& owner;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromeBackground)
};
