#pragma once

#include "HttpsFetch.h"
#include "UpdateInfo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

namespace osl
{

/** Manifest text as JSON, or a void var when it does not parse. Text that would make JUCE's
    parser recurse too deep or misread it is refused before the parser sees it: parse every
    manifest through this. */
juce::var parseManifestJson (const juce::String& manifestText);

/** What the client knows of the one product and platform it checks for. */
struct UpdaterConfig
{
    /** Lower-case; part of the feed path and the first part of every settings key. */
    juce::String productId;
    /** Names the manifest's platform block and is the second part of every settings key. */
    juce::String platform;
    juce::String currentVersion;
    juce::String feedRoot;
    /** How long a good check counts as recent; 0 or less: never. */
    juce::int64 checkIntervalMs = 0;
};

/** Turns the feed root into the manifest's address, evaluates manifests, and keeps the check
    state in the settings file that all of the maker's applications share. Message thread only.
*/
class UpdaterClient
{
public:
    /** The validator is borrowed and may be null. Opens nothing. */
    UpdaterClient (UpdaterConfig&& config, UpdateValidator* validator);
    ~UpdaterClient();

    /** The feed root, trimmed and without trailing slashes, + "/" + product + "/update.json". */
    juce::String manifestUrl() const;
    /** product + "." + platform + "." */
    juce::String settingsKey() const;

    /** The maker-wide settings file, opened on first use and kept open. */
    juce::PropertiesFile& settings();

    /** A good check was stored less than the check interval ago. */
    bool checkedRecently();
    /** Stores now as the last good check and saves; false when the file could not be written. */
    bool markChecked();
    /** False only when the version equals the one the user chose to skip. */
    bool shouldOffer (const juce::String& version);
    bool setSkippedVersion (const juce::String& version);
    bool clearSkippedVersion();

    /** The manifest for the configured platform and version, the validator's veto applied. */
    UpdateInfo evaluate (const juce::String& manifestText) const;

    /** The manifest's release for a platform, compared with the running version. */
    static UpdateInfo parseManifest (const juce::String& manifestText, const juce::String& platform,
                                     const juce::String& currentVersion);

    /** Fetches, caches and evaluates the manifest; calls back once on the message thread,
        never when the client is destroyed while its fetch is in flight. Without force, a
        recent check answers from the stored manifest unless it is stale. */
    void checkForUpdateAsync (std::function<void (const UpdateInfo&)> callback, bool force);

private:
    bool writeValues (std::initializer_list<std::pair<juce::String, juce::String>> values);
    UpdateInfo failedCheck (const juce::String& error) const;
    void deliverFetch (const std::shared_ptr<Work>& work, bool succeeded, const juce::String& body,
                       const juce::String& error, const std::function<void (const UpdateInfo&)>& callback);

    juce::String productId;
    juce::String platform;
    juce::String currentVersion;
    juce::String feedRoot;
    juce::int64 checkIntervalMs;
    UpdateValidator* validator;
    std::unique_ptr<juce::PropertiesFile> settingsFile;

    /** Values of ours that a failed save left unwritten: a reload must not lose them. */
    juce::StringPairArray unsaved{ false };
    /** Fetches in flight, cancelled when the client goes so their threads end soon. */
    std::vector<std::shared_ptr<Work>> fetches;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdaterClient)
    JUCE_DECLARE_NON_COPYABLE (UpdaterClient)
};

} // namespace osl
