#pragma once

#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quenbarrow
{

class Document;

/** The content of the main window: the one command target, menu-bar model, file-drop target
    and theme listener of the application. Everything it holds lives in its Impl.
*/
class MainComponent final : public juce::Component,
                            public juce::MenuBarModel,
                            public juce::ApplicationCommandTarget,
                            public juce::FileDragAndDropTarget,
                            public Theme::Listener
{
public:
    /** An empty settings file selects the settings file's default place. */
    explicit MainComponent (const juce::File& settingsFile);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void themeChanged() override;

    /** Opens a document file after the unsaved-changes guard; ignored while the updater is busy. */
    void openDocument (const juce::File& file);

    /** Hands quit to the unsaved-changes guard; dropped while the updater is busy. */
    void requestQuit (std::function<void()> quit);

    Document& getDocument() noexcept;

    /** The state and behaviour, declared in MainComponentImpl.h for the shell's own sources
        and its tests. */
    struct Impl;
    Impl& getImpl() noexcept { return *impl; }

private:
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace quenbarrow
