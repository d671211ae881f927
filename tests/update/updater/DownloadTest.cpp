/*
 * Tests the download and staging step of a self-update against a fake installed AppImage and the
 * local HTTPS feed. The download is started either directly through the updater's download or
 * through the offer's Install button. Each test then examines the result on disk: the staging
 * folder beside the running AppImage, its name, its permission bits and its payload. It also
 * checks what the host saw, either a warning box whose text equals the last status or a call to
 * the unsaved-document guard. The later tests call or drop the stored proceed callbacks to show
 * that an answer counts once and that answers for a destroyed updater or a superseded check do
 * nothing.
 */
#include "UpdaterTestSupport.h"

#include <atomic>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace
{

using namespace quenbarrow;
using namespace quenbarrow::test;

// Failure texts end with this suffix followed by the staging folder's path, because the files are
// left in place for recovery.
const juce::String suffix = "\nStaging files retained at: ";
// Refusal texts for the running file, pinned exactly as the updater reports them.
const juce::String notOurAppImage = "APPIMAGE does not identify a type-2 AppImage; refusing to replace it.";
const juce::String notRunningFromIt =
    "Quenbarrow is not running from inside the AppImage that APPIMAGE names; refusing to replace it.";
const juce::String notAppImage = "Linux self-update is supported only when running an AppImage (APPIMAGE is not set).";
const juce::String postponed = "Update postponed. The running application was not changed.";

// Uses lstat, so a symbolic link reports its own mode and not its target's. The mask keeps the
// permission bits plus setuid, setgid and sticky. A failed lstat gives 0, which the checks also
// read as not executable.
unsigned modeOf (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (unsigned)(info.st_mode & 07777) : 0u;
}

// The load result is ignored, so a file that cannot be read yields an empty block.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Turns a published Release into the UpdateInfo that download takes. The size text becomes a
// 64-bit integer, so "0" gives 0 and "1000" gives 1000.
osl::UpdateInfo infoOf (const Release& release)
{
    osl::UpdateInfo info;
    info.available = true;
    info.version = release.version;
    info.url = release.url;
    info.sha256 = release.sha256;
    info.size = release.size.getLargeIntValue();
    return info;
}

class Download : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (UpdateFeed::get().started().wasOk()) << UpdateFeed::get().started().getErrorMessage();
        environment.set ("QUENBARROW_UPDATE_FEED", UpdateFeed::get().freshRoot());
        // The payload that a successful download stages: a fake 0.1.4 AppImage carrying the
        // installation's marker.
        newVersion = fakeAppImageBytes ("0.1.4", installation.marker);
    }

    void TearDown() override { closeBoxes(); }

    /** Downloads the release straight away, as Install would, until the host is asked or a
        warning comes; the warning's text, or empty when the host was asked. */
    static juce::String downloadUntilAnswered (UpdaterDriver& driver, const Release& release)
    {
        // Calls download directly, skipping the check and the offer box, so the status list has no
        // checking text.
        driver.impl().download (infoOf (release));
        EXPECT_TRUE (driver.updater->isBusy());
        // Waits up to 60000 ms for either the guard to be asked or a box to open. A timeout is not
        // asserted here, so it falls through as "no box".
        pumpUntil ([&] { return driver.guardCalls > 0 || openBox() != nullptr; }, 60000);
        auto* box = openBox();
        // No box means that the host's guard was asked, which is reported as an empty text.
        if (box == nullptr)
            return {};
        EXPECT_EQ (box->getName(), "Quenbarrow updates");
        EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_FALSE (driver.updater->isBusy());
        // The warning must also be the last status, so the box and onStatus stay in step.
        EXPECT_EQ (driver.statuses[driver.statuses.size() - 1], messageOf (*box));
        return messageOf (*box);
    }

    /** The one staging folder beside the running AppImage, or none. */
    juce::File onlyStagingFolder() const
    {
        // Flags a failure unless there is exactly one folder, and returns an invalid File when
        // there is none.
        const auto folders = stagingFoldersBeside (installation.target);
        EXPECT_EQ (folders.size(), 1);
        return folders.isEmpty() ? juce::File() : folders.getFirst();
    }

    FakeInstallation installation;
    ScopedEnvironment environment;
    juce::MemoryBlock newVersion;
};

TEST_F (Download, InstallStagesAVerifiedExecutableInAPrivateFolderAndAsksTheHost)
{
    auto& feed = UpdateFeed::get();
    feed.publishRelease (newVersion);
    UpdaterDriver driver;
    auto* box = driver.offerBox();
    ASSERT_NE (box, nullptr);
    clickButton (*box, "Install");
    // The offer box must close before the download's own outcome is awaited.
    ASSERT_TRUE (pumpUntil ([] { return openBox() == nullptr; }));

    ASSERT_TRUE (pumpUntil ([&] { return driver.guardCalls > 0 || openBox() != nullptr; }, 60000));
    // A box at this point would be a warning; its text is printed if the assertion fails.
    ASSERT_EQ (openBox(), nullptr) << messageOf (*openBox());
    EXPECT_EQ (driver.guardCalls, 1);
    EXPECT_EQ (driver.statuses, juce::StringArray ("Checking for Quenbarrow updates...",
                                                   "Downloading and verifying Quenbarrow 0.1.4..."));
    // The updater stays busy while the guard holds the proceed callback and has not yet answered.
    EXPECT_TRUE (driver.updater->isBusy()) << "busy while the host decides";

    const auto root = onlyStagingFolder();
    // The folder name is the fixed prefix followed by exactly 32 lower-case hex characters.
    EXPECT_TRUE (
        std::regex_match (root.getFileName().toStdString(), std::regex ("^\\.quenbarrow-update-[0-9a-f]{32}$")))
        << root.getFileName();
    // 0700 means that only the owner may read, write or enter the folder.
    EXPECT_EQ (modeOf (root), 0700u);
    const auto payload = root.getChildFile ("Quenbarrow.AppImage");
    EXPECT_EQ (bytesOf (payload), newVersion);
    // The verified payload carries the owner's execute bit.
    EXPECT_NE (modeOf (payload) & 0100u, 0u);
    // Staging must leave the running AppImage byte-for-byte as the 0.1.3 fake.
    EXPECT_EQ (bytesOf (installation.target), fakeAppImageBytes ("0.1.3", installation.marker)) << "untouched";
}

TEST_F (Download, RefusedRunningFilesLeaveNoStagingFolder)
{
    const auto target = installation.target;
    const auto folder = installation.folder;
    // The real APPDIR is captured, so every case keeps it except those that test APPDIR itself.
    const auto appDir = juce::SystemStats::getEnvironmentVariable ("APPDIR", {});

    // Three unacceptable targets: a symbolic link to the real AppImage, a copy of /bin/true as a
    // plain ELF, and the first 10 bytes of the new version.
    const auto link = folder.getChildFile ("Link.AppImage");
    ASSERT_TRUE (target.createSymbolicLink (link, true));
    const auto plainElf = folder.getChildFile ("true.AppImage");
    ASSERT_TRUE (juce::File ("/bin/true").copyFileTo (plainElf));
    const auto tiny = folder.getChildFile ("tiny.AppImage");
    ASSERT_TRUE (tiny.replaceWithData (newVersion.getData(), 10));

    struct Case
    {
        const char* name;
        std::optional<juce::String> appImage;
        std::optional<juce::String> appDirValue;
        juce::String text;
    };
    // APPIMAGE and APPDIR are set per case. Every case is refused before anything is staged.
    const std::vector<Case> cases{
        { "unset", std::nullopt, appDir, notAppImage },
        { "relative", juce::String ("Quenbarrow-x86_64.AppImage"), appDir, notAppImage },
        { "missing", folder.getChildFile ("gone.AppImage").getFullPathName(), appDir,
          "The running AppImage no longer exists." },
        { "symbolic link", link.getFullPathName(), appDir, "Self-update will not replace a symbolic link." },
        { "plain ELF", plainElf.getFullPathName(), appDir, notOurAppImage },
        { "10 bytes", tiny.getFullPathName(), appDir, notOurAppImage },
        { "APPDIR unset", target.getFullPathName(), std::nullopt, notRunningFromIt },
        { "APPDIR relative", target.getFullPathName(), juce::String ("."), notRunningFromIt },
        { "exe outside APPDIR", target.getFullPathName(), folder.getFullPathName(), notRunningFromIt },
    };

    const auto release = UpdateFeed::get().publishRelease (newVersion);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedEnvironment scoped;
        if (c.appImage.has_value())
            scoped.set ("APPIMAGE", *c.appImage);
        else
            scoped.unset ("APPIMAGE");
        if (c.appDirValue.has_value())
            scoped.set ("APPDIR", *c.appDirValue);
        else
            scoped.unset ("APPDIR");

        UpdaterDriver driver;
        EXPECT_EQ (downloadUntilAnswered (driver, release), c.text);
        EXPECT_EQ (driver.guardCalls, 0);
        // Refusal comes before staging, so no folder may be left beside the target.
        EXPECT_TRUE (stagingFoldersBeside (target).isEmpty());
        closeBoxes();
    }
}

TEST_F (Download, BadArtifactsFailWithTheirTextAndKeepTheStagingFolder)
{
    auto& feed = UpdateFeed::get();
    const auto incomplete = "The update download is incomplete or has the wrong size.";
    const auto notType2 = "The Linux artifact is not a type-2 AppImage.";
    const auto checksum = "The update SHA-256 checksum does not match. Nothing was installed.";

    juce::MemoryBlock script;
    // 22 is exactly the length of the script text, so the block holds the script without a
    // terminator.
    script.append ("#!/bin/sh\necho hello\n", 22);
    const auto plainElf = bytesOf (juce::File ("/bin/true"));

    struct Case
    {
        const char* name;
        std::function<Release()> publish;
        juce::String text; // empty: staged
    };
    // Cases with an empty text must stage successfully: an upper-case digest, and size 0, which
    // the case name says accepts any length.
    const std::vector<Case> cases{
        { "wrong digest",
          [&]
          {
              auto r = feed.publishRelease (newVersion);
              r.sha256 = sha256Of (script);
              return r;
          },
          checksum },
        { "digest of zeros",
          [&]
          {
              auto r = feed.publishRelease (newVersion);
              r.sha256 = juce::String::repeatedString ("0", 64);
              return r;
          },
          checksum },
        { "upper-case digest",
          [&]
          {
              auto r = feed.publishRelease (newVersion);
              r.sha256 = r.sha256.toUpperCase();
              return r;
          },
          {} },
        { "size 0 accepts any length",
          [&]
          {
              auto r = feed.publishRelease (newVersion);
              r.size = "0";
              return r;
          },
          {} },
        { "wrong size",
          [&]
          {
              auto r = feed.publishRelease (newVersion);
              // The declared size is one byte more than the payload actually served.
              r.size = juce::String ((int)newVersion.getSize() + 1);
              return r;
          },
          incomplete },
        { "truncated",
          [&]
          {
              auto r = feed.publishRelease (newVersion);
              // A route with closeAfter set to 20 cuts the transfer short. With size 0 this shows
              // that a short read is caught even without a declared size.
              HttpsRoute cut;
              cut.closeAfter = 20;
              r.url = feed.serve (newVersion, cut);
              r.size = "0";
              return r;
          },
          incomplete },
        { "a script", [&] { return feed.publishRelease (script); }, notType2 },
        { "a plain ELF", [&] { return feed.publishRelease (plainElf); }, notType2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdaterDriver driver;
        const auto text = downloadUntilAnswered (driver, c.publish());
        // Even a failed download must leave exactly one staging folder, checked before the folder
        // is removed.
        const auto root = onlyStagingFolder();
        const auto payload = root.getChildFile ("Quenbarrow.AppImage");
        if (c.text.isEmpty())
        {
            EXPECT_EQ (text, juce::String());
            EXPECT_EQ (driver.guardCalls, 1);
            EXPECT_NE (modeOf (payload) & 0100u, 0u);
        }
        else
        {
            // A failure text is the reason, then the suffix, then the staging folder's path.
            EXPECT_EQ (text, c.text + suffix + root.getFullPathName());
            EXPECT_EQ (driver.guardCalls, 0);
            EXPECT_TRUE (payload.existsAsFile()) << "kept for recovery";
            // A payload that failed verification must have no execute bit for owner, group or
            // others.
            EXPECT_EQ (modeOf (payload) & 0111u, 0u) << "never executable unless verified";
        }
        closeBoxes();
        // The folder is removed so that the next case again finds exactly one staging folder.
        root.deleteRecursively();
    }
}

TEST_F (Download, TheHostsAnswerCountsOnce)
{
    const auto release = UpdateFeed::get().publishRelease (newVersion);
    const auto preparing = [] (const juce::String& text)
    { return text.startsWith ("Preparing restart. Recovery files: "); };

    // Proceed twice, the second time from another thread: one install starts.
    {
        UpdaterDriver driver;
        ASSERT_EQ (downloadUntilAnswered (driver, release), juce::String());
        // The callback is copied and not moved, so the same proceed can be called twice.
        auto proceed = driver.proceeds.front();
        proceed();
        // The second call, made from another thread, must not start a second install.
        std::thread other ([proceed] { proceed(); });
        other.join();
        ASSERT_TRUE (driver.waitForStatus (preparing));
        // The install road runs on until its own end in this plain test program.
        pumpUntil ([&] { return !driver.updater->isBusy(); }, 60000);
        pumpMessages (300);
        int starts = 0;
        for (const auto& text : driver.statuses)
            starts += preparing (text) ? 1 : 0;
        EXPECT_EQ (starts, 1);
        // statuses[0] is the downloading text, because download was called directly. statuses[1]
        // must be the restart text naming the one staging folder.
        EXPECT_EQ (driver.statuses[1], "Preparing restart. Recovery files: " + onlyStagingFolder().getFullPathName());
        EXPECT_FALSE (driver.statuses.contains (postponed));
        onlyStagingFolder().deleteRecursively();
    }

    // Dropped: postponed, through onStatus only.
    {
        UpdaterDriver driver;
        ASSERT_EQ (downloadUntilAnswered (driver, release), juce::String());
        EXPECT_TRUE (driver.updater->isBusy());
        // Clearing the list destroys the only proceed without calling it, which the test expects
        // to be reported as postponed.
        driver.proceeds.clear();
        EXPECT_TRUE (driver.updater->isBusy()) << "the answer comes on a later turn";
        ASSERT_TRUE (driver.waitForStatus ([] (const juce::String& text) { return text == postponed; }));
        pumpMessages (200);
        ASSERT_TRUE (pumpPostedMessages());
        EXPECT_EQ (openBox(), nullptr);
        EXPECT_FALSE (driver.updater->isBusy());
        // Exactly two statuses, the downloading text and postponed, and no box.
        EXPECT_EQ (driver.statuses.size(), 2);
        EXPECT_TRUE (onlyStagingFolder().getChildFile ("Quenbarrow.AppImage").existsAsFile()) << "kept";
        onlyStagingFolder().deleteRecursively();
    }
}

TEST_F (Download, AnswersForAGoneUpdaterOrAnEarlierCheckDoNothing)
{
    const auto release = UpdateFeed::get().publishRelease (newVersion);
    struct Case
    {
        const char* name;
        bool updaterGone;
        bool called; // else dropped
    };
    for (const auto& c : { Case{ "gone, called", true, true }, Case{ "gone, dropped", true, false },
                           Case{ "newer check, called", false, true }, Case{ "newer check, dropped", false, false } })
    {
        SCOPED_TRACE (c.name);
        UpdaterDriver driver;
        ASSERT_EQ (downloadUntilAnswered (driver, release), juce::String());
        // Moved out and the list cleared, so this local variable is the callback's last holder.
        auto proceed = std::move (driver.proceeds.front());
        driver.proceeds.clear();
        const auto before = driver.statuses;

        if (c.updaterGone)
            driver.updater.reset();
        else
            ++driver.impl().generation; // as a check that began since would have done

        if (c.called)
            proceed();
        // Assigning null destroys the callback. When it was never called, this is the drop that
        // the case tests.
        proceed = nullptr;
        pumpMessages (500);
        ASSERT_TRUE (pumpPostedMessages());
        EXPECT_EQ (driver.statuses, before);
        EXPECT_EQ (openBox(), nullptr);
        // No install script may appear in the staging folder, so no install began.
        EXPECT_FALSE (onlyStagingFolder().getChildFile ("install.sh").exists());
        if (!c.updaterGone)
        {
            // A stale answer neither finishes nor cancels the newer work, so the updater stays
            // busy.
            EXPECT_TRUE (driver.updater->isBusy());
        }
        onlyStagingFolder().deleteRecursively();
    }
}

TEST_F (Download, ATricklingDownloadNeitherBlocksTheWindowNorItsEnd)
{
    auto& feed = UpdateFeed::get();
    HttpsRoute slow;
    // At 40000 bytes per second, the 4000000 bytes would take about 100 seconds, far longer than
    // this test waits.
    slow.bytesPerSecond = 40000;
    Release release;
    release.url = feed.serve (juce::MemoryBlock (4000000, true), slow);
    // The download is cut off long before it could be verified, so the digest is never compared.
    release.sha256 = juce::String::repeatedString ("a", 64);
    release.size = "4000000";

    // Counts timer callbacks on the message thread to show that it stays responsive during the
    // download.
    struct Ticker : juce::Timer
    {
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    } ticker;
    ticker.startTimer (20);

    UpdaterDriver driver;
    driver.impl().download (infoOf (release));
    // Waits until bytes have reached the staged payload, so the download is certainly under way.
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            const auto root = stagingFoldersBeside (installation.target);
            return !root.isEmpty() && root.getFirst().getChildFile ("Quenbarrow.AppImage").getSize() > 0;
        },
        30000));

    ticker.ticks = 0;
    pumpMessages (2000);
    // A 20 ms timer over 2000 ms of pumping would tick about 100 times. More than 20 shows the
    // download did not block the message thread.
    EXPECT_GT (ticker.ticks, 20) << "the message thread kept running";
    EXPECT_TRUE (driver.updater->isBusy());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Destroying the updater mid-download must return within 5000 ms instead of waiting for the
    // trickle to end.
    driver.updater.reset();
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LT (took, 5000.0);

    // After destruction, no further status or box may come from the abandoned download.
    const auto before = driver.statuses;
    pumpMessages (1000);
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (driver.statuses, before);
    EXPECT_EQ (openBox(), nullptr);
    ticker.stopTimer();
}

} // namespace
