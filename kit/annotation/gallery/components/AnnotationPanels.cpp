#include "GalleryHost.h"
#include "kit/annotation/LayersPanel.h"
#include "kit/annotation/SnapshotsPanel.h"

namespace
{
constexpr int panelWidth = 280;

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
            if (frequency <= 0.0f)
                return false;
            level = host.spectrum.peakBetween (frequency / 1.03f, frequency * 1.03f);
            return true;
        });
    p->onRefreshClicked = [p] { p->repaint(); };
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
    return panel;
}

const bool addedLayers =
    addGalleryComponent ({ "layers-panel", GalleryComponent::sidePanel, 10, panelWidth, 380, createLayersPanel });
const bool addedSnapshots =
    addGalleryComponent ({ "snapshots-panel", GalleryComponent::sidePanel, 20, panelWidth, 0, createSnapshotsPanel });
} // namespace
