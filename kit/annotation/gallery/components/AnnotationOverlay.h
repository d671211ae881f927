#pragma once

#include "GalleryHost.h"
#include "kit/annotation/AnnotationLayer.h"
#include "kit/annotation/MeasurementBubbleLayer.h"
#include "kit/annotation/NotePopover.h"

/** The gallery's annotation layer, measurement bubbles and note popover over the plot, with
    buttons for the modes, the band count and a snapshot, wired as a host would wire them.
*/
class AnnotationOverlay : public juce::Component, public AnnotationModel::Listener
{
public:
    explicit AnnotationOverlay (GalleryHost& host);
    ~AnnotationOverlay() override;

    void resized() override;
    void annotationsChanged() override;

    /** Freezes the live envelopes into a new snapshot's strokes. */
    void takeSnapshot();

    GalleryHost& host;
    AnnotationLayer layer;
    MeasurementBubbleLayer bubbles;
    NotePopover popover;
    int bandCount = 31;

private:
    juce::TextButton measureButton{ "Measure" }, drawButton{ "Draw" }, selectButton{ "Select" };
    juce::TextButton bandsButton{ "31 bands" }, snapshotButton{ "Take snapshot" };
};
