#include "Theme.h"
#include "ThemeTestSeam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Theme
{

namespace
{
    struct State
    {
        ThemeMode mode = ThemeMode::system;
        int metricsVariant = 0;
        bool osDark = true; // until the desktop can be asked, system mode reads as dark
        bool watcherInstalled = false;
        juce::ListenerList<Listener> listeners;

        // Set from the message manager's stop until the next one starts: the desktop is
        // going away, so nothing may register with it again.
        bool messageLoopStopping = false;
        std::optional<bool> simulatedDesktopDark;
    };

    State& state()
    {
        static State s;
        return s;
    }

    bool readDesktopDarkMode()
    {
        auto& s = state();
        if (s.simulatedDesktopDark.has_value())
            return *s.simulatedDesktopDark;
        return juce::Desktop::getInstance().isDarkModeActive();
    }

    bool messageLoopAvailable()
    {
        return juce::MessageManager::getInstanceWithoutCreating() != nullptr && !state().messageLoopStopping;
    }

    /** Follows the desktop's dark-mode setting. One per process; it unregisters itself when
        JUCE shuts its desktop down and is registered again if a new message loop starts.
    */
    class OsAppearanceWatcher final : public juce::DarkModeSettingListener,
                                      private juce::MessageManager::LifetimeListener
    {
    public:
        OsAppearanceWatcher() { juce::MessageManager::addLifetimeListener (*this); }

        ~OsAppearanceWatcher() override
        {
            juce::MessageManager::removeLifetimeListener (*this);
            if (auto* desktop = juce::Desktop::getInstanceWithoutCreating())
                desktop->removeDarkModeSettingListener (this);
        }

        void install() { juce::Desktop::getInstance().addDarkModeSettingListener (this); }

        void darkModeSettingChanged() override
        {
            auto& s = state();
            const auto wasDark = s.osDark;
            s.osDark = readDesktopDarkMode();
            if (s.osDark != wasDark && s.mode == ThemeMode::system)
                notifyListeners();
        }

    private:
        void messageManagerStarting() override { state().messageLoopStopping = false; }

        void messageManagerStopping() override
        {
            auto& s = state();
            s.messageLoopStopping = true;
            s.watcherInstalled = false;
            if (auto* desktop = juce::Desktop::getInstanceWithoutCreating())
                desktop->removeDarkModeSettingListener (this);
        }
    };

    OsAppearanceWatcher& watcher()
    {
        // Static storage: reachable for the life of the process, never a heap leak.
        static OsAppearanceWatcher w;
        return w;
    }

    void ensureWatcher()
    {
        auto& s = state();
        if (s.watcherInstalled || !messageLoopAvailable())
            return;
        s.watcherInstalled = true;
        watcher().install();
        s.osDark = readDesktopDarkMode();
    }

    bool effectiveDarkness()
    {
        auto& s = state();
        switch (s.mode)
        {
            case ThemeMode::light:
                return false;
            case ThemeMode::dark:
                return true;
            case ThemeMode::system:
                break;
        }
        ensureWatcher();
        return s.osDark;
    }
} // namespace

ThemeMode getMode()
{
    return state().mode;
}

void setMode (ThemeMode newMode)
{
    auto& s = state();
    const auto oldMode = s.mode;
    const auto wasDark = effectiveDarkness();

    s.mode = newMode;
    if (messageLoopAvailable())
        s.osDark = readDesktopDarkMode();
    ensureWatcher();

    if (newMode != oldMode || effectiveDarkness() != wasDark)
        notifyListeners();
}

bool isDark()
{
    return effectiveDarkness();
}

int getMetricsVariant()
{
    return state().metricsVariant;
}

void setMetricsVariant (int newVariant)
{
    auto& s = state();
    if (newVariant == s.metricsVariant)
        return;
    s.metricsVariant = newVariant;
    notifyListeners();
}

void addListener (Listener* listener)
{
    ensureWatcher();
    // JUCE's list makes its storage on the first add and holds each listener once.
    if (listener != nullptr)
        state().listeners.add (listener);
}

void removeListener (Listener* listener)
{
    // JUCE's list asserts on null; removing nothing does nothing.
    if (listener != nullptr)
        state().listeners.remove (listener);
}

void notifyListeners()
{
    state().listeners.call ([] (Listener& l) { l.themeChanged(); });
}

juce::String modeToString (ThemeMode mode)
{
    switch (mode)
    {
        case ThemeMode::light:
            return "light";
        case ThemeMode::dark:
            return "dark";
        case ThemeMode::system:
            break;
    }
    return "system";
}

ThemeMode modeFromString (const juce::String& text)
{
    const auto word = text.trim().toLowerCase();
    if (word == "light")
        return ThemeMode::light;
    if (word == "dark")
        return ThemeMode::dark;
    return ThemeMode::system;
}

namespace
{
    juce::String modeKey (const juce::String& applicationId)
    {
        return applicationId + ".themeMode";
    }
} // namespace

ThemeMode loadMode (const juce::String& applicationId)
{
    const auto settings = openMakerSettings();
    return modeFromString (settings->getValue (modeKey (applicationId), {}));
}

void saveMode (const juce::String& applicationId, ThemeMode mode)
{
    // The file object writes its change when it is destroyed at the end of this call.
    const auto settings = openMakerSettings();
    settings->setValue (modeKey (applicationId), modeToString (mode));
}

namespace detail
{
    void simulateDesktopDarkMode (std::optional<bool> dark, bool notifyWatcher)
    {
        state().simulatedDesktopDark = dark;
        if (notifyWatcher && state().watcherInstalled)
            watcher().darkModeSettingChanged();
    }

    bool isWatcherInstalled()
    {
        return state().watcherInstalled;
    }
} // namespace detail

} // namespace Theme

std::unique_ptr<juce::PropertiesFile> openMakerSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Ostrel Lane";
    options.filenameSuffix = "settings";
    options.folderName = "Ostrel Lane";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return std::make_unique<juce::PropertiesFile> (options);
}
