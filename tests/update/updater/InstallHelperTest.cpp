#include "update/InstallHelper.h"
#include "update/AppUpdaterImpl.h"
#include "update/InstallScript.h"

#include "UpdaterTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

using namespace quenbarrow;
using namespace quenbarrow::test;

// Typed from the helper's description line by line, independently of composeInstallScript.
const char* const scriptOracle = R"ORACLE(#!/bin/sh
umask 077
target='/apps/Quenbarrow-x86_64.AppImage'
source='/apps/.quenbarrow-update-0123456789abcdef0123456789abcdef/Quenbarrow.AppImage'
root='/apps/.quenbarrow-update-0123456789abcdef0123456789abcdef'
backup='/apps/.quenbarrow-update-0123456789abcdef0123456789abcdef/previous-Quenbarrow-x86_64.AppImage'
exec >>"$root/helper.log" 2>&1
parent=4242
moved=0
installed=0
locked=0
lock="$target.quenbarrow-update-lock"
release_lock() { if [ "$locked" = 1 ]; then /bin/rmdir "$lock" || :; fi; }
trap release_lock 0
fail() {
  if [ "$installed" = 1 ]; then
    /bin/mv -n "$target" "$root/failed-payload" || :
  fi
  if [ "$moved" = 1 ] && [ ! -e "$target" ] && [ ! -L "$target" ]; then
    /bin/mv -n "$backup" "$target" || :
  fi
  printf '%s\n' "Quenbarrow update failed. Recovery files: $root" >"$root/result.txt"
  if command -v zenity >/dev/null 2>&1; then zenity --error --text="Quenbarrow update failed. Recovery files: $root";
  elif command -v xmessage >/dev/null 2>&1; then xmessage "Quenbarrow update failed. Recovery files: $root"; fi
  exit 1
}
kill -0 "$parent" 2>/dev/null || exit 1
printf '%s\n' ready >"$root/ready" || exit 1
while kill -0 "$parent" 2>/dev/null; do /bin/sleep 0.2; done
[ -f "$root/armed" ] || exit 0
/bin/mkdir "$lock" || fail
locked=1
[ ! -L "$target" ] && [ ! -L "$source" ] && [ ! -L "$root" ] || fail
[ ! -e "$backup" ] && [ ! -L "$backup" ] || fail
/bin/mv -n "$target" "$backup" || fail
[ ! -e "$target" ] && [ ! -L "$target" ] || fail
moved=1
/bin/mv -n "$source" "$target" || fail
[ ! -e "$source" ] && [ -e "$target" ] || fail
installed=1
[ -x "$target" ] || fail
/usr/bin/nohup "$target" >"$root/launch.log" 2>&1 </dev/null &
printf '%s\n' "Installed. Backup: $backup" >"$root/result.txt"
)ORACLE";

// Prefix of the helper's failure text; each test appends the staging root path, as the script
// does.
const juce::String failureLine = "Quenbarrow update failed. Recovery files: ";

/** A process that stands in for the application the helper waits for. */
class StandInParent
{
public:
    // Spawns `/bin/sleep 600` so that a real pid stays alive until end(). A failed spawn leaves
    // pid at -1, which the tests check with EXPECT_GT or ASSERT_GT.
    StandInParent()
    {
        char sleep[] = "/bin/sleep";
        char seconds[] = "600";
        char* arguments[] = { sleep, seconds, nullptr };
        if (::posix_spawn (&pid, sleep, nullptr, nullptr, arguments, environ) != 0)
            pid = -1;
    }

    ~StandInParent() { end(); }

    // Sends SIGKILL and then reaps the child with waitpid. An unreaped zombie still answers `kill
    // -0`, so without the reap the helper's wait loop would never end.
    void end()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        // Resetting pid makes a second end(), including the one in the destructor, do nothing.
        pid = -1;
    }

    pid_t pid = -1;
};

/** A fake AppImage installation in a folder whose name needs quoting, a staging folder beside
    it with a verified payload, and a stub zenity first on PATH that records what it is asked
    to show (a real dialog would block). */
class InstallHelper : public ::testing::Test
{
public:
    void SetUp() override
    {
        base = temporaryFolder();
        ASSERT_TRUE (base.isDirectory());
        // The installation folder has a name that needs quoting, so every path in the generated
        // script goes through quoteForShell.
        folder = awkwardFolderIn (base);
        ASSERT_TRUE (folder.isDirectory());
        marker = base.getChildFile ("marker.txt");
        oldVersion = fakeAppImageBytes ("0.1.3", marker);
        newVersion = fakeAppImageBytes ("0.2.0", marker);

        staged.target = folder.getChildFile ("Quenbarrow-x86_64.AppImage");
        staged.root = folder.getChildFile (".quenbarrow-update-0123456789abcdef0123456789abcdef");
        // The staging root is made with mode 0700, and the test asserts that creating it
        // succeeded.
        ASSERT_EQ (::mkdir (staged.root.getFullPathName().toRawUTF8(), 0700), 0);
        staged.payload = staged.root.getChildFile ("Quenbarrow.AppImage");
        backup = staged.root.getChildFile ("previous-Quenbarrow-x86_64.AppImage");
        // The lock path is built the same way as the script's "$target.quenbarrow-update-lock".
        lock = juce::File (staged.target.getFullPathName() + ".quenbarrow-update-lock");
        ASSERT_TRUE (writeExecutable (staged.target, oldVersion));
        ASSERT_TRUE (writeExecutable (staged.payload, newVersion));

        zenityLog = base.getChildFile ("zenity.txt");
        const auto stubs = base.getChildFile ("stubs");
        ASSERT_TRUE (stubs.createDirectory());
        ASSERT_TRUE (makeStubZenity (stubs, zenityLog));

        // Held by pointer so that TearDown can end it before the next case's SetUp makes a new one
        // with PATH read afresh.
        environment = std::make_unique<ScopedEnvironment>();
        environment->set ("PATH",
                          stubs.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {}));
    }

    void TearDown() override { environment.reset(); }

    /** Runs the helper with sh as the application would start it, for a stand-in parent that
        ends once the helper is ready (after arming, when arm is set); the helper's exit code. */
    int runHelper (bool arm)
    {
        // Order matters. The script is written with LF endings and started under nohup and sh; the
        // test waits for "ready\n", arms if asked, and only then ends the parent, because the
        // script looks for the arming file only after its `kill -0` loop sees the parent gone.
        StandInParent parent;
        EXPECT_GT (parent.pid, 0);
        const auto script = staged.root.getChildFile ("install.sh");
        EXPECT_TRUE (script.replaceWithText (
            composeInstallScript (staged.target, staged.payload, staged.root, backup, parent.pid), false, false, "\n"));

        juce::ChildProcess helper;
        // If the process cannot start, the expectation fails and the ready wait below times out.
        EXPECT_TRUE (helper.start (juce::StringArray{ "/usr/bin/nohup", "/bin/sh", script.getFullPathName() }, 0));
        // The shell makes the file before printf fills it, so wait for its line, not the file.
        const auto ready = staged.root.getChildFile ("ready");
        EXPECT_TRUE (waitForOtherProcess ([&] { return ready.loadFileAsString() == "ready\n"; }))
            << ready.loadFileAsString();
        if (arm)
        {
            EXPECT_TRUE (armInstallHelper (staged.root));
        }
        parent.end();
        EXPECT_TRUE (helper.waitForProcessToFinish (60000));
        return (int)helper.getExitCode();
    }

    juce::MemoryBlock oldVersion, newVersion;
    juce::File base, folder, backup, lock, marker, zenityLog;
    Staged staged;
    std::unique_ptr<ScopedEnvironment> environment;
};

TEST (InstallScript, MatchesTheHelperLineForLine)
{
    // The /apps paths and pid 4242 are exactly the literals typed into scriptOracle.
    const juce::File apps ("/apps");
    const auto root = apps.getChildFile (".quenbarrow-update-0123456789abcdef0123456789abcdef");
    const auto script = composeInstallScript (apps.getChildFile ("Quenbarrow-x86_64.AppImage"),
                                              root.getChildFile ("Quenbarrow.AppImage"), root,
                                              root.getChildFile ("previous-Quenbarrow-x86_64.AppImage"), 4242);

    EXPECT_EQ (script, juce::String (scriptOracle));
    // 43 is the number of lines in the expected script, counted after trailing whitespace is
    // trimmed.
    EXPECT_EQ (juce::StringArray::fromLines (script.trimEnd()).size(), 43);
}

TEST (InstallScript, QuotedPathsReachTheShellUnchanged)
{
    // Paths with quotes, $ expansion, command substitution, backslashes, a newline and printf
    // directives. `printf '%s'` echoes its argument unchanged, so the output matches only if the
    // quoting kept every byte.
    const juce::StringArray paths{ "/plain/path",    "/with space/x", "/it's/here", "/'",
                                   "/$HOME/$(id)",   "/`id`/x",       "/a\\b\"c\"", "/\n/x",
                                   "/'$HOME' `x` y", "/%s %n/x" };

    for (const auto& path : paths)
    {
        juce::ChildProcess shell;
        ASSERT_TRUE (shell.start (juce::StringArray{ "/bin/sh", "-c", "printf '%s' " + quoteForShell (path) },
                                  juce::ChildProcess::wantStdOut));
        EXPECT_EQ (shell.readAllProcessOutput(), path) << path;
    }
}

TEST_F (InstallHelper, ArmedHelperSwapsKeepsTheOldFileAndRelaunches)
{
    EXPECT_EQ (runHelper (true), 0);

    EXPECT_EQ (contentOf (staged.target), newVersion);
    // The installed file is still executable after the `mv -n` moves.
    EXPECT_TRUE (::access (staged.target.getFullPathName().toRawUTF8(), X_OK) == 0);
    EXPECT_EQ (contentOf (backup), oldVersion);
    EXPECT_FALSE (staged.payload.exists());
    EXPECT_EQ (staged.root.getChildFile ("result.txt").loadFileAsString(),
               "Installed. Backup: " + backup.getFullPathName() + "\n");
    // The lock was released and no failure dialog was asked for.
    EXPECT_FALSE (lock.exists());
    EXPECT_FALSE (zenityLog.exists());

    ASSERT_TRUE (waitForOtherProcess ([&] { return marker.loadFileAsString().contains ("\n"); }))
        << "the new version never ran";
    EXPECT_TRUE (marker.loadFileAsString().startsWith ("version=0.2.0 pid=")) << marker.loadFileAsString();
    EXPECT_TRUE (staged.root.getChildFile ("launch.log").existsAsFile());
    EXPECT_TRUE (staged.root.getChildFile ("helper.log").existsAsFile());
}

TEST_F (InstallHelper, UnarmedHelperEndsWithoutChangingAnything)
{
    // The script returns 0 at `[ -f "$root/armed" ] || exit 0` when it was not armed.
    EXPECT_EQ (runHelper (false), 0);

    EXPECT_EQ (contentOf (staged.target), oldVersion);
    EXPECT_EQ (contentOf (staged.payload), newVersion);
    EXPECT_FALSE (backup.exists());
    EXPECT_FALSE (lock.exists());
    EXPECT_FALSE (staged.root.getChildFile ("result.txt").exists());
    EXPECT_FALSE (marker.exists());
}

TEST_F (InstallHelper, FailedSwapLeavesTheOldVersionInPlaceAndSaysSo)
{
    // One failure point in the script per case, with the state that fail() must leave behind.
    struct Case
    {
        const char* name;
        std::function<void (InstallHelper&)> prepare;
        bool payloadStays;  // nothing was moved
        bool lockStays;     // another helper's lock is never taken over
        bool failedPayload; // the new file was installed, then moved aside
    };

    // Stale lock: mkdir fails before locked=1, so release_lock keeps the other lock. Backup
    // present: the lock is taken and then released, and nothing moves. Not executable: after both
    // moves `[ -x ]` fails, so fail() moves the target to failed-payload and, since moved=1 and
    // the target is gone, puts the backup back.
    const std::vector<Case> cases{
        { "stale lock", [] (InstallHelper& t) { ASSERT_TRUE (t.lock.createDirectory()); }, true, true, false },
        { "backup present", [] (InstallHelper& t) { ASSERT_TRUE (t.backup.replaceWithText ("older")); }, true, false,
          false },
        { "payload not executable",
          [] (InstallHelper& t) { ASSERT_TRUE (t.staged.payload.setExecutePermission (false)); }, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Resets the folder, files and PATH, so each case starts from a clean installation.
        TearDown();
        SetUp();
        c.prepare (*this);

        EXPECT_EQ (runHelper (true), 1);

        EXPECT_EQ (contentOf (staged.target), oldVersion);
        // The restored old version keeps its execute bit.
        EXPECT_TRUE (::access (staged.target.getFullPathName().toRawUTF8(), X_OK) == 0);
        EXPECT_EQ (staged.payload.exists(), c.payloadStays);
        EXPECT_EQ (lock.isDirectory(), c.lockStays);
        const auto failed = staged.root.getChildFile ("failed-payload");
        EXPECT_EQ (failed.exists(), c.failedPayload);
        if (c.failedPayload)
        {
            EXPECT_EQ (contentOf (failed), newVersion);
        }

        const auto text = failureLine + staged.root.getFullPathName();
        EXPECT_EQ (staged.root.getChildFile ("result.txt").loadFileAsString(), text + "\n");
        // The helper log is printed on mismatch to show which step failed.
        EXPECT_EQ (zenityLog.loadFileAsString(), "--error --text=" + text + "\n")
            << staged.root.getChildFile ("helper.log").loadFileAsString();
        EXPECT_FALSE (marker.exists()) << "the old version is not restarted";
    }
}

TEST_F (InstallHelper, StartedHelperIsReadyAndOutlivesItsHandle)
{
    osl::Work work;
    StandInParent parent;
    ASSERT_GT (parent.pid, 0);

    // The handle goes out of scope when the call returns; the checks below show the helper process
    // keeps running anyway.
    startInstallHelper (staged, work, 30000, parent.pid);

    const auto script = staged.root.getChildFile ("install.sh");
    EXPECT_EQ (contentOf (script).toString(),
               composeInstallScript (staged.target, staged.payload, staged.root, backup, parent.pid));
    // The script is not made executable, since it is run through sh.
    EXPECT_FALSE (::access (script.getFullPathName().toRawUTF8(), X_OK) == 0);
    // The file exists once the shell has made it; printf may still be filling it.
    const auto ready = staged.root.getChildFile ("ready");
    EXPECT_TRUE (waitForOtherProcess ([&] { return ready.loadFileAsString() == "ready\n"; }))
        << ready.loadFileAsString();
    EXPECT_TRUE (processRunsWith (script.getFullPathName())) << "the helper must keep running";

    // Never armed: once its parent ends, the helper leaves everything as it was.
    parent.end();
    // With the parent gone and no arming file, the helper exits on its own.
    EXPECT_TRUE (waitForOtherProcess ([&] { return !processRunsWith (script.getFullPathName()); }));
    EXPECT_EQ (contentOf (staged.target), oldVersion);
    EXPECT_EQ (contentOf (staged.payload), newVersion);
}

// Each case makes startInstallHelper throw osl::Failure whose message is the case text followed by
// a "Recovery files:" line naming the staging root.
TEST_F (InstallHelper, HelperStartFailuresNameTheRecoveryFiles)
{
    const juce::String symbolicLink = "A staging or application path became a symbolic link.";
    const juce::String notReady = "The update helper did not become ready. Check local permissions/PowerShell "
                                  "policy. No changes were made.";

    struct Case
    {
        const char* name;
        std::function<void (InstallHelper&, osl::Work&)> prepare;
        juce::String text;
        bool scriptWritten;
        // 30000 ms is the default; only the blocking-log case shortens it.
        int readyTimeoutMs = 30000;
    };

    // Moves the file to a "-real" sibling and puts a symbolic link to it under the old name.
    const auto linkInPlaceOf = [] (juce::File& file)
    {
        const auto real = file.getSiblingFile (file.getFileName() + "-real");
        ASSERT_TRUE (file.moveFileTo (real));
        ASSERT_TRUE (real.createSymbolicLink (file, false));
    };

    // Only the last two cases get as far as writing install.sh. A directory named ready makes the
    // script's printf fail, so it exits before it is ready. A FIFO log makes the script's `exec
    // >>` block, because opening a FIFO for writing waits for a reader.
    const std::vector<Case> cases{
        { "cancelled", [] (InstallHelper&, osl::Work& w) { w.cancelled = true; }, "Update cancelled.", false },
        { "target is a link", [&] (InstallHelper& t, osl::Work&) { linkInPlaceOf (t.staged.target); }, symbolicLink,
          false },
        { "payload is a link", [&] (InstallHelper& t, osl::Work&) { linkInPlaceOf (t.staged.payload); }, symbolicLink,
          false },
        { "root is a link",
          [] (InstallHelper& t, osl::Work&)
          {
              const auto link = t.folder.getChildFile ("staging-link");
              ASSERT_TRUE (t.staged.root.createSymbolicLink (link, false));
              // startInstallHelper is given the link path as root, so it sees the link.
              t.staged.root = link;
          },
          symbolicLink, false },
        { "payload gone", [] (InstallHelper& t, osl::Work&) { ASSERT_TRUE (t.staged.payload.deleteFile()); },
          "The application, staging directory and payload must be on the same filesystem.", false },
        { "script cannot be written",
          [] (InstallHelper& t, osl::Work&)
          { ASSERT_TRUE (t.staged.root.getChildFile ("install.sh").getChildFile ("in the way").create()); },
          "Cannot write the update helper.", false },
        { "helper ends early",
          [] (InstallHelper& t, osl::Work&) { ASSERT_TRUE (t.staged.root.getChildFile ("ready").createDirectory()); },
          notReady, true },
        { "helper never ready", // its log is a pipe nobody reads, so it blocks before "ready"
          [] (InstallHelper& t, osl::Work&)
          { ASSERT_EQ (::mkfifo (t.staged.root.getChildFile ("helper.log").getFullPathName().toRawUTF8(), 0600), 0); },
          notReady, true, 300 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        SetUp();
        osl::Work work;
        c.prepare (*this, work);
        StandInParent parent;

        juce::String message;
        try
        {
            startInstallHelper (staged, work, c.readyTimeoutMs, parent.pid);
            // Reached only when no Failure was thrown.
            ADD_FAILURE() << "the helper start succeeded";
        }
        catch (const osl::Failure& failure)
        {
            message = failure.message;
        }

        EXPECT_EQ (message, c.text + "\nRecovery files: " + staged.root.getFullPathName());
        const auto script = staged.root.getChildFile ("install.sh");
        EXPECT_EQ (script.existsAsFile(), c.scriptWritten);
        // A helper that did start is ended, so no process is left running the script path.
        EXPECT_FALSE (processRunsWith (script.getFullPathName())) << "a helper that failed is ended";
        // getLinkedTarget lets the "target is a link" case read the real file behind the link.
        EXPECT_EQ (contentOf (staged.target.getLinkedTarget()), oldVersion);
    }
}

/** Mounts a fresh filesystem over a folder for the life of the object; needs the private mount
    namespace the test programs run in. */
class MountOver
{
public:
    // Mounts tmpfs with mode 0700 over the folder. mounted becomes true only when mount ran and
    // exited 0; otherwise message holds its stderr, or "cannot run mount" when it could not start.
    explicit MountOver (const juce::File& folder) : where (folder.getFullPathName())
    {
        juce::ChildProcess mount;
        mounted = mount.start (juce::StringArray{ "mount", "-t", "tmpfs", "-o", "mode=0700", "quenbarrow-test", where },
                               juce::ChildProcess::wantStdErr);
        const auto errors = mounted ? mount.readAllProcessOutput() : juce::String ("cannot run mount");
        mounted = mounted && mount.getExitCode() == 0;
        if (!mounted)
            message = errors;
    }

    // Unmounts only what this object mounted, waiting up to 30000 ms.
    ~MountOver()
    {
        if (mounted)
        {
            juce::ChildProcess umount;
            if (umount.start (juce::StringArray{ "umount", where }, 0))
                umount.waitForProcessToFinish (30000);
        }
    }

    bool mounted = false;
    juce::String message;

private:
    juce::String where;
};

TEST_F (InstallHelper, StagingFolderOnAnotherFilesystemStartsNothing)
{
    // The mount hides the staging folder's contents, so the payload is written again onto the
    // tmpfs while the target stays on the original filesystem.
    MountOver other (staged.root);
    ASSERT_TRUE (other.mounted) << other.message;
    ASSERT_TRUE (staged.payload.replaceWithData (newVersion.getData(), newVersion.getSize()));

    osl::Work work;
    StandInParent parent;
    juce::String message;
    try
    {
        startInstallHelper (staged, work, 30000, parent.pid);
    }
    catch (const osl::Failure& failure)
    {
        message = failure.message;
    }

    EXPECT_EQ (message, "The application, staging directory and payload must be on the same filesystem.\nRecovery "
                        "files: " +
                            staged.root.getFullPathName());
    // The filesystem check fails before any script is written.
    EXPECT_FALSE (staged.root.getChildFile ("install.sh").exists());
}

/** The road through the updater's Impl on a bare host: the plain test runner has no
    application object, so a helper that became ready stays disarmed. */
TEST_F (InstallHelper, TheRoadEndsInAWarningBeforeQuitting)
{
    // On this bare host the helper either becomes ready but cannot be armed without an application
    // object, or it blocks on a FIFO log and the ready wait times out.
    struct Case
    {
        const char* name;
        bool helperBlocks; // its log is a pipe nobody reads, so it never says ready
        int readyTimeoutMs;
        juce::String text; // without the recovery files, when it has none
        bool recoveryFiles;
    };
    const std::vector<Case> cases{
        { "outside an application", false, 30000,
          "Cannot restart outside a JUCE application. The update helper remains disarmed.", false },
        { "helper never ready", true, 300,
          "The update helper did not become ready. Check local permissions/PowerShell policy. No changes were made.",
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        SetUp();
        if (c.helperBlocks)
        {
            ASSERT_EQ (::mkfifo (staged.root.getChildFile ("helper.log").getFullPathName().toRawUTF8(), 0600), 0);
        }

        juce::Component parent;
        AppUpdater updater (parent);
        juce::StringArray statuses;
        updater.onStatus = [&] (juce::String text) { statuses.add (text); };

        // Impl is built directly, with its timeout and busy flag set as installAfterPermission
        // expects to find them.
        AppUpdater::Impl impl (updater, parent);
        impl.helperReadyTimeoutMs = c.readyTimeoutMs;
        impl.busy = true;
        impl.installAfterPermission (std::make_shared<Staged> (staged));

        // installAfterPermission reports "Preparing restart" before it returns; the outcome comes
        // later through the message loop that pumpUntil runs.
        ASSERT_EQ (statuses.size(), 1);
        EXPECT_EQ (statuses[0], "Preparing restart. Recovery files: " + staged.root.getFullPathName());
        // busy stays set until the outcome arrives, and is cleared with it.
        EXPECT_TRUE (impl.busy);

        ASSERT_TRUE (pumpUntil ([&] { return statuses.size() > 1; }, 60000));
        const auto text = c.recoveryFiles ? c.text + "\nRecovery files: " + staged.root.getFullPathName() : c.text;
        EXPECT_EQ (statuses[1], text);
        EXPECT_FALSE (impl.busy);
        auto* box = waitForBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Quenbarrow updates");
        EXPECT_EQ (messageOf (*box), text);

        // ready exists only when the helper was not blocked, and in neither case is the arming
        // file written.
        EXPECT_EQ (staged.root.getChildFile ("ready").existsAsFile(), !c.helperBlocks);
        EXPECT_FALSE (staged.root.getChildFile ("armed").exists());
        // Closing the box lets the next case's waitForBox find its own.
        closeBoxes();
    }
}

} // namespace
