#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace osl
{

/** The state a background transfer shares with the thread that may cancel it. */
struct Work
{
    /** Set once, never cleared; transfers stop at their next checkpoint. */
    std::atomic<bool> cancelled{ false };
    /** Guards active. */
    juce::CriticalSection lock;
    /** The stream of the request in progress, kept alive here so a canceller can reach it. */
    std::shared_ptr<juce::WebInputStream> active;
};

/** The one exception a transfer throws; message is the user-facing text. */
struct Failure
{
    juce::String message;
};

/** Sets the cancel flag, then cancels the registered stream outside the lock, so a blocked
    connect or read returns. Any thread. */
void cancelWork (Work& work);

/** True for an absolute HTTPS address with a host and without user information, fragment or
    white space. */
bool isHttpsUrl (const juce::String& text);

/** A plain HTTPS GET of url into out, following at most five redirects by hand so that every
    hop is tested by isHttpsUrl. Stops at maxBytes, after fifteen minutes, or when the work is
    cancelled; expectedBytes above 0 must match the body exactly. Blocks; throws Failure. */
void fetchHttps (juce::String url, juce::OutputStream& out, juce::int64 maxBytes, const std::shared_ptr<Work>& work,
                 juce::int64 expectedBytes);

} // namespace osl
