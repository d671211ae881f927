/*
 * Tests UpdaterClient::checkForUpdateAsync against one HTTPS test server shared by the suite. Its
 * routes serve a newer manifest, a 404, a whitespace-only body, a redirect to plain http and a
 * reply delayed by five seconds. Each test starts with the stored settings file deleted. check
 * then runs the asynchronous call, proves the reply is not delivered synchronously, and pumps the
 * message loop until the reply arrives. Expectations cover the reply fields, the stored
 * lastManifest and lastCheckTimeMs values, the cache decision and the server's request log.
 */
#include "update/client/UpdaterClient.h"
#include "update/client/UpdaterClientTestSeam.h"

#include "HttpsTestServer.h"
#include "kit/Theme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using quenbarrow::test::HttpsRoute;
using quenbarrow::test::HttpsTestServer;

// Version 0.1.4 is newer than the 0.1.3 the clients report as running, so a fetched manifest makes
// an update available.
const juce::String manifest =
    R"({"product": "quenbarrow", "kind": "app", "platforms": {"linux": {"version": "0.1.4", "size": 10}}})";

// Only the platforms.linux.version path is filled in, which is all the cache rows vary.
juce::String manifestOfVersion (const juce::String& version)
{
    return R"({"platforms": {"linux": {"version": ")" + version + "\"}}}";
}

class CheckForUpdate : public ::testing::Test
{
protected:
    // The server is created once for the suite. If it fails to start, no routes are set, and SetUp
    // fails every test with the server's error message.
    static void SetUpTestSuite()
    {
        server = new HttpsTestServer();
        started = new juce::Result (server->start());
        if (started->failed())
            return;
        server->setRoute ("/feed/quenbarrow/update.json", HttpsRoute::text (manifest));
        server->setRoute ("/missing/quenbarrow/update.json", HttpsRoute::text ("gone", 404));
        server->setRoute ("/blank/quenbarrow/update.json", HttpsRoute::text (" \r\n\t "));
        server->setRoute ("/to-http/quenbarrow/update.json",
                          HttpsRoute::redirect (server->plainUrl ("/feed/quenbarrow/update.json")));
        auto slow = HttpsRoute::text (manifest);
        slow.delayMs = 5000;
        server->setRoute ("/slow/quenbarrow/update.json", slow);
    }

    static void TearDownTestSuite()
    {
        delete started;
        delete server;
    }

    void SetUp() override
    {
        ASSERT_TRUE (started->wasOk()) << started->getErrorMessage();
        // Removing the settings file clears the cached manifest and check time that a previous
        // test may have stored.
        openMakerSettings()->getFile().deleteFile();
    }

    static std::unique_ptr<osl::UpdaterClient> makeClient (const juce::String& feed)
    {
        return std::make_unique<osl::UpdaterClient> (
            osl::UpdaterConfig{ "quenbarrow", "linux", "0.1.3", server->url (feed), 86400000 }, nullptr);
    }

    /** Checks and waits for the one reply; it must never come inside the call. */
    static std::optional<osl::UpdateInfo> check (osl::UpdaterClient& client, bool force)
    {
        std::optional<osl::UpdateInfo> reply;
        client.checkForUpdateAsync ([&] (const osl::UpdateInfo& info) { reply = info; }, force);
        // Setting reply inside checkForUpdateAsync would mean the callback ran synchronously,
        // which this helper treats as a failure.
        EXPECT_FALSE (reply.has_value()) << "called back inside the call";
        quenbarrow::test::pumpUntil ([&] { return reply.has_value(); }, 60000);
        return reply;
    }

    static int fetchesOf (const juce::String& feed)
    {
        // Reports only whether the feed's manifest path appears in the server's log, not how many
        // times, which is why each cache row uses a feed of its own.
        return server->requests().indexOf (feed + "/quenbarrow/update.json") >= 0 ? 1 : 0;
    }

    static inline HttpsTestServer* server = nullptr;
    static inline juce::Result* started = nullptr;
};

TEST_F (CheckForUpdate, FetchesStoresAndEvaluatesTheManifest)
{
    auto client = makeClient ("/feed");
    const auto reply = check (*client, false);
    ASSERT_TRUE (reply.has_value());
    EXPECT_TRUE (reply->available);
    EXPECT_EQ (reply->version, "0.1.4");
    EXPECT_EQ (reply->error, "");

    const auto stored = openMakerSettings();
    EXPECT_EQ (stored->getValue ("quenbarrow.linux.lastManifest"), manifest);
    // The stored check time must be within a minute of now.
    EXPECT_NEAR ((double)stored->getValue ("quenbarrow.linux.lastCheckTimeMs").getLargeIntValue(),
                 (double)juce::Time::currentTimeMillis(), 60000.0);
    EXPECT_TRUE (client->checkedRecently());
}

TEST_F (CheckForUpdate, AnswersARecentCheckFromTheCacheUnlessItIsStale)
{
    struct Row
    {
        const char* what;
        juce::String cached;
        bool fetches;
        juce::String version;
    };
    // These rows expect the cache to answer when nothing is cached or when the cached version is
    // at least the running one. An older, blank or unparseable cached manifest forces a fetch that
    // returns 0.1.4.
    const Row rows[] = {
        { "nothing cached", {}, false, {} },
        { "the running version cached", manifestOfVersion ("0.1.3"), false, "0.1.3" },
        { "a newer version cached", manifestOfVersion ("0.2"), false, "0.2" },
        { "an older version cached", manifestOfVersion ("0.1.2"), true, "0.1.4" },
        { "a manifest without a version", manifestOfVersion (" "), true, "0.1.4" },
        { "text that does not parse", "{", true, "0.1.4" },
    };
    int feed = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // A feed path of its own per row, so the server's log tells whether this row fetched.
        const auto root = "/cache" + juce::String (++feed);
        server->setRoute (root + "/quenbarrow/update.json", HttpsRoute::text (manifest));
        openMakerSettings()->getFile().deleteFile();
        auto client = makeClient (root);
        // Recording a check first makes the client consider the check recent, so the cached
        // manifest set next is what decides whether to fetch.
        ASSERT_TRUE (client->markChecked());
        client->settings().setValue ("quenbarrow.linux.lastManifest", row.cached);

        const auto reply = check (*client, false);
        ASSERT_TRUE (reply.has_value());
        EXPECT_EQ (fetchesOf (root), row.fetches ? 1 : 0);
        EXPECT_EQ (reply->version, row.version);
        EXPECT_EQ (reply->error, "");
        EXPECT_EQ (reply->product, "quenbarrow");
        EXPECT_EQ (reply->currentVersion, "0.1.3");
    }
}

TEST_F (CheckForUpdate, ReportsFailuresWithoutTouchingTheStoredState)
{
    struct Row
    {
        const char* feed;
        juce::String error;
    };
    const Row rows[] = {
        { "/missing", "Update server returned HTTP 404" },
        { "/blank", "Update server returned an empty response" },
        { "/to-http", "Could not contact the update server" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.feed);
        auto client = makeClient (row.feed);
        // The check is forced, so each failure comes from a real request rather than from the
        // cache.
        const auto reply = check (*client, true);
        ASSERT_TRUE (reply.has_value());
        EXPECT_EQ (reply->error, row.error);
        EXPECT_FALSE (reply->available);
        EXPECT_EQ (reply->version, "");
        EXPECT_EQ (reply->product, "quenbarrow");
        EXPECT_EQ (reply->platform, "linux");
        // A failed check must not record a check time.
        EXPECT_FALSE (openMakerSettings()->containsKey ("quenbarrow.linux.lastCheckTimeMs"));
    }
    EXPECT_TRUE (server->requests ("http").isEmpty()) << "the redirect to http was not followed";

    // A file URL as the feed must be refused with the same message as an unreachable server.
    auto client = std::make_unique<osl::UpdaterClient> (
        osl::UpdaterConfig{ "quenbarrow", "linux", "0.1.3", "file:///etc", 86400000 }, nullptr);
    EXPECT_EQ (check (*client, true)->error, "Could not contact the update server") << "no file reads";
}

TEST_F (CheckForUpdate, NeverCallsBackOnceTheClientIsGone)
{
    auto client = makeClient ("/slow");
    auto called = false;
    client->checkForUpdateAsync ([&] (const osl::UpdateInfo&) { called = true; }, true);
    ASSERT_TRUE (quenbarrow::test::pumpUntil ([&] { return fetchesOf ("/slow") == 1; }, 30000));
    // The client is destroyed while the server is still holding back its delayed reply.
    client.reset();

    ASSERT_TRUE (quenbarrow::test::pumpUntil ([] { return osl::detail::runningChecks() == 0; }, 30000));
    // The fetch posted its reply before it ended; a later message runs after it.
    auto marker = false;
    juce::MessageManager::callAsync ([&] { marker = true; });
    ASSERT_TRUE (quenbarrow::test::pumpUntil ([&] { return marker; }, 30000));
    EXPECT_FALSE (called);
}

} // namespace
