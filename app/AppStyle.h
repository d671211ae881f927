#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenbarrow
{

/** The application's look-and-feel: the framework's widgets in the kit's flat, rounded style,
    and two-part tooltips (a title, the character 31, then a fainter detail).
*/
class AppStyle : public juce::LookAndFeel_V4
{
public:
    AppStyle();

    /** Sets the 24 colours the shell takes from the current theme, in the shell's order. */
    void applyThemeColours();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The separator between a two-part tip's title and its detail. */
    static constexpr juce::juce_wchar tipSeparator = 31;

private:
    JUCE_DECLARE_NON_COPYABLE (AppStyle)
};

} // namespace quenbarrow
