/*
 * Stacks the annotation layer and the bubble layer over the same bounds, with the popover hidden
 * until a double-click opens it. The layer's level callbacks read the synthetic spectrum around
 * the asked frequency. Double-clicks from either layer reach the popover, with the point shifted
 * into this component's coordinates. The buttons switch the layer's mode, toggle the band count
 * and take a snapshot. As a model listener, the overlay hides the popover once its record is gone,
 * and it registers itself with the gallery under the name the panels and scenes look up.
 */
#include "AnnotationOverlay.h"

#include <cmath>

namespace
{
/** A level that drifts slowly, so the envelopes keep moving. */
float driftAt (float frequency)
{
    // A ±3 dB sine with a period of about 7.9 s; the log of the frequency shifts its phase, so
    // different frequencies move out of step.
    const double seconds = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    return 3.0f * (float)std::sin (seconds * 0.8 + std::log (frequency));
}
} // namespace

AnnotationOverlay::AnnotationOverlay (GalleryHost& h) : host (h), layer (h.model, h.range), bubbles (h.model, h.range)
{
    addAndMakeVisible (layer);
    addAndMakeVisible (bubbles);
    addChildComponent (popover);

    layer.getLevelAt = [this] (float hz, float& level, float& follow, float& drMin, float& drMax)
    {
        // The negated test also rejects NaN, not only zero and negative frequencies.
        if (!(hz > 0.0f))
            return false;
        // The peak within ±3% of the frequency, plus the drift: 1000 Hz reads bins from about 971
        // to 1030 Hz.
        level = host.spectrum.peakBetween (hz / 1.03f, hz * 1.03f) + driftAt (hz);
        follow = 1.0f;
        // The dynamic-range span runs from 12 dB below the level to 6 dB above it.
        drMin = level - 12.0f;
        drMax = level + 6.0f;
        return true;
    };
    layer.getReadoutLevels = [this] (float hz, float& level, float& drFrom, float& drTo)
    {
        if (!(hz > 0.0f))
            return false;
        // The same window without the drift, so the readout holds still while the envelopes move.
        level = host.spectrum.peakBetween (hz / 1.03f, hz * 1.03f);
        drFrom = level - 12.0f;
        drTo = level + 6.0f;
        return true;
    };
    layer.getBandCount = [this] { return bandCount; };
    layer.getSnapBandCount = [this] { return bandCount; };
    layer.getTimeline = [] { return 0.0; };
    bubbles.getBandCount = [this] { return bandCount; };
    bubbles.getSnapToBands = [] { return true; };

    // The point arrives in the layer's coordinates; adding the layer's position maps it into this
    // component, whose bounds limit the popover.
    layer.onMeasurementDoubleClicked = [this] (AnnotationModel::Measurement* m, juce::Point<int> p)
    { popover.showFor (m, p + layer.getPosition(), getLocalBounds()); };
    layer.onStrokeDoubleClicked = [this] (AnnotationModel::Stroke* s, juce::Point<int> p)
    { popover.showFor (s, p + layer.getPosition(), getLocalBounds()); };
    layer.onSnapshotDoubleClicked = [this] (AnnotationModel::Snapshot* s, juce::Point<int> p)
    { popover.showFor (s, p + layer.getPosition(), getLocalBounds()); };
    bubbles.onBubbleDoubleClicked = [this] (AnnotationModel::Measurement* m, juce::Point<int> p)
    { popover.showFor (m, p + bubbles.getPosition(), getLocalBounds()); };
    popover.onHidden = [this] { host.model.notifyListeners(); };

    measureButton.onClick = [this] { layer.setMode (AnnotationLayer::measure); };
    drawButton.onClick = [this] { layer.setMode (AnnotationLayer::draw); };
    selectButton.onClick = [this] { layer.setMode (AnnotationLayer::select); };
    bandsButton.onClick = [this]
    {
        // The count must change before syncBandCount, which reads it back through getBandCount.
        bandCount = bandCount == 31 ? 10 : 31;
        bandsButton.setButtonText (juce::String (bandCount) + " bands");
        layer.syncBandCount();
    };
    snapshotButton.onClick = [this] { takeSnapshot(); };
    for (auto* b : { &measureButton, &drawButton, &selectButton, &bandsButton, &snapshotButton })
        addAndMakeVisible (*b);

    // Registered here and removed in the destructor, so the model never calls into a destroyed
    // overlay.
    host.model.listeners.add (this);
}

AnnotationOverlay::~AnnotationOverlay()
{
    host.model.listeners.remove (this);
}

void AnnotationOverlay::resized()
{
    layer.setBounds (getLocalBounds());
    bubbles.setBounds (getLocalBounds());
    // A strip 28 px high along the bottom, inset, keeping its right 430 px; four 78 px buttons and
    // one 110 px button take 422 px of it.
    auto row = getLocalBounds().removeFromBottom (28).reduced (6, 2).removeFromRight (430);
    for (auto* b : { &measureButton, &drawButton, &selectButton, &bandsButton, &snapshotButton })
        b->setBounds (row.removeFromLeft (b == &snapshotButton ? 110 : 78).reduced (2, 0));
}

void AnnotationOverlay::annotationsChanged()
{
    // The kit deletes records without warning; the popover must not outlive its record.
    const auto id = popover.getTargetId();
    if (id.isNull())
        return;
    auto has = [&id] (auto& list)
    {
        for (auto* r : list)
            if (r->id == id)
                return true;
        return false;
    };
    bool found = false;
    switch (popover.getTargetKind())
    {
        case NotePopover::TargetKind::measurement:
            found = has (host.model.measurements);
            break;
        case NotePopover::TargetKind::band:
            found = has (host.model.bands);
            break;
        case NotePopover::TargetKind::stroke:
            found = has (host.model.strokes);
            break;
        case NotePopover::TargetKind::snapshot:
            found = has (host.model.snapshots);
            break;
        // Without a target there is nothing to lose, so the popover stays.
        case NotePopover::TargetKind::none:
            found = true;
            break;
    }
    if (!found)
        popover.hide();
}

void AnnotationOverlay::takeSnapshot()
{
    // The undo state is pushed before the snapshot is added, so undo returns to the model without
    // it.
    host.model.pushUndoState();
    auto* snapshot = host.model.snapshots.add (new AnnotationModel::Snapshot());
    snapshot->fftMagnitudes = host.spectrum.fftMagnitudes;
    snapshot->sampleRate = SyntheticSpectrum::sampleRate;
    snapshot->fftSize = SyntheticSpectrum::fftSize;
    snapshot->fftLayerVisible = false;
    snapshot->bandCount = SyntheticSpectrum::bandCount;
    snapshot->bandMagnitudes = host.spectrum.bandMagnitudes;
    for (auto* stroke : host.model.strokes)
    {
        // Each stroke is copied and the copy frozen, leaving the live stroke's envelope untouched.
        auto frozen = *stroke;
        layer.freezeLiveEnvelope (frozen);
        snapshot->strokes.push_back (frozen);
    }
    // Listeners hear once, after the snapshot is complete.
    host.model.notifyListeners();
}

namespace
{
const bool added =
    addGalleryComponent ({ "annotation-overlay", GalleryComponent::overPlot, 10, 0, 0,
                           [] (GalleryHost& host) { return std::make_unique<AnnotationOverlay> (host); } });
} // namespace
