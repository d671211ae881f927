/*
 * Checks one product and platform for updates and keeps the check state in the shared settings
 * file. When an unforced check comes within the check interval and the cached manifest is not
 * stale, checkForUpdateAsync answers from that cache. Otherwise it fetches over HTTPS on a
 * background thread and posts the result to the message thread, where deliverFetch caches the body
 * and the check time, then evaluates it. Every settings write goes through writeValues, which
 * reloads the file first and keeps values from a failed save in unsaved. Fetches in flight are
 * held in fetches; destruction clears the weak references and cancels them, so late replies find
 * no owner and are dropped.
 */
#include "UpdaterClient.h"

#include "HttpsTransfer.h"
#include "LeadingInteger.h"
#include "UpdaterClientTestSeam.h"

#include "kit/Theme.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace osl
{

namespace
{
    namespace keys
    {
        // Suffixes stored under settingsKey(), so product "synth" on platform "mac" keeps its
        // check time under "synth.mac.lastCheckTimeMs".
        constexpr const char* lastCheckTime = "lastCheckTimeMs";
        constexpr const char* skippedVersion = "lastSkippedVersion";
        constexpr const char* manifest = "lastManifest";
    } // namespace keys

    namespace messages
    {
        constexpr const char* noContact = "Could not contact the update server";
        constexpr const char* httpStatus = "Update server returned HTTP ";
        constexpr const char* emptyResponse = "Update server returned an empty response";
    } // namespace messages

    // Largest manifest body fetchHttps accepts: 1 MiB, 2^20 bytes.
    constexpr juce::int64 manifestCap = 1048576;

    // Raised before a fetch thread launches and lowered once that thread has posted its reply, or
    // at once when the launch fails.
    std::atomic<int> checksRunning{ 0 };
} // namespace

namespace detail
{
    int runningChecks()
    {
        return checksRunning;
    }
} // namespace detail

UpdaterClient::UpdaterClient (UpdaterConfig&& config, UpdateValidator* validatorToUse)
    : productId (std::move (config.productId)), platform (std::move (config.platform)),
      currentVersion (std::move (config.currentVersion)), feedRoot (std::move (config.feedRoot)),
      checkIntervalMs (config.checkIntervalMs), validator (validatorToUse)
{
}

UpdaterClient::~UpdaterClient()
{
    // Clearing first makes client.get() in every queued reply return null, so no reply reaches a
    // client being destroyed; cancelling the work then lets the threads end soon.
    masterReference.clear();
    for (auto& work : fetches)
        cancelWork (*work);

    // The save runs only when values are pending; an empty writeValues still reloads first and
    // reapplies whatever unsaved holds.
    if (settingsFile != nullptr && settingsFile->needsToBeSaved())
        writeValues ({}); // the file object's own last save would bring back others' old keys
}

juce::String UpdaterClient::manifestUrl() const
{
    // A root of "a/b// " becomes "a/b", so the address is "a/b/" + productId + "/update.json" with
    // exactly one slash between the parts.
    auto root = feedRoot.trim();
    while (root.endsWithChar ('/'))
        root = root.dropLastCharacters (1);
    return root + "/" + productId + "/update.json";
}

juce::String UpdaterClient::settingsKey() const
{
    return productId + "." + platform + ".";
}

juce::PropertiesFile& UpdaterClient::settings()
{
    // Opened lazily, so constructing the client touches no file.
    if (settingsFile == nullptr)
        settingsFile = openMakerSettings();
    return *settingsFile;
}

bool UpdaterClient::checkedRecently()
{
    // An interval of zero or below turns caching off: every unforced check fetches.
    if (checkIntervalMs <= 0)
        return false;
    // A stored time that leadingInteger reads as zero or below counts as no check at all.
    const auto checked = detail::leadingInteger (settings().getValue (settingsKey() + keys::lastCheckTime));
    if (checked <= 0)
        return false;
    // A time ahead of the clock is recent until the interval has passed from it.
    return juce::Time::currentTimeMillis() - checked < checkIntervalMs;
}

bool UpdaterClient::markChecked()
{
    return writeValues ({ { keys::lastCheckTime, juce::String (juce::Time::currentTimeMillis()) } });
}

bool UpdaterClient::shouldOffer (const juce::String& version)
{
    const auto skipped = settings().getValue (settingsKey() + keys::skippedVersion);
    // An empty skipped version means nothing is skipped, so every version is offered.
    return skipped.isEmpty() || skipped != version;
}

bool UpdaterClient::setSkippedVersion (const juce::String& version)
{
    return writeValues ({ { keys::skippedVersion, version } });
}

bool UpdaterClient::clearSkippedVersion()
{
    // Stores the empty string rather than removing the key; shouldOffer reads empty as nothing
    // skipped.
    return writeValues ({ { keys::skippedVersion, {} } });
}

bool UpdaterClient::writeValues (std::initializer_list<std::pair<juce::String, juce::String>> values)
{
    // The theme writes the same file through objects of its own: take its latest keys first,
    // so that this save cannot bring back an old appearance. Our own unsaved values survive.
    auto& file = settings();
    file.reload();
    for (const auto& value : values)
        unsaved.set (settingsKey() + value.first, value.second);
    // Reapplies every pending value, including those a past failed save left behind, on top of the
    // freshly reloaded file.
    for (int i = 0; i < unsaved.size(); ++i)
        file.setValue (unsaved.getAllKeys()[i], unsaved.getAllValues()[i]);

    // On failure unsaved keeps the values for the next write or for the destructor.
    if (!file.saveIfNeeded())
        return false;
    unsaved.clear();
    return true;
}

UpdateInfo UpdaterClient::failedCheck (const juce::String& error) const
{
    UpdateInfo info;
    info.product = productId;
    info.platform = platform;
    info.currentVersion = currentVersion;
    info.error = error;
    return info;
}

void UpdaterClient::checkForUpdateAsync (std::function<void (const UpdateInfo&)> callback, bool force)
{
    // With no callback nothing is fetched or scheduled.
    if (!callback)
        return;

    if (!force && checkedRecently())
    {
        const auto cached = settings().getValue (settingsKey() + keys::manifest);
        // The cache is stale when its release for this platform has no version, or when
        // compareVersions ranks the running version above the cached one; a stale cache falls
        // through to a fetch.
        auto stale = false;
        if (cached.isNotEmpty() && currentVersion.trim().isNotEmpty())
        {
            const auto cachedVersion = parseManifest (cached, platform, currentVersion).version.trim();
            stale = cachedVersion.isEmpty() || compareVersions (currentVersion, cachedVersion) > 0;
        }
        if (!stale)
        {
            // A recent check with no cached manifest answers with an empty error; callAsync keeps
            // the reply asynchronous, as on the fetch path.
            auto info = cached.isNotEmpty() ? evaluate (cached) : failedCheck ({});
            juce::MessageManager::callAsync ([callback, info] { callback (info); });
            return;
        }
    }

    // The same guarded transfer as the updater's: every hop must be HTTPS, the body is capped,
    // and the client's destruction cancels it.
    auto work = std::make_shared<Work>();
    // Registered before the thread starts, so the destructor can cancel it at any point.
    fetches.push_back (work);
    juce::WeakReference<UpdaterClient> client (this);
    const auto address = manifestUrl();

    // Runs on its own thread holding only copies; it reaches the client only through the weak
    // reference, back on the message thread.
    auto fetch = [address, client, callback, work]
    {
        juce::MemoryOutputStream body (256);
        auto succeeded = false;
        juce::String text, error;
        int refusedStatus = 0;
        try
        {
            detail::TransferRules rules;
            // Any success status and an empty body pass the transfer, so an empty body is reported
            // below as emptyResponse; refusedStatus receives the status of a refused response.
            rules.anySuccessStatus = true;
            rules.emptyBodyAllowed = true;
            rules.refusedStatus = &refusedStatus;
            detail::fetchHttps (address, body, manifestCap, work, 0, {}, rules);
            text = body.toUTF8();
            succeeded = text.trim().isNotEmpty();
            if (!succeeded)
                error = messages::emptyResponse;
        }
        catch (const Failure&)
        {
            // For example, a refused 404 reads "Update server returned HTTP 404"; a failure that
            // leaves the status at 0 reads as noContact.
            error = refusedStatus > 0 ? messages::httpStatus + juce::String (refusedStatus) : messages::noContact;
        }

        juce::MessageManager::callAsync (
            [client, work, succeeded, text, error, callback]
            {
                if (auto* owner = client.get())
                    owner->deliverFetch (work, succeeded, text, error, callback);
            });
        // Lowered only after the reply is queued, so runningChecks() reaching zero means every
        // reply has been posted.
        --checksRunning;
    };

    ++checksRunning;
    // When no thread can start, the same failure reply is posted, so the callback still runs once.
    if (!juce::Thread::launch (fetch))
    {
        --checksRunning;
        juce::MessageManager::callAsync (
            [client, work, callback]
            {
                if (auto* owner = client.get())
                    owner->deliverFetch (work, false, {}, messages::noContact, callback);
            });
    }
}

void UpdaterClient::deliverFetch (const std::shared_ptr<Work>& work, bool succeeded, const juce::String& body,
                                  const juce::String& error, const std::function<void (const UpdateInfo&)>& callback)
{
    // Removed whether or not the fetch succeeded, so fetches holds only work still in flight.
    fetches.erase (std::remove (fetches.begin(), fetches.end(), work), fetches.end());
    if (!succeeded)
    {
        callback (failedCheck (error));
        return;
    }
    // Only a good body updates the cache and the check time; a failed fetch leaves both as they
    // were. The callback runs even when this save fails.
    writeValues ({ { keys::manifest, body }, { keys::lastCheckTime, juce::String (juce::Time::currentTimeMillis()) } });
    callback (evaluate (body));
}

} // namespace osl
