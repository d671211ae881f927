#include "AppUpdaterImpl.h"

namespace quenbarrow
{

AppUpdater::Impl::Impl (AppUpdater& o, juce::Component& p)
    : owner (o), parent (&p), work (std::make_shared<osl::Work>()),
      pool (juce::ThreadPoolOptions{}.withNumberOfThreads (1))
{
}

AppUpdater::Impl::~Impl() = default;

void AppUpdater::Impl::check (bool)
{
    // No update feed is built yet: nothing to check and nothing to say.
}

void AppUpdater::Impl::notifyStatus (const juce::String& text)
{
    // A copy, so the handler may replace the callback while it runs.
    if (auto callback = owner.onStatus)
        callback (text);
}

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
    masterReference.clear();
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
