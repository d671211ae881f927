/*
 * Adds a card over the plot that draws each panel icon at 12 px and at 40 px, in the secondary
 * text colour, with the last delete icon in the colour it shows under the pointer.
 */
#include "GalleryHost.h"
#include "kit/annotation/PanelIcons.h"

namespace
{
/** The panels' icons on a card, in the panels' colours, at their size and enlarged. */
class IconCard final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.setColour (Theme::getFloatingFillColour().withMultipliedAlpha (Theme::getFloatingOpacity()));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

        // The delete factory appears twice: once in the plain colour and once in the hover colour.
        const IconFactory factories[]{ createPanelEyeIcon,      createPanelHiddenIcon, createPanelRefreshIcon,
                                       createPanelDownloadIcon, createPanelDeleteIcon, createPanelDeleteIcon };
        const auto secondary = Theme::getSecondaryTextColour();
        for (int i = 0; i < 6; ++i)
        {
            // The last one is the delete icon under the pointer.
            const auto colour = i == 5 ? juce::Colour (0xffff6b6bu) : secondary;
            // Columns start 56 px apart from x = 16; the sixth ends at 336, inside the 352 px
            // card.
            const auto x = 16.0f + (float)i * 56.0f;
            // A factory that returns null leaves its column blank.
            if (auto icon = factories[i](colour))
            {
                // The 12 px copy is centred over the 40 px column, from x + 14 to x + 26.
                icon->drawWithin (g, { x + 14.0f, 14.0f, 12.0f, 12.0f }, juce::RectanglePlacement::centred, 1.0f);
                icon->drawWithin (g, { x, 40.0f, 40.0f, 40.0f }, juce::RectanglePlacement::centred, 1.0f);
            }
        }
    }
};

void showPanelIcons (GalleryHost& host)
{
    const auto plot = host.getPlotBounds();
    host.addSceneComponent (std::make_unique<IconCard>(), { plot.getX() + 24, plot.getY() + 24, 352, 96 });
}

const bool added = addGalleryScene (
    { "panel-icons", "The panels' icons at 12 pixels and enlarged: eye, hidden, refresh, download, delete",
      showPanelIcons });
} // namespace
