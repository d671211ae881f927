/*
 * Tests LedToolButton's per-state icon colours, its cached LED glow, when icons are remade,
 * text-mode font fitting, click suppression, the mouse-down hook and repaint economy. Most tests
 * run under an AppearanceScope that forces light or dark. applyLook puts the button into one Look
 * by setting enabled, toggle, lit and button state, and paintOnBackground draws it over the theme
 * background so that pixels can be compared with that colour. Presses are synthesised at the
 * button's centre and passed straight to mouseDown and mouseUp.
 */
#include "kit/LedToolButton.h"
#include "KitTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using kittest::AppearanceScope;
using kittest::expectColourNear;

enum class Look
{
    idle,
    hover,
    down,
    toggled,
    lit,
    disabled,
    disabledToggled,
};

// Made visible first so that state changes take effect as on screen. Only Look::lit sets lit, and
// disabledToggled is both disabled and toggled.
void applyLook (LedToolButton& button, Look look)
{
    button.setVisible (true);
    button.setEnabled (look != Look::disabled && look != Look::disabledToggled);
    button.setToggleState (look == Look::toggled || look == Look::disabledToggled, juce::dontSendNotification);
    button.setLit (look == Look::lit);
    // Every look other than hover and down uses buttonNormal.
    button.setState (look == Look::hover  ? juce::Button::buttonOver
                     : look == Look::down ? juce::Button::buttonDown
                                          : juce::Button::buttonNormal);
}

/** The button painted over the palette's background. */
juce::Image paintOnBackground (LedToolButton& button)
{
    // The background is filled first, so the glow's blending shows as a change against
    // Theme::getBackgroundColour.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (Theme::getBackgroundColour());
    button.paintEntireComponent (g, true);
    return image;
}

juce::MouseEvent mouseEventOn (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // Position and mouse-down position are both the centre, with no modifiers, one click and no
    // drag; the component is both the event component and the originator.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             centre,
             {},
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             centre,
             now,
             1,
             false };
}

/** Mouse-up on the component, through its public face. */
void release (juce::Component& component)
{
    // Without a prior mouseDown there is no press, so no click follows.
    component.mouseUp (mouseEventOn (component));
}

//==============================================================================
struct LookCase
{
    Look look;
    bool dark;
    // Expected 0xAARRGGBB colour, compared with a tolerance of 1 per channel.
    juce::uint32 iconColour;
    // Whether pixel (4, 12), outside the 12-wide icon box that spans 6 to 18, differs from the
    // background.
    bool glows;
};

TEST (LedToolButton, PaintsEachStateInItsColourWithTheGlowWhenActive)
{
    const std::vector<LookCase> cases{
        { Look::idle, true, 0x94e8f0f8, false },
        { Look::hover, true, 0xebffffff, false },
        { Look::down, true, 0xff2fe3f5, true },
        { Look::toggled, true, 0xff2fe3f5, true },
        { Look::lit, true, 0xff2fe3f5, true },
        { Look::disabled, true, 0x42e8f0f8, false },
        { Look::disabledToggled, true, 0x42e8f0f8, false },
        { Look::idle, false, 0xff4f5966, false },
        { Look::hover, false, 0xff323841, false },
        { Look::down, false, 0xff0091b3, true },
        { Look::disabled, false, 0x734f5966, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("look " + juce::String ((int)c.look) + (c.dark ? " dark" : " light"));
        AppearanceScope appearance (c.dark);
        LedToolButton button ("Disc");
        button.setIcon (createDiscIcon);
        button.setSize (24, 24);
        applyLook (button, c.look);

        const auto highlighted = c.look == Look::hover || c.look == Look::down;
        // The two flags follow the look: highlighted for hover and down, and down only for down.
        expectColourNear (button.getIconColour (highlighted, c.look == Look::down), c.iconColour, 1);

        const auto image = paintOnBackground (button);
        const auto background = Theme::getBackgroundColour();
        // The disc fills the middle of the icon box in the icon colour.
        expectColourNear (image.getPixelAt (12, 12), background.overlaidWith (juce::Colour (c.iconColour)).getARGB(),
                          2);
        // Beside the icon box only the glow can colour the button.
        EXPECT_EQ (image.getPixelAt (4, 12) != background, c.glows);
        // The corner stays pure background in every look, glow included.
        EXPECT_EQ (image.getPixelAt (0, 0), background);
    }
}

TEST (LedToolButton, OwnColourStates)
{
    AppearanceScope appearance (true);
    LedToolButton button ("Red", juce::Colour (0xffff0000u));
    button.setSize (24, 24);
    // With red 255: 255 × 0.62 ≈ 158 = 0x9e, and 255 × 0.85 ≈ 217 = 0xd9.
    const std::vector<std::pair<Look, juce::uint32>> cases{
        { Look::idle, 0xff9e0000 },     // brightness 0.62
        { Look::hover, 0xffd90000 },    // brightness 0.85
        { Look::down, 0xffff0000 },     // unchanged
        { Look::lit, 0xffff0000 },      //
        { Look::disabled, 0xff572323 }, // brightness 0.34, saturation 0.6
    };
    for (const auto& [look, expected] : cases)
    {
        applyLook (button, look);
        const auto highlighted = look == Look::hover || look == Look::down;
        expectColourNear (button.getIconColour (highlighted, look == Look::down), expected, 1);
    }

    const auto glow = button.getLedGlowColour();
    // 102 is 0.4 × 255; a non-zero green shows that the glow is lightened away from pure red.
    EXPECT_EQ (glow.getAlpha(), 102);
    EXPECT_EQ (glow.getRed(), 255);
    EXPECT_GT (glow.getGreen(), 0); // brightened

    // With no own colour, the glow falls back to the one derived from 0xff2fe3f5.
    button.setLedColour (std::nullopt);
    EXPECT_EQ (button.getLedGlowColour(), Theme::getLedGlowColour (juce::Colour (0xff2fe3f5u)));
}

TEST (LedToolButton, GlowReachesTenPixelsBeyondEachEdge)
{
    AppearanceScope appearance (true);
    LedToolButton button ("Lit");
    button.setIcon (createDiscIcon);
    button.setSize (24, 24);
    button.setLit (true);
    paintOnBackground (button);

    // The glow image is 24 + 2 × 10 = 44 pixels across, so (22, 22) is its centre.
    const auto glow = button.getGlowImage();
    EXPECT_EQ (glow.getWidth(), 44);
    EXPECT_EQ (glow.getHeight(), 44);
    EXPECT_EQ (button.getGlowMargin(), 10);
    // Blurred: brightest at the centre, fading but present a few pixels past the icon box.
    EXPECT_GT (glow.getPixelAt (22, 22).getAlpha(), glow.getPixelAt (22 + 8, 22).getAlpha());
    EXPECT_GT (glow.getPixelAt (22 + 8, 22).getAlpha(), 0);
    EXPECT_EQ (glow.getPixelAt (0, 0).getAlpha(), 0);

    // Unlit, the same glow stays cached but is not drawn.
    button.setLit (false);
    const auto image = paintOnBackground (button);
    // Identical pixel data shows that the glow was kept, not rebuilt.
    EXPECT_EQ (button.getGlowImage().getPixelData(), glow.getPixelData());
    EXPECT_EQ (image.getPixelAt (4, 12), Theme::getBackgroundColour());

    // A size change remakes it.
    button.setSize (36, 30);
    paintOnBackground (button);
    EXPECT_EQ (button.getGlowImage().getWidth(), 56);
    EXPECT_EQ (button.getGlowImage().getHeight(), 50);
}

TEST (LedToolButton, IconIsMadeOnlyWhenItsColourChanges)
{
    AppearanceScope appearance (true);
    std::vector<juce::Colour> madeIn;
    LedToolButton button ("Counted");
    button.setIcon (
        [&] (juce::Colour colour)
        {
            madeIn.push_back (colour);
            return createDiscIcon (colour);
        });
    button.setSize (24, 24);
    applyLook (button, Look::idle);

    paintOnBackground (button);
    // The first paint builds both the icon and the glow's silhouette; repainting in the same look
    // builds nothing more.
    const auto afterFirst = madeIn.size(); // the icon, and the glow's silhouette
    paintOnBackground (button);
    EXPECT_EQ (madeIn.size(), afterFirst);

    applyLook (button, Look::hover);
    paintOnBackground (button);
    // Hover changes only the icon colour, so exactly one more build follows.
    ASSERT_EQ (madeIn.size(), afterFirst + 1);
    EXPECT_EQ (madeIn.back(), Theme::getToolColour (2));

    // A theme change remakes the icon and the glow's silhouette in the new palette's colours.
    const auto beforeThemeChange = madeIn.size();
    Theme::setMode (Theme::ThemeMode::light);
    paintOnBackground (button);
    // After the switch, the icon comes first in the tool colour and then the silhouette in the
    // glow colour.
    ASSERT_EQ (madeIn.size(), beforeThemeChange + 2);
    EXPECT_EQ (madeIn[beforeThemeChange], Theme::getToolColour (2));
    EXPECT_EQ (madeIn.back(), button.getLedGlowColour());
}

TEST (LedToolButton, EmptyFactoryDrawsNothingAndGlowsWithNothing)
{
    AppearanceScope appearance (true);
    LedToolButton button ("Empty");
    // The factory gives null, which must paint nothing and leave the glow transparent.
    button.setIcon ([] (juce::Colour) { return std::unique_ptr<juce::Drawable>(); });
    button.setSize (24, 24);
    applyLook (button, Look::lit);
    const auto image = paintOnBackground (button);
    for (const auto& [x, y] : { std::pair{ 12, 12 }, std::pair{ 4, 12 } })
        EXPECT_EQ (image.getPixelAt (x, y), Theme::getBackgroundColour());
    EXPECT_EQ (button.getGlowImage().getPixelAt (22, 22).getAlpha(), 0);
}

TEST (LedToolButton, TextModeFitsTheTextWithoutCuttingIt)
{
    AppearanceScope appearance (true);
    LedToolButton button ("Text");
    button.setSize (24, 24);
    button.setIcon (createDiscIcon);
    // Text mode widens the content to 85% of 24, which is 20.4, and a single "A" uses the 13 cap.
    button.setText ("A");
    EXPECT_TRUE (button.isTextMode());
    EXPECT_FLOAT_EQ (button.getContentBounds().getWidth(), 24.0f * 0.85f);
    EXPECT_FLOAT_EQ (button.fitTextFont (20.4f).getHeight(), 13.0f);

    const auto widthOf = [&] (const juce::Font& font)
    {
        juce::GlyphArrangement line;
        line.addLineOfText (font, button.getText(), 0.0f, 0.0f);
        return line.getBoundingBox (0, -1, true).getWidth();
    };

    button.setText ("WWW");
    const auto font = button.fitTextFont (20.4f);
    // "WWW" shrinks below 13 but stays at or above the 6 floor, in bold. It fits 20.4, while half
    // a point larger would not.
    EXPECT_LT (font.getHeight(), 13.0f);
    EXPECT_GE (font.getHeight(), 6.0f);
    EXPECT_TRUE (font.isBold());
    EXPECT_LE (widthOf (font), 20.4f);
    EXPECT_GT (widthOf (font.withHeight (font.getHeight() + 0.5f)), 20.4f);

    button.setText ("WWWWWWWWWWWW");
    // Twelve letters settle at the 6 floor.
    EXPECT_FLOAT_EQ (button.fitTextFont (20.4f).getHeight(), 6.0f);

    button.clearText();
    EXPECT_FALSE (button.isTextMode());
    EXPECT_TRUE (button.getText().isEmpty());
    // Leaving text mode brings back the 12-wide icon box and the icon set earlier.
    EXPECT_FLOAT_EQ (button.getContentBounds().getWidth(), 12.0f);
    // The icon factory survived text mode.
    const auto image = paintOnBackground (button);
    EXPECT_NE (image.getPixelAt (12, 12), Theme::getBackgroundColour());
}

TEST (LedToolButton, SuppressedClickAndMouseDownHook)
{
    LedToolButton button ("Click");
    button.setSize (24, 24);
    button.setVisible (true);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // triggerClick delivers asynchronously, so the test pumps messages until the flag has been
    // used up, with no click counted.
    button.suppressNextClick = true;
    button.triggerClick();
    ASSERT_TRUE (quenbarrow::test::pumpUntil ([&] { return !button.suppressNextClick; }));
    EXPECT_EQ (clicks, 0);
    button.triggerClick();
    EXPECT_TRUE (quenbarrow::test::pumpUntil ([&] { return clicks == 1; }));

    // A new press clears the flag before the button sees it.
    button.suppressNextClick = true;
    // Passed straight to mouseDown, so it is the button, not a message, that clears the flag.
    button.mouseDown (mouseEventOn (button));
    EXPECT_FALSE (button.suppressNextClick);
    EXPECT_TRUE (button.isDown());
    release (button);
    EXPECT_EQ (clicks, 2);

    // A hook that takes the press keeps the button up; one that declines changes nothing.
    int offered = 0;
    // The hook returns true only when first offered: that press is taken, the button stays up and
    // its release gives no click.
    button.onMouseDown = [&] (const juce::MouseEvent&) { return ++offered == 1; };
    button.mouseDown (mouseEventOn (button));
    EXPECT_FALSE (button.isDown());
    release (button);
    EXPECT_EQ (clicks, 2);
    button.mouseDown (mouseEventOn (button));
    EXPECT_TRUE (button.isDown());
    release (button);
    EXPECT_EQ (offered, 2);
    EXPECT_EQ (clicks, 3);
    // The button must not take keyboard focus.
    EXPECT_FALSE (button.getWantsKeyboardFocus());
}

TEST (LedToolButton, RepaintsOnlyForRealChanges)
{
    AppearanceScope appearance (true);
    LedToolButton button ("Repaint");
    button.setIcon (createDiscIcon);
    button.setSize (24, 24);
    const auto repaints = kittest::countRepaints (button);

    // Each of these values equals the current one, so none may ask for a repaint.
    button.setLit (false);
    button.setBadgeText ({});
    button.setLedColour (std::nullopt);
    EXPECT_EQ (*repaints, 0);

    button.setLit (true);
    EXPECT_EQ (*repaints, 1);
    button.setBadgeText ("3");
    EXPECT_EQ (button.getBadgeText(), "3");
    EXPECT_EQ (*repaints, 2);
    button.setLedColour (juce::Colours::orange);
    EXPECT_EQ (*repaints, 3);
    // The same colour twice counts once.
    button.setLedColour (juce::Colours::orange);
    EXPECT_EQ (*repaints, 3);
    Theme::setMode (Theme::ThemeMode::light);
    EXPECT_EQ (*repaints, 4);
    button.setText ("A");
    EXPECT_EQ (*repaints, 5);
}

TEST (LedToolButton, RenderForALook)
{
    // The sheet is 7 looks wide and 4 rows tall (light and dark, each with the default and an own
    // colour); each cell is 32 units scaled by 3, giving 672 by 384 pixels.
    constexpr int scale = 3, size = 24, gap = 8;
    const std::vector<Look> looks{ Look::idle, Look::hover,    Look::down,           Look::toggled,
                                   Look::lit,  Look::disabled, Look::disabledToggled };
    juce::Image sheet (juce::Image::ARGB, (int)looks.size() * (size + gap) * scale, 4 * (size + gap) * scale, true);
    juce::Graphics g (sheet);
    int row = 0;
    for (const bool dark : { false, true })
    {
        AppearanceScope appearance (dark);
        for (const bool own : { false, true })
        {
            g.setColour (Theme::getBackgroundColour());
            g.fillRect (0, row * (size + gap) * scale, sheet.getWidth(), (size + gap) * scale);
            for (size_t i = 0; i < looks.size(); ++i)
            {
                LedToolButton button ("Look", own ? std::optional (juce::Colour (0xffff8a00u)) : std::nullopt);
                // Index 3 (toggled) shows text; the others alternate the cog and the undo icon.
                if (i == 3)
                    button.setText ("Aa");
                else
                    button.setIcon (i % 2 == 0 ? createCogIcon : createUndoIcon);
                button.setSize (size, size);
                applyLook (button, looks[i]);
                // Restores the transform after each button, so the offsets do not add up.
                juce::Graphics::ScopedSaveState state (g);
                // Translating then scaling multiplies the offset by 3 as well: i × 32 + 4 units
                // become pixels × 3.
                g.addTransform (juce::AffineTransform::translation ((float)((int)i * (size + gap) + gap / 2),
                                                                    (float)(row * (size + gap) + gap / 2))
                                    .scaled ((float)scale));
                button.paintEntireComponent (g, true);
            }
            ++row;
        }
    }
    EXPECT_TRUE (sheet.isValid());
    kittest::saveRenderIfAsked (sheet, "led-buttons");
}
} // namespace
