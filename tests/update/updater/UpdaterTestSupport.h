#pragma once

// Shared by the updater's tests: a loopback feed with a release on it, a fake AppImage in an
// awkwardly named folder with APPIMAGE and APPDIR pointing at it, and an updater on a bare parent
// in a window, with its status texts, its boxes and the host's permission in the test's hands.

#include "update/AppUpdater.h"
#include "update/AppUpdaterImpl.h"
#include "update/AppUpdaterTestSeam.h"

#include "HttpsTestServer.h"
#include "support/TestSupport.h"
#include "support/WindowDriver.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenbarrow::test
{

/** Sets and clears environment variables, putting back what was there when it goes. */
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved)
            if (value.has_value())
                ::setenv (name.c_str(), value->c_str(), 1);
            else
                ::unsetenv (name.c_str());
    }

    void set (const std::string& name, const juce::String& value)
    {
        remember (name);
        ::setenv (name.c_str(), value.toRawUTF8(), 1);
    }

    void unset (const std::string& name)
    {
        remember (name);
        ::unsetenv (name.c_str());
    }

private:
    void remember (const std::string& name)
    {
        if (saved.count (name) != 0)
            return;
        const auto* value = std::getenv (name.c_str());
        saved[name] = value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> saved;
};

/** The text in single quotes for sh, each single quote inside written as '\''. */
inline juce::String shellQuoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

/** A fake type-2 AppImage: the ELF magic, four filler bytes, "AI" 2 and a line feed, then shell
    lines that append "version=<version> pid=<pid>" to the marker file. The kernel refuses it, so
    nohup's execvp falls back to /bin/sh, which skips the magic line and runs the rest. */
inline juce::MemoryBlock fakeAppImageBytes (const juce::String& version, const juce::File& marker)
{
    juce::MemoryOutputStream out;
    out.write ("\x7f"
               "ELFfill"
               "AI\x02\n",
               12);
    out << "printf 'version=%s pid=%s\\n' " << shellQuoted (version) << " \"$$\" >>"
        << shellQuoted (marker.getFullPathName()) << "\n";
    return out.getMemoryBlock();
}

inline juce::String sha256Of (const juce::MemoryBlock& bytes)
{
    return juce::SHA256 (bytes.getData(), bytes.getSize()).toHexString();
}

inline bool writeExecutable (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.replaceWithData (bytes.getData(), bytes.getSize()) && file.setExecutePermission (true);
}

/** A folder whose name holds a space, a single quote, "$HOME" and a backtick. */
inline juce::File awkwardFolderIn (const juce::File& parent)
{
    auto folder = parent.getChildFile ("apps dir 'q' $HOME `x`");
    folder.createDirectory();
    return folder;
}

/** The staging folders beside a file. */
inline juce::Array<juce::File> stagingFoldersBeside (const juce::File& target)
{
    return target.getParentDirectory().findChildFiles (juce::File::findDirectories, false, ".quenbarrow-update-*");
}

/** A file's bytes. */
inline juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** Waits, without the message loop, for what another process brings about; false on time-out. */
inline bool waitForOtherProcess (const std::function<bool()>& condition, int timeoutMs = 60000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::Thread::sleep (10);
    }
    return true;
}

/** True while some process runs with text among its arguments; ended and zombie ones have none. */
inline bool processRunsWith (const juce::String& text)
{
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // Read as a stream: /proc gives the file a size of 0.
        std::ifstream in (entry.getFile().getChildFile ("cmdline").getFullPathName().toStdString(), std::ios::binary);
        const std::string commandLine{ std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
        if (commandLine.find (text.toStdString()) != std::string::npos)
            return true;
    }
    return false;
}

/** Puts a stub zenity into folder that appends its arguments, one call a line, to log; first on
    PATH it records the install helper's failure text, where a real dialog would wait for a user. */
inline bool makeStubZenity (const juce::File& folder, const juce::File& log)
{
    const auto zenity = folder.getChildFile ("zenity");
    return zenity.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$*\" >>" + shellQuoted (log.getFullPathName()) + "\n",
                                   false, false, "\n")
           && zenity.setExecutePermission (true);
}

/** A running "AppImage" for the updater to replace: a fake in an awkward folder, APPIMAGE naming
    it and APPDIR naming the folder that holds this test program, as the AppImage runtime would. */
struct FakeInstallation
{
    FakeInstallation()
    {
        folder = awkwardFolderIn (temporaryFolder());
        marker = folder.getParentDirectory().getChildFile ("marker.txt");
        target = folder.getChildFile ("Quenbarrow-x86_64.AppImage");
        writeExecutable (target, fakeAppImageBytes ("0.1.3", marker));
        environment.set ("APPIMAGE", target.getFullPathName());
        environment.set (
            "APPDIR",
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getFullPathName());
    }

    juce::File folder;
    juce::File marker;
    juce::File target;
    ScopedEnvironment environment;
};

/** One release for the manifest. */
struct Release
{
    juce::String version = "0.1.4";
    juce::String url;
    juce::String sha256;
    juce::String size = "0"; // as written in the manifest
};

inline juce::String manifestFor (const Release& release, const juce::String& product = "quenbarrow",
                                 const juce::String& kind = "app")
{
    auto text = juce::String ("{");
    if (product.isNotEmpty())
        text << "\"product\": \"" << product << "\", ";
    if (kind.isNotEmpty())
        text << "\"kind\": \"" << kind << "\", ";
    text << "\"platforms\": {\"linux\": {\"version\": \"" << release.version << "\", \"url\": \"" << release.url
         << "\", \"sha256\": \"" << release.sha256 << "\", \"size\": " << release.size << "}}}";
    return text;
}

/** The loopback feed, shared by a test program's tests: one server, started once. */
class UpdateFeed
{
public:
    static UpdateFeed& get()
    {
        static UpdateFeed feed;
        return feed;
    }

    juce::Result started() const { return startResult; }
    HttpsTestServer& server() { return *httpsServer; }

    /** The feed root for QUENBARROW_UPDATE_FEED; each call gives a fresh one, so routes of
        earlier tests never answer. */
    juce::String freshRoot()
    {
        currentRoot = "/feed" + juce::String (++feeds);
        return httpsServer->url (currentRoot);
    }

    /** Serves the manifest, after delayMs of silence when asked. */
    void publish (const juce::String& manifestText, int delayMs = 0)
    {
        auto route = HttpsRoute::text (manifestText);
        route.delayMs = delayMs;
        httpsServer->setRoute (currentRoot + "/quenbarrow/update.json", route);
    }

    /** Serves bytes at a fresh address of the current feed and gives that address. */
    juce::String serve (const juce::MemoryBlock& bytes, HttpsRoute route = {})
    {
        const auto target = currentRoot + "/artifact" + juce::String (++artifacts) + ".AppImage";
        route.bodyFile = artifactFolder.getChildFile ("artifact" + juce::String (artifacts));
        route.bodyFile.replaceWithData (bytes.getData(), bytes.getSize());
        httpsServer->setRoute (target, route);
        return httpsServer->url (target);
    }

    /** Publishes a release of these bytes with their own digest and size. */
    Release publishRelease (const juce::MemoryBlock& bytes, const juce::String& version = "0.1.4")
    {
        Release release;
        release.version = version;
        release.url = serve (bytes);
        release.sha256 = sha256Of (bytes);
        release.size = juce::String ((juce::int64)bytes.getSize());
        publish (manifestFor (release));
        return release;
    }

private:
    UpdateFeed() : httpsServer (std::make_unique<HttpsTestServer>()), startResult (httpsServer->start())
    {
        artifactFolder = temporaryFolder();
    }

    std::unique_ptr<HttpsTestServer> httpsServer;
    juce::Result startResult;
    juce::File artifactFolder;
    juce::String currentRoot = "/feed0";
    int feeds = 0;
    int artifacts = 0;
};

/** The open message box on top, if any. */
inline juce::AlertWindow* openBox()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = modal.getNumModalComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            return box;
    return nullptr;
}

inline juce::AlertWindow* waitForBox (int timeoutMs = 30000)
{
    pumpUntil ([] { return openBox() != nullptr; }, timeoutMs);
    return openBox();
}

/** The box's message: it describes itself as its title, ". " and its message. */
inline juce::String messageOf (juce::AlertWindow& box)
{
    return box.getDescription().fromFirstOccurrenceOf (box.getName() + ". ", false, false);
}

inline juce::StringArray buttonsOf (juce::AlertWindow& box)
{
    juce::StringArray names;
    for (int i = 0; i < box.getNumButtons(); ++i)
        names.add (box.getButton (i)->getButtonText());
    return names;
}

inline bool clickButton (juce::AlertWindow& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumButtons(); ++i)
        if (box.getButton (i)->getButtonText() == text)
        {
            box.getButton (i)->triggerClick();
            return true;
        }
    return false;
}

inline void pressKey (juce::AlertWindow& box, int keyCode)
{
    static_cast<juce::Component&> (box).keyPressed (juce::KeyPress (keyCode));
}

/** Closes every open box with its last button and waits until they are gone. */
inline void closeBoxes()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = modal.getNumModalComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            if (box->getNumButtons() > 0)
                box->getButton (box->getNumButtons() - 1)->triggerClick();
    modal.cancelAllModalComponents();
    pumpUntil ([&modal] { return modal.getNumModalComponents() == 0; }, 10000);
    waitUntilAlertWindowsAreGone();
}

/** An updater on a bare parent in a window. Its statuses are recorded; the host's guard keeps
    every proceed function it is given, so a test answers for the host. */
class UpdaterDriver
{
public:
    /** Made with the environment as it is now. Without automatic, the first check counts as
        recent, so only the test's own checks run. */
    explicit UpdaterDriver (bool automatic = false) : window (parent, 640, 480)
    {
        updater = std::make_unique<AppUpdater> (parent);
        updater->onStatus = [this] (juce::String text) { statuses.add (text); };
        updater->unsavedDocumentGuard = [this] (std::function<void()> proceed)
        {
            ++guardCalls;
            proceeds.push_back (std::move (proceed));
        };

        // The settings file is one for the whole test program: start from a clean state.
        if (auto* client = impl().client.get())
        {
            client->settings().clear();
            client->settings().saveIfNeeded();
            if (!automatic)
                client->markChecked();
        }
    }

    ~UpdaterDriver()
    {
        closeBoxes();
        updater.reset();
    }

    AppUpdater::Impl& impl() { return AppUpdaterTestSeam::impl (*updater); }

    /** Waits until a status satisfies the test; true if one came in time. */
    bool waitForStatus (const std::function<bool (const juce::String&)>& wanted, int timeoutMs = 60000)
    {
        return pumpUntil (
            [&]
            {
                for (const auto& text : statuses)
                    if (wanted (text))
                        return true;
                return false;
            },
            timeoutMs);
    }

    bool waitForStatusStarting (const juce::String& start, int timeoutMs = 60000)
    {
        return waitForStatus ([start] (const juce::String& text) { return text.startsWith (start); }, timeoutMs);
    }

    /** The check road up to the offer box, which it returns. */
    juce::AlertWindow* offerBox()
    {
        updater->check (true);
        auto* box = waitForBox();
        if (box == nullptr || box->getName() != "Quenbarrow update available")
            return nullptr;
        return box;
    }

    juce::Component parent;
    kittest::TestWindow window;
    std::unique_ptr<AppUpdater> updater;
    juce::StringArray statuses;
    int guardCalls = 0;
    std::vector<std::function<void()>> proceeds;
};

} // namespace quenbarrow::test
