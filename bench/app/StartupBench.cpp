// Start-up: from process start to the first frame drawn in the main window, for the application
// and for a bare OpenGL window (BareGlWindow.cpp), as whole processes on the current display with
// HOME in a fresh folder. Both report the frame the same way when QUENBARROW_FIRST_FRAME_PROBE is
// set: a message-thread timer that polls every millisecond for the drawn frame, then prints.

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace
{
double millisecondsToFirstFrame (const char* program)
{
    const auto home = juce::File::createTempFile ("quenbarrow-start");
    home.createDirectory();
    juce::ChildProcess process;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    if (!process.start (juce::StringArray{ "env", "-u", "XDG_RUNTIME_DIR", "QUENBARROW_FIRST_FRAME_PROBE=1",
                                           "HOME=" + home.getFullPathName(), program },
                        juce::ChildProcess::wantStdOut))
        throw std::runtime_error ("could not start the program");

    juce::String output;
    char buffer[256];
    while (!output.contains ("first frame"))
    {
        const auto read = process.readProcessOutput (buffer, sizeof (buffer));
        if (read <= 0)
            break;
        output += juce::String::fromUTF8 (buffer, read);
    }
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;
    process.kill();
    process.waitForProcessToFinish (10000);
    home.deleteRecursively();
    if (!output.contains ("first frame"))
        throw std::runtime_error ("the program ended without drawing a frame");
    return elapsed;
}

void startUp (benchmark::State& state, const char* program)
{
    for (auto _ : state)
        state.SetIterationTime (millisecondsToFirstFrame (program) / 1000.0);
}

BENCHMARK_CAPTURE (startUp, bare_gl_window, BARE_GL_WINDOW_PATH)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1)
    ->Repetitions (7)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE (startUp, quenbarrow, QUENBARROW_APP_PATH)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1)
    ->Repetitions (7)
    ->ReportAggregatesOnly();
} // namespace

BENCHMARK_MAIN();
