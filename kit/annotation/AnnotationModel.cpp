/*
 * Holds the model's fixed tables (the colour palette, the snapshot opacity presets and the stroke
 * point scales) and the text helpers that label frequencies and stroke spans. Table lookups clamp
 * or wrap their index, so any int is accepted. nextColour walks the palette through the model's
 * counter. notifyListeners is how edits are announced after callers have changed the public
 * members directly.
 */
#include "AnnotationModel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr juce::uint32 paletteColours[AnnotationModel::paletteSize]{
    0xffff6b6bu, 0xff00c9dbu, 0xffffd93du, 0xff6bcb77u, 0xffff8c42u,
    0xffa78bfau, 0xffff6bb5u, 0xff38bdf8u, 0xffffffffu, 0xff000000u,
};

// Index 0 draws at 0.9 although its label says full.
const AnnotationModel::OpacityPreset opacityPresets[AnnotationModel::numOpacityPresets]{
    { 0.9f, "100% - full", "100" }, { 0.75f, "75%", "75" }, { 0.5f, "50%", "50" },
    { 0.25f, "25%", "25" },         { 0.1f, "10%", "10" },  { 0.05f, "5% - very dim", "5" },
};

struct PointScale
{
    // Raw UTF-8 bytes; pointScaleLabel wraps them in CharPointer_UTF8 so non-ASCII labels decode
    // correctly.
    const char* label; // UTF-8
    float factor;
};

// Index 4 (factor 1) keeps the drawn points and index 9 (factor -1) places band centres, matching
// pointScaleAsDrawn and pointScaleBandCentres.
const PointScale pointScales[AnnotationModel::numPointScales]{
    { "1/16", 0.0625f }, { "1/8", 0.125f }, { "1/4", 0.25f }, { "1/2", 0.5f }, { "\xe2\x89\xa1", 1.0f },
    { "2", 2.0f },       { "4", 4.0f },     { "8", 8.0f },    { "16", 16.0f }, { "\xe2\x88\x9e", -1.0f },
};

const PointScale& pointScaleAt (int index)
{
    // Out-of-range indices clamp to an end: -3 reads entry 0 and 12 reads entry 9.
    return pointScales[juce::jlimit (0, AnnotationModel::numPointScales - 1, index)];
}

/** Non-finite frequencies have no whole number to truncate to. */
juce::String nonFiniteText (float value)
{
    if (std::isnan (value))
        return "nan";
    // Only the two infinities reach here, and the sign picks the text.
    return value > 0.0f ? "inf" : "-inf";
}
} // namespace

void AnnotationModel::notifyListeners()
{
    // ListenerList::call copes with listeners removed during the loop.
    listeners.call ([] (Listener& listener) { listener.annotationsChanged(); });
}

juce::Colour AnnotationModel::nextColour()
{
    const auto colour = paletteColour (nextColourIndex);
    ++nextColourIndex;
    return colour;
}

juce::Colour AnnotationModel::paletteColour (int index)
{
    // The double modulo keeps negative indices in range: -1 gives (-1 + 10) % 10 = 9, the last
    // entry, and 23 gives 3.
    const auto wrapped = ((index % paletteSize) + paletteSize) % paletteSize;
    return juce::Colour (paletteColours[wrapped]);
}

const AnnotationModel::OpacityPreset& AnnotationModel::opacityPreset (int index)
{
    return opacityPresets[juce::jlimit (0, numOpacityPresets - 1, index)];
}

juce::String AnnotationModel::pointScaleLabel (int index)
{
    return juce::String (juce::CharPointer_UTF8 (pointScaleAt (index).label));
}

float AnnotationModel::pointScaleFactor (int index)
{
    return pointScaleAt (index).factor;
}

juce::String formatFrequency (float frequency)
{
    // 1500 gives "1.5k Hz" with one decimal.
    if (frequency >= 1000.0f)
        return juce::String (frequency / 1000.0f, 1) + "k Hz";
    if (!std::isfinite (frequency))
        return nonFiniteText (frequency) + " Hz";
    // Values below -1e15 skip the int64 cast and print as float text.
    if (frequency < -1.0e15f) // beyond a 64-bit whole number
        return juce::String (frequency) + " Hz";
    // The cast truncates toward zero: 440.9 gives "440 Hz" and -3.7 gives "-3 Hz".
    return juce::String ((juce::int64)std::trunc (frequency)) + " Hz";
}

juce::String shortFrequencyLabel (float frequency)
{
    if (frequency >= 1000.0f)
        return juce::String (frequency / 1000.0f, 2) + "k";
    return juce::String (frequency, 1);
}

juce::String strokeSpanText (const std::vector<StrokePoint>& points)
{
    if (points.empty())
        return {};
    const auto [lo, hi] = std::minmax_element (
        points.begin(), points.end(), [] (const StrokePoint& a, const StrokePoint& b) { return a.freq < b.freq; });
    // Points at 100.2 and 100.5 differ by 0.3, so the text is "100 Hz" alone.
    if (hi->freq - lo->freq < 0.5f)
        return formatFrequency (lo->freq);
    return formatFrequency (lo->freq) + " - " + formatFrequency (hi->freq);
}

bool samePoints (const std::vector<StrokePoint>& a, const std::vector<StrokePoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].freq == b[i].freq) || !(a[i].dB == b[i].dB))
            return false;
    return true;
}
