/*
 * Checks the icon builders and the icon set in two ways: it draws drawables into images and counts
 * the pixels, and it inspects the DrawablePath children of the composites the builders return. A
 * static table pairs each label with its factory, so the visibility test and the contact sheet
 * walk the same list. drawIcon fits an icon centred in a square on a chosen background, and
 * countPixelsUnlike then counts how many pixels the icon changed. The contact sheets are only
 * checked for drawing something; they are written out as PNGs only when the render folder variable
 * is set.
 */
#include "kit/Icons.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One row of the icon table; the name serves as the failure trace label and as the contact-sheet
// caption.
struct NamedIcon
{
    const char* name;
    IconFactory factory;
};

// Built once on first call. An icon is only checked for visibility and shown on the sheets if it
// is listed here, so a new factory needs a row of its own.
const std::vector<NamedIcon>& allIcons()
{
    static const std::vector<NamedIcon> icons{
        { "plus", createPlusIcon },
        { "pencil", createPencilIcon },
        { "cursor", createCursorIcon },
        { "sidebar", createSidebarIcon },
        { "menu", createMenuIcon },
        { "camera", createCameraIcon },
        { "help", createHelpIcon },
        { "inbox", createInboxIcon },
        { "eye", createEyeIcon },
        { "eyeSlash", createEyeSlashIcon },
        { "ribbon", createRibbonIcon },
        { "ribbonSlash", createRibbonSlashIcon },
        { "tag", createTagIcon },
        { "sparkles", createSparklesIcon },
        { "download", createDownloadIcon },
        { "sound", createSoundIcon },
        { "speechBubble", createSpeechBubbleIcon },
        { "barChart", createBarChartIcon },
        { "refresh", createRefreshIcon },
        { "appearance", createAppearanceIcon },
        { "list", createListIcon },
        { "lineFlat", createLineFlatIcon },
        { "lineRise", createLineRiseIcon },
        { "lineSteep", createLineSteepIcon },
        { "lineBend", createLineBendIcon },
        { "cog", createCogIcon },
        { "disc", createDiscIcon },
        { "layers", createLayersIcon },
        { "corners", createCornersIcon },
        { "text", createTextIcon },
        { "dataPage", createDataPageIcon },
        { "stylePage", createStylePageIcon },
        { "dish", createDishIcon },
        { "pause", createPauseIcon },
        { "broadcast", createBroadcastIcon },
        { "remove", createRemoveIcon },
        { "infinity", createInfinityIcon },
        { "update", createUpdateIcon },
        { "undo", createUndoIcon },
        { "redo", createRedoIcon },
        { "graphAreas", createGraphAreasIcon },
        { "graphLineArea", createGraphLineAreaIcon },
        { "graphLine", createGraphLineIcon },
        { "graphRange", createGraphRangeIcon },
        { "graphFill", createGraphFillIcon },
    };
    return icons;
}

/** Draws the drawable the way the kit's buttons do: fitted and centred in a square box. */
juce::Image drawIcon (const juce::Drawable& icon, int size, juce::Colour background)
{
    // The final true clears the image to transparent, so the fill below is the only background.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.fillAll (background);
    // Scales the drawable to fit the whole square, keeping its aspect ratio and centring it, at
    // full opacity.
    icon.drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

// Compares exact ARGB values, so antialiased edge pixels blended with the background also count; a
// drawable that paints nothing gives 0.
int countPixelsUnlike (const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != colour)
                ++count;
    return count;
}

// Only direct DrawablePath children of a top-level DrawableComposite are returned; any other
// drawable gives an empty list. The pointers belong to the drawable and live only as long as it
// does.
std::vector<const juce::DrawablePath*> pathsOf (const juce::Drawable& drawable)
{
    std::vector<const juce::DrawablePath*> paths;
    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        for (int i = 0; i < composite->getNumChildren(); ++i)
            if (auto* path = dynamic_cast<const juce::DrawablePath*> (&composite->getChild (i)))
                paths.push_back (path);
    return paths;
}

//==============================================================================
TEST (SvgColourText, IsRgbaInLowerCaseHex)
{
    // The text is '#' then RRGGBB then AA, so alpha moves from the front of 0xAARRGGBB to the end:
    // 0x800091b3 becomes "#0091b380".
    EXPECT_EQ (svgColourText (juce::Colours::black), "#000000ff");
    EXPECT_EQ (svgColourText (juce::Colour (0xffff0000u)), "#ff0000ff");
    EXPECT_EQ (svgColourText (juce::Colour (0x800091b3u)), "#0091b380");
    EXPECT_EQ (svgColourText (juce::Colour (0x00000000u)), "#00000000");
    // Each channel has a distinct byte, which checks both order and two-digit padding: red 02,
    // green 03, blue 0a, then alpha 01.
    EXPECT_EQ (svgColourText (juce::Colour (0x0102030au)), "#02030a01");
}

TEST (IconBuilders, StrokeIconIsStrokedInTheColourAndUnfilled)
{
    // A stroke icon sits on a 24 by 24 box, checked at the end, and is drawn with a 1.5-unit line.
    const auto icon = createStrokeIcon ("<path d=\"M12 4.5v15m7.5-7.5h-15\"/>", juce::Colour (0xffff0000u));
    ASSERT_NE (icon, nullptr);
    const auto paths = pathsOf (*icon);
    ASSERT_EQ (paths.size(), 1u);
    const auto* path = paths.front();
    EXPECT_EQ (path->getStrokeFill().colour.getARGB(), 0xffff0000u);
    EXPECT_FLOAT_EQ (path->getStrokeType().getStrokeThickness(), 1.5f);
    // The fill must be invisible so that only the outline shows.
    EXPECT_TRUE (path->getFill().isInvisible());
    EXPECT_EQ (icon->getContentBounds(), juce::Rectangle<float> (0.0f, 0.0f, 24.0f, 24.0f));
}

TEST (IconBuilders, TransparentColourGivesAnInvisibleIcon)
{
    // An alpha of zero must leave every pixel as the background, antialiased edges included.
    const auto icon = createPlusIcon (juce::Colour (0x00ff0000u));
    ASSERT_NE (icon, nullptr);
    EXPECT_EQ (countPixelsUnlike (drawIcon (*icon, 24, juce::Colours::white), juce::Colours::white), 0);
}

TEST (IconBuilders, LayeredIconMultipliesEachLayersAlpha)
{
    // Each layer's opacity multiplies the colour's alpha: 0x80 is 128, and 128 × 0.5 = 64 = 0x40,
    // while the second layer keeps 0x80.
    const IconLayer layers[]{ { "M2 2h10v10H2z", 0.5f }, { "M12 12h10v10H12z", 1.0f } };
    const auto icon = createLayeredIcon (layers, 2, juce::Colour (0x80336699u));
    ASSERT_NE (icon, nullptr);
    const auto paths = pathsOf (*icon);
    ASSERT_EQ (paths.size(), 2u);
    EXPECT_EQ (paths[0]->getFill().colour.getARGB(), 0x40336699u);
    EXPECT_EQ (paths[1]->getFill().colour.getARGB(), 0x80336699u);
}

TEST (IconBuilders, GridIconsUseTheWholeGridAndTheirFillRule)
{
    // A null list with count 0 still gives a composite, with no paths but the full 1200 grid as
    // content bounds.
    const auto empty = createGridIcon (nullptr, 0, juce::Colours::black);
    ASSERT_NE (empty, nullptr);
    EXPECT_TRUE (pathsOf (*empty).empty());
    EXPECT_EQ (empty->getContentBounds(), juce::Rectangle<float> (0.0f, 0.0f, 1200.0f, 1200.0f));

    // A square inside a square: the even-odd rule leaves a hole, the default fills it.
    const auto nested = "M100 100H1100V1100H100ZM400 400H800V800H400Z";
    // Both squares are centred on the grid, so the middle pixel (30, 30) of a 60-pixel render lies
    // inside the inner one. Under even-odd it is crossed twice and counts as outside, so white
    // shows; under non-zero it is filled black.
    const auto evenOdd = createEvenOddGridIcon (nested, juce::Colours::black);
    const char* const paths[]{ nested };
    const auto nonZero = createGridIcon (paths, 1, juce::Colours::black);
    ASSERT_NE (evenOdd, nullptr);
    ASSERT_NE (nonZero, nullptr);
    EXPECT_EQ (drawIcon (*evenOdd, 60, juce::Colours::white).getPixelAt (30, 30), juce::Colours::white);
    EXPECT_EQ (drawIcon (*nonZero, 60, juce::Colours::white).getPixelAt (30, 30), juce::Colours::black);
}

TEST (IconBuilders, UnreadableTextGivesNoIcon)
{
    // The attribute is never closed; the builder returns null rather than a partial drawable, so
    // callers must check.
    EXPECT_EQ (createFilledIcon ("<path d=\"M0 0", juce::Colours::black), nullptr);
}

TEST (IconBuilders, CirclePathText)
{
    // The circle is centred on (12, 12) and its text starts at the bottom point, 12 + 4.8 = 16.8,
    // written with three decimals. A radius of 12 starts at 24.000, and the parsed bounds for 4.8
    // span 12 ± 4.8, which is 7.2 to 16.8.
    const auto circle = createCirclePath (4.8f);
    EXPECT_TRUE (circle.startsWith ("M12.000 16.800c-2.651 0 -4.800")) << circle;
    EXPECT_TRUE (circle.endsWith ("z"));
    EXPECT_EQ (createCirclePath (12.0f).substring (0, 14), "M12.000 24.000");

    const auto path = juce::Drawable::parseSVGPath (circle);
    const auto bounds = path.getBounds();
    EXPECT_NEAR (bounds.getX(), 7.2f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), 16.8f, 0.01f);
    EXPECT_NEAR (bounds.getY(), 7.2f, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), 16.8f, 0.01f);
}

TEST (Icons, CogShowsTheBackgroundThroughItsHole)
{
    // Several sizes are checked because the hole and ring rasterise differently at each scale.
    for (const int size : { 16, 24, 48, 96 })
    {
        const auto icon = createCogIcon (juce::Colours::black);
        ASSERT_NE (icon, nullptr);
        const auto image = drawIcon (*icon, size, juce::Colours::white);
        // Integer maths: at size 24 the ring probe is at 12 + 168 / 20 = 12 + 8 = 20; at size 16
        // it is at 8 + 5 = 13.
        const auto middle = size / 2;
        EXPECT_EQ (image.getPixelAt (middle, middle), juce::Colours::white) << size;
        // The ring between the hole and the teeth is solid.
        EXPECT_EQ (image.getPixelAt (middle, middle + size * 7 / 20), juce::Colours::black) << size;
    }
}

TEST (Icons, EveryIconIsMadeAndVisibleInBothAppearances)
{
    for (const bool dark : { false, true })
    {
        // Each palette's ink is drawn on that same palette's background.
        const auto& palette = dark ? Theme::getDarkPalette() : Theme::getLightPalette();
        for (const auto& icon : allIcons())
        {
            SCOPED_TRACE (icon.name);
            const auto drawable = icon.factory (palette.ink);
            ASSERT_NE (drawable, nullptr);
            // Empty drawable bounds would leave drawWithin nothing to scale.
            EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
            // The threshold uses integer division: 576 / 40 = 14 pixels at size 24, and 2304 / 40
            // = 57 at size 48.
            for (const int size : { 24, 48 })
                EXPECT_GT (countPixelsUnlike (drawIcon (*drawable, size, palette.background), palette.background),
                           size * size / 40);
        }
    }
}

/** Every icon at 24 and 48 pixels on both palettes' backgrounds, and at 96 for detail. */
TEST (Icons, ContactSheet)
{
    const auto& icons = allIcons();
    // A cell is 16 pixels wide plus size + 10 for each size; for {24, 48} that is 16 + 34 + 58 =
    // 108. Its height is the last size plus 36, so sizes must be ascending and not empty.
    const auto sheet = [&] (const Theme::Palette& palette, const std::vector<int>& sizes, int columns)
    {
        auto cellW = 16;
        for (const int size : sizes)
            cellW += size + 10;
        const auto cellH = sizes.back() + 36;
        // Ceiling division: the table's 45 icons give 5 rows at 9 columns and 9 rows at 5 columns.
        const int rows = ((int)icons.size() + columns - 1) / columns;
        juce::Image image (juce::Image::ARGB, columns * cellW, rows * cellH, true);
        juce::Graphics g (image);
        g.fillAll (palette.background);
        g.setFont (juce::FontOptions (10.0f));
        for (int i = 0; i < (int)icons.size(); ++i)
        {
            auto cell = juce::Rectangle<int> ((i % columns) * cellW, (i / columns) * cellH, cellW, cellH);
            auto x = cell.getX() + 8;
            for (const int size : sizes)
            {
                // A fresh drawable is made for each size. A null one leaves the slot blank, since
                // visibility is asserted in the test above.
                const auto drawable = icons[(size_t)i].factory (palette.ink);
                if (drawable != nullptr)
                    drawable->drawWithin (g, juce::Rectangle<int> (x, cell.getY() + 8, size, size).toFloat(),
                                          juce::RectanglePlacement::centred, 1.0f);
                x += size + 10;
            }
            g.setColour (palette.ink.withAlpha (0.6f));
            // The caption takes the bottom 16 pixels of the cell, in ink at 60% alpha.
            g.drawText (icons[(size_t)i].name, cell.removeFromBottom (16), juce::Justification::centred);
        }
        return image;
    };

    const auto light = sheet (Theme::getLightPalette(), { 24, 48 }, 9);
    const auto dark = sheet (Theme::getDarkPalette(), { 24, 48 }, 9);
    const auto large = sheet (Theme::getLightPalette(), { 160 }, 5);
    // These only show that something was drawn; the saved PNGs are for looking at by eye.
    EXPECT_GT (countPixelsUnlike (light, Theme::getLightPalette().background), 0);
    EXPECT_GT (countPixelsUnlike (dark, Theme::getDarkPalette().background), 0);
    kittest::saveRenderIfAsked (light, "icons-light");
    kittest::saveRenderIfAsked (dark, "icons-dark");
    kittest::saveRenderIfAsked (large, "icons-large");
}
} // namespace
