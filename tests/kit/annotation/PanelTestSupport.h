#pragma once

#include "AnnotationTestSupport.h"
#include "support/TestSupport.h"
#include "support/WindowDriver.h"

namespace annotationtest
{
/** A panel alone in a shown window, driven by pointer events through it. */
template <typename Panel> struct PanelOnWindow
{
    explicit PanelOnWindow (AnnotationModel& m, int width = 300, int height = 400) : model (m), panel (m)
    {
        window = std::make_unique<kittest::TestWindow> (panel, width, height);
        // Events reach a window only once the X server has mapped it.
        EXPECT_TRUE (quenbarrow::test::pumpUntil (
            [this]
            {
                auto* peer = panel.getPeer();
                return peer != nullptr && peer->contains ({ 1, 1 }, true);
            }));
    }

    auto& content() { return panel.getContent(); }
    const auto& rows() { return panel.getContent().getRows(); }
    int width() { return content().getWidth(); }

    /** A point in the row, at the x in the list's coordinates. */
    juce::Point<float> inRow (int row, float x) { return { x, (float)rows()[row].y + 10.0f }; }

    AnnotationModel& model;
    Panel panel;
    std::unique_ptr<kittest::TestWindow> window;
    kittest::PointerDriver pointer;
};

inline AnnotationModel::Measurement& addMeasurement (AnnotationModel& model, float freq, juce::String note = {})
{
    auto* m = model.measurements.add (new AnnotationModel::Measurement());
    m->freq = freq;
    m->note = note;
    return *m;
}

inline AnnotationModel::Stroke& addStroke (AnnotationModel& model, std::vector<StrokePoint> points,
                                           juce::String note = {})
{
    auto* s = model.strokes.add (new AnnotationModel::Stroke (makeStroke (std::move (points))));
    s->note = note;
    return *s;
}
} // namespace annotationtest
