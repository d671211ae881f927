/*
 * Two scenes share populate, which fills the model with three bands and their modifications, five
 * strokes in styles 0 to 4 and four measurements. populate then selects a band, refreshes the live
 * envelopes, takes a snapshot and lowers the snapshot's copies. Each scene then sets the layer's
 * pointer flags and opens the popover on one record. populate needs the overlay component
 * registered as "annotation-overlay".
 */
#include "GalleryHost.h"
#include "components/AnnotationOverlay.h"

#include <cmath>

namespace
{
AnnotationModel::Stroke& addStroke (GalleryHost& host, int style, float fromHz, float toHz, float dB)
{
    auto* stroke = host.model.strokes.add (new AnnotationModel::Stroke());
    for (int i = 0; i <= 8; ++i)
    {
        // Nine points spaced evenly in log frequency. The middle one (i = 4) is the geometric
        // mean, about 69 Hz for 40 to 120 Hz.
        const float f = fromHz * std::pow (toHz / fromHz, (float)i / 8.0f);
        // sin(i) wobbles the level within ±4 dB of dB.
        stroke->points.push_back ({ f, dB + 4.0f * std::sin ((float)i) });
    }
    // The source points start equal to the drawn points.
    stroke->sourcePoints = stroke->points;
    stroke->drawingMode = style;
    stroke->colour = AnnotationModel::paletteColour (style + 1);
    return *stroke;
}

/** Bands, modifications, strokes of every style with live envelopes, a snapshot, bubbles. */
AnnotationOverlay& populate (GalleryHost& host)
{
    auto& overlay = *dynamic_cast<AnnotationOverlay*> (host.findComponent ("annotation-overlay"));
    auto& model = host.model;

    auto* volume = model.bands.add (new AnnotationModel::Band());
    volume->type = AnnotationModel::Band::Type::volume;
    volume->value1 = -30.0f;
    volume->value2 = -18.0f;
    volume->note = "Target loudness window for the mix";
    volume->colour = AnnotationModel::paletteColour (2);
    auto* frequency = model.bands.add (new AnnotationModel::Band());
    frequency->value1 = 150.0f;
    frequency->value2 = 400.0f;
    frequency->note = "Mud";
    frequency->colour = AnnotationModel::paletteColour (4);
    auto* single = model.bands.add (new AnnotationModel::Band());
    // A band with both edges at 8 kHz marks a single frequency.
    single->value1 = single->value2 = 8000.0f;
    single->colour = AnnotationModel::paletteColour (6);
    for (auto [band, delta] : { std::pair (frequency, 60.0f), std::pair (volume, -4.0f) })
    {
        auto* m = model.modifications.add (new AnnotationModel::Modification());
        m->bandId = band->id;
        m->delta = delta;
        // The near and far texts carry opposite signs. The frequency band's +60 gives "+60.00Hz"
        // and "-60.00Hz", and the volume band's -4 gives "-4.00dB" and "+4.00dB".
        m->nearText = (delta >= 0 ? "+" : "") + juce::String (delta, 2) + (band == volume ? "dB" : "Hz");
        m->farText = (delta <= 0 ? "+" : "") + juce::String (-delta, 2) + (band == volume ? "dB" : "Hz");
    }
    auto* singleMod = model.modifications.add (new AnnotationModel::Modification());
    singleMod->bandId = single->id;
    singleMod->delta = 2000.0f;
    singleMod->nearText = "+2000.00Hz";

    addStroke (host, 0, 40.0f, 120.0f, -40.0f);
    addStroke (host, 1, 500.0f, 1500.0f, -50.0f);
    addStroke (host, 2, 2000.0f, 5000.0f, -60.0f);
    addStroke (host, 3, 30.0f, 100.0f, -75.0f);
    addStroke (host, 4, 10000.0f, 18000.0f, -70.0f);

    // 1000 Hz appears twice, so two measurements share one frequency.
    for (float hz : { 60.0f, 1000.0f, 1000.0f, 4000.0f })
    {
        auto* m = model.measurements.add (new AnnotationModel::Measurement());
        m->freq = hz;
        m->colour = model.nextColour();
    }
    model.notifyListeners();
    overlay.layer.selectBand (frequency->id);
    for (int i = 0; i < 12; ++i)
        overlay.layer.refreshLiveEnvelopes();
    // The snapshot copies the strokes with their envelopes frozen after the repeated refreshes
    // above.
    overlay.takeSnapshot();
    // The snapshot's copies sit lower, so they do not hide the live strokes.
    for (auto& s : model.snapshots.getLast()->strokes)
    {
        // Points and all three frozen envelopes drop by the same 18 dB, so each copy stays aligned
        // with its own envelope.
        for (auto& p : s.points)
            p.dB -= 18.0f;
        for (auto* list : { &s.frozenDrUpper, &s.frozenDrLower, &s.frozenLevelEdge })
            for (auto& v : *list)
                v -= 18.0f;
    }
    return overlay;
}

void pressedAtTheCorner (GalleryHost& host)
{
    auto& overlay = populate (host);
    auto& layer = overlay.layer;
    // A stroke being drawn, and the pressed readout flipped at the right and bottom edges.
    layer.drawing = true;
    for (int i = 0; i < 30; ++i)
        layer.livePoints.push_back ({ 80.0f + 8.0f * (float)i, 60.0f + 20.0f * std::sin ((float)i * 0.4f) });
    // 20 px inside the bottom-right corner, where the pressed readout has to flip.
    layer.pointer = { (float)layer.getWidth() - 20.0f, (float)layer.getHeight() - 20.0f };
    layer.pressed = true;
    layer.hovering = true;
    // The second measurement, one of the two at 1000 Hz.
    overlay.popover.showFor (host.model.measurements[1], { 420, 200 }, overlay.getLocalBounds());
}

void hoveringWithPopoverBelow (GalleryHost& host)
{
    auto& overlay = populate (host);
    auto& layer = overlay.layer;
    layer.pointer = { 300.0f, 220.0f };
    layer.hovering = true;
    // The 500 to 1500 Hz stroke in style 1; the anchor sits 40 px from the top, with the popover
    // below it.
    overlay.popover.showFor (host.model.strokes[1], { 520, 40 }, overlay.getLocalBounds());
}

const bool addedPressed = addGalleryScene ({ "annotations",
                                             "Bands, modifications, strokes in five styles, a snapshot, bubbles; "
                                             "drawing, pressed readout at the corner, popover above",
                                             pressedAtTheCorner });
const bool addedHover = addGalleryScene (
    { "annotations-hover", "The hovering readout with the analyser's levels; the popover below its anchor",
      hoveringWithPopoverBelow });
} // namespace
