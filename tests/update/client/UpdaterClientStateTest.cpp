/*
 * Checks the state UpdaterClient keeps in the settings file it shares with Theme: the manifest
 * address and key prefix, the last check time and the skipped version. Each test starts and ends
 * with the file deleted, and stored reads values through a separate reader, so a value counts only
 * once it has reached the disk. The later tests interleave Theme's writes with the client's and
 * force a failed save, checking that neither writer's value is lost.
 */
#include "update/client/UpdaterClient.h"

#include "kit/Theme.h"

#include <gtest/gtest.h>

namespace
{

// 24 × 3600 × 1000 milliseconds.
constexpr juce::int64 day = 86400000;

osl::UpdaterConfig config (const juce::String& feedRoot = "https://updates.example/feed", juce::int64 interval = day)
{
    return { "quenbarrow", "linux", "0.1.3", feedRoot, interval };
}

class UpdaterClientState : public ::testing::Test
{
protected:
    // Deleting both before and after keeps a value from one test or run out of the next.
    void SetUp() override { openMakerSettings()->getFile().deleteFile(); }
    void TearDown() override { openMakerSettings()->getFile().deleteFile(); }

    /** The value as a fresh reader of the file sees it. */
    static juce::String stored (const juce::String& key) { return openMakerSettings()->getValue (key); }
};

// Surrounding whitespace and trailing slashes are dropped before /product/update.json is appended,
// so a root of only slashes or blanks leaves just "/quenbarrow/update.json".
TEST_F (UpdaterClientState, FormsTheManifestAddressFromTheFeedRoot)
{
    struct Row
    {
        const char* feedRoot;
        const char* address;
    };
    const Row rows[] = {
        { "https://updates.example/feed", "https://updates.example/feed/quenbarrow/update.json" },
        { "  https://updates.example/feed///  ", "https://updates.example/feed/quenbarrow/update.json" },
        { "///", "/quenbarrow/update.json" },
        { " \t ", "/quenbarrow/update.json" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (osl::UpdaterClient (config (row.feedRoot), nullptr).manifestUrl(), row.address) << row.feedRoot;

    osl::UpdaterClient client (config(), nullptr);
    // Keys are prefixed by product and platform, then a dot.
    EXPECT_EQ (client.settingsKey(), "quenbarrow.linux.");
    // Building the address and the key must not create the settings file.
    EXPECT_FALSE (openMakerSettings()->getFile().exists()) << "neither reads the settings";
}

// The file sits in a folder under the home directory, and settings() hands back the same object on
// each call.
TEST_F (UpdaterClientState, OpensTheMakersSharedSettingsFile)
{
    osl::UpdaterClient client (config(), nullptr);
    const auto file = client.settings().getFile();
    EXPECT_EQ (file, juce::File ("~/Ostrel Lane/Ostrel Lane.settings"));
    EXPECT_EQ (&client.settings(), &client.settings());

    // The first write creates the file, in JUCE's properties XML with a PROPERTIES root.
    ASSERT_TRUE (client.markChecked());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr) << "stored as XML";
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
}

// A stored time ahead of the clock still counts as recent; an interval of 0 or less never does,
// nor does an unreadable, empty or negative value, the lowest 64-bit number included.
TEST_F (UpdaterClientState, CountsAGoodCheckAsRecentWithinTheInterval)
{
    const auto now = juce::Time::currentTimeMillis();
    const auto hour = juce::int64 (3600000);
    struct Row
    {
        const char* what;
        juce::String stored;
        juce::int64 interval;
        bool recent;
    };
    const Row rows[] = {
        { "23 hours ago", juce::String (now - 23 * hour), day, true },
        { "25 hours ago", juce::String (now - 25 * hour), day, false },
        { "an hour ahead of the clock", juce::String (now + hour), day, true },
        { "just now, interval 0", juce::String (now), 0, false },
        { "just now, negative interval", juce::String (now), -5, false },
        { "junk", "soon", day, false },
        { "nothing", {}, day, false },
        { "negative", "-100", day, false },
        { "the lowest 64-bit number", "-9223372036854775808", day, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        osl::UpdaterClient client (config ({}, row.interval), nullptr);
        client.settings().setValue ("quenbarrow.linux.lastCheckTimeMs", row.stored);
        EXPECT_EQ (client.checkedRecently(), row.recent);
    }

    osl::UpdaterClient client (config(), nullptr);
    ASSERT_TRUE (client.markChecked());
    EXPECT_TRUE (client.checkedRecently());
    // The stored time must lie within a minute of now.
    EXPECT_NEAR ((double)stored ("quenbarrow.linux.lastCheckTimeMs").getLargeIntValue(),
                 (double)juce::Time::currentTimeMillis(), 60000.0);
}

// The skip compares exact text: "1.2.0 " and "1.2" are still offered, though compareVersions ranks
// "1.2" equal to "1.2.0".
TEST_F (UpdaterClientState, SkipsExactlyTheStoredVersionAndSavesAtOnce)
{
    osl::UpdaterClient client (config(), nullptr);
    EXPECT_TRUE (client.shouldOffer ("1.2.0"));

    ASSERT_TRUE (client.setSkippedVersion ("1.2.0"));
    EXPECT_EQ (stored ("quenbarrow.linux.lastSkippedVersion"), "1.2.0") << "saved before returning";
    EXPECT_FALSE (client.shouldOffer ("1.2.0"));
    EXPECT_TRUE (client.shouldOffer ("1.2.1"));
    EXPECT_TRUE (client.shouldOffer ("1.2.0 "));
    EXPECT_TRUE (client.shouldOffer ("1.2"));

    ASSERT_TRUE (client.clearSkippedVersion());
    EXPECT_TRUE (client.shouldOffer ("1.2.0"));
    // Clearing stores an empty value rather than removing the key.
    EXPECT_TRUE (openMakerSettings()->containsKey ("quenbarrow.linux.lastSkippedVersion")) << "kept, empty";
    EXPECT_EQ (stored ("quenbarrow.linux.lastSkippedVersion"), "");
}

// Theme writes the same file through its own object; each client save must keep Theme's latest
// mode rather than the copy the client read earlier.
TEST_F (UpdaterClientState, KeepsTheAppearanceTheThemeSavedBetweenItsWrites)
{
    auto client = std::make_unique<osl::UpdaterClient> (config(), nullptr);
    Theme::saveMode ("quenbarrow", Theme::ThemeMode::light);
    ASSERT_TRUE (client->setSkippedVersion ("1.0")); // the client's file object now holds "light"

    Theme::saveMode ("quenbarrow", Theme::ThemeMode::dark);
    ASSERT_TRUE (client->markChecked());
    ASSERT_TRUE (client->clearSkippedVersion());
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::dark);

    Theme::saveMode ("quenbarrow", Theme::ThemeMode::light);
    // Destroying the client must not write back the mode its object held before Theme's last save.
    client.reset();
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::light);
}

// A folder at the file's path makes every save fail.
TEST_F (UpdaterClientState, KeepsAValueAFailedSaveLeftForTheNextWrite)
{
    osl::UpdaterClient client (config(), nullptr);
    const auto file = client.settings().getFile();
    ASSERT_TRUE (file.createDirectory()); // where the file should be: no save can succeed

    EXPECT_FALSE (client.setSkippedVersion ("1.0"));
    // A failed save still leaves the skip in effect in memory.
    EXPECT_FALSE (client.shouldOffer ("1.0")) << "the value stays in the open object";

    ASSERT_TRUE (file.deleteRecursively());
    Theme::saveMode ("quenbarrow", Theme::ThemeMode::dark);
    // Once saving works again, the next write stores the skipped version it kept and leaves
    // Theme's newer mode in place.
    ASSERT_TRUE (client.markChecked());
    EXPECT_EQ (stored ("quenbarrow.linux.lastSkippedVersion"), "1.0");
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::dark);
}

} // namespace
