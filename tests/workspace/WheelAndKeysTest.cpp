// The wheel, magnify and keys of the workspace view, sent through its window's peer.

#include "GestureView.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// Single-modifier sets for the wheel, press and key events below; a combined set is built with
// withFlags, as in the case where Ctrl and Shift are held together.
const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);

// A fixed point for wheel and magnify events; the Ctrl expectations leave pan untouched, so a zoom
// step here must change zoom alone within the 1e-9 pan tolerance.
const juce::Point<float> somewhere{ 120.0f, 500.0f };

TEST (WheelAndMagnify, TheWheelZoomsPansOrOrbitsByModifier)
{
    // Each case applies its expected change to a copy of the starting camera, so the table lists
    // only the step one wheel event should cause.
    struct Case
    {
        const char* name;
        juce::ModifierKeys keys;
        float deltaX, deltaY;
        std::function<void (Camera&)> expect;
    };
    // Ctrl zooms by e to twice the delta: 0.5 up gives e^1, and with deltaY nearly zero a deltaX
    // of 0.25 gives e^0.5. The exponent stops at plus or minus 2, so a delta of 40 gives only e^2.
    // With Ctrl and Shift both held, -0.5 still zooms, to e^-1, rather than panning.
    const std::vector<Case> cases{
        { "Ctrl: wheel up zooms in", ctrl, 0.0f, 0.5f, [] (Camera& c) { c.zoom *= std::exp (1.0); } },
        { "Ctrl: a sideways wheel zooms by deltaX", ctrl, 0.25f, 0.00005f,
          [] (Camera& c) { c.zoom *= std::exp (0.5); } },
        { "Ctrl: at most e^2 in", ctrl, 0.0f, 40.0f, [] (Camera& c) { c.zoom *= std::exp (2.0); } },
        { "Ctrl: at most e^2 out", ctrl, 0.0f, -40.0f, [] (Camera& c) { c.zoom *= std::exp (-2.0); } },
        { "Ctrl wins over Shift", ctrl.withFlags (juce::ModifierKeys::shiftModifier), 0.0f, -0.5f,
          [] (Camera& c) { c.zoom *= std::exp (-1.0); } },
        { "Shift: 180 px per unit", shift, 0.1f, 0.2f,
          [] (Camera& c)
          {
              // Shift pans by 180 per wheel unit on each axis: 0.1 across becomes 18 and 0.2 down
              // becomes 36.
              c.panX += 180.0 * 0.1f;
              c.panY += 180.0 * 0.2f;
          } },
        { "plain: orbit as a drag of 100 px per unit",
          {},
          0.1f,
          -0.05f,
          [] (Camera& c)
          {
              // Without modifiers the wheel orbits as a drag of 100 px per unit at 0.008 per px:
              // deltaX 0.1 is a 10 px drag, so yaw falls by 0.08.
              c.yaw -= 0.008 * (double)(100.0f * 0.1f);
              // deltaY -0.05 is a -5 px drag, so pitch falls by 0.04; pitch follows the sign of
              // the drag while yaw takes the opposite sign.
              c.pitch += 0.008 * (double)(100.0f * -0.05f);
          } },
    };

    // Each case gets a fresh view, so no camera change from an earlier case carries into the next.
    for (auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        GestureView v;
        // The events go through the window's peer, so the view must have drawn before any is sent.
        ASSERT_TRUE (v.drawn);
        auto expected = v.impl().camera;
        test.expect (expected);
        v.events.wheel (somewhere, test.deltaX, test.deltaY, test.keys);
        const auto& camera = v.impl().camera;
        EXPECT_NEAR (camera.zoom, expected.zoom, 1e-12);
        EXPECT_NEAR (camera.yaw, expected.yaw, 1e-12);
        EXPECT_NEAR (camera.pitch, expected.pitch, 1e-12);
        EXPECT_NEAR (camera.panX, expected.panX, 1e-9);
        EXPECT_NEAR (camera.panY, expected.panY, 1e-9);
    }
}

TEST (WheelAndMagnify, ZoomStaysWithinItsLimitsAndMagnifyScalesIt)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    auto& camera = v.impl().camera;

    // Near the top limit: a Ctrl wheel of 3 asks for the capped e^2 step, which would reach
    // e^25.5, but zoom stops at e^24; the tolerance is relative because the value is so large.
    camera.zoom = std::exp (23.5);
    v.events.wheel (somewhere, 0.0f, 3.0f, ctrl);
    EXPECT_NEAR (camera.zoom, std::exp (24.0), std::exp (24.0) * 1e-12);
    // Near the bottom limit: a magnify of 0.001 would take e^-3.5 far below e^-4, where zoom is
    // held.
    camera.zoom = std::exp (-3.5);
    v.events.magnify (somewhere, 0.001f);
    EXPECT_NEAR (camera.zoom, std::exp (-4.0), 1e-15);

    camera.zoom = 1.0;
    // Magnify multiplies zoom by its factor, so from 1.0 a factor of 1.5 gives 1.5.
    v.events.magnify (somewhere, 1.5f);
    EXPECT_NEAR (camera.zoom, 1.5, 1e-12);
    // Zero, negative, NaN and infinite factors are ignored, so zoom must stay exactly 1.5 after
    // each one.
    for (float unusable :
         { 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        v.events.magnify (somewhere, unusable);
        EXPECT_EQ (camera.zoom, 1.5);
    }
}

TEST (WheelAndMagnify, MagnifyCancelsAMoveInProgress)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto c = v.centreOf (v.fixture.freeChild);
    // A press on the free child's centre starts a free move, checked next before magnify
    // interrupts it.
    v.events.press (c);
    ASSERT_EQ (v.impl().dragMode, DragMode::freeMove);
    v.events.magnify (c, 1.1f);
    EXPECT_EQ (v.impl().dragMode, DragMode::none);
    EXPECT_FALSE (v.impl().press.pressActive);
    // The cancelled move leaves no edit still coalescing in the document.
    EXPECT_FALSE (v.document().isCoalescing());
    // The release that ends the physical press is still sent after the cancel.
    v.events.release (c);
}

//==============================================================================
TEST (ViewKeys, XYAndZLockAFreeMoveAndAHeldKeyDoesNotToggle)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    const auto& id = v.fixture.freeChild;
    // Taken before the drag, so both the lock projection and the locked drag are measured from
    // where the child started.
    const auto start = v.node (id).position;
    const auto c = v.centreOf (id);
    v.events.press (c);
    const auto p1 = c + juce::Point<float> (40.0f, 25.0f);
    v.events.drag (p1);
    const auto moved = v.node (id).position;
    // The 40 by 25 px drag must have moved the child, or the projection check below would be met
    // trivially.
    ASSERT_NE (moved, start);

    // X locks to frame direction 0 and projects the inflexion onto it at once.
    const auto x = frameDirection (v.document().currentWorkspaceNode(), 0);
    // True means the view used the key, so it does not go on to the shell.
    EXPECT_TRUE (v.events.keyDown ('X', 'x'));
    EXPECT_EQ (v.impl().press.axisLock, 0);
    // Expected locked position: start plus the component of the move along the unit direction x,
    // i.e. the move projected onto X.
    const auto locked = start + dot (moved - start, x) * x;
    EXPECT_NEAR (length (v.node (id).position - locked), 0.0, 1e-9);
    EXPECT_EQ (v.status(), "Locked to X: press it again to release, or another axis key to switch.");

    // While locked, the drag moves only along X.
    const auto p2 = p1 + juce::Point<float> (0.0f, 30.0f);
    // A drag straight down by 30 px would move off X if the lock were not kept.
    v.events.drag (p2);
    const auto along = v.node (id).position - start;
    // What is left of the move after removing its X component must be zero.
    EXPECT_NEAR (length (along - dot (along, x) * x), 0.0, 1e-9);

    // Held, the key repeats without toggling; released and pressed again, it unlocks.
    EXPECT_TRUE (v.events.keyRepeat ('X', 'x'));
    // A repeat of the held X still reports the key as used but leaves the lock at 0.
    EXPECT_EQ (v.impl().press.axisLock, 0);
    // The key-up between presses makes the next X a fresh key-down, which toggles the lock off to
    // -1.
    v.events.keyUp();
    EXPECT_TRUE (v.events.keyDown ('X', 'x'));
    EXPECT_EQ (v.impl().press.axisLock, -1);

    // Another letter locks to its direction.
    v.events.keyUp();
    EXPECT_TRUE (v.events.keyDown ('Z', 'z'));
    // Z is frame direction 2; it replaces any lock rather than adding to it.
    EXPECT_EQ (v.impl().press.axisLock, 2);
    v.events.release (p2);
    // Releasing the press ends the move and drops the lock with it.
    EXPECT_EQ (v.impl().press.axisLock, -1);
}

TEST (ViewKeys, LockKeysAreNotUsedOutsideAFreeMove)
{
    struct Case
    {
        const char* name;
        std::function<void (GestureView&)> setup;
        juce::ModifierKeys keys;
    };
    // Ctrl on the press starts a resize and a press on the linked child moves it along its axis,
    // so neither is a free move; the last three cases are free moves with a modifier held on the
    // key itself.
    const std::vector<Case> cases{
        { "no press", nullptr, {} },
        { "resizing", [] (GestureView& v) { v.events.press (v.centreOf (v.fixture.freeChild), ctrl); }, ctrl },
        { "moving along an axis", [] (GestureView& v) { v.events.press (v.centreOf (v.fixture.linkedChild)); }, {} },
        { "Shift held", [] (GestureView& v) { v.events.press (v.centreOf (v.fixture.freeChild)); }, shift },
        { "Alt held", [] (GestureView& v) { v.events.press (v.centreOf (v.fixture.freeChild)); }, alt },
        { "Ctrl held", [] (GestureView& v) { v.events.press (v.centreOf (v.fixture.freeChild)); }, ctrl },
    };
    for (auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        GestureView v;
        ASSERT_TRUE (v.drawn);
        if (test.setup)
            test.setup (v);
        // Taken after setup, so only what the X key does is compared.
        const auto revision = v.document().revision();
        // False means the key was not used and is left for the shell; neither the lock nor the
        // document changes.
        EXPECT_FALSE (v.events.keyDown ('X', 'x', test.keys));
        EXPECT_EQ (v.impl().press.axisLock, -1);
        EXPECT_EQ (v.document().revision(), revision);
    }
}

TEST (ViewKeys, EscapeStepsBackOneLevelAtATimeToInteract)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    // Escape is sent with Shift held and no character; the level it steps back from does not
    // depend on that modifier.
    const auto escape = [&] { return v.events.keyDown (juce::KeyPress::escapeKey, 0, shift); };

    // A link mode ends first, even over a tool's own state.
    v.shown.view.setTool (Tool::edge);
    // A click on the pair member with the edge tool records it as the start of an edge.
    v.events.click (v.centreOf (v.fixture.pairMember));
    ASSERT_EQ (v.impl().edgeStartId, v.fixture.pairMember);
    v.document().setSelection ({ SelectionKind::inflexion, v.fixture.freeChild });
    // The link mode is started over the edge tool's start, so the first Escape must end the link
    // and leave the start and tool as they were.
    v.shown.view.beginLink (LinkMode::linkAxis, v.fixture.freeChild);
    ASSERT_EQ (v.shown.view.getLinkMode(), LinkMode::linkAxis);
    const auto changes = v.linkModeChanges;

    EXPECT_TRUE (escape());
    EXPECT_EQ (v.shown.view.getLinkMode(), LinkMode::none);
    // Ending the link fires the link-mode callback exactly once.
    EXPECT_EQ (v.linkModeChanges, changes + 1);
    EXPECT_EQ (v.shown.view.getTool(), Tool::edge);
    EXPECT_EQ (v.impl().edgeStartId, v.fixture.pairMember);

    // Then the edge start, then the tool.
    EXPECT_TRUE (escape());
    // The second Escape clears the edge start but keeps the tool, whose hint comes back.
    EXPECT_EQ (v.impl().edgeStartId, "");
    EXPECT_EQ (v.shown.view.getTool(), Tool::edge);
    EXPECT_EQ (v.status(), "Edge: click an inflexion to start a connection, then click a second to join them.");
    // The third Escape returns to the interact tool.
    EXPECT_TRUE (escape());
    EXPECT_EQ (v.shown.view.getTool(), Tool::interact);

    // The brush, then the tool.
    v.shown.view.setTool (Tool::stylePainter);
    // A click with the style painter on the free child loads the brush from it.
    v.events.click (v.centreOf (v.fixture.freeChild));
    ASSERT_TRUE (v.impl().brush.loaded);
    EXPECT_TRUE (escape());
    EXPECT_FALSE (v.impl().brush.loaded);
    EXPECT_EQ (v.shown.view.getTool(), Tool::stylePainter);
    EXPECT_TRUE (escape());
    EXPECT_EQ (v.shown.view.getTool(), Tool::interact);

    // With nothing left to undo, Escape is still used.
    EXPECT_TRUE (escape());
}

TEST (ViewKeys, FFocusesAndKeysTheViewDoesNotUseGoOnToTheShell)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    // F is used in both its lower- and upper-case character when no modifier is held.
    EXPECT_TRUE (v.events.keyDown ('F', 'f'));
    EXPECT_TRUE (v.events.keyDown ('F', 'F'));

    struct Case
    {
        int keyCode;
        juce::juce_wchar character;
        juce::ModifierKeys keys;
    };
    // With Shift or Alt held F is not used, nor are Q, space, delete, Ctrl-Z, or X outside a free
    // move: each returns false so the shell can have it.
    for (auto test : { Case{ 'F', 'F', shift }, Case{ 'F', 'f', alt }, Case{ 'Q', 'q', {} },
                       Case{ juce::KeyPress::spaceKey, ' ', {} }, Case{ juce::KeyPress::deleteKey, 0, {} },
                       Case{ 'Z', 'z', ctrl }, Case{ 'X', 'x', {} } })
    {
        SCOPED_TRACE (test.keyCode);
        EXPECT_FALSE (v.events.keyDown (test.keyCode, test.character, test.keys));
        // The key-up makes each following key a fresh key-down rather than a repeat.
        v.events.keyUp();
    }
}

} // namespace
