// The workspace view's facade and lifecycle, tools and link modes, status text, renderer
// status and animation timer. Views that need no frame stay off screen, so that no real
// renderer report can interleave with the ones a test posts.

#include "ViewTestSupport.h"
#include "support/document/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// The interact tool's hint, expected whenever that tool is current and nothing outranks it.
const juce::String interactHint =
    "Interact: drag to move; Cmd/Ctrl-drag to resize; drag an axis to turn it. Drag empty space to rotate the view; "
    "Cmd/Ctrl-drag zooms, Shift-drag pans. X/Y/Z locks a free move to X, Y or Z. Double-click a child to enter. A "
    "click on empty space sets the orbit pivot.";
const juce::String linkAxisHint = "Link Axis: click an axis to project the inspected inflexion onto it. Esc cancels.";
// The sentence shown whenever a link request is refused.
const juce::String ineligibleLink = "Select an eligible child in its parent workspace before picking a link.";

/** A view on the small document, sized but not on screen, reporting to counters. */
struct ViewOnSmallDocument
{
    // Gives the view a size so it has an area to lay out and build Scenes for, and counts
    // link-mode changes and records every status the view reports.
    ViewOnSmallDocument()
    {
        view.setSize (800, 600);
        // Each document edit makes the view sync, so tests that change the document see the view
        // follow.
        fixture.document.onChanged = [this] { view.documentChanged(); };
        view.onLinkModeChanged = [this] { ++linkModeChanges; };
        view.onStatusChanged = [this] (const juce::String& text) { statuses.add (text); };
    }

    WorkspaceView::Impl& impl() { return view.getImpl(); }

    void select (const juce::String& id) { fixture.document.setSelection ({ SelectionKind::inflexion, id }); }

    SmallDocument fixture;
    // Declared after the fixture, so the document exists when the view is built from it.
    WorkspaceView view{ fixture.document };
    int linkModeChanges = 0;
    // Every reported status text in order; tests compare it to see which changes were reported and
    // that repeats were not.
    juce::StringArray statuses;
};

// The brush cursor is a custom one, so any cursor other than the three standard ones the tools use
// counts as the brush.
bool showsBrushCursor (WorkspaceView& view)
{
    const auto cursor = view.getMouseCursor();
    return cursor != juce::MouseCursor::NormalCursor && cursor != juce::MouseCursor::DraggingHandCursor &&
           cursor != juce::MouseCursor::CrosshairCursor;
}

//==============================================================================
TEST (WorkspaceViewLifecycle, ShownViewsComeAndGoManyTimesInARow)
{
    SmallDocument fixture;
    // One document serves all twelve rounds; each round's shown view is destroyed at the end of
    // the loop body.
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE (round);
        ShownView shown (fixture.document, 320, 240);
        // Half the views go before their context has drawn anything, half after.
        if (round % 2 == 1)
        {
            // Odd rounds wait for a first frame before the view goes; even rounds destroy it
            // straight away.
            ASSERT_TRUE (shown.waitUntilDrawn()) << shown.view.getRendererDiagnostics().getErrorMessage();
        }
    }
    // And one that is never shown at all.
    WorkspaceView hidden (fixture.document);
}

TEST (WorkspaceViewLifecycle, ARecreatedContextDrawsAgain)
{
    SmallDocument fixture;
    ShownView shown (fixture.document, 320, 240);
    ASSERT_TRUE (shown.waitUntilDrawn());

    // Hiding the view closes its context; showing it again creates a new one.
    shown.view.setVisible (false);
    // Messages run so the hidden view's context can close before the renderer is checked.
    pumpMessages (100);
    EXPECT_FALSE (shown.impl().sceneRenderer.isReady()) << "the closing context freed the program";
    // The frame count before showing again; a higher count later proves the new context drew.
    const auto framesBefore = shown.impl().framesDrawn.load();
    shown.view.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return shown.impl().framesDrawn.load() > framesBefore; }, 10000));
    // waitUntilDrawn also needs the renderer to report ready, hence the message.
    EXPECT_TRUE (shown.waitUntilDrawn()) << "the new context reported a ready renderer";
}

TEST (WorkspaceViewLifecycle, DefaultsBeforeAnythingHappens)
{
    SmallDocument fixture;
    // A view never given a size or shown, so everything checked here comes from construction
    // alone.
    WorkspaceView view (fixture.document);
    auto& impl = view.getImpl();

    EXPECT_EQ (view.getTool(), Tool::interact);
    EXPECT_EQ (view.getLinkMode(), LinkMode::none);
    EXPECT_FALSE (view.getEdgeLabels());
    EXPECT_FALSE (view.getAxisLabels());
    // Snap to axis is the only flag on by default.
    EXPECT_TRUE (view.getSnapToAxis());
    EXPECT_EQ (view.getTopInset(), 0);
    EXPECT_TRUE (view.isOpaque());
    EXPECT_TRUE (view.getWantsKeyboardFocus());
    EXPECT_EQ (view.getLastPlacementPosition(), Vec3());
    EXPECT_EQ (view.getLastPlacementAxisId(), "");
    EXPECT_EQ (view.getLastPlacementAxisPosition(), 0.0);
    EXPECT_EQ (view.getHintChips(),
               juce::StringArray ({ "Click: Select", "Drag: Rotate", "Cmd/Ctrl: Zoom", "Shift: Pan" }));

    // The first synchronisation showed the workspace at the default camera and published a Scene.
    EXPECT_EQ (view.getStatusText(), interactHint);
    // The view starts on the root workspace.
    EXPECT_EQ (impl.shownWorkspaceId, fixture.document.rootId());
    // Starting camera: yaw 0.55, pitch 0.35, zoom 1.
    EXPECT_EQ (impl.camera.yaw, 0.55);
    EXPECT_EQ (impl.camera.pitch, 0.35);
    EXPECT_EQ (impl.camera.zoom, 1.0);
    ASSERT_NE (impl.scene, nullptr) << "the constructor builds the first Scene at once";
    // No renderer has reported yet, so the Scene carries the starting notice.
    EXPECT_EQ (impl.scene->rendererStatus, RendererStatus::starting);
    // Nothing animates yet, so no timer runs.
    EXPECT_FALSE (impl.isTimerRunning());

    // The breadcrumb's viewport is a visible child of the view.
    EXPECT_EQ (impl.breadcrumbViewport.getParentComponent(), &view);
    EXPECT_TRUE (impl.breadcrumbViewport.isVisible());
    EXPECT_EQ (impl.breadcrumbViewport.getViewedComponent(), &impl.breadcrumbRow);
    // The breadcrumb row is the viewport's content, scrolled with a 5 px bar.
    EXPECT_EQ (impl.breadcrumbViewport.getScrollBarThickness(), 5);
}

TEST (WorkspaceViewLifecycle, ContextIsSetUpForOpenGL32Core)
{
    SmallDocument fixture;
    WorkspaceView view (fixture.document);
    auto& context = view.getImpl().context;
    // The view asks its OpenGL context for a 3.2 core profile and attaches it to itself.
    EXPECT_EQ (context.getPreferredVersion(), juce::OpenGLVersion (3, 2));
    EXPECT_EQ (context.getPreferredProfile(), juce::OpenGLContext::Profile::core);
    EXPECT_EQ (context.getTargetComponent(), &view);
}

//==============================================================================
TEST (WorkspaceViewRendererStatus, StartingThenReadyThenNoFrameThenDrawn)
{
    SmallDocument fixture;
    WorkspaceView view (fixture.document);
    view.setSize (320, 240);
    auto& impl = view.getImpl();

    // Until the renderer reports, the Scene carries the starting notice; it never outranks the tool hint.
    EXPECT_EQ (view.getRendererDiagnostics().getErrorMessage(), RendererStatus::starting);
    EXPECT_EQ (view.getStatusText(), interactHint);

    // Ready, as the render thread posts it: no frame yet.
    impl.postRendererStatus ({});
    // The post reaches the view through the message loop, so the test pumps until the status is
    // empty, meaning ready.
    ASSERT_TRUE (pumpUntil ([&] { return impl.rendererStatus.isEmpty(); }));
    // Ready but with no frame drawn yet, the diagnostics still report an error.
    EXPECT_EQ (view.getRendererDiagnostics().getErrorMessage(), RendererStatus::noFrameYet);
    EXPECT_EQ (view.getStatusText(), interactHint);

    // On screen the real renderer draws, and the diagnostics succeed.
    view.addToDesktop (0);
    view.setVisible (true);
    // Once on the desktop and visible the real renderer draws and the diagnostics succeed;
    // frameRendered records that a frame was drawn.
    EXPECT_TRUE (pumpUntil ([&] { return view.getRendererDiagnostics().wasOk(); }, 10000))
        << view.getRendererDiagnostics().getErrorMessage();
    EXPECT_TRUE (impl.frameRendered.load());
}

TEST (WorkspaceViewRendererStatus, AFailureOutranksEveryRequestedSentence)
{
    ViewOnSmallDocument v;
    auto& impl = v.impl();

    // A failure posted as the render thread would post it; it becomes the status text, the only
    // report so far, and the diagnostics' error.
    impl.postRendererStatus (RendererStatus::versionTooOld);
    ASSERT_TRUE (pumpUntil ([&] { return impl.rendererStatus == RendererStatus::versionTooOld; }));
    EXPECT_EQ (v.view.getStatusText(), RendererStatus::versionTooOld);
    EXPECT_EQ (v.statuses, juce::StringArray (RendererStatus::versionTooOld));
    EXPECT_EQ (v.view.getRendererDiagnostics().getErrorMessage(), RendererStatus::versionTooOld);

    // Notices, tool changes and refused links all still show the failure, and report nothing new.
    v.view.showNotice ("Saved.");
    // A notice, a tool change and a link request, none of which may replace the failure or add a
    // report.
    v.view.setTool (Tool::edge);
    v.view.beginLink (LinkMode::linkAxis, v.fixture.freeChild);
    EXPECT_EQ (v.view.getStatusText(), RendererStatus::versionTooOld);
    // Still the single report from the failure.
    EXPECT_EQ (v.statuses.size(), 1);

    // A renderer that comes back brings the hint of the current tool back.
    impl.postRendererStatus ({});
    // An empty status means the renderer is ready again.
    ASSERT_TRUE (pumpUntil ([&] { return impl.rendererStatus.isEmpty(); }));
    // The edge tool set while the failure showed now gives its hint, as the second report.
    EXPECT_EQ (v.view.getStatusText(),
               "Edge: click an inflexion to start a connection, then click a second to join them.");
    EXPECT_EQ (v.statuses.size(), 2);
}

TEST (WorkspaceViewRendererStatus, SeveralPostsBeforeTheUpdateLeaveTheLast)
{
    ViewOnSmallDocument v;
    auto& impl = v.impl();
    // Two posts before the view handles either: only the empty one, posted last, takes effect.
    impl.postRendererStatus (RendererStatus::noBuffers);
    impl.postRendererStatus ({});
    ASSERT_TRUE (pumpUntil ([&] { return !impl.isUpdatePending(); }));
    EXPECT_EQ (impl.rendererStatus, "");
    EXPECT_EQ (v.view.getStatusText(), interactHint);
    // The status text never left the interact hint, so nothing was reported; the failure in
    // between never reached the view.
    EXPECT_TRUE (v.statuses.isEmpty());
}

TEST (WorkspaceViewStatus, NoticesReportOnlyChanges)
{
    ViewOnSmallDocument v;
    v.view.showNotice ("Saved.");
    // The same notice twice is reported once.
    v.view.showNotice ("Saved.");
    EXPECT_EQ (v.view.getStatusText(), "Saved.");
    EXPECT_EQ (v.statuses, juce::StringArray ("Saved."));

    // A resize asks for no sentence once one is shown.
    v.view.setSize (640, 480);
    // The notice stays after a resize.
    EXPECT_EQ (v.view.getStatusText(), "Saved.");
}

//==============================================================================
TEST (WorkspaceViewTools, EachToolGetsItsHintChipsAndCursor)
{
    struct Case
    {
        int tool;
        const char* hint;
        juce::StringArray chips;
        std::optional<juce::MouseCursor::StandardCursorType> cursor; // none: the brush
    };
    // Each tool's hint, chips and cursor; the style painter has no standard cursor and is checked
    // with showsBrushCursor.
    const Case cases[] = {
        { Tool::inflexion,
          "Inflexion: choose an unoccupied point at least 0.45 inside the boundary on the origin-centred slice.",
          { "Click: Place" },
          juce::MouseCursor::NormalCursor },
        { Tool::axis,
          "Axis: click or drag away from the origin to choose a direction on the highlighted ring; the marked end is "
          "positive. Near-right-angle aims snap square to existing axes.",
          { "Drag: Draw" },
          juce::MouseCursor::NormalCursor },
        { Tool::edge,
          "Edge: click an inflexion to start a connection, then click a second to join them.",
          { "Click: Start" },
          juce::MouseCursor::NormalCursor },
        { Tool::stylePainter,
          "Style Paint: click an axis, edge or inflexion to pick up its colour and line style.",
          { "Click: Pick up" },
          std::nullopt },
        { Tool::pan,
          "Pan: left-drag to move the view without changing its pivot.",
          { "Drag: Pan", "Shift-wheel: Pan" },
          juce::MouseCursor::DraggingHandCursor },
        { Tool::zoom,
          "Zoom: left-drag upward to zoom in, downward to zoom out.",
          { "Drag: Zoom", "Cmd/Ctrl-wheel: Zoom" },
          juce::MouseCursor::CrosshairCursor },
        { Tool::rotate,
          "Rotate: left-drag to orbit around the selected inflexion or grid pivot.",
          { "Drag: Rotate", "Wheel: Rotate" },
          juce::MouseCursor::CrosshairCursor },
        { Tool::interact,
          interactHint.toRawUTF8(),
          { "Click: Select", "Drag: Rotate", "Cmd/Ctrl: Zoom", "Shift: Pan" },
          juce::MouseCursor::NormalCursor },
    };

    // One view goes through all tools in turn, so each setTool changes from the previous tool.
    ViewOnSmallDocument v;
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.tool);
        v.view.setTool (c.tool);
        EXPECT_EQ (v.view.getTool(), c.tool);
        EXPECT_EQ (v.view.getStatusText(), juce::String (c.hint));
        EXPECT_EQ (v.view.getHintChips(), c.chips);
        if (c.cursor.has_value())
        {
            EXPECT_TRUE (v.view.getMouseCursor() == *c.cursor);
        }
        else
        {
            EXPECT_TRUE (showsBrushCursor (v.view));
        }
    }
    // Every tool change reports its new hint, one per case: even the final interact follows rotate
    // and differs from it.
    EXPECT_EQ (v.statuses.size(), (int)std::size (cases));
}

TEST (WorkspaceViewTools, TheBrushCursorIsAWhiteBrushOutlinedInBlack)
{
    // The brush cursor image is 24 px square with transparent corners.
    const auto image = drawBrushCursorImage();
    ASSERT_EQ (image.getWidth(), 24);
    ASSERT_EQ (image.getHeight(), 24);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (23, 23).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (9, 15), juce::Colour (0xffffffff)); // inside the handle
    const auto outline = image.getPixelAt (16, 8);                   // on the handle's upper edge
    EXPECT_GT (outline.getAlpha(), 0);
    // A dark, non-transparent pixel on the handle's edge forms the outline.
    EXPECT_LT (outline.getBrightness(), 0.5f);
}

TEST (WorkspaceViewTools, ChildHintChipsFollowTheSelection)
{
    ViewOnSmallDocument v;
    // A selected child gets the move, resize, gather, lock and enter chips.
    v.select (v.fixture.freeChild);
    EXPECT_EQ (v.view.getHintChips(),
               juce::StringArray ({ "Drag: Move", "Cmd/Ctrl: Resize", "Shift: Gather", "X Y Z: Lock",
                                    "Double-click: Enter", "Empty drag: Rotate" }));
    v.fixture.document.setSelection ({ SelectionKind::axis, v.fixture.axisX });
    // A selected axis gets the turn chip.
    EXPECT_EQ (v.view.getHintChips(), juce::StringArray ({ "Drag: Turn", "Empty drag: Rotate" }));
    v.fixture.document.selectWorkspace();
    // Selecting the workspace drops the Click: Select chip that the unselected view shows.
    EXPECT_EQ (v.view.getHintChips(), juce::StringArray ({ "Drag: Rotate", "Cmd/Ctrl: Zoom", "Shift: Pan" }));
}

TEST (WorkspaceViewTools, ATreeChangeEndsALinkClosesThePickerAndDropsBrushAndEdgeStart)
{
    ViewOnSmallDocument v;
    auto& impl = v.impl();
    v.select (v.fixture.freeChild);
    // A link mode, a loaded brush, an edge start and an open depth picker are set up together, so
    // one tool change must clear all of them.
    v.view.beginLink (LinkMode::linkAxis, v.fixture.freeChild);
    ASSERT_EQ (v.view.getLinkMode(), LinkMode::linkAxis);
    impl.brush.loaded = true;
    impl.edgeStartId = v.fixture.linkedChild;
    impl.openDepthPicker = std::make_unique<WorkspaceView::Impl::DepthPicker>();
    // The picker is added as a hidden child; with the breadcrumb that makes two children.
    v.view.addChildComponent (*impl.openDepthPicker);

    // Reset so only the change caused by setTool is counted.
    v.linkModeChanges = 0;
    v.view.setTool (Tool::edge);
    EXPECT_EQ (v.view.getLinkMode(), LinkMode::none);
    EXPECT_EQ (v.linkModeChanges, 1);
    EXPECT_FALSE (impl.brush.loaded);
    EXPECT_EQ (impl.edgeStartId, "");
    EXPECT_EQ (impl.openDepthPicker, nullptr);
    // The closed picker is kept in closedDepthPickers rather than deleted at once; a timer test
    // below shows it is deleted afterwards.
    EXPECT_EQ (impl.closedDepthPickers.size(), 1u);
    EXPECT_EQ (v.view.getNumChildComponents(), 1); // only the breadcrumb is left
    // The brush cursor goes with the link mode and brush.
    EXPECT_FALSE (showsBrushCursor (v.view));
}

//==============================================================================
TEST (WorkspaceViewLinks, EligibleChildrenStartTheirLinkMode)
{
    ViewOnSmallDocument v;
    v.select (v.fixture.freeChild);
    v.view.beginLink (LinkMode::linkAxis, v.fixture.freeChild);
    EXPECT_EQ (v.view.getLinkMode(), LinkMode::linkAxis);
    // Starting one link fires the callback once.
    EXPECT_EQ (v.linkModeChanges, 1);
    EXPECT_EQ (v.view.getStatusText(), linkAxisHint);
    // While linking the chips are only pick and cancel, and the cursor is the brush.
    EXPECT_EQ (v.view.getHintChips(), juce::StringArray ({ "Click: Pick", "Esc: Cancel" }));
    EXPECT_TRUE (showsBrushCursor (v.view));

    // Another link mode replacing a running one fires once.
    v.select (v.fixture.linkedChild);
    // Selecting another child ends the link on the previous one.
    EXPECT_EQ (v.view.getLinkMode(), LinkMode::none) << "the link child lost the selection";
    v.linkModeChanges = 0;
    // Reset so the new start counts alone.
    v.view.beginLink (LinkMode::linkChiralMirror, v.fixture.linkedChild);
    EXPECT_EQ (v.view.getLinkMode(), LinkMode::linkChiralMirror);
    EXPECT_EQ (v.linkModeChanges, 1);
    EXPECT_EQ (v.view.getStatusText(), "Link Chiral Mirror: click an unpaired sibling to place it at the inverse "
                                       "axis position. Esc cancels.");

    // Mode 0 ends it and brings the tool's hint back.
    v.view.beginLink (LinkMode::none, {});
    EXPECT_EQ (v.view.getLinkMode(), LinkMode::none);
    // Ending the link is a second change since the reset.
    EXPECT_EQ (v.linkModeChanges, 2);
    EXPECT_EQ (v.view.getStatusText(), interactHint);
    EXPECT_FALSE (showsBrushCursor (v.view));
}

TEST (WorkspaceViewLinks, IneligibleRequestsAreRefusedAndEndARunningLink)
{
    struct Case
    {
        const char* name;
        int mode;
        // A pointer to member, so each case names a fixture id before a fixture exists; each loop
        // pass reads it from its own fresh view.
        juce::String SmallDocument::*child;
    };
    // While Link Axis runs on the selected free child.
    const Case whileLinking[] = {
        { "a child that is not selected", LinkMode::linkAxis, &SmallDocument::linkedChild },
        { "a child of another workspace", LinkMode::linkAxis, &SmallDocument::grandchild },
        { "a mirror for a child off every axis", LinkMode::linkChiralMirror, &SmallDocument::freeChild },
        { "no such mode", 3, &SmallDocument::freeChild },
    };
    for (auto& c : whileLinking)
    {
        SCOPED_TRACE (c.name);
        ViewOnSmallDocument v;
        v.select (v.fixture.freeChild);
        v.view.beginLink (LinkMode::linkAxis, v.fixture.freeChild);
        ASSERT_EQ (v.view.getLinkMode(), LinkMode::linkAxis);

        // The refused request still ends the running link.
        v.view.beginLink (c.mode, v.fixture.*(c.child));
        EXPECT_EQ (v.view.getLinkMode(), LinkMode::none);
        EXPECT_EQ (v.view.getStatusText(), ineligibleLink);
        // Two changes: the start of Link Axis and its end on the refused request.
        EXPECT_EQ (v.linkModeChanges, 2);
    }

    // The selected child itself, when it cannot take the link.
    const Case selectedButIneligible[] = {
        { "already on an axis", LinkMode::linkAxis, &SmallDocument::linkedChild },
        { "already mirrored", LinkMode::linkChiralMirror, &SmallDocument::pairMember },
    };
    for (auto& c : selectedButIneligible)
    {
        SCOPED_TRACE (c.name);
        ViewOnSmallDocument v;
        // The child is selected, so only its own state makes it ineligible.
        v.select (v.fixture.*(c.child));
        v.view.beginLink (c.mode, v.fixture.*(c.child));
        EXPECT_EQ (v.view.getLinkMode(), LinkMode::none);
        EXPECT_EQ (v.view.getStatusText(), ineligibleLink);
        // No link was running, so a refusal changes nothing to report.
        EXPECT_EQ (v.linkModeChanges, 0);
    }
}

TEST (WorkspaceViewLinks, UndoingTheLinkChildAwayEndsTheLink)
{
    ViewOnSmallDocument v;
    // A fresh child at (0, -6, 0), on no axis, that the link starts on.
    const auto child = v.fixture.document.createInflexion ({}, 0.0, { 0.0, -6.0, 0.0 });
    ASSERT_TRUE (child.isNotEmpty());
    v.view.beginLink (LinkMode::linkAxis, child);
    ASSERT_EQ (v.view.getLinkMode(), LinkMode::linkAxis);

    // Undo removes the child, which ends the link on it.
    v.fixture.document.undo();
    EXPECT_EQ (v.view.getLinkMode(), LinkMode::none);
    // One change for the start and one for the end.
    EXPECT_EQ (v.linkModeChanges, 2);
}

//==============================================================================
TEST (WorkspaceViewLayout, TheRightInsetNarrowsThe3DArea)
{
    ViewOnSmallDocument v;
    auto& impl = v.impl();
    // Without an inset the 3D area is the whole 800 by 600.
    EXPECT_EQ (impl.viewWidth, 800);
    EXPECT_EQ (impl.viewHeight, 600);

    // An inset of 300 leaves 500, and the Scene is rebuilt to that width.
    v.view.setRightInset (300);
    EXPECT_EQ (impl.viewWidth, 500);
    EXPECT_EQ (impl.currentScene()->width, 500);

    // A negative inset is held at 0.
    v.view.setRightInset (-20);
    EXPECT_EQ (impl.rightInset, 0);
    EXPECT_EQ (impl.viewWidth, 800);

    // An inset wider than the view leaves a width of 1 rather than zero or less; likewise a
    // zero-sized view keeps a height of 1.
    v.view.setRightInset (900);
    EXPECT_EQ (impl.viewWidth, 1);
    v.view.setSize (0, 0);
    EXPECT_EQ (impl.viewHeight, 1);
    EXPECT_EQ (v.view.getTopInset(), 0);
}

TEST (WorkspaceViewLayout, FlagsAreStoredAndReachTheScene)
{
    ViewOnSmallDocument v;
    v.view.setAxisLabels (true);
    EXPECT_TRUE (v.view.getAxisLabels());
    // Two axes with three labels each.
    EXPECT_EQ (v.impl().currentScene()->labels.size(), 6u);
    v.view.setEdgeLabels (true);
    EXPECT_TRUE (v.view.getEdgeLabels());
    // Edge labels add one label on this document.
    EXPECT_EQ (v.impl().currentScene()->labels.size(), 7u);
    // Snap to axis is only stored; no Scene count is checked for it.
    v.view.setSnapToAxis (false);
    EXPECT_FALSE (v.view.getSnapToAxis());
}

//==============================================================================
TEST (WorkspaceViewTimer, RunsWhileAHoverCalloutAnimatesAndStopsOnceShown)
{
    ViewOnSmallDocument v;
    auto& impl = v.impl();
    HoverAnimation callout;
    callout.id = v.fixture.freeChild;
    // A callout still drawing on counts as an animation.
    callout.phase = HoverPhase::drawingOn;
    impl.hoverAnimations.push_back (callout);
    // The timer follows the animation state when updateAnimationTimer is called after that state
    // changes.
    impl.updateAnimationTimer();
    EXPECT_TRUE (impl.isTimerRunning());

    // Once the callout is shown nothing animates.
    impl.hoverAnimations.back().phase = HoverPhase::shown;
    const auto ticks = impl.timerTicks;
    ASSERT_TRUE (pumpUntil ([&] { return !impl.isTimerRunning(); }));
    EXPECT_EQ (impl.timerTicks, ticks + 1) << "the first tick after the callout settled stops the timer";
}

TEST (WorkspaceViewTimer, ATravelRunsItsHalfSecondThenStops)
{
    ViewOnSmallDocument v;
    auto& impl = v.impl();
    // A travel of one segment started now.
    TravelState travel;
    travel.startMs = juce::Time::getMillisecondCounterHiRes();
    travel.segments.resize (1);
    impl.travel = travel;
    impl.updateAnimationTimer();
    ASSERT_TRUE (impl.isTimerRunning());

    ASSERT_TRUE (pumpUntil ([&] { return !impl.isTimerRunning(); }));
    EXPECT_FALSE (impl.travel.has_value());
    // The travel runs for at least 500 ms from its start, then its state is cleared and the timer
    // stops.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - travel.startMs, 500.0);
    // Several ticks carried the flight, not one at its end; a loaded machine may drop many.
    EXPECT_GE (impl.timerTicks, 3u);

    // Ticks counted after the stop; none may follow.
    const auto ticks = impl.timerTicks;
    pumpMessages (200);
    EXPECT_EQ (impl.timerTicks, ticks);
}

TEST (WorkspaceViewTimer, RunsForTheMovePulseOnlyDuringAPress)
{
    ViewOnSmallDocument v;
    auto& impl = v.impl();
    // A free move in progress, with a pulse started now.
    impl.press.pressActive = true;
    impl.dragMode = DragMode::freeMove;
    impl.pulseStart = juce::Time::getMillisecondCounterHiRes();
    impl.updateAnimationTimer();
    EXPECT_TRUE (impl.isTimerRunning());
    pumpMessages (100);
    // Still running after messages have been processed, as long as the press lasts.
    EXPECT_TRUE (impl.isTimerRunning());

    // Resetting the gesture ends the press, and the timer stops on a following tick.
    impl.resetGesture();
    ASSERT_TRUE (pumpUntil ([&] { return !impl.isTimerRunning(); }));
}

TEST (WorkspaceViewTimer, AClosedDepthPickerIsDeletedEvenWhenNothingAnimates)
{
    ViewOnSmallDocument v;
    auto& impl = v.impl();
    // Nothing animates, so the timer is off before the picker is closed.
    ASSERT_FALSE (impl.isTimerRunning());

    impl.openDepthPicker = std::make_unique<WorkspaceView::Impl::DepthPicker>();
    v.view.addAndMakeVisible (*impl.openDepthPicker);
    // A SafePointer becomes null when its component is deleted, which is how the test sees the
    // picker go.
    juce::Component::SafePointer<juce::Component> picker (impl.openDepthPicker.get());
    // Dismissing detaches the picker at once but leaves its deletion for later.
    impl.dismissDepthPicker();
    EXPECT_EQ (picker->getParentComponent(), nullptr) << "detached at once";
    EXPECT_NE (picker.getComponent(), nullptr) << "but not deleted inside the call";

    ASSERT_TRUE (pumpUntil ([&] { return picker.getComponent() == nullptr; }));
    // The later deletion empties closedDepthPickers; the timer, which ran for it though nothing
    // animates, then stops.
    EXPECT_TRUE (impl.closedDepthPickers.empty());
    ASSERT_TRUE (pumpUntil ([&] { return !impl.isTimerRunning(); }));
}

TEST (WorkspaceViewTimer, ResizingEndsATravelAtOnce)
{
    ViewOnSmallDocument v;
    auto& impl = v.impl();
    // A travel in flight towards the free child, with the timer running.
    impl.travel = TravelState{};
    impl.travel->startMs = juce::Time::getMillisecondCounterHiRes();
    impl.pendingTravelTarget = v.fixture.freeChild;
    impl.updateAnimationTimer();

    // The resize ends the travel, clears its target and stops the timer within the call, with no
    // messages pumped.
    v.view.setSize (700, 500);
    EXPECT_FALSE (impl.travel.has_value());
    EXPECT_EQ (impl.pendingTravelTarget, "");
    EXPECT_FALSE (impl.isTimerRunning());
}

} // namespace
