#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace quenbarrow
{

/** Keeps the application to one running instance per user and lets a later launch hand its
    command line to the running one.

    The first instance holds a lock file in a private folder of the user and listens on a
    loopback port; the port and a random token go into a file in the same folder, which only
    the user can read, so only the user's own launches are heard. The framework's own check
    cannot serve here: on Linux its lock is one file for every user of the machine and it passes
    nothing to the running instance.
*/
class SingleInstance
{
public:
    /** folder: where the lock and the channel's address live; made private to the user. */
    explicit SingleInstance (const juce::File& folder);
    ~SingleInstance();

    /** $XDG_RUNTIME_DIR/quenbarrow when that folder exists, else ~/.quenbarrow. */
    static juce::File defaultFolder();

    /** Takes the lock; false when another instance of this user holds it. */
    bool acquire();

    /** For the instance that holds the lock: starts listening. Command lines of later launches
        arrive on the message thread. */
    bool listen (std::function<void (const juce::String&)> onCommandLine);

    /** For a later launch: hands the command line to the running instance, waiting up to
        timeoutMs for it to listen. False when nobody took it. */
    bool handOver (const juce::String& commandLine, int timeoutMs);

private:
    class Server;
    class Connection;

    juce::File folder;
    int lockHandle = -1;
    std::unique_ptr<Server> server;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};

} // namespace quenbarrow
