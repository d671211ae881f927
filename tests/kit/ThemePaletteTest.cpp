/*
 * Checks the colours and amounts Theme returns for the light and dark appearance. AppearanceScope
 * fixes the appearance for its block. expectColourNear allows one level per channel where a colour
 * is mixed rather than stored. Tool, cog and badge getters must give the same colour for each
 * state, and most other getters are checked against fixed ARGB values or fixed alphas of the ink.
 * The last tests draw through the fill helpers into an image and read back one pixel.
 */
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using kittest::AppearanceScope;
using kittest::expectColourNear;

struct StateCase
{
    bool dark;
    // Index into the state colours; -1 lies outside them and must give the same colour as state 5.
    int state;
    juce::uint32 expected; // exact channels, or within one level where JUCE mixes colours
};

TEST (ThemePalette, ToolColourForEveryStateAndAppearance)
{
    // Light states mix 0xff90a1b9 towards black: 45 % gives (79, 89, 102), 65 % gives (50, 56, 65).
    const std::vector<StateCase> cases{
        { false, 0, 0x734f5966 }, { false, 1, 0xff4f5966 }, { false, 2, 0xff323841 },  { false, 3, 0xff0091b3 },
        { false, 4, 0xbb0091b3 }, { false, 5, 0xff90a1b9 }, { false, -1, 0xff90a1b9 }, { true, 0, 0x42e8f0f8 },
        { true, 1, 0x94e8f0f8 },  { true, 2, 0xebffffff },  { true, 3, 0xff2fe3f5 },   { true, 4, 0xbb2fe3f5 },
        { true, 5, 0xffe8f0f8 },  { true, -1, 0xffe8f0f8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dark ? "dark" : "light") + " state " + juce::String (c.state));
        AppearanceScope appearance (c.dark);
        // One expected value covers the tool, cog and badge getters, so all three must agree for
        // every state.
        expectColourNear (Theme::getToolColour (c.state), c.expected, 1);
        expectColourNear (Theme::getCogColour (c.state), c.expected, 1);
        expectColourNear (Theme::getBadgeColour (c.state), c.expected, 1);

        const auto& set = (c.dark ? Theme::getDarkPalette() : Theme::getLightPalette()).toolColours;
        // The palette's own toolColours table must give exactly what the getter returns for the
        // same state and darkness.
        EXPECT_EQ (set.forState (c.state, c.dark), Theme::getToolColour (c.state));
    }
}

TEST (ThemePalette, NamedStateGettersPickTheirStates)
{
    for (const bool dark : { false, true })
    {
        AppearanceScope appearance (dark);
        EXPECT_EQ (Theme::getToolDisabledColour(), Theme::getToolColour (0));
        EXPECT_EQ (Theme::getToolNormalColour(), Theme::getToolColour (1));
        EXPECT_EQ (Theme::getToolHoverColour(), Theme::getToolColour (2));
        // The active state is the accent itself, and the soft cog colour carries alpha 187, the
        // same as state 4 in both tables.
        EXPECT_EQ (Theme::getToolActiveColour(), Theme::getAccentColour());
        EXPECT_EQ (Theme::getCogDisabledColour(), Theme::getCogColour (0));
        EXPECT_EQ (Theme::getCogActiveSoftColour().getAlpha(), 187);
        EXPECT_EQ (Theme::getBadgeFillColour(), Theme::getAccentColour());
    }
}

TEST (ThemePalette, PlainGettersFollowTheAppearance)
{
    {
        AppearanceScope appearance (false);
        EXPECT_EQ (Theme::getBackgroundColour().getARGB(), 0xffeeeeeeu);
        EXPECT_EQ (Theme::getChromeFillColour().getARGB(), 0xfffcfcfcu);
        EXPECT_EQ (Theme::getAccentColour().getARGB(), 0xff0091b3u);
        EXPECT_EQ (Theme::getInkColour().getARGB(), 0xff0f172bu);
        EXPECT_EQ (Theme::getRowBackgroundColour().getARGB(), 0x99eeeeeeu);
        EXPECT_FLOAT_EQ (Theme::getFloatingOpacity(), 0.84f);
        EXPECT_FLOAT_EQ (Theme::getGlowAmount(), 0.1f);
        // The light notch fill is fully transparent.
        EXPECT_EQ (Theme::getNotchFillColour().getARGB(), 0u);
    }
    {
        AppearanceScope appearance (true);
        EXPECT_EQ (Theme::getBackgroundColour().getARGB(), 0xff0e1111u);
        EXPECT_EQ (Theme::getChromeFillColour().getARGB(), 0xff000000u);
        EXPECT_EQ (Theme::getAccentColour().getARGB(), 0xff2fe3f5u);
        EXPECT_EQ (Theme::getInkColour().getARGB(), 0xffe8f0f8u);
        EXPECT_EQ (Theme::getStrongOverlayColour().getARGB(), 0x8cffffffu);
        EXPECT_EQ (Theme::getHairlineColour().getARGB(), 0x28ffffffu);
        EXPECT_FLOAT_EQ (Theme::getTintAmount(), 0.1f);
        EXPECT_EQ (Theme::getGlowColour().getARGB(), 0xffffffffu);
    }
}

TEST (ThemePalette, TextAndLineColoursAreTheInkAtFixedAlphas)
{
    AppearanceScope appearance (true);
    const std::vector<std::pair<juce::Colour, juce::uint8>> cases{
        { Theme::getPrimaryTextColour(), 242 },  { Theme::getSecondaryTextColour(), 217 },
        { Theme::getTertiaryTextColour(), 166 }, { Theme::getMutedTextColour(), 115 },
        { Theme::getFaintTextColour(), 64 },     { Theme::getSeparatorColour(), 8 },
        { Theme::getOutlineColour(), 26 },       { Theme::getDividerColour(), 15 },
        { Theme::getRuleColour(), 8 },
    };
    for (const auto& [colour, alpha] : cases)
    {
        // Restoring full alpha must give back the ink, so each colour differs from it only in
        // alpha; for example, 242 is about 0.95 × 255.
        EXPECT_EQ (colour.withAlpha ((juce::uint8)255), Theme::getInkColour());
        EXPECT_EQ (colour.getAlpha(), alpha);
    }
}

TEST (ThemePalette, ShadowHighlightAndSurface)
{
    {
        AppearanceScope appearance (false);
        // Shadow alpha scales with the argument and is clamped: 20 × 0.08 exceeds 1 and gives full
        // black, -1 gives none, and 1 gives 0.08 × 255 ≈ 20.
        EXPECT_EQ (Theme::getShadowColour (20.0f).getARGB(), 0xff000000u);
        EXPECT_EQ (Theme::getShadowColour (-1.0f).getARGB(), 0x00000000u);
        EXPECT_EQ (Theme::getShadowColour (1.0f).getAlpha(), 20);            // 0.08
        // 0.35 × 255 = 89.25 is stored as 0x59; at 10 the alpha clamps to full.
        EXPECT_EQ (Theme::getHighlightColour (1.0f).getARGB(), 0x59ffffffu); // 0.35
        EXPECT_EQ (Theme::getHighlightColour (10.0f).getARGB(), 0xffffffffu);

        // An amount of 0, and any negative amount, leave the background unmixed.
        EXPECT_EQ (Theme::getSurfaceColour (0.0f), Theme::getBackgroundColour());
        // 0xeeeeee under 0xf1f4f5 at 0.48: each channel moves about half way.
        expectColourNear (Theme::getSurfaceColour (1.0f), 0xffeff1f1, 1);
        EXPECT_EQ (Theme::getSurfaceColour (-2.0f), Theme::getBackgroundColour());
    }
    {
        AppearanceScope appearance (true);
        // 0.12 × 255 = 30.6, which gives 31.
        EXPECT_EQ (Theme::getShadowColour (1.0f).getAlpha(), 31); // 0.12
        // 0x0e1111 under white at 0.1.
        expectColourNear (Theme::getSurfaceColour (1.0f), 0xff262929, 1);
        // Amounts above 1 still give an opaque colour.
        EXPECT_TRUE (Theme::getSurfaceColour (3.0f).isOpaque());
    }
}

TEST (ThemePalette, OwnColourStates)
{
    const auto red = juce::Colour (0xffff0000u);
    // The active state returns the colour unchanged.
    EXPECT_EQ (Theme::activeCustomColour (red), red);

    // Idle lowers pure red's brightness to 0.62 and keeps full saturation; hover raises the
    // brightness to 0.85.
    const auto idle = Theme::idleCustomColour (red);
    EXPECT_NEAR (idle.getBrightness(), 0.62f, 0.005f);
    EXPECT_NEAR (idle.getSaturation(), 1.0f, 0.005f);
    EXPECT_NEAR (Theme::hoverCustomColour (red).getBrightness(), 0.85f, 0.005f);

    // Dim takes brightness to 0.34 and saturation to 0.6 but keeps the hue.
    const auto dim = Theme::dimCustomColour (red);
    EXPECT_NEAR (dim.getBrightness(), 0.34f, 0.005f);
    EXPECT_NEAR (dim.getSaturation(), 0.6f, 0.01f);
    EXPECT_NEAR (dim.getHue(), 0.0f, 0.005f);

    // A half-saturated blue: saturation × 1.45, then brighter by 0.12, then alpha 0.4.
    const auto glow = Theme::getLedGlowColour (juce::Colour::fromHSV (0.6f, 0.5f, 0.5f, 1.0f));
    // 0.4 × 255 = 102; saturation and brightness both end above the 0.5 they started from.
    EXPECT_EQ (glow.getAlpha(), 102);
    EXPECT_GT (glow.getSaturation(), 0.5f);
    EXPECT_GT (glow.getBrightness(), 0.5f);
}

TEST (ThemePalette, BadgeTextContrastsWithTheAccent)
{
    // Both accents are perceived as bright (0xff0091b3 only just), so both get black text.
    for (const bool dark : { false, true })
    {
        AppearanceScope appearance (dark);
        EXPECT_EQ (Theme::getBadgeTextColour().getARGB(), 0xff000000u);
    }
}

TEST (ThemePalette, SystemModeFollowsADesktopSwitch)
{
    AppearanceScope appearance (false);
    // Entering system mode on a light desktop keeps the light background.
    Theme::setMode (Theme::ThemeMode::system);
    EXPECT_EQ (Theme::getBackgroundColour().getARGB(), 0xffeeeeeeu);

    // After the simulated switch, the getter and getPalette answer dark without another setMode
    // call.
    kittest::simulateDesktop (true);
    EXPECT_EQ (Theme::getBackgroundColour().getARGB(), 0xff0e1111u);
    EXPECT_EQ (&Theme::getPalette(), &Theme::getDarkPalette());
}

TEST (ThemePalette, DrawingHelpersFillWithChromeAndTint)
{
    AppearanceScope appearance (false);
    // A cleared ARGB image, so the read-back pixel holds only what the helper drew.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Path path;
    path.addRectangle (0.0f, 0.0f, 4.0f, 4.0f);
    {
        juce::Graphics g (image);
        Theme::fillChrome (g, path);
    }
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xfffcfcfcu);

    // Cleared again so the tint is read against transparency, not over the chrome.
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        Theme::fillTint (g, path);
    }
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 122); // 0.48 of 255
}

TEST (ThemePalette, MeasurementBubbleConstants)
{
    // Light bubble colours are white or black at set alphas; the dark ones are opaque.
    EXPECT_EQ (Theme::bubbleTopLight.getARGB(), 0x59ffffffu);
    EXPECT_EQ (Theme::bubbleBottomLight.getARGB(), 0x33ffffffu);
    EXPECT_EQ (Theme::bubbleDividerLight.getARGB(), 0x22000000u);
    EXPECT_EQ (Theme::bubbleTopDark.getARGB(), 0xff1a5c52u);
    EXPECT_EQ (Theme::bubbleDividerDark.getARGB(), 0xff2f8f7du);
}
} // namespace
