/*
 * Keeps one running instance per user by holding an open-file-description lock on a file in a
 * private folder, and forwards the command lines of later launches over a loopback socket. acquire
 * must succeed before listen, which starts a Server and writes its port and a fresh random token
 * to the channel file. handOver, used by a launch that did not get the lock, reads that file,
 * connects and sends the token, a newline and the command line. A Connection passes on only
 * messages whose first line equals the token. The destructor stops the server, then removes the
 * channel file and releases the lock.
 */
#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenbarrow
{

namespace
{
    // Both ends build their connections with this same value, so it must match between the
    // listening side and the handing-over side.
    constexpr juce::uint32 magic = 0x51b4a7e1;

    juce::File channelFile (const juce::File& folder)
    {
        return folder.getChildFile ("instance");
    }

    bool makePrivateFolder (const juce::File& folder)
    {
        if (!folder.isDirectory() && !folder.createDirectory())
            return false;
        // The mode is set even when the folder already existed, so a folder made earlier with
        // wider rights is narrowed to the user alone.
        return ::chmod (folder.getFullPathName().toRawUTF8(), 0700) == 0;
    }
} // namespace

/** One accepted connection: checks the token, then hands the command line on. */
class SingleInstance::Connection final : public juce::InterprocessConnection
{
public:
    // true makes the callbacks run on the message thread, which is where listen's callers receive
    // command lines.
    Connection (juce::String expectedToken, std::function<void (const juce::String&)> handler)
        : juce::InterprocessConnection (true, magic), token (std::move (expectedToken)),
          onCommandLine (std::move (handler))
    {
    }

    ~Connection() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}

    void messageReceived (const juce::MemoryBlock& message) override
    {
        const auto text = message.toString();
        const auto newline = text.indexOfChar ('\n');
        // Example: with token "abc", the message "abc\nopen x" passes "open x" on; a message with
        // no newline or with another first line is dropped.
        if (newline < 0 || text.substring (0, newline) != token)
            return;
        if (onCommandLine)
            onCommandLine (text.substring (newline + 1));
    }

private:
    juce::String token;
    std::function<void (const juce::String&)> onCommandLine;
};

class SingleInstance::Server final : public juce::InterprocessConnectionServer
{
public:
    Server (juce::String t, std::function<void (const juce::String&)> handler)
        : token (std::move (t)), onCommandLine (std::move (handler))
    {
    }

    ~Server() override { stop(); }

    juce::InterprocessConnection* createConnectionObject() override
    {
        // The server hands out raw pointers; it keeps them here so they end with it.
        auto* connection = new Connection (token,
                                           [this] (const juce::String& commandLine)
                                           {
                                               if (onCommandLine)
                                                   onCommandLine (commandLine);
                                           });
        connections.add (connection);
        return connection;
    }

private:
    juce::String token;
    std::function<void (const juce::String&)> onCommandLine;
    juce::OwnedArray<Connection> connections;
};

SingleInstance::SingleInstance (const juce::File& f) : folder (f) {}

SingleInstance::~SingleInstance()
{
    // Cleared first so no connection is accepted while the file goes; only the lock holder deletes
    // the channel file, so a launch that lost the lock leaves the running instance's address in
    // place.
    server = nullptr;
    if (lockHandle >= 0)
    {
        channelFile (folder).deleteFile();
        ::close (lockHandle);
    }
}

juce::File SingleInstance::defaultFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime).getChildFile ("quenbarrow");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".quenbarrow");
}

bool SingleInstance::acquire()
{
    if (lockHandle >= 0)
        return true;
    // Without a private folder there is nothing to share with a second launch: run alone.
    if (!makePrivateFolder (folder))
        return true;

    const auto path = folder.getChildFile ("lock").getFullPathName();
    const int handle = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0)
        return true;

    // Zeroed, so start and length are 0 and the lock covers the whole file; F_OFD_SETLK does not
    // wait, so a lock held elsewhere fails at once.
    struct flock lock
    {
    };
    // An open-file-description lock: it belongs to this open file, so it also keeps a second
    // SingleInstance of the same process out, and it goes when the process does.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl (handle, F_OFD_SETLK, &lock) != 0)
    {
        ::close (handle);
        return false;
    }
    lockHandle = handle;
    return true;
}

bool SingleInstance::listen (std::function<void (const juce::String&)> onCommandLine)
{
    if (lockHandle < 0)
        return false;

    // A new token on each run, so only a reader of the current channel file can be heard.
    const auto token = juce::Uuid().toString();
    auto newServer = std::make_unique<Server> (token, std::move (onCommandLine));
    // Port 0 lets the system choose; bound to loopback only. If any later step fails, newServer is
    // destroyed here and stops listening.
    if (!newServer->beginWaitingForSocket (0, "127.0.0.1"))
        return false;

    // Written aside and moved in, so a launch never reads half an address.
    const auto target = channelFile (folder);
    const auto temporary = folder.getChildFile ("instance.new");
    temporary.deleteFile();
    // A leftover from an earlier failed run is removed first, since O_EXCL refuses an existing
    // file; the file is readable by the user alone.
    const int handle = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0)
        return false;
    // Example content: "43210\n" followed by the token and a newline: the port on the first line
    // and the token on the second, as handOver reads them.
    const auto text = juce::String (newServer->getBoundPort()) + "\n" + token + "\n";
    const auto written = ::write (handle, text.toRawUTF8(), text.getNumBytesAsUTF8());
    ::close (handle);
    if (written != (ssize_t)text.getNumBytesAsUTF8() || !temporary.moveFileTo (target))
        return false;

    server = std::move (newServer);
    return true;
}

bool SingleInstance::handOver (const juce::String& commandLine, int timeoutMs)
{
    // A negative timeout counts as 0, which still allows one attempt before giving up.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax (0, timeoutMs);
    for (;;)
    {
        const auto lines = juce::StringArray::fromLines (channelFile (folder).loadFileAsString());
        const auto port = lines[0].getIntValue();
        // Before the running instance has finished listen, the file is missing and the port reads
        // as 0; the loop then sleeps 50 ms and reads it again until the deadline.
        if (port > 0 && lines[1].isNotEmpty())
        {
            // Used only to send, so it needs no token and no handler; it disconnects when it goes
            // out of scope at the end of each try.
            Connection connection ({}, {});
            if (connection.connectToSocket ("127.0.0.1", port, 1000))
            {
                juce::MemoryBlock message;
                message.append (lines[1].toRawUTF8(), lines[1].getNumBytesAsUTF8());
                message.append ("\n", 1);
                message.append (commandLine.toRawUTF8(), commandLine.getNumBytesAsUTF8());
                if (connection.sendMessage (message))
                    return true;
            }
        }
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (50);
    }
}

} // namespace quenbarrow
