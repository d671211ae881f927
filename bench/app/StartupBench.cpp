// Start-up: from process start to the first frame drawn in the main window, for the application
// and for a bare OpenGL window (BareGlWindow.cpp), as whole processes on the current display with
// HOME in a fresh folder. Both report the frame the same way when QUENBARROW_FIRST_FRAME_PROBE is
// set: a message-thread timer that polls every millisecond for the drawn frame, then prints.

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
double millisecondsToFirstFrame (const char* program)
{
    const auto home = juce::File::createTempFile ("quenbarrow-start");
    home.createDirectory();
    const auto homeVariable = ("HOME=" + home.getFullPathName()).toStdString();

    int out[2];
    if (::pipe (out) != 0)
        throw std::runtime_error ("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, out[0]);
    const char* argv[] = { "env",   "-u",   "XDG_RUNTIME_DIR", "QUENBARROW_FIRST_FRAME_PROBE=1", homeVariable.c_str(),
                           program, nullptr };

    const auto started = juce::Time::getMillisecondCounterHiRes();
    pid_t pid = 0;
    const auto spawned = ::posix_spawnp (&pid, "env", &actions, nullptr, const_cast<char* const*> (argv), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (out[1]);
    if (spawned != 0)
        throw std::runtime_error ("could not start the program");

    std::string output;
    char buffer[256];
    while (output.find ("first frame") == std::string::npos)
    {
        const auto got = ::read (out[0], buffer, sizeof (buffer));
        if (got <= 0)
            break;
        output.append (buffer, (size_t)got);
    }
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;
    ::close (out[0]);
    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
    home.deleteRecursively();
    if (output.find ("first frame") == std::string::npos)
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
