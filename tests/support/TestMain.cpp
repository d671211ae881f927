// Test entry: isolates HOME (and, when asked, the X display), starts JUCE's GUI runtime on the
// message thread, and turns any JUCE assertion (including leak reports at exit) into a failure.

#include "MessagePump.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::atomic<bool> testsRunning { false };

class FailingLogger final : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;
        if (! message.startsWith ("JUCE Assertion failure"))
            return;
        if (testsRunning)
            ADD_FAILURE() << message;
        else
            std::_Exit (3); // an assertion or leak report after the tests ended
    }
};

// Folders this process made, removed when its tests are done so runs leave nothing behind.
std::vector<std::string>& madeFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

void isolateHome()
{
    char pattern[] = "/tmp/quenbarrow-test-home-XXXXXX";
    if (auto* dir = ::mkdtemp (pattern))
    {
        madeFolders().push_back (dir);
        ::setenv ("HOME", dir, 1);
        ::setenv ("XDG_CONFIG_HOME", (std::string (dir) + "/.config").c_str(), 1);
    }
}
/** A virtual X server of this process's own. Tests running side by side on one display take
    the keyboard focus and the pointer from each other whenever a window opens; with a display
    each, a test's window keeps what it was given. Asked for by QUENBARROW_TEST_OWN_DISPLAY=1;
    without it, or when the server cannot start, the tests use the display they were given. */
class OwnDisplay
{
public:
    OwnDisplay()
    {
        const auto* asked = std::getenv ("QUENBARROW_TEST_OWN_DISPLAY");
        if (asked == nullptr || std::string (asked) != "1")
            return;

        int channel[2];
        if (::pipe (channel) != 0)
            return;
        const auto parent = ::getpid();
        pid = ::fork();
        if (pid == 0)
        {
            // Never outlive the tests, however they end.
            ::prctl (PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit (127);
            ::close (channel[0]);
            ::setpgid (0, 0); // a terminal's Ctrl+C goes to the tests, which end the server
            if (const int quiet = ::open ("/dev/null", O_RDWR); quiet >= 0)
            {
                ::dup2 (quiet, 0);
                ::dup2 (quiet, 1);
                ::dup2 (quiet, 2);
            }
            // Software GL sends every frame as one large image through the socket; with glibc's
            // default trimming the server faults its input buffer in afresh for each one, which
            // costs it more than the drawing does.
            ::setenv ("GLIBC_TUNABLES", "glibc.malloc.top_pad=67108864", 1);
            const auto fd = std::to_string (channel[1]);
            ::execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "+extension",
                      "GLX", "-nolisten", "tcp", "-noreset", static_cast<char*> (nullptr));
            ::_exit (127);
        }
        ::close (channel[1]);
        if (pid < 0)
        {
            ::close (channel[0]);
            return;
        }

        // The server writes its display number once it listens; a loaded machine may take a while.
        std::string number;
        pollfd reader { channel[0], POLLIN, 0 };
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
        while (number.empty() || number.back() != '\n')
        {
            const auto left = (int)(deadline - juce::Time::getMillisecondCounterHiRes());
            if (left <= 0 || ::poll (&reader, 1, left) <= 0)
                break;
            char c = 0;
            if (::read (channel[0], &c, 1) != 1)
                break;
            number += c;
        }
        ::close (channel[0]);

        if (number.size() < 2 || number.back() != '\n')
        {
            std::cerr << "tests: no X server of their own could start; using the display given" << std::endl;
            stop();
            return;
        }
        number.pop_back();
        ::setenv ("DISPLAY", (":" + number).c_str(), 1);
    }

    ~OwnDisplay() { stop(); }

    OwnDisplay (const OwnDisplay&) = delete;
    OwnDisplay& operator= (const OwnDisplay&) = delete;

private:
    void stop()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGTERM);
        while (::waitpid (pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
        pid = -1;
    }

    pid_t pid = -1;
};
} // namespace

namespace quenbarrow::test
{
void pumpMessages (int milliseconds)
{
    runMessageLoopFor (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        pumpMessages (5);
    }
    return true;
}

bool pumpPostedMessages (int timeoutMilliseconds)
{
    // The queue is handled in the order it was filled: once this marker is, so is all before it.
    auto handled = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([handled] { *handled = true; });
    return pumpUntil ([handled] { return handled->load(); }, timeoutMilliseconds);
}

bool waitUntilAlertWindowsAreGone (int timeoutMilliseconds)
{
    return pumpUntil (
        []
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)) != nullptr)
                    return false;
            return true;
        },
        timeoutMilliseconds);
}

juce::File temporaryFolder()
{
    // mkdtemp: parallel test processes must never be handed the same folder.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("quenbarrow-test-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};
    madeFolders().push_back (pattern.c_str());
    return juce::File (pattern);
}
} // namespace quenbarrow::test

int main (int argc, char** argv)
{
    isolateHome();
    ::testing::InitGoogleTest (&argc, argv);

    // Listing the tests needs no display; ctest lists every program before it runs it.
    std::optional<OwnDisplay> display;
    if (! ::testing::GTEST_FLAG (list_tests))
        display.emplace();

    // Never destroyed: JUCE's leak counters report from static destructors after main.
    juce::Logger::setCurrentLogger (new FailingLogger());

    // JUCE installs its forgiving X error handlers only for a standalone app; without them
    // Xlib's default handler ends the process on the first harmless error under Xvfb.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        testsRunning = true;
        result = RUN_ALL_TESTS();
        testsRunning = false;
    }
    for (const auto& folder : madeFolders())
        juce::File (folder).deleteRecursively();
    return result;
}
