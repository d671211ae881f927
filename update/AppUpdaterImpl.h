#pragma once

#include "AppUpdater.h"
#include "update/client/HttpsFetch.h"
#include "update/client/UpdaterClient.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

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
    template <typename Background, typename Foreground> void run (Background background, Foreground foreground);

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

private:
    void manifestArrived (const juce::String& manifestText, bool userInitiated);
    void offerResult (int result, const osl::UpdateInfo& info);
};

template <typename Background, typename Foreground>
void AppUpdater::Impl::run (Background background, Foreground foreground)
{
    juce::WeakReference<AppUpdater> self (&owner);
    auto host = parent;
    auto* impl = this;
    auto sharedWork = work;

    pool.addJob (
        [self, host, impl, sharedWork, background = std::move (background),
         foreground = std::move (foreground)]() mutable
        {
            juce::String error;
            try
            {
                if (sharedWork->cancelled)
                    throw osl::Failure{ "Update cancelled." };
                background (*sharedWork);
            }
            catch (const osl::Failure& failure)
            {
                error = failure.message;
            }
            catch (const std::exception& e)
            {
                error = juce::String::fromUTF8 (e.what());
            }
            catch (...)
            {
                error = "The update failed unexpectedly.";
            }

            // A cancelled job posts nothing: its updater is going away.
            if (sharedWork->cancelled)
                return;

            juce::MessageManager::callAsync (
                [self, host, impl, error, foreground = std::move (foreground)]() mutable
                {
                    // The updater clears its weak references before its Impl goes, so a live
                    // reference means impl is still whole.
                    if (self == nullptr || host == nullptr)
                        return;
                    if (error.isNotEmpty())
                        impl->report (error, true);
                    else
                        foreground (*impl);
                });
        });
}

} // namespace quenbarrow
