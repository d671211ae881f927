// Single edits on a large document: 20,000 inflexions, a few hundred per workspace, a deep
// branch, an axis carrying 200 inflexions and a linked inflexion holding 1,000.

#include "document/Document.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

namespace quenbarrow
{
namespace
{
    constexpr int roomsOfInflexions = 61;
    constexpr int inflexionsPerRoom = 300;
    constexpr int rootChildren = 200;
    constexpr int deepBranchLength = 200;
    constexpr int linkedOnTurningAxis = 200;
    constexpr int mirroredChildren = 9;
    constexpr int mirroredGrandchildren = 110; // per child: 1 + 9 + 990 = 1,000 in the mirrored tree

    void require (bool accepted, const char* what)
    {
        if (! accepted)
            throw std::runtime_error (std::string ("building the benchmark document failed: ") + what);
    }

    juce::String require (juce::String id, const char* what)
    {
        require (id.isNotEmpty(), what);
        return id;
    }

    /** Grid points 1 apart for spheres of radius 0.45, first those nearest the centre's plane. */
    std::vector<Vec3> gridPoints (std::size_t count, double minimumAbsZ = 0.0)
    {
        std::vector<Vec3> points;
        for (int z : { 0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8, 9, -9 })
            for (int y = -10; y <= 10; ++y)
                for (int x = -10; x <= 10; ++x)
                {
                    const Vec3 p { double (x), double (y), double (z) };
                    if (std::abs (p.z) >= minimumAbsZ && isValidPlacement (0.45, p))
                        points.push_back (p);
                    if (points.size() == count)
                        return points;
                }
        throw std::runtime_error ("not enough grid points");
    }

    void fillWithFreeInflexions (Document& document, std::size_t count, double minimumAbsZ = 0.0)
    {
        for (auto& p : gridPoints (count, minimumAbsZ))
            require (document.createInflexion ({}, 0.0, p), "a free inflexion");
    }

    struct LargeDocument
    {
        Document document;
        juce::String busyRoom; // a workspace of 300 free inflexions
        juce::String edited;   // one of them, 1 from its neighbours
        Vec3 editedHome;
        juce::String turningRoom; // 200 inflexions on turningAxis, 100 free ones off its plane
        juce::String turningAxis;
        juce::String mirrorRoom;     // holds mirroredMember, linked at 0.5
        juce::String mirroredMember; // 1,000 inflexions in its tree

        LargeDocument()
        {
            const auto root = document.rootId();
            fillWithFreeInflexions (document, rootChildren);
            const auto roomIds = document.currentWorkspaceNode().children;

            for (int room = 0; room < roomsOfInflexions; ++room)
            {
                require (document.enter (roomIds[(std::size_t) room]), "entering a room");
                fillWithFreeInflexions (document, inflexionsPerRoom);
                require (document.enter (root), "back to the root");
            }
            busyRoom = roomIds[0];
            edited = document.nodes().at (busyRoom).children[150];
            editedHome = document.nodes().at (edited).position;

            // A deep branch: each inflexion holds the next.
            require (document.enter (roomIds[(std::size_t) roomsOfInflexions]), "entering the deep branch");
            for (int depth = 0; depth < deepBranchLength; ++depth)
                require (document.enter (require (document.createInflexion ({}, 0.0, {}), "a deep inflexion")),
                         "going deeper");
            require (document.enter (root), "back from the deep branch");

            turningRoom = roomIds[(std::size_t) roomsOfInflexions + 1];
            require (document.enter (turningRoom), "entering the turning room");
            turningAxis = require (document.createAxis ({ 1.0, 0.0, 0.0 }), "the turning axis");
            require (document.createAxis ({ 0.0, 0.0, 1.0 }), "a second axis");
            // New inflexions come at radius 0.45: each is made just above the axis, shrunk, then linked
            // down onto it, 0.1155 from the last.
            for (int i = 0; i < linkedOnTurningAxis; ++i)
            {
                const auto x = 11.55 * (-0.995 + 0.01 * i);
                const auto id = require (document.createInflexion ({}, 0.0, { x, 0.0, 0.6 }), "a future linked one");
                require (document.setRadius (id, 0.05), "shrinking it");
                require (document.linkAxis (id, turningAxis), "linking it");
            }
            fillWithFreeInflexions (document, 100, 1.0);
            require (document.enter (root), "back from the turning room");

            mirrorRoom = roomIds[(std::size_t) roomsOfInflexions + 2];
            require (document.enter (mirrorRoom), "entering the mirror room");
            const auto mirrorAxisId = require (document.createAxis ({ 1.0, 0.0, 0.0 }), "the mirror axis");
            mirroredMember = require (document.createInflexion (mirrorAxisId, 0.5, { 5.775, 0.0, 0.0 }), "the member");
            require (document.enter (mirroredMember), "entering the member");
            require (document.createAxis ({ 0.0, 1.0, 0.0 }), "an axis in the member");
            fillWithFreeInflexions (document, mirroredChildren);
            const auto children = document.currentWorkspaceNode().children;
            require (document.createEdge (children[0], children[1]), "an edge in the member");
            for (auto& child : children)
            {
                require (document.enter (child), "entering a mirrored child");
                require (document.createAxis ({ 0.0, 0.0, 1.0 }), "an axis in a mirrored child");
                fillWithFreeInflexions (document, mirroredGrandchildren);
                require (document.enter (mirroredMember), "back to the member");
            }
            require (document.enter (root), "back from the mirror room");
        }
    };

    LargeDocument& largeDocument()
    {
        static LargeDocument large;
        return large;
    }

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
            benchmark::DoNotOptimize (require (document.createInflexion ({}, 0.0, { 0.5, 0.5, 5.0 }), "create"));
            state.PauseTiming();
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
            benchmark::DoNotOptimize (require (document.makeChiralMirror (large.mirroredMember), "mirror"));
            state.PauseTiming();
            document.undo();
            state.ResumeTiming();
        }
    }
} // namespace
} // namespace quenbarrow

#define QUENBARROW_EDIT_BENCHMARK(name)                                                                                \
    BENCHMARK (quenbarrow::name)->Unit (benchmark::kMicrosecond)->Repetitions (5)->ReportAggregatesOnly (true)

QUENBARROW_EDIT_BENCHMARK (createInflexion);
QUENBARROW_EDIT_BENCHMARK (moveInflexion);
QUENBARROW_EDIT_BENCHMARK (moveInflexionDuringADrag);
QUENBARROW_EDIT_BENCHMARK (resizeInflexion);
QUENBARROW_EDIT_BENCHMARK (deleteInflexion);
QUENBARROW_EDIT_BENCHMARK (turnAxisWith200LinkedInflexions);
QUENBARROW_EDIT_BENCHMARK (mirrorATreeOf1000Inflexions);
