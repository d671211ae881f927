// Frames of the workspace view through OpenGL at 1200 x 800, and an idle view. They need a
// display: run under Xvfb with Mesa's llvmpipe, for example
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" build/bench/workspace_view_bench
//
// - Frame: one Scene drawn by the renderer and finished (glFinish), timed on the render thread:
//   the raw scene draw, without the view around it.
// - View frame: what the user waits for, from the change that asks for a frame (a camera move,
//   a document edit, a repaint of the same Scene, an orbit drag step sent through the window, three drag steps queued
//   together) until the X server has taken
//   the image that the buffer swap sent, with its phases as counters (medians, ms): change
//   (the handlers, then the Scene build that a message queued behind them makes),
//   wait (render loop pause and message-thread lock), draw (Scene), overlay (2-D overlay into
//   its texture), composite (overlay over the Scene), swap (swap_cpu_ms of it computing) and
//   server (the X server catching up after the swap). The message loop sleeps between
//   messages as the application's does.
//   Mesa's llvmpipe only bins the triangles in the draw; it shades them when the composite
//   samples the overlay's texture, so the Scene's fragment work shows in the composite.
// - View frame to scene draw: both of the above on the nested workspace, taken in turns in
//   the same run so that the machine's load falls on both alike, and their ratio.
// - Idle: once a shown view has settled, no frame is drawn and no timer tick happens in two seconds.
//
// Besides the phases, the view frames report per frame the CPU time of this process (cpu_ms),
// its page faults (faults) and the X server's CPU time (server_cpu_ms), which the machine's
// load disturbs less than the clock, and the resident memory at the end (resident_mb).
//
// The program keeps freed memory in the process (see GuiBenchMain.cpp); set
// QUENBARROW_BENCH_RELEASE_MEMORY=1 to measure with glibc's default trimming instead.
//
// The swap is split into swap_finish_ms, llvmpipe finishing the frame (it rasterises the
// framework's full-window overlay composite into the 4x multisampled buffer and resolves the
// samples), and swap_send_ms, Mesa's EGL sending the image to the X server as a PutImage of
// about 4 MB through the socket (no shared memory on that road). A standard Xvfb grows its
// request buffer for each such image, faults the pages in and shrinks it again after every
// frame; to see the frame without that churn, give the server's glibc the same padding:
//   GLIBC_TUNABLES=glibc.malloc.top_pad=67108864 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run ...
// server_cpu_ms and swap_send_ms show the difference.

#include "PresentedFrames.h"

#include "tests/support/MessagePump.h"
#include "FixtureDocument.h"
#include "tests/support/workspace/WorkspaceFixture.h"
#include "tests/workspace/EventPath.h"
#include "workspace/SceneBuilder.h"
#include "workspace/SceneRenderer.h"
#include "workspace/WorkspaceViewImpl.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>

namespace
{
using namespace quenbarrow;
using namespace juce::gl;

constexpr int frameWidth = 1200, frameHeight = 800;

bool guiAvailable()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

/** Draws a Scene on request and times the draw on the render thread. */
class TimedFrames final : public juce::OpenGLRenderer
{
public:
    explicit TimedFrames (std::shared_ptr<const Scene> sceneToDraw) : scene (std::move (sceneToDraw)) {}

    void newOpenGLContextCreated() override
    {
        auto* context = juce::OpenGLContext::getCurrentContext();
        status = renderer.create (*context, context->getVersion());
        created = true;
    }

    void renderOpenGL() override
    {
        if (!requested.exchange (false))
            return;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        renderer.draw (*scene, 1.0);
        glFinish();
        milliseconds = juce::Time::getMillisecondCounterHiRes() - start;
        ++draws;
    }

    void openGLContextClosing() override { renderer.release(); }

    std::shared_ptr<const Scene> scene;
    SceneRenderer renderer;
    juce::String status;
    std::atomic<bool> created{ false }, requested{ false };
    double milliseconds = 0.0;
    std::atomic<int> draws{ 0 };
};

/** A window of its own with a context that draws one fixed Scene, as the view's renderer does,
    without component painting. */
class RawSceneDraw
{
public:
    explicit RawSceneDraw (const test::WorkspaceFixture& fixture) : frames (makeScene (fixture))
    {
        window.setSize (frameWidth, frameHeight);
        window.addToDesktop (0);
        window.setVisible (true);
        requestWorkspaceContext (context);
        context.setContinuousRepainting (false);
        context.setComponentPaintingEnabled (false);
        context.setRenderer (&frames);
        context.attachTo (window);
    }

    ~RawSceneDraw() { context.detach(); }

    bool started()
    {
        return bench::dispatchUntil ([this] { return frames.created.load(); }) && frames.status.isEmpty();
    }

    /** Draws the Scene once; milliseconds on the render thread, finished. Returns once the X
        server has taken the swapped image too, so that the next frame measured does not wait
        for it. */
    double draw()
    {
        // The render thread serves the view's context too, which may want the message thread.
        const auto drawsBefore = frames.draws.load();
        const auto swapsBefore = bench::presentStamps().swaps;
        frames.requested = true;
        context.triggerRepaint();
        bench::dispatchUntil (
            [&]
            {
                const auto stamps = bench::presentStamps();
                return frames.draws.load() > drawsBefore && stamps.swaps > swapsBefore &&
                       stamps.swapEndMs >= stamps.swapStartMs;
            });
        bench::displayHasCaughtUp();
        return frames.milliseconds;
    }

    int triangles() const { return (int)(frames.scene->vertices.size() / 3); }

private:
    static std::shared_ptr<const Scene> makeScene (const test::WorkspaceFixture& fixture)
    {
        SceneInputs inputs;
        inputs.viewWidth = frameWidth;
        inputs.viewHeight = frameHeight;
        inputs.colours = SceneColours::fromTheme();
        return buildScene (fixture.contents(), inputs);
    }

    TimedFrames frames;
    juce::Component window;
    juce::OpenGLContext context;
};

void drawFrames (benchmark::State& state, const test::WorkspaceFixture& fixture)
{
    if (!guiAvailable())
    {
        state.SkipWithError ("no display");
        return;
    }
    RawSceneDraw raw (fixture);
    if (!raw.started())
    {
        state.SkipWithError ("the renderer did not start");
        return;
    }
    const auto usageBefore = bench::ProcessUsage::now();
    int frames = 0;
    for (auto _ : state)
    {
        state.SetIterationTime (raw.draw() / 1000.0);
        ++frames;
    }
    bench::ProcessUsage::now().reportSince (usageBefore, frames, state);
    state.counters["triangles"] = raw.triangles();
}

void BM_FrameNestedTwentyByFive (benchmark::State& state)
{
    drawFrames (state, test::WorkspaceFixture::nested());
}

void BM_FrameEmptyWorkspace (benchmark::State& state)
{
    drawFrames (state, test::WorkspaceFixture());
}

//==============================================================================
struct ShownView
{
    explicit ShownView (const test::WorkspaceFixture& fixture)
    {
        bench::buildFromFixture (document, fixture);
        view = std::make_unique<WorkspaceView> (document);
        document.onChanged = [this] { view->documentChanged(); };
        view->setSize (frameWidth, frameHeight);
        view->addToDesktop (0);
        view->setVisible (true);
        events = std::make_unique<test::EventPath> (*view);
    }

    ~ShownView() { document.onChanged = nullptr; }

    WorkspaceView::Impl& impl() { return view->getImpl(); }

    /** Drawn, and no frame in the last 300 ms. */
    bool waitUntilSettled()
    {
        if (!bench::dispatchUntil ([this] { return view->getRendererDiagnostics().wasOk(); }, 30000.0))
            return false;
        auto frames = impl().framesDrawn.load();
        for (int rounds = 0; rounds < 50; ++rounds)
        {
            test::runMessageLoopFor (300);
            if (impl().framesDrawn.load() == frames)
                return true;
            frames = impl().framesDrawn.load();
        }
        return false;
    }

    Document document;
    std::unique_ptr<WorkspaceView> view;
    std::unique_ptr<test::EventPath> events;
};

/** A shown view on the fixture that has drawn and settled, or none when the benchmark was skipped. */
std::unique_ptr<ShownView> settledView (benchmark::State& state, const test::WorkspaceFixture& fixture)
{
    if (!guiAvailable())
    {
        state.SkipWithError ("no display");
        return nullptr;
    }
    auto shown = std::make_unique<ShownView> (fixture);
    if (!shown->waitUntilSettled())
    {
        state.SkipWithError ("the view did not settle");
        return nullptr;
    }
    return shown;
}

/** Times presented frames of one kind of change, each with its phases. */
void viewFrames (benchmark::State& state, ShownView& shown, const std::function<void (int)>& change)
{
    bench::PhaseReport report;
    int index = 0;
    const auto serverCpuBefore = bench::serverCpuMs();
    const auto usageBefore = bench::ProcessUsage::now();
    for (auto _ : state)
    {
        bench::FramePhases phases;
        const auto step = index++;
        if (!bench::timeViewFrame (
                shown.impl(), [&] { change (step); }, phases))
        {
            state.SkipWithError ("no frame was presented");
            return;
        }
        report.add (phases);
        state.SetIterationTime (phases.total / 1000.0);
    }
    report.report (state);
    if (index > 0)
    {
        state.counters["server_cpu_ms"] = (bench::serverCpuMs() - serverCpuBefore) / index;
        bench::ProcessUsage::now().reportSince (usageBefore, index, state);
    }
}

/** A small turn of the camera: what each step of an orbit drag asks of the view. */
void turnCamera (WorkspaceView::Impl& impl, int step)
{
    impl.orbitBy (step % 2 == 0 ? 4.0 : -4.0, 0.0);
    impl.rebuildScene();
}

void BM_ViewFrameNestedTwentyByFive (benchmark::State& state)
{
    if (const auto shown = settledView (state, test::WorkspaceFixture::nested()))
        viewFrames (state, *shown, [&] (int step) { turnCamera (shown->impl(), step); });
}

/** A repaint with the Scene unchanged, as each tick of a hover callout's animation asks: the
    overlay rebuilt and repainted, the same Scene drawn again. */
void BM_ViewFrameRepaintNested (benchmark::State& state)
{
    if (const auto shown = settledView (state, test::WorkspaceFixture::nested()))
        viewFrames (state, *shown,
                    [&] (int)
                    {
                        auto& impl = shown->impl();
                        impl.rebuildOverlays();
                        impl.owner.repaint();
                        impl.context.triggerRepaint();
                    });
}

void BM_ViewFrameEmptyWorkspace (benchmark::State& state)
{
    if (const auto shown = settledView (state, test::WorkspaceFixture()))
        viewFrames (state, *shown, [&] (int step) { turnCamera (shown->impl(), step); });
}

/** A document edit: one child of the nested workspace moved back and forth. */
void BM_ViewFrameEditNestedTwentyByFive (benchmark::State& state)
{
    const auto shown = settledView (state, test::WorkspaceFixture::nested());
    if (shown == nullptr)
        return;
    auto& document = shown->document;
    const auto childId = document.currentWorkspaceNode().children.front();
    const auto home = document.findNode (childId)->position;
    viewFrames (state, *shown,
                [&] (int step)
                {
                    const auto offset = step % 2 == 0 ? 0.05 : 0.0;
                    if (!document.moveInflexion (childId, home + Vec3{ offset, 0.0, 0.0 }))
                        state.SkipWithError ("the move was refused");
                });
}

/** Orbit drag steps on empty space, 10 px back and forth, sent through the window: the pointer
    event to the presented frame. */
void orbitFrames (benchmark::State& state, const test::WorkspaceFixture& fixture, int eventsPerFrame = 1)
{
    const auto shown = settledView (state, fixture);
    if (shown == nullptr)
        return;
    const juce::Point<float> empty (60.0f, frameHeight - 60.0f);
    shown->events->press (empty);
    if (shown->impl().dragMode != DragMode::orbit)
    {
        state.SkipWithError ("the press did not start an orbit");
        return;
    }
    // The press asks for a frame of its own; the steps start once it is on the screen.
    shown->waitUntilSettled();
    const juce::Point<float> targets[] = { empty + juce::Point<float> (10.0f, 4.0f), empty };
    viewFrames (state, *shown,
                [&] (int step)
                {
                    for (int event = 1; event <= eventsPerFrame; ++event)
                        shown->events->drag (targets[step % 2] +
                                             juce::Point<float> (0.0f, (float)(event - eventsPerFrame)));
                });
    shown->events->release (empty);
}

void BM_OrbitFrameNested (benchmark::State& state)
{
    orbitFrames (state, test::WorkspaceFixture::nested());
}

void BM_OrbitFrameFlat200 (benchmark::State& state)
{
    orbitFrames (state, test::WorkspaceFixture::flat (200));
}

/** Three drag events queued together, as a fast pointer delivers them during a slow frame: the
    framework's X event handler takes them all before the render thread gets the message
    thread; their one Scene build follows them, before the frame. */
void BM_OrbitBurstFrameNested (benchmark::State& state)
{
    orbitFrames (state, test::WorkspaceFixture::nested(), 3);
}

/** The view frame and the raw scene draw of the nested workspace in turns, and their ratio. */
void BM_ViewFrameToSceneDrawNested (benchmark::State& state)
{
    const auto fixture = test::WorkspaceFixture::nested();
    const auto shown = settledView (state, fixture);
    if (shown == nullptr)
        return;
    RawSceneDraw raw (fixture);
    if (!raw.started())
    {
        state.SkipWithError ("the renderer did not start");
        return;
    }
    shown->waitUntilSettled();

    bench::PhaseReport report;
    std::vector<double> rawDraws;
    int index = 0;
    for (auto _ : state)
    {
        rawDraws.push_back (raw.draw());
        bench::FramePhases phases;
        const auto step = index++;
        if (!bench::timeViewFrame (
                shown->impl(), [&] { turnCamera (shown->impl(), step); }, phases))
        {
            state.SkipWithError ("no frame was presented");
            return;
        }
        report.add (phases);
        state.SetIterationTime (phases.total / 1000.0);
    }
    report.report (state);
    const auto rawMedian = bench::median (rawDraws);
    state.counters["scene_draw_ms"] = rawMedian;
    state.counters["ratio"] = rawMedian > 0.0 ? report.medianTotal() / rawMedian : 0.0;
}

void BM_IdleView (benchmark::State& state)
{
    const auto shown = settledView (state, test::WorkspaceFixture::nested());
    if (shown == nullptr)
        return;

    auto& impl = shown->impl();
    std::uint64_t frames = 0, ticks = 0;
    for (auto _ : state)
    {
        const auto framesBefore = impl.framesDrawn.load();
        const auto ticksBefore = impl.timerTicks;
        test::runMessageLoopFor (2000);
        frames += impl.framesDrawn.load() - framesBefore;
        ticks += impl.timerTicks - ticksBefore;
    }
    state.counters["frames"] = (double)frames;
    state.counters["ticks"] = (double)ticks;
    if (frames != 0 || ticks != 0)
        state.SkipWithError ("an idle view drew frames or ticked");
}

#define FRAME_BENCHMARK(name)                                                                                          \
    BENCHMARK (name)->UseManualTime()->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true)

FRAME_BENCHMARK (BM_FrameNestedTwentyByFive);
FRAME_BENCHMARK (BM_FrameEmptyWorkspace);
FRAME_BENCHMARK (BM_ViewFrameNestedTwentyByFive);
FRAME_BENCHMARK (BM_ViewFrameEditNestedTwentyByFive);
FRAME_BENCHMARK (BM_ViewFrameRepaintNested);
FRAME_BENCHMARK (BM_ViewFrameEmptyWorkspace);
FRAME_BENCHMARK (BM_OrbitFrameNested);
FRAME_BENCHMARK (BM_OrbitFrameFlat200);
FRAME_BENCHMARK (BM_OrbitBurstFrameNested);
BENCHMARK (BM_ViewFrameToSceneDrawNested)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (40);
BENCHMARK (BM_IdleView)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
