// Single edits on a large document: 20,000 inflexions, a few hundred per workspace, a deep
// branch, an axis carrying 200 inflexions and a linked inflexion holding 1,000.

#include "LargeDocument.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

namespace quenbarrow
{
namespace
{
    using bench::LargeDocument;
    using bench::require;

    // Built on first use and shared by every benchmark in the process, so the costly build is paid
    // once. Any edit a benchmark leaves in place is still there for the next one.
    LargeDocument& largeDocument()
    {
        static LargeDocument large;
        return large;
    }

    // The root is entered before the room, so this works from wherever the previous benchmark left
    // the document; either refusal throws.
    Document& enterRoom (const juce::String& room)
    {
        auto& document = largeDocument().document;
        require (document.enter (document.rootId()) && document.enter (room), "entering a room for a benchmark");
        document.cancelCoalescing();
        return document;
    }

    //==============================================================================
    void createInflexion (benchmark::State& state)
    {
        auto& document = enterRoom (largeDocument().busyRoom);
        for (auto _ : state)
        {
            // The empty first argument and 0.0 create a free inflexion at (0.5, 0.5, 5.0). An
            // empty id from the call throws through require.
            benchmark::DoNotOptimize (require (document.createInflexion ({}, 0.0, { 0.5, 0.5, 5.0 }), "create"));
            state.PauseTiming();
            // Undone outside the timing, so every iteration creates into the same document and
            // only the creation is measured.
            document.undo();
            state.ResumeTiming();
        }
        state.counters["inflexions"] = double (document.nodes().size());
    }

    void moveInflexion (benchmark::State& state)
    {
        auto& large = largeDocument();
        auto& document = enterRoom (large.busyRoom);
        const auto id = large.edited;
        const auto home = large.editedHome;
        bool away = false;
        for (auto _ : state)
        {
            // Alternating between home and 0.04 along x means every call is a real change, never a
            // move to where the inflexion already is.
            away = ! away;
            require (document.moveInflexion (id, home + Vec3 { away ? 0.04 : 0.0, 0.0, 0.0 }), "move");
        }
    }

    void moveInflexionDuringADrag (benchmark::State& state)
    {
        auto& large = largeDocument();
        auto& document = enterRoom (large.busyRoom);
        const auto id = large.edited;
        const auto home = large.editedHome;
        // One drag spans all iterations, each moving the inflexion and pulling edge partners. The
        // coalescing it opens is closed after the loop.
        document.beginDrag (id);
        bool away = false;
        for (auto _ : state)
        {
            away = ! away;
            require (document.moveInflexion (id, home + Vec3 { away ? 0.04 : 0.0, 0.0, 0.0 }), "drag");
            document.pullEdgePartners (false);
        }
        document.cancelCoalescing();
    }

    void resizeInflexion (benchmark::State& state)
    {
        auto& document = enterRoom (largeDocument().busyRoom);
        const auto id = largeDocument().edited;
        bool smaller = false;
        for (auto _ : state)
        {
            // Alternates 0.4 and 0.45, so each call changes the radius.
            smaller = ! smaller;
            require (document.setRadius (id, smaller ? 0.4 : 0.45), "resize");
        }
    }

    void deleteInflexion (benchmark::State& state)
    {
        auto& document = enterRoom (largeDocument().busyRoom);
        const auto id = largeDocument().edited;
        for (auto _ : state)
        {
            state.PauseTiming();
            // Selected outside the timing because deleteSelection acts on the selection. The
            // untimed undo brings the inflexion back so the same id can be deleted again.
            document.setSelection ({ SelectionKind::inflexion, id });
            state.ResumeTiming();
            require (document.deleteSelection(), "delete");
            state.PauseTiming();
            document.undo();
            state.ResumeTiming();
        }
    }

    void turnAxisWith200LinkedInflexions (benchmark::State& state)
    {
        auto& large = largeDocument();
        auto& document = enterRoom (large.turningRoom);
        bool turned = false;
        for (auto _ : state)
        {
            turned = ! turned;
            // Both directions have length 1: 0.6² + 0.8² = 0.36 + 0.64.
            const auto direction = turned ? Vec3 { 0.6, 0.8, 0.0 } : Vec3 { 1.0, 0.0, 0.0 };
            require (document.setAxisDirection (large.turningAxis, direction), "turn");
        }
    }

    void mirrorATreeOf1000Inflexions (benchmark::State& state)
    {
        auto& large = largeDocument();
        auto& document = enterRoom (large.mirrorRoom);
        for (auto _ : state)
        {
            // Mirrors the member's whole tree, then undoes it untimed, so each iteration mirrors
            // the same 1,000 inflexions.
            benchmark::DoNotOptimize (require (document.makeChiralMirror (large.mirroredMember), "mirror"));
            state.PauseTiming();
            document.undo();
            state.ResumeTiming();
        }
    }
} // namespace
} // namespace quenbarrow

// Each benchmark runs in five repetitions reported only as aggregates, in microseconds.
#define QUENBARROW_EDIT_BENCHMARK(name)                                                                                \
    BENCHMARK (quenbarrow::name)->Unit (benchmark::kMicrosecond)->Repetitions (5)->ReportAggregatesOnly (true)

QUENBARROW_EDIT_BENCHMARK (createInflexion);
QUENBARROW_EDIT_BENCHMARK (moveInflexion);
QUENBARROW_EDIT_BENCHMARK (moveInflexionDuringADrag);
QUENBARROW_EDIT_BENCHMARK (resizeInflexion);
QUENBARROW_EDIT_BENCHMARK (deleteInflexion);
QUENBARROW_EDIT_BENCHMARK (turnAxisWith200LinkedInflexions);
QUENBARROW_EDIT_BENCHMARK (mirrorATreeOf1000Inflexions);
