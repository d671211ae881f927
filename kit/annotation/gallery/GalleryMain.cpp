// The annotation gallery. Interactive by default; with
//   --screenshot <file> [--dark] [--scene <name>]
// it renders its window to a PNG and quits. --list names the scenes.

#include "GalleryHost.h"

#include <iostream>

namespace
{
// An empty screenshot file means the interactive mode; the scene defaults to "spectrum".
struct Options
{
    juce::File screenshot;
    bool dark = false;
    juce::String scene = "spectrum";
    bool list = false;
};

Options parseOptions (const juce::StringArray& args)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        // Unknown arguments, and a flag that needs a value but comes last, are ignored; relative
        // paths resolve against the working directory.
        if (args[i] == "--screenshot" && i + 1 < args.size())
            options.screenshot = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (args[i] == "--dark")
            options.dark = true;
        else if (args[i] == "--scene" && i + 1 < args.size())
            options.scene = args[++i];
        else if (args[i] == "--list")
            options.list = true;
    }
    return options;
}

class GalleryWindow final : public juce::DocumentWindow
{
public:
    GalleryWindow()
        : juce::DocumentWindow ("Annotation gallery", Theme::getBackgroundColour(), juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        // The window takes ownership of the host; false keeps the window from resizing to the
        // content, since centreWithSize sets the size next.
        setContentOwned (new GalleryHost(), false);
        setResizable (true, false);
        centreWithSize (1100, 680);
    }

    GalleryHost& getHost() { return *static_cast<GalleryHost*> (getContentComponent()); }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class GalleryApplication final : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "Annotation gallery"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        options = parseOptions (getCommandLineParameterArray());
        // Listing prints and quits before any theme is set or window made.
        if (options.list)
        {
            for (const auto& scene : getGalleryScenes())
                std::cout << scene.name << "  " << scene.caption << std::endl;
            quit();
            return;
        }

        // Set before the window exists, so its background colour and the host use the chosen mode.
        Theme::setMode (options.dark ? Theme::ThemeMode::dark : Theme::ThemeMode::light);
        window = std::make_unique<GalleryWindow>();
        window->setVisible (true);

        const auto scenes = getGalleryScenes();
        const auto found =
            std::find_if (scenes.begin(), scenes.end(), [this] (const auto& s) { return s.name == options.scene; });
        // An unknown scene name ends the run with return value 2.
        if (found == scenes.end())
        {
            std::cerr << "No scene named " << options.scene << "; --list names them." << std::endl;
            setApplicationReturnValue (2);
            quit();
            return;
        }
        // Run after the window is visible and laid out, as scenes expect.
        window->getHost().showScene (*found);

        if (options.screenshot != juce::File())
            startTimer (50);
    }

    void shutdown() override { window.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    // Once the window is on the screen and has drawn, its content is taken as it is.
    void timerCallback() override
    {
        auto* peer = window->getPeer();
        // Because of short-circuiting, ticks counts only while the window is on screen, so the
        // snapshot waits at least four 50 ms ticks after it first appears.
        if (peer == nullptr || !peer->contains ({ 1, 1 }, true) || ++ticks < 4)
            return;
        stopTimer();

        auto& host = window->getHost();
        const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
        // Deleted first because a JUCE FileOutputStream starts at the end of an existing file.
        options.screenshot.deleteFile();
        juce::FileOutputStream stream (options.screenshot);
        juce::PNGImageFormat png;
        if (!stream.openedOk() || !png.writeImageToStream (image, stream))
        {
            std::cerr << "Could not write " << options.screenshot.getFullPathName() << std::endl;
            // A file that cannot be opened or written gives return value 1.
            setApplicationReturnValue (1);
        }
        quit();
    }

    Options options;
    std::unique_ptr<GalleryWindow> window;
    int ticks = 0;
};
} // namespace

START_JUCE_APPLICATION (GalleryApplication)
