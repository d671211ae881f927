#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <malloc.h>

int main (int argc, char** argv)
{
    // Mesa's software renderer frees tens of megabytes after a frame; glibc would hand them
    // back to the kernel and the next frame would fault them in and zero them again, so that
    // the figures swing with the kernel's memory reclaim. Keeping 64 MiB at the top of each
    // heap holds them. QUENBARROW_BENCH_RELEASE_MEMORY=1 measures with glibc's defaults.
    if (juce::SystemStats::getEnvironmentVariable ("QUENBARROW_BENCH_RELEASE_MEMORY", {}).isEmpty())
        mallopt (M_TOP_PAD, 64 * 1024 * 1024);

    // JUCE installs its forgiving X error handlers only for a standalone app; without them
    // Xlib's default handler ends the process on the first harmless error under Xvfb.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    // The GUI runtime lives on this thread for the whole run and is shut down before the
    // leak counters report.
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
