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

bool sameColour (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Shows the document's workspace and waits until the window holds its settled frame. */
std::unique_ptr<ShownView> showSettled (Document& document, int width, int height)
{
    auto shown = std::make_unique<ShownView> (document, width, height);
    document.onChanged = [view = &shown->view] { view->documentChanged(); };
    if (!shown->waitUntilDrawn())
    {
        ADD_FAILURE() << shown->view.getRendererDiagnostics().getErrorMessage();
    }
    shown->waitUntilIdle();
    return shown;
}

/** Saves the image in the test's folder, and where QUENBARROW_SCREENSHOT_DIR says, for looking at. */
void keepForLooking (const juce::Image& image, const juce::String& name)
{
    auto folder = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_SCREENSHOT_DIR", {});
    const auto target = folder.isNotEmpty() ? juce::File (folder) : temporaryFolder();
    target.createDirectory();
    EXPECT_TRUE (savePng (image, target.getChildFile (name)));
}

/** A workspace with nested, styled inflexions, styled axes and edges, made by the document's own edits. */
struct StyledDocument
{
    StyledDocument()
    {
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
        auto child = [&] (Vec3 position, double radius, juce::uint32 colour, int ballStyle, const juce::String& name)
        {
            const auto id = document.createInflexion ({}, 0.0, position);
            EXPECT_TRUE (id.isNotEmpty()) << name;
            EXPECT_TRUE (document.setRadius (id, radius)) << name;
            style (SelectionKind::inflexion, id, colour, ballStyle, name);
            return id;
        };

        const auto x = document.createAxis ({ 1, 0, 0 });
        const auto y = document.createAxis ({ 0, 1, 0 });
        const auto z = document.createAxis ({ 0, 0, 1 });
        style (SelectionKind::axis, x, 0xff2aa198, 0, "Warmth");
        style (SelectionKind::axis, y, 0xffcb4b16, 1, "Height");
        style (SelectionKind::axis, z, 0xffd33682, 2, "Depth");

        glass = child ({ -6, 0, 2 }, 3.0, 0xff4aa3df, 0, "Glass");
        wire = child ({ 5, 3, -2 }, 2.5, 0xffe0a030, 1, "Wire");
        soft = child ({ 4, -5, 3 }, 2.0, 0xff9b59b6, 2, "Soft");
        onAxis = document.createInflexion (x, 0.6, axisPoint (*document.findAxis (x), 0.6));
        EXPECT_TRUE (onAxis.isNotEmpty());
        EXPECT_TRUE (document.setRadius (onAxis, 1.0));

        for (auto& [from, to, edgeStyle, colour] : { std::tuple{ glass, wire, 0, 0xff268bd2u },
                                                     { wire, soft, 1, 0xff859900u },
                                                     { glass, soft, 2, 0xffb58900u } })
            style (SelectionKind::edge, document.createEdge (from, to), colour, edgeStyle, "Edge");

        // Inside the glass child: an axis and three children, one of them holding two more.
        EXPECT_TRUE (document.enter (glass));
        document.createAxis ({ 1, 0, 0 });
        const auto inner = child ({ -6, 0, 0 }, 3.5, 0xff6c71c4, 0, "Inner");
        child ({ 0, 6, 0 }, 2.5, 0xff2aa198, 2, "Inner soft");
        child ({ 6, 0, 0 }, 2.5, 0xffdc322f, 1, "Inner wire");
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

        document.setSelection ({});
        document.cancelCoalescing();
    }

    Document document;
    juce::String glass, wire, soft, onAxis;
};

//==============================================================================
TEST (WorkspaceViewPixels, AnEmptyWorkspaceShowsTheThemeBackgroundAcrossTheWholeWindow)
{
    Document document;
    auto shown = showSettled (document, 300, 200);
    shown->view.setRightInset (100);
    shown->waitUntilIdle();

    const auto image = shown->grab();
    ASSERT_TRUE (image.isValid());
    const auto background = Theme::getBackgroundColour();
    for (auto [x, y] : { std::pair{ 1, 1 }, { 150, 100 }, { 298, 198 }, { 250, 20 } })
        EXPECT_TRUE (sameColour (image.getPixelAt (x, y), background, 0)) << x << ", " << y;

    // A darker appearance repaints the workspace at once.
    Theme::setMode (Theme::ThemeMode::dark);
    shown->waitUntilIdle();
    const auto dark = shown->grab();
    EXPECT_TRUE (sameColour (dark.getPixelAt (1, 1), Theme::getBackgroundColour(), 0));
    EXPECT_FALSE (sameColour (dark.getPixelAt (1, 1), background, 8));
    Theme::setMode (Theme::ThemeMode::light);
}

TEST (WorkspaceViewPixels, ChildBallsShowAtTheirProjectedCentres)
{
    // Two large balls, glass and soft, with no line across their centres: the window's pixels
    // there are what the software reference of the published Scene gives.
    Document document;
    std::vector<juce::String> balls;
    for (auto [position, style] : { std::pair{ Vec3{ -5, 2, 0 }, 0 }, { Vec3{ 5, -2, 0 }, 2 } })
    {
        balls.push_back (document.createInflexion ({}, 0.0, position));
        ASSERT_TRUE (document.setRadius (balls.back(), 2.5));
        ASSERT_TRUE (document.paintStyle (SelectionKind::inflexion, balls.back(), juce::Colour (0xff4aa3df), style));
    }
    document.setSelection ({});

    auto shown = showSettled (document, 400, 300);
    const auto image = shown->grab();
    auto& impl = shown->impl();
    const auto reference = rasteriseScene (*impl.scene, 1);

    for (auto& id : balls)
    {
        const auto centre = impl.cameraView().worldToScreen (document.findNode (id)->position).roundToInt();
        const auto pixel = image.getPixelAt (centre.x, centre.y);
        const auto expected = reference.getPixelAt (centre.x, centre.y);
        EXPECT_FALSE (sameColour (pixel, impl.scene->background, 4)) << "no ball at " << centre.toString();
        EXPECT_TRUE (sameColour (pixel, expected, 4))
            << pixel.toDisplayString (false) << " against " << expected.toDisplayString (false);
    }
}

TEST (WorkspaceViewPixels, AStyledNestedDocumentOnAFullWindow)
{
    StyledDocument styled;
    auto shown = showSettled (styled.document, 1200, 800);
    shown->view.setAxisLabels (true);
    shown->view.setEdgeLabels (true);
    shown->waitUntilIdle();
    const auto image = shown->grab();
    keepForLooking (image, "styled-workspace.png");

    auto& impl = shown->impl();
    auto expectBalls = [&] (const juce::Image& shot)
    {
        for (auto& id : { styled.glass, styled.wire, styled.soft, styled.onAxis })
        {
            const auto centre = impl.cameraView().worldToScreen (styled.document.findNode (id)->position).roundToInt();
            EXPECT_FALSE (sameColour (shot.getPixelAt (centre.x, centre.y), impl.scene->background, 4))
                << "no ball at " << centre.toString();
        }
    };
    expectBalls (image);

    // The glow and soft light show best on the dark appearance.
    Theme::setMode (Theme::ThemeMode::dark);
    shown->waitUntilIdle();
    const auto dark = shown->grab();
    keepForLooking (dark, "styled-workspace-dark.png");
    expectBalls (dark);
    Theme::setMode (Theme::ThemeMode::light);
}

TEST (WorkspaceViewPixels, AnIdleViewDrawsNothingAndTicksNever)
{
    SmallDocument fixture;
    auto shown = showSettled (fixture.document, 400, 300);
    auto& impl = shown->impl();
    const auto frames = impl.framesDrawn.load();
    const auto ticks = impl.timerTicks;

    pumpMessages (1000);
    EXPECT_EQ (impl.framesDrawn.load(), frames);
    EXPECT_EQ (impl.timerTicks, ticks);
    EXPECT_FALSE (impl.isTimerRunning());

    // A change draws again, once it is through.
    ASSERT_TRUE (fixture.document.setRadius (fixture.freeChild, 0.7));
    EXPECT_TRUE (pumpUntil ([&] { return impl.framesDrawn.load() > frames; }));
}

TEST (WorkspaceViewStress, ScenesRebuiltFastWhileTheRenderThreadDraws)
{
    // Under ThreadSanitizer this is the check that the message and render threads share
    // nothing but the published Scene and the pending status.
    SmallDocument fixture;
    auto shown = showSettled (fixture.document, 320, 240);
    auto& impl = shown->impl();
    const auto framesBefore = impl.framesDrawn.load();

    const auto end = juce::Time::getMillisecondCounterHiRes() + 1500.0;
    for (int i = 0; juce::Time::getMillisecondCounterHiRes() < end; ++i)
    {
        impl.camera.yaw += 0.01;
        impl.rebuildScene();
        if (i % 7 == 0)
        {
            EXPECT_TRUE (fixture.document.setRadius (fixture.freeChild, 0.45 + 0.001 * (i % 50)));
        }
        if (i % 13 == 0)
            impl.postRendererStatus ({});
        if (i % 3 == 0)
            pumpMessages (1);
    }

    EXPECT_GT (impl.framesDrawn.load(), framesBefore + 5);
    EXPECT_TRUE (pumpUntil ([&] { return shown->view.getRendererDiagnostics().wasOk(); }));
}

} // namespace
