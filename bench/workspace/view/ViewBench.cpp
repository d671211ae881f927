// Frames of the workspace view through OpenGL at 1200 x 800, and an idle view. They need a
// display: run under Xvfb with Mesa's llvmpipe, for example
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/workspace_view_bench
//
// - Frame: one Scene drawn by the renderer and finished (glFinish), timed on the render thread.
// - View frame: the view rebuilds its Scene on the message thread until the render thread has drawn it.
// - Idle: once a shown view has settled, no frame is drawn and no timer tick happens in two seconds.

#include "tests/support/workspace/WorkspaceFixture.h"
#include "workspace/SceneBuilder.h"
#include "workspace/SceneRenderer.h"
#include "workspace/WorkspaceViewImpl.h"

#include "tests/support/MessagePump.h"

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

bool pumpUntil (const std::function<bool()>& condition, double timeoutMs = 10000.0)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        quenbarrow::test::runMessageLoopFor (1);
    }
    return true;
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
        drawn.signal();
    }

    void openGLContextClosing() override { renderer.release(); }

    std::shared_ptr<const Scene> scene;
    SceneRenderer renderer;
    juce::String status;
    std::atomic<bool> created{ false }, requested{ false };
    double milliseconds = 0.0;
    juce::WaitableEvent drawn;
};

void drawFrames (benchmark::State& state, const test::WorkspaceFixture& fixture)
{
    if (!guiAvailable())
    {
        state.SkipWithError ("no display");
        return;
    }

    SceneInputs inputs;
    inputs.viewWidth = frameWidth;
    inputs.viewHeight = frameHeight;
    inputs.colours = SceneColours::fromTheme();
    TimedFrames frames (buildScene (fixture.contents(), inputs));

    juce::Component window;
    window.setSize (frameWidth, frameHeight);
    window.addToDesktop (0);
    window.setVisible (true);
    juce::OpenGLContext context;
    requestWorkspaceContext (context);
    context.setContinuousRepainting (false);
    context.setComponentPaintingEnabled (false);
    context.setRenderer (&frames);
    context.attachTo (window);

    if (!pumpUntil ([&] { return frames.created.load(); }) || frames.status.isNotEmpty())
    {
        context.detach();
        state.SkipWithError ("the renderer did not start");
        return;
    }

    for (auto _ : state)
    {
        frames.requested = true;
        context.triggerRepaint();
        frames.drawn.wait();
        state.SetIterationTime (frames.milliseconds / 1000.0);
    }
    context.detach();
    state.counters["triangles"] = (double)(frames.scene->vertices.size() / 3);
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
/** The 20 x 5 nested workspace of the scene fixture, made through the document's edits. */
void buildNested (Document& document)
{
    const auto fixture = test::WorkspaceFixture::nested();
    const auto& root = fixture.node (fixture.rootId());
    for (auto& childId : root.children)
    {
        const auto& child = fixture.node (childId);
        const auto id = document.createInflexion ({}, 0.0, child.position);
        document.setRadius (id, child.radius);
        document.enter (id);
        for (auto& grandchildId : child.children)
            document.createInflexion ({}, 0.0, fixture.node (grandchildId).position);
        document.leave();
    }
    document.setSelection ({});
    document.cancelCoalescing();
}

struct ShownNestedView
{
    ShownNestedView()
    {
        buildNested (document);
        view = std::make_unique<WorkspaceView> (document);
        document.onChanged = [this] { view->documentChanged(); };
        view->setSize (frameWidth, frameHeight);
        view->addToDesktop (0);
        view->setVisible (true);
    }

    bool waitUntilSettled()
    {
        auto& impl = view->getImpl();
        if (!pumpUntil ([&] { return view->getRendererDiagnostics().wasOk(); }))
            return false;
        auto frames = impl.framesDrawn.load();
        for (int rounds = 0; rounds < 50; ++rounds)
        {
            quenbarrow::test::runMessageLoopFor (300);
            if (impl.framesDrawn.load() == frames)
                return true;
            frames = impl.framesDrawn.load();
        }
        return false;
    }

    Document document;
    std::unique_ptr<WorkspaceView> view;
};

/** A shown view on the nested workspace that has drawn and settled, or none when the benchmark was skipped. */
std::unique_ptr<ShownNestedView> settledNestedView (benchmark::State& state)
{
    if (!guiAvailable())
    {
        state.SkipWithError ("no display");
        return nullptr;
    }
    auto shown = std::make_unique<ShownNestedView>();
    if (!shown->waitUntilSettled())
    {
        state.SkipWithError ("the view did not settle");
        return nullptr;
    }
    return shown;
}

void BM_ViewFrameNestedTwentyByFive (benchmark::State& state)
{
    const auto shown = settledNestedView (state);
    if (shown == nullptr)
        return;

    auto& impl = shown->view->getImpl();
    for (auto _ : state)
    {
        const auto before = impl.framesDrawn.load();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        impl.camera.yaw = std::remainder (impl.camera.yaw + 0.01, juce::MathConstants<double>::twoPi);
        impl.rebuildScene();
        pumpUntil ([&] { return impl.framesDrawn.load() > before; });
        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
    }
}

void BM_IdleView (benchmark::State& state)
{
    const auto shown = settledNestedView (state);
    if (shown == nullptr)
        return;

    auto& impl = shown->view->getImpl();
    std::uint64_t frames = 0, ticks = 0;
    for (auto _ : state)
    {
        const auto framesBefore = impl.framesDrawn.load();
        const auto ticksBefore = impl.timerTicks;
        quenbarrow::test::runMessageLoopFor (2000);
        frames += impl.framesDrawn.load() - framesBefore;
        ticks += impl.timerTicks - ticksBefore;
    }
    state.counters["frames"] = (double)frames;
    state.counters["ticks"] = (double)ticks;
    if (frames != 0 || ticks != 0)
        state.SkipWithError ("an idle view drew frames or ticked");
}

BENCHMARK (BM_FrameNestedTwentyByFive)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Repetitions (9)
    ->ReportAggregatesOnly (true);
BENCHMARK (BM_FrameEmptyWorkspace)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Repetitions (9)
    ->ReportAggregatesOnly (true);
BENCHMARK (BM_ViewFrameNestedTwentyByFive)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Repetitions (9)
    ->ReportAggregatesOnly (true);
BENCHMARK (BM_IdleView)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
