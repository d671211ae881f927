#pragma once

#include "ViewportRange.h"
#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A thin bar beside a spectrum display that edits one end, or the whole, of its frequency
    (horizontal) or level (vertical) window: the bar shows its full span with the visible part
    as a pill. Drag an end of the pill to move that end, drag the pill to move the window,
    double-click to reset the window. The host may give tick labels for its edge.
*/
class RangeSelector : public juce::Component, public ViewportRange::Listener, public Theme::Listener
{
public:
    struct Tick
    {
        float value = 0.0f; ///< in the edited range's unit
        juce::String label;
        float alpha = 1.0f; ///< the label's opacity at full emphasis
    };

    enum DragMode
    {
        none = 0,
        lowEndDrag = 1,
        highEndDrag = 2,
        wholeRangeDrag = 3,
    };

    /** Orientation 0: horizontal, the frequency window, values growing to the right; 1:
        vertical, the level window, values growing upward; any other value: vertical, values
        growing downward. fullMin is the value at the bar's left, bottom (1) or top (other).
    */
    RangeSelector (juce::int32 orientation, ViewportRange& range, bool logarithmic, float fullMin, float fullMax);
    ~RangeSelector() override;

    void setTicks (const std::vector<Tick>& newTicks);
    /** Sets the frequency window for a horizontal bar, the level window otherwise. */
    void setRange (float low, float high);
    float lowEnd() const;
    float highEnd() const;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void viewportRangeChanged() override;
    void themeChanged() override;

    int getDragMode() const noexcept { return dragMode; }

    /** The position along the bar, in pixels from its left or top edge, of a value of the full
        span; not clamped. A bar of no length puts everything at 0.
    */
    float positionOfValue (float value) const;
    /** The value of the full span at a position along the bar, clamped to the span. */
    float valueAtPosition (float position) const;
    /** What a press at the position along the bar grabs, as a DragMode. */
    int zoneAt (float position) const;

    /** The windows a double-click restores. */
    static constexpr float resetFrequencyLow = 19.9f;
    static constexpr float resetFrequencyHigh = 20100.0f;
    static constexpr float resetLevelLow = -102.0f;
    static constexpr float resetLevelHigh = 10.0f;

private:
    float barLength() const;
    float barThickness() const;
    float positionAlong (const juce::MouseEvent& event) const;
    float positionOf (float value, float low, float high) const;
    float valueAt (float position, bool clampFraction) const;
    void paintHorizontalTicks (juce::Graphics& g, float pillStart, float pillEnd) const;
    void paintVerticalTicks (juce::Graphics& g, float pillStart, float pillEnd) const;

    juce::int32 orientation;
    ViewportRange& range;
    float fullMin;
    float fullMax;
    bool logarithmic;
    juce::int32 dragMode = none;
    float dragStartLow = 0.0f;
    float dragStartHigh = 0.0f;
    float dragStartPosition = 0.0f;
    std::vector<Tick> ticks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSelector)
};
