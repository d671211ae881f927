#include "kit/annotation/PanelIcons.h"

#include <gtest/gtest.h>

namespace
{
juce::Image draw (const IconFactory& factory, juce::Colour colour, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    auto icon = factory (colour);
    EXPECT_NE (icon, nullptr);
    if (icon != nullptr)
        icon->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

/** Share of the pixels that are drawn, and whether every fully drawn one has the colour. */
std::pair<float, bool> coverage (const juce::Image& image, juce::Colour colour)
{
    int drawn = 0;
    bool allInColour = true;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() == 0)
                continue;
            ++drawn;
            if (pixel.getAlpha() == 255 && pixel.withAlpha ((juce::uint8)255) != colour)
                allInColour = false;
        }
    return { (float)drawn / (float)(image.getWidth() * image.getHeight()), allInColour };
}

TEST (PanelIcons, DrawThinLinesOrAFilledDiscInTheirColour)
{
    const auto colour = juce::Colour (0xffff6b6bu);
    struct Case
    {
        const char* name;
        IconFactory factory;
    };
    const Case lineIcons[]{
        { "eye", createPanelEyeIcon },
        { "hidden", createPanelHiddenIcon },
        { "refresh", createPanelRefreshIcon },
        { "download", createPanelDownloadIcon },
    };
    for (const auto& c : lineIcons)
    {
        const auto [share, inColour] = coverage (draw (c.factory, colour, 48), colour);
        // Outlines, not fills: a stroke 1.5 units wide over a 24-unit box.
        EXPECT_GT (share, 0.05f) << c.name;
        EXPECT_LT (share, 0.45f) << c.name;
        EXPECT_TRUE (inColour) << c.name;
    }

    const auto disc = draw (createPanelDeleteIcon, colour, 120);
    const auto [share, inColour] = coverage (disc, colour);
    EXPECT_TRUE (inColour);
    EXPECT_GT (share, 0.4f);
    // The cross is cut out of the disc: its centre and the middle of an arm are clear, the
    // ring between the arms is filled.
    EXPECT_EQ (disc.getPixelAt (60, 60).getAlpha(), 0);
    EXPECT_EQ (disc.getPixelAt (45, 45).getAlpha(), 0);
    EXPECT_EQ (disc.getPixelAt (60, 25).getAlpha(), 255);
    EXPECT_EQ (disc.getPixelAt (6, 6).getAlpha(), 0); // outside the disc
}
} // namespace
