/*
 * Renders ChromePanel and ChromeBackground into images and checks single pixels against colours
 * worked out by hand. AppearanceScope puts the theme into light or dark for the test's scope. The
 * panel tests cover the style painted under the content, corner rounding that clips the style but
 * not the content, and which changes cause a repaint. The background tests rebuild the glow's
 * alpha from its formula in expectedGlowAlpha and compare it with both the cached image and the
 * composite. They also cover a cache that is stretched on resize and only rebuilt after a theme
 * change.
 */
#include "KitTestSupport.h"
#include "kit/ChromeBackground.h"
#include "kit/ChromePanel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using kittest::AppearanceScope;
using kittest::expectColourNear;

/** A panel whose content is a 2 by 2 block in its top-left corner. */
struct TestPanel final : public ChromePanel
{
    using ChromePanel::ChromePanel;

    // The 2 by 2 block lets the tests check that the content sits on top of the style at (0, 0)
    // and (1, 1), while (20, 15) shows the style alone.
    void paintContent (juce::Graphics& g) override
    {
        ++paints;
        g.setColour (juce::Colour (0xffff0000u));
        g.fillRect (0, 0, 2, 2);
    }

    int paints = 0;
};

// At 40 by 30, (20, 15) is the middle of the panel and (39, 29) its bottom-right corner.
juce::Image paintPanel (TestPanel& panel)
{
    panel.setSize (40, 30);
    return kittest::renderComponent (panel);
}

TEST (ChromePanel, PaintsItsStyleUnderTheContent)
{
    AppearanceScope light (false);
    TestPanel panel (0);
    auto image = paintPanel (panel);
    // Style 0 leaves the middle fully transparent.
    EXPECT_EQ (image.getPixelAt (20, 15).getARGB(), 0u);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xffff0000u);

    panel.setStyle (1);
    image = paintPanel (panel);
    EXPECT_EQ (image.getPixelAt (20, 15).getARGB(), 0xfffcfcfcu);
    EXPECT_EQ (image.getPixelAt (39, 29).getARGB(), 0xfffcfcfcu);
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xffff0000u);

    // 0xfffcfcfc under 0xfff1f4f5 at 0.48.
    panel.setStyle (2);
    // Blending channel by channel as 252 + (under - 252) * 0.48 gives 0xf1: 246.7 (0xf7), 0xf4:
    // 248.2 (0xf8) and 0xf5: 248.6 (0xf9).
    expectColourNear (paintPanel (panel).getPixelAt (20, 15), 0xfff7f8f9, 1);

    // Style 7 gives the same middle pixel as style 1.
    panel.setStyle (7);
    EXPECT_EQ (paintPanel (panel).getPixelAt (20, 15).getARGB(), 0xfffcfcfcu);

    // The dark scope is nested inside the light one, and in it style 1 paints opaque black.
    AppearanceScope dark (true);
    panel.setStyle (1);
    EXPECT_EQ (paintPanel (panel).getPixelAt (20, 15).getARGB(), 0xff000000u);
}

TEST (ChromePanel, RoundedCornersLeaveTheContentUnclipped)
{
    AppearanceScope light (false);
    TestPanel panel (1);
    panel.setCornerRadius (8.0f);
    EXPECT_FLOAT_EQ (panel.getCornerRadius(), 8.0f);
    auto image = paintPanel (panel);
    // With a radius of 8, the corners (39, 29) and (39, 0) are left transparent, while the middle
    // of the top edge, (20, 0), is still filled.
    EXPECT_EQ (image.getPixelAt (39, 29).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (39, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 0).getARGB(), 0xfffcfcfcu);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xffff0000u); // content in the cut corner

    // A negative or NaN radius reads back as 0 and paints a square corner.
    for (const float square : { -3.0f, std::nanf ("") })
    {
        panel.setCornerRadius (square);
        EXPECT_EQ (panel.getCornerRadius(), 0.0f);
        EXPECT_EQ (paintPanel (panel).getPixelAt (39, 29).getARGB(), 0xfffcfcfcu);
    }
}

TEST (ChromePanel, RepaintsOnThemeChangesAndRealStyleChangesOnly)
{
    AppearanceScope light (false);
    TestPanel panel (1);
    panel.setSize (60, 40);
    // The counter goes up once per repaint. Setting the same style, or the same theme mode twice,
    // adds nothing; a new style, a mode change and setCornerRadius each add one.
    const auto repaints = kittest::countRepaints (panel);

    panel.setStyle (1);
    EXPECT_EQ (*repaints, 0);
    panel.setStyle (2);
    EXPECT_EQ (*repaints, 1);
    Theme::setMode (Theme::ThemeMode::dark);
    EXPECT_EQ (*repaints, 2);
    Theme::setMode (Theme::ThemeMode::dark);
    EXPECT_EQ (*repaints, 2);
    panel.setCornerRadius (0.0f);
    EXPECT_EQ (*repaints, 3);
}

//==============================================================================
/** The glow's alpha at a pixel, straight from its definition. */
float expectedGlowAlpha (int x, int y, int width, int height, float strength)
{
    // f turns a squared, scaled distance d into a strength: f(0) = 1 and f(1) = 0. The horizontal
    // reach is 0.75 of the width and the vertical reach 0.32 of the height.
    const auto sx = 1.0 / std::max (1.0, 0.75 * width);
    const auto sy = 1.0 / std::max (1.0, 0.32 * height);
    const auto f = [] (double d) { return (std::exp (-3.0 * d) - std::exp (-3.0)) / (1.0 - std::exp (-3.0)); };
    const auto h = std::pow ((x + 0.5 - 0.5 * width) * sx, 2.0);
    const auto dTop = std::pow ((y + 0.5) * sy, 2.0) + h;
    // The bottom ellipse weights its vertical distance by 4.1, so for a height of 100 (sy = 1/32)
    // the top glow reaches to y < 31.5 and the bottom glow only to y > 83.7. That leaves (50, 50)
    // outside both.
    const auto dBottom = 4.1 * std::pow ((height - (y + 0.5)) * sy, 2.0) + h;
    double g = 0.0;
    if (dTop < 1.0)
        g = std::max (g, f (dTop));
    if (dBottom < 1.0)
        g = std::max (g, f (dBottom));
    // Pixels outside both ellipses return 0 with no noise, so the transparent middle is exactly 0.
    if (g <= 0.0)
        return 0.0f;
    const auto fract = [] (double t) { return t - std::floor (t); };
    // The dither is in [0, 1); after the -0.5 shift and division by 255 it is at most half a level
    // either way. At (0, 0) both fract calls give 0, so that pixel sits half a level low.
    const auto noise = fract (52.982918 * fract (0.06711056 * x + 0.00583715 * y));
    return (float)juce::jlimit (0.0, 1.0, (noise - 0.5) / 255.0 + g * strength);
}

// Owner hands all of its painting to the ChromeBackground that is built on it.
struct Owner final : public juce::Component
{
    Owner() : background (*this) {}
    void paint (juce::Graphics& g) override { background.paint (g); }
    ChromeBackground background;
};

TEST (ChromeBackground, GlowFollowsItsFormula)
{
    for (const bool dark : { false, true })
    {
        AppearanceScope appearance (dark);
        Owner owner;
        owner.setSize (100, 100);
        const auto composite = kittest::renderComponent (owner);
        const auto& glow = owner.background.getImage();
        ASSERT_EQ (glow.getBounds(), owner.getLocalBounds());

        const auto glowColour = Theme::getGlowColour();
        const auto strength = Theme::getGlowAmount();
        // BitmapData reads the pixels as they are stored, premultiplied, rather than through
        // getPixelAt. The const_cast is needed because BitmapData takes a non-const Image.
        const juce::Image::BitmapData raw (const_cast<juce::Image&> (glow), juce::Image::BitmapData::readOnly);

        // Top middle, along the top row, the bottom, the transparent middle and the first pixel.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                 { 50, 0 }, { 49, 0 }, { 20, 0 }, { 0, 0 }, { 99, 0 }, { 50, 10 }, { 50, 99 }, { 30, 95 }, { 50, 50 } })
        {
            SCOPED_TRACE (juce::String (x) + ", " + juce::String (y));
            const auto alpha = expectedGlowAlpha (x, y, 100, 100, strength);
            const auto stored = *reinterpret_cast<const juce::PixelARGB*> (raw.getPixelPointer (x, y));
            // The tolerance of 0.51 allows the stored alpha to be the nearest whole level.
            EXPECT_NEAR (stored.getAlpha(), alpha * 255.0f, 0.51f);
            // Premultiplied: no channel exceeds its alpha, and each is the glow colour scaled by it.
            EXPECT_LE (stored.getRed(), stored.getAlpha());
            EXPECT_NEAR (stored.getGreen(), glowColour.getGreen() * stored.getAlpha() / 255.0f, 1.0f);

            // Over the background the pixel comes out as the background moved towards the glow.
            const auto a = stored.getAlpha() / 255.0f;
            const auto bg = Theme::getBackgroundColour();
            const auto seen = composite.getPixelAt (x, y);
            // A premultiplied pixel drawn over an opaque background blends as bg + (glow - bg) * a
            // in each channel.
            EXPECT_NEAR (seen.getRed(), bg.getRed() + (glowColour.getRed() - bg.getRed()) * a, 1.0f);
            EXPECT_NEAR (seen.getBlue(), bg.getBlue() + (glowColour.getBlue() - bg.getBlue()) * a, 1.0f);
        }

        // The brightest point of the top glow is the middle of the top row.
        EXPECT_GT (glow.getPixelAt (50, 0).getAlpha(), glow.getPixelAt (5, 0).getAlpha());
        EXPECT_EQ (glow.getPixelAt (50, 50).getAlpha(), 0);
        // Pixel (0, 0) has no noise: half a level below the glow.
        EXPECT_NEAR (
            expectedGlowAlpha (0, 0, 100, 100, strength) * 255.0f,
            255.0f * strength *
                    (float)((std::exp (-3.0 * (std::pow (0.5 / 32, 2) + std::pow (49.5 / 75, 2))) - std::exp (-3.0)) /
                            (1.0 - std::exp (-3.0))) -
                0.5f,
            0.01f);
    }
}

TEST (ChromeBackground, EmptyOwnerPaintsOnlyTheBackground)
{
    AppearanceScope light (false);
    Owner owner;
    // With a width of 0 no glow image is built, yet paint still fills the background; the light
    // background is 0xffeeeeee.
    owner.setSize (0, 100);
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    owner.background.paint (g);
    EXPECT_TRUE (owner.background.getImage().isNull());
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xffeeeeeeu);
}

TEST (ChromeBackground, StretchesUntilAThemeChangeRebuildsIt)
{
    AppearanceScope light (false);
    Owner owner;
    owner.setSize (200, 100);
    kittest::renderComponent (owner);
    ASSERT_EQ (owner.background.getImage().getWidth(), 200);
    const auto topMiddle = owner.background.getImage().getPixelAt (100, 0);

    // Resizing does not rebuild the cache: it stays at 200 by 100 and is drawn stretched. So (200,
    // 0) of the new render matches the old (100, 0) over the background, within 2 for resampling.
    owner.setSize (400, 200);
    const auto stretched = kittest::renderComponent (owner);
    EXPECT_EQ (owner.background.getImage().getWidth(), 200);
    EXPECT_EQ (owner.background.getImage().getHeight(), 100);
    expectColourNear (stretched.getPixelAt (200, 0), Theme::getBackgroundColour().overlaidWith (topMiddle).getARGB(),
                      2);

    // A theme change clears the cache at once, and the next paint rebuilds it at 400 by 200. At
    // that size (200, 100) lies outside both glows (top y < 63.5, bottom y > 168), so it is the
    // plain dark background.
    Theme::setMode (Theme::ThemeMode::dark);
    EXPECT_TRUE (owner.background.getImage().isNull());
    const auto rebuilt = kittest::renderComponent (owner);
    EXPECT_EQ (owner.background.getImage().getBounds(), owner.getLocalBounds());
    EXPECT_EQ (rebuilt.getPixelAt (200, 100).getARGB(), 0xff0e1111u);
}

TEST (ChromeBackground, RenderForALook)
{
    for (const bool dark : { false, true })
    {
        AppearanceScope appearance (dark);
        Owner owner;
        owner.setSize (480, 300);
        const auto image = kittest::renderComponent (owner);
        EXPECT_TRUE (owner.background.getImage().isValid());
        kittest::saveRenderIfAsked (image, dark ? "background-dark" : "background-light");
    }
}
} // namespace
