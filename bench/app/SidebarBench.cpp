// The properties sidebar's refresh after a document change, on the edit benchmarks' large
// document, for each kind of selection.

#include "../document/LargeDocument.h"
#include "app/sidebar/PropertiesPanel.h"
#include "workspace/WorkspaceView.h"

#include <benchmark/benchmark.h>

namespace quenbarrow
{
namespace
{
    struct LoadedSidebar
    {
        juce::ScopedJuceInitialiser_GUI gui;
        bench::LargeDocument large;
        WorkspaceView view{ large.document };
        PropertiesPanel panel{ large.document, view };

        LoadedSidebar() { panel.setSize (286, 900); }
    };

    LoadedSidebar& sidebar()
    {
        static LoadedSidebar loaded;
        return loaded;
    }

    // Enters an inflexion at any depth, one level at a time from the root.
    void enterDeep (Document& d, const juce::String& id)
    {
        while (d.leave())
        {
        }
        std::vector<juce::String> chain;
        for (auto* node = d.findNode (id); node != nullptr && node->parent.isNotEmpty();
             node = d.findNode (node->parent))
            chain.insert (chain.begin(), node->id);
        for (auto& step : chain)
            bench::require (d.enter (step), "entering a workspace");
    }

    // 0 the workspace, 1 a free child, 2 the mirrored child, 3 an axis, 4 an edge.
    void BM_SidebarRefresh (benchmark::State& state)
    {
        auto& s = sidebar();
        auto& d = s.large.document;
        const auto kind = state.range (0);

        if (kind == 2)
        {
            enterDeep (d, s.large.mirrorRoom);
            d.setSelection ({ SelectionKind::inflexion, s.large.mirroredMember });
        }
        else if (kind == 3)
        {
            enterDeep (d, s.large.turningRoom);
            d.setSelection ({ SelectionKind::axis, s.large.turningAxis });
        }
        else
        {
            enterDeep (d, s.large.busyRoom);
            if (kind == 1)
                d.setSelection ({ SelectionKind::inflexion, s.large.edited });
            else if (kind == 4)
            {
                const auto& room = d.currentWorkspaceNode();
                auto edge = d.createEdge (room.children[0], room.children[1]);
                d.setSelection ({ SelectionKind::edge, edge });
            }
            else
                d.selectWorkspace();
        }

        for (auto _ : state)
            s.panel.refresh();
    }
    BENCHMARK (BM_SidebarRefresh)->DenseRange (0, 4)->Unit (benchmark::kMillisecond)->MinTime (1.0);
} // namespace
} // namespace quenbarrow

BENCHMARK_MAIN();
