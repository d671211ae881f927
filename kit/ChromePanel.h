#pragma once

#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Base of the kit's side panels: fills itself with the chrome colour, optionally raised by
    the tint, then lets the subclass paint its content over it. Repaints on theme changes.
*/
class ChromePanel : public juce::Component, private Theme::Listener
{
public:
    /** Style 0 draws no fill, 1 the chrome fill, 2 the chrome fill with the tint over it;
        any other style paints as 1.
    */
    explicit ChromePanel (int style);
    ~ChromePanel() override;

    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }

    /** Rounds the fill's corners; negative or not-a-number values give square corners. */
    void setCornerRadius (float newRadius);
    float getCornerRadius() const noexcept { return cornerRadius; }

    /** Paints the fill, then the content; subclasses override paintContent instead. */
    void paint (juce::Graphics& g) override;

    /** The subclass's content, painted over the fill and not clipped to its corners. */
    virtual void paintContent (juce::Graphics& g) = 0;

    void themeChanged() override;

private:
    int style;
    float cornerRadius = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromePanel)
};
