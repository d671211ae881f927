// The workspace view on screen: its window read back from the X server, an idle view doing
// nothing, and Scenes rebuilt at a high rate while the render thread draws them.

#include "ViewTestSupport.h"
#include "support/document/DocumentFixtures.h"
#include "support/workspace/SceneRaster.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

/** The pixel tests start in the light appearance and leave it so. */
class WorkspaceViewPixels : public ::testing::Test
{
protected:
    // Theme mode is set through a static call and so outlives a test; setting light before and
    // after keeps a test that switches to dark from changing the next one.
    void SetUp() override { Theme::setMode (Theme::ThemeMode::light); }
    void TearDown() override { Theme::setMode (Theme::ThemeMode::light); }
};

/** Shows the document's workspace and waits until the window holds its settled frame. */
std::unique_ptr<ShownView> showSettled (Document& document, int width, int height)
{
    // The view is shown in a window of the given size; the caller owns the returned object and
    // with it the view.
    auto shown = std::make_unique<ShownView> (document, width, height);
    // Each document edit tells the view to sync. The callback holds the view's address, so it is
    // valid only while the returned ShownView lives.
    document.onChanged = [view = &shown->view] { view->documentChanged(); };
    // An EXPECT rather than an ASSERT, since gtest's fatal assertions cannot be used in a function
    // that returns a value; on failure the renderer's error message is printed.
    EXPECT_TRUE (shown->waitUntilSettled()) << shown->view.getRendererDiagnostics().getErrorMessage();
    return shown;
}

/** Saves the image where QUENBARROW_SCREENSHOT_DIR says, for looking at; nothing when unset. */
void keepForLooking (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_SCREENSHOT_DIR", {});
    // With the variable unset or empty nothing is written, so ordinary runs leave no files.
    if (folder.isEmpty())
        return;
    const juce::File target (folder);
    // The folder is created if missing, then the image is saved into it under the given name.
    target.createDirectory();
    EXPECT_TRUE (savePng (image, target.getChildFile (name)));
}

/** A workspace with nested, styled inflexions, styled axes and edges, made by the document's own edits. */
struct StyledDocument
{
    StyledDocument()
    {
        // Edits go through the selection: the item is selected, its properties copied, colour,
        // line style and name changed, and the copy written back, which must succeed.
        auto style = [this] (SelectionKind kind, const juce::String& id, juce::uint32 colour, int lineStyle,
                             const juce::String& name)
        {
            document.setSelection ({ kind, id });
            auto properties = *document.selectedProperties();
            properties.colour = juce::Colour (colour);
            properties.style = lineStyle;
            properties.name = name;
            EXPECT_TRUE (document.setSelectedProperties (properties)) << name;
        };
        // Makes a free child of the current workspace: an empty axis id with axis position 0.0
        // places it at the given point, after which its radius and style are set and its id
        // returned.
        auto child = [&] (Vec3 position, double radius, juce::uint32 colour, int ballStyle, const juce::String& name)
        {
            const auto id = document.createInflexion ({}, 0.0, position);
            EXPECT_TRUE (id.isNotEmpty()) << name;
            EXPECT_TRUE (document.setRadius (id, radius)) << name;
            style (SelectionKind::inflexion, id, colour, ballStyle, name);
            return id;
        };

        // Three axes along the unit directions, each styled with its own colour, a line style of
        // 0, 1 or 2, and a name.
        const auto x = document.createAxis ({ 1, 0, 0 });
        const auto y = document.createAxis ({ 0, 1, 0 });
        const auto z = document.createAxis ({ 0, 0, 1 });
        style (SelectionKind::axis, x, 0xff2aa198, 0, "Warmth");
        style (SelectionKind::axis, y, 0xffcb4b16, 1, "Height");
        style (SelectionKind::axis, z, 0xffd33682, 2, "Depth");

        glass = child ({ -6, 0, 2 }, 3.0, 0xff4aa3df, 0, "Glass");
        wire = child ({ 5, 3, -2 }, 2.5, 0xffe0a030, 1, "Wire");
        soft = child ({ 4, -5, 3 }, 2.0, 0xff9b59b6, 2, "Soft");
        // A child on axis x at 0.6, placed at the point axisPoint gives for that axis, so its
        // position agrees with its axis position.
        onAxis = document.createInflexion (x, 0.6, axisPoint (*document.findAxis (x), 0.6));
        EXPECT_TRUE (onAxis.isNotEmpty());
        EXPECT_TRUE (document.setRadius (onAxis, 1.0));

        // Three edges join the three free children in a triangle, one edge for each line style.
        for (auto& [from, to, edgeStyle, colour] : { std::tuple{ glass, wire, 0, 0xff268bd2u },
                                                     { wire, soft, 1, 0xff859900u },
                                                     { glass, soft, 2, 0xffb58900u } })
            style (SelectionKind::edge, document.createEdge (from, to), colour, edgeStyle, "Edge");

        // Inside the glass child: an axis and three children, one of them holding two more.
        EXPECT_TRUE (document.enter (glass));
        // After entering glass, this axis and the children made below belong to glass's own
        // workspace.
        document.createAxis ({ 1, 0, 0 });
        const auto inner = child ({ -6, 0, 0 }, 3.5, 0xff6c71c4, 0, "Inner");
        child ({ 0, 6, 0 }, 2.5, 0xff2aa198, 2, "Inner soft");
        child ({ 6, 0, 0 }, 2.5, 0xffdc322f, 1, "Inner wire");
        // Entering inner goes one level deeper; the two leave calls below climb back out to the
        // root.
        EXPECT_TRUE (document.enter (inner));
        child ({ -4, 0, 0 }, 3.0, 0xfffdf6e3, 0, "Deep");
        child ({ 4, 0, 0 }, 3.0, 0xffe0a030, 2, "Deep soft");
        EXPECT_TRUE (document.leave());
        EXPECT_TRUE (document.leave());

        // Inside the wire child: two children.
        EXPECT_TRUE (document.enter (wire));
        child ({ 0, 4, 0 }, 3.0, 0xff4aa3df, 0, "Wire inner");
        child ({ 0, -4, 0 }, 3.0, 0xffcb4b16, 2, "Wire inner soft");
        EXPECT_TRUE (document.leave());

        // Nothing is left selected, and cancelCoalescing ends any edit merging that the setup left
        // open, so the test starts from a plain document.
        document.setSelection ({});
        document.cancelCoalescing();
    }

    Document document;
    // Ids of the four root children the tests look for on screen.
    juce::String glass, wire, soft, onAxis;
};

//==============================================================================
TEST_F (WorkspaceViewPixels, AnEmptyWorkspaceShowsTheThemeBackgroundAcrossTheWholeWindow)
{
    Document document;
    auto shown = showSettled (document, 300, 200);
    // With a 300 px wide window and a right inset of 100, the 3D area is 200 wide; the points at x
    // 250 and 298 lie in the inset strip, so the background must fill it as well.
    shown->view.setRightInset (100);
    ASSERT_TRUE (shown->waitUntilSettled());

    const std::pair<int, int> points[] = { { 1, 1 }, { 150, 100 }, { 298, 198 }, { 250, 20 } };
    // Builds a grabWhen predicate that holds when every sample point shows exactly the given
    // colour; the points are captured by reference and the colour by value.
    auto showsEverywhere = [&] (juce::Colour colour)
    {
        return [&points, colour] (const juce::Image& image)
        {
            return std::all_of (std::begin (points), std::end (points),
                                [&] (auto point)
                                { return sameColour (image.getPixelAt (point.first, point.second), colour, 0); });
        };
    };

    const auto background = Theme::getBackgroundColour();
    // grabWhen keeps grabbing the window until the predicate holds, so a frame not yet on screen
    // does not fail the test; the loop below then reports each point that differs.
    const auto image = shown->grabWhen (showsEverywhere (background));
    ASSERT_TRUE (image.isValid());
    for (auto [x, y] : points)
        EXPECT_TRUE (sameColour (image.getPixelAt (x, y), background, 0))
            << x << ", " << y << ": " << image.getPixelAt (x, y).toDisplayString (false);

    // A darker appearance repaints the workspace at once.
    Theme::setMode (Theme::ThemeMode::dark);
    // The theme change must settle before the new background is sampled.
    ASSERT_TRUE (shown->waitUntilSettled());
    const auto darkBackground = Theme::getBackgroundColour();
    // The two backgrounds must differ by more than 8, or the dark check below could pass on a
    // light frame.
    EXPECT_FALSE (sameColour (darkBackground, background, 8));
    const auto dark = shown->grabWhen (showsEverywhere (darkBackground));
    for (auto [x, y] : points)
        EXPECT_TRUE (sameColour (dark.getPixelAt (x, y), darkBackground, 0))
            << x << ", " << y << ": " << dark.getPixelAt (x, y).toDisplayString (false);
}

TEST_F (WorkspaceViewPixels, ChildBallsShowAtTheirProjectedCentres)
{
    // Two large balls, glass and soft, with no line across their centres: the window's pixels
    // there are what the software reference of the published Scene gives.
    Document document;
    std::vector<juce::String> balls;
    // Two balls of radius 2.5, one in style 0 and one in style 2, on either side of the origin.
    for (auto [position, style] : { std::pair{ Vec3{ -5, 2, 0 }, 0 }, { Vec3{ 5, -2, 0 }, 2 } })
    {
        balls.push_back (document.createInflexion ({}, 0.0, position));
        ASSERT_TRUE (document.setRadius (balls.back(), 2.5));
        ASSERT_TRUE (document.paintStyle (SelectionKind::inflexion, balls.back(), juce::Colour (0xff4aa3df), style));
    }
    // Clearing the selection leaves both balls drawn unselected.
    document.setSelection ({});

    auto shown = showSettled (document, 400, 300);
    auto& impl = shown->impl();
    const auto scene = impl.currentScene();
    // The published Scene rasterised in software at scale 1; its pixels at the ball centres are
    // what the window should show.
    const auto reference = rasteriseScene (*scene, 1);
    std::vector<juce::Point<int>> centres;
    // Each ball's world position projected through the view's camera and rounded to a pixel.
    for (auto& id : balls)
        centres.push_back (impl.cameraView().worldToScreen (document.findNode (id)->position).roundToInt());

    // Waits until every centre matches the reference within 4, so the checks below see a frame of
    // this Scene.
    const auto image = shown->grabWhen (
        [&] (const juce::Image& shot)
        {
            return std::all_of (
                centres.begin(), centres.end(),
                [&] (auto c) { return sameColour (shot.getPixelAt (c.x, c.y), reference.getPixelAt (c.x, c.y), 4); });
        });
    for (auto centre : centres)
    {
        const auto pixel = image.getPixelAt (centre.x, centre.y);
        const auto expected = reference.getPixelAt (centre.x, centre.y);
        // A match with the reference alone could be background on both, so each centre must also
        // differ from the background.
        EXPECT_FALSE (sameColour (pixel, scene->background, 4)) << "no ball at " << centre.toString();
        EXPECT_TRUE (sameColour (pixel, expected, 4))
            << pixel.toDisplayString (false) << " against " << expected.toDisplayString (false);
    }
}

TEST_F (WorkspaceViewPixels, AStyledNestedDocumentOnAFullWindow)
{
    StyledDocument styled;
    auto shown = showSettled (styled.document, 1200, 800);
    // Axis and edge labels are both on for this picture.
    shown->view.setAxisLabels (true);
    shown->view.setEdgeLabels (true);
    ASSERT_TRUE (shown->waitUntilSettled());

    auto& impl = shown->impl();
    const auto background = impl.currentScene()->background;
    // Centres are projected afresh on each call, so the predicate follows any camera change
    // between grabs; it holds when no ball centre shows the background.
    auto showsBalls = [&] (const juce::Image& shot)
    {
        bool all = true;
        for (auto& id : { styled.glass, styled.wire, styled.soft, styled.onAxis })
        {
            const auto centre = impl.cameraView().worldToScreen (styled.document.findNode (id)->position).roundToInt();
            all = all && !sameColour (shot.getPixelAt (centre.x, centre.y), background, 4);
        }
        return all;
    };
    const auto image = shown->grabWhen (showsBalls);
    // Saved only when the screenshot folder is set; the check below runs either way.
    keepForLooking (image, "styled-workspace.png");
    EXPECT_TRUE (showsBalls (image)) << "a ball is missing at its centre";

    // The glow and soft light show best on the dark appearance.
    Theme::setMode (Theme::ThemeMode::dark);
    // The theme change must reach the window before the dark frame is grabbed.
    ASSERT_TRUE (shown->waitUntilSettled());
    const auto dark = shown->grabWhen (showsBalls);
    keepForLooking (dark, "styled-workspace-dark.png");
    EXPECT_TRUE (showsBalls (dark)) << "a ball is missing at its centre";
}

TEST_F (WorkspaceViewPixels, AnIdleViewDrawsNothingAndTicksNever)
{
    SmallDocument fixture;
    auto shown = showSettled (fixture.document, 400, 300);
    // Settled for longer than the count below lasts: the window's own start-up is over.
    ASSERT_TRUE (shown->waitUntilSettled (2000));
    auto& impl = shown->impl();
    // Counts taken once the view has settled; an idle view must add to neither.
    const auto frames = impl.framesDrawn.load();
    const auto ticks = impl.timerTicks;

    // Messages are processed for a while with no change to the document.
    pumpMessages (1000);
    EXPECT_EQ (impl.framesDrawn.load(), frames);
    EXPECT_EQ (impl.timerTicks, ticks);
    EXPECT_FALSE (impl.isTimerRunning());

    // A change draws again, once it is through.
    ASSERT_TRUE (fixture.document.setRadius (fixture.freeChild, 0.7));
    // An edit makes the view draw at least one more frame.
    EXPECT_TRUE (pumpUntil ([&] { return impl.framesDrawn.load() > frames; }, 30000));
}

TEST_F (WorkspaceViewPixels, AWindowClosedOverTheViewLeavesNothingBehind)
{
    // Without a compositor nobody keeps the covered picture: the view must draw it again.
    SmallDocument fixture;
    auto shown = showSettled (fixture.document, 400, 300);
    // The settled picture, kept to compare the uncovered area against.
    const auto before = shown->grab();
    ASSERT_TRUE (before.isValid());

    const juce::Rectangle<int> area (100, 60, 200, 160);
    const auto magenta = juce::Colour (0xffff00ff);
    auto coversArea = [&] (const juce::Image& image)
    {
        // Top-left, centre and bottom-right pixels of the cover; getBottomRight is one past the
        // last pixel, hence the step back by 1.
        for (auto p : { area.getTopLeft(), area.getCentre(), area.getBottomRight() - juce::Point<int> (1, 1) })
            if (!sameColour (image.getPixelAt (p.x, p.y), magenta, 0))
                return false;
        return true;
    };
    // A magenta window is put over the area, and a grab must show it before it is taken away.
    shown->capture->cover (area, magenta);
    ASSERT_TRUE (coversArea (shown->grabWhen (coversArea))) << "the covering window never showed";

    shown->capture->uncover();
    auto showsTheViewAgain = [&] (const juce::Image& image)
    {
        // Every fourth pixel across and down inside the area must be back within 2 of the picture
        // from before the cover.
        for (int y = area.getY(); y < area.getBottom(); y += 4)
            for (int x = area.getX(); x < area.getRight(); x += 4)
                if (!sameColour (image.getPixelAt (x, y), before.getPixelAt (x, y), 2))
                    return false;
        return true;
    };
    const auto after = shown->grabWhen (showsTheViewAgain);
    // On failure the centre pixel after and before is printed.
    EXPECT_TRUE (showsTheViewAgain (after))
        << "at the centre " << after.getPixelAt (area.getCentreX(), area.getCentreY()).toDisplayString (false)
        << ", was " << before.getPixelAt (area.getCentreX(), area.getCentreY()).toDisplayString (false);
}

TEST (WorkspaceViewStress, ScenesRebuiltFastWhileTheRenderThreadDraws)
{
    // Under ThreadSanitizer this is the check that the message and render threads share
    // nothing but the published Scene and the pending status.
    SmallDocument fixture;
    // The view is on screen, so its render thread draws while this loop rebuilds Scenes on the
    // message thread.
    auto shown = showSettled (fixture.document, 320, 240);
    auto& impl = shown->impl();
    const auto framesBefore = impl.framesDrawn.load();

    // At least a second and a half, and until the render thread has drawn a few of the Scenes,
    // however slowly a busy machine lets it.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The loop runs at least 1.5 s and until more than five new frames are drawn, but stops at 60
    // s whatever the frame count.
    const auto enoughTime = start + 1500.0, deadline = start + 60000.0;
    for (int i = 0;; ++i)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if ((now >= enoughTime && impl.framesDrawn.load() > framesBefore + 5) || now >= deadline)
            break;
        // Each pass turns the camera a little and rebuilds both the current and the pending Scene.
        impl.camera.yaw += 0.01;
        impl.rebuildScene();
        impl.buildPendingScene();
        if (i % 7 == 0)
        {
            // Every seventh pass edits the document, with radii from 0.45 up to 0.499 as i runs
            // through 50 steps.
            EXPECT_TRUE (fixture.document.setRadius (fixture.freeChild, 0.45 + 0.001 * (i % 50)));
        }
        // Every thirteenth pass posts a ready status from this thread, as the render thread does.
        if (i % 13 == 0)
            impl.postRendererStatus ({});
        // Every third pass lets queued messages run, so posted statuses and document updates reach
        // the view during the loop.
        if (i % 3 == 0)
            pumpMessages (1);
    }

    // More than five frames were drawn during the loop, and the renderer's diagnostics end in
    // success.
    EXPECT_GT (impl.framesDrawn.load(), framesBefore + 5);
    EXPECT_TRUE (pumpUntil ([&] { return shown->view.getRendererDiagnostics().wasOk(); }, 30000));
}

} // namespace
