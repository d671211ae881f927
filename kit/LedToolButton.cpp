/*
 * Draws either an icon made by a factory or a short text, coloured by the button's state, with a
 * blurred glow behind it while it is active. The icon is cached by the colour it was made in, and
 * the glow image by size, colour and blur radius. paintButton compares those keys on every paint
 * and rebuilds only what changed; the content setters call dropCaches so the next paint remakes
 * both. A press first clears suppressNextClick and is offered to onMouseDown, and
 * internalClickCallback then swallows at most one click while the flag is set.
 */
#include "LedToolButton.h"

#include <cmath>

namespace
{
// With radius 5 the glow reaches max(2, ceil(10)) = 10 pixels past each edge, and the blur kernel
// is 15 wide.
constexpr float glowBlurRadius = 5.0f;
constexpr float largestTextHeight = 13.0f;
constexpr float textHeightStep = 0.5f;
// Tries heights 13, 12.5, … down to 6.5; if none fits, 13 - 14 * 0.5 = 6 is returned without being
// measured.
constexpr int textFitTries = 14;
} // namespace

LedToolButton::LedToolButton (const juce::String& name, std::optional<juce::Colour> initialLedColour)
    : juce::Button (name), ledColour (initialLedColour)
{
    setWantsKeyboardFocus (false);
    // Registered here and removed in the destructor, so the theme never calls back into a
    // destroyed button.
    Theme::addListener (this);
}

LedToolButton::~LedToolButton()
{
    Theme::removeListener (this);
}

//==============================================================================
void LedToolButton::setIcon (IconFactory newFactory)
{
    iconFactory = std::move (newFactory);
    textMode = false;
    // Text mode is left and the old icon dropped; the new icon is made from the factory at the
    // next paint, in that paint's colour.
    text.clear();
    icon.reset();
    dropCaches();
    repaint();
}

void LedToolButton::setText (const juce::String& newText)
{
    text = newText;
    textMode = true;
    // Text mode draws no drawable, so the cached icon is only released.
    icon.reset();
    dropCaches();
    repaint();
}

void LedToolButton::clearText()
{
    // The factory is kept, so clearing the text brings back the previous icon on the next paint.
    text.clear();
    textMode = false;
    dropCaches();
    repaint();
}

void LedToolButton::dropCaches()
{
    // Resets the keys paintButton compares; a null glowImage always forces a rebuild.
    iconColour = {};
    glowImage = {};
}

void LedToolButton::setLit (bool shouldBeLit)
{
    if (lit == shouldBeLit)
        return;
    lit = shouldBeLit;
    repaint();
}

void LedToolButton::setLedColour (std::optional<juce::Colour> newColour)
{
    if (ledColour == newColour)
        return;
    ledColour = newColour;
    repaint();
}

void LedToolButton::setBadgeText (const juce::String& newText)
{
    if (badgeText == newText)
        return;
    badgeText = newText;
    repaint();
}

//==============================================================================
bool LedToolButton::isActive (bool down) const
{
    // A disabled button is never active, even when lit or toggled on.
    return isEnabled() && (down || getToggleState() || lit);
}

juce::Colour LedToolButton::getIconColour (bool highlighted, bool down) const
{
    // Disabled is checked before active, so a lit disabled button still gets the dim colour.
    if (ledColour.has_value())
    {
        if (!isEnabled())
            return Theme::dimCustomColour (*ledColour);
        if (isActive (down))
            return Theme::activeCustomColour (*ledColour);
        return highlighted ? Theme::hoverCustomColour (*ledColour) : Theme::idleCustomColour (*ledColour);
    }

    if (!isEnabled())
        return Theme::getToolColour (0);
    if (isActive (down))
        return Theme::getPalette().toolColours.active;
    // Tool colour 0 is for disabled, 1 for idle and 2 for hovered.
    return Theme::getToolColour (highlighted ? 2 : 1);
}

juce::Colour LedToolButton::getLedGlowColour() const
{
    // The glow uses the button's own colour when it has one, else the palette's active tool
    // colour.
    return Theme::getLedGlowColour (ledColour.value_or (Theme::getPalette().toolColours.active));
}

juce::Rectangle<float> LedToolButton::getContentBounds() const
{
    const auto scale = textMode ? Theme::getLedTextScale() : Theme::getLedIconScale();
    const auto bounds = getLocalBounds().toFloat();
    return bounds.withSizeKeepingCentre (scale * bounds.getWidth(), scale * bounds.getHeight());
}

juce::Font LedToolButton::fitTextFont (float width) const
{
    // Each try measures the bold text including whitespace and returns the first font whose width
    // fits.
    auto height = largestTextHeight;
    for (int attempt = 0; attempt < textFitTries; ++attempt)
    {
        const juce::Font font (juce::FontOptions (height, juce::Font::bold));
        juce::GlyphArrangement line;
        line.addLineOfText (font, text, 0.0f, 0.0f);
        if (line.getBoundingBox (0, -1, true).getWidth() <= width)
            return font;
        height -= textHeightStep;
    }
    return juce::Font (juce::FontOptions (height, juce::Font::bold));
}

//==============================================================================
void LedToolButton::mouseDown (const juce::MouseEvent& e)
{
    // Cleared on every press, so a flag left from a press that never became a click cannot eat a
    // later one.
    suppressNextClick = false;
    // Returning before Button::mouseDown means the button never sees the press, so no click
    // follows it.
    if (onMouseDown && onMouseDown (e))
        return;
    juce::Button::mouseDown (e);
}

void LedToolButton::internalClickCallback (const juce::ModifierKeys& modifiers)
{
    if (suppressNextClick)
    {
        suppressNextClick = false;
        return;
    }
    juce::Button::internalClickCallback (modifiers);
}

void LedToolButton::themeChanged()
{
    // The colour checks in paintButton remake the icon and glow when the palette changed.
    repaint();
}

//==============================================================================
void LedToolButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // A hover or press that changes the colour makes a fresh drawable from the factory in the new
    // colour.
    const auto colour = getIconColour (highlighted, down);
    if (colour != iconColour)
    {
        iconColour = colour;
        refreshIcon();
    }

    const auto glowColour = getLedGlowColour();
    // glowRadius starts at -1 and glowSize at (-1, -1), so the first paint always builds the glow.
    if (glowImage.isNull() || glowSize != juce::Point<int> (getWidth(), getHeight()) || glowColour != glowImageColour ||
        glowRadius != glowBlurRadius)
    {
        glowSize = { getWidth(), getHeight() };
        glowRadius = glowBlurRadius;
        glowImageColour = glowColour;
        rebuildGlow();
    }

    // The glow image is larger than the button, so it is drawn up and left by its margin to centre
    // it on the button.
    if (isEnabled() && (isDown() || getToggleState() || lit) && glowImage.isValid())
        g.drawImageAt (glowImage, -glowMargin, -glowMargin);

    drawContent (g, getContentBounds(), iconColour, icon.get());
}

void LedToolButton::refreshIcon()
{
    // Text mode or an empty factory leaves no icon; drawContent then draws text or nothing.
    if (textMode || !iconFactory)
        icon.reset();
    else
        icon = iconFactory (iconColour);
}

void LedToolButton::drawContent (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour,
                                 const juce::Drawable* drawable) const
{
    if (textMode)
    {
        g.setFont (fitTextFont (box.getWidth()));
        g.setColour (colour);
        g.drawText (text, box, juce::Justification::centred, false);
    }
    else if (drawable != nullptr)
    {
        drawable->drawWithin (g, box, juce::RectanglePlacement::centred, 1.0f);
    }
}

// The glow is rebuilt from scratch: a silhouette of the content in the glow colour, blurred by a
// Gaussian kernel.
void LedToolButton::rebuildGlow()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // A zero-sized button gets no glow and a zero margin, so nothing is drawn behind it.
    if (width <= 0 || height <= 0)
    {
        glowImage = {};
        glowMargin = 0;
        return;
    }

    glowMargin = std::max (2, (int)std::ceil (glowRadius * 2.0f));
    // For a 32 by 32 button the silhouette is 52 by 52, leaving room for the blur to spread.
    juce::Image silhouette (juce::Image::ARGB, width + 2 * glowMargin, height + 2 * glowMargin, true);
    {
        juce::Graphics g (silhouette);
        // The content box has the same size as on the button, so after the -glowMargin offset the
        // glow lines up with the content.
        const auto box = silhouette.getBounds().toFloat().withSizeKeepingCentre (getContentBounds().getWidth(),
                                                                                 getContentBounds().getHeight());
        // The glow is the content's own silhouette, in the glow colour.
        std::unique_ptr<juce::Drawable> glowIcon;
        // The cached icon is in the content colour, so a second drawable is made in the glow
        // colour.
        if (!textMode && iconFactory)
            glowIcon = iconFactory (glowImageColour);
        drawContent (g, box, glowImageColour, glowIcon.get());
    }

    // The size is forced odd by the "| 1": radius 5 gives ceil(15) = 15, and radius 2 gives 6 | 1
    // = 7.
    const auto kernelSize = std::max (3, (int)std::ceil (3.0f * glowRadius) | 1);
    juce::ImageConvolutionKernel kernel (kernelSize);
    kernel.createGaussianBlur (glowRadius);
    glowImage = juce::Image (juce::Image::ARGB, silhouette.getWidth(), silhouette.getHeight(), true);
    kernel.applyToImage (glowImage, silhouette, glowImage.getBounds());
}
