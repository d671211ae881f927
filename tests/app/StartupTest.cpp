// The application started as a user starts it, on the test's display: its start-up readies the
// graphics driver, the fonts and the heap on threads of its own beside the message thread.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow::test;

TEST (Startup, TheStartedApplicationDrawsItsFirstFrameAndRunsOn)
{
    const auto home = temporaryFolder();
    const auto output = home.getChildFile ("output.txt");
    // Asked to, the application reports its first drawn frame on standard output.
    const juce::StringArray command{
        "sh",
        "-c",
        "exec env -u XDG_RUNTIME_DIR HOME=\"$1\" QUENBARROW_FIRST_FRAME_PROBE=1 \"$2\" > \"$3\"",
        "sh",
        home.getFullPathName(),
        QUENBARROW_APP_PATH,
        output.getFullPathName()
    };
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (command, 0));

    EXPECT_TRUE (pumpUntil ([&] { return output.loadFileAsString().contains ("first frame"); }, 60000));
    // The start-up work ends just after that frame: the driver's extra display goes and the heap
    // returns to its steady settings, with the window's context drawing on.
    pumpMessages (1000);
    EXPECT_TRUE (process.isRunning());

    process.kill();
    home.deleteRecursively();
}

} // namespace
