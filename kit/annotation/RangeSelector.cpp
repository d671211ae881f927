/*
 * Draws one axis of the viewport as a bar: a pill marks where the viewport's current low and high
 * ends sit within the fixed span from fullMin to fullMax, and tick labels show the current view's
 * scale. Orientation 0 is horizontal and edits the frequency range; any other value is vertical,
 * with values growing upward, and edits the level range. zoneAt sorts presses into dragging either
 * end or the whole pill; each drag step writes to the ViewportRange, whose listener call repaints
 * this bar.
 */
#include "RangeSelector.h"

#include <cmath>

namespace
{
constexpr float grabReach = 6.0f; // how far an end's grab zone reaches into the pill
constexpr float tickFontHeight = 9.0f;
// Alpha multiplier for ticks outside the pill.
constexpr float idleEmphasis = 0.25f;
constexpr float shadowAlpha = 0.4f;

float clampFloat (float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

RangeSelector::RangeSelector (juce::int32 orientationToUse, ViewportRange& rangeToEdit, bool isLogarithmic,
                              float minimum, float maximum)
    : orientation (orientationToUse), range (rangeToEdit), fullMin (minimum), fullMax (maximum),
      logarithmic (isLogarithmic)
{
    range.listeners.add (this);
    Theme::addListener (this);
}

RangeSelector::~RangeSelector()
{
    range.listeners.remove (this);
    Theme::removeListener (this);
    ticks.clear();
}

void RangeSelector::setTicks (const std::vector<Tick>& newTicks)
{
    ticks = newTicks;
    repaint();
}

void RangeSelector::setRange (float low, float high)
{
    if (orientation == 0)
        range.setFrequencyRange (low, high);
    else
        range.setLevelRange (low, high);
}

float RangeSelector::lowEnd() const
{
    return orientation == 0 ? range.freqLo : range.dbLo;
}

float RangeSelector::highEnd() const
{
    return orientation == 0 ? range.freqHi : range.dbHi;
}

//==============================================================================
float RangeSelector::barLength() const
{
    return (float)(orientation == 0 ? getWidth() : getHeight());
}

float RangeSelector::barThickness() const
{
    return (float)(orientation == 0 ? getHeight() : getWidth());
}

float RangeSelector::positionAlong (const juce::MouseEvent& event) const
{
    return orientation == 0 ? event.position.x : event.position.y;
}

float RangeSelector::positionOf (float value, float low, float high) const
{
    const auto length = barLength();
    if (length <= 0.0f)
        return 0.0f;
    // Example, logarithmic from 20 to 20000: 632.5 gives ln 31.6 / ln 1000 = 0.5, the bar's
    // middle. Nothing is clamped, so values outside low..high land off the bar; a vertical bar
    // flips the fraction so low values sit at the bottom.
    const auto fraction = logarithmic ? std::log (value / low) / std::log (high / low) : (value - low) / (high - low);
    return orientation == 1 ? (1.0f - fraction) * length : fraction * length;
}

float RangeSelector::valueAt (float position, bool clampFraction) const
{
    const auto length = barLength();
    // With no length no fraction can be found, so the full minimum is returned.
    if (length <= 0.0f)
        return fullMin;
    auto fraction = position / length;
    if (orientation == 1)
        fraction = 1.0f - fraction;
    if (clampFraction)
        fraction = clampFloat (fraction, 0.0f, 1.0f);
    return logarithmic ? fullMin * std::pow (fullMax / fullMin, fraction) : fullMin + (fullMax - fullMin) * fraction;
}

float RangeSelector::positionOfValue (float value) const
{
    return positionOf (value, fullMin, fullMax);
}

float RangeSelector::valueAtPosition (float position) const
{
    return valueAt (position, true);
}

int RangeSelector::zoneAt (float position) const
{
    const auto lowPosition = positionOfValue (lowEnd());
    const auto highPosition = positionOfValue (highEnd());
    const auto a = std::min (lowPosition, highPosition);
    const auto b = std::max (lowPosition, highPosition);
    // End zones reach half the thickness outward, over the round caps, and grabReach inward.
    // Example, thickness 20 with ends at 100 and 300: the zones are 90..106 and 294..310, and
    // points between 100 and 300 outside them drag the whole pill.
    const auto h = barThickness() / 2.0f;

    const auto inStartZone = position >= a - h && position <= a + grabReach;
    const auto inEndZone = position >= b - grabReach && position <= b + h;
    // The low end is tried first, so it wins where the zones overlap.
    const bool lowIsAtStart = lowPosition <= highPosition;
    if (lowIsAtStart ? inStartZone : inEndZone)
        return lowEndDrag;
    if (lowIsAtStart ? inEndZone : inStartZone)
        return highEndDrag;
    if (position > a && position < b)
        return wholeRangeDrag;
    return none;
}

//==============================================================================
void RangeSelector::mouseMove (const juce::MouseEvent& event)
{
    const auto zone = zoneAt (positionAlong (event));
    if (zone == lowEndDrag || zone == highEndDrag)
        setMouseCursor (orientation == 0 ? juce::MouseCursor::LeftRightResizeCursor
                                         : juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void RangeSelector::mouseDown (const juce::MouseEvent& event)
{
    const auto position = positionAlong (event);
    dragMode = zoneAt (position);
    if (dragMode == none)
        return;
    // The ends and the press position are kept, so each drag step is computed from the press, not
    // from the previous step.
    dragStartLow = lowEnd();
    dragStartHigh = highEnd();
    dragStartPosition = position;
}

void RangeSelector::mouseDrag (const juce::MouseEvent& event)
{
    const auto position = positionAlong (event);
    switch (dragMode)
    {
        case lowEndDrag:
            // The dragged end follows the pointer, clamped to the full span; the other keeps its
            // value from the press.
            setRange (valueAt (position, true), dragStartHigh);
            break;

        case highEndDrag:
            setRange (dragStartLow, valueAt (position, true));
            break;

        case wholeRangeDrag:
        {
            // The pill keeps its width (linear) or its ratio (logarithmic) and stops at the ends.
            const auto offset = position - dragStartPosition;
            // Left unclamped so an overshoot shows and can be corrected below.
            auto low = valueAt (positionOfValue (dragStartLow) + offset, false);
            auto high = valueAt (positionOfValue (dragStartHigh) + offset, false);
            // Linear example, full span -60..0 dB, pill -40..-20 pushed to -70..-50: high rises by
            // 10 to -40 and low becomes -60. Logarithmic example, full span 20..20000, pill
            // 100..1000 pushed below 20: it becomes 20..200, keeping the ratio of 10.
            if (low < fullMin)
            {
                if (logarithmic)
                {
                    low = fullMin;
                    high = fullMin * dragStartHigh / dragStartLow;
                    if (high > fullMax)
                    {
                        low = fullMax * dragStartLow / dragStartHigh;
                        high = fullMax;
                    }
                }
                else
                {
                    high += fullMin - low;
                    low = fullMin;
                    if (high > fullMax)
                    {
                        low -= high - fullMax;
                        high = fullMax;
                    }
                }
            }
            else if (high > fullMax)
            {
                if (logarithmic)
                {
                    // Keeps the start ratio with the high end on fullMax; e.g. 1000..10000 pushed
                    // past 20000 becomes 2000..20000.
                    low = fullMax * dragStartLow / dragStartHigh;
                }
                else
                {
                    low -= high - fullMax;
                }
                high = fullMax;
            }
            setRange (low, high);
            break;
        }

        default:
            break;
    }
}

void RangeSelector::mouseUp (const juce::MouseEvent&)
{
    dragMode = none;
}

void RangeSelector::mouseDoubleClick (const juce::MouseEvent&)
{
    // A double click anywhere on the bar, in any zone, resets this axis to its fixed reset ends.
    if (orientation == 0)
        range.setFrequencyRange (resetFrequencyLow, resetFrequencyHigh);
    else
        range.setLevelRange (resetLevelLow, resetLevelHigh);
}

//==============================================================================
void RangeSelector::paint (juce::Graphics& g)
{
    const auto& palette = Theme::getPalette();
    const auto lowPosition = positionOfValue (lowEnd());
    const auto highPosition = positionOfValue (highEnd());
    const auto a = std::min (lowPosition, highPosition);
    const auto b = std::max (lowPosition, highPosition);
    const auto thickness = barThickness();
    const auto h = thickness / 2.0f;

    // A stadium: the span from A to B with a half disc bulging out at either end.
    juce::Path pill;
    // The pill reaches h past each end so the centres of its round caps fall on the end positions;
    // an empty range still shows a disc.
    if (orientation == 0)
        pill.addRoundedRectangle (a - h, 0.0f, b - a + thickness, thickness, h);
    else
        pill.addRoundedRectangle (0.0f, a - h, thickness, b - a + thickness, h);
    g.setColour (palette.floatingFill.withMultipliedAlpha (palette.floatingOpacity));
    g.fillPath (pill);

    if (ticks.empty())
        return;
    if (orientation == 0)
        paintHorizontalTicks (g, a, b);
    else
        paintVerticalTicks (g, a, b);
}

void RangeSelector::paintHorizontalTicks (juce::Graphics& g, float pillStart, float pillEnd) const
{
    const auto& palette = Theme::getPalette();
    const juce::Font font{ juce::FontOptions (tickFontHeight) };
    g.setFont (font);
    const auto width = (float)getWidth();
    const auto labelHeight = barThickness() - 5.0f;
    auto lastRight = -100.0f;

    for (const auto& tick : ticks)
    {
        // Ticks are placed by the current range, not the full span, so they give the view's scale.
        const auto x = positionOf (tick.value, lowEnd(), highEnd());
        if (!(x >= 0.0f && x <= width))
            continue;
        const auto w = juce::GlyphArrangement::getStringWidth (font, tick.label) + 2.0f;
        const auto emphasis = x >= pillStart && x <= pillEnd ? 1.0f : idleEmphasis;
        // Labels that would run into the last one drawn are left out with their lines.
        if (x - w / 2.0f < lastRight + 4.0f)
            continue;

        g.setColour (Theme::getFaintTextColour().withMultipliedAlpha (emphasis));
        g.drawVerticalLine ((int)x, 0.0f, 3.0f);
        g.setColour (juce::Colours::black.withAlpha (shadowAlpha * emphasis));
        // A dark copy half a pixel right and one down, under the ink copy, gives the label a drop
        // shadow.
        g.drawText (tick.label, juce::Rectangle<float> (x - w / 2.0f + 0.5f, 4.0f, w, labelHeight),
                    juce::Justification::centred, false);
        g.setColour (palette.ink.withAlpha (emphasis * tick.alpha));
        g.drawText (tick.label, juce::Rectangle<float> (x - w / 2.0f, 3.0f, w, labelHeight),
                    juce::Justification::centred, false);
        lastRight = x + w / 2.0f;
    }
}

void RangeSelector::paintVerticalTicks (juce::Graphics& g, float pillStart, float pillEnd) const
{
    const auto& palette = Theme::getPalette();
    g.setFont (juce::Font (juce::FontOptions (tickFontHeight)));
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    auto previousLimit = height + 100.0f;

    for (const auto& tick : ticks)
    {
        const auto y = positionOf (tick.value, lowEnd(), highEnd());
        if (!(y >= 0.0f && y <= height))
            continue;
        const auto emphasis = y >= pillStart && y <= pillEnd ? 1.0f : idleEmphasis;
        // Expected in order of decreasing y; one too close to the last drawn is left out.
        if (y + 7.0f > previousLimit - 3.0f)
            continue;

        g.setColour (Theme::getFaintTextColour().withMultipliedAlpha (emphasis));
        // A 3 pixel mark at the bar's right edge; the right-aligned labels end 4 pixels in from
        // it.
        g.drawHorizontalLine ((int)y, width - 3.0f, width);
        g.setColour (juce::Colours::black.withAlpha (shadowAlpha * emphasis));
        g.drawText (tick.label, juce::Rectangle<float> (3.0f, y - 6.5f, width - 6.0f, 14.0f),
                    juce::Justification::centredRight, false);
        g.setColour (palette.ink.withAlpha (emphasis * tick.alpha));
        g.drawText (tick.label, juce::Rectangle<float> (2.0f, y - 7.0f, width - 6.0f, 14.0f),
                    juce::Justification::centredRight, false);
        previousLimit = y - 7.0f;
    }
}

void RangeSelector::viewportRangeChanged()
{
    // Repaints for every range change, including those this bar's own drags make.
    repaint();
}

void RangeSelector::themeChanged()
{
    // Colours are read from the palette at paint time, so a repaint is all a theme change needs.
    repaint();
}
