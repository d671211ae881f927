#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quenbarrow
{

class Document;

/** The content of the main window. */
class MainComponent final : public juce::Component
{
public:
    explicit MainComponent (const juce::File& settingsFile);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Opens a document file (from the command line or a second launch). */
    void openDocument (const juce::File& file);

    /** Runs quit when quitting is allowed now; otherwise drops it. */
    void requestQuit (std::function<void()> quit);

    Document& getDocument() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace quenbarrow
