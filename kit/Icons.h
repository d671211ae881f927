#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

/** Makes an icon in the given colour; the caller owns the result, which is empty when the
    artwork could not be read. Widgets call it again whenever the colour they need changes.
*/
using IconFactory = std::function<std::unique_ptr<juce::Drawable> (juce::Colour)>;

/** One layer of a layered icon: path data and the share of the colour's alpha it is drawn at. */
struct IconLayer
{
    const char* pathData;
    float alpha;
};

/** "#RRGGBBAA" in lower case: the colour as SVG colour text. */
juce::String svgColourText (juce::Colour colour);

//==============================================================================
// Builders. The 24-unit builders take the inner SVG elements (the body); the 1200-unit
// builders take bare path data.

/** 24-unit box, no fill, stroke width 1.5 in the colour. */
std::unique_ptr<juce::Drawable> createStrokeIcon (const juce::String& body, juce::Colour colour);
/** 24-unit box, filled in the colour. */
std::unique_ptr<juce::Drawable> createFilledIcon (const juce::String& body, juce::Colour colour);
/** 1200-unit box, one filled path per text. */
std::unique_ptr<juce::Drawable> createGridIcon (const char* const* pathData, int count, juce::Colour colour);
/** 1200-unit box, one path filled by the even-odd rule. */
std::unique_ptr<juce::Drawable> createEvenOddGridIcon (const char* pathData, juce::Colour colour);
/** 24-unit box, one path per layer, each filled with the colour at the layer's alpha. */
std::unique_ptr<juce::Drawable> createLayeredIcon (const IconLayer* layers, int count, juce::Colour colour);

/** Path data of a circle about (12, 12), drawn bottom, left, top, right: against the turn of
    the cog's outline, so inside one path it cuts a hole.
*/
juce::String createCirclePath (float radius);

//==============================================================================
// Icons.
std::unique_ptr<juce::Drawable> createPlusIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createPencilIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createCursorIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createSidebarIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createMenuIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createCameraIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createHelpIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createInboxIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createEyeIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createEyeSlashIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createRibbonIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createRibbonSlashIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createTagIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createSparklesIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createDownloadIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createSoundIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createSpeechBubbleIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createBarChartIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createRefreshIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createAppearanceIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createListIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createLineFlatIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createLineRiseIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createLineSteepIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createLineBendIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createCogIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createDiscIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createLayersIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createCornersIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createTextIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createDataPageIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createStylePageIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createDishIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createPauseIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createBroadcastIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createRemoveIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createInfinityIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createUpdateIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createUndoIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createRedoIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createGraphAreasIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createGraphLineAreaIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createGraphLineIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createGraphRangeIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> createGraphFillIcon (juce::Colour colour);
