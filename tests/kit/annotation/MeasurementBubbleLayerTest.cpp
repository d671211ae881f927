/*
 * Checks that MeasurementBubbleLayer keeps one bubble per visible measurement, at a log-scaled x
 * and mid-height, and answers hits and paints only while the model's layers are shown. It also
 * checks that snapping lands on band centres, that a drag makes one undo entry, that a right press
 * removes, that a double click hands the measurement on, and that the layer unregisters its
 * listeners when destroyed. Each test changes AnnotationModel and calls notifyListeners, which the
 * layer reacts to by rebuilding its bubbles. ShownBubbles adds a real window and pointer driver
 * for the tests that need input events.
 */
#include "kit/annotation/MeasurementBubbleLayer.h"

#include "AnnotationTestSupport.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace annotationtest;
using quenbarrow::test::runMessageLoopFor;

namespace
{
// 684 is 42 + 600 + 42, so the track leaves a 42 px margin on each side.
constexpr int width = 684; // a track of 600 px from x 42
constexpr int height = 200;

struct BubbleFixture
{
    BubbleFixture()
    {
        range.freqLo = 20.0f;
        range.freqHi = 20000.0f;
        layer.setSize (width, height);
    }

    // Expected bubble centre: 20 Hz maps to 42, 20000 Hz to 642, and 1000 Hz to 42 + 600 * log(50)
    // / log(1000), about 381.8.
    float x (float f) const { return 42.0f + 600.0f * std::log (f / 20.0f) / std::log (1000.0f); }

    // The model owns the new record, and the notification makes the layer rebuild its bubbles
    // before the reference is used.
    AnnotationModel::Measurement& add (float freq)
    {
        auto* m = model.measurements.add (new AnnotationModel::Measurement());
        m->freq = freq;
        model.notifyListeners();
        return *m;
    }

    AnnotationModel model;
    ViewportRange range;
    MeasurementBubbleLayer layer{ model, range };
};

struct ShownBubbles : BubbleFixture
{
    // Members are built before this body runs, so the window exists here and the pump gives it
    // time to appear before events are sent.
    ShownBubbles() { runMessageLoopFor (20); }

    kittest::TestWindow window{ layer, width, height };
    kittest::PointerDriver pointer;
};

bool paintsAnything (MeasurementBubbleLayer& layer)
{
    juce::Image image (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true);
    {
        juce::Graphics g (image);
        layer.paint (g);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}

TEST (MeasurementBubbleLayer, LayoutHitsAndHiddenLayers)
{
    BubbleFixture f;
    auto& first = f.add (1000.0f);
    f.add (1000.0f);
    // The flag is set after add has notified, so the extra notification below is what makes the
    // layer drop this bubble.
    f.add (100.0f).visible = false;
    f.model.notifyListeners();
    ASSERT_EQ (f.layer.bubbles.size(), 2u); // the hidden one has no bubble
    EXPECT_EQ (f.layer.bubbles[0].measurementId, first.id);
    EXPECT_NEAR (f.layer.bubbles[0].bounds.getCentreX(), f.x (1000.0f), 0.01f);
    // 100 is half the 200 px height.
    EXPECT_EQ (f.layer.bubbles[0].bounds.getCentreY(), 100.0f);
    EXPECT_EQ (f.layer.bubbleAt ({ f.x (1000.0f), 100.0f }), 0); // overlapping: the earlier
    // The hit area reaches at least 38 px right of and 16 px above the centre, but not 40 px above
    // it.
    EXPECT_TRUE (f.layer.hitTest ((int)f.x (1000.0f) + 38, 84));
    EXPECT_FALSE (f.layer.hitTest ((int)f.x (1000.0f), 60));
    EXPECT_TRUE (paintsAnything (f.layer));

    f.model.layersVisible = false;
    f.model.notifyListeners();
    // Hiding the layers keeps the bubble list but stops hits and painting.
    EXPECT_EQ (f.layer.bubbles.size(), 2u);
    EXPECT_FALSE (f.layer.hitTest ((int)f.x (1000.0f), 100));
    EXPECT_EQ (f.layer.bubbleAt ({ f.x (1000.0f), 100.0f }), -1);
    EXPECT_FALSE (paintsAnything (f.layer));

    // A narrow layer has a 1 px track: every frequency lands between 42 and 43.
    f.model.layersVisible = true;
    f.add (20.0f);
    f.add (20000.0f);
    // 84 px is just the two margins; the layer still keeps a 1 px track.
    f.layer.setSize (84, height);
    for (const auto& bubble : f.layer.bubbles)
    {
        EXPECT_GE (bubble.bounds.getCentreX(), 42.0f);
        EXPECT_LE (bubble.bounds.getCentreX(), 43.0f);
    }
}

TEST (MeasurementBubbleLayer, SnapFrequency)
{
    BubbleFixture f;
    EXPECT_EQ (f.layer.snapFrequency (5.0f), 20.0f);
    EXPECT_EQ (f.layer.snapFrequency (30000.0f), 20000.0f);
    EXPECT_EQ (f.layer.snapFrequency (1000.0f), 1000.0f);
    f.layer.getBandCount = [] { return 31; };
    f.layer.getSnapToBands = [] { return false; };
    EXPECT_EQ (f.layer.snapFrequency (1000.0f), 1000.0f);
    f.layer.getSnapToBands = [] { return true; };
    // With 31 bands, 1000 Hz sits at 0.566 * 31 = 17.56 band widths, so it snaps to the centre of
    // band 17: 20 * 1000^(17.5 / 31), about 987.6 Hz.
    EXPECT_NEAR (f.layer.snapFrequency (1000.0f), 987.6f, 0.1f);
    // 5 Hz is first clamped to 20 Hz and then snaps to the centre of band 0, half a band above 20
    // Hz.
    EXPECT_NEAR (f.layer.snapFrequency (5.0f), std::sqrt (20.0f * 20.0f * std::pow (1000.0f, 1.0f / 31.0f)), 0.01f);
}

TEST (MeasurementBubbleLayer, ADragIsOneUndoStepAndARightPressRemoves)
{
    ShownBubbles f;
    f.layer.getBandCount = [] { return 10; };
    f.layer.getSnapToBands = [] { return true; };
    // 100 Hz lies in band 2 of 10, so the bubble starts at that band's centre, 20 * 1000^0.25,
    // about 112.5 Hz.
    auto& m = f.add (f.layer.snapFrequency (100.0f)); // at a band centre
    juce::Array<juce::Uuid> pressed;
    f.layer.onBubblePressed = [&] (const juce::Uuid& id) { pressed.add (id); };
    CountingListener counter (f.model);

    // Over three band steps in many small moves: one entry, one notification per band.
    const float start = f.layer.bubbles[0].bounds.getCentreX();
    f.pointer.press (f.layer, { start, 100.0f });
    EXPECT_EQ (pressed, juce::Array<juce::Uuid> (m.id));
    EXPECT_TRUE (f.model.history.isEmpty()); // a press alone stores nothing
    const float bandWidth = 60.0f;           // 600 px over 10 bands
    for (int i = 1; i <= 30; ++i)
        f.pointer.dragTo (f.layer, { start + bandWidth * 3.0f * (float)i / 30.0f, 100.0f });
    f.pointer.release (f.layer, { start + bandWidth * 3.0f, 100.0f });
    EXPECT_EQ (f.model.history.size(), 1);
    // Thirty 6 px moves cross three band boundaries, so the model notifies once per band change
    // rather than once per move.
    EXPECT_EQ (counter.calls, 3);
    EXPECT_TRUE (f.layer.draggedId.isNull());
    // Recomputes the band index from the final frequency and checks that it sits on that band's
    // centre.
    const float k = std::floor (std::log (m.freq / 20.0f) / std::log (1000.0f) * 10.0f);
    EXPECT_NEAR (m.freq, 20.0f * std::pow (1000.0f, (k + 0.5f) / 10.0f), 0.5f);

    // A right press removes at once, as one more entry.
    f.pointer.pressRight (f.layer, { f.layer.bubbles[0].bounds.getCentreX(), 100.0f });
    f.pointer.release (f.layer, { f.layer.bubbles[0].bounds.getCentreX(), 100.0f });
    EXPECT_TRUE (f.model.measurements.isEmpty());
    EXPECT_TRUE (f.layer.bubbles.empty());
    EXPECT_EQ (f.model.history.size(), 2);
    f.model.undo();
    EXPECT_EQ (f.model.measurements.size(), 1);
}

TEST (MeasurementBubbleLayer, DoubleClickHandsOverTheMeasurement)
{
    ShownBubbles f;
    auto& m = f.add (440.0f);
    AnnotationModel::Measurement* got = nullptr;
    juce::Point<int> at;
    f.layer.onBubbleDoubleClicked = [&] (AnnotationModel::Measurement* r, juce::Point<int> p)
    {
        got = r;
        at = p;
    };
    // 0.7 px off the bubble's centre, so the check shows the callback gets the pointer position
    // and not the bubble's.
    const juce::Point<float> centre (f.x (440.0f) + 0.7f, 100.0f);
    f.pointer.doubleClick (f.layer, centre);
    EXPECT_EQ (got, &m);
    EXPECT_EQ (at, centre.toInt());
}

// The layer adds one listener to the model and one to the range, and removes both when destroyed.
TEST (MeasurementBubbleLayer, ListenersGoWithTheLayer)
{
    AnnotationModel model;
    ViewportRange range;
    {
        MeasurementBubbleLayer layer (model, range);
        EXPECT_EQ (model.listeners.size(), 1);
        EXPECT_EQ (range.listeners.size(), 1);
    }
    EXPECT_EQ (model.listeners.size(), 0);
    EXPECT_EQ (range.listeners.size(), 0);
}
} // namespace
