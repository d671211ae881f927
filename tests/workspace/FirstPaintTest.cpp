// What a workspace window shows before the renderer's first frame.

#include "ViewTestSupport.h"

#include "document/Document.h"
#include "kit/Theme.h"

#include <gtest/gtest.h>

namespace quenbarrow::test
{
namespace
{
    /** The fraction of sampled pixels that are not the colour. */
    double offColourShare (const juce::Image& image, juce::Colour colour)
    {
        int samples = 0, off = 0;
        for (int y = 2; y < image.getHeight(); y += 7)
            for (int x = 2; x < image.getWidth(); x += 7)
            {
                ++samples;
                if (!sameColour (image.getPixelAt (x, y), colour, 2))
                    ++off;
            }
        return samples > 0 ? double (off) / samples : 1.0;
    }

    class FirstPaintTest : public ::testing::TestWithParam<Theme::ThemeMode>
    {
    protected:
        void SetUp() override { Theme::setMode (GetParam()); }
        void TearDown() override { Theme::setMode (Theme::ThemeMode::light); }
    };
} // namespace

// From the moment the window is mapped until the first frame, every read of the window shows
// the theme's background: never the black of an unpainted window or an unswapped surface.
TEST_P (FirstPaintTest, WindowShowsTheBackgroundBeforeTheFirstFrame)
{
    Document document;
    ShownView shown (document, 320, 240);
    const auto background = Theme::getBackgroundColour();
    ASSERT_NE (background.getARGB() & 0xffffffu, 0u);

    // Straight after showing, before any message is handled: the render thread cannot have
    // painted the components, which needs the message thread.
    ASSERT_EQ (shown.impl().framesDrawn.load(), 0u);
    const auto first = shown.grab();
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (offColourShare (first, background), 0.0) << first.getPixelAt (160, 120).toDisplayString (false) << " "
                                                        << first.getPixelAt (3, 3).toDisplayString (false);

    // Then as the context makes its window and loads its shaders, up to the first frame.
    int readsBeforeFrame = 1;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000;
    while (shown.impl().framesDrawn.load() == 0 && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        pumpMessages (2);
        const auto image = shown.grab();
        if (shown.impl().framesDrawn.load() != 0)
            break;
        ++readsBeforeFrame;
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (offColourShare (image, background), 0.0) << "read " << readsBeforeFrame;
    }
    EXPECT_GT (shown.impl().framesDrawn.load(), 0u);

    // The frames then draw the scene over it as before.
    ASSERT_TRUE (shown.waitUntilSettled());
    EXPECT_GT (offColourShare (shown.grab(), background), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Appearances, FirstPaintTest,
                          ::testing::Values (Theme::ThemeMode::light, Theme::ThemeMode::dark),
                          [] (const auto& appearance)
                          { return appearance.param == Theme::ThemeMode::light ? "Light" : "Dark"; });

} // namespace quenbarrow::test
