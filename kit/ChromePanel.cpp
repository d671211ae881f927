/*
 * Fills the panel's bounds with the theme's chrome, square or rounded, adds the tint for style 2,
 * then hands over to paintContent. Style, radius and theme changes each trigger a repaint.
 */
#include "ChromePanel.h"

ChromePanel::ChromePanel (int initialStyle) : style (initialStyle)
{
    Theme::addListener (this);
}

ChromePanel::~ChromePanel()
{
    Theme::removeListener (this);
}

void ChromePanel::setStyle (int newStyle)
{
    // An unchanged style skips the repaint.
    if (newStyle == style)
        return;
    style = newStyle;
    repaint();
}

void ChromePanel::setCornerRadius (float newRadius)
{
    // std::max keeps 0 when the radius is not a number.
    cornerRadius = std::max (0.0f, newRadius);
    repaint();
}

void ChromePanel::paint (juce::Graphics& g)
{
    if (style != 0)
    {
        const auto bounds = getLocalBounds().toFloat();
        juce::Path fill;
        if (cornerRadius > 0.0f)
            fill.addRoundedRectangle (bounds, cornerRadius);
        else
            fill.addRectangle (bounds);

        Theme::fillChrome (g, fill);
        if (style == 2)
            Theme::fillTint (g, fill);
    }
    // Runs for every style, so content is drawn even when style 0 leaves out the fill.
    paintContent (g);
}

void ChromePanel::themeChanged()
{
    repaint();
}
