/*
 * Clamps requested frequency and level windows to fixed bounds and minimum widths, then stores
 * them in the public members. Both setters share one compare-then-notify step: listeners are told
 * only when either end moves by more than the tolerance, so setting the current window again tells
 * no one.
 */
#include "ViewportRange.h"

#include <cmath>

namespace
{
constexpr float unchangedTolerance = 0.000001f;

bool staysWithinTolerance (float oldLow, float oldHigh, float newLow, float newHigh)
{
    return std::abs (newLow - oldLow) <= unchangedTolerance && std::abs (newHigh - oldHigh) <= unchangedTolerance;
}
} // namespace

void ViewportRange::setFrequencyRange (float low, float high)
{
    auto lo = juce::jlimit (lowestFrequency, highestFrequency, low);
    auto hi = std::max (2.0f * lo, std::min (high, highestFrequency));
    // Raising hi to an octave above lo can pass the top, so the window is pinned to the top
    // octave; e.g. 15000 and 20000 give hi 30000, hence 12000 to 24000.
    if (hi > highestFrequency)
    {
        lo = highestFrequency / 2.0f;
        hi = highestFrequency;
    }

    if (staysWithinTolerance (freqLo, freqHi, lo, hi))
        return;
    freqLo = lo;
    freqHi = hi;
    notifyListeners();
}

void ViewportRange::setLevelRange (float low, float high)
{
    auto lo = juce::jlimit (lowestLevel, highestLevel, low);
    auto hi = juce::jlimit (lowestLevel, highestLevel, high);
    // Also covers a high below the low: 0 and -50 become 0 and 6; 18 and 19 cannot widen upward
    // and become 14 and 20.
    if (hi - lo < minimumLevelSpan)
    {
        if (lo + minimumLevelSpan > highestLevel)
        {
            lo = highestLevel - minimumLevelSpan;
            hi = highestLevel;
        }
        else
        {
            hi = lo + minimumLevelSpan;
        }
    }

    if (staysWithinTolerance (dbLo, dbHi, lo, hi))
        return;
    dbLo = lo;
    dbHi = hi;
    notifyListeners();
}

void ViewportRange::notifyListeners()
{
    listeners.call ([] (Listener& listener) { listener.viewportRangeChanged(); });
}
