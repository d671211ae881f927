// The install road run whole: a real application checks the loopback feed, is offered the
// release, installs it and quits; then the helper swaps the AppImage and starts the new one.

#include "UpdaterTestSupport.h"

namespace
{

using namespace quenbarrow::test;

// Members are built in declaration order before SetUp runs, so installation exists before
// oldVersion reads its target and newVersion takes its marker path; moving those members above
// installation would read an unmade file.
class InstallEndToEnd : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Stops here, before any environment change, when the loopback feed could not start, and
        // prints the feed's own error.
        ASSERT_TRUE (feed.started().wasOk()) << feed.started().getErrorMessage();
        installation.environment.set ("APPDIR", driver.getParentDirectory().getFullPathName());
        // The feed variable gets a root from freshRoot, and APPDIR is the folder that holds the
        // driver executable.
        installation.environment.set ("QUENBARROW_UPDATE_FEED", feed.freshRoot());
        // Publishes newVersion as release 0.2.0, so the bytes the driver downloads are the same
        // bytes the tests later compare the target with.
        feed.publishRelease (newVersion, "0.2.0");

        // A stub zenity records the helper's failure text; a real dialog would wait for a user.
        const auto stubs = temporaryFolder();
        zenityLog = stubs.getChildFile ("zenity.txt");
        ASSERT_TRUE (makeStubZenity (stubs, zenityLog));
        // Putting the stubs folder first on PATH makes the helper's `command -v zenity` find the
        // stub before any real dialog.
        installation.environment.set ("PATH", stubs.getFullPathName() + ":" +
                                                  juce::SystemStats::getEnvironmentVariable ("PATH", {}));
    }

    /** Runs the driver application to its end; its exit status. */
    int runDriver (const juce::String& mode, const juce::StringArray& pictureAndAppearance = {})
    {
        // The driver reads its arguments in this order: its own path, the status log, the mode,
        // then the optional picture path and appearance.
        juce::StringArray arguments{ driver.getFullPathName(), statusLog.getFullPathName(), mode };
        arguments.addArray (pictureAndAppearance);
        // Deleting the log first keeps statuses from an earlier run in the same test, such as the
        // appearance loop below, out of this run.
        statusLog.deleteFile();
        juce::ChildProcess application;
        EXPECT_TRUE (application.start (arguments, 0));
        // Bounds the run at 180000 ms; kill then ends a driver that is still running after a
        // timeout.
        EXPECT_TRUE (application.waitForProcessToFinish (180000)) << "the driver never ended";
        application.kill();
        // Statuses are split on the 0x1e separator character, not on newlines, so a status that
        // has its own line break, like the symbolic-link warning, stays one entry; empty tokens
        // are then dropped.
        statuses = juce::StringArray::fromTokens (statusLog.loadFileAsString(), "\x1e", "");
        statuses.removeEmptyStrings (false);

        // Exactly one staging folder must sit beside the target. If none is found, root is a
        // default File and every later check on it fails.
        const auto found = stagingFoldersBeside (installation.target);
        EXPECT_EQ (found.size(), 1);
        root = found.getFirst();
        return (int)application.getExitCode();
    }

    UpdateFeed& feed = UpdateFeed::get();
    FakeInstallation installation;
    const juce::File driver{ QUENBARROW_INSTALL_DRIVER };
    const juce::File statusLog = temporaryFolder().getChildFile ("statuses.txt");
    juce::MemoryBlock oldVersion = contentOf (installation.target);
    juce::MemoryBlock newVersion = fakeAppImageBytes ("0.2.0", installation.marker);
    juce::File zenityLog, root;
    juce::StringArray statuses;
};

TEST_F (InstallEndToEnd, InstallQuitsAndTheHelperSwapsAndRelaunches)
{
    // The statuses are printed when the exit status is not 0, so a failed run shows where the
    // driver stopped.
    ASSERT_EQ (runDriver ("plain"), 0) << statuses.joinIntoString ("\n");

    // Exactly three statuses, ending with the hand-off line that names root, means no error was
    // reported after the install began.
    EXPECT_EQ (statuses, (juce::StringArray{ "Checking for Quenbarrow updates...",
                                             "Downloading and verifying Quenbarrow 0.2.0...",
                                             "Preparing restart. Recovery files: " + root.getFullPathName() }));
    // The arming file must hold "install"; without it the helper's `[ -f "$root/armed" ]` check
    // ends the helper with nothing changed.
    EXPECT_EQ (root.getChildFile ("armed").loadFileAsString(), "install");

    const auto result = root.getChildFile ("result.txt");
    const auto backup = root.getChildFile ("previous-" + installation.target.getFileName());
    // The shell makes the file before printf fills it: wait for the whole line.
    ASSERT_TRUE (waitForOtherProcess ([&] { return result.loadFileAsString().endsWith ("\n"); }))
        << "the helper never finished";
    EXPECT_EQ (result.loadFileAsString(), "Installed. Backup: " + backup.getFullPathName() + "\n");
    EXPECT_EQ (contentOf (installation.target), newVersion);
    EXPECT_EQ (contentOf (backup), oldVersion);

    // The fake AppImage writes its version and pid to the marker when it runs, so a full line
    // there shows that the installed file was launched.
    ASSERT_TRUE (waitForOtherProcess ([&] { return installation.marker.loadFileAsString().contains ("\n"); }))
        << "the new version never ran";
    EXPECT_TRUE (installation.marker.loadFileAsString().startsWith ("version=0.2.0 pid="));
    // The lock directory is removed by the helper's exit trap, so this waits for the helper to
    // exit.
    EXPECT_TRUE (waitForOtherProcess (
        [&] { return !juce::File (installation.target.getFullPathName() + ".quenbarrow-update-lock").exists(); }));
    // No zenity log means the helper never took its failure path.
    EXPECT_FALSE (zenityLog.exists());
}

TEST_F (InstallEndToEnd, APayloadThatLostItsExecuteBitLeavesTheOldVersionInPlace)
{
    // The driver still exits 0, because the execute-bit failure happens in the helper after the
    // driver has quit.
    ASSERT_EQ (runDriver ("payload-not-executable"), 0) << statuses.joinIntoString ("\n");

    const auto result = root.getChildFile ("result.txt");
    // The shell makes the file before printf fills it: wait for the whole line.
    ASSERT_TRUE (waitForOtherProcess ([&] { return result.loadFileAsString().endsWith ("\n"); }))
        << "the helper never finished";
    const auto failure = "Quenbarrow update failed. Recovery files: " + root.getFullPathName();
    EXPECT_EQ (result.loadFileAsString(), failure + "\n");
    // The backup is moved back over the target, and the rejected payload is kept as
    // failed-payload.
    EXPECT_EQ (contentOf (installation.target), oldVersion);
    EXPECT_EQ (contentOf (root.getChildFile ("failed-payload")), newVersion);
    EXPECT_TRUE (waitForOtherProcess ([&] { return zenityLog.loadFileAsString().contains ("\n"); }));
    // The stub zenity records its arguments as one line, which shows the failure text the user
    // would have seen.
    EXPECT_EQ (zenityLog.loadFileAsString(), "--error --text=" + failure + "\n");
    // After a failure neither the new version nor the old one is started, so the marker is never
    // written.
    EXPECT_FALSE (installation.marker.exists()) << "nothing is restarted after a failure";
}

TEST_F (InstallEndToEnd, AnUnwritableArmingFileKeepsTheRunningVersion)
{
    // In this mode the driver cannot write the arming file, so it reports the failure itself and
    // exits 1.
    ASSERT_EQ (runDriver ("armed-unwritable"), 1) << statuses.joinIntoString ("\n");

    EXPECT_EQ (statuses[statuses.size() - 1], "Cannot authorize the update helper. The running app was not changed.");
    // With the application gone and no arming file, the helper ends and changes nothing.
    EXPECT_TRUE (
        waitForOtherProcess ([&] { return !processRunsWith (root.getChildFile ("install.sh").getFullPathName()); }));
    EXPECT_EQ (contentOf (installation.target), oldVersion);
    EXPECT_FALSE (root.getChildFile ("result.txt").exists());
    // The payload is still staged and no result.txt was written, which shows the helper never
    // reached the swap.
    EXPECT_TRUE (root.getChildFile ("Quenbarrow.AppImage").existsAsFile());
}

} // namespace

namespace
{

/** Where a picture is kept: QUENBARROW_SCREENSHOT_DIR when set, for looking at, else a
    temporary folder. */
juce::File pictureFile (const juce::String& name)
{
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_SCREENSHOT_DIR", {});
    const auto folder = chosen.isNotEmpty() ? juce::File (chosen) : temporaryFolder();
    folder.createDirectory();
    return folder.getChildFile (name);
}

TEST_F (InstallEndToEnd, AStagingFolderTurnedIntoALinkIsWarnedAboutWithItsRecoveryFiles)
{
    // The body runs once per appearance. Each run needs an empty spot beside the target, which the
    // cleanup at the end of the loop restores.
    for (const juce::String appearance : { "light", "dark" })
    {
        SCOPED_TRACE (appearance);
        const auto picture = pictureFile ("update-warning-recovery-files-" + appearance + ".png");
        ASSERT_EQ (runDriver ("staging-link", { picture.getFullPathName(), appearance }), 1)
            << statuses.joinIntoString ("\n");

        // In this mode the real staging folder has been moved to a sibling named "moved" plus
        // root's name, and root holds a link in its place.
        const auto moved = root.getSiblingFile ("moved" + root.getFileName());
        ASSERT_TRUE (moved.isDirectory());
        EXPECT_EQ (statuses[statuses.size() - 1],
                   "A staging or application path became a symbolic link.\nRecovery files: " + root.getFullPathName());
        EXPECT_FALSE (moved.getChildFile ("install.sh").exists()) << "nothing was started";
        EXPECT_EQ (contentOf (installation.target), oldVersion);
        // Removes the link and the moved folder so that stagingFoldersBeside finds exactly one
        // folder on the next pass.
        ASSERT_TRUE (root.deleteFile() && moved.deleteRecursively()); // so the next run stages afresh

        // The box is drawn in the application's look for its appearance.
        const auto image = juce::ImageFileFormat::loadFrom (picture);
        ASSERT_TRUE (image.isValid());
        // Samples the pixel four rows down at mid-width: above 0.6 brightness passes for light and
        // below 0.4 for dark.
        const auto brightness = image.getPixelAt (image.getWidth() / 2, 4).getBrightness();
        if (appearance == "light")
        {
            EXPECT_GT (brightness, 0.6f);
        }
        else
        {
            EXPECT_LT (brightness, 0.4f);
        }
    }
}

} // namespace
