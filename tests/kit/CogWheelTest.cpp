#include "kit/CogWheel.h"
#include "KitTestSupport.h"
#include "support/WindowDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using quenbarrow::test::pumpUntil;

constexpr float wheelStep = 0.048828125f;

/** A wheel with the cog icon, anchored in the middle of a window. */
struct WheelOnWindow
{
    WheelOnWindow()
    {
        parent.addChildComponent (wheel);
        wheel.setIcon (createCogIcon);
        wheel.setAnchor ({ 100, 80 });
        wheel.onSelectionChanged = [this] (int index) { selections.push_back (index); };
        wheel.onStateChanged = [this] { ++stateChanges; };
    }

    void showFully()
    {
        wheel.setShown (true);
        ASSERT_TRUE (pumpUntil ([this] { return wheel.getFade() == 1.0f; }));
    }

    bool turnsTo (float angle)
    {
        return pumpUntil ([&] { return wheel.getAngle() == angle; });
    }

    /** A point on the ring at the given direction, in the wheel's coordinates. */
    juce::Point<float> ringPoint (float degrees) const
    {
        const auto radians = juce::degreesToRadians (degrees);
        return wheel.getCentre() + juce::Point<float> (std::cos (radians), std::sin (radians)) * 18.0f;
    }

    /** Presses on the ring and drags clockwise (on screen) through the given angle. */
    void dragRound (float fromDegrees, float throughDegrees)
    {
        pointer.press (wheel, ringPoint (fromDegrees));
        const auto steps = 12;
        for (int i = 1; i <= steps; ++i)
            pointer.dragTo (wheel, ringPoint (fromDegrees + throughDegrees * (float)i / (float)steps));
    }

    juce::Component parent;
    CogWheel wheel;
    kittest::TestWindow host{ parent, 200, 160 };
    kittest::PointerDriver pointer;
    std::vector<int> selections;
    int stateChanges = 0;
};

TEST (CogWheel, FadesInAndOutOnAShownWindow)
{
    WheelOnWindow w;
    EXPECT_FALSE (w.wheel.isVisible());

    w.wheel.setShown (true);
    EXPECT_TRUE (w.wheel.isVisible());
    EXPECT_LT (w.wheel.getFade(), 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return w.wheel.getFade() == 1.0f; }));
    EXPECT_TRUE (w.wheel.isVisible());

    // Still visible while fading out, hidden at the end.
    w.wheel.setShown (false);
    EXPECT_TRUE (w.wheel.isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return !w.wheel.isVisible(); }));
    EXPECT_EQ (w.wheel.getFade(), 0.0f);

    // A reversal half way fades back from where it was.
    w.wheel.setLabel ("Light");
    w.wheel.setShown (true);
    pumpUntil ([&] { return w.wheel.getFade() > 0.3f; });

    // Everything, the opaque label included, is drawn at the fade's opacity.
    const auto image = kittest::renderComponent (w.wheel);
    int strongest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            strongest = std::max (strongest, (int)image.getPixelAt (x, y).getAlpha());
    EXPECT_GT (strongest, 0);
    EXPECT_LE (strongest, (int)std::ceil (w.wheel.getFade() * 255.0f) + 2);

    w.wheel.setShown (false);
    ASSERT_TRUE (pumpUntil ([&] { return !w.wheel.isVisible(); }));
    EXPECT_EQ (w.wheel.getFade(), 0.0f);
}

TEST (CogWheel, TurnsToTheSelectionAndRestsOnAWholeItem)
{
    WheelOnWindow w;
    w.showFully();
    w.wheel.setItemCount (3);

    w.wheel.setSelectedIndex (2);
    EXPECT_TRUE (w.turnsTo (60.0f));
    w.wheel.setSelectedIndex (7); // clamped to the last item
    EXPECT_EQ (w.wheel.getSelectedIndex(), 2);
    EXPECT_TRUE (w.selections.empty());

    w.wheel.selectIndex (0, true);
    w.wheel.selectIndex (0, true); // the same index tells nobody
    EXPECT_EQ (w.selections, std::vector<int> ({ 0 }));
    EXPECT_TRUE (w.turnsTo (0.0f));

    w.wheel.setIndexImmediately (1);
    EXPECT_EQ (w.wheel.getAngle(), 30.0f);

    // A new count jumps to the (normalised) selection at once.
    w.wheel.setItemCount (1);
    EXPECT_EQ (w.wheel.getSelectedIndex(), 0);
    EXPECT_EQ (w.wheel.getAngle(), 0.0f);
}

TEST (CogWheel, CyclicWheelTurnsTheShortWayRound)
{
    WheelOnWindow w;
    w.showFully();
    w.wheel.setItemCount (4);
    w.wheel.setWrapMode (1);
    w.wheel.setIndexImmediately (3);

    w.wheel.applyWheelDelta (-wheelStep);
    EXPECT_EQ (w.wheel.getSelectedIndex(), 0);
    EXPECT_TRUE (w.turnsTo (120.0f)); // on past the last item, not back across the cycle

    w.wheel.applyWheelDelta (wheelStep * 2.0f);
    EXPECT_EQ (w.wheel.getSelectedIndex(), 2);
    EXPECT_TRUE (w.turnsTo (60.0f));
    EXPECT_EQ (w.selections, std::vector<int> ({ 0, 2 }));
}

TEST (CogWheel, WheelMovementAccumulatesIntoSteps)
{
    WheelOnWindow w;
    w.wheel.setItemCount (3);

    // A little less than half a step selects nothing; a second one completes the step.
    w.wheel.applyWheelDelta (-0.024f);
    EXPECT_TRUE (w.selections.empty());
    w.wheel.applyWheelDelta (-0.024f);
    EXPECT_EQ (w.selections, std::vector<int> ({ 1 }));

    // Upwards lowers the index; at the first item further movement is held there, unreported.
    w.wheel.applyWheelDelta (wheelStep);
    w.wheel.applyWheelDelta (wheelStep);
    EXPECT_EQ (w.selections, std::vector<int> ({ 1, 0 }));
    EXPECT_EQ (w.wheel.getSelectedIndex(), 0);

    // Through the window's wheel events as well.
    w.showFully();
    w.pointer.wheel (w.wheel, w.ringPoint (0.0f), -wheelStep);
    EXPECT_EQ (w.wheel.getSelectedIndex(), 1);
}

TEST (CogWheel, DragRoundTheRingSelectsAsItGoesAndSnapsOnRelease)
{
    WheelOnWindow w;
    w.showFully();
    w.wheel.setItemCount (3);
    const auto changesBefore = w.stateChanges;

    // A quarter turn clockwise is 108 degrees of wheel, held at the last item (60).
    w.dragRound (0.0f, 90.0f);
    EXPECT_TRUE (w.wheel.isDragging());
    EXPECT_EQ (w.wheel.getAngle(), 60.0f);
    EXPECT_EQ (w.selections, std::vector<int> ({ 1, 2 }));

    w.pointer.release (w.wheel, w.ringPoint (90.0f));
    EXPECT_FALSE (w.wheel.isDragging());
    EXPECT_EQ (w.wheel.getAngle(), 60.0f);
    EXPECT_GE (w.stateChanges - changesBefore, 2); // the drag's start and end

    // Back anticlockwise past the first item: held at 0.
    w.dragRound (90.0f, -150.0f);
    EXPECT_EQ (w.wheel.getAngle(), 0.0f);
    w.pointer.release (w.wheel, w.ringPoint (-60.0f));
    EXPECT_EQ (w.selections, std::vector<int> ({ 1, 2, 1, 0 }));
}

TEST (CogWheel, MirroredWheelLowersTheIndexWhenDraggedClockwise)
{
    WheelOnWindow w;
    w.wheel.setMirrored (1);
    w.showFully();
    w.wheel.setItemCount (3);
    w.wheel.setIndexImmediately (2);

    // 30 degrees of pointer are 36 of wheel: 24 is nearest the middle item; release snaps to it.
    w.dragRound (0.0f, 30.0f);
    EXPECT_NEAR (w.wheel.getAngle(), 60.0f - 30.0f * 1.2042773f, 0.01f);
    w.pointer.release (w.wheel, w.ringPoint (30.0f));
    EXPECT_EQ (w.wheel.getAngle(), 30.0f);
    EXPECT_EQ (w.selections, std::vector<int> ({ 1 }));
}

TEST (CogWheel, SingleItemIgnoresPressAndWheel)
{
    WheelOnWindow w;
    w.showFully();
    w.dragRound (0.0f, 90.0f);
    EXPECT_FALSE (w.wheel.isDragging());
    w.pointer.release (w.wheel, w.ringPoint (90.0f));
    w.wheel.applyWheelDelta (-wheelStep * 3.0f);
    EXPECT_EQ (w.wheel.getAngle(), 0.0f);
    EXPECT_TRUE (w.selections.empty());
}

TEST (CogWheel, OnlyTheRingOfAVisibleWheelTakesThePointer)
{
    WheelOnWindow w;
    const auto centre = w.wheel.getCentre().roundToInt();
    struct Case
    {
        juce::Point<int> offset;
        bool hits;
    };
    const Case cases[] = {
        { { 12, 0 }, false }, // the hub
        { { 0, -13 }, true }, { { 23, 0 }, true },
        { { 0, 24 }, false }, { { 17, 17 }, false }, // a corner of the icon square
    };

    EXPECT_FALSE (w.wheel.hitTest (centre.x + 18, centre.y)); // hidden: nothing hits
    w.showFully();
    for (const auto& c : cases)
        EXPECT_EQ (w.wheel.hitTest (centre.x + c.offset.x, centre.y + c.offset.y), c.hits) << c.offset.toString();
}

TEST (CogWheel, BoundsGrowTowardsTheLabelWithTheIconOnTheAnchor)
{
    CogWheel wheel;
    wheel.setAnchor ({ 200, 100 });
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (177, 77, 46, 46));

    wheel.setLabel ("System");
    for (int side = 0; side < 4; ++side)
    {
        SCOPED_TRACE (side);
        wheel.setLabelSide (side);
        const auto bounds = wheel.getBounds();
        EXPECT_EQ ((wheel.getCentre() + bounds.getPosition().toFloat()), juce::Point<float> (200.0f, 100.0f));

        const auto acrossGrows = side < 2;
        EXPECT_EQ (bounds.getWidth() > 46 + 8, acrossGrows);
        EXPECT_EQ (bounds.getHeight() > 46 + 8, !acrossGrows);
        EXPECT_EQ (bounds.getX() < 177, side == 0);
        EXPECT_EQ (bounds.getY() < 77, side == 2);
    }

    wheel.setLabel ({});
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (177, 77, 46, 46));
}

TEST (CogWheel, MirroredWheelPutsItsDefaultLabelLeft)
{
    CogWheel wheel;
    wheel.setAnchor ({ 200, 100 });
    wheel.setLabel ("Dark");
    EXPECT_EQ (wheel.getX(), 177);
    wheel.setMirrored (1);
    EXPECT_LT (wheel.getX(), 177);
    EXPECT_EQ (wheel.getRight(), 223);
}

TEST (CogWheel, PaintsNothingWithoutAnIconFactory)
{
    WheelOnWindow w;
    w.wheel.setLabel ("Light");
    w.showFully();

    auto painted = [&]
    {
        const auto image = kittest::renderComponent (w.wheel);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return true;
        return false;
    };

    EXPECT_TRUE (painted());
    w.wheel.setIcon ({});
    EXPECT_FALSE (painted());
}

TEST (CogWheel, RendersInBothAppearances)
{
    for (const auto dark : { false, true })
    {
        kittest::AppearanceScope appearance (dark);
        WheelOnWindow w;
        w.wheel.setItemCount (3);
        w.wheel.setLabel (dark ? "Dark" : "Light");
        w.wheel.setIndexImmediately (1);
        w.showFully();

        // Idle, then as while being turned (the active colour), side by side.
        const auto idle = kittest::renderComponent (w.wheel);
        w.wheel.beginDrag();
        const auto active = kittest::renderComponent (w.wheel);
        w.wheel.endDrag();

        juce::Image sheet (juce::Image::ARGB, idle.getWidth() * 2 + 30, idle.getHeight() + 20, true);
        {
            juce::Graphics g (sheet);
            g.fillAll (Theme::getBackgroundColour());
            g.drawImageAt (idle, 10, 10);
            g.drawImageAt (active, idle.getWidth() + 20, 10);
        }
        kittest::saveRenderIfAsked (sheet, dark ? "cogwheel-dark" : "cogwheel-light");

        // The turned wheel is drawn in the accent.
        const auto accent = Theme::getAccentColour();
        bool accentFound = false;
        for (int y = 0; y < active.getHeight() && !accentFound; ++y)
            for (int x = 0; x < 46 && !accentFound; ++x)
            {
                const auto pixel = active.getPixelAt (x, y);
                accentFound = pixel.getAlpha() > 150 && std::abs (pixel.getRed() - accent.getRed()) < 4 &&
                              std::abs (pixel.getGreen() - accent.getGreen()) < 4 &&
                              std::abs (pixel.getBlue() - accent.getBlue()) < 4;
            }
        EXPECT_TRUE (accentFound);
    }
}
} // namespace
