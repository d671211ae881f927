#pragma once

#include "kit/annotation/AnnotationModel.h"
#include "kit/annotation/ViewportRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The model's measurements as a row of pill-shaped bubbles across the middle of the display.
    A bubble drags sideways to move its measurement (one undo step per drag), goes with a right
    press, and hands its measurement to the host on a double click. Outside the bubbles every
    click passes through. Message thread only.
*/
class MeasurementBubbleLayer : public juce::Component, public AnnotationModel::Listener, public ViewportRange::Listener
{
public:
    struct Bubble
    {
        juce::Uuid measurementId;
        juce::Rectangle<float> bounds;
    };

    static constexpr float bubbleWidth = 77.0f;
    static constexpr float bubbleHeight = 33.0f;

    MeasurementBubbleLayer (AnnotationModel& model, ViewportRange& range);
    ~MeasurementBubbleLayer() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void annotationsChanged() override;
    void viewportRangeChanged() override;

    /** The first bubble containing the point, or -1; always -1 while the layers are hidden. */
    int bubbleAt (juce::Point<float> p) const;
    /** The frequency a dragged bubble takes: its band's centre when snapping, else 20..20000 Hz. */
    float snapFrequency (float f) const;

    std::function<void (AnnotationModel::Measurement*, juce::Point<int>)> onBubbleDoubleClicked;
    std::function<void (const juce::Uuid&)> onBubblePressed;
    std::function<int()> getBandCount;
    std::function<bool()> getSnapToBands;

    AnnotationModel& model;
    ViewportRange& range;
    std::vector<Bubble> bubbles;
    juce::Image shadow;
    juce::Uuid draggedId = juce::Uuid::null();
    bool dragging = false;

private:
    void rebuildBubbles();
    void rebuildShadow();
    AnnotationModel::Measurement* findMeasurement (const juce::Uuid& id) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeasurementBubbleLayer)
};
