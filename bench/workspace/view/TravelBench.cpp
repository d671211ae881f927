// Travels between depths in the 20 x 5 nested workspace, shown at 1200 x 800. Needs a display:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" build/bench/workspace_travel_bench
//
// Three travels: into a child, out of it, and two levels down into a grandchild.
// - Scene: building and publishing one travel Scene on the message thread, at moments spread
//   over the travel (the view's clock is stepped by the benchmark).
// - Frame: drawing one of those Scenes and finishing it (glFinish), timed on the render thread.
// - Ticks: a travel on the real clock and timer; counts the timer ticks it got and the fresh
//   Scenes it published, which should be one per tick.

#include "tests/support/MessagePump.h"
#include "FixtureDocument.h"
#include "tests/support/workspace/WorkspaceFixture.h"
#include "workspace/SceneRenderer.h"
#include "workspace/WorkspaceViewImpl.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
using namespace quenbarrow;
using namespace juce::gl;

constexpr int frameWidth = 1200, frameHeight = 800;
/** Moments of the 500 ms travel sampled by the Scene and Frame benchmarks. */
constexpr int samplesPerTravel = 30;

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

enum TravelCase : int
{
    enterChild = 0,
    leaveChild = 1,
    intoGrandchild = 2
};

const char* travelName (int travelCase)
{
    switch (travelCase)
    {
        case enterChild:
            return "enter child";
        case leaveChild:
            return "leave child";
        default:
            return "two levels down";
    }
}

/** The nested fixture in a Document, made through the document's edits, shown in a window. */
struct ShownNestedDocument
{
    ShownNestedDocument()
    {
        bench::buildFromFixture (document, test::WorkspaceFixture::nested());

        view = std::make_unique<WorkspaceView> (document);
        document.onChanged = [this] { view->documentChanged(); };
        view->setSize (frameWidth, frameHeight);
        view->addToDesktop (0);
        view->setVisible (true);
    }

    ~ShownNestedDocument() { document.onChanged = nullptr; }

    WorkspaceView::Impl& impl() { return view->getImpl(); }

    /** The first child of the root, and the first child of that. */
    juce::String child() const { return document.nodes().at (document.rootId()).children.front(); }
    juce::String grandchild() const { return document.nodes().at (child()).children.front(); }

    /** Enters where the travel starts, without a flight, and starts the travel. */
    bool startTravel (int travelCase)
    {
        const auto from = travelCase == leaveChild ? child() : document.rootId();
        const auto to = travelCase == enterChild   ? child()
                        : travelCase == leaveChild ? document.rootId()
                                                   : grandchild();
        if (!view->travelTo (from))
            return false;
        impl().stopTravel();
        return view->travelTo (to) && impl().travel.has_value();
    }

    Document document;
    std::unique_ptr<WorkspaceView> view;
};

std::unique_ptr<ShownNestedDocument> shownDocument (benchmark::State& state)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError ("no display");
        return nullptr;
    }
    auto shown = std::make_unique<ShownNestedDocument>();
    if (!pumpUntil ([&] { return shown->view->getRendererDiagnostics().wasOk(); }))
    {
        state.SkipWithError ("the view did not draw");
        return nullptr;
    }
    return shown;
}

void reportMedian (benchmark::State& state, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort (times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[(times.size() * 9) / 10];
}

/** Builds and publishes the travel's Scene at the given moments, on a stepped clock. */
template <typename EachScene> bool sampleTravel (ShownNestedDocument& shown, int travelCase, EachScene&& eachScene)
{
    auto& impl = shown.impl();
    double nowMs = 1.0e6;
    impl.clock = [&nowMs] { return nowMs; };
    if (!shown.startTravel (travelCase))
        return false;
    // The benchmark steps the travel itself; the view's own ticks would only add noise.
    impl.stopTimer();
    const auto start = impl.travel->startMs;
    for (int i = 0; i < samplesPerTravel; ++i)
    {
        nowMs = start + 500.0 * i / samplesPerTravel;
        const auto began = juce::Time::getMillisecondCounterHiRes();
        impl.rebuildScene();
        auto published = impl.currentScene();
        const auto ms = juce::Time::getMillisecondCounterHiRes() - began;
        eachScene (ms, std::move (published));
    }
    impl.stopTravel();
    impl.clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    return true;
}

void BM_TravelScene (benchmark::State& state)
{
    const auto shown = shownDocument (state);
    if (shown == nullptr)
        return;
    const auto travelCase = (int)state.range (0);
    state.SetLabel (travelName (travelCase));

    std::vector<double> times;
    for (auto _ : state)
    {
        double total = 0.0;
        const bool started = sampleTravel (*shown, travelCase,
                                           [&] (double ms, std::shared_ptr<const Scene>)
                                           {
                                               times.push_back (ms);
                                               total += ms;
                                           });
        if (!started)
        {
            state.SkipWithError ("the travel did not start");
            return;
        }
        state.SetIterationTime (total / samplesPerTravel / 1000.0);
        // Frames requested by the samples drain before the next round.
        test::runMessageLoopFor (50);
    }
    reportMedian (state, times);
}

//==============================================================================
/** Draws Scenes on request in a context of its own and times each draw to glFinish. */
class TimedFrames final : public juce::OpenGLRenderer
{
public:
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

void BM_TravelFrame (benchmark::State& state)
{
    const auto travelCase = (int)state.range (0);
    state.SetLabel (travelName (travelCase));
    std::vector<std::shared_ptr<const Scene>> scenes;
    {
        const auto shown = shownDocument (state);
        if (shown == nullptr)
            return;
        if (!sampleTravel (*shown, travelCase,
                           [&] (double, std::shared_ptr<const Scene> scene) { scenes.push_back (std::move (scene)); }))
        {
            state.SkipWithError ("the travel did not start");
            return;
        }
    }

    TimedFrames frames;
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

    std::vector<double> times;
    std::size_t next = 0;
    for (auto _ : state)
    {
        frames.scene = scenes[next++ % scenes.size()];
        frames.requested = true;
        context.triggerRepaint();
        frames.drawn.wait();
        times.push_back (frames.milliseconds);
        state.SetIterationTime (frames.milliseconds / 1000.0);
    }
    context.detach();
    reportMedian (state, times);
}

//==============================================================================
void BM_TravelTicks (benchmark::State& state)
{
    const auto shown = shownDocument (state);
    if (shown == nullptr)
        return;
    const auto travelCase = (int)state.range (0);
    state.SetLabel (travelName (travelCase));
    auto& impl = shown->impl();

    double ticks = 0.0, freshScenes = 0.0, frames = 0.0;
    int travels = 0;
    for (auto _ : state)
    {
        test::runMessageLoopFor (100);
        const auto ticksBefore = impl.timerTicks;
        const auto framesBefore = impl.framesDrawn.load();
        if (!shown->startTravel (travelCase))
        {
            state.SkipWithError ("the travel did not start");
            return;
        }
        std::shared_ptr<const Scene> last;
        {
            const std::lock_guard<std::mutex> lock (impl.sceneMutex);
            last = impl.scene;
        }
        // Every Scene published while the travel runs is counted, whatever published it.
        const auto end = juce::Time::getMillisecondCounterHiRes() + 5000.0;
        while (impl.travel.has_value() && juce::Time::getMillisecondCounterHiRes() < end)
        {
            if (!juce::detail::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
            const std::lock_guard<std::mutex> lock (impl.sceneMutex);
            if (impl.scene != last)
            {
                last = impl.scene;
                ++freshScenes;
            }
        }
        ticks += (double)(impl.timerTicks - ticksBefore);
        frames += (double)(impl.framesDrawn.load() - framesBefore);
        ++travels;
    }
    state.counters["ticks_per_travel"] = ticks / travels;
    state.counters["scenes_per_travel"] = freshScenes / travels;
    state.counters["frames_per_travel"] = frames / travels;
}

BENCHMARK (BM_TravelScene)->DenseRange (0, 2)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_TravelFrame)->DenseRange (0, 2)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (60);
BENCHMARK (BM_TravelTicks)->DenseRange (0, 2)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
