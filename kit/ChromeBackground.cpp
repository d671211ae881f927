/*
 * Paints a theme-coloured fill and, over it, a cached ARGB image of two glows, one centred on the
 * owner's top edge and one on its bottom edge. paint fills the background and builds the image
 * through rebuildImage when it is null. It then draws the image one-to-one, or stretched if the
 * owner has been resized since it was built. themeChanged clears the cache, so the next paint
 * rebuilds it with the theme's new values.
 */
#include "ChromeBackground.h"

#include <cmath>

namespace
{
float fract (float t)
{
    // Gives a fraction in [0, 1) for negative inputs too, because floor rounds down: fract (-0.25)
    // gives 0.75.
    return t - std::floor (t);
}

/** Dither of up to half a colour level, hiding the bands of a faint gradient. */
float interleavedGradientNoise (int x, int y)
{
    // Gives a value in [0, 1) for each pixel; the caller centres it on zero and divides it by 255.
    return fract (52.982918f * fract (0.06711056f * (float)x + 0.00583715f * (float)y));
}

/** Falls from 1 at distance 0 to 0 at distance 1. */
float glowFalloff (float d)
{
    constexpr float atExtent = 0.049787067f; // e^-3
    constexpr float scale = 1.0523957f;      // 1 / (1 - e^-3)
    // Shifts the exponential down by atExtent and rescales it; the result can go below zero, so
    // callers clamp it with std::max.
    return (std::exp (-Theme::getGlowFalloff() * d) - atExtent) * scale;
}
} // namespace

ChromeBackground::ChromeBackground (juce::Component& ownerToPaint) : owner (ownerToPaint)
{
    Theme::addListener (this);
}

ChromeBackground::~ChromeBackground()
{
    Theme::removeListener (this);
}

void ChromeBackground::paint (juce::Graphics& g)
{
    g.fillAll (Theme::getBackgroundColour());
    // The image is null before the first paint and after each theme change; rebuildImage leaves it
    // null when the owner has no area, hence the second check.
    if (image.isNull())
        rebuildImage();
    if (image.isNull())
        return;

    // paint only rebuilds while the image is null, so after a resize the old image is stretched
    // rather than rebuilt.
    if (image.getWidth() == owner.getWidth() && image.getHeight() == owner.getHeight())
        g.drawImageAt (image, 0, 0);
    else
        g.drawImage (image, owner.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void ChromeBackground::themeChanged()
{
    image = {};
    owner.repaint();
}

void ChromeBackground::rebuildImage()
{
    const auto width = owner.getWidth();
    const auto height = owner.getHeight();
    // A zero-sized owner drops the image, so paint draws only the background fill.
    if (width <= 0 || height <= 0)
    {
        image = {};
        return;
    }
    if (image.isValid() && image.getWidth() == width && image.getHeight() == height)
        return;

    const auto glow = Theme::getGlowColour();
    const auto red = glow.getFloatRed();
    const auto green = glow.getFloatGreen();
    const auto blue = glow.getFloatBlue();
    const auto strength = Theme::getGlowAmount();

    image = juce::Image (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // sx and sy turn pixel distances into glow units; the max keeps each divisor at least 1, so a
    // zero scale gives a factor of 1 instead of infinity.
    const auto sx = 1.0f / std::max (1.0f, Theme::getGlowWidthScale() * (float)width);
    const auto sy = 1.0f / std::max (1.0f, Theme::getGlowHeightScale() * (float)height);
    const auto extent = Theme::getGlowExtent();

    for (int y = 0; y < height; ++y)
    {
        // These are squared, normalised distances from the top and bottom edges, taken at pixel
        // centres. across is never negative, so a row where both reach extent gets no glow in any
        // column and is skipped.
        const auto top = juce::square (((float)y + 0.5f) * sy);
        const auto bottom = Theme::getGlowBottomWeight() * juce::square (((float)height - ((float)y + 0.5f)) * sy);
        if (top >= extent && bottom >= extent)
            continue;

        for (int x = 0; x < width; ++x)
        {
            // Horizontal distance is measured from the centre column; for example, with a width of
            // 200, x = 99 gives (99.5 - 100) * sx.
            const auto across = juce::square ((((float)x + 0.5f) - 0.5f * (float)width) * sx);
            const auto dTop = top + across;
            const auto dBottom = bottom + across;

            // Each glow counts only inside extent; where both reach a pixel, the brighter one wins
            // instead of the two adding.
            float g = 0.0f;
            if (dTop < extent)
            {
                g = std::max (0.0f, glowFalloff (dTop));
                if (dBottom < extent)
                    g = std::max (g, glowFalloff (dBottom));
            }
            else if (dBottom < extent)
            {
                g = std::max (0.0f, glowFalloff (dBottom));
            }
            if (g <= 0.0f)
                continue;

            const auto alpha =
                juce::jlimit (0.0f, 1.0f, (interleavedGradientNoise (x, y) - 0.5f) / 255.0f + g * strength);
            // The image holds premultiplied pixels; the colour converts on the way in.
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            pixel->set (juce::Colour::fromFloatRGBA (red, green, blue, alpha).getPixelARGB());
        }
    }
}
