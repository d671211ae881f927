#pragma once

#include <juce_graphics/juce_graphics.h>

/** The kit's design tokens: the light and dark palettes, the metrics, and the getters that
    paint routines read them through. Include "kit/Theme.h" for these and the registry.
*/
namespace Theme
{

/** A base colour with the colours its states are drawn in.
    States: 0 disabled, 1 normal, 2 hover, 3 active, 4 active but soft.
*/
struct ColourSet
{
    juce::Colour idle;
    juce::Colour contrast;
    juce::Colour active;

    juce::Colour forState (int state, bool dark) const;
};

struct Palette
{
    bool isDark = false;
    juce::Colour background;
    juce::Colour tint;
    float tintAmount = 0.0f;
    juce::Colour hairline;
    juce::Colour chromeFill;
    juce::Colour notchFill;
    juce::Colour floatingFill;
    float floatingOpacity = 1.0f;
    juce::Colour glowColour;
    float glowAmount = 0.0f;
    juce::Colour accent;
    ColourSet toolColours;
    ColourSet cogColours;
    ColourSet badgeColours;
    juce::Colour softOverlay;
    juce::Colour strongOverlay;
    juce::Colour rowBackground;
    juce::Colour ink;
    float shadowAmount = 0.0f;
    float highlightAmount = 0.0f;
};

/** Sizes, proportions, durations and alphas shared by the kit's widgets. */
struct Metrics
{
    int toolButtonSize;
    float ledIconScale;
    float ledTextScale;
    int notchMargin;
    int notchSpacing;
    float notchDepth;
    float notchLargeRadius;
    float notchSmallRadius;
    float cornerRadius;
    int toolbarSpareInt;
    int itemGap;
    int toolbarEndInset;
    int toolbarThickness;
    float toolbarSpareFloat;
    float badgeCornerRadius;
    float ledGlowAlpha;
    float ledGlowSaturation;
    float badgeHeight;
    float badgeFontScale;
    float badgeCharWidth;
    float badgeMaxWidthScale;
    int cogSize;
    int cogRingInnerRadius;
    int cogFadeMs;
    int cogLingerMs;
    int cogTurnMs;
    int cogSpareInt;
    float cogDragGain;
    float cogSpareFloat;
    float cogWheelStep;
    int cogDragThreshold;
    int cogLabelGap;
    float cogLabelFontSize;
    float glowWidthScale;
    float glowHeightScale;
    float glowFalloff;
    float glowBottomWeight;
    float glowExtent;
    float primaryTextAlpha;
    float secondaryTextAlpha;
    float tertiaryTextAlpha;
    float mutedTextAlpha;
    float faintTextAlpha;
    float separatorAlpha;
    float outlineAlpha;
    float dividerAlpha;
};

/** Both metrics variants share these values; only the table in force can differ. */
constexpr Metrics makeStandardMetrics() noexcept
{
    Metrics m{};
    m.toolButtonSize = 24;
    m.ledIconScale = 0.5f;
    m.ledTextScale = 0.85f;
    m.notchMargin = 6;
    m.notchSpacing = 4;
    m.notchDepth = 30.0f;
    m.notchLargeRadius = 7.0f;
    m.notchSmallRadius = 4.0f;
    m.cornerRadius = 7.0f;
    m.toolbarSpareInt = 1;
    m.itemGap = 9;
    m.toolbarEndInset = 8;
    m.toolbarThickness = 36;
    m.toolbarSpareFloat = 0.0f;
    m.badgeCornerRadius = 5.0f;
    m.ledGlowAlpha = 0.4f;
    m.ledGlowSaturation = 1.45f;
    m.badgeHeight = 10.0f;
    m.badgeFontScale = 0.78f;
    m.badgeCharWidth = 6.0f;
    m.badgeMaxWidthScale = 0.8f;
    m.cogSize = 46;
    m.cogRingInnerRadius = 12;
    m.cogFadeMs = 120;
    m.cogLingerMs = 200;
    m.cogTurnMs = 140;
    m.cogSpareInt = 10;
    m.cogDragGain = 1.2042773f;
    m.cogSpareFloat = 1.25f;
    m.cogWheelStep = 0.048828125f;
    m.cogDragThreshold = 3;
    m.cogLabelGap = 8;
    m.cogLabelFontSize = 13.0f;
    m.glowWidthScale = 0.75f;
    m.glowHeightScale = 0.32f;
    m.glowFalloff = 3.0f;
    m.glowBottomWeight = 4.1f;
    m.glowExtent = 1.0f;
    m.primaryTextAlpha = 0.95f;
    m.secondaryTextAlpha = 0.85f;
    m.tertiaryTextAlpha = 0.65f;
    m.mutedTextAlpha = 0.45f;
    m.faintTextAlpha = 0.25f;
    m.separatorAlpha = 0.03f;
    m.outlineAlpha = 0.10f;
    m.dividerAlpha = 0.06f;
    return m;
}

inline constexpr Metrics standardMetrics = makeStandardMetrics();

//==============================================================================
const Palette& getLightPalette();
const Palette& getDarkPalette();
/** The palette of the current appearance (follows the desktop in system mode). */
const Palette& getPalette();
/** The metrics table of the current metrics variant. */
const Metrics& getMetrics();

//==============================================================================
// Metric getters: compile-time constants, the same in every variant.
constexpr int getToolButtonSize() noexcept
{
    return standardMetrics.toolButtonSize;
}
constexpr float getLedIconScale() noexcept
{
    return standardMetrics.ledIconScale;
}
constexpr float getLedTextScale() noexcept
{
    return standardMetrics.ledTextScale;
}
constexpr int getNotchMargin() noexcept
{
    return standardMetrics.notchMargin;
}
constexpr int getNotchSpacing() noexcept
{
    return standardMetrics.notchSpacing;
}
constexpr float getNotchDepth() noexcept
{
    return standardMetrics.notchDepth;
}
constexpr float getNotchLargeRadius() noexcept
{
    return standardMetrics.notchLargeRadius;
}
constexpr float getNotchSmallRadius() noexcept
{
    return standardMetrics.notchSmallRadius;
}
constexpr float getCornerRadius() noexcept
{
    return standardMetrics.cornerRadius;
}
constexpr int getToolbarSpareInt() noexcept
{
    return standardMetrics.toolbarSpareInt;
}
constexpr int getItemGap() noexcept
{
    return standardMetrics.itemGap;
}
constexpr int getToolbarEndInset() noexcept
{
    return standardMetrics.toolbarEndInset;
}
constexpr int getToolbarThickness() noexcept
{
    return standardMetrics.toolbarThickness;
}
constexpr float getToolbarSpareFloat() noexcept
{
    return standardMetrics.toolbarSpareFloat;
}
constexpr float getBadgeCornerRadius() noexcept
{
    return standardMetrics.badgeCornerRadius;
}
constexpr float getLedGlowAlpha() noexcept
{
    return standardMetrics.ledGlowAlpha;
}
constexpr float getLedGlowSaturation() noexcept
{
    return standardMetrics.ledGlowSaturation;
}
constexpr float getBadgeHeight() noexcept
{
    return standardMetrics.badgeHeight;
}
constexpr float getBadgeFontScale() noexcept
{
    return standardMetrics.badgeFontScale;
}
constexpr float getBadgeCharWidth() noexcept
{
    return standardMetrics.badgeCharWidth;
}
constexpr float getBadgeMaxWidthScale() noexcept
{
    return standardMetrics.badgeMaxWidthScale;
}
constexpr int getCogSize() noexcept
{
    return standardMetrics.cogSize;
}
constexpr int getCogRingInnerRadius() noexcept
{
    return standardMetrics.cogRingInnerRadius;
}
constexpr int getCogFadeMs() noexcept
{
    return standardMetrics.cogFadeMs;
}
constexpr int getCogLingerMs() noexcept
{
    return standardMetrics.cogLingerMs;
}
constexpr int getCogTurnMs() noexcept
{
    return standardMetrics.cogTurnMs;
}
constexpr int getCogSpareInt() noexcept
{
    return standardMetrics.cogSpareInt;
}
constexpr float getCogDragGain() noexcept
{
    return standardMetrics.cogDragGain;
}
constexpr float getCogSpareFloat() noexcept
{
    return standardMetrics.cogSpareFloat;
}
constexpr float getCogWheelStep() noexcept
{
    return standardMetrics.cogWheelStep;
}
constexpr int getCogDragThreshold() noexcept
{
    return standardMetrics.cogDragThreshold;
}
constexpr int getCogLabelGap() noexcept
{
    return standardMetrics.cogLabelGap;
}
constexpr float getCogLabelFontSize() noexcept
{
    return standardMetrics.cogLabelFontSize;
}
constexpr float getGlowWidthScale() noexcept
{
    return standardMetrics.glowWidthScale;
}
constexpr float getGlowHeightScale() noexcept
{
    return standardMetrics.glowHeightScale;
}
constexpr float getGlowFalloff() noexcept
{
    return standardMetrics.glowFalloff;
}
constexpr float getGlowBottomWeight() noexcept
{
    return standardMetrics.glowBottomWeight;
}
constexpr float getGlowExtent() noexcept
{
    return standardMetrics.glowExtent;
}

//==============================================================================
// Palette fields of the current appearance.
juce::Colour getBackgroundColour();
juce::Colour getTintColour();
float getTintAmount();
juce::Colour getHairlineColour();
juce::Colour getChromeFillColour();
juce::Colour getNotchFillColour();
juce::Colour getFloatingFillColour();
float getFloatingOpacity();
juce::Colour getGlowColour();
float getGlowAmount();
juce::Colour getAccentColour();
juce::Colour getSoftOverlayColour();
juce::Colour getStrongOverlayColour();
juce::Colour getRowBackgroundColour();
/** The ink at full alpha. */
juce::Colour getInkColour();

//==============================================================================
// Derived colours.
/** The background raised by the tint; elevation 0 is the background itself. */
juce::Colour getSurfaceColour (float elevation);
juce::Colour getToolColour (int state);
juce::Colour getCogColour (int state);
juce::Colour getBadgeColour (int state);
juce::Colour getToolDisabledColour();
juce::Colour getToolNormalColour();
juce::Colour getToolHoverColour();
juce::Colour getToolActiveColour();
juce::Colour getCogDisabledColour();
juce::Colour getCogActiveSoftColour();
juce::Colour getBadgeFillColour();
juce::Colour getBadgeTextColour();
juce::Colour getPrimaryTextColour();
juce::Colour getSecondaryTextColour();
juce::Colour getTertiaryTextColour();
juce::Colour getMutedTextColour();
juce::Colour getFaintTextColour();
juce::Colour getSeparatorColour();
juce::Colour getOutlineColour();
juce::Colour getDividerColour();
juce::Colour getRuleColour();
/** Black at strength × the palette's shadow amount, alpha clamped to 0..1. */
juce::Colour getShadowColour (float strength);
/** White at strength × the palette's highlight amount, alpha clamped to 0..1. */
juce::Colour getHighlightColour (float strength);

//==============================================================================
// States of a widget that carries a colour of its own instead of the tool colours.
juce::Colour dimCustomColour (juce::Colour colour);
juce::Colour idleCustomColour (juce::Colour colour);
juce::Colour hoverCustomColour (juce::Colour colour);
juce::Colour activeCustomColour (juce::Colour colour);
/** The LED glow made from a colour: more saturated, a little brighter, at the glow alpha. */
juce::Colour getLedGlowColour (juce::Colour colour);

//==============================================================================
/** Fills the path with the chrome fill. */
void fillChrome (juce::Graphics& g, const juce::Path& path);
/** Fills the path with the tint at the palette's tint amount. */
void fillTint (juce::Graphics& g, const juce::Path& path);

//==============================================================================
// Measurement bubbles of the analyser annotations; they keep these colours in every palette.
inline const juce::Colour bubbleTopLight{ 0x59ffffffu };
inline const juce::Colour bubbleBottomLight{ 0x33ffffffu };
inline const juce::Colour bubbleDividerLight{ 0x22000000u };
inline const juce::Colour bubbleTopDark{ 0xff1a5c52u };
inline const juce::Colour bubbleDividerDark{ 0xff2f8f7du };

} // namespace Theme
