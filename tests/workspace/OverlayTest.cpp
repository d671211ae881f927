// The workspace view's 2-D overlay: callout geometry, the movement guide around a moved or
// resized inflexion, and the overlay painted into an image.

#include "HoverTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

using CalloutList = WorkspaceView::Impl::CalloutList;

/** Puts a callout for the inflexion straight into the list, at a given stage, and publishes it. */
void showCallout (ViewOnClock& v, const juce::String& id, bool leftSide, double label = 1.0)
{
    // The head is fixed at 1, so the ring is complete. A label below 1 puts the callout in
    // labelFadingIn, and the box is pickable only once the label reaches 1.
    HoverAnimation hover;
    hover.id = id;
    hover.phase = label >= 1.0 ? HoverPhase::shown : HoverPhase::labelFadingIn;
    hover.leftSide = leftSide;
    hover.head = 1.0;
    hover.label = label;
    v.impl().hoverAnimations.push_back (hover);
    // rebuildOverlays publishes the callout list that callouts() and pickCallout read.
    v.impl().rebuildOverlays();
}

// Linear search by id that returns nullptr when the id is absent. The pointer points into the
// caller's list, so callers keep that list in a local for as long as they use it.
const WorkspaceView::Impl::CalloutDrawing* calloutFor (const CalloutList& list, const juce::String& id)
{
    for (auto& callout : list)
        if (callout.id == id)
            return &callout;
    return nullptr;
}

/** The overlay alone, painted over a plain colour. */
juce::Image paintOverlay (ViewOnClock& v, juce::Colour under)
{
    // An opaque RGB image filled with a known colour, so every pixel the overlay leaves alone
    // reads back exactly as that colour.
    juce::Image image (juce::Image::RGB, v.view.getWidth(), v.view.getHeight(), false);
    juce::Graphics g (image);
    g.fillAll (under);
    // Painting draws the published Scene's labels and notice; publish the latest state first.
    v.impl().buildPendingScene();
    v.view.paint (g);
    return image;
}

//==============================================================================
TEST (OverlayCallouts, BoxWidthFollowsTheNameWithinTheRoomAndTheView)
{
    // The name is far too long for any box, which drives the width to whichever limit applies.
    const juce::String longName = "A remarkably long inflexion name that no box of the overlay could ever hold whole";
    struct Case
    {
        const char* name;
        int viewWidth;
        juce::String title;
        /** Where the inflexion shows, across the view. */
        float across;
        bool leftSide;
        // A width of 0 means the expected width is worked out from the anchor, as in the branch
        // below the case table.
        float expectedWidth; // 0: the room beside the anchor
    };
    const Case cases[] = {
        { "a short name gets the narrowest box", 800, "A", 0.5f, true, 72.0f },
        { "a long name with room gets 260", 800, longName, 0.5f, true, 260.0f },
        { "a long name near the right edge gets the room", 800, longName, 0.75f, true, 0.0f },
        { "a long name on the left side gets the room there", 800, longName, 0.25f, false, 0.0f },
        { "without 72 px of room the box keeps 72", 800, longName, 0.93f, true, 72.0f },
        { "a narrow view limits even that", 90, longName, 0.5f, true, 62.0f },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewOnClock v (c.viewWidth, 600);
        const auto child = v.addChild ({}, 0.45, c.title);
        // Pan is in pixels, so across = 0.75 in an 800 px view shifts the picture (0.75 − 0.5) ×
        // 800 = 200 px right of the centre.
        v.impl().camera.panX = (c.across - 0.5f) * (float)c.viewWidth;
        showCallout (v, child, c.leftSide);

        const auto callouts = v.callouts();
        ASSERT_EQ (callouts.size(), 1u);
        const auto& callout = callouts[0];
        auto expected = c.expectedWidth;
        if (expected == 0.0f)
            expected = c.leftSide ? (float)c.viewWidth - callout.anchorPoint.x - 36.0f : callout.anchorPoint.x - 36.0f;
        EXPECT_NEAR (callout.box.getWidth(), expected, 1e-3f);
        // Without this check, a case with expected width 0 could pass with a room that has gone
        // negative.
        EXPECT_GT (expected, 0.0f);
        // A callout with no subtitle is one line, 30 px high.
        EXPECT_EQ (callout.box.getHeight(), 30.0f);
        EXPECT_EQ (callout.title, c.title);
        EXPECT_GE (callout.box.getX(), 0.0f);
        // The box's left edge stays at least 14 px plus the box's width inside the view's right
        // edge; the bound is held at 0 when the view is too narrow for that.
        EXPECT_LE (callout.box.getX(), std::max ((float)c.viewWidth - callout.box.getWidth() - 14.0f, 0.0f));
    }
}

TEST (OverlayCallouts, ALongNameIsCutInsideItsBox)
{
    ViewOnClock v;
    const auto child =
        v.addChild ({}, 0.45, "A remarkably long inflexion name that no box of the overlay could ever hold whole");
    showCallout (v, child, true);
    const auto box = v.callouts().at (0).box;
    const auto image = paintOverlay (v, Theme::getBackgroundColour());

    // The ink of the text stops at the text area's right edge, 10 px inside the box.
    int rightmostInk = -1;
    // The scan stays 4 px inside the top and bottom and 3 px inside the sides, so the outline is
    // not counted as ink.
    for (int y = (int)box.getY() + 4; y < (int)box.getBottom() - 4; ++y)
        for (int x = (int)box.getX() + 3; x < (int)box.getRight() - 3; ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() < 0.5f)
                rightmostInk = std::max (rightmostInk, x);
    // The ink ends at the text area's right edge, 10 px inside the box; ceil allows for
    // antialiased pixels on that boundary.
    EXPECT_LE (rightmostInk, (int)std::ceil (box.getRight() - 10.0f));
    // Ink within 30 px of the box's right edge shows the text was cut at its area and not just
    // drawn short.
    EXPECT_GE (rightmostInk, (int)box.getRight() - 30) << "the text fills its area up to the cut";
}

TEST (OverlayCallouts, TheBoxStaysBetweenTheTopAndBottomClamps)
{
    struct Case
    {
        const char* name;
        int viewHeight;
        double panY;
        bool percentage;
        float expectedY;
    };
    // The cases fit a top clamp of min(100, height/2 − 15) and a bottom clamp of height − 64 − box
    // height. For example, 600 − 64 − 30 = 506, 600 − 64 − 46 = 490, and 200 − 64 − 30 = 106.
    const Case cases[] = {
        { "near the top", 600, -250.0, false, 100.0f },
        { "near the bottom", 600, 270.0, false, 506.0f },
        { "near the bottom with a subtitle", 600, 270.0, true, 490.0f },
        { "a short view: the top clamp is half its height less 15", 200, -90.0, false, 85.0f },
        { "a short view: the bottom clamp", 200, 90.0, false, 106.0f },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewOnClock v (800, c.viewHeight);
        // The child is linked to this Z axis so that the percentage case has a subtitle; without
        // the percentage flag the same child has none.
        const auto axisId = v.document.createAxis ({ 0, 0, 1 });
        const auto child = v.addChild ({}, 0.45, "Clamped", axisId, 0.0);
        if (c.percentage)
        {
            ASSERT_TRUE (v.document.setAxisUsePercentage (axisId, true));
        }
        v.impl().camera.panY = c.panY;
        showCallout (v, child, true);

        const auto callouts = v.callouts();
        ASSERT_EQ (callouts.size(), 1u);
        EXPECT_EQ (callouts[0].box.getY(), c.expectedY);
        // A subtitle adds 16 px, so the box grows from 30 px to 46 px.
        EXPECT_EQ (callouts[0].box.getHeight(), c.percentage ? 46.0f : 30.0f);
    }
}

TEST (OverlayCallouts, PercentageAxesAddTheShareOfTheLinkedRadii)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> radiusAndPosition;
        juce::String radiusLabel;
        juce::StringArray expected;
    };
    // Shares are each radius over the sum of the radii on the axis. Radii 1, 2 and 1 give 25%, 50%
    // and 25%. Radii 0.5 and 3.5 give 12.5% and 87.5%, which round half to even to 12 and 88.
    const Case cases[] = {
        { "radii 1, 1 and 2",
          { { 1.0, -0.7 }, { 2.0, 0.0 }, { 1.0, 0.7 } },
          {},
          { "Radius: 25%", "Radius: 50%", "Radius: 25%" } },
        { "halves round to even", { { 0.5, -0.7 }, { 3.5, 0.3 } }, "Share", { "Share: 12%", "Share: 88%" } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewOnClock v;
        const auto axisId = v.document.createAxis ({ 1, 0, 0 });
        ASSERT_TRUE (v.document.setAxisUsePercentage (axisId, true));
        if (c.radiusLabel.isNotEmpty())
        {
            ASSERT_TRUE (v.document.setAxisRadiusLabel (axisId, c.radiusLabel));
        }
        const auto axis = *v.document.findAxis (axisId);

        std::vector<juce::String> ids;
        for (auto [radius, position] : c.radiusAndPosition)
            ids.push_back (v.addChild (axisPoint (axis, position), radius, "Linked", axisId, position));
        // The free child at z = 6 is not linked to the axis, so it must get no subtitle even with
        // percentages on.
        const auto free = v.addChild ({ 0, 0, 6 }, 1.0, "Free");
        for (auto& id : ids)
            showCallout (v, id, true);
        showCallout (v, free, true);

        const auto callouts = v.callouts();
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            auto* callout = calloutFor (callouts, ids[i]);
            ASSERT_NE (callout, nullptr);
            EXPECT_EQ (callout->subtitle, c.expected[(int)i]);
            EXPECT_EQ (callout->box.getHeight(), 46.0f);
        }
        ASSERT_NE (calloutFor (callouts, free), nullptr);
        EXPECT_EQ (calloutFor (callouts, free)->subtitle, "") << "not on the axis";

        // Once percentages are turned off, a rebuild clears the subtitles of the children that are
        // still linked.
        ASSERT_TRUE (v.document.setAxisUsePercentage (axisId, false));
        v.impl().rebuildOverlays();
        EXPECT_EQ (calloutFor (v.callouts(), ids[0])->subtitle, "") << "not a percentage axis";
    }
}

TEST (OverlayCallouts, NoCalloutOffTheViewLargerThanItsDiagonalOrBeforeItsRingShows)
{
    struct Case
    {
        const char* name;
        double panX, zoom;
        double head;
        bool drawn;
    };
    // A head of 0 means no part of the ring is drawn, so no callout is made. A zoom of 120 makes
    // the inflexion larger than the view's diagonal. A pan of −414 leaves the box just overlapping
    // the left edge, counting the 14 px margin.
    const Case cases[] = {
        { "in view", 0.0, 1.0, 1.0, true },
        { "waiting: nothing of the ring yet", 0.0, 1.0, 0.0, false },
        { "off the right edge", 1000.0, 1.0, 1.0, false },
        { "just overlapping the left edge", -400.0 - 14.0, 1.0, 1.0, true },
        { "larger than the diagonal", 0.0, 120.0, 1.0, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewOnClock v;
        const auto child = v.addChild ({}, 0.45, "Somewhere");
        v.impl().camera.panX = c.panX;
        v.impl().camera.zoom = c.zoom;
        // The phase is left at its default; only the head, the pan and the zoom decide whether the
        // callout is drawn.
        HoverAnimation hover;
        hover.id = child;
        hover.head = c.head;
        v.impl().hoverAnimations.push_back (hover);
        v.impl().rebuildOverlays();
        EXPECT_EQ (v.callouts().size(), c.drawn ? 1u : 0u);
    }
}

TEST (OverlayCallouts, PickCalloutTakesTheTopmostShownBox)
{
    ViewOnClock v;
    const auto lower = v.addChild ({ 0, 0, 0 }, 0.45, "Lower");
    const auto upper = v.addChild ({ 0, 1, 0 }, 0.45, "Upper");
    showCallout (v, lower, true);
    showCallout (v, upper, true);
    const auto callouts = v.callouts();
    const auto overlap = calloutFor (callouts, lower)->box.getIntersection (calloutFor (callouts, upper)->box);
    ASSERT_FALSE (overlap.isEmpty());

    // In the overlap, the box added later wins, so upper, pushed after lower, is the one picked.
    EXPECT_EQ (v.impl().pickCallout (overlap.getCentre()), upper);
    // A point that no box covers gives an empty id.
    EXPECT_EQ (v.impl().pickCallout ({ 5.0f, 5.0f }), "");

    // A box that has not appeared yet cannot be picked.
    v.impl().hoverAnimations.back().label = 0.5;
    v.impl().rebuildOverlays();
    EXPECT_EQ (v.impl().pickCallout (overlap.getCentre()), lower);
}

//==============================================================================
struct MovedChild
{
    // Sets up a press on a child of radius 1 without any pointer events: a child linked to the X
    // axis at 0.3 for an axis move, otherwise a free child at z = 3. The pulse starts at 1000 ms.
    explicit MovedChild (int dragMode)
    {
        axisId = v.document.createAxis ({ 1, 0, 0 });
        const auto axis = *v.document.findAxis (axisId);
        child = dragMode == DragMode::moveAlongAxis ? v.addChild (axisPoint (axis, 0.3), 1.0, "Moved", axisId, 0.3)
                                                    : v.addChild ({ 0, 0, 3 }, 1.0, "Moved");
        auto& impl = v.impl();
        impl.press.pressActive = true;
        impl.press.dragTargetId = child;
        impl.press.slice = impl.cameraView().axisSlice ({});
        impl.dragMode = dragMode;
        impl.pulseStart = 1000.0;
    }

    // Moves the test clock to ms, rebuilds the overlays, and reads the published drawing under
    // sceneMutex.
    std::shared_ptr<const WorkspaceView::Impl::MovementDrawing> drawingAt (double ms)
    {
        v.ms = ms;
        v.impl().rebuildOverlays();
        const std::lock_guard<std::mutex> lock (v.impl().sceneMutex);
        return v.impl().movementDrawing;
    }

    juce::Point<float> centre() { return v.screenOf (v.document.findNode (child)->position); }
    // The radius is 1, so the child's radius on screen is just the camera view's scale.
    double radiusOnScreen() { return v.impl().cameraView().scale * 1.0; }

    ViewOnClock v;
    juce::String axisId, child;
};

/** The screen direction of a workspace direction, as a unit vector. */
juce::Point<float> onScreen (ViewOnClock& v, Vec3 direction)
{
    // The unit screen direction is the difference between the screen points of the direction and
    // of the origin; a direction seen end-on gives a zero length here.
    const auto d = v.screenOf (direction) - v.screenOf ({});
    return d / d.getDistanceFromOrigin();
}

void expectAlong (juce::Point<float> a, juce::Point<float> b)
{
    // The cross product over the product of the lengths is |sin θ|, so 0 means the two vectors are
    // parallel, pointing either the same way or opposite ways.
    EXPECT_NEAR (std::abs (a.x * b.y - a.y * b.x) / (a.getDistanceFromOrigin() * b.getDistanceFromOrigin()), 0.0, 1e-4);
}

TEST (OverlayMovementGuide, APulsingGuideWithTheGesturesDirections)
{
    MovedChild moved (DragMode::freeMove);
    // At 999 ms the clock is still before the pulse start, so the guide is empty.
    EXPECT_TRUE (moved.drawingAt (999.0)->segments.empty()) << "not before the pulse starts";

    // The guide's inner radius pulses from s r + 8 at the start to s r + 12 half a period later.
    for (auto [ms, extra] : { std::pair{ 1000.0, 8.0 }, { 1600.0, 12.0 }, { 2200.0, 8.0 } })
    {
        SCOPED_TRACE (ms);
        const auto drawing = moved.drawingAt (ms);
        // The two directions of the slice, each drawn both ways, give four segments, each 12 px
        // long and starting on the pulsing guide circle.
        ASSERT_EQ (drawing->segments.size(), 4u) << "both slice directions, both ways";
        EXPECT_FALSE (drawing->showRing);
        EXPECT_EQ (drawing->lockLabel, "");
        EXPECT_EQ (drawing->colour, Theme::getAccentColour().withAlpha (0.85f));
        const auto guide = moved.radiusOnScreen() + extra;
        for (auto& segment : drawing->segments)
        {
            EXPECT_NEAR (segment.getStart().getDistanceFrom (moved.centre()), guide, 1e-3);
            EXPECT_NEAR (segment.getLength(), 12.0f, 1e-3f);
        }
    }
    // The free move's slice faces the screen: its guides run across and up.
    const auto drawing = moved.drawingAt (1000.0);
    // Segments 0 and 2 are the first of each pair: one across the screen and one up it.
    expectAlong (drawing->segments[0].getEnd() - drawing->segments[0].getStart(), { 1.0f, 0.0f });
    expectAlong (drawing->segments[2].getEnd() - drawing->segments[2].getStart(), { 0.0f, 1.0f });

    // Without a press there is no guide.
    moved.v.impl().press.pressActive = false;
    // Clearing pressActive alone removes the guide, even though the drag mode is still set.
    EXPECT_TRUE (moved.drawingAt (1600.0)->segments.empty());
}

TEST (OverlayMovementGuide, ResizingShowsTheRingWithOneDiagonalPair)
{
    MovedChild moved (DragMode::freeMove);
    moved.v.impl().press.resizing = true;
    const auto drawing = moved.drawingAt (1000.0);
    ASSERT_TRUE (drawing->showRing);
    // At the start of the pulse the guide radius g is s·r + 8. The ring is drawn 4 px inside it,
    // so its box starts at c − (g − 4) and is 2(g − 4) wide.
    const auto g = (float)moved.radiusOnScreen() + 8.0f;
    const auto c = moved.centre();
    EXPECT_NEAR (drawing->ring.getX(), c.x - g + 4.0f, 1e-3f);
    EXPECT_NEAR (drawing->ring.getY(), c.y - g + 4.0f, 1e-3f);
    EXPECT_NEAR (drawing->ring.getWidth(), 2.0f * (g - 4.0f), 1e-3f);
    ASSERT_EQ (drawing->segments.size(), 2u);
    // The outward one points up and to the right.
    const auto outward = drawing->segments[1].getEnd() - drawing->segments[1].getStart();
    // Screen y grows downward, so (0.707, −0.707) points up and to the right at 45°.
    EXPECT_NEAR (outward.x / outward.getDistanceFromOrigin(), 0.70710678f, 1e-4f);
    EXPECT_NEAR (outward.y / outward.getDistanceFromOrigin(), -0.70710678f, 1e-4f);
}

TEST (OverlayMovementGuide, ALockedMoveShowsItsLetterAndAnAxisMoveItsAxis)
{
    MovedChild locked (DragMode::freeMove);
    // A lock index of 2 names Z; the move locked to Y in OverlayOnScreenTest uses 1.
    locked.v.impl().press.axisLock = 2;
    const auto drawing = locked.drawingAt (1000.0);
    EXPECT_EQ (drawing->lockLabel, "Z");
    const auto g = (float)locked.radiusOnScreen() + 8.0f;
    // The letter sits 0.75 g to the right of the centre and 0.75 g above it, along the same
    // up-right diagonal.
    EXPECT_NEAR (drawing->lockLabelPosition.x, locked.centre().x + 0.75f * g, 1e-3f);
    EXPECT_NEAR (drawing->lockLabelPosition.y, locked.centre().y - 0.75f * g, 1e-3f);
    // A locked move keeps only the locked direction's pair of segments.
    ASSERT_EQ (drawing->segments.size(), 2u);
    // The frame's third direction, Z, here with one axis along X and Y completing it.
    expectAlong (drawing->segments[1].getEnd() - drawing->segments[1].getStart(), onScreen (locked.v, { 0, 0, 1 }));

    // An axis move draws its guide along the axis and shows no lock letter.
    MovedChild alongAxis (DragMode::moveAlongAxis);
    const auto axisDrawing = alongAxis.drawingAt (1000.0);
    ASSERT_EQ (axisDrawing->segments.size(), 2u);
    EXPECT_EQ (axisDrawing->lockLabel, "");
    expectAlong (axisDrawing->segments[0].getEnd() - axisDrawing->segments[0].getStart(),
                 onScreen (alongAxis.v, { 1, 0, 0 }));
}

//==============================================================================
TEST (OverlayPainting, HoveredAndPressedBoxesAreTintedInTheAccent)
{
    ViewOnClock v;
    const auto child = v.addChild ({}, 0.45, "A");
    showCallout (v, child, true);
    auto& impl = v.impl();
    const auto box = v.callouts().at (0).box;
    const juce::Point<int> probe ((int)box.getRight() - 5, (int)box.getY() + 5);

    const auto under = Theme::getBackgroundColour();
    // The box fill is the background at 0.96 alpha laid over the background; hover and press add
    // the accent at 0.14 and 0.28 on top of that.
    const auto plain = under.overlaidWith (Theme::getBackgroundColour().withAlpha (0.96f));
    const auto accent = Theme::getAccentColour();
    struct Case
    {
        const char* name;
        bool hovered;
        int dragMode;
        juce::String pressedId;
        juce::Colour expected;
    };
    // A tint needs the pointer over the box. The pressed tint also needs pressedCalloutId to be
    // this callout, so a press on another id shows only the hover tint, and a press with the
    // pointer elsewhere shows no tint.
    const Case cases[] = {
        { "neither", false, DragMode::none, {}, plain },
        { "hovered", true, DragMode::none, {}, plain.overlaidWith (accent.withAlpha (0.14f)) },
        { "pressed", true, DragMode::calloutPress, child, plain.overlaidWith (accent.withAlpha (0.28f)) },
        { "another pressed: only hovered", true, DragMode::calloutPress, "another",
          plain.overlaidWith (accent.withAlpha (0.14f)) },
        { "pressed but the pointer left it", false, DragMode::calloutPress, child, plain },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        impl.pointerInView = true;
        impl.lastPointer = c.hovered ? box.getCentre() : juce::Point<float> (5.0f, 5.0f);
        impl.dragMode = c.dragMode;
        impl.press.pressedCalloutId = c.pressedId;
        impl.rebuildOverlays();
        const auto image = paintOverlay (v, under);
        EXPECT_TRUE (coloursClose (image.getPixelAt (probe.x, probe.y), c.expected, 2))
            << image.getPixelAt (probe.x, probe.y).toDisplayString (false) << " wanted "
            << c.expected.toDisplayString (false);
        // The outline is the accent.
        EXPECT_TRUE (colourNear (image, { (int)box.getRight() - 1, (int)box.getCentreY() }, accent, 40, 1));
    }
}

TEST (OverlayPainting, LabelsOfTheSceneAreDrawnWhereTheySit)
{
    ViewOnClock v;
    v.document.createAxis ({ 1, 0, 0 });
    v.view.setAxisLabels (true);
    const auto labels = v.impl().currentScene()->labels;
    // One axis with axis labels on gives three labels.
    ASSERT_EQ (labels.size(), 3u);

    // Magenta is a colour the overlay does not paint, so any pixel that differs from it by more
    // than 30 was drawn.
    const auto under = juce::Colour (0xffff00ff);
    const auto image = paintOverlay (v, under);
    for (auto& label : labels)
    {
        SCOPED_TRACE (label.text);
        int marked = 0;
        // A 24 × 18 px window around each label's position must hold more than 3 drawn pixels.
        for (int y = (int)label.y - 9; y < (int)label.y + 9; ++y)
            for (int x = (int)label.x - 12; x < (int)label.x + 12; ++x)
                if (!coloursClose (image.getPixelAt (x, y), under, 30))
                    ++marked;
        EXPECT_GT (marked, 3);
    }
}

TEST (OverlayPainting, TheRendererNoticePanelIsBetween50And180PixelsHigh)
{
    const juce::String failure = "OpenGL 3.2 or newer is required. Update the graphics driver or use a supported GPU.";
    // The three heights fit height − 110, held between 50 and 180: 150 gives 40, raised to 50; 250
    // gives 140; 400 gives 290, capped at 180.
    for (auto [height, expected] : { std::pair{ 150, 50 }, { 250, 140 }, { 400, 180 } })
    {
        SCOPED_TRACE (height);
        ViewOnClock v (400, height);
        v.impl().postRendererStatus (failure);
        v.impl().handleAsyncUpdate();
        ASSERT_EQ (v.view.getStatusText(), failure);

        const auto under = juce::Colour (0xffff00ff);
        const auto image = paintOverlay (v, under);
        int top = -1, bottom = -1;
        for (int y = 0; y < height; ++y)
            if (!coloursClose (image.getPixelAt (20, y), under, 30))
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        // The panel always starts at y = 94, whatever the view's height.
        EXPECT_EQ (top, 94);
        EXPECT_EQ (bottom - top + 1, expected);
        EXPECT_TRUE (coloursClose (image.getPixelAt (10, 100), under, 0)) << "16 px from the left";

        // The text is there, in the accent.
        int accentPixels = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 26; x < 374; ++x)
                if (coloursClose (image.getPixelAt (x, y), Theme::getAccentColour(), 60))
                    ++accentPixels;
        EXPECT_GT (accentPixels, 20);
    }
}

} // namespace
