/*
 * Builds the layers and snapshots side panels over the shared model. Visibility toggles write the
 * model's flag and notify its listeners. A click selects the record in the overlay's layer, and a
 * double-click opens the overlay's popover on it. The overlay is looked up at each call, so a
 * missing overlay only makes these clicks do nothing.
 */
#include "AnnotationOverlay.h"
#include "GalleryHost.h"
#include "kit/annotation/LayersPanel.h"
#include "kit/annotation/SnapshotsPanel.h"

namespace
{
constexpr int panelWidth = 280;

/** The overlay with the layer's selection and the note popover; looked up late, as the
    components are made one after another.
*/
AnnotationOverlay* overlayOf (GalleryHost& host)
{
    // Null when no component has that name or it is not an AnnotationOverlay.
    return dynamic_cast<AnnotationOverlay*> (host.findComponent ("annotation-overlay"));
}

/** Opens the popover at the overlay's right edge, next to the panels. */
template <typename Record> void editNote (GalleryHost& host, Record& record)
{
    // Anchors the popover 8 px inside the overlay's right edge and a third of the way down.
    if (auto* overlay = overlayOf (host))
        overlay->popover.showFor (&record, { overlay->getWidth() - 8, overlay->getHeight() / 3 },
                                  overlay->getLocalBounds());
}

std::unique_ptr<juce::Component> createLayersPanel (GalleryHost& host)
{
    auto panel = std::make_unique<LayersPanel> (host.model);
    auto* p = panel.get();
    // The host owns the flag; the panel only asks for it.
    p->onLayersVisibilityToggled = [&host] (bool wish)
    {
        host.model.layersVisible = wish;
        host.model.notifyListeners();
    };
    p->setMaxLevelSource (
        [&host] (float frequency, float& level)
        {
            // Zero and negative frequencies report no level. Others use the same ±3% window as the
            // overlay's readout, so the panel's max levels agree with it.
            if (frequency <= 0.0f)
                return false;
            level = host.spectrum.peakBetween (frequency / 1.03f, frequency * 1.03f);
            return true;
        });
    // Refreshing only repaints; the levels are read again through the source during painting.
    p->onRefreshClicked = [p] { p->repaint(); };
    p->onMeasurementClicked = [&host] (AnnotationModel::Measurement& m)
    {
        if (auto* overlay = overlayOf (host))
            overlay->layer.selectMeasurement (m.id);
    };
    p->onStrokeClicked = [&host] (AnnotationModel::Stroke& s)
    {
        if (auto* overlay = overlayOf (host))
            overlay->layer.selectStroke (s.id);
    };
    p->onMeasurementDoubleClicked = [&host] (AnnotationModel::Measurement& m) { editNote (host, m); };
    p->onStrokeDoubleClicked = [&host] (AnnotationModel::Stroke& s) { editNote (host, s); };
    return panel;
}

std::unique_ptr<juce::Component> createSnapshotsPanel (GalleryHost& host)
{
    auto panel = std::make_unique<SnapshotsPanel> (host.model);
    panel->onSnapshotsVisibilityToggled = [&host] (bool wish)
    {
        host.model.snapshotsVisible = wish;
        host.model.notifyListeners();
    };
    panel->onSnapshotClicked = [&host] (AnnotationModel::Snapshot& s)
    {
        if (auto* overlay = overlayOf (host))
            overlay->layer.selectSnapshot (s.id);
    };
    panel->onSnapshotDoubleClicked = [&host] (AnnotationModel::Snapshot& s) { editNote (host, s); };
    return panel;
}

// Both panels share the same width and are registered as side panels under the names this file's
// lookups and the scenes use.
const bool addedLayers =
    addGalleryComponent ({ "layers-panel", GalleryComponent::sidePanel, 10, panelWidth, 380, createLayersPanel });
const bool addedSnapshots =
    addGalleryComponent ({ "snapshots-panel", GalleryComponent::sidePanel, 20, panelWidth, 0, createSnapshotsPanel });
} // namespace
