/*
 * Starts and stops the application around a single main window. initialise first claims the
 * per-user instance lock. A later launch hands its command line to the running instance and quits.
 * The first instance loads the saved theme and builds the window while StartupWarmUp readies fonts
 * and the graphics driver on other threads. It then listens for later launches and opens any
 * document named on its own command line. Quit requests go through the main component, which
 * decides when quit runs.
 */
#include "Application.h"

#include "MainComponent.h"
#include "MainComponentImpl.h"
#include "MainWindow.h"
#include "SingleInstance.h"
#include "StartupWarmUp.h"

#include "kit/Theme.h"
#include "workspace/SceneRenderer.h"

#include <cstdio>

namespace quenbarrow
{

namespace
{
    /** Polls for the renderer's first frame and prints "first frame" once, when the environment
        asks for it (QUENBARROW_FIRST_FRAME_PROBE); the start-up benchmark reads it. */
    class FirstFrameProbe final : public juce::Timer
    {
    public:
        explicit FirstFrameProbe (MainWindow& w) : window (w) { startTimer (1); }

        // The timer ticks every millisecond. Each tick on which the view's renderer diagnostics
        // still report failure keeps polling; the first tick on which they don't stops the timer
        // and prints the line once.
        void timerCallback() override
        {
            auto* content = dynamic_cast<MainComponent*> (window.getContentComponent());
            if (content == nullptr || content->getImpl().view.getRendererDiagnostics().failed())
                return;
            stopTimer();
            std::printf ("first frame\n");
            std::fflush (stdout);
        }

    private:
        MainWindow& window;
    };
} // namespace

Application::Application() = default;
Application::~Application() = default;

const juce::String Application::getApplicationName()
{
    return "Quenbarrow";
}
const juce::String Application::getApplicationVersion()
{
    return "0.1.3";
}
bool Application::moreThanOneInstanceAllowed()
{
    return true;
}

void Application::initialise (const juce::String& commandLine)
{
    instance = std::make_unique<SingleInstance> (SingleInstance::defaultFolder());
    // acquire fails when another instance holds the lock in the default folder. That launch passes
    // its command line on and releases its lock object before quitting.
    if (!instance->acquire())
    {
        // A later launch: the running instance opens its document, and this one ends.
        instance->handOver (commandLine, 5000);
        instance = nullptr;
        quit();
        return;
    }

    // Driver, fonts and memory get ready on other threads while the desktop is set up here.
    warmUp = std::make_unique<StartupWarmUp>();

    // The saved appearance is in force before any window exists.
    Theme::setMetricsVariant (1);
    Theme::setMode (Theme::loadMode ("quenbarrow"));

    // The window and its content are built only after the fonts are ready, and shown only after
    // the graphics driver is.
    warmUp->waitForFonts();
    auto window = std::make_unique<MainWindow> ("Untitled - Quenbarrow", Theme::getBackgroundColour());
    window->setUsingNativeTitleBar (true);
    window->setContentOwned (new MainComponent (juce::File()), true);
    window->setResizable (true, true);
    window->setResizeLimits (MainWindow::minimumWidth, MainWindow::minimumHeight, MainWindow::maximumWidth,
                             MainWindow::maximumHeight);
    window->centreWithSize (MainWindow::initialWidth, MainWindow::initialHeight);
    window->addToDesktop (window->getDesktopWindowStyleFlags());
    warmUp->waitForGraphicsDriver();
    window->setVisible (true);
    mainWindow = std::move (window);
    // The callback answers whether the wait for a first frame is over. It is true once the content
    // is gone, the renderer is ok, or the renderer failed with any message other than noFrameYet.
    warmUp->windowShown (
        [this]
        {
            auto* content =
                mainWindow != nullptr ? dynamic_cast<MainComponent*> (mainWindow->getContentComponent()) : nullptr;
            if (content == nullptr)
                return true;
            const auto diagnostics = content->getImpl().view.getRendererDiagnostics();
            // A renderer that failed draws no frame to wait for.
            return diagnostics.wasOk() || diagnostics.getErrorMessage() != RendererStatus::noFrameYet;
        });
    // Keys reach the commands from the first press, before any click in the window.
    mainWindow->focusContent();

    if (juce::SystemStats::getEnvironmentVariable ("QUENBARROW_FIRST_FRAME_PROBE", {}).isNotEmpty())
        firstFrameProbe = std::make_unique<FirstFrameProbe> (*mainWindow);

    // Listening starts only after mainWindow is set, so a later launch's document arrives when a
    // window exists; each later command line goes to anotherInstanceStarted.
    instance->listen ([this] (const juce::String& laterCommandLine) { anotherInstanceStarted (laterCommandLine); });

    openCommandLineDocument (commandLine);
}

void Application::shutdown()
{
    // The probe holds a reference to the window, so it is destroyed before the window. The
    // instance lock is released last.
    firstFrameProbe = nullptr;
    warmUp = nullptr;
    mainWindow = nullptr;
    instance = nullptr;
}

juce::File Application::findCommandLineDocument (const juce::String& commandLine)
{
    // Tokens keep quoted strings together and are then unquoted, so a quoted path containing
    // spaces counts as one path. Relative paths and other extensions are skipped, and the first
    // match wins.
    for (auto token : juce::StringArray::fromTokens (commandLine, true))
    {
        const auto path = token.unquoted();
        if (!juce::File::isAbsolutePath (path))
            continue;
        const juce::File file (path);
        if (file.existsAsFile() && file.hasFileExtension ("inflexion;inflextion"))
            return file;
    }
    return {};
}

void Application::openCommandLineDocument (const juce::String& commandLine)
{
    const auto file = findCommandLineDocument (commandLine);
    // Nothing happens when no document was named, or when there is no window yet or any more.
    if (file == juce::File() || mainWindow == nullptr)
        return;
    if (auto* content = dynamic_cast<MainComponent*> (mainWindow->getContentComponent()))
        content->openDocument (file);
}

void Application::anotherInstanceStarted (const juce::String& commandLine)
{
    if (mainWindow == nullptr)
        return;
    mainWindow->toFront (true);
    mainWindow->focusContent();
    openCommandLineDocument (commandLine);
}

void Application::systemRequestedQuit()
{
    auto* content = mainWindow != nullptr ? dynamic_cast<MainComponent*> (mainWindow->getContentComponent()) : nullptr;
    if (content == nullptr)
    {
        quit();
        return;
    }
    // The content decides when to quit and calls back; without content, the application quits at
    // once.
    content->requestQuit ([] { juce::JUCEApplicationBase::quit(); });
}

void Application::suspended() {}
void Application::resumed() {}

} // namespace quenbarrow
