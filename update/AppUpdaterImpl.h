#pragma once

#include "AppUpdater.h"

namespace quenbarrow
{

/** The updater's state. Until the feed check is built the updater stays idle: it is never busy
    and a check does nothing.
*/
class AppUpdater::Impl
{
public:
    Impl (AppUpdater& owner, juce::Component& parent);

    void check (bool userInitiated);
    /** Passes text to onStatus through a copy of the callback; busy is unchanged. */
    void notifyStatus (const juce::String& text);

    AppUpdater& owner;
    juce::WeakReference<juce::Component> parent;
    bool busy = false;
};

} // namespace quenbarrow
