/*
 * Checks an HTTPS feed for a newer release of the app and leads the user from that check to an
 * offer box. The constructor reads the feed root from the environment and creates a client only
 * for an HTTPS root without '?'; with no client, check just reports the stored configError to a
 * user who asked. check fetches the manifest on the one-thread pool through run, and
 * manifestArrived then tests product, manifest and release before offer shows a three-button box
 * whose answer goes to offerResult. busy stays set from the start of a fetch until report, a valid
 * manifest or offerResult clears it, and offer sets it again while its box is open.
 */
#include "AppUpdaterImpl.h"

#include <cstdlib>

namespace quenbarrow
{

namespace
{
    namespace messages
    {
        constexpr const char* notConfigured =
            "Updates are not configured for this build. No update feed URL has been supplied.";
        constexpr const char* badFeedRoot = "The update feed root must be an HTTPS URL without a query or fragment.";
        constexpr const char* checking = "Checking for Quenbarrow updates...";
        constexpr const char* notOurApp = "The update feed does not describe the Quenbarrow app.";
        constexpr const char* invalidManifest = "Invalid update manifest.";
        constexpr const char* upToDate = "Quenbarrow is up to date.";
        constexpr const char* badRelease =
            "The release must provide an HTTPS artifact and a valid SHA-256 checksum within the size limit.";
        constexpr const char* noGuard =
            "Installation is unavailable: the application's unsaved-document guard has not been connected.";
    } // namespace messages

    constexpr const char* productId = "quenbarrow";
    constexpr const char* currentVersion = "0.1.3";
    constexpr const char* feedVariable = "QUENBARROW_UPDATE_FEED";
    // 86400000 ms is 24 hours; manifestCap is 1 MiB and artifactLimit 1 GiB.
    constexpr juce::int64 checkIntervalMs = 86400000;
    constexpr juce::int64 manifestCap = 1048576;
    constexpr juce::uint64 artifactLimit = 1073741824;

    // The offer box's own result codes; 0 is what a dismissal gives.
    enum OfferAnswer
    {
        later = 1,
        install = 2,
        skip = 3
    };

    // An unset variable gives an empty root, which the constructor turns into notConfigured;
    // trimming first means a value of only spaces counts as unset too.
    juce::String feedRootFromEnvironment()
    {
        const auto* value = std::getenv (feedVariable);
        return value != nullptr ? juce::String::fromUTF8 (value).trim() : juce::String();
    }

    bool passesReleaseGate (const osl::UpdateInfo& info)
    {
        // Example: a 64-character checksum of mixed-case hex digits, an HTTPS url and a size of
        // 1073741824 bytes pass; one byte more, or a 63-character checksum, fails.
        return osl::isHttpsUrl (info.url) && info.sha256.length() == 64 &&
               info.sha256.containsOnly ("0123456789abcdefABCDEF") &&
               static_cast<juce::uint64> (info.size) <= artifactLimit;
    }
} // namespace

AppUpdater::Impl::Impl (AppUpdater& o, juce::Component& p)
    : owner (o), parent (&p), work (std::make_shared<osl::Work>()),
      pool (juce::ThreadPoolOptions{}.withNumberOfThreads (1))
{
    osl::UpdaterConfig config;
    config.productId = productId;
    config.platform = "linux";
    config.currentVersion = currentVersion;
    config.feedRoot = feedRootFromEnvironment();
    config.checkIntervalMs = checkIntervalMs;

    // No client is made on either error path, so every later user check ends in report with
    // configError.
    if (config.feedRoot.isEmpty())
        configError = messages::notConfigured;
    else if (osl::isHttpsUrl (config.feedRoot) && !config.feedRoot.containsChar ('?'))
        client = std::make_unique<osl::UpdaterClient> (std::move (config), nullptr);
    else
        configError = messages::badFeedRoot;
}

AppUpdater::Impl::~Impl()
{
    // A blocked connect or read returns once its stream is cancelled; the running job then
    // notices the flag at its next check, and the wait below ends.
    osl::cancelWork (*work);
    // Waits with no time limit until the running job has returned.
    pool.removeAllJobs (true, -1);
}

void AppUpdater::Impl::check (bool userInitiated)
{
    // A second check while a fetch or box is pending, or after the parent is gone, does nothing.
    if (busy || parent == nullptr)
        return;

    if (client == nullptr)
    {
        if (userInitiated)
            report (configError, false);
        return;
    }

    // The startup check is skipped when the client says it checked recently; a user's check always
    // fetches.
    if (!userInitiated && client->checkedRecently())
        return;

    ++generation;
    busy = true;

    // Shared, so the buffer outlives check and carries the fetched bytes from the pool thread to
    // the continuation.
    auto manifest = std::make_shared<juce::MemoryOutputStream> (256);
    const auto address = client->manifestUrl();
    juce::WeakReference<osl::UpdaterClient> weakClient (client.get());

    run ([address, manifest, sharedWork = work] (osl::Work&)
         { osl::fetchHttps (address, *manifest, manifestCap, sharedWork, 0); },
         [manifest, userInitiated, weakClient] (Impl& impl)
         {
             // Drops the result if the client the address came from no longer exists.
             if (weakClient == nullptr)
                 return;
             impl.manifestArrived (manifest->toUTF8(), userInitiated);
         });

    notifyStatus (messages::checking);
}

void AppUpdater::Impl::manifestArrived (const juce::String& manifestText, bool userInitiated)
{
    const auto json = osl::parseManifestJson (manifestText);
    // Product and kind are tested before the client evaluates the manifest, so a well-formed
    // manifest for another product is still refused.
    if (json["product"].toString() != productId || json["kind"].toString() != "app")
    {
        report (messages::notOurApp, true);
        return;
    }

    const auto info = client->evaluate (manifestText);
    if (!info.isValid())
    {
        report (info.error.isNotEmpty() ? info.error : juce::String (messages::invalidManifest), true);
        return;
    }

    // Only reached with a valid manifest; every failure above returns before the check is
    // recorded.
    client->markChecked();
    busy = false;

    if (!info.available)
    {
        if (userInitiated)
            report ("Quenbarrow is up to date (" + juce::String (currentVersion) + ").", false);
        else
            notifyStatus (messages::upToDate);
        return;
    }

    // An automatic check defers to shouldOffer; a user's check offers any available release that
    // passes the gate.
    if (!userInitiated && !client->shouldOffer (info.version))
        return;

    if (passesReleaseGate (info))
        offer (info);
    else
        report (messages::badRelease, true);
}

// Shared end of every error and of a user's "up to date" result; the status text goes out even
// when no box can be shown.
void AppUpdater::Impl::report (const juce::String& text, bool isError)
{
    busy = false;
    if (auto* host = parent.get())
        juce::NativeMessageBox::showMessageBoxAsync (isError ? juce::MessageBoxIconType::WarningIcon
                                                             : juce::MessageBoxIconType::InfoIcon,
                                                     "Quenbarrow updates", text, host, nullptr);
    notifyStatus (text);
}

void AppUpdater::Impl::notifyStatus (const juce::String& text)
{
    // A copy, so the handler may replace the callback while it runs.
    if (auto callback = owner.onStatus)
        callback (text);
}

void AppUpdater::Impl::offer (const osl::UpdateInfo& info)
{
    // Stays true while the box is open, so check and the host's commands stay blocked until
    // offerResult.
    busy = true;

    // Built by hand rather than as a native box: that one gives its last button, Skip, both
    // Escape and the dismissal code, so closing the box would skip the release.
    auto* box = new juce::AlertWindow ("Quenbarrow update available",
                                       "Quenbarrow " + info.version +
                                           " is available. Install and restart? Your current application "
                                           "will be kept as a recovery backup.",
                                       juce::MessageBoxIconType::InfoIcon, parent.get());
    // Escape maps to Later, so closing the box by key only defers the offer.
    box->addButton ("Later", later, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress ('l', 0, 0));
    box->addButton ("Install", install, juce::KeyPress ('i', 0, 0));
    box->addButton ("Skip", skip);

    juce::WeakReference<AppUpdater> self (&owner);
    auto host = parent;
    // The final true deletes the box once it is dismissed.
    box->enterModalState (true,
                          juce::ModalCallbackFunction::create (
                              [self, host, info] (int result)
                              {
                                  // The box can outlive the updater or its host; the weak
                                  // references keep the callback from reaching a destroyed Impl.
                                  if (self == nullptr || host == nullptr)
                                      return;
                                  self->impl->offerResult (result, info);
                              }),
                          true);
}

void AppUpdater::Impl::offerResult (int result, const osl::UpdateInfo& info)
{
    // Later and a dismissal (0) only clear busy; the version is neither skipped nor downloaded.
    busy = false;
    if (result == install)
    {
        // With no guard connected there is no way to ask about unsaved documents, so the install
        // is refused.
        if (!owner.unsavedDocumentGuard)
            report (messages::noGuard, true);
        else
            download (info);
    }
    else if (result == skip)
    {
        if (client != nullptr)
            client->setSkippedVersion (info.version);
    }
}

// Posted rather than called, so the first automatic check runs after construction; it is dropped
// if the updater or parent is destroyed first.
AppUpdater::AppUpdater (juce::Component& parent) : impl (std::make_unique<Impl> (*this, parent))
{
    juce::WeakReference<AppUpdater> self (this);
    juce::WeakReference<juce::Component> host (&parent);
    juce::MessageManager::callAsync (
        [self, host]
        {
            if (self != nullptr && host != nullptr)
                self->impl->check (false);
        });
}

AppUpdater::~AppUpdater()
{
    // First, so every continuation, box callback and permission call still pending finds the
    // updater gone; then the Impl cancels its job and waits for it.
    masterReference.clear();
    impl.reset();
}

void AppUpdater::check (bool userInitiated)
{
    impl->check (userInitiated);
}

bool AppUpdater::isBusy() const noexcept
{
    return impl->busy;
}

} // namespace quenbarrow
