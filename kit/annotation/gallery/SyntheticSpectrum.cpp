/*
 * Builds a fixed, made-up analyser reading. Each FFT bin gets the smooth shapeAt level plus a
 * log-frequency ripple and seeded noise. Each third-octave band then averages the power of the
 * bins inside it. peakBetween reads the bins back as a display column would, and shapeAt also
 * fills in for a band that holds no bin.
 */
#include "SyntheticSpectrum.h"

#include <cmath>

namespace
{
// Thirty-one nominal centres from 20 Hz to 20 kHz, one per RTA band, in the order the band vectors
// are filled.
const float thirdOctaveCentres[SyntheticSpectrum::bandCount]{
    20.0f,   25.0f,   31.5f,   40.0f,   50.0f,   63.0f,    80.0f,    100.0f,   125.0f,   160.0f,  200.0f,
    250.0f,  315.0f,  400.0f,  500.0f,  630.0f,  800.0f,   1000.0f,  1250.0f,  1600.0f,  2000.0f, 2500.0f,
    3150.0f, 4000.0f, 5000.0f, 6300.0f, 8000.0f, 10000.0f, 12500.0f, 16000.0f, 20000.0f,
};

float bump (float frequency, float centre, float octaves, float gain)
{
    const auto distance = std::log2 (frequency / centre) / octaves;
    return gain * std::exp (-distance * distance);
}
} // namespace

float SyntheticSpectrum::shapeAt (float frequency)
{
    // Bin 0 sits at 0 Hz, where log2 would be infinite; the 5 Hz floor keeps every term finite.
    const auto f = std::max (frequency, 5.0f);
    // A tilt like music's, a low-end roll-off, a kick, a voice and a dip before the air band.
    auto level = -34.0f - 3.5f * std::log2 (f / 1000.0f);
    // Takes off 12 dB per octave below 35 Hz, so 17.5 Hz loses 12 dB; above 35 Hz the max makes
    // this zero.
    level -= 12.0f * std::max (0.0f, std::log2 (35.0f / f));
    level -= 18.0f * std::max (0.0f, std::log2 (f / 16000.0f));
    level += bump (f, 58.0f, 0.35f, 14.0f) + bump (f, 2600.0f, 0.6f, 9.0f) + bump (f, 7800.0f, 0.25f, -10.0f);
    return level;
}

SyntheticSpectrum::SyntheticSpectrum()
{
    // A fixed seed gives the same noise on every run.
    juce::Random random (42);
    const int bins = fftSize / 2 + 1;
    fftMagnitudes.resize ((size_t)bins);
    for (int bin = 0; bin < bins; ++bin)
    {
        const auto f = binFrequency (bin);
        const auto ripple = 2.0f * std::sin (17.0f * std::log (std::max (f, 1.0f)));
        fftMagnitudes[(size_t)bin] = shapeAt (f) + ripple + (random.nextFloat() - 0.5f) * 9.0f;
    }

    for (auto centre : thirdOctaveCentres)
    {
        bandCentres.push_back (centre);
        // The mean power of the band's bins, so the bars sit on the curve they summarise.
        const auto low = centre / std::pow (2.0f, 1.0f / 6.0f);
        const auto high = centre * std::pow (2.0f, 1.0f / 6.0f);
        double power = 0.0;
        int count = 0;
        // Walks the bins whose frequency lies inside the edges; with 1.465 Hz bins, the 20 Hz band
        // takes bins 13 to 15. The count rises in the loop header, once for each summed bin.
        for (int bin = (int)std::ceil (low / binFrequency (1)); bin <= (int)(high / binFrequency (1)) && bin < bins;
             ++bin, ++count)
            power += std::pow (10.0, fftMagnitudes[(size_t)bin] / 10.0);
        bandMagnitudes.push_back (count > 0 ? (float)(10.0 * std::log10 (power / count)) : shapeAt (centre));
    }
}

float SyntheticSpectrum::binFrequency (int bin) const
{
    return (float)(bin * sampleRate / fftSize);
}

float SyntheticSpectrum::peakBetween (float lowFrequency, float highFrequency) const
{
    const auto binWidth = binFrequency (1);
    const auto last = (int)fftMagnitudes.size() - 1;
    // Frequencies outside the spectrum are clamped onto the first or last bin.
    const auto first = juce::jlimit (0, last, (int)std::ceil (lowFrequency / binWidth));
    const auto end = juce::jlimit (0, last, (int)std::floor (highFrequency / binWidth));
    // Both edges can fall between the same two bins. For example, 100 to 101 Hz gives first 69 and
    // end 68, so the bin nearest the low edge, 68, is read instead.
    if (end < first)
        return fftMagnitudes[(size_t)juce::jlimit (0, last, juce::roundToInt (lowFrequency / binWidth))];
    auto peak = fftMagnitudes[(size_t)first];
    for (int bin = first + 1; bin <= end; ++bin)
        peak = std::max (peak, fftMagnitudes[(size_t)bin]);
    return peak;
}
