#pragma once

#include "AppUpdater.h"
#include "update/client/HttpsFetch.h"
#include "update/client/UpdaterClient.h"

#include <cstdint>
#include <memory>

namespace quenbarrow
{

/** The three places of one staged update. Written by the download job only once every test has
    passed, read on the message thread after that job's continuation. */
struct Staged
{
    juce::File root;    // the private staging folder beside the running AppImage
    juce::File target;  // the running AppImage, to be replaced
    juce::File payload; // the verified new AppImage inside root
};

/** The updater's state and its three roads: check, download, install. Message thread only,
    except the background steps, which run on the one-thread pool.
*/
class AppUpdater::Impl
{
public:
    Impl (AppUpdater& owner, juce::Component& parent);
    ~Impl();

    void check (bool userInitiated);
    /** Clears busy, shows a box when the parent still exists, and passes text to onStatus. */
    void report (const juce::String& text, bool isError);
    /** Passes text to onStatus through a copy of the callback; busy is unchanged. */
    void notifyStatus (const juce::String& text);
    void offer (const osl::UpdateInfo& info);

    void download (const osl::UpdateInfo& info);
    void requestPermission (const std::shared_ptr<Staged>& staged);
    /** Starts the install helper and, once it is ready, arms it and quits (Install.cpp). */
    void installAfterPermission (const std::shared_ptr<Staged>& staged);

    /** Runs background (Work&) on the pool, then foreground (Impl&) on the message thread unless
        the updater or its parent is gone or the work was cancelled; a failure is reported. */
    template <typename Background, typename Foreground>
    void run (Background background, Foreground foreground);

    AppUpdater& owner;
    juce::WeakReference<juce::Component> parent;
    std::unique_ptr<osl::UpdaterClient> client;
    std::shared_ptr<osl::Work> work;
    juce::ThreadPool pool;
    bool busy = false;
    std::uint64_t generation = 0;
    juce::String configError;

    /** How long the install helper may take to say it is ready; tests shorten it. */
    int helperReadyTimeoutMs = 15000;
};

} // namespace quenbarrow
