#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quenbarrow
{

/** The built-in help: short articles on the tools, navigation, labels and file commands, in
    one, two or three balanced columns inside a vertically scrolling viewport. */
class ControlsReference : public juce::Component
{
public:
    ControlsReference();
    ~ControlsReference() override;

    void resized() override;

    class Pages : public juce::Component
    {
    public:
        /** Lays the articles out for width unless already laid out for it; the content height. */
        int layoutForWidth (int width);

        void paint (juce::Graphics&) override;

        struct Item
        {
            juce::TextLayout title, keys, body;
            int headHeight = 0;
        };

        int columns = 1;
        int laidOutWidth = -1;
        int contentHeight = 0;
        int columnWidth = 0;
        std::vector<Item> items;
        std::vector<juce::Point<int>> positions;
    };

    juce::Viewport viewport;
    Pages pages;

private:
    JUCE_DECLARE_NON_COPYABLE (ControlsReference)
};

} // namespace quenbarrow
