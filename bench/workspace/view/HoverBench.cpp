// Hover and the overlay of the workspace view at 1200 x 800. They need a display: run under
// Xvfb with Mesa's llvmpipe, for example
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" build/bench/workspace_hover_bench
//
// - Pointer move: one move event sent through the view's window, as the tests send them, timed
//   from the event to the handler's return (picks, ghost, callouts and every Scene and overlay
//   rebuild it causes) plus one paint of the overlay into a 1200 x 800 image. On the 20 x 5
//   nested workspace and on 200 children, with the Interact and the Inflexion tool.
// - Overlay paint: the overlay of a Scene with 200 labels and three callouts painted into a
//   1200 x 800 image; the very first paint, which loads the fonts, on its own.

#include "tests/support/MessagePump.h"
#include "FixtureDocument.h"
#include "tests/support/workspace/WorkspaceFixture.h"
#include "workspace/WorkspaceViewImpl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace quenbarrow;

constexpr int frameWidth = 1200, frameHeight = 800;

/** The median and 90th percentile of the iterations, in milliseconds. */
void reportSpread (benchmark::State& state, std::vector<double> milliseconds)
{
    if (milliseconds.empty())
        return;
    std::sort (milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p90_ms"] = milliseconds[milliseconds.size() * 9 / 10];
}

bool guiAvailable()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

/** A view on its own window, as the tests show one. */
struct ShownView
{
    explicit ShownView (Document& document) : view (document)
    {
        document.onChanged = [this] { view.documentChanged(); };
        view.setSize (frameWidth, frameHeight);
        view.addToDesktop (0);
        view.setVisible (true);
    }

    ~ShownView() { view.removeFromDesktop(); }

    bool waitUntilDrawn()
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + 30000.0;
        while (!view.getRendererDiagnostics().wasOk())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            test::runMessageLoopFor (5);
        }
        return true;
    }

    WorkspaceView view;
};

/** The tests' event path: a pen event handed to the window's peer, as the desktop would. */
class PenPointer
{
public:
    void moveTo (juce::Component& component, juce::Point<float> position)
    {
        auto* peer = component.getPeer();
        if (!penExists)
        {
            // The framework drops a new pen's first event while it sets the pen up.
            send (*peer, {});
            penExists = true;
        }
        send (*peer, peer->getComponent().getLocalPoint (&component, position));
    }

private:
    void send (juce::ComponentPeer& peer, juce::Point<float> position)
    {
        time += 1000;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::pen, position, {},
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time);
    }

    bool penExists = false;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** Points across the workspace, visited in turn so that what lies under the pointer changes. */
std::vector<juce::Point<float>> pointerTour()
{
    std::vector<juce::Point<float>> points;
    for (int i = 0; i < 64; ++i)
    {
        const auto angle = 2.399963229728653 * i; // the golden angle spreads them evenly
        const auto reach = 330.0 * std::sqrt ((i + 0.5) / 64.0);
        points.push_back ({ (float)(frameWidth / 2 + reach * std::cos (angle)),
                            (float)(frameHeight / 2 + reach * std::sin (angle)) });
    }
    return points;
}

void pointerMoves (benchmark::State& state, const test::WorkspaceFixture& fixture, int tool)
{
    if (!guiAvailable())
    {
        state.SkipWithError ("no display");
        return;
    }

    Document document;
    bench::buildFromFixture (document, fixture);
    ShownView shown (document);
    if (!shown.waitUntilDrawn())
    {
        state.SkipWithError ("the view did not draw");
        return;
    }
    shown.view.setTool (tool);

    juce::Image overlay (juce::Image::ARGB, frameWidth, frameHeight, true);
    PenPointer pointer;
    const auto tour = pointerTour();
    std::size_t next = 0;
    std::vector<double> times;
    for (auto _ : state)
    {
        const auto point = tour[next++ % tour.size()];
        const auto start = juce::Time::getMillisecondCounterHiRes();
        pointer.moveTo (shown.view, point);
        {
            juce::Graphics g (overlay);
            shown.view.paint (g);
        }
        times.push_back (juce::Time::getMillisecondCounterHiRes() - start);
        state.SetIterationTime (times.back() / 1000.0);

        // Let the timer and the render thread have their turn, as between real events.
        test::runMessageLoopFor (2);
    }
    state.counters["children"] = (double)document.currentWorkspaceNode().children.size();
    reportSpread (state, std::move (times));
}

void BM_PointerMoveNestedInteract (benchmark::State& state)
{
    pointerMoves (state, test::WorkspaceFixture::nested(), Tool::interact);
}
void BM_PointerMoveNestedInflexion (benchmark::State& state)
{
    pointerMoves (state, test::WorkspaceFixture::nested(), Tool::inflexion);
}
void BM_PointerMoveFlat200Interact (benchmark::State& state)
{
    pointerMoves (state, test::WorkspaceFixture::flat (200), Tool::interact);
}
void BM_PointerMoveFlat200Inflexion (benchmark::State& state)
{
    pointerMoves (state, test::WorkspaceFixture::flat (200), Tool::inflexion);
}

//==============================================================================
/** 20 axes (60 labels) and 140 edges among 200 children: 200 labels; three callouts shown. */
struct LabelledView
{
    LabelledView()
    {
        bench::buildFromFixture (document, test::WorkspaceFixture::flat (200));
        for (int i = 0; i < 20; ++i)
        {
            const auto angle = juce::MathConstants<double>::pi * i / 20.0;
            document.createAxis ({ std::cos (angle), std::sin (angle) * 0.6, std::sin (angle) * 0.8 });
        }
        const auto& children = document.currentWorkspaceNode().children;
        const auto ids = std::vector<juce::String> (children.begin(), children.end());
        for (std::size_t i = 0; i < 140; ++i)
            document.createEdge (ids[i], ids[i + 60]);
        document.cancelCoalescing();

        view.setSize (frameWidth, frameHeight);
        auto& impl = view.getImpl();
        // As after a renderer start: no notice over the overlay.
        impl.postRendererStatus ({});
        impl.handleAsyncUpdate();
        view.setAxisLabels (true);
        view.setEdgeLabels (true);
        for (std::size_t i = 0; i < 3; ++i)
        {
            HoverAnimation hover;
            hover.id = ids[i * 7];
            hover.phase = HoverPhase::shown;
            hover.head = 1.0;
            hover.label = 1.0;
            hover.leftSide = i % 2 == 0;
            impl.hoverAnimations.push_back (hover);
        }
        impl.rebuildOverlays();
    }

    std::size_t labelCount()
    {
        return view.getImpl().currentScene()->labels.size();
    }

    double paintMilliseconds()
    {
        juce::Image image (juce::Image::ARGB, frameWidth, frameHeight, true);
        juce::Graphics g (image);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        view.paint (g);
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    Document document;
    WorkspaceView view{ document };
};

void BM_OverlayFirstPaint (benchmark::State& state)
{
    LabelledView labelled;
    for (auto _ : state)
        state.SetIterationTime (labelled.paintMilliseconds() / 1000.0);
    state.counters["labels"] = (double)labelled.labelCount();
}

void BM_OverlayPaint200Labels (benchmark::State& state)
{
    LabelledView labelled;
    labelled.paintMilliseconds();
    std::vector<double> times;
    for (auto _ : state)
    {
        times.push_back (labelled.paintMilliseconds());
        state.SetIterationTime (times.back() / 1000.0);
    }
    state.counters["labels"] = (double)labelled.labelCount();
    reportSpread (state, std::move (times));
}

// The first paint goes first, while the fonts are still unloaded.
BENCHMARK (BM_OverlayFirstPaint)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_OverlayPaint200Labels)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (200);
BENCHMARK (BM_PointerMoveNestedInteract)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (300);
BENCHMARK (BM_PointerMoveNestedInflexion)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (300);
BENCHMARK (BM_PointerMoveFlat200Interact)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (300);
BENCHMARK (BM_PointerMoveFlat200Inflexion)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (300);
} // namespace
