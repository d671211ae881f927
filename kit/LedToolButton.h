#pragma once

#include "Icons.h"
#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The kit's borderless tool button. It shows an icon made by a factory, or a short text, in
    the theme's tool colours or in a colour of its own, and glows like a lit LED behind its
    content while it is pressed, toggled on or set lit. The icon and the blurred glow are
    cached with the colour and size they were made for.
*/
class LedToolButton : public juce::Button, private Theme::Listener
{
public:
    LedToolButton (const juce::String& name, std::optional<juce::Colour> ledColour = std::nullopt);
    ~LedToolButton() override;

    /** Offered every press before the button sees it; returning true takes the press away. */
    std::function<bool (const juce::MouseEvent&)> onMouseDown;
    /** Swallows the next click; cleared by that click or by the next press. */
    bool suppressNextClick = false;

    /** Shows the factory's icon (leaving text mode); an empty factory shows nothing. */
    void setIcon (IconFactory newFactory);
    const IconFactory& getIconFactory() const noexcept { return iconFactory; }
    /** Shows the text instead of the icon. */
    void setText (const juce::String& newText);
    void clearText();
    const juce::String& getText() const noexcept { return text; }
    bool isTextMode() const noexcept { return textMode; }

    /** Draws the button as active, with its glow, whatever its own state. */
    void setLit (bool shouldBeLit);
    bool isLit() const noexcept { return lit; }

    /** The button's own colour; empty uses the palette's tool colours. */
    void setLedColour (std::optional<juce::Colour> newColour);
    std::optional<juce::Colour> getLedColour() const noexcept { return ledColour; }

    /** Text of a badge that a toolbar draws on the button; empty means none. */
    void setBadgeText (const juce::String& newText);
    const juce::String& getBadgeText() const noexcept { return badgeText; }

    /** The content's colour for the state that paintButton is given. */
    juce::Colour getIconColour (bool highlighted, bool down) const;
    juce::Colour getLedGlowColour() const;
    /** The icon box (half the button) or, in text mode, the text box (85 % of it), centred. */
    juce::Rectangle<float> getContentBounds() const;
    /** Bold, from height 13 down in steps of 0.5 until the text fits the width; never below 6. */
    juce::Font fitTextFont (float width) const;

    /** The blurred glow and how far it reaches beyond each edge; empty until first painted. */
    const juce::Image& getGlowImage() const noexcept { return glowImage; }
    int getGlowMargin() const noexcept { return glowMargin; }

    void mouseDown (const juce::MouseEvent& e) override;
    void themeChanged() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void internalClickCallback (const juce::ModifierKeys& modifiers) override;

private:
    bool isActive (bool down) const;
    void refreshIcon();
    void rebuildGlow();
    void drawContent (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour,
                      const juce::Drawable* drawable) const;
    void dropCaches();

    IconFactory iconFactory;
    juce::String text;
    bool textMode = false;
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour;
    juce::Point<int> glowSize{ -1, -1 };
    juce::Image glowImage;
    int glowMargin = 0;
    juce::Colour glowImageColour;
    float glowRadius = -1.0f;
    bool lit = false;
    std::optional<juce::Colour> ledColour;
    juce::String badgeText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedToolButton)
};
