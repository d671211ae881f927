// What the shell does after every document change, on the edit benchmarks' 20,000-inflexion
// document: the shell's own share without the view's rebuild (the view has its own benchmark),
// and the whole handler.

#include "../document/LargeDocument.h"
#include "app/MainComponentImpl.h"

#include <benchmark/benchmark.h>

namespace quenbarrow
{
namespace
{
    /** The main component holding the large document, entered in its busiest workspace with
        one of its inflexions selected. */
    struct LoadedShell
    {
        LoadedShell()
        {
            const auto file = folder.getChildFile ("large.inflexion");
            {
                bench::LargeDocument large;
                bench::require (large.document.enter (large.busyRoom), "entering the busy room");
                large.document.setSelection ({ SelectionKind::inflexion, large.edited });
                bench::require (large.document.save (file, {}).wasOk(), "saving the large document");
            }
            main = std::make_unique<MainComponent> (folder.getChildFile ("Quenbarrow.settings"));
            bench::require (main->getImpl().document.open (file).wasOk(), "opening the large document");
        }

        ~LoadedShell()
        {
            main = nullptr;
            folder.deleteRecursively();
        }

        juce::ScopedJuceInitialiser_GUI gui;
        juce::File folder = juce::File::createTempFile ("quenbarrow-bench");
        bool made = folder.createDirectory().wasOk();
        std::unique_ptr<MainComponent> main;
    };

    LoadedShell& shell()
    {
        static LoadedShell loaded;
        return loaded;
    }

    void BM_ShellSyncAfterAChange (benchmark::State& state)
    {
        auto& impl = shell().main->getImpl();
        for (auto _ : state)
            impl.syncWithDocument();
        state.counters["inflexions"] = (double)impl.document.nodes().size();
    }
    BENCHMARK (BM_ShellSyncAfterAChange)->Unit (benchmark::kMillisecond)->MinTime (2.0);

    void BM_WholeDocumentChangeHandler (benchmark::State& state)
    {
        auto& impl = shell().main->getImpl();
        for (auto _ : state)
            impl.onDocumentChanged();
    }
    BENCHMARK (BM_WholeDocumentChangeHandler)->Unit (benchmark::kMillisecond)->MinTime (2.0);
} // namespace
} // namespace quenbarrow

BENCHMARK_MAIN();
