#pragma once

#include <juce_core/juce_core.h>

/** Number texts of the annotation trees. The writer makes the same text as
    juce::XmlElement::setAttribute (double) without going through a stream, which is most of
    the cost of writing a stroke; NaN and the infinities, which JUCE's writer cannot take, are
    written as "nan", "inf" and "-inf", as getDoubleAttribute reads them.
*/
juce::String xmlNumberText (double value);

/** The value getDoubleAttribute would read from the text; texts made by xmlNumberText take a
    fast path.
*/
double readXmlNumber (const juce::String& text);

/** The value getIntAttribute would read: white space, one optional sign, then digits; wraps
    instead of overflowing on long digit runs. */
int readXmlInt (const juce::String& text);
