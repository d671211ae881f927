#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quenbarrow
{

class MainWindow;
class SingleInstance;
class StartupWarmUp;

class Application final : public juce::JUCEApplication
{
public:
    Application();
    ~Application() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    /** True for the framework, whose check would lock out every other user of the machine and
        drop a second launch's document; the application keeps itself to one instance per user. */
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void suspended() override;
    void resumed() override;

    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    /** The first token naming an existing absolute ".inflexion" or ".inflextion" file, if any. */
    static juce::File findCommandLineDocument (const juce::String& commandLine);

private:
    void openCommandLineDocument (const juce::String& commandLine);

    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<StartupWarmUp> warmUp;
    /** Reports the first drawn frame on standard output, for the start-up benchmark only. */
    std::unique_ptr<juce::Timer> firstFrameProbe;
    std::unique_ptr<MainWindow> mainWindow;
};

} // namespace quenbarrow
