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

    // The drawing overrides land with the look-and-feel work.

private:
    JUCE_DECLARE_NON_COPYABLE (AppStyle)
};

} // namespace quenbarrow
