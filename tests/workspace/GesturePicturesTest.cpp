// What the tools and gestures show while the pointer works: each preview must change the
// window's picture, in the light and the dark appearance. With QUENBARROW_SCREENSHOT_DIR set,
// every picture is also saved there for looking at.

#include "GestureView.h"
#include "support/workspace/SceneRaster.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

void keepForLooking (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_SCREENSHOT_DIR", {});
    if (folder.isEmpty())
        return;
    const juce::File target (folder);
    target.createDirectory();
    EXPECT_TRUE (savePng (image, target.getChildFile (name)));
}

/** Colours that differ by more than rounding in some channel. */
bool sameColourWithin (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 8 && std::abs (a.getGreen() - b.getGreen()) <= 8 &&
           std::abs (a.getBlue() - b.getBlue()) <= 8;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.isNull() || b.isNull() || a.getBounds() != b.getBounds())
        return -1;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (!sameColourWithin (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                ++count;
    return count;
}

struct Preview
{
    const char* name;
    /** Brings the preview on screen; the picture before it is taken after the setup. */
    std::function<void (GestureView&)> setup;
    std::function<void (GestureView&)> show;
};

class GesturePictures : public ::testing::TestWithParam<Theme::ThemeMode>
{
protected:
    void SetUp() override { Theme::setMode (GetParam()); }
    void TearDown() override { Theme::setMode (Theme::ThemeMode::light); }
};

TEST_P (GesturePictures, EveryToolPreviewAndGestureGuideIsDrawn)
{
    const juce::Point<float> away{ 30.0f, 580.0f };
    const std::vector<Preview> previews{
        { "inflexion-ghost-on-axis", [] (GestureView& v) { v.shown.view.setTool (Tool::inflexion); },
          [] (GestureView& v) {
              v.events.move (v.onScreen ({ 8.0, 0.0, 0.0 }));
          } },
        { "inflexion-ghost-free", [] (GestureView& v) { v.shown.view.setTool (Tool::inflexion); },
          [] (GestureView& v) {
              v.events.move (v.onScreen ({ -3.0, -4.0, 3.0 }));
          } },
        { "axis-aim", [] (GestureView& v) { v.shown.view.setTool (Tool::axis); },
          [] (GestureView& v) {
              v.events.move (v.onScreen ({ 6.0, 0.0, 6.0 }));
          } },
        { "edge-line",
          [] (GestureView& v)
          {
              v.shown.view.setTool (Tool::edge);
              v.events.click (v.centreOf (v.fixture.pairMember));
          },
          [] (GestureView& v) { v.events.move (v.centreOf (v.fixture.freeChild)); } },
        { "style-painter-axis", [] (GestureView& v) { v.shown.view.setTool (Tool::stylePainter); },
          [] (GestureView& v) {
              v.events.move (v.onScreen ({ 0.0, -9.0, 0.0 }));
          } },
        { "move-grid-and-guide", nullptr,
          [] (GestureView& v)
          {
              const auto c = v.centreOf (v.fixture.freeChild);
              v.events.press (c);
              v.events.drag (c + juce::Point<float> (30.0f, 12.0f));
              v.events.drag (c + juce::Point<float> (45.0f, 20.0f));
          } },
        { "turn-ring", nullptr,
          [] (GestureView& v)
          {
              const auto tip = v.onScreen ({ 0.0, 9.0, 0.0 });
              v.events.press (tip);
              v.events.drag (tip + juce::Point<float> (20.0f, 4.0f));
              v.events.drag (tip + juce::Point<float> (40.0f, 8.0f));
          } },
    };

    const auto appearance = GetParam() == Theme::ThemeMode::dark ? juce::String ("dark") : juce::String ("light");
    for (auto& preview : previews)
    {
        SCOPED_TRACE (preview.name);
        GestureView v;
        ASSERT_TRUE (v.drawn);
        if (preview.setup)
            preview.setup (v);
        v.events.move (away);
        // A frame is counted before the overlay is laid over it and the whole goes to the X
        // server, so only a picture that holds still is the one the last event asked for.
        ASSERT_TRUE (v.shown.waitUntilSettled (500)) << "the picture before the preview never held still";
        const auto before = v.shown.grab();

        const auto frames = v.impl().framesDrawn.load();
        preview.show (v);
        ASSERT_TRUE (pumpUntil ([&] { return v.impl().framesDrawn.load() > frames; }, 30000));
        // However long a busy machine takes to bring the preview's frame to the window.
        const auto after =
            v.shown.grabWhen ([&] (const juce::Image& image) { return differingPixels (before, image) > 200; });
        keepForLooking (after, juce::String ("gesture-") + preview.name + "-" + appearance + ".png");

        EXPECT_GT (differingPixels (before, after), 200) << "the preview changed too little of the picture";
    }
}

INSTANTIATE_TEST_SUITE_P (Appearances, GesturePictures,
                          ::testing::Values (Theme::ThemeMode::light, Theme::ThemeMode::dark),
                          [] (const ::testing::TestParamInfo<Theme::ThemeMode>& appearance)
                          { return appearance.param == Theme::ThemeMode::dark ? "Dark" : "Light"; });

} // namespace
