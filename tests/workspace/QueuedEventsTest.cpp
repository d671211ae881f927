// Several pointer events queued before a frame: each applies its change at once, and the
// Scene is built once, from the latest state, before the frame that shows it.

#include "GestureView.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// Compares the projection, the vertices byte for byte and only the number of labels, so two Scenes
// whose labels differ in content still match.
bool sameScene (const Scene& a, const Scene& b)
{
    return a.projection == b.projection && a.vertices.size() == b.vertices.size() &&
           std::memcmp (a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof (SceneVertex)) == 0 &&
           a.labels.size() == b.labels.size();
}

// Reads the Scene last published under sceneMutex without building one, unlike currentScene, which
// the second test shows clears sceneOutOfDate.
std::shared_ptr<const Scene> publishedScene (WorkspaceView::Impl& impl)
{
    const std::lock_guard<std::mutex> lock (impl.sceneMutex);
    return impl.scene;
}

/** A Scene built afresh from the view's state now. */
std::shared_ptr<const Scene> freshScene (WorkspaceView::Impl& impl)
{
    // Forcing a rebuild yields a new Scene object, so a later pointer comparison with the
    // published Scene can only be equal by content.
    impl.rebuildScene();
    return impl.currentScene();
}

// One drag gesture to replay: where to press, a string snapshot of the state each drag event must
// change, the dragMode the press must select, and how many undo entries the release adds.
struct QueuedDrag
{
    const char* name;
    std::function<juce::Point<float> (GestureView&)> pressAt;
    /** What each event must change before any Scene is built. */
    std::function<juce::String (GestureView&)> state;
    int dragMode;
    std::size_t undoSteps;
};

TEST (QueuedEvents, QueuedDragStepsApplyAtOnceAndBuildOneSceneOfTheLatestStateBeforeTheFrame)
{
    const auto cameraOf = [] (GestureView& v)
    {
        const auto& camera = v.impl().camera;
        // Nine decimal places keep a small per-step turn visible as a different string.
        return juce::String (camera.yaw, 9) + " " + juce::String (camera.pitch, 9);
    };
    const auto positionOf = [] (GestureView& v)
    {
        const auto p = v.node (v.fixture.freeChild).position;
        return juce::String (p.x, 9) + " " + juce::String (p.y, 9) + " " + juce::String (p.z, 9);
    };
    // Orbit presses at a fixed point and adds no undo entry; free move presses on the centre of
    // freeChild and its release adds one.
    const QueuedDrag cases[] = {
        { "orbit", [] (GestureView&) { return juce::Point<float> (40.0f, 560.0f); }, cameraOf, DragMode::orbit, 0 },
        { "free move", [] (GestureView& v) { return v.centreOf (v.fixture.freeChild); }, positionOf,
          DragMode::freeMove, 1 },
    };
    for (auto& drag : cases)
    {
        SCOPED_TRACE (drag.name);
        GestureView v;
        ASSERT_TRUE (v.drawn);
        ASSERT_TRUE (v.shown.waitUntilSettled());
        auto& impl = v.impl();

        // The baseline is taken after the view settles, so any build during the 300 pumped
        // messages would come from idling.
        const auto idleBuilds = impl.scenesBuilt;
        pumpMessages (300);
        EXPECT_EQ (impl.scenesBuilt, idleBuilds) << "a settled view builds no Scene";

        const auto start = drag.pressAt (v);
        v.events.press (start);
        ASSERT_EQ (impl.dragMode, drag.dragMode);
        // Builds any Scene the press left pending, so the baseline below counts only builds caused
        // by the drags.
        impl.buildPendingScene();
        const auto builds = impl.scenesBuilt;
        const auto frames = impl.framesDrawn.load();
        const auto undoDepth = v.document().undoStack().size();

        // Sent one after another without the message loop between them, as the framework
        // hands over events that queued up during a slow frame.
        auto last = start;
        for (int step = 1; step <= 3; ++step)
        {
            const auto before = drag.state (v);
            // Offsets grow per step; step 3 lands at start plus (36, 18).
            last = start + juce::Point<float> (12.0f * (float)step, 6.0f * (float)step);
            v.events.drag (last);
            EXPECT_NE (drag.state (v), before) << "step " << step << " waits for nothing";
        }
        EXPECT_EQ (impl.scenesBuilt, builds) << "no Scene is built while the events are handled";

        // Waits until a frame newer than the baseline is drawn and no Scene is pending; three
        // drags must then have cost exactly one build.
        ASSERT_TRUE (pumpUntil ([&] { return impl.framesDrawn.load() > frames && !impl.sceneOutOfDate; }, 30000));
        EXPECT_EQ (impl.scenesBuilt - builds, 1u);
        const auto drawn = publishedScene (impl);
        const auto fresh = freshScene (impl);
        ASSERT_NE (fresh, drawn);
        EXPECT_TRUE (sameScene (*drawn, *fresh)) << "the Scene drawn shows the state after the last event";

        v.events.release (last);
        // The undo stack grows only on release, by the case's undoSteps.
        EXPECT_EQ (v.document().undoStack().size(), undoDepth + drag.undoSteps);
    }
}

TEST (QueuedEvents, AReaderRightAfterAnEventGetsTheSceneOfTheCurrentState)
{
    GestureView v;
    ASSERT_TRUE (v.drawn);
    auto& impl = v.impl();
    const auto before = impl.currentScene();

    const juce::Point<float> middle (400.0f, 300.0f);
    // A ctrl wheel move at the centre only marks the Scene out of date; currentScene must then
    // build it on demand and clear the flag.
    v.events.wheel (middle, 0.0f, 0.2f, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    ASSERT_TRUE (impl.sceneOutOfDate);
    const auto read = impl.currentScene();
    EXPECT_FALSE (impl.sceneOutOfDate);

    EXPECT_FALSE (sameScene (*read, *before)) << "the zoom must show in the Scene read";
    EXPECT_TRUE (sameScene (*read, *freshScene (impl)));
}

} // namespace
