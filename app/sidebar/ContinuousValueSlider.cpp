/*
 * Converts between the slider's value and its text box. getValueFromText accepts only one whole
 * plain number inside the range; getTextFromValue shows three fixed decimals. Both use the classic
 * locale, so the decimal point is a dot whatever the user's locale.
 */
#include "ContinuousValueSlider.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace quenbarrow
{

double ContinuousValueSlider::getValueFromText (const juce::String& text)
{
    const auto current = getValue();
    const auto trimmed = text.trim();

    // Reports the bad input and returns the current value, so the slider does not move.
    auto reject = [&]
    {
        if (onInvalidInput)
            onInvalidInput();
        return current;
    };

    // Rejects commas, spaces inside the text and letters such as in "inf" or "nan" before any
    // parsing.
    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789.eE+-"))
        return reject();

    std::istringstream in (trimmed.toStdString());
    in.imbue (std::locale::classic());
    // The peek check rejects leftovers, e.g. "1.5-" stops at "-".
    in.unsetf (std::ios::skipws);
    double value = 0.0;
    in >> value;

    if (in.fail() || in.bad() || in.peek() != std::char_traits<char>::eof())
        return reject();

    // The negated <= also rejects NaN.
    if (!(std::abs (value) <= std::numeric_limits<double>::max()) || value < getMinimum() || value > getMaximum())
        return reject();

    // Committing an untouched box must not round the value to the three shown decimals.
    if (trimmed == getTextFromValue (current))
        return current;

    return value;
}

juce::String ContinuousValueSlider::getTextFromValue (double value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << std::fixed << std::setprecision (3) << value;
    const juce::String text (out.str());

    // Values such as -0.0004 would show as "-0.000".
    if (text == "-0.000")
        return "0.000";

    return text;
}

} // namespace quenbarrow
