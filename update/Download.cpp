/*
 * Stages a Linux AppImage update and then asks the host for leave to install it. download marks
 * the updater busy and hands stage to a background step. stage checks that the process runs from
 * the type-2 AppImage that APPIMAGE names, makes a private folder beside it, and fetches, hashes
 * and checks the payload there. A shared Staged carries the resulting paths to requestPermission,
 * which gives the host's unsaved-document guard a one-shot proceed callback. A Permission held
 * only by that callback posts a postponement if the host drops it unanswered. Failures are thrown
 * as osl::Failure; once the staging folder exists, their text names it.
 */
#include "AppUpdaterImpl.h"

#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/types.h>

namespace quenbarrow
{

namespace
{
    namespace messages
    {
        constexpr const char* cancelled = "Update cancelled.";
        constexpr const char* notAppImage =
            "Linux self-update is supported only when running an AppImage (APPIMAGE is not set).";
        constexpr const char* targetMissing = "The running AppImage no longer exists.";
        constexpr const char* notOurAppImage = "APPIMAGE does not identify a type-2 AppImage; refusing to replace it.";
        constexpr const char* notRunningFromIt =
            "Quenbarrow is not running from inside the AppImage that APPIMAGE names; refusing to replace it.";
        constexpr const char* symbolicLink = "Self-update will not replace a symbolic link.";
        constexpr const char* noStaging =
            "Cannot create a private staging directory beside the app. Move the app to a writable local folder.";
        constexpr const char* stagingSuffix = "\nStaging files retained at: ";
        constexpr const char* cannotWrite = "Cannot write the update artifact.";
        constexpr const char* cannotFlush = "Could not flush the update artifact to disk.";
        constexpr const char* checksum = "The update SHA-256 checksum does not match. Nothing was installed.";
        constexpr const char* payloadNotAppImage = "The Linux artifact is not a type-2 AppImage.";
        constexpr const char* notExecutable = "Cannot make the AppImage executable.";
        constexpr const char* noGuard = "The unsaved-document guard is no longer available.";
        constexpr const char* postponed = "Update postponed. The running application was not changed.";
    } // namespace messages

    // 2^30 bytes, one gibibyte; passed to fetchHttps as maxBytes, so a larger announced length or
    // body fails as too large.
    constexpr juce::int64 artifactLimit = 1073741824;
    constexpr int fileBufferSize = 16384;

    [[noreturn]] void fail (const juce::String& text)
    {
        // The thrown text becomes the user-facing message; stage catches it to append the staging
        // path.
        throw osl::Failure{ text };
    }

    void failIfCancelled (const osl::Work& work)
    {
        if (work.cancelled)
            fail (messages::cancelled);
    }

    /** The ELF magic, then the type-2 AppImage magic "AI" 2 at bytes 8 to 10. */
    bool isType2AppImage (const juce::File& file)
    {
        // A file shorter than 11 bytes or one that cannot be opened is not an AppImage.
        juce::FileInputStream in (file);
        if (!in.openedOk())
            return false;
        juce::uint8 head[11] = {};
        if (in.read (head, sizeof (head)) != (int)sizeof (head))
            return false;
        return head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F' && head[8] == 'A' &&
               head[9] == 'I' && head[10] == 0x02;
    }

    juce::String resolvedPath (const juce::String& path)
    {
        char resolved[PATH_MAX];
        // Resolves symbolic links and relative parts; an empty string means the path could not be
        // resolved, and callers treat that as a failure.
        return ::realpath (path.toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved) : juce::String();
    }

    /** Every child of an AppImage inherits APPIMAGE; only the runtime's own mount, APPDIR, holding
        our executable shows that the AppImage named is the one we run from. */
    bool runsFromItsOwnAppImage()
    {
        const auto appDir = juce::SystemStats::getEnvironmentVariable ("APPDIR", {});
        // A missing or relative APPDIR fails at once, so an empty value never reaches realpath.
        if (!juce::File::isAbsolutePath (appDir))
            return false;
        const auto mount = resolvedPath (appDir);
        const auto executable = resolvedPath ("/proc/self/exe");
        // Example: APPDIR resolving to /tmp/.mount_ab12 and /proc/self/exe to
        // /tmp/.mount_ab12/usr/bin/quenbarrow gives true; an executable outside that mount gives
        // false.
        return mount.isNotEmpty() && executable.isNotEmpty() && juce::File (executable).isAChildOf (juce::File (mount));
    }

    /** Made with mkdir so it is private from the start and never an existing folder reused. */
    bool makePrivateFolder (const juce::File& folder)
    {
        // mkdir fails when the name already exists, so a folder that something else prepared is
        // never used.
        return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0;
    }

    /** An unreadable file hashes to nothing rather than to the 32 zero bytes JUCE gives it. */
    juce::String sha256Of (const juce::File& file)
    {
        juce::FileInputStream in (file);
        if (!in.openedOk())
            return {};
        // Hex text, compared with the manifest's sha256 regardless of case.
        return juce::SHA256 (in).toHexString();
    }

    void fetchAndVerify (const osl::UpdateInfo& info, const juce::File& payload, const std::shared_ptr<osl::Work>& work)
    {
        {
            // The inner scope closes the output stream before the file is hashed, so the digest
            // covers the whole written file.
            juce::FileOutputStream out (payload, fileBufferSize);
            if (!out.getStatus().wasOk())
                fail (messages::cannotWrite);

            // info.size becomes expectedBytes: a positive size must match the body exactly, 0
            // leaves the length unchecked.
            osl::fetchHttps (info.url, out, artifactLimit, work, info.size);

            out.flush();
            if (!out.getStatus().wasOk())
                fail (messages::cannotFlush);
        }

        failIfCancelled (*work);
        const auto digest = sha256Of (payload);
        // An empty digest, from a payload that could not be reopened, fails like a mismatch; the
        // payload is never run or made executable before this check.
        if (digest.isEmpty() || !digest.equalsIgnoreCase (info.sha256))
            fail (messages::checksum);

        failIfCancelled (*work);
        if (!isType2AppImage (payload))
            fail (messages::payloadNotAppImage);

        // The helper script later refuses a target that is not executable, so this bit must be set
        // before the swap.
        if (!payload.setExecutePermission (true))
            fail (messages::notExecutable);
        failIfCancelled (*work);
    }

    void stage (const osl::UpdateInfo& info, Staged& staged, const std::shared_ptr<osl::Work>& work)
    {
        // The target checks run in order from cheapest to the process check; any one failing ends
        // the update before anything is written.
        const auto appImage = juce::SystemStats::getEnvironmentVariable ("APPIMAGE", {});
        if (appImage.isEmpty() || !juce::File::isAbsolutePath (appImage))
            fail (messages::notAppImage);

        const juce::File target (appImage);
        if (!target.existsAsFile())
            fail (messages::targetMissing);
        if (!isType2AppImage (target))
            fail (messages::notOurAppImage);
        if (!runsFromItsOwnAppImage())
            fail (messages::notRunningFromIt);
        if (target.isSymbolicLink())
            fail (messages::symbolicLink);

        // Beside the target, so the staging folder normally shares its filesystem and the helper's
        // moves can be renames; the UUID keeps each attempt's name unique.
        const auto root = target.getSiblingFile (".quenbarrow-update-" + juce::Uuid().toString());
        if (!makePrivateFolder (root))
            fail (messages::noStaging);

        const auto payload = root.getChildFile ("Quenbarrow.AppImage");
        try
        {
            fetchAndVerify (info, payload, work);
        }
        catch (const osl::Failure& failure)
        {
            // The folder is left in place on failure, and its path is added so the user can find
            // the partial download.
            fail (failure.message + messages::stagingSuffix + root.getFullPathName());
        }

        // Staged is filled only after every check passed, so requestPermission never sees half-set
        // paths.
        staged.root = root;
        staged.target = target;
        staged.payload = payload;
    }
} // namespace

namespace
{
    /** The host's one-shot answer. Released unanswered, it postpones the install. */
    struct Permission
    {
        std::atomic<bool> answered{ false };
        // Set by requestPermission; runs only from the destructor and only if proceed never ran.
        std::function<void()> cancel;

        Permission() = default;
        ~Permission()
        {
            // Runs when the last copy of proceed is released, that is when the host's guard lets
            // go of it without calling it.
            if (!answered && cancel)
                cancel();
        }

        JUCE_DECLARE_NON_COPYABLE (Permission)
    };
} // namespace

void AppUpdater::Impl::download (const osl::UpdateInfo& info)
{
    // Set before the background step starts; it is cleared only by the postponement path.
    busy = true;
    auto staged = std::make_shared<Staged>();

    // The lambda ignores its Work& argument and uses the captured shared pointer, because
    // fetchHttps takes shared ownership of the Work.
    run ([staged, info, sharedWork = work] (osl::Work&) { stage (info, *staged, sharedWork); },
         [staged] (Impl& impl) { impl.requestPermission (staged); });

    notifyStatus ("Downloading and verifying Quenbarrow " + info.version + "...");
}

void AppUpdater::Impl::requestPermission (const std::shared_ptr<Staged>& staged)
{
    // Copied, so the guard called below stays the same even if the owner's member changes
    // meanwhile.
    const auto guard = owner.unsavedDocumentGuard;
    if (!guard)
    {
        report (messages::noGuard, true);
        return;
    }

    juce::WeakReference<AppUpdater> self (&owner);
    auto host = parent;
    // The generation at the time of asking; a reply that arrives after it has changed is dropped
    // by both callbacks.
    const auto asked = generation;

    // Both only post: the host may answer from any thread, the work happens on this one.
    auto permission = std::make_shared<Permission>();
    // cancel does not capture permission, so the Permission does not keep itself alive through its
    // own callback.
    permission->cancel = [self, host, asked]
    {
        juce::MessageManager::callAsync (
            [self, host, asked]
            {
                if (self == nullptr || host == nullptr || self->impl->generation != asked)
                    return;
                // Postponing leaves the staged files in place and lets the updater start another
                // check.
                self->impl->busy = false;
                self->impl->notifyStatus (messages::postponed);
            });
    };

    std::function<void()> proceed = [self, host, staged, permission, asked]
    {
        // exchange makes only the first call count; further calls from the host do nothing.
        if (permission->answered.exchange (true))
            return;
        juce::MessageManager::callAsync (
            [self, host, staged, asked]
            {
                if (self == nullptr || host == nullptr || self->impl->generation != asked)
                    return;
                self->impl->installAfterPermission (staged);
            });
    };
    // From here proceed holds the only reference, so the Permission lives exactly as long as the
    // host keeps proceed.
    permission.reset();

    // The host may call proceed now, later, on any thread, or never; never leads to the
    // postponement posted by Permission's destructor.
    guard (std::move (proceed));
}

} // namespace quenbarrow
