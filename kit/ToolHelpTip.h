#pragma once

#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A small raised help card: a bold heading in the accent colour, a rule, and a paragraph of
    wrapped text. It lets clicks through to whatever lies beneath it. The owner sets the
    texts, repaints and sizes it with getHeightForWidth.
*/
class ToolHelpTip : public juce::Component, private Theme::Listener
{
public:
    ToolHelpTip();
    ~ToolHelpTip() override;

    juce::String title;
    /** May hold line breaks. */
    juce::String body;

    /** The height the tip needs to show the whole body at this width. */
    int getHeightForWidth (int width) const;

    void paint (juce::Graphics& g) override;
    void themeChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolHelpTip)
};
