// A bare application that installs an update as a user would: it checks the feed named by
// QUENBARROW_UPDATE_FEED, presses Install in the offer, and lets the host's guard proceed. The
// install road then arms its helper and quits this application, as it would quit Quenbarrow.
//
// Arguments: the file that receives every status text; then what the guard does
// before it proceeds: "plain" nothing, "payload-not-executable" takes the payload's execute bit,
// "armed-unwritable" puts a folder where the arming file goes, "staging-link" puts a symbolic
// link in place of the staging folder. Optionally a PNG file that receives the warning box as
// the application's look draws it, and "light" or "dark". Exit status 0 when the install road
// quit the application, 1 when it ended with a warning, 2 when nothing happened in time.

#include "app/AppStyle.h"
#include "kit/Theme.h"
#include "update/AppUpdater.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

using namespace quenbarrow;

class Host : public juce::Component
{
public:
    Host() { setSize (480, 320); }
};

class InstallEndToEndDriver : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "Quenbarrow install driver"; }
    const juce::String getApplicationVersion() override { return "0.1.3"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();
        log = juce::File (arguments[0]);
        mode = arguments[1];
        picture = arguments.size() > 2 ? juce::File (arguments[2]) : juce::File();
        Theme::setMetricsVariant (1);
        Theme::setMode (arguments[3] == "dark" ? Theme::ThemeMode::dark : Theme::ThemeMode::light);
        style.applyThemeColours();
        host.setLookAndFeel (&style);

        window = std::make_unique<juce::DocumentWindow> ("Install driver", juce::Colours::white,
                                                         juce::DocumentWindow::allButtons);
        window->setContentNonOwned (&host, true);
        window->setVisible (true);

        updater = std::make_unique<quenbarrow::AppUpdater> (host);
        // Each text ends with the record separator, since a text may hold line feeds.
        updater->onStatus = [this] (juce::String text) { log.appendText (text + "\x1e", false, false, "\n"); };
        updater->unsavedDocumentGuard = [this] (std::function<void()> proceed)
        {
            prepareForMode();
            proceed();
        };
        updater->check (true);

        startedAt = juce::Time::getMillisecondCounterHiRes();
        startTimer (20);
    }

    void shutdown() override
    {
        stopTimer();
        updater.reset();
        window.reset();
        host.setLookAndFeel (nullptr);
    }

    void systemRequestedQuit() override { quit(); }

private:
    // The staging folder is the one made beside APPIMAGE by this run's download.
    juce::File stagingFolder() const
    {
        const juce::File target (juce::SystemStats::getEnvironmentVariable ("APPIMAGE", {}));
        const auto found =
            target.getParentDirectory().findChildFiles (juce::File::findDirectories, false, ".quenbarrow-update-*");
        return found.size() == 1 ? found.getFirst() : juce::File();
    }

    void prepareForMode()
    {
        const auto root = stagingFolder();
        if (mode == "payload-not-executable")
            root.getChildFile ("Quenbarrow.AppImage").setExecutePermission (false);
        else if (mode == "armed-unwritable")
            root.getChildFile ("armed").getChildFile ("in the way").create();
        else if (mode == "staging-link")
        {
            const auto moved = root.getSiblingFile ("moved" + root.getFileName());
            root.moveFileTo (moved);
            moved.createSymbolicLink (root, false);
        }
    }

    void timerCallback() override
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = modal.getNumModalComponents(); --i >= 0;)
        {
            auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i));
            if (box == nullptr)
                continue;

            if (box->getName() == "Quenbarrow update available" && !installPressed)
            {
                for (int b = 0; b < box->getNumButtons(); ++b)
                    if (box->getButton (b)->getButtonText() == "Install")
                    {
                        installPressed = true;
                        box->getButton (b)->triggerClick();
                        return;
                    }
            }
            else if (box->getName() == "Quenbarrow updates")
            {
                // Drawn once it has been on the screen for a few ticks.
                if (picture != juce::File() && ++ticksWithBox < 10)
                    return;
                if (picture != juce::File())
                    savePicture (*box);
                // A warning ends the road; the application keeps running the old version.
                setApplicationReturnValue (1);
                quit();
                return;
            }
        }

        if (juce::Time::getMillisecondCounterHiRes() - startedAt > 120000.0)
        {
            setApplicationReturnValue (2);
            quit();
        }
    }

    void savePicture (juce::Component& box) const
    {
        const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
        picture.deleteFile();
        juce::FileOutputStream stream (picture);
        juce::PNGImageFormat png;
        if (!stream.openedOk() || !png.writeImageToStream (image, stream))
            log.appendText ("picture not written\n", false, false, "\n");
    }

    juce::File log, picture;
    juce::String mode;
    quenbarrow::AppStyle style;
    Host host;
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<quenbarrow::AppUpdater> updater;
    bool installPressed = false;
    int ticksWithBox = 0;
    double startedAt = 0;
};

} // namespace

START_JUCE_APPLICATION (InstallEndToEndDriver)
