#include "kit/annotation/RangeSelector.h"

#include "KitTestSupport.h"
#include "support/TestSupport.h"
#include "support/WindowDriver.h"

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

/** A selector alone in a window, driven by pointer events through it. */
struct SelectorOnWindow
{
    SelectorOnWindow (int orientation, bool logarithmic, float fullMin, float fullMax, int width, int height)
        : selector (orientation, range, logarithmic, fullMin, fullMax)
    {
        window = std::make_unique<kittest::TestWindow> (selector, width, height);
        // Events reach a window only once the X server has mapped it.
        EXPECT_TRUE (quenbarrow::test::pumpUntil (
            [this]
            {
                auto* peer = selector.getPeer();
                return peer != nullptr && peer->contains ({ 1, 1 }, true);
            }));
    }

    /** A point at the position along the bar, in the middle of its thickness. */
    juce::Point<float> at (float position) const
    {
        const bool horizontal = selector.getWidth() > selector.getHeight();
        return horizontal ? juce::Point<float> (position, selector.getHeight() / 2.0f)
                          : juce::Point<float> (selector.getWidth() / 2.0f, position);
    }

    void drag (float from, std::initializer_list<float> through)
    {
        pointer.press (selector, at (from));
        for (auto p : through)
            pointer.dragTo (selector, at (p));
    }

    void release (float position) { pointer.release (selector, at (position)); }

    ViewportRange range;
    RangeSelector selector;
    std::unique_ptr<kittest::TestWindow> window;
    kittest::PointerDriver pointer;
};

TEST (RangeSelector, DraggingThePillOfALinearBarStopsAtItsEnds)
{
    // 100 pixels from -100 dB at the top to 0 dB at the bottom.
    SelectorOnWindow s (2, false, -100.0f, 0.0f, 20, 100);
    s.range.dbLo = -60.0f;
    s.range.dbHi = -40.0f;

    s.drag (50.0f, { 25.0f, 0.0f });
    EXPECT_EQ (s.selector.getDragMode(), RangeSelector::wholeRangeDrag);
    EXPECT_FLOAT_EQ (s.range.dbLo, -100.0f);
    EXPECT_FLOAT_EQ (s.range.dbHi, -80.0f);
    s.release (0.0f);
    EXPECT_EQ (s.selector.getDragMode(), RangeSelector::none);

    // From -100..-80 (pixels 0 to 20) far past the bottom: it keeps its 20 dB.
    s.drag (10.0f, { 300.0f });
    EXPECT_FLOAT_EQ (s.range.dbLo, -20.0f);
    EXPECT_FLOAT_EQ (s.range.dbHi, 0.0f);
    s.release (300.0f);
}

TEST (RangeSelector, DraggingAnEndMovesOnlyThatEnd)
{
    // Values grow upward: -120 dB at the bottom, 0 at the top, 120 pixels.
    SelectorOnWindow s (1, false, -120.0f, 0.0f, 20, 120);
    s.range.setLevelRange (-60.0f, -30.0f); // pixels 60 (low) and 30 (high)

    s.drag (60.0f, { 90.0f });
    EXPECT_EQ (s.selector.getDragMode(), RangeSelector::lowEndDrag);
    EXPECT_FLOAT_EQ (s.range.dbLo, -90.0f);
    EXPECT_FLOAT_EQ (s.range.dbHi, -30.0f);
    s.release (90.0f);

    s.drag (30.0f, { 5.0f, -40.0f }); // past the end: clamped to the full span
    EXPECT_EQ (s.selector.getDragMode(), RangeSelector::highEndDrag);
    EXPECT_FLOAT_EQ (s.range.dbHi, 0.0f);
    EXPECT_FLOAT_EQ (s.range.dbLo, -90.0f);
    s.release (-40.0f);

    // Outside the pill and its zones nothing is grabbed.
    s.drag (115.0f, { 60.0f });
    EXPECT_EQ (s.selector.getDragMode(), RangeSelector::none);
    EXPECT_FLOAT_EQ (s.range.dbLo, -90.0f);
    s.release (60.0f);
}

TEST (RangeSelector, ALogarithmicPillKeepsItsRatioAgainstBothEnds)
{
    // Ten octaves from 20 Hz over 200 pixels: 20 pixels an octave.
    SelectorOnWindow s (0, true, 20.0f, 20480.0f, 200, 20);
    s.range.setFrequencyRange (100.0f, 400.0f);

    s.drag (66.0f, { 30.0f, -100.0f });
    EXPECT_FLOAT_EQ (s.range.freqLo, 20.0f);
    EXPECT_FLOAT_EQ (s.range.freqHi, 80.0f);
    s.pointer.dragTo (s.selector, s.at (500.0f));
    EXPECT_FLOAT_EQ (s.range.freqLo, 5120.0f);
    EXPECT_FLOAT_EQ (s.range.freqHi, 20480.0f);
    s.release (500.0f);
}

TEST (RangeSelector, WhereZonesOverlapTheLowEndWins)
{
    // 10 pixels an octave: a one-octave window is narrower than the two 6-pixel reaches.
    SelectorOnWindow s (0, true, 20.0f, 20480.0f, 100, 20);
    s.range.setFrequencyRange (1000.0f, 2000.0f);
    const auto low = s.selector.positionOfValue (1000.0f);
    const auto high = s.selector.positionOfValue (2000.0f);
    ASSERT_NEAR (high - low, 10.0f, 1e-3f);

    s.drag ((low + high) / 2.0f, { 40.0f });
    EXPECT_EQ (s.selector.getDragMode(), RangeSelector::lowEndDrag);
    EXPECT_NEAR (s.range.freqLo, 320.0f, 0.01f);
    EXPECT_FLOAT_EQ (s.range.freqHi, 2000.0f);
    s.release (40.0f);

    // Half the thickness outside the pill still grabs an end; further out grabs nothing.
    EXPECT_EQ (s.selector.zoneAt (high + 10.0f), RangeSelector::highEndDrag);
    EXPECT_EQ (s.selector.zoneAt (high + 10.5f), RangeSelector::none);
}

TEST (RangeSelector, CursorsShowWhatAPressWouldGrab)
{
    struct Case
    {
        int orientation;
        float position;
        juce::MouseCursor::StandardCursorType cursor;
    };
    const Case cases[]{
        { 0, 40.0f, juce::MouseCursor::LeftRightResizeCursor }, { 0, 60.0f, juce::MouseCursor::LeftRightResizeCursor },
        { 0, 50.0f, juce::MouseCursor::NormalCursor },          { 0, 90.0f, juce::MouseCursor::NormalCursor },
        { 1, 40.0f, juce::MouseCursor::UpDownResizeCursor },    { 1, 50.0f, juce::MouseCursor::NormalCursor },
    };
    for (const auto& c : cases)
    {
        // A linear bar of 100 pixels, 20 thick, with its window at pixels 40 to 60.
        SelectorOnWindow s (c.orientation, c.orientation == 0, c.orientation == 0 ? 20.0f : -100.0f,
                            c.orientation == 0 ? 20480.0f : 0.0f, c.orientation == 0 ? 100 : 20,
                            c.orientation == 0 ? 20 : 100);
        if (c.orientation == 0)
            s.range.setFrequencyRange (320.0f, 1280.0f);
        else
            s.range.setLevelRange (-60.0f, -40.0f);
        // From elsewhere first: a pointer that arrives where the last one left gets no move.
        s.pointer.moveTo (s.selector, s.at (c.position + 3.0f));
        s.pointer.moveTo (s.selector, s.at (c.position));
        EXPECT_TRUE (s.selector.getMouseCursor() == juce::MouseCursor (c.cursor))
            << "orientation " << c.orientation << " at " << c.position;
    }
}

TEST (RangeSelector, ADoubleClickResetsTheWindowAndTellsOnlyOnAChange)
{
    SelectorOnWindow frequency (0, true, 17.0f, 24000.0f, 300, 20);
    CountingRangeListener listener (frequency.range);
    // A new window already is the reset one.
    frequency.pointer.doubleClick (frequency.selector, frequency.at (150.0f));
    EXPECT_EQ (listener.calls, 0);

    frequency.range.setFrequencyRange (100.0f, 400.0f);
    frequency.range.setLevelRange (-40.0f, -20.0f);
    listener.calls = 0;
    frequency.pointer.doubleClick (frequency.selector, frequency.at (290.0f));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FLOAT_EQ (frequency.range.freqLo, 19.9f);
    EXPECT_FLOAT_EQ (frequency.range.freqHi, 20100.0f);
    EXPECT_FLOAT_EQ (frequency.range.dbLo, -40.0f);

    SelectorOnWindow level (1, false, -148.0f, 20.0f, 20, 300);
    level.range.setLevelRange (-40.0f, -20.0f);
    level.pointer.doubleClick (level.selector, level.at (10.0f));
    EXPECT_FLOAT_EQ (level.range.dbLo, -102.0f);
    EXPECT_FLOAT_EQ (level.range.dbHi, 10.0f);
}

TEST (RangeSelector, ABarOfNoLengthMapsEverythingToItsStart)
{
    ViewportRange range;
    for (const bool logarithmic : { false, true })
    {
        RangeSelector selector (0, range, logarithmic, 20.0f, 20000.0f);
        selector.setSize (0, 20);
        EXPECT_EQ (selector.positionOfValue (1000.0f), 0.0f);
        EXPECT_EQ (selector.positionOfValue (20000.0f), 0.0f);
        EXPECT_EQ (selector.valueAtPosition (50.0f), 20.0f);
        EXPECT_EQ (selector.valueAtPosition (-5.0f), 20.0f);
    }
}

TEST (RangeSelector, LeavesNoRegistrationBehind)
{
    ViewportRange range;
    auto selector = std::make_unique<RangeSelector> (1, range, false, -148.0f, 20.0f);
    EXPECT_EQ (range.listeners.size(), 1);
    selector.reset();
    EXPECT_EQ (range.listeners.size(), 0);
    // A theme change after it is gone reaches no dangling listener (the sanitizer build
    // reports one that does).
    kittest::AppearanceScope dark (true);
    range.setLevelRange (-50.0f, -10.0f);
}

//==============================================================================
// Painting.

juce::Image render (RangeSelector& selector)
{
    return kittest::renderOnBackground (selector);
}

bool columnDiffers (const juce::Image& a, const juce::Image& b, int x, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            return true;
    return false;
}

bool rowDiffers (const juce::Image& a, const juce::Image& b, int y, int x0, int x1)
{
    for (int x = x0; x < x1; ++x)
        if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            return true;
    return false;
}

TEST (RangeSelector, PaintsThePillOverTheWindowOnly)
{
    kittest::AppearanceScope light (false);
    ViewportRange range;
    RangeSelector selector (0, range, true, 20.0f, 20480.0f);
    selector.setSize (200, 20);
    range.setFrequencyRange (160.0f, 1280.0f); // pixels 60 to 120
    const auto image = render (selector);
    const auto background = Theme::getBackgroundColour();
    EXPECT_NE (image.getPixelAt (90, 10), background);
    EXPECT_NE (image.getPixelAt (55, 10), background); // the half disc
    EXPECT_EQ (image.getPixelAt (45, 10), background);
    EXPECT_EQ (image.getPixelAt (140, 10), background);
}

TEST (RangeSelector, LeavesOutTickLabelsThatWouldOverlap)
{
    kittest::AppearanceScope light (false);
    ViewportRange range;
    range.setFrequencyRange (100.0f, 1000.0f);
    range.setLevelRange (-60.0f, 0.0f);

    // Horizontal: on the visible scale 200 sits at pixel 60, 210 at 64 and 500 at 140.
    RangeSelector horizontal (0, range, true, 20.0f, 20480.0f);
    horizontal.setSize (200, 20);
    const auto bare = render (horizontal);
    horizontal.setTicks ({ { 200.0f, "200", 1.0f }, { 210.0f, "210", 1.0f }, { 500.0f, "500", 1.0f } });
    const auto ticked = render (horizontal);
    EXPECT_TRUE (columnDiffers (bare, ticked, 60, 0, 3));
    EXPECT_FALSE (columnDiffers (bare, ticked, 64, 0, 3));
    EXPECT_TRUE (columnDiffers (bare, ticked, 139, 0, 3));
    EXPECT_FALSE (columnDiffers (bare, ticked, 100, 0, 20));

    // Vertical, growing upward over 120 pixels: -30 dB at 60, -27 at 54 (too close), -10 at 20.
    RangeSelector vertical (1, range, false, -148.0f, 20.0f);
    vertical.setSize (40, 120);
    const auto bareVertical = render (vertical);
    vertical.setTicks ({ { -30.0f, "-30", 1.0f }, { -27.0f, "-27", 1.0f }, { -10.0f, "-10", 1.0f } });
    const auto tickedVertical = render (vertical);
    EXPECT_TRUE (rowDiffers (bareVertical, tickedVertical, 60, 37, 40));
    EXPECT_FALSE (rowDiffers (bareVertical, tickedVertical, 54, 37, 40));
    EXPECT_TRUE (rowDiffers (bareVertical, tickedVertical, 20, 37, 40));
}
} // namespace
