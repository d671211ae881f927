#pragma once

#include "SyntheticSpectrum.h"
#include "kit/Theme.h"
#include "kit/annotation/ViewportRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The host's own display, as an analyser would draw it: a grid, the RTA bands and the FFT
    curve of a synthetic spectrum within the viewport range. It follows the range and the theme.
*/
class SpectrumPlot : public juce::Component, public ViewportRange::Listener, public Theme::Listener
{
public:
    SpectrumPlot (const SyntheticSpectrum& spectrum, ViewportRange& range);
    ~SpectrumPlot() override;

    void paint (juce::Graphics& g) override;
    void viewportRangeChanged() override { repaint(); }
    void themeChanged() override { repaint(); }

    /** Where the range puts a frequency across and a level down the plot. */
    float xOfFrequency (float frequency) const;
    float yOfLevel (float level) const;
    float frequencyAtX (float x) const;

private:
    void paintGrid (juce::Graphics& g) const;
    void paintBands (juce::Graphics& g) const;
    void paintCurve (juce::Graphics& g) const;

    const SyntheticSpectrum& spectrum;
    ViewportRange& range;
};
