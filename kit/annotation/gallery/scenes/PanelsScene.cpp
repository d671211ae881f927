/*
 * Fills the model with records that stress the panels: long and empty notes, hidden measurements,
 * strokes and snapshots, a single-point stroke, and snapshots with or without band data.
 * showPanels then fakes a mouse move over one row of each panel's list. showPanelsScrolled instead
 * scrolls every viewport found among each panel's direct children to its end. Both scenes need the
 * panels registered under their gallery names and skip a panel that is missing.
 */
#include "GalleryHost.h"
#include "kit/annotation/LayersPanel.h"
#include "kit/annotation/SnapshotsPanel.h"

namespace
{
// The points are copied into sourcePoints before they are moved into points; reversing the order
// would copy a moved-from vector.
AnnotationModel::Stroke strokeThrough (std::vector<StrokePoint> points, juce::Colour colour)
{
    AnnotationModel::Stroke stroke;
    stroke.sourcePoints = points;
    stroke.points = std::move (points);
    stroke.colour = colour;
    return stroke;
}

/** Points the list's pointer at a place, as a hovering mouse would. */
void hover (juce::Component& list, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    // Builds the event with the position as both the current and the down position, no modifiers,
    // zero clicks and no drag. It then calls mouseMove directly, so no real mouse input is
    // involved.
    list.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list,
                                      now, position, now, 0, false));
}

void fillModel (AnnotationModel& model, const SyntheticSpectrum& spectrum)
{
    const auto addMeasurement = [&] (float freq, const char* note, bool visible)
    {
        auto* m = model.measurements.add (new AnnotationModel::Measurement());
        m->freq = freq;
        m->note = juce::String::fromUTF8 (note);
        m->visible = visible;
        // Each call advances the model's colour, so every record gets the next colour in turn.
        m->colour = model.nextColour();
    };
    addMeasurement (62.0f, "Kick fundamental", true);
    addMeasurement (250.0f, "Boxy build-up in the low mids, try a narrow cut", true);
    addMeasurement (3150.0f, "Presence peak from the vocal mic; check it again after the de-esser on the bus", true);
    // An empty note on a hidden measurement.
    addMeasurement (8000.0f, "", false);
    addMeasurement (12500.0f, "Air", true);

    auto& done = *model.strokes.add (new AnnotationModel::Stroke (
        strokeThrough ({ { 80.0f, -20.0f }, { 200.0f, -24.0f }, { 400.0f, -30.0f } }, model.nextColour())));
    done.note = "Low end tilt";
    done.completed = true;
    auto& hidden = *model.strokes.add (
        new AnnotationModel::Stroke (strokeThrough ({ { 2000.0f, -30.0f }, { 6000.0f, -36.0f } }, model.nextColour())));
    hidden.visible = false;
    // A stroke of a single point.
    model.strokes.add (new AnnotationModel::Stroke (strokeThrough ({ { 440.0f, -18.0f } }, model.nextColour())));

    const auto addSnapshot = [&] (const char* note, AnnotationModel::Snapshot::Source source, bool visible)
    {
        auto* s = model.snapshots.add (new AnnotationModel::Snapshot());
        s->note = juce::String::fromUTF8 (note);
        s->source = source;
        s->visible = visible;
        // Every snapshot carries the whole FFT; only some also get band data.
        s->fftMagnitudes = spectrum.fftMagnitudes;
        s->sampleRate = SyntheticSpectrum::sampleRate;
        s->fftSize = SyntheticSpectrum::fftSize;
        return s;
    };
    auto* full = addSnapshot ("Chorus, before the bus compressor", AnnotationModel::Snapshot::Source::stereo, true);
    full->bandCount = SyntheticSpectrum::bandCount;
    full->bandMagnitudes = spectrum.bandMagnitudes;
    full->strokes.push_back (strokeThrough ({ { 100.0f, -20.0f }, { 2500.0f, -32.0f } }, juce::Colour (0xffff6b6bu)));
    // Two points 0.2 Hz apart at the same level make an almost zero-length stroke.
    full->strokes.push_back (strokeThrough ({ { 5000.0f, -30.0f }, { 5000.2f, -30.0f } }, juce::Colour (0xff7ee787u)));
    SnapshotMeter meter;
    meter.freq = 1000.0f;
    meter.level = -12.4f;
    meter.drMin = -20.0f;
    meter.drMax = -11.6f;
    full->meters.push_back (meter);
    // The same meter is pushed again with only its note, visibility and level changed, keeping its
    // frequency and range.
    meter.note = "Snare crack";
    meter.visible = false;
    meter.level = -6.0f;
    full->meters.push_back (meter);
    // The first card hides its RTA layer while keeping the band data.
    full->rtaLayerVisible = false;

    // A hidden snapshot with an FFT but no bands.
    addSnapshot ("Verse", AnnotationModel::Snapshot::Source::mid, false);
    auto* side = addSnapshot ("", AnnotationModel::Snapshot::Source::side, true);
    side->bandCount = SyntheticSpectrum::bandCount;
    side->bandMagnitudes = spectrum.bandMagnitudes;
    addSnapshot ("Bridge, left only", AnnotationModel::Snapshot::Source::left, true);
    model.notifyListeners();
}

void showPanels (GalleryHost& host)
{
    fillModel (host.model, host.spectrum);
    if (auto* layers = dynamic_cast<LayersPanel*> (host.findComponent ("layers-panel")))
    {
        // The second measurement's delete icon under the pointer.
        auto& list = layers->getContent();
        const auto& row = list.getRows()[2];
        // 12 px from the list's right edge, at the vertical middle of the row.
        hover (list, { (float)list.getWidth() - 12.0f, (float)row.y + (float)row.height / 2.0f });
    }
    if (auto* snapshots = dynamic_cast<SnapshotsPanel*> (host.findComponent ("snapshots-panel")))
    {
        // A layer row of the first card: the whole card lights.
        auto& list = snapshots->getContent();
        // 60 px in from the left edge, 8 px below the row's top.
        hover (list, { 60.0f, (float)list.getRows()[2].y + 8.0f });
    }
}

/** The ends of both lists: the last drawings and the hidden snapshot. */
void showPanelsScrolled (GalleryHost& host)
{
    fillModel (host.model, host.spectrum);
    for (auto* name : { "layers-panel", "snapshots-panel" })
        if (auto* panel = host.findComponent (name))
            for (auto* child : panel->getChildren())
                if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
                    viewport->setViewPosition (0, viewport->getViewedComponent()->getHeight());
}

const bool addedScrolled = addGalleryScene (
    { "panels-scrolled", "Both panels scrolled to their ends: a hidden drawing and a dimmed hidden snapshot",
      showPanelsScrolled });

const bool added = addGalleryScene (
    { "panels",
      "Layers and snapshots panels: wrapped notes, max levels, a done and a hidden drawing, a card with its layers",
      showPanels });
} // namespace
