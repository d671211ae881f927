/*
 * Draws the synthetic spectrum on a logarithmic frequency axis and a linear level axis, both read
 * from the shared viewport range on each call. The plot is registered as a range and theme
 * listener from construction to destruction. paint layers the grid, the band bars, the filled peak
 * curve and an outline, all placed through the three mapping helpers.
 */
#include "SpectrumPlot.h"

#include <cmath>

SpectrumPlot::SpectrumPlot (const SyntheticSpectrum& spectrumToShow, ViewportRange& rangeToFollow)
    : spectrum (spectrumToShow), range (rangeToFollow)
{
    setOpaque (true);
    range.listeners.add (this);
    Theme::addListener (this);
}

SpectrumPlot::~SpectrumPlot()
{
    range.listeners.remove (this);
    Theme::removeListener (this);
}

float SpectrumPlot::xOfFrequency (float frequency) const
{
    // With the window 20 to 20000 Hz and a width of 600, 632 Hz is halfway in log terms: log(31.6)
    // / log(1000) = 0.5, so x = 300.
    return (float)getWidth() * std::log (frequency / range.freqLo) / std::log (range.freqHi / range.freqLo);
}

float SpectrumPlot::frequencyAtX (float x) const
{
    // The inverse of xOfFrequency; the width is at least 1, so a zero-width plot cannot divide by
    // zero.
    return range.freqLo * std::pow (range.freqHi / range.freqLo, x / (float)std::max (1, getWidth()));
}

float SpectrumPlot::yOfLevel (float level) const
{
    // dbHi maps to y 0 and dbLo to the full height; for -100 to 0 dB and a height of 200, -25 dB
    // gives 200 × (1 - 0.75) = 50.
    return (float)getHeight() * (1.0f - (level - range.dbLo) / (range.dbHi - range.dbLo));
}

void SpectrumPlot::paint (juce::Graphics& g)
{
    g.fillAll (Theme::getSurfaceColour (1.0f));
    paintGrid (g);
    paintBands (g);
    paintCurve (g);
    g.setColour (Theme::getOutlineColour());
    g.drawRect (getLocalBounds());
}

void SpectrumPlot::paintGrid (juce::Graphics& g) const
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    for (float decade = 10.0f; decade <= 10000.0f; decade *= 10.0f)
        for (int step = 1; step <= 9; ++step)
        {
            const auto x = xOfFrequency (decade * (float)step);
            // Lines on or past the edges are skipped, so they never draw over the outline.
            if (x <= 0.0f || x >= width)
                continue;
            g.setColour (step == 1 ? Theme::getOutlineColour() : Theme::getDividerColour());
            g.drawVerticalLine ((int)x, 0.0f, height);
        }
    for (int level = -144; level <= 18; level += 6)
    {
        const auto y = yOfLevel ((float)level);
        if (y <= 0.0f || y >= height)
            continue;
        // Level lines fall every 6 dB, with the stronger colour every 24 dB.
        g.setColour (level % 24 == 0 ? Theme::getOutlineColour() : Theme::getDividerColour());
        g.drawHorizontalLine ((int)y, 0.0f, width);
    }
}

void SpectrumPlot::paintBands (juce::Graphics& g) const
{
    // Each bar spans centre / edge to centre × edge, a third of an octave, inset by one pixel on
    // each side.
    const auto edge = std::pow (2.0f, 1.0f / 6.0f);
    const auto bottom = (float)getHeight();
    const auto ink = Theme::getInkColour();
    for (size_t i = 0; i < spectrum.bandCentres.size(); ++i)
    {
        const auto centre = spectrum.bandCentres[i];
        const auto left = xOfFrequency (centre / edge) + 1.0f;
        const auto right = xOfFrequency (centre * edge) - 1.0f;
        const auto top = yOfLevel (spectrum.bandMagnitudes[i]);
        // Bars too narrow to draw, or whose top lies at or below the bottom, are skipped.
        if (right <= left || top >= bottom)
            continue;
        g.setColour (ink.withAlpha (0.07f));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom));
        g.setColour (ink.withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (left, top, right, top + 1.5f));
    }
}

void SpectrumPlot::paintCurve (juce::Graphics& g) const
{
    juce::Path curve;
    const auto width = getWidth();
    for (int x = 0; x <= width; ++x)
    {
        // Each column takes the peak across half a pixel on each side, so narrow peaks between
        // pixel centres still show. x runs through the width inclusive, so the curve reaches the
        // right edge.
        const auto level = spectrum.peakBetween (frequencyAtX ((float)x - 0.5f), frequencyAtX ((float)x + 0.5f));
        const auto y = yOfLevel (level);
        if (x == 0)
            curve.startNewSubPath (0.0f, y);
        else
            curve.lineTo ((float)x, y);
    }

    // A copy of the curve, closed along the bottom edge, gives the gradient fill under the line.
    auto area = curve;
    area.lineTo ((float)width, (float)getHeight());
    area.lineTo (0.0f, (float)getHeight());
    area.closeSubPath();
    const auto accent = Theme::getAccentColour();
    g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.22f), 0.0f, 0.0f, accent.withAlpha (0.02f), 0.0f,
                                             (float)getHeight(), false));
    g.fillPath (area);
    g.setColour (accent);
    g.strokePath (curve, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved));
}
