/*
 * Draws a help card: a bold accent title, a rule, and wrapped body text in tertiary ink over the
 * surface colour at elevation 1. getHeightForWidth lays out the body with the same font and
 * margins as paint, so a host can size the card to its text. Every colour is read during paint, so
 * a theme change needs only a repaint.
 */
#include "ToolHelpTip.h"

#include <cmath>

namespace
{
constexpr float margin = 10.0f;
constexpr float cardCornerSize = 8.0f;
constexpr float headingHeight = 14.0f;
constexpr int ruleY = 30;
constexpr float bodyTop = 38.0f;
constexpr int narrowestLine = 40;
constexpr int heightWithoutText = 51; // heading, rule and margins around the body
constexpr int heightBelowText = 41;   // the body's top offset and the margin under it

juce::Font bodyFont()
{
    return juce::Font (juce::FontOptions (11.0f, juce::Font::plain));
}

juce::Font headingFont()
{
    return juce::Font (juce::FontOptions (12.0f).withStyle ("Bold"));
}
} // namespace

ToolHelpTip::ToolHelpTip()
{
    // The tip takes no mouse events, so clicks reach whatever lies under it.
    setInterceptsMouseClicks (false, false);
    Theme::addListener (this);
}

ToolHelpTip::~ToolHelpTip()
{
    Theme::removeListener (this);
}

int ToolHelpTip::getHeightForWidth (int width) const
{
    const auto font = bodyFont();
    // Lines wrap at the width less both margins and never under 40 pixels: width 200 wraps at 180,
    // and width 30 wraps at 40.
    const auto lineWidth = (float)std::max (narrowestLine, width - 2 * (int)margin);
    juce::GlyphArrangement text;
    text.addJustifiedText (font, body, 0.0f, 0.0f, lineWidth, juce::Justification::topLeft, 0.0f);
    const auto box = text.getBoundingBox (0, -1, true);
    // An empty body measures nothing, and the card keeps only its heading, rule and margins.
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return heightWithoutText;
    // Text box, font descent, body offset and bottom margin are added and rounded up; a box 30
    // high gives 81 plus the descent.
    return (int)std::ceil (box.getHeight() + font.getDescent() + (float)heightBelowText + margin);
}

void ToolHelpTip::paint (juce::Graphics& g)
{
    // One pixel less than the bounds, drawn from 0.5, keeps the rounded card inside the component;
    // a zero-size component gives zero sizes.
    const auto w = (float)std::max (0, getWidth() - 1);
    const auto h = (float)std::max (0, getHeight() - 1);

    g.setColour (Theme::getSurfaceColour (1.0f));
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, cardCornerSize);

    g.setFont (headingFont());
    g.setColour (Theme::getAccentColour());
    // A tip narrower than its margins has no room for text.
    const auto textWidth = std::max (0.0f, w - 2.0f * margin);
    g.drawText (title, juce::Rectangle<float> (margin, margin, textWidth, headingHeight),
                juce::Justification::centredLeft, false);

    g.setColour (Theme::getShadowColour (1.0f));
    g.drawHorizontalLine (ruleY, 0.0f, w);

    const auto font = bodyFont();
    juce::GlyphArrangement text;
    // The y passed is the first line's baseline, so adding the ascent puts the top of the text at
    // bodyTop.
    text.addJustifiedText (font, body, margin, bodyTop + font.getAscent(), textWidth, juce::Justification::topLeft,
                           0.0f);
    g.setColour (Theme::getTertiaryTextColour());
    text.draw (g);
}

void ToolHelpTip::themeChanged()
{
    repaint();
}
