/*
 * Runs a python3 HTTPS server on the loopback address as a child process for the updater tests. A
 * test CA, a server certificate it signs and a self-signed certificate are made once per process
 * with openssl in a temporary folder, and the CA is appended to the bundle named by an environment
 * variable. start launches the server script with the certificate folder and the paths of its
 * routes table, request log, ready file and error file, then waits for the ready file that lists
 * each listener's port. The URL methods build addresses from those ports; setRoute rewrites the
 * routes table whole, and requests reads back the log.
 */
#include "HttpsTestServer.h"

#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace quenbarrow::test
{

namespace
{
    // Read only to confirm that the private bundle is mounted over this path.
    constexpr const char* systemBundle = "/etc/ssl/certs/ca-certificates.crt";
    constexpr const char* bundleVariable = "QUENBARROW_TEST_CA_BUNDLE";

    // mkdtemp replaces the trailing XXXXXX in place and creates the folder; on failure a default
    // File comes back, which callers test by comparing against juce::File().
    juce::File freshFolder (const char* prefix)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (juce::String (prefix) + "XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            return {};
        return juce::File (pattern);
    }

    // All output is read before the wait, so a failure message carries what the command printed; a
    // nonzero exit, or no exit within 60 s, is a failure.
    juce::Result run (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        if (!process.start (command))
            return juce::Result::fail ("could not start " + command[0]);
        const auto output = process.readAllProcessOutput();
        if (!process.waitForProcessToFinish (60000) || process.getExitCode() != 0)
            return juce::Result::fail (command.joinIntoString (" ") + " failed:\n" + output);
        return juce::Result::ok();
    }

    /** The test CA, a server certificate it signed for 127.0.0.1 and localhost, and a
        self-signed one, made once per process with Debian's openssl. */
    struct Certificates
    {
        juce::File folder;
        // Starts as a failure, so a folder that was never made reports an error rather than
        // success.
        juce::Result made = juce::Result::fail ("not made");

        Certificates() : folder (freshFolder ("quenbarrow-test-certs-")) { made = make(); }
        // Runs when the process's statics are destroyed, taking the keys and certificates with the
        // folder.
        ~Certificates() { folder.deleteRecursively(); }

        juce::Result make()
        {
            if (folder == juce::File())
                return juce::Result::fail ("no temporary folder for the test certificates");
            // Full path of a file in the certificate folder.
            const auto path = [this] (const char* name) { return folder.getChildFile (name).getFullPathName(); };
            const juce::String openssl = "/usr/bin/openssl";
            const juce::String curve = "ec_paramgen_curve:prime256v1";
            const juce::String altNames = "subjectAltName=IP:127.0.0.1,DNS:localhost";

            // Extensions for the signed server certificate: both loopback names, not a CA, for
            // server use only.
            folder.getChildFile ("server.ext")
                .replaceWithText (altNames + "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n" +
                                  "extendedKeyUsage=serverAuth\n");
            // Order matters: the CA comes first, then the server key and signing request, then the
            // CA's signature over that request; the self-signed certificate is made last, for the
            // untrusted listener.
            const juce::StringArray commands[] = {
                { openssl,   "req",
                  "-x509",   "-newkey",
                  "ec",      "-pkeyopt",
                  curve,     "-nodes",
                  "-days",   "2",
                  "-subj",   "/CN=Quenbarrow Test CA",
                  "-addext", "basicConstraints=critical,CA:TRUE",
                  "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                  "-keyout", path ("ca.key"),
                  "-out",    path ("ca.pem") },
                { openssl, "req", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                  path ("server.key"), "-out", path ("server.csr") },
                { openssl, "x509", "-req", "-in", path ("server.csr"), "-CA", path ("ca.pem"), "-CAkey",
                  path ("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", path ("server.ext"), "-out",
                  path ("server.pem") },
                { openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-days", "2", "-subj",
                  "/CN=127.0.0.1", "-addext", altNames, "-keyout", path ("untrusted.key"), "-out",
                  path ("untrusted.pem") },
            };
            // Stops at the first command that fails and returns its output.
            for (const auto& command : commands)
                if (auto result = run (command); result.failed())
                    return result;
            return trust (folder.getChildFile ("ca.pem").loadFileAsString());
        }

        // Appending to the bundle is not enough by itself: the system bundle must then contain the
        // CA too, which holds only while the private copy is mounted over it.
        static juce::Result trust (const juce::String& caPem)
        {
            const juce::File bundle (juce::SystemStats::getEnvironmentVariable (bundleVariable, {}));
            if (bundle.getFullPathName().isEmpty() || !bundle.existsAsFile())
                return juce::Result::fail (
                    juce::String (bundleVariable) +
                    " is not set: run the test program through tests/update/harness/trusted-run.sh (ctest "
                    "does), which gives it a private copy of the system's CA bundle");
            // Written as plain text with no byte-order mark, with line feeds for line ends.
            if (!bundle.appendText ("\n" + caPem, false, false, "\n"))
                return juce::Result::fail ("could not add the test CA to " + bundle.getFullPathName());
            // The copy must be what libcurl reads: the wrapper mounts it over the system bundle.
            if (!juce::File (systemBundle).loadFileAsString().contains (caPem.trim()))
                return juce::Result::fail (juce::String (systemBundle) +
                                           " is not the test's private bundle: the trust wrapper's mount is missing");
            return juce::Result::ok();
        }
    };

    // A function-local static, so the certificates are made on the first call only and shared by
    // every server in the process.
    const Certificates& certificates()
    {
        static Certificates made;
        return made;
    }

    // Turns a route into the JSON the server script reads; the body is chosen in the order
    // endless, file, byte count, text; an explicit announced length replaces the length mode, and
    // the optional fields appear only when set.
    juce::var routeToJson (const HttpsRoute& route)
    {
        // The var takes its own reference, so the object lives as long as json does.
        auto* object = new juce::DynamicObject();
        juce::var json (object);
        object->setProperty ("status", route.status);
        juce::Array<juce::var> headers;
        // Headers become [name, value] pairs, keeping their order and spelling.
        for (const auto& [name, value] : route.headers)
            headers.add (juce::Array<juce::var>{ name, value });
        object->setProperty ("headers", headers);
        if (route.endless)
            object->setProperty ("endless", true);
        else if (route.bodyFile != juce::File())
            object->setProperty ("bodyFile", route.bodyFile.getFullPathName());
        else if (route.bodyBytes >= 0)
            object->setProperty ("bodyBytes", route.bodyBytes);
        else
            object->setProperty ("body", route.body);

        if (route.announcedLength >= 0)
            object->setProperty ("length", route.announcedLength);
        else
            object->setProperty ("length", route.length == HttpsRoute::Length::announced ? "announced"
                                           : route.length == HttpsRoute::Length::none    ? "none"
                                                                                         : "chunked");
        if (route.closeAfter >= 0)
            object->setProperty ("closeAfter", route.closeAfter);
        if (route.bytesPerSecond > 0)
            object->setProperty ("rate", route.bytesPerSecond);
        if (route.delayMs > 0)
            object->setProperty ("delayMs", route.delayMs);
        return json;
    }
} // namespace

HttpsRoute HttpsRoute::text (const juce::String& body, int status)
{
    HttpsRoute route;
    route.body = body;
    route.status = status;
    return route;
}

// The route has an empty body; the location is sent under the given header name.
HttpsRoute HttpsRoute::redirect (const juce::String& location, int status, const juce::String& headerName)
{
    HttpsRoute route;
    route.status = status;
    route.headers.emplace_back (headerName, location);
    return route;
}

struct HttpsTestServer::Impl
{
    // Holds the routes table, request log, ready file and error file of this server.
    juce::File folder = freshFolder ("quenbarrow-test-server-");
    juce::ChildProcess process;
    // Listener names mapped to ports, read from the ready file.
    juce::var ports;
    // Guards the in-memory table and the rewrite of routes.json together.
    std::mutex routesLock;
    juce::DynamicObject::Ptr routes = new juce::DynamicObject();

    juce::String address (const char* scheme, const char* listener, const juce::String& target) const
    {
        // A listener missing from ports gives port 0.
        return juce::String (scheme) + "://127.0.0.1:" + ports.getProperty (listener, 0).toString() + target;
    }

    // The child is stopped before its folder is deleted.
    ~Impl()
    {
        if (process.isRunning())
            process.kill();
        folder.deleteRecursively();
    }
};

HttpsTestServer::HttpsTestServer() : impl (std::make_unique<Impl>()) {}

HttpsTestServer::~HttpsTestServer() = default;

juce::Result HttpsTestServer::start()
{
    // Any proxy variable fails the start, since loopback requests would otherwise go to a proxy.
    for (auto* proxy : { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy" })
        if (std::getenv (proxy) != nullptr)
            return juce::Result::fail (juce::String (proxy) + " is set: loopback requests would go to a proxy");
    // Certificates are made here on the first start, and their failure is returned as it stands.
    if (auto& made = certificates().made; made.failed())
        return made;
    if (impl->folder == juce::File())
        return juce::Result::fail ("no temporary folder for the server");

    const auto ready = impl->folder.getChildFile ("ready.json");
    const auto errors = impl->folder.getChildFile ("errors.txt");
    const juce::StringArray command{ "/usr/bin/python3",
                                     QUENBARROW_HTTPS_SERVER_SCRIPT,
                                     "--certs",
                                     certificates().folder.getFullPathName(),
                                     "--routes",
                                     impl->folder.getChildFile ("routes.json").getFullPathName(),
                                     "--log",
                                     impl->folder.getChildFile ("requests.log").getFullPathName(),
                                     "--ready",
                                     ready.getFullPathName(),
                                     "--errors",
                                     errors.getFullPathName(),
                                     "--parent",
                                     juce::String ((int)::getpid()) };
    // The flags value 0 asks for no output streams; the server's failures are read from its error
    // file instead.
    if (!impl->process.start (command, 0))
        return juce::Result::fail ("could not start /usr/bin/python3");

    // The ready file is polled every 10 ms for up to 30 s, and an early exit returns the error
    // file's text.
    const auto end = juce::Time::getMillisecondCounterHiRes() + 30000.0;
    while (!ready.existsAsFile())
    {
        if (!impl->process.isRunning())
            return juce::Result::fail ("the HTTPS test server ended:\n" + errors.loadFileAsString());
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return juce::Result::fail ("the HTTPS test server did not start within 30 s");
        juce::Thread::sleep (10);
    }
    // Taken only once the ready file exists.
    impl->ports = juce::JSON::parse (ready.loadFileAsString());
    return juce::Result::ok();
}

juce::String HttpsTestServer::url (const juce::String& target) const
{
    return impl->address ("https", "https", target);
}

juce::String HttpsTestServer::untrustedUrl (const juce::String& target) const
{
    return impl->address ("https", "untrusted", target);
}

juce::String HttpsTestServer::plainUrl (const juce::String& target) const
{
    return impl->address ("http", "http", target);
}

juce::String HttpsTestServer::silentUrl (const juce::String& target) const
{
    return impl->address ("https", "silent", target);
}

juce::String HttpsTestServer::closedUrl (const juce::String& target) const
{
    return impl->address ("https", "closed", target);
}

// The new route joins or replaces the entry for the target, and then the whole table is written
// again.
void HttpsTestServer::setRoute (const juce::String& target, const HttpsRoute& route)
{
    const std::lock_guard<std::mutex> lock (impl->routesLock);
    impl->routes->setProperty (target, routeToJson (route));
    // Renamed into place, so the server never reads half a table.
    const auto file = impl->folder.getChildFile ("routes.json");
    // The temporary file sits beside routes.json and is then renamed over it.
    juce::TemporaryFile temporary (file);
    temporary.getFile().replaceWithText (juce::JSON::toString (juce::var (impl->routes.get())));
    temporary.overwriteTargetFileWithTemporary();
}

// Each log line is a JSON object; only entries whose listener matches are kept, in log order.
juce::StringArray HttpsTestServer::requests (const juce::String& listener) const
{
    juce::StringArray targets;
    for (const auto& line :
         juce::StringArray::fromLines (impl->folder.getChildFile ("requests.log").loadFileAsString()))
    {
        const auto entry = juce::JSON::parse (line);
        if (entry.getProperty ("listener", {}).toString() == listener)
            targets.add (entry.getProperty ("target", {}).toString());
    }
    return targets;
}

} // namespace quenbarrow::test
