// Test entry: isolates HOME, starts JUCE's GUI runtime on the message thread, and turns any
// JUCE assertion (including leak reports at exit) into a failure.

#include "MessagePump.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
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
