/*
 * Launches the shell helper that swaps the AppImage once this process has ended.
 * startAndAwaitReady refuses symbolic links and paths on different filesystems, writes install.sh
 * into the staging folder, starts it through nohup and polls for its "ready" file until a
 * deadline. startInstallHelper adds the recovery folder to any failure text, and armInstallHelper
 * writes the file the helper checks before it moves anything.
 */
#include "InstallHelper.h"
#include "InstallScript.h"

#include <sys/stat.h>

namespace quenbarrow
{
namespace
{
    const juce::String cancelledText = "Update cancelled.";
    const juce::String symbolicLinkText = "A staging or application path became a symbolic link.";
    const juce::String filesystemText =
        "The application, staging directory and payload must be on the same filesystem.";
    const juce::String scriptNotWrittenText = "Cannot write the update helper.";
    const juce::String notStartedText = "Cannot start the update helper. No changes were made.";
    const juce::String notReadyText = "The update helper did not become ready. Check local "
                                      "permissions/PowerShell policy. No changes were made.";

    bool deviceOf (const juce::File& file, dev_t& device)
    {
        struct stat info;
        // stat follows symbolic links; any failure makes onOneFilesystem report false.
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
        device = info.st_dev;
        return true;
    }

    // Every move the helper makes must be a rename, which only works within one filesystem.
    bool onOneFilesystem (const Staged& staged)
    {
        dev_t target = 0, root = 0, payload = 0;
        // Fails if any of the three cannot be examined, as well as when their devices differ.
        return deviceOf (staged.target, target) && deviceOf (staged.root, root) && deviceOf (staged.payload, payload) &&
               target == root && root == payload;
    }

    void startAndAwaitReady (const Staged& staged, osl::Work& work, int readyTimeoutMs, int parentPid)
    {
        if (work.cancelled.load())
            throw osl::Failure{ cancelledText };

        if (staged.target.isSymbolicLink() || staged.payload.isSymbolicLink() || staged.root.isSymbolicLink())
            throw osl::Failure{ symbolicLinkText };

        if (!onOneFilesystem (staged))
            throw osl::Failure{ filesystemText };

        const auto script = staged.root.getChildFile ("install.sh");
        // Example: a target named Quenbarrow-1.2.AppImage gets its backup at
        // root/previous-Quenbarrow-1.2.AppImage.
        const auto backup = staged.root.getChildFile ("previous-" + staged.target.getFileName());
        const auto text = composeInstallScript (staged.target, staged.payload, staged.root, backup, parentPid);

        // Written as plain text with "\n" line ends, since a shell reads a carriage return as part
        // of a word.
        if (!script.replaceWithText (text, false, false, "\n"))
            throw osl::Failure{ scriptNotWrittenText };

        // No output capture: the helper outlives the application and writes its own log.
        juce::ChildProcess helper;
        if (!helper.start (juce::StringArray{ "/usr/bin/nohup", "/bin/sh", script.getFullPathName() }, 0))
            throw osl::Failure{ notStartedText };

        const auto ready = staged.root.getChildFile ("ready");
        // Counted from after the start; a helper that has not written ready by then is killed.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + readyTimeoutMs;

        for (;;)
        {
            if (ready.existsAsFile())
            {
                // Throwing here leaves the helper running, but it is not armed, so it exits
                // unchanged once the application ends.
                if (work.cancelled.load())
                    throw osl::Failure{ cancelledText };
                // Leaving scope drops the handle only; the helper keeps running.
                return;
            }

            // A helper that already exited, for example because the script found no parent
            // process, cannot become ready, so it fails at once rather than at the deadline.
            if (work.cancelled.load() || !helper.isRunning() || juce::Time::getMillisecondCounterHiRes() > deadline)
            {
                helper.kill();
                helper.waitForProcessToFinish (1000); // reaps it, so no zombie stays behind
                throw osl::Failure{ notReadyText };
            }

            // A 50 ms pause between polls that ends early if the helper exits.
            helper.waitForProcessToFinish (50);
        }
    }
} // namespace

void startInstallHelper (const Staged& staged, osl::Work& work, int readyTimeoutMs, int parentPid)
{
    try
    {
        startAndAwaitReady (staged, work, readyTimeoutMs, parentPid);
    }
    catch (const osl::Failure& failure)
    {
        // Every failure of the step, cancellation included, names the staging folder so the user
        // can find it.
        throw osl::Failure{ failure.message + "\nRecovery files: " + staged.root.getFullPathName() };
    }
}

// Returns false when the file cannot be written; the caller then leaves the helper disarmed.
bool armInstallHelper (const juce::File& root)
{
    // Exactly "install": no line end is written, since the text holds none.
    return root.getChildFile ("armed").replaceWithText ("install", false, false, "\r\n");
}

} // namespace quenbarrow
