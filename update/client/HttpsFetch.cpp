/*
 * Downloads one HTTPS resource into an output stream, following redirects by hand so every hop
 * must pass isHttpsUrl. A shared Work carries the cancel flag and the stream in progress;
 * fetchHttps registers each stream in it under its lock, and cancelWork, from any thread, sets the
 * flag and cancels that stream so a blocked connect or read returns. The transfer checks the flag
 * between steps and enforces a connection timeout, an overall deadline, a size limit and an exact
 * length, throwing Failure with user-facing text.
 */
#include "HttpsTransfer.h"

namespace osl
{

namespace
{
    namespace messages
    {
        constexpr const char* cancelled = "Update cancelled.";
        constexpr const char* notHttps = "An update URL (or redirect) is not an absolute HTTPS URL.";
        constexpr const char* noConnection = "Could not connect securely to the update server.";
        constexpr const char* tooManyRedirects = "Too many update redirects.";
        constexpr const char* httpStatus = "Update server returned HTTP ";
        constexpr const char* tooLarge = "The update exceeds the download size limit.";
        constexpr const char* timedOut = "Update download timed out.";
        constexpr const char* writeFailed = "Could not write the update download.";
        constexpr const char* incomplete = "The update download is incomplete or has the wrong size.";
    } // namespace messages

    // Reaching the sixth request with yet another redirect fails, so five redirects are followed
    // at most.
    constexpr int requestsPerCall = 6; // the first request and five redirects
    constexpr int readBlockSize = 65536;

    [[noreturn]] void fail (const char* message)
    {
        throw Failure{ message };
    }

    bool isRedirect (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    juce::String locationOf (juce::WebInputStream& stream)
    {
        const auto headers = stream.getResponseHeaders();
        for (int i = 0; i < headers.size(); ++i)
            if (headers.getAllKeys()[i].equalsIgnoreCase ("Location"))
                return headers.getAllValues()[i].trim();
        return {};
    }
} // namespace

void cancelWork (Work& work)
{
    // The flag is set before the lock is taken, so a stream registered later sees it in
    // fetchHttps's locked check.
    work.cancelled.exchange (true);
    std::shared_ptr<juce::WebInputStream> stream;
    {
        const juce::ScopedLock lock (work.lock);
        // The copy keeps the stream alive after the lock is released, even if the transfer drops
        // it meanwhile.
        stream = work.active;
    }
    // Outside the lock: cancelling waits for the stream's own step to finish.
    if (stream != nullptr)
        stream->cancel();
}

bool isHttpsUrl (const juce::String& text)
{
    // Rejects backslash, carriage return, line feed, tab, space and '#', which would hide a
    // fragment or split the address.
    if (!text.startsWithIgnoreCase ("https://") || text.containsAnyOf ("\\\r\n\t #"))
        return false;
    const auto host =
        text.substring (8).upToFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("?", false, false);
    if (host.isEmpty() || host.containsChar ('@'))
        return false;
    // JUCE's own parse must also find a domain.
    return juce::URL (text).getDomain().isNotEmpty();
}

void fetchHttps (juce::String url, juce::OutputStream& out, juce::int64 maxBytes, const std::shared_ptr<Work>& work,
                 juce::int64 expectedBytes)
{
    detail::fetchHttps (std::move (url), out, maxBytes, work, expectedBytes, {});
}

namespace detail
{

    void fetchHttps (juce::String url, juce::OutputStream& out, juce::int64 maxBytes, const std::shared_ptr<Work>& work,
                     juce::int64 expectedBytes, const TransferLimits& limits, const TransferRules& rules)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::shared_ptr<juce::WebInputStream> stream;
        int status = 0;

        for (int request = 1;; ++request)
        {
            if (work->cancelled)
                fail (messages::cancelled);
            if (!isHttpsUrl (url))
                fail (messages::notHttps);

            // Without parsing: JUCE's parser re-encodes the query, which would change a signed address.
            stream = std::make_shared<juce::WebInputStream> (juce::URL::createWithoutParsing (url), false);
            stream->withConnectionTimeout (limits.connectionTimeoutMs)
                .withNumRedirectsToFollow (0)
                .withExtraHeaders ("Accept-Encoding: identity\r\n");

            {
                const juce::ScopedLock lock (work->lock);
                // Checked under the lock: either this sees the flag, or the stream is registered
                // before cancelWork reads it, so a cancel is never lost.
                if (work->cancelled)
                    fail (messages::cancelled);
                work->active = stream;
            }

            // libcurl's refused connections, untrusted certificates and handshake time-outs come
            // back as a "connected" stream with status 0.
            const auto connected = stream->connect (nullptr);
            if (work->cancelled)
                fail (messages::cancelled);
            // A status of 0, from a failed or an empty connection, counts as no secure connection.
            status = connected ? stream->getStatusCode() : 0;
            if (status <= 0)
                fail (messages::noConnection);

            if (!isRedirect (status))
                break;
            if (request == requestsPerCall)
                fail (messages::tooManyRedirects);
            url = locationOf (*stream);
            // The redirect's stream is cancelled before the next request replaces it.
            stream->cancel();
        }

        // Counted from the first request, so redirects and connections use up the same budget as
        // the body.
        const auto deadline = start + limits.deadlineMs;
        // By default only 200 is accepted; with anySuccessStatus, 204 or 206 would pass too.
        const auto accepted = rules.anySuccessStatus ? (status >= 200 && status <= 299) : status == 200;
        if (!accepted)
        {
            if (rules.refusedStatus != nullptr)
                *rules.refusedStatus = status;
            throw Failure{ messages::httpStatus + juce::String (status) + "." };
        }

        // JUCE gives -1 when the server announces no length; only a known length larger than the
        // limit fails here.
        const auto announced = stream->getTotalLength();
        if (announced > maxBytes)
            fail (messages::tooLarge);

        juce::HeapBlock<char> block (readBlockSize);
        juce::int64 received = 0;
        while (!stream->isExhausted())
        {
            if (work->cancelled)
                fail (messages::cancelled);
            if (!(deadline > juce::Time::getMillisecondCounterHiRes()))
                fail (messages::timedOut);
            const auto count = stream->read (block.get(), readBlockSize);
            if (count <= 0)
                break;
            received += count;
            // Checked before writing, so out never receives more than maxBytes.
            if (received > maxBytes)
                fail (messages::tooLarge);
            if (!out.write (block.get(), (size_t)count))
                fail (messages::writeFailed);
        }
        if (work->cancelled)
            fail (messages::cancelled);

        // Example: with announced 1000 and expectedBytes 0, a body of 1000 bytes passes and one of
        // 999 fails; a known length and a positive expectedBytes must both match.
        const auto complete = !stream->isError() && (received > 0 || rules.emptyBodyAllowed) &&
                              (announced < 0 || received == announced) &&
                              (expectedBytes <= 0 || received == expectedBytes);
        if (!complete)
            fail (messages::incomplete);

        const juce::ScopedLock lock (work->lock);
        // A cancel that arrives after the whole body is read still fails the transfer.
        if (work->cancelled)
            fail (messages::cancelled);
        work->active.reset();
    }

} // namespace detail

} // namespace osl
