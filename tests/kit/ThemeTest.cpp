/*
 * Tests the Theme registry: mode and desktop darkness, metrics variants, listener notification,
 * mode text, and storing the mode in a shared settings file. The ThemeRegistry fixture drives the
 * desktop through the test seam, so a darkness change can reach the registry or pass unheard, and
 * it restores system mode afterwards. CountingListener is registered for its whole lifetime and
 * counts notifications. Its optional hook lets a test change the listener list while a
 * notification is running. The settings tests point HOME at a fresh folder, so each one starts
 * with no file.
 */
#include "kit/Theme.h"
#include "kit/ThemeTestSeam.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Asked while static objects are made, before main has started JUCE's message loop.
const bool darkBeforeMessageLoop = Theme::isDark();
// Read in the same static initialisation, after isDark, to show that call installed no watcher.
const bool watcherBeforeMessageLoop = Theme::detail::isWatcherInstalled();

struct CountingListener final : public Theme::Listener
{
    // Registered by the constructor and removed by the destructor, so each listener is on the list
    // only while it exists.
    CountingListener() { Theme::addListener (this); }
    ~CountingListener() override { Theme::removeListener (this); }

    void themeChanged() override
    {
        ++calls;
        if (onChange)
            onChange();
    }

    int calls = 0;
    std::function<void()> onChange;
};

/** Puts the registry into a known state and gives the desktop back afterwards. */
class ThemeRegistry : public ::testing::Test
{
protected:
    // Every test starts in light mode on a light desktop the registry has heard about.
    void SetUp() override { resetTo (Theme::ThemeMode::light, false); }

    void TearDown() override
    {
        Theme::setMetricsVariant (0);
        resetTo (Theme::ThemeMode::system, false);
        // nullopt ends the simulated desktop, and false keeps that change from reaching the
        // registry.
        Theme::detail::simulateDesktopDarkMode (std::nullopt, false);
    }

    static void resetTo (Theme::ThemeMode mode, bool desktopDark)
    {
        // The desktop is set first and noticed, so setMode then reads the chosen darkness.
        Theme::detail::simulateDesktopDarkMode (desktopDark, true);
        Theme::setMode (mode);
    }
};

TEST (ThemeStartUp, ReadsDarkWithoutWatcherUntilTheMessageLoopExists)
{
    EXPECT_TRUE (darkBeforeMessageLoop);
    EXPECT_FALSE (watcherBeforeMessageLoop);

    // The first call once main is running installs the watcher.
    Theme::isDark();
    EXPECT_TRUE (Theme::detail::isWatcherInstalled());
}

//==============================================================================
struct Step
{
    enum Kind
    {
        setMode,
        desktopNoticed,   // the desktop changes and tells the watcher
        desktopUnnoticed, // the desktop changes without the registry hearing of it
    };
    Kind kind;
    // For setMode steps, the mode cast to int; for desktop steps, 1 for dark and 0 for light.
    int value;
};

struct TransitionCase
{
    const char* name;
    Theme::ThemeMode startMode;
    bool startDesktopDark;
    std::vector<Step> steps;
    int expectedNotifications;
    bool expectedDark;
};

TEST_F (ThemeRegistry, ModeAndDarknessTransitionsNotifyAsExpected)
{
    using M = Theme::ThemeMode;
    const auto mode = [] (M m) { return Step{ Step::setMode, (int)m }; };
    const auto noticed = [] (bool dark) { return Step{ Step::desktopNoticed, dark ? 1 : 0 }; };
    const auto unnoticed = [] (bool dark) { return Step{ Step::desktopUnnoticed, dark ? 1 : 0 }; };

    // In these cases, setting a different mode notifies once even when darkness stays the same.
    // Repeating system mode notifies only if the desktop changed unheard. A noticed desktop change
    // notifies only in system mode, and only when darkness actually changes.
    const std::vector<TransitionCase> cases{
        { "light again", M::light, false, { mode (M::light) }, 0, false },
        { "light to dark", M::light, false, { mode (M::dark) }, 1, true },
        { "dark again", M::dark, true, { mode (M::dark) }, 0, true },
        { "system on a dark desktop to dark", M::system, true, { mode (M::dark) }, 1, true },
        { "system on a light desktop to light", M::system, false, { mode (M::light) }, 1, false },
        { "system to dark on a light desktop", M::system, false, { mode (M::dark) }, 1, true },
        { "system again", M::system, false, { mode (M::system) }, 0, false },
        { "system again after an unnoticed change", M::system, false, { unnoticed (true), mode (M::system) }, 1, true },
        { "desktop turns dark in system mode", M::system, false, { noticed (true) }, 1, true },
        { "desktop reports the same setting", M::system, true, { noticed (true) }, 0, true },
        { "desktop turns light in dark mode", M::dark, true, { noticed (false) }, 0, true },
        { "then system follows the desktop", M::dark, true, { noticed (false), mode (M::system) }, 1, false },
        { "desktop turns dark in light mode", M::light, false, { noticed (true) }, 0, false },
        { "then system follows the desktop", M::light, false, { noticed (true), mode (M::system) }, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The reset comes before the listener exists, so its notifications are not counted.
        resetTo (c.startMode, c.startDesktopDark);
        CountingListener listener;

        for (const auto& step : c.steps)
        {
            if (step.kind == Step::setMode)
                Theme::setMode (static_cast<M> (step.value));
            else
                Theme::detail::simulateDesktopDarkMode (step.value != 0, step.kind == Step::desktopNoticed);
        }

        EXPECT_EQ (listener.calls, c.expectedNotifications);
        EXPECT_EQ (Theme::isDark(), c.expectedDark);
        // The palette in use must agree with isDark after the steps.
        EXPECT_EQ (Theme::getPalette().isDark, c.expectedDark);
    }
}

TEST_F (ThemeRegistry, MetricsVariantNotifiesOnlyWhenItChanges)
{
    CountingListener listener;
    Theme::setMetricsVariant (0);
    EXPECT_EQ (listener.calls, 0);

    Theme::setMetricsVariant (1);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (Theme::getMetricsVariant(), 1);
    // A copy taken before switching back, so the comparison uses variant one's values.
    const auto variantOne = Theme::getMetrics();

    Theme::setMetricsVariant (1);
    EXPECT_EQ (listener.calls, 1);

    Theme::setMetricsVariant (0);
    const auto& variantZero = Theme::getMetrics();
    // Byte-for-byte equality: both variants hold the same metric values.
    EXPECT_EQ (std::memcmp (&variantOne, &variantZero, sizeof (Theme::Metrics)), 0);
    EXPECT_EQ (variantZero.toolbarThickness, Theme::getToolbarThickness());
    EXPECT_EQ (variantZero.cogDragGain, Theme::getCogDragGain());
}

TEST_F (ThemeRegistry, MetricGettersReturnTheTableValues)
{
    // static_assert requires these two getters to be compile-time constants.
    static_assert (Theme::getToolButtonSize() == 24);
    static_assert (Theme::getToolbarThickness() == 36);
    EXPECT_FLOAT_EQ (Theme::getLedIconScale(), 0.5f);
    EXPECT_FLOAT_EQ (Theme::getLedTextScale(), 0.85f);
    EXPECT_FLOAT_EQ (Theme::getNotchDepth(), 30.0f);
    EXPECT_EQ (Theme::getCogSize(), 46);
    EXPECT_EQ (Theme::getCogTurnMs(), 140);
    EXPECT_FLOAT_EQ (Theme::getCogWheelStep(), 0.048828125f);
    EXPECT_FLOAT_EQ (Theme::getGlowBottomWeight(), 4.1f);
    EXPECT_FLOAT_EQ (Theme::getMetrics().dividerAlpha, 0.06f);
}

//==============================================================================
TEST_F (ThemeRegistry, ListenersAreHeldOnceAndToldInOrder)
{
    std::vector<int> order;
    CountingListener first, second;
    first.onChange = [&] { order.push_back (1); };
    second.onChange = [&] { order.push_back (2); };
    // first is already registered by its constructor, so adding it again must not make it run
    // twice, and a null listener is ignored.
    Theme::addListener (&first);
    Theme::addListener (nullptr);

    Theme::notifyListeners();
    EXPECT_EQ (order, (std::vector<int>{ 1, 2 }));
    EXPECT_EQ (first.calls, 1);

    // Removing one that is not there, or nothing at all, does nothing.
    Theme::removeListener (&first);
    Theme::removeListener (&first);
    Theme::removeListener (nullptr);
    // second, still registered, is told again while first is not.
    Theme::notifyListeners();
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 2);
}

TEST_F (ThemeRegistry, ListenersChangedDuringANotificationFollowTheListRules)
{
    CountingListener remover, removed, last;
    auto added = std::make_unique<CountingListener>();
    // Taken off the list at once, so it starts unregistered.
    Theme::removeListener (added.get());

    // remover was registered first and so runs first; removed and last come after it in the list.
    remover.onChange = [&]
    {
        Theme::removeListener (&remover);
        Theme::removeListener (&removed);
        Theme::addListener (added.get());
    };

    Theme::notifyListeners();
    EXPECT_EQ (remover.calls, 1);
    // A listener removed before its turn in a running notification is skipped, and one added
    // during it waits for the next notification.
    EXPECT_EQ (removed.calls, 0);
    EXPECT_EQ (last.calls, 1);
    EXPECT_EQ (added->calls, 0);

    Theme::notifyListeners();
    // remover took itself off, so the second round reaches only last and added.
    EXPECT_EQ (remover.calls, 1);
    EXPECT_EQ (added->calls, 1);
    EXPECT_EQ (last.calls, 2);
}

//==============================================================================
TEST (ThemeModeText, ConvertsBothWays)
{
    using M = Theme::ThemeMode;
    // Reading trims whitespace and ignores case; anything else, including empty text and auto,
    // means system.
    const std::vector<std::pair<juce::String, M>> reads{
        { " Dark ", M::dark }, { "LIGHT", M::light }, { "light", M::light },   { "\tdark\n", M::dark },
        { "auto", M::system }, { "", M::system },     { "system", M::system }, { "darkish", M::system },
    };
    for (const auto& [text, mode] : reads)
        EXPECT_EQ (Theme::modeFromString (text), mode) << text;

    EXPECT_EQ (Theme::modeToString (M::light), "light");
    EXPECT_EQ (Theme::modeToString (M::dark), "dark");
    EXPECT_EQ (Theme::modeToString (M::system), "system");
    // A value outside the enum is written as system.
    EXPECT_EQ (Theme::modeToString (static_cast<M> (7)), "system");
}

/** Gives each test a home folder of its own, so the shared settings file starts absent. */
class SharedSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        // The process HOME now points at the fresh folder, where settingsFile expects the shared
        // file; TearDown puts the old value back.
        home = quenbarrow::test::temporaryFolder();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File settingsFile() const { return home.getChildFile ("Ostrel Lane/Ostrel Lane.settings"); }

    juce::String previousHome;
    juce::File home;
};

TEST_F (SharedSettings, LoadingWithoutAFileGivesSystemAndWritesNothing)
{
    // With no file the mode is system, and loading must create neither the file nor its folder.
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::system);
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_FALSE (home.getChildFile ("Ostrel Lane").exists());
}

TEST_F (SharedSettings, SavedModeIsReadBackAndOtherKeysSurvive)
{
    {
        // The settings object ends with this block, before saveMode opens the same file.
        auto settings = openMakerSettings();
        EXPECT_EQ (settings->getFile(), settingsFile());
        // Keys carry the app name as a prefix, so these unrelated entries must survive the save.
        settings->setValue ("quenbarrow.linux.lastSkippedVersion", "1.2.3");
        settings->setValue ("otherapp.themeMode", "dark");
    }

    Theme::saveMode ("quenbarrow", Theme::ThemeMode::light);
    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::light);

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    // The file uses JUCE's properties XML: each key is a child element with name and val
    // attributes.
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    const auto valueOf = [&] (const juce::String& key)
    {
        for (auto* e : xml->getChildIterator())
            if (e->getStringAttribute ("name") == key)
                return e->getStringAttribute ("val");
        return juce::String ("<missing>");
    };
    EXPECT_EQ (valueOf ("quenbarrow.themeMode"), "light");
    EXPECT_EQ (valueOf ("quenbarrow.linux.lastSkippedVersion"), "1.2.3");
    EXPECT_EQ (valueOf ("otherapp.themeMode"), "dark");

    Theme::saveMode ("quenbarrow", Theme::ThemeMode::dark);
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::dark);
    // Each app name reads its own key, so the other app still gets dark.
    EXPECT_EQ (Theme::loadMode ("otherapp"), Theme::ThemeMode::dark);
    Theme::saveMode ("quenbarrow", static_cast<Theme::ThemeMode> (9));
    // An out-of-range mode is stored as the text system.
    EXPECT_EQ (openMakerSettings()->getValue ("quenbarrow.themeMode"), "system");
}

TEST_F (SharedSettings, UnrecognisedStoredTextReadsAsSystem)
{
    openMakerSettings()->setValue ("quenbarrow.themeMode", "  DARK ");
    // Stored text is read the way modeFromString reads it, ignoring padding and case.
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::dark);
    openMakerSettings()->setValue ("quenbarrow.themeMode", "sepia");
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::system);

    // A file that is not valid settings XML reads as system instead of failing.
    settingsFile().replaceWithText ("not a settings file");
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::system);
}
} // namespace
