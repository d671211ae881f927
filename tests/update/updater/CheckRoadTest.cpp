/*
 * Exercises the update check from feed configuration through to what the user is shown. Each test
 * publishes a manifest on the shared local HTTPS feed and builds an updater through UpdaterDriver.
 * It then inspects the alert box, the onStatus texts, the busy flag and the stored check record.
 * SetUp points QUENBARROW_UPDATE_FEED at a fresh feed root for every test. TearDown closes any box
 * left open, so no modal window leaks into the next test. The cases cover bad configuration,
 * refused manifests, the release gate, the offer and its answers, a missing install guard, an
 * unreachable server, and an updater or parent destroyed mid-check.
 */
#include "UpdaterTestSupport.h"

namespace
{

using namespace quenbarrow;
using namespace quenbarrow::test;

// These texts are compared exactly against box messages and status lists, so any change of wording
// in the updater has to be mirrored here.
const juce::String notConfigured = "Updates are not configured for this build. No update feed URL has been supplied.";
const juce::String badRoot = "The update feed root must be an HTTPS URL without a query or fragment.";
const juce::String notOurApp = "The update feed does not describe the Quenbarrow app.";
const juce::String gateText =
    "The release must provide an HTTPS artifact and a valid SHA-256 checksum within the size limit.";
const juce::String checking = "Checking for Quenbarrow updates...";
// A well-formed 64-character lower-case hex digest. The gate cases derive malformed digests from
// it by dropping or replacing a single character.
const juce::String digest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

class CheckRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test at once, printing the server's error, if the shared feed failed to start,
        // because every case depends on it.
        ASSERT_TRUE (UpdateFeed::get().started().wasOk()) << UpdateFeed::get().started().getErrorMessage();
        // A fresh root per test keeps manifests published by earlier tests from being seen by this
        // one.
        environment.set ("QUENBARROW_UPDATE_FEED", UpdateFeed::get().freshRoot());
    }

    // Closing leftover boxes keeps a modal window from one failing test from being taken as the
    // box of the next.
    void TearDown() override { closeBoxes(); }

    // Builds a release that passes the gate: an HTTPS URL, a valid digest and a size of 1000. The
    // default version 0.1.4 is newer than the 0.1.3 that the up-to-date cases report as current.
    static Release goodRelease (const juce::String& version = "0.1.4")
    {
        Release release;
        release.version = version;
        release.url = "https://127.0.0.1:1/quenbarrow.AppImage";
        release.sha256 = digest;
        release.size = "1000";
        return release;
    }

    /** A user check of the published manifest, answered by a box: its icon and message. */
    static std::pair<juce::MessageBoxIconType, juce::String> userCheckBox (UpdaterDriver& driver)
    {
        // check(true) is the user's check. The tests expect it, unlike the automatic check, to
        // report configuration problems in a box.
        driver.updater->check (true);
        auto* box = waitForBox();
        // A missing box comes back as NoIcon with a marker text, so the caller's expectations fail
        // with a readable message instead of dereferencing null.
        if (box == nullptr)
            return { juce::MessageBoxIconType::NoIcon, "no box" };
        auto answer = std::make_pair (box->getAlertType(), messageOf (*box));
        // The box is closed before returning, so a loop over cases starts each case with no modal
        // window open.
        closeBoxes();
        return answer;
    }

    ScopedEnvironment environment;
};

// With no usable root, no client may be built, and configError must carry the text that only a
// user's check reveals.
TEST_F (CheckRoad, ConfigurationTextsComeOnlyOnTheUsersCheck)
{
    struct Case
    {
        std::optional<juce::String> feed;
        juce::String text;
    };
    // Two cases mean no feed at all: unset, and blanks only. Three mean a refused root: plain
    // HTTP, a query, and a fragment.
    const std::vector<Case> cases{
        { std::nullopt, notConfigured },
        { juce::String ("   \t "), notConfigured },
        { juce::String ("http://127.0.0.1/feed"), badRoot },
        { juce::String ("https://h/?q"), badRoot },
        { juce::String ("https://h/feed#part"), badRoot },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feed.value_or ("(unset)"));
        if (c.feed.has_value())
            environment.set ("QUENBARROW_UPDATE_FEED", *c.feed);
        else
            environment.unset ("QUENBARROW_UPDATE_FEED");

        // The true argument is used wherever a test relies on the constructor's automatic check
        // actually running.
        UpdaterDriver driver (true);
        EXPECT_EQ (driver.impl().client, nullptr);
        EXPECT_EQ (driver.impl().configError, c.text);

        // The automatic check, posted by the constructor, says nothing.
        pumpMessages (300);
        // The automatic check must open no box and post no status, even though the configuration
        // is bad.
        EXPECT_EQ (openBox(), nullptr);
        EXPECT_TRUE (driver.statuses.isEmpty());

        // The user's check then shows the same text as an info box and as the only status, and
        // leaves the updater idle.
        const auto [icon, message] = userCheckBox (driver);
        EXPECT_EQ (icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (message, c.text);
        EXPECT_EQ (driver.statuses, juce::StringArray (c.text));
        EXPECT_FALSE (driver.updater->isBusy());
    }
}

TEST_F (CheckRoad, BlanksAroundTheFeedRootAreIgnored)
{
    // Leading blanks, a trailing slash and a trailing newline around the root must still reach the
    // same feed, so the published 0.1.3 manifest is found.
    environment.set ("QUENBARROW_UPDATE_FEED", "  " + UpdateFeed::get().freshRoot() + "/ \n");
    UpdateFeed::get().publish (manifestFor (goodRelease ("0.1.3")));
    UpdaterDriver driver;
    ASSERT_NE (driver.impl().client, nullptr);

    const auto [icon, message] = userCheckBox (driver);
    // The user's check names the running version in parentheses. The automatic check in the next
    // test omits it.
    EXPECT_EQ (message, "Quenbarrow is up to date (0.1.3).");
    EXPECT_EQ (icon, juce::MessageBoxIconType::InfoIcon);
}

TEST_F (CheckRoad, TheAutomaticCheckRunsOnceAndOnlyWhenNoRecentCheckWasStored)
{
    UpdateFeed::get().publish (manifestFor (goodRelease ("0.1.3")));
    {
        // This block scope destroys the first updater before the second one is built, while its
        // stored check record survives.
        UpdaterDriver driver (true);
        ASSERT_TRUE (driver.waitForStatus ([] (const juce::String& s) { return s == "Quenbarrow is up to date."; }));
        // The automatic check reports only through onStatus: the checking text, then the
        // up-to-date text without a version, and no box.
        EXPECT_EQ (driver.statuses, juce::StringArray (checking, "Quenbarrow is up to date."));
        EXPECT_EQ (openBox(), nullptr);
        EXPECT_FALSE (driver.updater->isBusy());
    }

    // The successful check was stored: the next start-up stays silent.
    auto& server = UpdateFeed::get().server();
    // Counting server requests before the second updater proves that it made no fetch at all, not
    // merely that it stayed quiet.
    const auto fetches = server.requests().size();
    juce::Component parent;
    // A bare AppUpdater, built as an application would build one, relying on the check time stored
    // by the first driver.
    AppUpdater updater (parent);
    juce::StringArray statuses;
    updater.onStatus = [&] (juce::String text) { statuses.add (text); };
    pumpMessages (500);
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_EQ (server.requests().size(), fetches);
}

TEST_F (CheckRoad, RefusedManifestsAreWarnedAboutAndNotStoredAsChecked)
{
    struct Case
    {
        const char* name;
        juce::String manifest;
        juce::String text;
    };
    // Refused manifests: a capitalised product name, a missing kind, a foreign kind, 60000
    // unclosed brackets, HTML instead of JSON, and an app manifest without a linux block. The last
    // one's text is not pinned, but it must differ from notOurApp.
    const std::vector<Case> cases{
        { "capital product", manifestFor (goodRelease(), "Quenbarrow"), notOurApp },
        { "no kind", manifestFor (goodRelease(), "quenbarrow", {}), notOurApp },
        { "other kind", manifestFor (goodRelease(), "quenbarrow", "plugin"), notOurApp },
        { "too deep", juce::String::repeatedString ("[", 60000), notOurApp },
        { "not json", "<html>feed</html>", notOurApp },
        { "no linux block", R"({"product": "quenbarrow", "kind": "app", "platforms": {"win": {}}})", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateFeed::get().publish (c.manifest);
        UpdaterDriver driver;
        // Clearing the settings drops any earlier check record, so the checkedRecently() result at
        // the end reflects only this refused check.
        driver.impl().client->settings().clear();

        const auto [icon, message] = userCheckBox (driver);
        EXPECT_EQ (icon, juce::MessageBoxIconType::WarningIcon);
        if (c.text.isNotEmpty())
            EXPECT_EQ (message, c.text);
        else
            EXPECT_TRUE (message.isNotEmpty() && message != notOurApp) << message;
        // Whatever the warning text is, it must also be the second and last status after the
        // checking text.
        EXPECT_EQ (driver.statuses, juce::StringArray (checking, message));
        EXPECT_FALSE (driver.updater->isBusy());
        // A refused manifest must not be stored as a successful check, so a later automatic check
        // still runs.
        EXPECT_FALSE (driver.impl().client->checkedRecently());
    }
}

TEST_F (CheckRoad, OlderOrEqualReleasesAreUpToDate)
{
    // Equal, lower, and a prerelease of the running 0.1.3 all count as up to date. With 0.1.2 the
    // message still shows (0.1.3), which proves that the parentheses show the running version and
    // not the published one.
    for (const auto* version : { "0.1.3", "0.1.2", "0.1.3-beta" })
    {
        SCOPED_TRACE (version);
        UpdateFeed::get().publish (manifestFor (goodRelease (version)));
        UpdaterDriver driver;
        driver.impl().client->settings().clear();

        const auto [icon, message] = userCheckBox (driver);
        EXPECT_EQ (icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (message, "Quenbarrow is up to date (0.1.3).");
        // Unlike a refused manifest, an up-to-date answer is stored as a recent check.
        EXPECT_TRUE (driver.impl().client->checkedRecently());
        EXPECT_FALSE (driver.updater->isBusy());
    }
}

TEST_F (CheckRoad, TheReleaseGateRefusesBadArtifactsEvenOnTheAutomaticCheck)
{
    struct Case
    {
        const char* name;
        juce::String url;
        juce::String sha256;
        juce::String size;
        bool offered;
    };
    const juce::String https = "https://127.0.0.1:1/q.AppImage";
    // Boundaries of the gate: 63 hex digits, a non-hex g at index 5, an http URL, a size one over
    // the limit, and a negative size are all refused. Exactly the limit and an upper-case digest
    // both pass.
    const std::vector<Case> cases{
        { "63 digits", https, digest.dropLastCharacters (1), "10", false },
        { "not hex", https, digest.replaceSection (5, 1, "g"), "10", false },
        { "http url", "http://127.0.0.1:1/q.AppImage", digest, "10", false },
        { "one byte over", https, digest, "1073741825", false },
        { "negative", https, digest, "-1", false },
        { "exactly the limit", https, digest, "1073741824", true },
        { "upper-case digest", https, digest.toUpperCase(), "10", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto release = goodRelease();
        release.url = c.url;
        release.sha256 = c.sha256;
        release.size = c.size;
        UpdateFeed::get().publish (manifestFor (release));

        // The automatic check runs here, so a gate refusal must warn in a box even though the
        // automatic check is silent about configuration.
        UpdaterDriver driver (true);
        auto* box = waitForBox();
        ASSERT_NE (box, nullptr);
        // An offered release keeps the updater busy for as long as its box is open.
        if (c.offered)
        {
            EXPECT_EQ (box->getName(), "Quenbarrow update available");
            EXPECT_TRUE (driver.updater->isBusy());
        }
        else
        {
            EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (messageOf (*box), gateText);
            EXPECT_EQ (driver.statuses, juce::StringArray (checking, gateText));
            EXPECT_FALSE (driver.updater->isBusy());
        }
    }
}

TEST_F (CheckRoad, TheOfferNamesTheVersionAndItsButtonsInOrder)
{
    UpdateFeed::get().publish (manifestFor (goodRelease ("0.2.0")));
    UpdaterDriver driver;
    auto* box = driver.offerBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (messageOf (*box), "Quenbarrow 0.2.0 is available. Install and restart? Your current application will "
                                 "be kept as a recovery backup.");
    // The message, the icon and the button order Later, Install, Skip are all pinned exactly.
    EXPECT_EQ (buttonsOf (*box), juce::StringArray ("Later", "Install", "Skip"));
    // Only the checking text is posted; the offer itself reaches the user through the box alone.
    EXPECT_EQ (driver.statuses, juce::StringArray (checking));
    EXPECT_TRUE (driver.updater->isBusy());

    // Every further check while the box is open does nothing.
    const auto fetches = UpdateFeed::get().server().requests().size();
    // A user check and an automatic check are both tried while the offer is open. Neither may
    // fetch or add a status.
    driver.updater->check (true);
    driver.updater->check (false);
    pumpMessages (300);
    // Requiring the posted messages to drain ensures that anything those two checks might have
    // posted has run before the counts are compared.
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (UpdateFeed::get().server().requests().size(), fetches);
    EXPECT_EQ (driver.statuses.size(), 1);
}

TEST_F (CheckRoad, LaterSkipEscapeAndDismissalStoreOnlyWhatTheUserChose)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::AlertWindow&)> answer;
        bool skipped;
    };
    // Later, Escape and a cancelled modal all defer the decision. Only Skip stores the version as
    // skipped.
    const std::vector<Case> cases{
        { "Later", [] (juce::AlertWindow& box) { clickButton (box, "Later"); }, false },
        { "Escape", [] (juce::AlertWindow& box) { pressKey (box, juce::KeyPress::escapeKey); }, false },
        { "dismissed",
          [] (juce::AlertWindow&) { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); }, false },
        { "Skip", [] (juce::AlertWindow& box) { clickButton (box, "Skip"); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateFeed::get().publish (manifestFor (goodRelease ("0.1.5")));
        UpdaterDriver driver;
        auto* box = driver.offerBox();
        ASSERT_NE (box, nullptr);
        c.answer (*box);
        ASSERT_TRUE (pumpUntil ([] { return openBox() == nullptr; }));
        // The box closes before its answer is handled, from a later message.
        ASSERT_TRUE (pumpUntil ([&] { return !driver.updater->isBusy(); }));

        EXPECT_EQ (driver.statuses, juce::StringArray (checking));
        // No answer here reaches the host's unsaved-document guard, because none of them chose
        // Install.
        EXPECT_EQ (driver.guardCalls, 0);
        auto& client = *driver.impl().client;
        // shouldOffer reads the stored skip record, so it is false only for the Skip case.
        EXPECT_EQ (client.shouldOffer ("0.1.5"), !c.skipped);

        // A later automatic check offers the release again unless it was skipped.
        client.settings().removeValue (client.settingsKey() + "lastCheckTimeMs");
        driver.updater->check (false);
        if (c.skipped)
        {
            // For a skipped version the automatic check finishes without a box, so this waits for
            // the updater to become idle instead of waiting for a box.
            ASSERT_TRUE (pumpUntil ([&] { return !driver.updater->isBusy(); }, 60000));
            pumpMessages (200);
            EXPECT_EQ (openBox(), nullptr);
            // The automatic check still posts its checking text, once per check, but does not
            // offer the skipped release.
            EXPECT_EQ (driver.statuses, juce::StringArray (checking, checking));

            // The user's own check offers a skipped version all the same.
            ASSERT_NE (driver.offerBox(), nullptr);
        }
        else
        {
            auto* again = waitForBox();
            ASSERT_NE (again, nullptr);
            EXPECT_EQ (again->getName(), "Quenbarrow update available");
        }
    }
}

TEST_F (CheckRoad, InstallWithoutAGuardIsRefused)
{
    UpdateFeed::get().publish (manifestFor (goodRelease()));
    UpdaterDriver driver;
    // With the guard cleared, pressing Install must be refused with a warning before any download.
    driver.updater->unsavedDocumentGuard = nullptr;
    auto* box = driver.offerBox();
    ASSERT_NE (box, nullptr);
    clickButton (*box, "Install");

    const juce::String text =
        "Installation is unavailable: the application's unsaved-document guard has not been connected.";
    // The offer box closes first, so this waits for the general updates box specifically, not for
    // any box.
    ASSERT_TRUE (pumpUntil (
        []
        {
            auto* b = openBox();
            return b != nullptr && b->getName() == "Quenbarrow updates";
        }));
    EXPECT_EQ (messageOf (*openBox()), text);
    EXPECT_EQ (openBox()->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (driver.statuses, juce::StringArray (checking, text));
    EXPECT_FALSE (driver.updater->isBusy());
}

TEST_F (CheckRoad, AnUnreachableFeedIsWarnedAboutOnTheAutomaticCheck)
{
    // closedUrl gives a root that the updater cannot connect to, as the expected warning text
    // shows.
    environment.set ("QUENBARROW_UPDATE_FEED", UpdateFeed::get().server().closedUrl ("/feed"));
    // Unlike configuration problems, a failed connection is warned about in a box even on the
    // automatic check.
    UpdaterDriver driver (true);
    auto* box = waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (messageOf (*box), "Could not connect securely to the update server.");
    EXPECT_EQ (driver.statuses, juce::StringArray (checking, "Could not connect securely to the update server."));
    EXPECT_FALSE (driver.updater->isBusy());
}

TEST_F (CheckRoad, DestroyingTheUpdaterEndsAWaitForTheFeedAtOnceAndSilently)
{
    // The second argument delays the server's answer, so the fetch is still waiting when the
    // updater is destroyed.
    UpdateFeed::get().publish (manifestFor (goodRelease()), 30000);
    UpdaterDriver driver;
    driver.updater->check (true);
    pumpMessages (500);
    ASSERT_EQ (driver.statuses, juce::StringArray (checking));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Destruction must return within 5000 ms while the fetch still waits, so the wait is ended and
    // not sat out.
    driver.updater.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0) << "long before the server would answer";

    // After that, neither a status nor a box may come from the abandoned fetch.
    pumpMessages (1000);
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (driver.statuses, juce::StringArray (checking));
    EXPECT_EQ (openBox(), nullptr);
}

TEST_F (CheckRoad, AGoneParentStopsBoxesButNotStatuses)
{
    UpdateFeed::get().publish (manifestFor (goodRelease ("0.1.3")));
    auto parent = std::make_unique<juce::Component>();
    AppUpdater updater (*parent);
    juce::StringArray statuses;
    updater.onStatus = [&] (juce::String text) { statuses.add (text); };
    // Storing a recent check before the constructor's posted automatic check runs leaves the
    // explicit check below as the only fetch.
    AppUpdaterTestSeam::impl (updater).client->markChecked();
    updater.check (true);
    EXPECT_TRUE (updater.isBusy());
    // The parent is destroyed while the fetch is still in flight.
    parent.reset();

    // The fetch's continuation finds the parent gone; a direct report still reaches onStatus.
    pumpMessages (1500);
    EXPECT_EQ (statuses, juce::StringArray (checking));
    // The report is made with true as its second argument. With the parent gone, no box opens, yet
    // the text still reaches onStatus.
    AppUpdaterTestSeam::impl (updater).report ("text", true);
    EXPECT_EQ (openBox(), nullptr);
    EXPECT_EQ (statuses, juce::StringArray (checking, "text"));
    // A further check adds no status: the count stays at two.
    updater.check (true);
    EXPECT_EQ (statuses.size(), 2);
}

} // namespace
