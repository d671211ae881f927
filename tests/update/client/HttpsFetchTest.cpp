/*
 * Tests the HTTPS transfer layer against a local test server. An address table checks
 * osl::isHttpsUrl. The routes cover redirect chains of five and six steps, a self-loop, lower-case
 * and relative Location headers, a redirect to http, non-200 statuses, bodies sent with a length,
 * without one, chunked, truncated or endless, slow bodies and delayed answers, plus servers with
 * an untrusted certificate, a closed port and a silent peer. Every failure arrives as an
 * osl::Failure whose message must match a fixed text exactly. Further tests cover cancellation
 * through a shared osl::Work, when Work::active is cleared, and an output stream that refuses
 * writes.
 */
#include "update/client/HttpsTransfer.h"

#include "HttpsTestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using quenbarrow::test::HttpsRoute;
using quenbarrow::test::HttpsTestServer;

namespace text
{
    // Each failure message must equal one of these exactly. The 304 and 404 messages are built
    // inline in the rows because they carry the status code.
    const juce::String cancelled = "Update cancelled.";
    const juce::String notHttps = "An update URL (or redirect) is not an absolute HTTPS URL.";
    const juce::String noConnection = "Could not connect securely to the update server.";
    const juce::String tooManyRedirects = "Too many update redirects.";
    const juce::String tooLarge = "The update exceeds the download size limit.";
    const juce::String timedOut = "Update download timed out.";
    const juce::String writeFailed = "Could not write the update download.";
    const juce::String incomplete = "The update download is incomplete or has the wrong size.";
} // namespace text

// Upper-case schemes, ports and a query with no path are accepted. User info, spaces, fragments, a
// trailing newline, backslashes, other schemes and bare paths are refused.
TEST (HttpsUrl, AcceptsOnlyAbsoluteHttpsAddressesWithAHost)
{
    struct Row
    {
        const char* text;
        bool accepted;
    };
    const Row rows[] = {
        { "https://updates.example/feed", true },
        { "HTTPS://updates.example/feed", true },
        { "https://updates.example:8443/feed", true },
        { "https://updates.example?channel=beta", true },
        { "https://updates.example", true },
        { "http://updates.example/feed", false },
        { "https:///feed", false },
        { "https://", false },
        { "https://user@updates.example/feed", false },
        { "https://updates.example/a b", false },
        { "https://updates.example/feed#top", false },
        { "https://updates.example/feed\n", false },
        { "https://updates.example\\feed", false },
        { "ftp://updates.example/feed", false },
        { "/quenbarrow/update.json", false },
    };
    for (const auto& row : rows)
        EXPECT_EQ (osl::isHttpsUrl (row.text), row.accepted) << row.text;
}

class HttpsFetch : public ::testing::Test
{
protected:
    // Routes are set once for the whole suite. A start failure is reported by SetUp in each test.
    static void SetUpTestSuite()
    {
        server = new HttpsTestServer();
        started = new juce::Result (server->start());
        if (started->failed())
            return;

        // /five/1 through /five/5 each redirect one step further, so /five/1 reaches the text at
        // /five/6 after exactly five redirects.
        for (int i = 1; i <= 5; ++i)
            server->setRoute ("/five/" + juce::String (i),
                              HttpsRoute::redirect (server->url ("/five/" + juce::String (i + 1))));
        server->setRoute ("/five/6", HttpsRoute::text ("arrived"));
        // The same chain with six 307 steps. The rows expect it to be refused before /six/7 is
        // ever requested.
        for (int i = 1; i <= 6; ++i)
            server->setRoute ("/six/" + juce::String (i),
                              HttpsRoute::redirect (server->url ("/six/" + juce::String (i + 1)), 307));
        server->setRoute ("/six/7", HttpsRoute::text ("never"));
        // The self-redirect is expected to fail with the redirect-count message, like any chain
        // that is too long.
        server->setRoute ("/loop", HttpsRoute::redirect (server->url ("/loop"), 301));
        // The header name is sent in lower case, and the rows expect it to be followed like any
        // other Location header.
        server->setRoute ("/lower", HttpsRoute::redirect (server->url ("/five/6"), 308, "location"));
        // A relative Location value is expected to be refused as not HTTPS rather than resolved
        // against the current address.
        server->setRoute ("/relative", HttpsRoute::redirect ("/five/6", 303));
        server->setRoute ("/to-http", HttpsRoute::redirect (server->plainUrl ("/five/6")));
        server->setRoute ("/not-modified", HttpsRoute::text ({}, 304));
        server->setRoute ("/missing", HttpsRoute::text ("gone", 404));
        server->setRoute ("/empty", HttpsRoute::text ({}));
        // A single route value is reused, and it is reset with `route = {}` between groups so that
        // settings do not carry over.
        HttpsRoute route;
        route.length = HttpsRoute::Length::none;
        server->setRoute ("/empty-unannounced", route);
        route = {};
        route.bodyBytes = 3000;
        server->setRoute ("/announced", route);
        route.length = HttpsRoute::Length::none;
        server->setRoute ("/unannounced", route);
        route.length = HttpsRoute::Length::chunked;
        server->setRoute ("/chunked", route);
        route = {};
        // Announces 2000 bytes but sends only 1000.
        route.bodyBytes = 1000;
        route.announcedLength = 2000;
        server->setRoute ("/truncated", route);
        route = {};
        route.endless = true;
        route.length = HttpsRoute::Length::none;
        server->setRoute ("/endless", route);
        route = {};
        // 400000 bytes at 40000 bytes per second takes about ten seconds. /slow-body, at 2000000
        // bytes and 20000 per second, takes about a hundred.
        route.bodyBytes = 400000;
        route.bytesPerSecond = 40000;
        server->setRoute ("/trickle", route);
        route.bodyBytes = 2000000;
        route.bytesPerSecond = 20000;
        server->setRoute ("/slow-body", route);
        route = HttpsRoute::text ("late");
        route.delayMs = 10000;
        server->setRoute ("/slow-answer", route);
    }

    static void TearDownTestSuite()
    {
        delete started;
        delete server;
    }

    void SetUp() override { ASSERT_TRUE (started->wasOk()) << started->getErrorMessage(); }

    struct Outcome
    {
        juce::String failure;
        juce::MemoryBlock body;
    };

    // Anything written before a failure is kept in body, so the rows can check that the cap held
    // even when the fetch failed. An expectedBytes of 0 demands no particular size.
    static Outcome fetch (const juce::String& url, juce::int64 maxBytes = 1048576, juce::int64 expectedBytes = 0,
                          double deadlineMs = 60000.0)
    {
        juce::MemoryOutputStream out;
        Outcome outcome;
        try
        {
            // A short connection time-out: a silent peer would otherwise hold a test for 15 s.
            osl::detail::fetchHttps (url, out, maxBytes, std::make_shared<osl::Work>(), expectedBytes,
                                     { 2000, deadlineMs });
        }
        catch (const osl::Failure& failure)
        {
            outcome.failure = failure.message;
        }
        outcome.body = out.getMemoryBlock();
        return outcome;
    }

    // True only if body is exactly size bytes long and every byte matches patternByte of its
    // index.
    static bool isPattern (const juce::MemoryBlock& body, size_t size)
    {
        if (body.getSize() != size)
            return false;
        for (size_t i = 0; i < size; ++i)
            if ((juce::uint8)body[i] != quenbarrow::test::patternByte ((juce::int64)i))
                return false;
        return true;
    }

    static inline HttpsTestServer* server = nullptr;
    static inline juce::Result* started = nullptr;
};

TEST_F (HttpsFetch, AnswersEveryRouteWithItsText)
{
    struct Row
    {
        const char* what;
        juce::String url;
        juce::String failure;
        juce::int64 maxBytes = 1048576;
        juce::int64 expectedBytes = 0;
        double deadlineMs = 60000.0;
    };
    // The rows expect an empty 200 to count as incomplete. A cap equal to the body size is
    // accepted, as in the chunked row, while a cap one byte smaller is refused.
    const Row rows[] = {
        { "a plain http address", server->plainUrl ("/five/6"), text::notHttps },
        { "a redirect to http", server->url ("/to-http"), text::notHttps },
        { "five redirects", server->url ("/five/1"), {} },
        { "a sixth redirect", server->url ("/six/1"), text::tooManyRedirects },
        { "a redirect loop", server->url ("/loop"), text::tooManyRedirects },
        { "a lower-case location", server->url ("/lower"), {} },
        { "a relative location", server->url ("/relative"), text::notHttps },
        { "304", server->url ("/not-modified"), "Update server returned HTTP 304." },
        { "404", server->url ("/missing"), "Update server returned HTTP 404." },
        { "an empty 200 announcing 0", server->url ("/empty"), text::incomplete },
        { "an empty 200 without length", server->url ("/empty-unannounced"), text::incomplete },
        { "a body as announced", server->url ("/announced"), {}, 1048576, 3000 },
        { "a body without length", server->url ("/unannounced"), {}, 1048576, 3000 },
        { "a chunked body", server->url ("/chunked"), {}, 3000, 3000 },
        { "the wrong expected size", server->url ("/announced"), text::incomplete, 1048576, 2999 },
        { "a longer body than expected", server->url ("/unannounced"), text::incomplete, 1048576, 3001 },
        { "an announced length over the cap", server->url ("/announced"), text::tooLarge, 2999 },
        { "an unannounced body over the cap", server->url ("/unannounced"), text::tooLarge, 2999 },
        { "an endless body", server->url ("/endless"), text::tooLarge, 200000 },
        { "2000 announced, 1000 sent", server->url ("/truncated"), text::incomplete },
        { "a trickle past the deadline", server->url ("/trickle"), text::timedOut, 1048576, 0, 1000.0 },
        { "an untrusted certificate", server->untrustedUrl ("/five/6"), text::noConnection },
        { "a closed port", server->closedUrl ("/five/6"), text::noConnection },
        { "a peer that never speaks TLS", server->silentUrl ("/five/6"), text::noConnection },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto outcome = fetch (row.url, row.maxBytes, row.expectedBytes, row.deadlineMs);
        EXPECT_EQ (outcome.failure, row.failure);
        // This must hold for failures too, including the endless body.
        EXPECT_LE ((juce::int64)outcome.body.getSize(), row.maxBytes) << "never more than the cap written";
        // Successful rows without an expected size must all end at /five/6 and its "arrived" text.
        if (row.failure.isEmpty() && row.expectedBytes > 0)
        {
            EXPECT_TRUE (isPattern (outcome.body, (size_t)row.expectedBytes));
        }
        else if (row.failure.isEmpty())
        {
            EXPECT_EQ (outcome.body.toString(), "arrived");
        }
    }

    EXPECT_TRUE (server->requests ("http").isEmpty()) << "no request may leave TLS";
    // The seventh hop of the /six chain must never have been requested.
    EXPECT_EQ (server->requests().joinIntoString (" ").indexOf ("/six/7"), -1) << "no seventh request";
    EXPECT_EQ (server->requests().indexOf ("/six/6") >= 0, true) << "the sixth request was made";
    // The silent peer must see exactly one connection, from its single row.
    EXPECT_EQ (server->requests ("silent").size(), 1);
    // Announcing 3000 bytes against a 2999-byte cap must fail before any of the body is written.
    EXPECT_EQ (fetch (server->url ("/announced"), 2999).body.getSize(), 0u) << "refused before reading";
}

TEST_F (HttpsFetch, RequestsTheAddressExactlyAsGiven)
{
    server->setRoute ("/query", HttpsRoute::text ("arrived"));
    // Mixes '+', upper- and lower-case percent escapes and a literal '~'. The last log entry must
    // match this text byte for byte, so the address is sent without being decoded or re-encoded.
    const juce::String target = "/query?sig=a+b%2Bc%2b&t=%7e~&space=%20";
    EXPECT_EQ (fetch (server->url (target)).failure, "");
    EXPECT_EQ (server->requests().strings.getLast(), target);
}

TEST_F (HttpsFetch, StopsAtOnceWhenCancelled)
{
    struct Row
    {
        const char* what;
        const char* target;
        bool inBody;
    };
    // Either route takes ten seconds or more, and ends in success unless the cancel stops it.
    const Row rows[] = { { "during a slow body", "/slow-body", true },
                         { "while the server is silent", "/slow-answer", false } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The flag is atomic because the fetch thread sets it while the test thread polls it.
        struct Watched : juce::MemoryOutputStream
        {
            std::atomic<bool> written{ false };
            bool write (const void* data, size_t count) override
            {
                written = true;
                return juce::MemoryOutputStream::write (data, count);
            }
        } out;
        const auto requestsBefore = server->requests().size();
        auto work = std::make_shared<osl::Work>();
        juce::String failure;
        std::thread fetching (
            [&]
            {
                try
                {
                    // A 1 GiB cap and no expected size, so only the cancel can end either route
                    // early.
                    osl::fetchHttps (server->url (row.target), out, 1 << 30, work, 0);
                }
                catch (const osl::Failure& f)
                {
                    failure = f.message;
                }
            });

        // Waits up to 30 s until the fetch is visibly under way: the first body bytes have
        // arrived, or the request appears in the server log.
        const auto end = juce::Time::getMillisecondCounterHiRes() + 30000.0;
        while ((row.inBody ? !out.written : server->requests().size() == requestsBefore) &&
               juce::Time::getMillisecondCounterHiRes() < end)
            juce::Thread::sleep (10);
        EXPECT_TRUE (row.inBody ? out.written.load() : server->requests().size() > requestsBefore);
        osl::cancelWork (*work);
        fetching.join();
        EXPECT_EQ (failure, text::cancelled);
    }
}

TEST_F (HttpsFetch, ClearsTheActiveStreamOnlyWhenComplete)
{
    juce::MemoryOutputStream out;
    auto work = std::make_shared<osl::Work>();
    // After a successful fetch, including its redirects, the Work holds no active stream.
    osl::fetchHttps (server->url ("/five/1"), out, 1024, work, 0);
    EXPECT_EQ (work->active, nullptr);

    EXPECT_THROW (osl::fetchHttps (server->url ("/missing"), out, 1024, work, 0), osl::Failure);
    // After a failed request the last stream stays attached to the Work until the next fetch.
    EXPECT_NE (work->active, nullptr) << "a failed request's stream stays until the next one";

    // Once the Work is cancelled, any later fetch with it must fail at once without sending a
    // request.
    osl::cancelWork (*work);
    const auto before = server->requests().size();
    try
    {
        osl::fetchHttps (server->url ("/five/6"), out, 1024, work, 0);
        ADD_FAILURE() << "a cancelled work must not fetch";
    }
    catch (const osl::Failure& failure)
    {
        EXPECT_EQ (failure.message, text::cancelled);
    }
    EXPECT_EQ (server->requests().size(), before);
}

TEST_F (HttpsFetch, ReportsAnOutputThatRefusesTheBody)
{
    // Every write fails, so the fetch must report the write failure instead of losing the body
    // silently.
    struct Refusing : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool write (const void*, size_t) override { return false; }
    } out;
    try
    {
        osl::fetchHttps (server->url ("/announced"), out, 1048576, std::make_shared<osl::Work>(), 0);
        ADD_FAILURE() << "the write failure went unnoticed";
    }
    catch (const osl::Failure& failure)
    {
        EXPECT_EQ (failure.message, text::writeFailed);
    }
}

} // namespace
