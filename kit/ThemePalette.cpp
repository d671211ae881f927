/*
 * Builds the light and dark palettes once each and answers every colour getter from whichever
 * palette isDark() picks at the moment of the call, so a getter's result changes as soon as the
 * mode or the desktop setting does. ColourSet::forState turns one idle, contrast and active triple
 * into the colours of five widget states, with separate rules for dark and light. Text, rule and
 * outline colours are the palette's ink at alphas taken from standardMetrics. Shadows, highlights,
 * LED glows and custom-colour states scale a given colour by palette amounts or fixed factors.
 */
#include "Theme.h"

#include <algorithm>

namespace Theme
{

// States 3 and 4 use the active colour in either palette, and any state outside 0 to 4 gets the
// plain idle colour. For states 0 to 2 in dark: idle at alpha 0.26, idle at 0.58, then contrast at
// 0.92.
juce::Colour ColourSet::forState (int state, bool dark) const
{
    if (state == 3)
        return active;
    if (state == 4)
        return active.withAlpha (0.733f);
    if (state < 0 || state > 2)
        return idle;

    if (dark)
    {
        if (state == 0)
            return idle.withAlpha (0.26f);
        if (state == 1)
            return idle.withAlpha (0.58f);
        return contrast.withAlpha (0.92f);
    }

    // In light, disabled and normal share a mix 45% of the way from idle to contrast, with
    // disabled at alpha 0.45; hover goes further, to 65%.
    const auto mixed = idle.interpolatedWith (contrast, 0.45f);
    if (state == 0)
        return mixed.withAlpha (0.45f);
    if (state == 1)
        return mixed;
    return idle.interpolatedWith (contrast, 0.65f);
}

namespace
{
    ColourSet makeColourSet (juce::Colour idle, juce::Colour contrast, juce::Colour active)
    {
        return { idle, contrast, active };
    }

    Palette makeLightPalette()
    {
        Palette p;
        p.isDark = false;
        p.background = juce::Colour (0xffeeeeeeu);
        p.tint = juce::Colour (0xfff1f4f5u);
        p.tintAmount = 0.48f;
        p.hairline = juce::Colour (0x280f172bu);
        p.chromeFill = juce::Colour (0xfffcfcfcu);
        p.notchFill = juce::Colour (0x00000000u);
        p.floatingFill = juce::Colour (0xfffcfcfcu);
        p.floatingOpacity = 0.84f;
        p.glowColour = juce::Colour (0xff75898eu);
        p.glowAmount = 0.1f;
        p.accent = juce::Colour (0xff0091b3u);
        p.toolColours = makeColourSet (juce::Colour (0xff90a1b9u), juce::Colours::black, p.accent);
        // Cog and badge sets copy the tool set, here and in the dark palette, so the three state
        // getters give the same colours.
        p.cogColours = p.toolColours;
        p.badgeColours = p.toolColours;
        p.softOverlay = juce::Colour (0x13000000u);
        p.strongOverlay = juce::Colour (0x73000000u);
        p.rowBackground = juce::Colour (0x99eeeeeeu);
        p.ink = juce::Colour (0xff0f172bu);
        p.shadowAmount = 0.08f;
        p.highlightAmount = 0.35f;
        return p;
    }

    Palette makeDarkPalette()
    {
        Palette p;
        p.isDark = true;
        p.background = juce::Colour (0xff0e1111u);
        p.tint = juce::Colour (0xffffffffu);
        p.tintAmount = 0.1f;
        p.hairline = juce::Colour (0x28ffffffu);
        p.chromeFill = juce::Colour (0xff000000u);
        p.notchFill = juce::Colour (0x00000000u);
        p.floatingFill = juce::Colour (0xff000000u);
        p.floatingOpacity = 0.4f;
        p.glowColour = juce::Colour (0xffffffffu);
        p.glowAmount = 0.02f;
        p.accent = juce::Colour (0xff2fe3f5u);
        p.toolColours = makeColourSet (juce::Colour (0xffe8f0f8u), juce::Colours::white, p.accent);
        p.cogColours = p.toolColours;
        p.badgeColours = p.toolColours;
        p.softOverlay = juce::Colour (0x10ffffffu);
        p.strongOverlay = juce::Colour (0x8cffffffu);
        p.rowBackground = juce::Colour (0xff0e1111u);
        p.ink = juce::Colour (0xffe8f0f8u);
        p.shadowAmount = 0.12f;
        p.highlightAmount = 0.2f;
        return p;
    }

    // Two tables so a variant could differ one day; today they hold the same values.
    constexpr Metrics metricsTables[2]{ standardMetrics, standardMetrics };

    // Text and rule colours keep the ink's hue and change only its alpha, so they follow the
    // palette in force.
    juce::Colour ink (float alpha)
    {
        return getPalette().ink.withAlpha (alpha);
    }

    juce::Colour withBrightnessScaled (juce::Colour colour, float factor)
    {
        return colour.withBrightness (factor * colour.getBrightness());
    }
} // namespace

// Built on the first call and kept for the rest of the process, so the returned reference stays
// valid.
const Palette& getLightPalette()
{
    static const Palette palette = makeLightPalette();
    return palette;
}

const Palette& getDarkPalette()
{
    static const Palette palette = makeDarkPalette();
    return palette;
}

// Chosen anew at every call, so a colour read before a theme change is stale; listeners must
// repaint to pick up the other palette.
const Palette& getPalette()
{
    return isDark() ? getDarkPalette() : getLightPalette();
}

// Both tables hold standardMetrics, so either branch yields the same values.
const Metrics& getMetrics()
{
    return getMetricsVariant() == 1 ? metricsTables[0] : metricsTables[1];
}

juce::Colour getBackgroundColour()
{
    return getPalette().background;
}
juce::Colour getTintColour()
{
    return getPalette().tint;
}
float getTintAmount()
{
    return getPalette().tintAmount;
}
juce::Colour getHairlineColour()
{
    return getPalette().hairline;
}
juce::Colour getChromeFillColour()
{
    return getPalette().chromeFill;
}
juce::Colour getNotchFillColour()
{
    return getPalette().notchFill;
}
juce::Colour getFloatingFillColour()
{
    return getPalette().floatingFill;
}
float getFloatingOpacity()
{
    return getPalette().floatingOpacity;
}
juce::Colour getGlowColour()
{
    return getPalette().glowColour;
}
float getGlowAmount()
{
    return getPalette().glowAmount;
}
juce::Colour getAccentColour()
{
    return getPalette().accent;
}
juce::Colour getSoftOverlayColour()
{
    return getPalette().softOverlay;
}
juce::Colour getStrongOverlayColour()
{
    return getPalette().strongOverlay;
}
juce::Colour getRowBackgroundColour()
{
    return getPalette().rowBackground;
}
juce::Colour getInkColour()
{
    return getPalette().ink;
}

// Elevation scales the palette's tint amount. At elevation 1 the light palette lays the tint at
// 48% of its alpha over the background and the dark one at 10%. Elevation 0 gives the background
// unchanged.
juce::Colour getSurfaceColour (float elevation)
{
    const auto& p = getPalette();
    // A negative (or NaN) elevation lowers nothing: the surface is never below the background.
    const auto amount = std::max (0.0f, elevation * p.tintAmount);
    return p.background.overlaidWith (p.tint.withMultipliedAlpha (amount));
}

juce::Colour getToolColour (int state)
{
    return getPalette().toolColours.forState (state, isDark());
}
juce::Colour getCogColour (int state)
{
    return getPalette().cogColours.forState (state, isDark());
}
juce::Colour getBadgeColour (int state)
{
    return getPalette().badgeColours.forState (state, isDark());
}
// These wrappers name states 0 to 3 of the tool set; the cog's soft colour is state 4.
juce::Colour getToolDisabledColour()
{
    return getToolColour (0);
}
juce::Colour getToolNormalColour()
{
    return getToolColour (1);
}
juce::Colour getToolHoverColour()
{
    return getToolColour (2);
}
juce::Colour getToolActiveColour()
{
    return getToolColour (3);
}
juce::Colour getCogDisabledColour()
{
    return getCogColour (0);
}
juce::Colour getCogActiveSoftColour()
{
    return getCogColour (4);
}
juce::Colour getBadgeFillColour()
{
    return getPalette().badgeColours.active;
}
// contrasting (1.0f) gives black over a bright badge fill and white over a dark one.
juce::Colour getBadgeTextColour()
{
    return getPalette().badgeColours.active.contrasting (1.0f);
}

// These read standardMetrics directly rather than getMetrics(), which gives the same alphas in
// every variant. For example, primary text is the ink at alpha 0.95.
juce::Colour getPrimaryTextColour()
{
    return ink (standardMetrics.primaryTextAlpha);
}
juce::Colour getSecondaryTextColour()
{
    return ink (standardMetrics.secondaryTextAlpha);
}
juce::Colour getTertiaryTextColour()
{
    return ink (standardMetrics.tertiaryTextAlpha);
}
juce::Colour getMutedTextColour()
{
    return ink (standardMetrics.mutedTextAlpha);
}
juce::Colour getFaintTextColour()
{
    return ink (standardMetrics.faintTextAlpha);
}
juce::Colour getSeparatorColour()
{
    return ink (standardMetrics.separatorAlpha);
}
juce::Colour getOutlineColour()
{
    return ink (standardMetrics.outlineAlpha);
}
juce::Colour getDividerColour()
{
    return ink (standardMetrics.dividerAlpha);
}
juce::Colour getRuleColour()
{
    return ink (standardMetrics.separatorAlpha);
}

// Strength 1 gives alpha 0.08 in light and 0.12 in dark. Strength 20 in light would give 1.6,
// which is clamped to 1.
juce::Colour getShadowColour (float strength)
{
    return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, strength * getPalette().shadowAmount));
}

juce::Colour getHighlightColour (float strength)
{
    return juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, strength * getPalette().highlightAmount));
}

// Brightness is scaled, not set. A colour at brightness 0.5 dims to 0.17 and keeps 60% of its
// saturation. The idle and hover states keep saturation and take 62% and 85% of the brightness.
juce::Colour dimCustomColour (juce::Colour colour)
{
    return withBrightnessScaled (colour, 0.34f).withMultipliedSaturation (0.6f);
}

juce::Colour idleCustomColour (juce::Colour colour)
{
    return withBrightnessScaled (colour, 0.62f);
}
juce::Colour hoverCustomColour (juce::Colour colour)
{
    return withBrightnessScaled (colour, 0.85f);
}
juce::Colour activeCustomColour (juce::Colour colour)
{
    return colour;
}

juce::Colour getLedGlowColour (juce::Colour colour)
{
    return colour.withMultipliedSaturation (getLedGlowSaturation()).brighter (0.12f).withAlpha (getLedGlowAlpha());
}

void fillChrome (juce::Graphics& g, const juce::Path& path)
{
    g.setColour (getChromeFillColour());
    g.fillPath (path);
}

// Same overlay as getSurfaceColour at elevation 1, but without the background, for drawing over
// what is already painted.
void fillTint (juce::Graphics& g, const juce::Path& path)
{
    g.setColour (getTintColour().withMultipliedAlpha (getTintAmount()));
    g.fillPath (path);
}

} // namespace Theme
