// One instance per user, with a later launch's document handed to it: real processes of the
// application on the test's display.

#include "ShellTestSupport.h"

#include "app/SingleInstance.h"

#include <sys/stat.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

/** The titles of the display's windows. */
juce::StringArray windowTitles();

/** True when a window on the display carries the title. */
bool windowTitled (const juce::String& title)
{
    return windowTitles().contains (title);
}

juce::StringArray windowTitles()
{
    // Windows of other processes come and go while the tree is walked: a vanished window is
    // skipped, not fatal, as Xlib's own error handler would have it.
    struct IgnoreErrors
    {
        IgnoreErrors() : previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; })) {}
        ~IgnoreErrors() { XSetErrorHandler (previous); }
        XErrorHandler previous;
    } ignoreErrors;

    juce::StringArray titles;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return titles;
    std::vector<Window> pending{ DefaultRootWindow (display) };
    while (!pending.empty())
    {
        const auto window = pending.back();
        pending.pop_back();
        // The framework writes the title as UTF-8 text, which XFetchName does not return.
        XTextProperty name{};
        if (XGetWMName (display, window, &name) != 0 && name.value != nullptr)
        {
            titles.add (juce::String::fromUTF8 ((const char*)name.value, (int)name.nitems));
            XFree (name.value);
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            pending.insert (pending.end(), children, children + count);
            XFree (children);
        }
    }
    XCloseDisplay (display);
    return titles;
}

/** The application started as a user would, with a home of its own. */
struct Launch
{
    Launch (const juce::File& home, const juce::String& document)
    {
        juce::StringArray command{ "env", "-u", "XDG_RUNTIME_DIR", "HOME=" + home.getFullPathName(),
                                   QUENBARROW_APP_PATH };
        if (document.isNotEmpty())
            command.add (document);
        started = process.start (command, 0);
    }

    ~Launch()
    {
        if (process.isRunning())
            process.kill();
    }

    bool exitsWithin (int milliseconds)
    {
        return pumpUntil ([this] { return !process.isRunning(); }, milliseconds);
    }

    juce::ChildProcess process;
    bool started = false;
};

juce::File makeDocument (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".inflexion");
    Document document;
    document.createInflexion ({}, 0.0, { 0.0, 0.0, 4.0 });
    EXPECT_TRUE (document.save (file, {}).wasOk());
    return file;
}

const int startTimeout = 60000;

TEST (SingleInstance, ASecondLaunchHandsItsDocumentToTheRunningWindowAndEnds)
{
    const auto folder = temporaryFolder();
    const auto home = folder.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto name = "Handed " + juce::Uuid().toString().substring (0, 8);
    const auto document = makeDocument (folder, name);

    Launch first (home, {});
    ASSERT_TRUE (first.started);
    // Listening once the channel's address is written.
    ASSERT_TRUE (pumpUntil ([&] { return home.getChildFile (".quenbarrow/instance").existsAsFile(); }, startTimeout));
    EXPECT_TRUE (first.process.isRunning());

    Launch second (home, document.getFullPathName().quoted());
    ASSERT_TRUE (second.started);
    ASSERT_TRUE (second.exitsWithin (startTimeout));
    EXPECT_EQ (second.process.getExitCode(), 0u);

    EXPECT_TRUE (pumpUntil ([&] { return windowTitled (name + " - Quenbarrow"); }, startTimeout))
        << windowTitles().joinIntoString (", ");
    EXPECT_TRUE (first.process.isRunning());
    first.process.kill();
    folder.deleteRecursively();
}

TEST (SingleInstance, AnotherUserOfTheMachineRunsAnInstanceOfTheirOwn)
{
    const auto folder = temporaryFolder();
    const auto homeA = folder.getChildFile ("a"), homeB = folder.getChildFile ("b");
    ASSERT_TRUE (homeA.createDirectory() && homeB.createDirectory());
    const auto tag = juce::Uuid().toString().substring (0, 8);
    const auto documentA = makeDocument (folder, "A " + tag), documentB = makeDocument (folder, "B " + tag);

    Launch a (homeA, documentA.getFullPathName().quoted());
    ASSERT_TRUE (pumpUntil ([&] { return windowTitled ("A " + tag + " - Quenbarrow"); }, startTimeout));
    Launch b (homeB, documentB.getFullPathName().quoted());
    EXPECT_TRUE (pumpUntil ([&] { return windowTitled ("B " + tag + " - Quenbarrow"); }, startTimeout));
    EXPECT_TRUE (a.process.isRunning());
    EXPECT_TRUE (b.process.isRunning());
    folder.deleteRecursively();
}

TEST (SingleInstance, OnlyTheLockHoldersChannelIsHeardAndOnlyWithItsToken)
{
    const auto folder = temporaryFolder().getChildFile ("instance");
    juce::StringArray received;
    SingleInstance running (folder);
    ASSERT_TRUE (running.acquire());
    ASSERT_TRUE (running.listen ([&] (const juce::String& commandLine) { received.add (commandLine); }));
    // The address and token are the user's alone.
    struct stat info
    {
    };
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    ASSERT_EQ (::stat (folder.getChildFile ("instance").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    SingleInstance later (folder);
    EXPECT_FALSE (later.acquire());
    EXPECT_TRUE (later.handOver ("\"/a b/c.inflexion\"", 5000));
    EXPECT_TRUE (pumpUntil ([&] { return received.size() == 1; }));
    EXPECT_EQ (received[0], "\"/a b/c.inflexion\"");

    // A sender without the token in the private folder is not heard.
    const auto port =
        juce::StringArray::fromLines (folder.getChildFile ("instance").loadFileAsString())[0].getIntValue();
    juce::StreamingSocket socket;
    ASSERT_TRUE (socket.connect ("127.0.0.1", port, 2000));
    const juce::String forged = "wrong-token\n/etc/forged.inflexion";
    socket.write (forged.toRawUTF8(), (int)forged.getNumBytesAsUTF8());
    socket.close();
    pumpMessages (300);
    EXPECT_EQ (received.size(), 1);
    folder.getParentDirectory().deleteRecursively();
}

} // namespace
