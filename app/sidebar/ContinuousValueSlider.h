#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quenbarrow
{

/** A slider whose text box accepts only a plain finite number inside its range, and never
    rounds the value when an untouched text is committed again.
*/
class ContinuousValueSlider : public juce::Slider
{
public:
    /** Called when typed text is rejected; the slider keeps its value. */
    std::function<void()> onInvalidInput;

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
};

} // namespace quenbarrow
