/*
 * Runs the install road after the host has allowed it: a background step starts and waits for the
 * install helper, and the completion arms it and quits the application so the helper can swap the
 * AppImage. If arming is impossible the helper is left unarmed, and it then exits without touching
 * the running app once the process ends.
 */
#include "AppUpdaterImpl.h"
#include "InstallHelper.h"

#include <unistd.h>

namespace quenbarrow
{

void AppUpdater::Impl::installAfterPermission (const std::shared_ptr<Staged>& staged)
{
    // Both values are copied out so the background step touches no member of Impl.
    const auto readyTimeoutMs = helperReadyTimeoutMs;
    const auto pid = (int)::getpid();

    run ([staged, readyTimeoutMs, pid] (osl::Work& w) { startInstallHelper (*staged, w, readyTimeoutMs, pid); },
         [staged] (Impl& impl)
         {
             if (juce::JUCEApplication::getInstance() == nullptr)
             {
                 impl.report ("Cannot restart outside a JUCE application. The update helper remains disarmed.", true);
                 return;
             }

             // Without the armed file the helper, once this process ends, exits without changing
             // anything.
             if (!armInstallHelper (staged->root))
             {
                 impl.report ("Cannot authorize the update helper. The running app was not changed.", true);
                 return;
             }

             // The host has already allowed closing; busy stays set until the application ends.
             juce::JUCEApplicationBase::quit();
         });

    notifyStatus ("Preparing restart. Recovery files: " + staged->root.getFullPathName());
}

} // namespace quenbarrow
