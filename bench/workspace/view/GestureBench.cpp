// Pointer gestures of a shown workspace view at 1200 x 800, sent through its window's peer as
// the tests send them. Each step is timed from the event to its Scene ready to draw: the
// document edit, its change notice, the status, and the Scene and overlay build that the
// message loop would run next. Needs a display:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" build/bench/workspace_gesture_bench
//
// Besides the mean per step, each benchmark reports the median and the 90th percentile of its
// steps as counters (milliseconds).

#include "tests/support/MessagePump.h"
#include "FixtureDocument.h"
#include "tests/support/workspace/WorkspaceFixture.h"
#include "tests/workspace/EventPath.h"
#include "workspace/WorkspaceViewImpl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace quenbarrow;

constexpr int viewWidth = 1200, viewHeight = 800;

// Runs the message loop a millisecond at a time until condition holds, checking it before each
// turn so an already true condition returns at once; gives false after timeoutMs, 20 seconds by
// default.
bool pumpUntil (const std::function<bool()>& condition, double timeoutMs = 20000.0)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        test::runMessageLoopFor (1);
    }
    return true;
}

// A workspace view on the desktop with its own window peer, over a document built from a fixture,
// and an event path that sends pointer events through that peer.
struct ShownGestureView
{
    explicit ShownGestureView (const test::WorkspaceFixture& fixture)
    {
        // The document is built before the view exists and before onChanged is set, so the
        // fixture's edits notify nothing.
        bench::buildFromFixture (document, fixture);
        view = std::make_unique<WorkspaceView> (document);
        document.onChanged = [this] { view->documentChanged(); };
        view->setSize (viewWidth, viewHeight);
        // Added to the desktop so it gets a window peer for the event path to send through.
        view->addToDesktop (0);
        view->setVisible (true);
        events = std::make_unique<test::EventPath> (*view);
    }

    // Clears the hook first: members go in reverse order, so the view is destroyed before the
    // document and must not be called from it.
    ~ShownGestureView() { document.onChanged = nullptr; }

    bool waitUntilDrawn()
    {
        return pumpUntil ([this] { return view->getRendererDiagnostics().wasOk(); });
    }

    WorkspaceView::Impl& impl() { return view->getImpl(); }

    juce::Point<float> onScreen (Vec3 p) { return impl().cameraView().worldToScreen (p).toFloat(); }

    /** A child that the pointer picks at its own projected centre. */
    juce::String pickableChild()
    {
        // The first child whose projected centre picks back to itself; a child hidden behind
        // another at that point fails the test, and an empty id comes back if none passes.
        for (auto& id : document.currentWorkspaceNode().children)
            if (pickInflexion (impl().cameraView(), WorkspaceContents (document),
                               onScreen (document.findNode (id)->position).toDouble()) == id)
                return id;
        return {};
    }

    Document document;
    std::unique_ptr<WorkspaceView> view;
    std::unique_ptr<test::EventPath> events;
};

/** Times each step and reports the median and 90th percentile as counters. */
class StepTimes
{
public:
    template <typename Step> void time (benchmark::State& state, Step&& step)
    {
        // Wall time around the step alone, in milliseconds; the benchmarks use manual time, so
        // what SetIterationTime receives, in seconds, is what they report.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        step();
        const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
        times.push_back (ms);
        state.SetIterationTime (ms / 1000.0);
    }

    void report (benchmark::State& state)
    {
        if (times.empty())
            return;
        // With the 200 iterations every benchmark runs, the median is the 101st fastest step
        // (index 100) and the 90th percentile the 181st (index 180).
        std::sort (times.begin(), times.end());
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p90_ms"] = times[(times.size() * 9) / 10];
    }

private:
    std::vector<double> times;
};

std::unique_ptr<ShownGestureView> shownView (benchmark::State& state, const test::WorkspaceFixture& fixture)
{
    // Without a display no window can be shown; the benchmark is marked skipped and callers return
    // on a null result.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError ("no display");
        return nullptr;
    }
    auto shown = std::make_unique<ShownGestureView> (fixture);
    if (!shown->waitUntilDrawn())
    {
        state.SkipWithError ("the view did not draw");
        return nullptr;
    }
    return shown;
}

//==============================================================================
/** Free-move steps of one child back and forth by a quarter unit, outward from the centre. */
void freeMoveSteps (benchmark::State& state, const test::WorkspaceFixture& fixture, bool gatherPartners)
{
    const auto shown = shownView (state, fixture);
    if (shown == nullptr)
        return;

    const auto dragged = shown->pickableChild();
    if (dragged.isEmpty())
    {
        state.SkipWithError ("no child to press");
        return;
    }

    // The gather variant holds Shift through press, drags and release.
    const auto keys = gatherPartners ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    if (gatherPartners)
    {
        // Three partners joined by edges, gathered 5% of the way on every step.
        int joined = 0;
        // Tries children in order until three edges are made; an empty edge id means the edit was
        // refused, and the next child is tried.
        for (auto& id : shown->document.currentWorkspaceNode().children)
            if (id != dragged && joined < 3 && shown->document.createEdge (dragged, id).isNotEmpty())
                ++joined;
        // Cleared so the press starts, as buildFromFixture leaves the document, with nothing
        // selected.
        shown->document.setSelection ({});
    }

    auto& document = shown->document;
    const auto start = document.findNode (dragged)->position;
    const auto press = shown->onScreen (start);
    shown->events->press (press, keys);
    auto& impl = shown->impl();
    // The world point under the press on the current workspace's frame slice; the drag targets are
    // taken from it.
    const auto grab =
        impl.cameraView().intersectSlice (frameSlice (document.currentWorkspaceNode()), press.toDouble(), 0.0);
    if (!grab || impl.dragMode != DragMode::freeMove)
    {
        state.SkipWithError ("the press did not start a free move");
        return;
    }

    // The child's direction from the vertical axis with its height dropped: a child at (3, 1, 4)
    // gives (0.6, 0, 0.8). For a child on the axis, normalisedOrZero returns zero length, below
    // half a unit, and the x axis is used.
    auto outward = normalisedOrZero ({ start.x, 0.0, start.z });
    if (length (outward) < 0.5)
        outward = { 1.0, 0.0, 0.0 };
    const juce::Point<float> targets[] = { shown->onScreen (*grab + 0.25 * outward),
                                           shown->onScreen (*grab - 0.25 * outward) };

    StepTimes steps;
    int index = 0;
    const auto revision = document.revision();
    for (auto _ : state)
    {
        // Steps alternate a quarter unit out and back, starting outward, so the child oscillates
        // about its start instead of drifting.
        const auto target = targets[(index++) % 2];
        steps.time (state,
                    [&]
                    {
                        shown->events->drag (target, keys);
                        // Builds the Scene and overlay now, inside the timed step, rather than
                        // leaving them to the next message loop turn.
                        shown->impl().buildPendingScene();
                    });
        // Untimed: lets the loop handle what the step queued before the next one.
        test::runMessageLoopFor (2);
    }
    // After the loop, index equals the number of steps, so the release lands on the target the
    // next step would have used.
    shown->events->release (targets[index % 2], keys);
    steps.report (state);
    // An unchanged revision means the steps never edited the document, so the timings would not
    // measure a move.
    if (document.revision() == revision)
        state.SkipWithError ("the drag moved nothing");
}

void BM_FreeMoveStepNested (benchmark::State& state)
{
    freeMoveSteps (state, test::WorkspaceFixture::nested(), false);
}
void BM_FreeMoveStepFlat200 (benchmark::State& state)
{
    freeMoveSteps (state, test::WorkspaceFixture::flat (200), false);
}
void BM_FreeMoveGatherStepNested (benchmark::State& state)
{
    freeMoveSteps (state, test::WorkspaceFixture::nested(), true);
}
void BM_FreeMoveGatherStepFlat200 (benchmark::State& state)
{
    freeMoveSteps (state, test::WorkspaceFixture::flat (200), true);
}

/** Orbit drag steps on empty space, 10 px back and forth. */
void orbitSteps (benchmark::State& state, const test::WorkspaceFixture& fixture)
{
    const auto shown = shownView (state, fixture);
    if (shown == nullptr)
        return;

    // Sixty pixels in from the bottom left corner, where the fixtures are expected to leave empty
    // space; the press must start an orbit or the benchmark is skipped.
    const juce::Point<float> empty (60.0f, viewHeight - 60.0f);
    shown->events->press (empty);
    if (shown->impl().dragMode != DragMode::orbit)
    {
        state.SkipWithError ("the press did not start an orbit");
        return;
    }
    // Each pair of steps drags 10 px right and 4 px down, then back to the press point.
    const juce::Point<float> targets[] = { empty + juce::Point<float> (10.0f, 4.0f), empty };

    StepTimes steps;
    int index = 0;
    for (auto _ : state)
    {
        const auto target = targets[(index++) % 2];
        steps.time (state,
                    [&]
                    {
                        shown->events->drag (target);
                        shown->impl().buildPendingScene();
                    });
        test::runMessageLoopFor (2);
    }
    shown->events->release (empty);
    steps.report (state);
}

void BM_OrbitStepNested (benchmark::State& state)
{
    orbitSteps (state, test::WorkspaceFixture::nested());
}
void BM_OrbitStepFlat200 (benchmark::State& state)
{
    orbitSteps (state, test::WorkspaceFixture::flat (200));
}

/** Cmd/Ctrl-wheel zoom events, in and out by turns, with the pointer over the middle of the view. */
void wheelZoomSteps (benchmark::State& state, const test::WorkspaceFixture& fixture)
{
    const auto shown = shownView (state, fixture);
    if (shown == nullptr)
        return;

    const juce::Point<float> middle (viewWidth * 0.5f, viewHeight * 0.5f);
    // Moved there first so the pointer is already over the view when the wheel events arrive.
    shown->events->move (middle);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    StepTimes steps;
    int index = 0;
    for (auto _ : state)
    {
        // In on even steps and out on odd ones, so the zoom swings back and forth rather than
        // drifting one way.
        const auto delta = (index++) % 2 == 0 ? 0.1f : -0.1f;
        steps.time (state,
                    [&]
                    {
                        shown->events->wheel (middle, 0.0f, delta, ctrl);
                        shown->impl().buildPendingScene();
                    });
        test::runMessageLoopFor (2);
    }
    steps.report (state);
}

void BM_WheelZoomNested (benchmark::State& state)
{
    wheelZoomSteps (state, test::WorkspaceFixture::nested());
}
void BM_WheelZoomFlat200 (benchmark::State& state)
{
    wheelZoomSteps (state, test::WorkspaceFixture::flat (200));
}

// Manual time, so each iteration reports only what StepTimes measured, not the message loop turns
// between steps; a fixed 200 iterations gives the counters the same sample count in every
// benchmark.
#define GESTURE_BENCHMARK(name) BENCHMARK (name)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (200)

GESTURE_BENCHMARK (BM_FreeMoveStepNested);
GESTURE_BENCHMARK (BM_FreeMoveStepFlat200);
GESTURE_BENCHMARK (BM_FreeMoveGatherStepNested);
GESTURE_BENCHMARK (BM_FreeMoveGatherStepFlat200);
GESTURE_BENCHMARK (BM_OrbitStepNested);
GESTURE_BENCHMARK (BM_OrbitStepFlat200);
GESTURE_BENCHMARK (BM_WheelZoomNested);
GESTURE_BENCHMARK (BM_WheelZoomFlat200);
} // namespace
