/*
 * Checks that ViewportRange's setters clamp the frequency and level window to its limits and
 * notify listeners only of real changes. CountingRangeListener registers itself for its lifetime
 * and counts the notifications.
 */
#include "kit/annotation/ViewportRange.h"

#include <gtest/gtest.h>

namespace
{
struct CountingRangeListener : ViewportRange::Listener
{
    explicit CountingRangeListener (ViewportRange& r) : range (r) { range.listeners.add (this); }
    ~CountingRangeListener() override { range.listeners.remove (this); }
    void viewportRangeChanged() override { ++calls; }

    ViewportRange& range;
    int calls = 0;
};

struct LimitCase
{
    bool frequency;
    float low, high;
    float expectedLow, expectedHigh;
};

TEST (ViewportRange, SettersKeepTheWindowWithinItsLimits)
{
    // Frequency windows stay within 17 Hz to 24 kHz and span at least a factor of two (10 to 15
    // becomes 17 to 34). Level windows stay within -148 to 20 dB and span at least 6 dB (-60 to
    // -57 becomes -60 to -54). A reversed frequency pair ends at the top of the range.
    const LimitCase cases[]{
        { true, 10.0f, 15.0f, 17.0f, 34.0f },      { true, 15000.0f, 20000.0f, 12000.0f, 24000.0f },
        { true, 100.0f, 150.0f, 100.0f, 200.0f },  { true, 30000.0f, 10.0f, 12000.0f, 24000.0f },
        { false, 18.0f, 30.0f, 14.0f, 20.0f },     { false, -200.0f, -199.0f, -148.0f, -142.0f },
        { false, -60.0f, -57.0f, -60.0f, -54.0f }, { false, -90.0f, -20.0f, -90.0f, -20.0f },
    };
    for (const auto& c : cases)
    {
        ViewportRange range;
        CountingRangeListener listener (range);
        if (c.frequency)
        {
            range.setFrequencyRange (c.low, c.high);
            EXPECT_FLOAT_EQ (range.freqLo, c.expectedLow) << c.low << ".." << c.high;
            EXPECT_FLOAT_EQ (range.freqHi, c.expectedHigh) << c.low << ".." << c.high;
        }
        else
        {
            range.setLevelRange (c.low, c.high);
            EXPECT_FLOAT_EQ (range.dbLo, c.expectedLow) << c.low << ".." << c.high;
            EXPECT_FLOAT_EQ (range.dbHi, c.expectedHigh) << c.low << ".." << c.high;
        }
        // Each setter call that changes the window notifies once, whether or not it was clamped.
        EXPECT_EQ (listener.calls, 1);
    }
}

TEST (ViewportRange, AChangeWithinAMillionthTellsNobody)
{
    ViewportRange range;
    CountingRangeListener first (range), second (range);
    range.setFrequencyRange (100.0f, 1000.0f);
    range.setLevelRange (-12.0f, 0.0f);
    EXPECT_EQ (first.calls, 2);
    EXPECT_EQ (second.calls, 2);

    range.setFrequencyRange (100.0f, 1000.0f);
    range.setLevelRange (-12.0f, 5.0e-7f);
    EXPECT_EQ (first.calls, 2);
    EXPECT_EQ (range.dbHi, 0.0f); // not even stored

    // 2e-6 is above the threshold that 5e-7 fell under, so it is stored and both listeners are
    // told.
    range.setLevelRange (-12.0f, 2.0e-6f);
    EXPECT_EQ (first.calls, 3);
    EXPECT_EQ (second.calls, 3);
}
} // namespace
