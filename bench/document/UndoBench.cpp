// What undo history costs on a large document: 128 one-inflexion steps must hold well under
// the memory of the document itself, and each step must stay cheap.

#include "AllocationCounter.h"
#include "document/Document.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace quenbarrow
{
namespace
{
    // 100 top-level rooms, each then filled with 199 more, so that with the room itself every room
    // counts 200: 100 + 100 × 199 = 20,000 inflexions in all.
    constexpr int rooms = 100;
    constexpr int inflexionsPerRoom = 200;

    void require (bool accepted, const char* what)
    {
        if (! accepted)
            throw std::runtime_error (std::string ("building the undo benchmark document failed: ") + what);
    }

    // Places inflexions in the current workspace on the integer grid, x and y from −7 to 7 and z
    // from −5 to 5, skipping points that isValidPlacement refuses at 0.45. The count test in every
    // loop header ends all three loops once count are made; if the grid runs out first, fewer are
    // made.
    void fillRoom (Document& document, int count)
    {
        int made = 0;
        for (int z = -5; z <= 5 && made < count; ++z)
            for (int y = -7; y <= 7 && made < count; ++y)
                for (int x = -7; x <= 7 && made < count; ++x)
                    if (isValidPlacement (0.45, { double (x), double (y), double (z) }))
                    {
                        require (document.createInflexion ({}, 0.0, { double (x), double (y), double (z) }).isNotEmpty(),
                                 "an inflexion");
                        ++made;
                    }
    }

    /** A saved document of 20,000 inflexions with a name and description each. */
    juce::File largeDocumentFile()
    {
        // Built and saved once, on the first call; later calls and every benchmark reuse the same
        // file.
        static const juce::File file = []
        {
            Document document;
            fillRoom (document, rooms);
            // Copied rather than referenced, since entering a room makes that room the current
            // workspace.
            const auto roomIds = document.currentWorkspaceNode().children;
            for (auto& room : roomIds)
            {
                require (document.enter (room), "entering a room");
                fillRoom (document, inflexionsPerRoom - 1);
                require (document.leave(), "leaving a room");
            }
            auto target = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("undo-bench", ".inflexion");
            require (document.save (target, {}).wasOk(), "saving");
            return target;
        }();
        return file;
    }

    /** The document opened fresh (no history), entered in its first room. */
    void openLarge (Document& document)
    {
        require (document.open (largeDocumentFile()).wasOk(), "opening");
        // After entering, currentWorkspaceNode() is the first room, whose 199 children the
        // benchmarks move.
        require (document.enter (document.currentWorkspaceNode().children.front()), "entering the first room");
    }

    void undoHistoryMemory (benchmark::State& state)
    {
        for (auto _ : state)
        {
            const auto before = bench::liveHeapBytes();
            Document document;
            openLarge (document);
            // Heap growth from opening alone; the growth after the moves, less this, is charged to
            // the history.
            const auto documentBytes = bench::liveHeapBytes() - before;

            const auto children = document.currentWorkspaceNode().children;
            for (int step = 0; step < int (Document::maxUndoSteps); ++step)
            {
                // Takes the room's children in turn by index modulo 199, so with 128 steps no
                // child is moved twice.
                auto& id = children[(std::size_t) step % children.size()];
                auto p = document.nodes().at (id).position;
                require (document.moveInflexion (id, { p.x, p.y, p.z + 0.05 }), "moving");
            }
            const auto historyBytes = bench::liveHeapBytes() - before - documentBytes;

            state.counters["inflexions"] = double (document.nodes().size());
            state.counters["documentMiB"] = double (documentBytes) / (1024.0 * 1024.0);
            state.counters["historyMiB"] = double (historyBytes) / (1024.0 * 1024.0);
            // Below 1 means the full history costs less than the document; for example, 2 MiB of
            // history against 20 MiB of document reads 0.1.
            state.counters["historyPerDocument"] = double (historyBytes) / double (documentBytes);
        }
    }
    // One iteration: each reopens the whole document, and its counters measure memory, not time.
    BENCHMARK (undoHistoryMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

    // Each iteration is one separate undo step, with the history full at 128.
    void oneUndoableEdit (benchmark::State& state)
    {
        Document document;
        openLarge (document);
        // Child 50 of the room's 199; its home position is kept so the moves alternate around it.
        const auto id = document.currentWorkspaceNode().children[50];
        const auto home = document.nodes().at (id).position;
        bool away = false;
        for (auto _ : state)
        {
            // Flips before use, so the first step moves up by 0.05 and the next one back home;
            // each move differs from the position before it.
            away = ! away;
            benchmark::DoNotOptimize (document.moveInflexion (id, { home.x, home.y, home.z + (away ? 0.05 : 0.0) }));
        }
        // Shows how many steps the history held at the end of the run.
        state.counters["undoSteps"] = double (document.undoStack().size());
    }
    BENCHMARK (oneUndoableEdit)->Unit (benchmark::kMicrosecond);

    void undoAndRedo (benchmark::State& state)
    {
        Document document;
        openLarge (document);
        const auto id = document.currentWorkspaceNode().children[50];
        const auto home = document.nodes().at (id).position;
        // One move first so there is a step to undo; each iteration then undoes and redoes it,
        // ending where it began, so the iterations are alike.
        require (document.moveInflexion (id, { home.x, home.y, home.z + 0.05 }), "moving");
        for (auto _ : state)
        {
            document.undo();
            document.redo();
        }
    }
    BENCHMARK (undoAndRedo)->Unit (benchmark::kMicrosecond);
} // namespace
} // namespace quenbarrow
