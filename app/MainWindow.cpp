#include "MainWindow.h"

#include "MainComponentImpl.h"

namespace quenbarrow
{

MainWindow::MainWindow (const juce::String& title, juce::Colour background)
    : juce::DocumentWindow (title, background, juce::DocumentWindow::allButtons, false)
{
    // Off the desktop until it is set up: on Linux each change of title bar or resizability
    // remakes the native window and brings it to the front, which shows it empty and black.
}

MainWindow::~MainWindow()
{
    clearContentComponent();
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void MainWindow::focusContent()
{
    if (auto* content = dynamic_cast<MainComponent*> (getContentComponent()))
        content->getImpl().focusWorkspace();
}

bool MainWindow::keyPressed (const juce::KeyPress& key)
{
    auto* content = dynamic_cast<MainComponent*> (getContentComponent());
    if (content == nullptr)
        return juce::DocumentWindow::keyPressed (key);
    focusContent();
    return content->getImpl().commandManager.getKeyMappings()->keyPressed (key, content);
}

void MainWindow::focusGained (FocusChangeType)
{
    // The window itself would swallow every key: the shortcuts listen on the main component.
    focusContent();
}

} // namespace quenbarrow
