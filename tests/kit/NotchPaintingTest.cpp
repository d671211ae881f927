#include "KitTestSupport.h"
#include "support/WindowDriver.h"
#include "kit/NotchToolbar.h"

#include <gtest/gtest.h>

namespace
{
using kittest::AppearanceScope;
using kittest::expectColourNear;
using Point = juce::Point<float>;

struct ExpectedVertex
{
    float x, y;
    int kind;
};

void expectVertices (const std::vector<OutlineVertex>& actual, const std::vector<ExpectedVertex>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (actual[i].position, Point (expected[i].x, expected[i].y)) << "vertex " << i;
        EXPECT_EQ (actual[i].kind, expected[i].kind) << "vertex " << i;
    }
}

/** Every point the path passes through or curves towards. */
std::vector<Point> pathPoints (const juce::Path& path)
{
    std::vector<Point> points;
    for (juce::Path::Iterator it (path); it.next();)
    {
        points.emplace_back (it.x1, it.y1);
        if (it.elementType == juce::Path::Iterator::cubicTo)
        {
            points.emplace_back (it.x2, it.y2);
            points.emplace_back (it.x3, it.y3);
        }
    }
    return points;
}

bool passesThrough (const juce::Path& path, Point point)
{
    for (const auto& p : pathPoints (path))
        if (p.getDistanceFrom (point) < 0.001f)
            return true;
    return false;
}

const juce::Rectangle<float> barArea (0.0f, 0.0f, 100.0f, 36.0f);

TEST (NotchedOutline, CutsEachNotchIntoItsEdgeInTheDirectionOfTravel)
{
    // Top edge, travelling right: low mouth, low floor, high floor, high mouth.
    expectVertices (buildNotchedOutline ({ { 1, { 20.0f, 0.0f, 40.0f, 30.0f }, false } }, false, barArea),
                    { { 0, 0, 0 },
                      { 20, 0, 1 },
                      { 20, 30, 3 },
                      { 60, 30, 4 },
                      { 60, 0, 2 },
                      { 100, 0, 0 },
                      { 100, 36, 0 },
                      { 0, 36, 0 } });

    // Bottom edge, travelling left: the high side is met first; the notch's own y is not used.
    expectVertices (buildNotchedOutline ({ { 3, { 20.0f, 99.0f, 40.0f, 30.0f }, false } }, false, barArea),
                    { { 0, 0, 0 },
                      { 100, 0, 0 },
                      { 100, 36, 0 },
                      { 60, 36, 2 },
                      { 60, 6, 4 },
                      { 20, 6, 3 },
                      { 20, 36, 1 },
                      { 0, 36, 0 } });

    // Left edge, travelling up, with two notches given out of order.
    expectVertices (
        buildNotchedOutline ({ { 0, { 0.0f, 4.0f, 10.0f, 8.0f }, false }, { 0, { 0.0f, 20.0f, 10.0f, 8.0f }, false } },
                             false, barArea),
        { { 0, 0, 0 },
          { 100, 0, 0 },
          { 100, 36, 0 },
          { 0, 36, 0 },
          { 0, 28, 2 },
          { 10, 28, 4 },
          { 10, 20, 3 },
          { 0, 20, 1 },
          { 0, 12, 2 },
          { 10, 12, 4 },
          { 10, 4, 3 },
          { 0, 4, 1 } });
}

TEST (NotchedOutline, LeavesOutFramedAndEmptyCutoutsAndKeepsCornersAsCorners)
{
    const std::vector<NotchCutout> framed{ { 2, { 70.0f, 0.0f, 30.0f, 36.0f }, true } };
    EXPECT_EQ (buildNotchedOutline (framed, false, barArea).size(), 4u);
    EXPECT_EQ (buildNotchedOutline (framed, true, barArea).size(), 6u); // both mouths sit on corners

    EXPECT_EQ (buildNotchedOutline ({ { 1, { 20.0f, 0.0f, 0.0f, 30.0f }, false } }, false, barArea).size(), 4u);

    // A notch starting at the top-left corner keeps that vertex as a rectangle corner.
    expectVertices (
        buildNotchedOutline ({ { 1, { 0.0f, 0.0f, 40.0f, 30.0f }, false } }, false, barArea),
        { { 0, 0, 0 }, { 0, 30, 3 }, { 40, 30, 4 }, { 40, 0, 2 }, { 100, 0, 0 }, { 100, 36, 0 }, { 0, 36, 0 } });
}

TEST (NotchedOutline, RoundsCornersByKindAndShrinksRadiiThatWouldOverlap)
{
    OutlineStyle style{ 5.0f, 4.0f, 4.0f, 7.0f, 7.0f, 15 };
    const auto plain = buildNotchedOutline ({}, false, barArea);
    auto path = makeRoundedOutlinePath (plain, style);
    EXPECT_TRUE (passesThrough (path, { 0.0f, 5.0f }));
    EXPECT_TRUE (passesThrough (path, { 5.0f, 0.0f }));
    EXPECT_FALSE (passesThrough (path, { 0.0f, 0.0f }));

    // Only the masked corners round: 6 is top-right and bottom-right.
    style.cornerMask = 6;
    path = makeRoundedOutlinePath (plain, style);
    EXPECT_TRUE (passesThrough (path, { 0.0f, 0.0f }));
    EXPECT_TRUE (passesThrough (path, { 95.0f, 0.0f }));

    // Two notches 3 apart: their facing mouth corners, 4 each, shrink to 1.5 and meet.
    const std::vector<NotchCutout> pair{ { 1, { 10.0f, 0.0f, 20.0f, 30.0f }, false },
                                         { 1, { 33.0f, 0.0f, 20.0f, 30.0f }, false } };
    path = makeRoundedOutlinePath (buildNotchedOutline (pair, false, barArea), style);
    EXPECT_TRUE (passesThrough (path, { 31.5f, 0.0f }));
    EXPECT_FALSE (passesThrough (path, { 34.0f, 0.0f }));
    EXPECT_TRUE (passesThrough (path, { 10.0f, 23.0f })); // a floor corner keeps its 7

    EXPECT_TRUE (makeRoundedOutlinePath ({ { { 0.0f, 0.0f }, 0 }, { { 1.0f, 0.0f }, 0 } }, style).isEmpty());
}

/** A horizontal bar with its outer edge at the bottom, so notches bite in from the top:
    an unframed notch at the start, a framed one at the end.
*/
struct PaintedBar
{
    PaintedBar()
    {
        bar.setMinimumEndInset (0);
        unframed = bar.addNotch (0, 0, false);
        unframed->addButton ("a");
        unframed->addButton ("b");
        framed = bar.addNotch (0, 2, true);
        framed->addButton ("c");
        bar.setBounds (0, 0, 300, 36);
    }

    juce::Image render() { return kittest::renderComponent (bar); }

    NotchToolbar bar{ 0, false };
    Notch* unframed;
    Notch* framed;
};

TEST (NotchToolbarPainting, UnframedNotchesCutThroughBodyAndSurfaceFramedOnlyThroughTheSurface)
{
    AppearanceScope light (false);
    PaintedBar painted;
    EXPECT_EQ (painted.unframed->getBounds(), juce::Rectangle<int> (8, 0, 64, 36));
    EXPECT_EQ (painted.framed->getBounds(), juce::Rectangle<int> (256, 0, 36, 36));

    auto image = painted.render();
    const auto surface = juce::Colour (0xfffcfcfcu).overlaidWith (juce::Colour (0xfff1f4f5u).withAlpha (0.48f));
    expectColourNear (image.getPixelAt (150, 18), surface.getARGB(), 1);
    EXPECT_EQ (image.getPixelAt (40, 15).getAlpha(), 0);                // in the unframed bite
    expectColourNear (image.getPixelAt (40, 33), surface.getARGB(), 1); // the 6-wide strip behind it
    expectColourNear (image.getPixelAt (274, 15), 0xfffcfcfc, 0);       // framed: body only
    expectColourNear (image.getPixelAt (274, 33), surface.getARGB(), 1);

    // Body hidden: only the framed notch's pill, square on its band side (the top).
    painted.bar.setBarVisible (false);
    image = painted.render();
    EXPECT_EQ (image.getPixelAt (150, 18).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (40, 15).getAlpha(), 0);
    expectColourNear (image.getPixelAt (274, 15), 0xfffcfcfc, 0);
    expectColourNear (image.getPixelAt (256, 0), 0xfffcfcfc, 0);
    EXPECT_LT (image.getPixelAt (256, 29).getAlpha(), 128);

    // The dark body is black under a faint white tint.
    AppearanceScope dark (true);
    painted.bar.setBarVisible (true);
    expectColourNear (painted.render().getPixelAt (274, 15), 0xff000000, 0);
}

TEST (NotchToolbarPainting, BadgesSitAtTheButtonsRightEdge)
{
    AppearanceScope light (false);
    struct Case
    {
        const char* text;
        float buttonWidth;
        float pillWidth;
        int firstColumn; // the pill's leftmost painted column on its middle row
    };
    const Case cases[] = {
        { "3", 24.0f, 10.0f, 14 },    // a 10 by 10 disc
        { "1234", 40.0f, 28.0f, 12 }, // 28 wide
        { "1234", 24.0f, 19.2f, 4 },  // held to 0.8 of the button
    };

    NotchToolbar bar (0, true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        {
            juce::Graphics g (image);
            bar.drawBadge (g, c.text, { 0.0f, 0.0f, c.buttonWidth, c.buttonWidth });
        }
        const auto middleRow = (int)(c.buttonWidth / 4.0f);
        int first = -1;
        for (int x = 0; x < 60 && first < 0; ++x)
            if (image.getPixelAt (x, middleRow).getAlpha() > 0)
                first = x;
        EXPECT_EQ (first, c.firstColumn);
        // Above the text, in the middle of the pill: the badge fill.
        const auto pillTop = (int)(c.buttonWidth / 4.0f) - 5;
        expectColourNear (image.getPixelAt ((int)(c.buttonWidth - c.pillWidth / 2.0f), pillTop + 1), 0xff0091b3, 1);
        EXPECT_EQ (image.getPixelAt ((int)c.buttonWidth, middleRow).getAlpha(), 0);
    }

    // Only buttons with a badge text get one.
    PaintedBar painted;
    auto* button = painted.unframed->getButton (0);
    const auto area = (button->getBounds() + painted.unframed->getPosition()).withTrimmedLeft (12);
    const auto accentIn = [&] (const juce::Image& image)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getARGB() == 0xff0091b3u)
                    return true;
        return false;
    };
    EXPECT_FALSE (accentIn (painted.render()));
    button->setBadgeText ("3");
    EXPECT_TRUE (accentIn (painted.render()));
}

/** The bars of a window, drawn on its background: a top bar and a left bar. */
juce::Image renderToolbars()
{
    juce::Component window;
    window.setSize (520, 300);

    NotchToolbar top (0, true);
    top.setMinimumEndInset (0);
    auto* edit = top.addNotch (0, 0, false);
    edit->addButton ("undo")->setIcon (createUndoIcon);
    edit->addButton ("redo")->setIcon (createRedoIcon);
    auto* layers = edit->addButton ("layers");
    layers->setIcon (createLayersIcon);
    layers->setToggleState (true, juce::dontSendNotification);
    layers->setBadgeText ("3");
    auto* view = top.addNotch (1, 1, true);
    view->addButton ("data")->setIcon (createDataPageIcon);
    view->addButton ("style")->setIcon (createStylePageIcon);
    top.addButton (2, "help")->setIcon (createHelpIcon);
    top.addButton (2, "menu")->setIcon (createMenuIcon);
    window.addAndMakeVisible (top);
    top.setBounds (0, 0, 520, 36);

    NotchToolbar left (1, true);
    left.setMinimumEndInset (0);
    left.setCornerRounding (1, 7.0f);
    auto* tools = left.addNotch (0, 0, false);
    tools->addButton ("cursor")->setIcon (createCursorIcon);
    tools->addButton ("plus")->setIcon (createPlusIcon);
    auto* pencil = tools->addButton ("pencil");
    pencil->setIcon (createPencilIcon);
    pencil->setEnabled (false);
    left.addButton (2, "camera")->setIcon (createCameraIcon);
    window.addAndMakeVisible (left);
    left.setBounds (0, 48, 36, 240);

    // Twice the size, so the notches' curves can be seen.
    return kittest::renderOnBackground (window, 2.0f);
}

TEST (NotchToolbarPainting, RendersToolbarsInBothAppearances)
{
    for (const auto dark : { false, true })
    {
        AppearanceScope appearance (dark);
        const auto image = renderToolbars();
        kittest::saveRenderIfAsked (image, dark ? "toolbar-dark" : "toolbar-light");
        expectColourNear (image.getPixelAt (600, 300), Theme::getBackgroundColour().getARGB(), 0);
    }
}
} // namespace
