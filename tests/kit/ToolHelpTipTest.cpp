/*
 * Checks how ToolHelpTip measures, paints, takes hits and responds to theme changes through its
 * title and body fields and getHeightForWidth. Each rendered image is sampled pixel by pixel and
 * compared with Theme colours. Tests that depend on appearance open an AppearanceScope first, so
 * Theme returns the light or dark palette for the rest of the test.
 */
#include "kit/ToolHelpTip.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using kittest::AppearanceScope;
using kittest::expectColourNear;

TEST (ToolHelpTip, EmptyBodyNeedsTheFixedHeight)
{
    ToolHelpTip tip;
    tip.title = "Heading only";
    // With only a title set, every width, including 0, is expected to give the same height of 51,
    // so the height does not depend on width while the body is empty.
    for (const int width : { 0, 30, 200, 1000 })
        EXPECT_EQ (tip.getHeightForWidth (width), 51) << width;
}

TEST (ToolHelpTip, HeightGrowsByALinePerLine)
{
    ToolHelpTip tip;
    tip.body = "Drag";
    const auto oneLine = tip.getHeightForWidth (200);
    // One line of body is expected to add 11 to 17 pixels to the fixed 51, which leaves 6 pixels
    // of slack around the line.
    EXPECT_GE (oneLine, 51 + 11);
    EXPECT_LE (oneLine, 51 + 11 + 6);

    tip.body = "Drag\nto\nmove";
    // Going from one line to three adds two lines, so the height should grow by about 22, that is
    // 11 per line, give or take one pixel of rounding.
    EXPECT_NEAR (tip.getHeightForWidth (200) - oneLine, 22, 1);
}

TEST (ToolHelpTip, NarrowTipsMeasureAtTheNarrowestLine)
{
    ToolHelpTip tip;
    tip.body = "Shift-drag pulls the connected inflexions along with the one you hold.";
    // Widths 30 and 60 both measure at a line width of 40.
    EXPECT_EQ (tip.getHeightForWidth (30), tip.getHeightForWidth (60));
    // At 400 wide the long sentence wraps into fewer lines than at the narrowest measure, so the
    // tip must be shorter.
    EXPECT_GT (tip.getHeightForWidth (30), tip.getHeightForWidth (400));

    // Painting a tip narrower than its margins draws the card and nothing breaks.
    AppearanceScope light (false);
    tip.title = "Tiny";
    tip.setSize (12, 60);
    const auto image = kittest::renderComponent (tip);
    // The tip is too narrow for its margins, yet the sampled pixel must be exactly the card
    // colour, with tolerance 0.
    expectColourNear (image.getPixelAt (6, 45), Theme::getSurfaceColour (1.0f).getARGB(), 0);
}

TEST (ToolHelpTip, ClicksReachTheComponentBeneath)
{
    juce::Component parent, beneath;
    ToolHelpTip tip;
    parent.setSize (200, 200);
    parent.setVisible (true);
    beneath.setBounds (0, 0, 200, 200);
    tip.setBounds (20, 20, 150, 80);
    parent.addAndMakeVisible (beneath);
    parent.addAndMakeVisible (tip);
    // Point (50, 50) lies inside the tip's bounds (20..170, 20..100), yet getComponentAt must
    // return the component beneath, so the tip takes no mouse hits.
    EXPECT_EQ (parent.getComponentAt (50, 50), &beneath);
}

TEST (ToolHelpTip, PaintsCardHeadingRuleAndBody)
{
    for (const bool dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        AppearanceScope appearance (dark);
        ToolHelpTip tip;
        tip.title = "MMMMMMMM";
        tip.body = "MMMMMMMM MMMMMMMM";
        tip.setSize (200, tip.getHeightForWidth (200));
        // Four times as large, so the glyphs' strokes cover whole pixels.
        constexpr int scale = 4;
        juce::Image image (juce::Image::ARGB, tip.getWidth() * scale, tip.getHeight() * scale, true);
        {
            juce::Graphics g (image);
            // Every coordinate sampled below is in scaled pixels, so image pixel (400, 20) is tip
            // point (100, 5).
            g.addTransform (juce::AffineTransform::scale ((float)scale));
            tip.paintEntireComponent (g, true);
        }
        const auto card = Theme::getSurfaceColour (1.0f);

        // Tip point (100, 5) lies in the card above the heading strip that starts at y 10, so it
        // must be the bare surface colour.
        expectColourNear (image.getPixelAt (400, 20), card.getARGB(), 0);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // rounded corner
        // Tip y 30 scaled to 120, plus one pixel, is expected to be the shadow colour laid over
        // the card, within one level: the rule under the heading.
        expectColourNear (image.getPixelAt (400, 30 * scale + 1),
                          card.overlaidWith (Theme::getShadowColour (1.0f)).getARGB(), 1);

        // The strongest pixels of the heading and the body are their colours over the card.
        const auto strongest = [&] (juce::Rectangle<int> area)
        {
            // Distance -1 makes the first pixel replace the start even when it equals the card.
            // After that the pixel farthest from the card by summed RGB difference wins, and
            // earlier pixels keep ties.
            juce::Colour best = card;
            int bestDistance = -1;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto c = image.getPixelAt (x, y);
                    const auto d = std::abs (c.getRed() - card.getRed()) + std::abs (c.getGreen() - card.getGreen()) +
                                   std::abs (c.getBlue() - card.getBlue());
                    if (d > bestDistance)
                        bestDistance = d, best = c;
                }
            return best;
        };
        // The heading strip (tip 10..100 by 10..24) must reach the accent colour within 2, and the
        // body strip (10..190 by 38..50) must reach the tertiary text colour laid over the card
        // within 3.
        expectColourNear (strongest (juce::Rectangle<int> (10, 10, 90, 14) * scale), Theme::getAccentColour().getARGB(),
                          2);
        expectColourNear (strongest (juce::Rectangle<int> (10, 38, 180, 12) * scale),
                          card.overlaidWith (Theme::getTertiaryTextColour()).getARGB(), 3);
        if (dark)
        {
            // In dark mode the accent is also held to one exact ARGB value.
            EXPECT_EQ (Theme::getAccentColour().getARGB(), 0xff2fe3f5u);
        }
    }
}

TEST (ToolHelpTip, RepaintsOnThemeChanges)
{
    AppearanceScope appearance (false);
    ToolHelpTip tip;
    // countRepaints gives a shared counter, and one mode switch must trigger exactly one repaint.
    const auto repaints = kittest::countRepaints (tip);
    Theme::setMode (Theme::ThemeMode::dark);
    EXPECT_EQ (*repaints, 1);
}

TEST (ToolHelpTip, RenderForALook)
{
    for (const bool dark : { false, true })
    {
        AppearanceScope appearance (dark);
        ToolHelpTip tip;
        tip.title = "Axis tool";
        tip.body = "Drag through the centre to draw an axis.\nShift snaps to the nearest fifteen degrees; "
                   "Escape cancels the drag.";
        // Nothing is asserted here. The tip is painted on the theme background with a 10 pixel
        // margin, doubled in size, and passed to saveRenderIfAsked under a light or dark name.
        tip.setSize (220, tip.getHeightForWidth (220));
        juce::Image image (juce::Image::ARGB, 240, tip.getHeight() + 20, true);
        juce::Graphics g (image);
        g.fillAll (Theme::getBackgroundColour());
        g.setOrigin (10, 10);
        tip.paintEntireComponent (g, true);
        kittest::saveRenderIfAsked (image.rescaled (image.getWidth() * 2, image.getHeight() * 2),
                                    dark ? "help-tip-dark" : "help-tip-light");
    }
}
} // namespace
