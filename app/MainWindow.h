#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenbarrow
{

class MainWindow final : public juce::DocumentWindow
{
public:
    MainWindow (const juce::String& title, juce::Colour background);
    ~MainWindow() override;

    void closeButtonPressed() override;

    /** Gives the keyboard focus to the workspace, or to the in-window dialog that is open. */
    void focusContent();

    static constexpr int minimumWidth = 960, minimumHeight = 720;
    static constexpr int maximumWidth = 7680, maximumHeight = 4320;
    static constexpr int initialWidth = 1200, initialHeight = 800;

    /** Keys that reach the window itself, when nothing inside holds the focus (after a message
        box closed, say), still find the shortcuts. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void focusGained (FocusChangeType) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};

} // namespace quenbarrow
