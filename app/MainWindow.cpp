#include "MainWindow.h"

namespace quenbarrow
{

MainWindow::MainWindow (const juce::String& title, juce::Colour background)
    : juce::DocumentWindow (title, background, juce::DocumentWindow::allButtons, true)
{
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

} // namespace quenbarrow
