// The layer keeps a snapshot's rendered transparency layer and its plain lines' outlines from
// one paint to the next. Whatever changes what it shows must show in the next paint exactly as
// a layer that never painted before draws it.

#include "kit/annotation/AnnotationLayer.h"

#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

using namespace annotationtest;

namespace
{
/** The analyser level the live envelopes follow; the shift moves it. */
float analyserLevel (float hz, float shift)
{
    return -40.0f + 8.0f * std::sin (std::log (hz)) + shift;
}

AnnotationModel::Stroke wavyStroke (float startHz, float dBOffset, int style, int colourIndex)
{
    std::vector<StrokePoint> points;
    std::vector<float> caps;
    for (int i = 0; i < 12; ++i)
    {
        const float f = startHz * std::pow (2.0f, (float)i * 0.5f);
        points.push_back ({ f, analyserLevel (f, 0.0f) + dBOffset + (i % 2 == 0 ? 2.0f : -2.0f) });
        caps.push_back (analyserLevel (f, 0.0f));
    }
    auto stroke = makeStroke (std::move (points), std::move (caps));
    stroke.drawingMode = style;
    stroke.colour = AnnotationModel::paletteColour (colourIndex);
    return stroke;
}

/** Strokes in the styles without jitter (whose picture depends on the clock), with live
    envelopes, and a snapshot of two frozen strokes, over a band; the readout pressed. */
struct Scene
{
    Scene()
    {
        for (int style : { 0, 1, 2, 4 })
            model.strokes.add (
                new AnnotationModel::Stroke (wavyStroke (40.0f + 30.0f * (float)style, 0.0f, style, style)));
        auto* snapshot = model.snapshots.add (new AnnotationModel::Snapshot());
        for (int s = 0; s < 2; ++s)
        {
            auto frozen = wavyStroke (60.0f * (float)(s + 1), -20.0f, s == 0 ? 0 : 2, 5 + s);
            for (const auto& p : frozen.points)
            {
                frozen.frozenDrUpper.push_back (p.dB + 5.0f);
                frozen.frozenDrLower.push_back (p.dB - 5.0f);
                frozen.frozenLevelEdge.push_back (p.dB + 2.0f);
            }
            snapshot->strokes.push_back (frozen);
        }
        auto* band = model.bands.add (new AnnotationModel::Band());
        band->type = AnnotationModel::Band::Type::frequency;
        band->value1 = 200.0f;
        band->value2 = 800.0f;
        band->colour = juce::Colours::orange;
        setUp (layer);
        for (int i = 0; i < 6; ++i)
            layer.refreshLiveEnvelopes();
    }

    void setUp (AnnotationLayer& l)
    {
        l.setSize (width, height);
        l.getLevelAt = [this] (float hz, float& level, float& follow, float& drMin, float& drMax)
        {
            level = analyserLevel (hz, shift);
            follow = 1.0f;
            drMin = level - 6.0f;
            drMax = level + 6.0f;
            return true;
        };
        l.pointer = { 420.0f, 250.0f };
        l.hovering = true;
        l.pressed = true;
    }

    static juce::Image render (AnnotationLayer& l)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, l.getWidth()), juce::jmax (1, l.getHeight()), true);
        juce::Graphics g (image);
        l.paint (g);
        return image;
    }

    /** What a layer that has never painted draws for the model, range, envelopes and pointer. */
    juce::Image renderFresh()
    {
        AnnotationLayer fresh (model, range);
        setUp (fresh);
        fresh.setSize (layer.getWidth(), layer.getHeight());
        fresh.liveEnvelopes = layer.liveEnvelopes;
        return render (fresh);
    }

    int width = 640;
    int height = 360;
    float shift = 0.0f;
    AnnotationModel model;
    ViewportRange range;
    AnnotationLayer layer{ model, range };
};

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)(a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

/** The largest difference of one channel of one pixel; 256 for images of different sizes. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 256;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth() * da.pixelStride; ++x)
            largest = std::max (largest, std::abs ((int)da.getLinePointer (y)[x] - (int)db.getLinePointer (y)[x]));
    return largest;
}

AnnotationModel::Stroke& frozenStroke (Scene& s)
{
    return s.model.snapshots[0]->strokes[0];
}

TEST (AnnotationLayerPaintCache, EveryChangeShowsInTheNextPaint)
{
    struct Change
    {
        const char* name;
        std::function<void (Scene&)> apply;
    };
    const Change changes[] = {
        { "a frozen stroke moves, with notification",
          [] (Scene& s)
          {
              for (auto& p : frozenStroke (s).points)
                  p.dB += 6.0f;
              s.model.notifyListeners();
          } },
        { "a frozen envelope changes without notification",
          [] (Scene& s) { frozenStroke (s).frozenDrUpper[3] += 9.0f; } },
        { "a frozen stroke changes colour", [] (Scene& s) { frozenStroke (s).colour = juce::Colours::red; } },
        { "a frozen stroke changes style", [] (Scene& s) { frozenStroke (s).drawingMode = 4; } },
        { "a frozen stroke is hidden", [] (Scene& s) { frozenStroke (s).visible = false; } },
        { "the snapshot's opacity changes", [] (Scene& s) { s.model.snapshots[0]->opacity = 3; } },
        { "a second snapshot appears",
          [] (Scene& s)
          {
              auto* second = s.model.snapshots.add (new AnnotationModel::Snapshot());
              second->strokes.push_back (wavyStroke (500.0f, -10.0f, 1, 8));
              second->opacity = 2;
              s.model.notifyListeners();
          } },
        { "a plain line's point moves", [] (Scene& s) { s.model.strokes[0]->points[4].dB -= 7.0f; } },
        { "a plain line changes colour", [] (Scene& s) { s.model.strokes[1]->colour = juce::Colours::green; } },
        { "a stroke is removed",
          [] (Scene& s)
          {
              s.model.strokes.remove (0);
              s.model.notifyListeners();
          } },
        { "the envelopes step after the analyser moves",
          [] (Scene& s)
          {
              s.shift = 9.0f;
              s.layer.refreshLiveEnvelopes();
          } },
        { "the viewport zooms",
          [] (Scene& s)
          {
              s.range.setFrequencyRange (30.0f, 3000.0f);
              s.range.setLevelRange (-80.0f, 0.0f);
              s.range.notifyListeners();
          } },
        { "the layer is resized",
          [] (Scene& s)
          {
              s.width = 500;
              s.height = 420;
              s.layer.setSize (s.width, s.height);
          } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        Scene s;
        const auto before = Scene::render (s.layer);
        ASSERT_TRUE (samePixels (Scene::render (s.layer), before)); // kept parts give the same picture
        ASSERT_TRUE (samePixels (s.renderFresh(), before));

        change.apply (s);
        const auto after = Scene::render (s.layer);
        EXPECT_FALSE (samePixels (after, before)) << "the change must be visible for the test to mean anything";
        EXPECT_TRUE (samePixels (after, s.renderFresh()));
    }
}

TEST (AnnotationLayerPaintCache, ThemeSwitchShowsInTheNextPaint)
{
    const auto mode = Theme::getMode();
    Theme::setMode (Theme::ThemeMode::light);
    Scene s;
    const auto light = Scene::render (s.layer);
    Theme::setMode (Theme::ThemeMode::dark);
    const auto dark = Scene::render (s.layer);
    EXPECT_FALSE (samePixels (dark, light));
    EXPECT_TRUE (samePixels (dark, s.renderFresh()));
    Theme::setMode (Theme::ThemeMode::light);
    EXPECT_TRUE (samePixels (Scene::render (s.layer), light));
    Theme::setMode (mode);
}

TEST (AnnotationLayerPaintCache, AKeptSnapshotLayerMatchesTheTransparencyLayer)
{
    // The layer sits inside a window, so its paint is offset. Clipped to the layer's bounds the
    // paint draws a kept layer; a clip reaching past them takes the transparency layer itself,
    // since a kept layer only covers the layer's bounds. Both must give the same pixels.
    Scene s;
    s.model.strokes.clear();
    s.model.bands.clear();
    s.layer.hovering = s.layer.pressed = false;
    const juce::Point<int> offset (37, 23);
    auto paintInWindow = [&] (bool clippedToLayer)
    {
        juce::Image window (juce::Image::ARGB, s.width + 60, s.height + 40, true);
        juce::Graphics g (window);
        g.setOrigin (offset);
        if (clippedToLayer)
            g.reduceClipRegion (s.layer.getLocalBounds());
        s.layer.paint (g);
        return window.getClippedImage (s.layer.getLocalBounds() + offset).createCopy();
    };
    const auto kept = paintInWindow (true);
    EXPECT_TRUE (samePixels (paintInWindow (true), kept));
    EXPECT_TRUE (samePixels (paintInWindow (false), kept));
    EXPECT_FALSE (samePixels (kept, juce::Image (juce::Image::ARGB, s.width, s.height, true)));
}

TEST (AnnotationLayerPaintCache, StripsGiveThePictureOfTheFillsDrawnInOrder)
{
    // The live fills are rasterised in strips on several threads when the paint maps onto
    // whole pixels; a clip reaching past the layer draws them one by one instead. On a clear
    // image the two must agree, seams included, and a partial repaint must give the same
    // pixels inside its clip and none outside. The renderer moves a path by its origin in
    // floating point, so a fill drawn at another origin may round one level differently.
    Scene s;
    s.model.bands.clear();
    s.model.snapshots.clear();
    for (int i = 0; i < 10; ++i)
        s.model.strokes.add (new AnnotationModel::Stroke (
            wavyStroke (25.0f + 11.0f * (float)i, 3.0f * (float)(i % 4) - 6.0f, i % 5 == 3 ? 2 : i % 5, i)));
    for (int i = 0; i < 6; ++i)
        s.layer.refreshLiveEnvelopes();
    s.layer.hovering = s.layer.pressed = false;
    const juce::Point<int> offset (19, 11);
    auto paintInWindow = [&] (std::optional<juce::Rectangle<int>> clip)
    {
        juce::Image window (juce::Image::ARGB, s.width + 40, s.height + 30, true);
        juce::Graphics g (window);
        g.setOrigin (offset);
        if (clip)
            g.reduceClipRegion (*clip);
        s.layer.paint (g);
        return window.getClippedImage (s.layer.getLocalBounds() + offset).createCopy();
    };
    const auto inStrips = paintInWindow (s.layer.getLocalBounds());
    EXPECT_LE (largestDifference (paintInWindow (std::nullopt), inStrips), 1);

    EXPECT_FALSE (samePixels (inStrips, juce::Image (juce::Image::ARGB, s.width, s.height, true)));

    const juce::Rectangle<int> part (45, 101, 380, 133);
    const auto partial = paintInWindow (part);
    auto expected = juce::Image (juce::Image::ARGB, s.width, s.height, true);
    juce::Graphics (expected).drawImage (inStrips.getClippedImage (part), part.toFloat());
    EXPECT_LE (largestDifference (partial, expected), 1);
}
} // namespace
