#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A made-up analyser reading, the same on every run: an FFT of a 48 kHz signal with 16385
    bins up to 24 kHz, and a 31-band third-octave RTA, both in dB.
*/
class SyntheticSpectrum
{
public:
    SyntheticSpectrum();

    static constexpr double sampleRate = 48000.0;
    static constexpr int fftSize = 32768;
    static constexpr int bandCount = 31;

    std::vector<float> fftMagnitudes;
    std::vector<float> bandCentres;
    std::vector<float> bandMagnitudes;

    float binFrequency (int bin) const;
    /** The highest bin level between two frequencies (the level at the nearest bin when they
        fall between bins), as a display column would show it.
    */
    float peakBetween (float lowFrequency, float highFrequency) const;
    /** The smooth level the bins scatter around. */
    static float shapeAt (float frequency);
};
