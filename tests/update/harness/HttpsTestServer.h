#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

namespace quenbarrow::test
{

/** One response of the loopback server, chosen by a test for a request target. */
struct HttpsRoute
{
    enum class Length
    {
        announced, // Content-Length of the body
        none,      // the closing connection ends the body
        chunked
    };

    int status = 200;
    /** Sent as written, so a test can spell a name in lower case. */
    std::vector<std::pair<juce::String, juce::String>> headers;

    /** The body: text, a file, a count of pattern bytes (byte i is i % 256), or endless pattern. */
    juce::String body;
    juce::File bodyFile;
    juce::int64 bodyBytes = -1;
    bool endless = false;

    Length length = Length::announced;
    /** When 0 or more, announced instead of the body's real length. */
    juce::int64 announcedLength = -1;
    /** When 0 or more, the connection is cut after this many body bytes. */
    juce::int64 closeAfter = -1;
    /** When above 0, the body trickles at this many bytes per second. */
    int bytesPerSecond = 0;
    /** Silence after the request, before the status line. */
    int delayMs = 0;

    static HttpsRoute text (const juce::String& body, int status = 200);
    static HttpsRoute redirect (const juce::String& location, int status = 302,
                                const juce::String& headerName = "Location");
};

/** The byte at a position of every pattern body. */
inline juce::uint8 patternByte (juce::int64 position)
{
    return (juce::uint8) (position % 256);
}

/** A python3 server on 127.0.0.1 with listeners for HTTPS (trusted through the test CA),
    HTTPS with a self-signed certificate, plain HTTP, a peer that never speaks and a closed
    port. The test CA is made with openssl on first use and added to the private copy of the
    system's CA bundle that tests/update/harness/trusted-run.sh mounts for the test process. */
class HttpsTestServer
{
public:
    HttpsTestServer();
    ~HttpsTestServer();

    /** Starts the server; a failure says why (no trust wrapper, no openssl, no python3...). */
    juce::Result start();

    /** https://127.0.0.1:port + target, on the trusted listener. */
    juce::String url (const juce::String& target) const;
    juce::String untrustedUrl (const juce::String& target) const;
    /** http://127.0.0.1:port + target */
    juce::String plainUrl (const juce::String& target) const;
    juce::String silentUrl (const juce::String& target) const;
    juce::String closedUrl (const juce::String& target) const;

    /** Serves the route for requests whose whole target, or else whose path, is target. */
    void setRoute (const juce::String& target, const HttpsRoute& route);

    /** The request targets a listener ("https", "untrusted", "http", "silent") has seen, in
        order; for "silent" one empty entry per connection. */
    juce::StringArray requests (const juce::String& listener = "https") const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace quenbarrow::test
