/*
 * Exercises AnnotationLayer against an AnnotationModel and a ViewportRange. It covers hit tests
 * for measurements, bands, band edges, modifications, strokes and snapshots; placing measurements
 * and drawing strokes from pointer events; history keys; refitting band-centre strokes when the
 * band count changes; the timer that steps live envelopes; and painting. LayerFixture fixes a 600
 * by 300 layer over a logarithmic 20 Hz to 20 kHz axis and a linear 0 to -100 dB axis, and its x
 * and y helpers work out expected pixel positions. ShownLayer puts the layer in a focused window
 * so PointerDriver events reach it. Callbacks such as getLevelAt, getBandCount and
 * getSnapBandCount are set in each test to give the layer fixed analyser data.
 */
#include "kit/annotation/AnnotationLayer.h"

#include "AnnotationTestSupport.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace annotationtest;
using quenbarrow::test::runMessageLoopFor;

namespace
{
constexpr int width = 600;
constexpr int height = 300;

/** A 600 × 300 layer over 20 Hz..20 kHz and -100..0 dB, so positions are easy to work out. */
struct LayerFixture
{
    LayerFixture()
    {
        range.freqLo = 20.0f;
        range.freqHi = 20000.0f;
        range.dbLo = -100.0f;
        range.dbHi = 0.0f;
        layer.setSize (width, height);
    }

    // Logarithmic axis: 20 Hz is at 0 and 20 kHz (1000 × 20) is at 600. For example, x(1000) =
    // log(50) / log(1000) × 600 ≈ 339.8.
    float x (float f) const { return std::log (f / 20.0f) / std::log (1000.0f) * (float)width; }
    // Linear level axis with 0 dB at the top: y(-20) = 60, y(-50) = 150 and y(-100) = 300.
    float y (float dB) const { return -dB / 100.0f * (float)height; }

    // Adds without storing an undo state or notifying; a test notifies itself when it needs the
    // layer to react.
    AnnotationModel::Measurement& addMeasurement (float freq)
    {
        auto* m = model.measurements.add (new AnnotationModel::Measurement());
        m->freq = freq;
        return *m;
    }

    AnnotationModel::Band& addBand (AnnotationModel::Band::Type type, float v1, float v2)
    {
        auto* b = model.bands.add (new AnnotationModel::Band());
        b->type = type;
        b->value1 = v1;
        b->value2 = v2;
        return *b;
    }

    AnnotationModel::Stroke& addStroke (std::vector<StrokePoint> points, int style = 0)
    {
        auto* s = model.strokes.add (new AnnotationModel::Stroke (makeStroke (std::move (points))));
        s->drawingMode = style;
        return *s;
    }

    juce::Image render()
    {
        // jmax keeps the image at least 1 by 1, so a layer sized to zero still gets an image to
        // paint into.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, layer.getWidth()), juce::jmax (1, layer.getHeight()),
                           true);
        juce::Graphics g (image);
        layer.paint (g);
        return image;
    }

    AnnotationModel model;
    ViewportRange range;
    AnnotationLayer layer{ model, range };
};

/** The layer on a shown window, focused, for events. */
struct ShownLayer : LayerFixture
{
    ShownLayer()
    {
        // Focus is taken so key presses reach the layer, and the message loop runs briefly so the
        // window and focus settle before any events are sent.
        layer.grabKeyboardFocus();
        runMessageLoopFor (20);
    }

    // Members are built before the constructor body runs, so the window already holds the layer
    // when focus is grabbed.
    kittest::TestWindow window{ layer, width, height };
    kittest::PointerDriver pointer;
};

// Scans rows in order and stops at the first pixel that passes; the tests use it to assert that
// nothing, or nothing opaque, was painted.
bool anyPixel (const juce::Image& image, std::function<bool (juce::Colour)> test)
{
    for (int yy = 0; yy < image.getHeight(); ++yy)
        for (int xx = 0; xx < image.getWidth(); ++xx)
            if (test (image.getPixelAt (xx, yy)))
                return true;
    return false;
}

//==============================================================================
TEST (AnnotationLayer, HitTests)
{
    LayerFixture f;
    auto& m1 = f.addMeasurement (1000.0f);
    auto& m2 = f.addMeasurement (1000.0f);
    auto& m3 = f.addMeasurement (100.0f);
    // m2 is there only to tie with m1 at 1000 Hz.
    juce::ignoreUnused (m2);
    auto& hidden = f.addMeasurement (5000.0f);
    hidden.visible = false;

    struct MeasurementCase
    {
        float px;
        AnnotationModel::Measurement* expected;
    };
    // measurementAt takes only an x. A hit reaches 7.9 px but not 8.0, and the hidden 5000 Hz
    // measurement is never picked.
    const MeasurementCase measurementCases[] = {
        { f.x (1000.0f), &m1 },        // a tie: the earlier wins
        { f.x (1000.0f) + 7.9f, &m1 }, // inside 8 px
        { f.x (1000.0f) - 8.0f, nullptr },
        { f.x (100.0f) + 3.0f, &m3 },
        { f.x (5000.0f), nullptr }, // hidden
    };
    for (const auto& c : measurementCases)
        EXPECT_EQ (f.layer.measurementAt (c.px), c.expected) << c.px;

    // The volume band spans y 60 to 120 and the frequency band x ≈ 139.8 to 339.8. The third band
    // is a few thousandths of a hertz wide, so it is treated as a single line.
    auto& volume = f.addBand (AnnotationModel::Band::Type::volume, -20.0f, -40.0f); // y 60..120
    auto& frequency = f.addBand (AnnotationModel::Band::Type::frequency, 100.0f, 1000.0f);
    auto& single = f.addBand (AnnotationModel::Band::Type::frequency, 5000.0f, 5000.005f);
    struct BandCase
    {
        juce::Point<float> p;
        AnnotationModel::Band* expected;
    };
    // The volume band is picked 5.5 px above its top edge at y 60 but not 7 px above. A point
    // inside two bands scores 0 for both. The single band hits within 5.9 px but not at 6.
    const BandCase bandCases[] = {
        { { 10.0f, 90.0f }, &volume }, // inside the volume band, left of every frequency band
        { { 10.0f, 54.5f }, &volume }, // 5.5 px above its top edge
        { { 10.0f, 53.0f }, nullptr },
        { { f.x (300.0f), 250.0f }, &frequency },
        { { f.x (300.0f), 90.0f }, &volume }, // both score 0: the earlier band wins
        { { f.x (5000.0f) + 5.9f, 250.0f }, &single },
        { { f.x (5000.0f) + 6.0f, 250.0f }, nullptr },
    };
    for (const auto& c : bandCases)
        EXPECT_EQ (f.layer.bandAt (c.p), c.expected) << c.p.toString();

    // bandEdgeAt returns 1 near the value1 edge (y 60), 2 near the value2 edge (y 120) and 0 in
    // between; 7.9 px from an edge still counts.
    EXPECT_EQ (f.layer.bandEdgeAt (volume, { 0.0f, 60.0f + 7.9f }), 1);
    EXPECT_EQ (f.layer.bandEdgeAt (volume, { 0.0f, 120.0f - 7.9f }), 2);
    EXPECT_EQ (f.layer.bandEdgeAt (volume, { 0.0f, 90.0f }), 0);
    EXPECT_EQ (f.layer.bandEdgeAt (single, { f.x (5000.0f), 0.0f }), 1); // equal distances: value1

    // Modification handles: near at value1 + delta, far at value2 - delta; a single band has no far one.
    auto* modification = f.model.modifications.add (new AnnotationModel::Modification());
    modification->bandId = frequency.id;
    modification->delta = 20.0f;
    // An orphan whose band id matches no band is inserted first, so the search has to pass over it
    // to reach the others.
    auto* orphan = f.model.modifications.insert (0, new AnnotationModel::Modification());
    orphan->bandId = juce::Uuid();
    auto* onSingle = f.model.modifications.add (new AnnotationModel::Modification());
    onSingle->bandId = single.id;
    onSingle->delta = 1000.0f;
    int handle = -1;
    // Delta 20 on the 100..1000 Hz band puts the near handle at 120 Hz and the far one at 980 Hz.
    // The single band's delta of 1000 puts its near handle at 6000 Hz. At 4000 Hz nothing hits and
    // handle is reset to 0.
    EXPECT_EQ (f.layer.modificationAt ({ f.x (120.0f) + 7.0f, 0.0f }, handle), modification);
    EXPECT_EQ (handle, 1);
    EXPECT_EQ (f.layer.modificationAt ({ f.x (980.0f), 0.0f }, handle), modification);
    EXPECT_EQ (handle, 2);
    EXPECT_EQ (f.layer.modificationAt ({ f.x (6000.0f), 0.0f }, handle), onSingle);
    EXPECT_EQ (handle, 1);
    EXPECT_EQ (f.layer.modificationAt ({ f.x (4000.0f), 0.0f }, handle), nullptr);
    EXPECT_EQ (handle, 0);

    // Strokes at 6 px, measured to the segments.
    auto& stroke = f.addStroke ({ { 100.0f, -50.0f }, { 1000.0f, -50.0f } });
    // Both points are at -50 dB, y 150, and mid is halfway between their columns. The hit reaches
    // 6 px from the segment but not 6.5.
    const float mid = (f.x (100.0f) + f.x (1000.0f)) * 0.5f;
    EXPECT_EQ (f.layer.strokeAt ({ mid, 150.0f + 6.0f }), &stroke);
    EXPECT_EQ (f.layer.strokeAt ({ mid, 150.0f + 6.5f }), nullptr);
    EXPECT_EQ (f.layer.strokeAt ({ f.x (100.0f) - 4.0f, 150.0f - 4.0f }), &stroke); // to the end point
    // With layersVisible off, neither strokes nor measurements are picked.
    f.model.layersVisible = false;
    EXPECT_EQ (f.layer.strokeAt ({ mid, 150.0f }), nullptr);
    EXPECT_EQ (f.layer.measurementAt (f.x (1000.0f)), nullptr);
    f.model.layersVisible = true;
}

TEST (AnnotationLayer, SnapshotHitTests)
{
    LayerFixture f;
    auto* s = f.model.snapshots.add (new AnnotationModel::Snapshot());
    // Bin width 1 Hz; high frequencies span many bins per column, so the column's maximum counts.
    s->sampleRate = 48000.0;
    s->fftSize = 48000;
    s->fftMagnitudes.assign (24000, -90.0f);
    const int column = 500;
    // fLo is the frequency at the left edge of column 500: 20 × 1000^(500/600) ≈ 6325 Hz. With 1
    // Hz bins the index equals the frequency, so the loud bin is two bins into the column.
    const float fLo = 20.0f * std::pow (1000.0f, (float)column / width);
    s->fftMagnitudes[(size_t)fLo + 2] = -10.0f; // one loud bin inside the column
    // From the column centre the hit reaches 7 px below the curve at y(-10) = 30; at -50 dB, far
    // below, nothing is found.
    EXPECT_EQ (f.layer.snapshotAt ({ (float)column + 0.5f, f.y (-10.0f) + 7.0f }), s);
    EXPECT_EQ (f.layer.snapshotAt ({ (float)column + 0.5f, f.y (-50.0f) }), nullptr);

    // One magnitude: that is the level everywhere.
    s->fftMagnitudes = { -30.0f };
    s->fftSize = 2;
    EXPECT_EQ (f.layer.snapshotAt ({ 5.0f, f.y (-30.0f) }), s);
    EXPECT_EQ (f.layer.snapshotAt ({ 5.0f, f.y (-60.0f) }), nullptr);

    // A restored tree with a sample rate of 0 gives bins that are no numbers: no hit, no crash.
    s->sampleRate = 0.0;
    EXPECT_EQ (f.layer.snapshotAt ({ 5.0f, f.y (-30.0f) }), nullptr);

    // RTA bands with a full bandDrMin hit between top and bottom.
    s->fftLayerVisible = false;
    // With the FFT curve hidden, ten RTA bands at -20 dB with minima at -60 dB cover y 60 to 180.
    // x at 35 % of the width lies within one of the bands, and the hit reaches 8 px above the top
    // line.
    s->bandCount = 10;
    s->bandMagnitudes.assign (10, -20.0f);
    s->bandDrMin.assign (10, -60.0f);
    const float inBand = (float)width * 0.35f;
    EXPECT_EQ (f.layer.snapshotAt ({ inBand, f.y (-40.0f) }), s);
    EXPECT_EQ (f.layer.snapshotAt ({ inBand, f.y (-20.0f) - 8.0f }), s);
    EXPECT_EQ (f.layer.snapshotAt ({ inBand, f.y (-80.0f) }), nullptr);
    s->bandDrMin.resize (9); // not full: only the top line
    EXPECT_EQ (f.layer.snapshotAt ({ inBand, f.y (-40.0f) }), nullptr);
    EXPECT_EQ (f.layer.snapshotAt ({ inBand, f.y (-20.0f) }), s);
    // snapshotsVisible off also hides the snapshot from hit tests.
    f.model.snapshotsVisible = false;
    EXPECT_EQ (f.layer.snapshotAt ({ inBand, f.y (-20.0f) }), nullptr);
}

TEST (AnnotationLayer, SnapshotCurveColumnIsTheIntegerPartOfX)
{
    LayerFixture f;
    auto* s = f.model.snapshots.add (new AnnotationModel::Snapshot());
    s->fftMagnitudes = { -30.0f }; // that level in every column
    s->fftSize = 2;

    struct Case
    {
        float x;
        bool hit;
    };
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // The column comes from x by truncation toward zero, so -0.5 and -0.999 land in column 0. -1,
    // x at or past the width, huge magnitudes, infinity and NaN hit nothing.
    const Case cases[] = {
        { -0.5f, true }, // column 0: the integer part, not the floor
        { -0.999f, true },
        { -1.0f, false },
        { 0.0f, true },
        { (float)width - 0.01f, true },
        { (float)width, false },
        { -1.0e30f, false }, // far outside: no integer cast of it
        { 1.0e30f, false },
        { -inf, false },
        { std::numeric_limits<float>::quiet_NaN(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.layer.snapshotAt ({ c.x, f.y (-30.0f) }), c.hit ? s : nullptr) << c.x;
}

TEST (AnnotationLayer, MeasureModeSnapsToBandsAndKeepsApart)
{
    ShownLayer f;
    // 31 snap bands, and a timeline value of 12.5 that each placed measurement records.
    f.layer.getSnapBandCount = [] { return 31; };
    f.layer.getTimeline = [] { return 12.5; };
    int selectionChanges = 0;
    f.layer.onSelectionChanged = [&] { ++selectionChanges; };

    // A click at x(1000) snaps to a band centre of about 987.6 Hz. Placing stores one history
    // state, selects the measurement and calls onSelectionChanged once.
    f.pointer.click (f.layer, { f.x (1000.0f), 100.0f });
    ASSERT_EQ (f.model.measurements.size(), 1);
    EXPECT_NEAR (f.model.measurements[0]->freq, 987.6f, 0.1f);
    EXPECT_EQ (f.model.measurements[0]->timeline, 12.5);
    EXPECT_EQ (f.model.history.size(), 1);
    EXPECT_EQ (f.layer.selectedMeasurementId, f.model.measurements[0]->id);
    EXPECT_EQ (selectionChanges, 1);

    // Elsewhere in the same band: nothing placed, nothing pushed.
    f.pointer.click (f.layer, { f.x (1000.0f) + 3.0f, 100.0f });
    EXPECT_EQ (f.model.measurements.size(), 1);
    EXPECT_EQ (f.model.history.size(), 1);

    // Without bands: 12 % around the pressed frequency, and 20 Hz at the floor.
    f.layer.getSnapBandCount = nullptr;
    // 1100 Hz is about 11 % above the 987.6 Hz measurement and is refused; 1200 Hz, about 22 %
    // above, is placed.
    EXPECT_EQ (f.layer.placeMeasurement (f.x (1100.0f)), nullptr);
    EXPECT_NE (f.layer.placeMeasurement (f.x (1200.0f)), nullptr);
    // With the window reaching down to 10 Hz, x 0 would be 10 Hz and is raised to 20 Hz. With the
    // top at 24 kHz, the right edge is lowered to 20 kHz.
    f.range.freqLo = 10.0f;
    auto* floor = f.layer.placeMeasurement (0.0f);
    ASSERT_NE (floor, nullptr);
    EXPECT_EQ (floor->freq, 20.0f);
    f.range.freqHi = 24000.0f;
    auto* top = f.layer.placeMeasurement ((float)width);
    ASSERT_NE (top, nullptr);
    EXPECT_EQ (top->freq, 20000.0f);
}

TEST (AnnotationLayer, DrawModeCapturesSimplifiesAndStores)
{
    ShownLayer f;
    f.layer.setMode (AnnotationLayer::draw);
    // New strokes take style 3. getLevelAt answers -3 dB at or below 1 kHz and -7 dB above, and
    // those answers become the caps.
    f.layer.newStrokeDrawingMode = 3;
    int selectionChanges = 0;
    f.layer.onSelectionChanged = [&] { ++selectionChanges; };
    f.layer.getLevelAt = [] (float hz, float& level, float&, float&, float&)
    {
        level = hz > 1000.0f ? -7.0f : -3.0f;
        return true;
    };

    // A straight drag of 50 events keeps its two ends.
    f.pointer.press (f.layer, { 50.0f, 150.0f });
    // The press stores the undo state at once, before any point is drawn; the release adds none.
    EXPECT_EQ (f.model.history.size(), 1);
    for (int i = 1; i <= 50; ++i)
        f.pointer.dragTo (f.layer, { 50.0f + 10.0f * (float)i, 150.0f });
    f.pointer.release (f.layer, { 550.0f, 150.0f });
    ASSERT_EQ (f.model.strokes.size(), 1);
    const auto& straight = *f.model.strokes[0];
    // 50 collinear events simplify to their two ends. x 50 (≈ 35.6 Hz) gets cap -3 and x 550 (≈
    // 11.2 kHz) gets -7, and y 150 maps back to -50 dB.
    EXPECT_EQ (straight.points.size(), 2u);
    EXPECT_EQ (f.model.history.size(), 1);
    EXPECT_EQ (selectionChanges, 1);
    EXPECT_EQ (f.layer.selectedStrokeId, straight.id);
    EXPECT_EQ (straight.drawingMode, 3);
    EXPECT_EQ (straight.caps, (std::vector<float>{ -3.0f, -7.0f }));
    EXPECT_EQ (straight.sourceCaps, straight.caps);
    EXPECT_NEAR (straight.points[0].dB, -50.0f, 0.01f);

    // An L keeps its corner; events within 2 px of the last point are dropped.
    f.pointer.press (f.layer, { 100.0f, 50.0f });
    for (int i = 1; i <= 20; ++i)
        f.pointer.dragTo (f.layer, { 100.0f, 50.0f + 10.0f * (float)i });
    // The 1 px step to (101, 250) is within 2 px of the last point and is dropped, leaving 1 + 20
    // + 20 = 41 live points.
    f.pointer.dragTo (f.layer, { 101.0f, 250.0f });
    for (int i = 1; i <= 20; ++i)
        f.pointer.dragTo (f.layer, { 100.0f + 10.0f * (float)i, 250.0f });
    EXPECT_EQ (f.layer.livePoints.size(), 41u);
    f.pointer.release (f.layer, { 300.0f, 250.0f });
    ASSERT_EQ (f.model.strokes.size(), 2);
    // Simplification keeps the corner at (100, 250), so three points remain, and the corner's
    // level is the one levelForY gives for y 250.
    ASSERT_EQ (f.model.strokes[1]->points.size(), 3u);
    EXPECT_NEAR (f.model.strokes[1]->points[1].dB, f.layer.levelForY (250.0f), 0.01f);

    // A window beyond what strokes may hold: the points are clamped.
    f.range.freqLo = 5.0f;
    f.range.freqHi = 40000.0f;
    f.range.dbLo = -200.0f;
    f.range.dbHi = 50.0f;
    f.pointer.press (f.layer, { 0.0f, 0.0f });
    f.pointer.dragTo (f.layer, { 599.0f, 299.0f });
    f.pointer.release (f.layer, { 599.0f, 299.0f });
    ASSERT_EQ (f.model.strokes.size(), 3);
    const auto& clamped = f.model.strokes[2]->points;
    // The press at (0, 0) is 5 Hz and +50 dB, clamped to 17 Hz and +20 dB. The end near (599, 299)
    // is about 39.9 kHz and -199 dB, clamped to 24 kHz and within one dB above -148.
    EXPECT_EQ (clamped.front().freq, 17.0f);
    EXPECT_EQ (clamped.front().dB, 20.0f);
    EXPECT_EQ (clamped.back().freq, 24000.0f);
    EXPECT_LE (clamped.back().dB, -148.0f + 1.0f);
    EXPECT_GE (clamped.back().dB, -148.0f);

    // A right press cancels; the press's history entry stays. The framework holds back a
    // second button while one is down, so the press goes to the layer as a host would forward it.
    const auto entries = f.model.history.size();
    f.pointer.press (f.layer, { 100.0f, 100.0f });
    f.pointer.dragTo (f.layer, { 200.0f, 120.0f });
    EXPECT_TRUE (f.layer.drawing);
    const auto now = juce::Time::getCurrentTime();
    // The right press goes straight to mouseDown while the left drag is active; the drawing stops
    // and the live points are cleared.
    f.layer.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 200.0f, 120.0f },
                                         juce::ModifierKeys::rightButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         &f.layer, &f.layer, now, { 200.0f, 120.0f }, now, 1, false));
    EXPECT_FALSE (f.layer.drawing);
    EXPECT_TRUE (f.layer.livePoints.empty());
    f.pointer.release (f.layer, { 200.0f, 120.0f });
    EXPECT_EQ (f.model.strokes.size(), 3);
    // The cancelled stroke is not stored, but the state stored at its press stays, one entry more
    // than before.
    EXPECT_EQ (f.model.history.size(), entries + 1);
}

TEST (AnnotationLayer, ModificationsAndHistoryKeys)
{
    ShownLayer f;
    auto& band = f.addBand (AnnotationModel::Band::Type::frequency, 100.0f, 200.0f);
    // x(120) on a 100..200 Hz band is 20 Hz above value1. The modification takes delta 20 with its
    // near handle at value1 and texts ±20.00Hz, and nothing is stored in history.
    f.layer.addModification (band, { f.x (120.0f), 10.0f });
    ASSERT_EQ (f.model.modifications.size(), 1);
    EXPECT_TRUE (f.model.modifications[0]->nearIsValue1);
    EXPECT_NEAR (f.model.modifications[0]->delta, 20.0f, 0.01f);
    EXPECT_EQ (f.model.modifications[0]->nearText, "+20.00Hz");
    EXPECT_EQ (f.model.modifications[0]->farText, "-20.00Hz");
    EXPECT_TRUE (f.model.history.isEmpty());

    // Ctrl+Z and Ctrl+Shift+Z are consumed even with nothing stored, and Ctrl+Alt+Z is not. With
    // history empty the keys leave the modification in place.
    const juce::KeyPress undo ('z', juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress redo ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    EXPECT_TRUE (f.pointer.key (f.layer, undo));
    EXPECT_TRUE (f.pointer.key (f.layer, redo));
    EXPECT_FALSE (f.pointer.key (
        f.layer, juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ (f.model.modifications.size(), 1);

    // Undo removes the selected stroke: the selection goes with it; redo brings the stroke back.
    f.layer.setMode (AnnotationLayer::draw);
    f.pointer.press (f.layer, { 100.0f, 100.0f });
    f.pointer.dragTo (f.layer, { 300.0f, 100.0f });
    f.pointer.release (f.layer, { 300.0f, 100.0f });
    ASSERT_EQ (f.model.strokes.size(), 1);
    EXPECT_FALSE (f.layer.selectedStrokeId.isNull());
    // Undoing the stroke also clears selectedStrokeId, so the selection never names a stroke that
    // is gone.
    EXPECT_TRUE (f.pointer.key (f.layer, undo));
    EXPECT_TRUE (f.model.strokes.isEmpty());
    EXPECT_TRUE (f.layer.selectedStrokeId.isNull());
    EXPECT_TRUE (f.pointer.key (f.layer, redo));
    EXPECT_EQ (f.model.strokes.size(), 1);
}

TEST (AnnotationLayer, BandCentreStrokesFollowTheBandCountAcrossUndo)
{
    LayerFixture f;
    int bandCount = 31;
    f.layer.getBandCount = [&] { return bandCount; };
    std::vector<StrokePoint> drawn;
    // 41 points evenly spaced on the logarithmic axis from 20 Hz to 20 kHz, all at -40 dB.
    for (int i = 0; i <= 40; ++i)
        drawn.push_back ({ 20.0f * std::pow (1000.0f, (float)i / 40.0f), -40.0f });
    auto& stroke = f.addStroke (drawn);
    // Band-centre points: on notification the layer fits them to getBandCount's 31 bands and
    // records that count in lastBandCount.
    stroke.pointScale = AnnotationModel::pointScaleBandCentres;
    f.model.notifyListeners();
    EXPECT_EQ (f.layer.lastBandCount, 31);
    // The expected count is what resample gives a copy of the drawn points for n bands; 31 and 10
    // must differ for the test to tell the fits apart.
    auto expectedFor = [&] (int n)
    {
        auto copy = makeStroke (drawn);
        copy.pointScale = AnnotationModel::pointScaleBandCentres;
        copy.resample (n);
        return copy.points.size();
    };
    ASSERT_NE (expectedFor (31), expectedFor (10));
    EXPECT_EQ (f.model.strokes[0]->points.size(), expectedFor (31));

    // The state stored here holds points fitted to 31 bands; syncBandCount then refits the live
    // stroke to 10.
    f.model.pushUndoState();
    f.model.strokes[0]->note = "edited";
    bandCount = 10;
    f.layer.syncBandCount();
    EXPECT_EQ (f.model.strokes[0]->points.size(), expectedFor (10));

    // The restore brings back the points of 31 bands; the layer moves them to the current count.
    f.model.undo();
    ASSERT_EQ (f.model.strokes.size(), 1);
    // The empty note shows the stored state came back, yet the points are those for 10 bands.
    EXPECT_EQ (f.model.strokes[0]->note, "");
    EXPECT_EQ (f.model.strokes[0]->points.size(), expectedFor (10));
}

std::vector<std::pair<float, float>> pairsOf (const std::vector<StrokePoint>& points)
{
    std::vector<std::pair<float, float>> pairs;
    for (const auto& p : points)
        pairs.push_back ({ p.freq, p.dB });
    return pairs;
}

TEST (AnnotationLayer, OnlyBandCentreStrokesFittedToAnotherCountAreFittedAgain)
{
    LayerFixture f;
    int bandCount = 31;
    f.layer.getBandCount = [&] { return bandCount; };
    std::vector<StrokePoint> drawn;
    for (int i = 0; i <= 40; ++i)
        drawn.push_back ({ 20.0f * std::pow (1000.0f, (float)i / 40.0f), -40.0f - (float)(i % 3) });
    auto fitOf = [] (const std::vector<StrokePoint>& points, int n)
    {
        auto s = makeStroke (points);
        s.pointScale = AnnotationModel::pointScaleBandCentres;
        s.resample (n);
        return pairsOf (s.points);
    };
    ASSERT_NE (fitOf (drawn, 31), fitOf (drawn, 10));

    auto addBandCentreStroke = [&](std::vector<StrokePoint> points, const juce::String& note) -> auto&
    {
        auto& s = f.addStroke (std::move (points));
        s.pointScale = AnnotationModel::pointScaleBandCentres;
        s.note = note;
        return s;
    };
    addBandCentreStroke (drawn, "fitted");
    f.model.notifyListeners(); // the first count fits it
    ASSERT_EQ (pairsOf (f.model.strokes[0]->points), fitOf (drawn, 31));

    // Added by the host while the count stays: shown as the host made them.
    const std::vector<StrokePoint> twoDrawn{ { 100.0f, -30.0f }, { 10000.0f, -20.0f } };
    addBandCentreStroke (twoDrawn, "two drawn");
    auto& byHand = addBandCentreStroke (drawn, "by hand");
    // The points are replaced after the stroke is added, so they match no fit of the drawn points.
    byHand.points = { { 200.0f, -10.0f }, { 300.0f, -12.0f }, { 900.0f, -11.0f } };
    const auto byHandPoints = pairsOf (byHand.points);
    f.model.notifyListeners();

    struct Expected
    {
        const char* note;
        std::vector<std::pair<float, float>> points;
    };
    auto expectShown = [&] (const std::vector<Expected>& expected, const char* step)
    {
        // ASSERT_EQ inside the lambda returns only from the lambda on failure, skipping the
        // per-stroke checks. Those compare notes and (freq, dB) pairs in order, with the step
        // named in any failure.
        ASSERT_EQ (f.model.strokes.size(), (int)expected.size()) << step;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (f.model.strokes[(int)i]->note, expected[i].note) << step;
            EXPECT_EQ (pairsOf (f.model.strokes[(int)i]->points), expected[i].points)
                << step << ": " << expected[i].note;
        }
    };
    const std::vector<Expected> atThirtyOne{
        { "fitted", fitOf (drawn, 31) },
        { "two drawn", pairsOf (twoDrawn) },
        { "by hand", byHandPoints },
    };
    expectShown (atThirtyOne, "host added");

    // Undo and redo at the same count restore every stroke exactly as stored.
    f.model.pushUndoState();
    f.model.strokes[0]->colour = juce::Colours::green;
    f.model.notifyListeners();
    f.model.undo();
    expectShown (atThirtyOne, "undo");
    f.model.redo();
    expectShown (atThirtyOne, "redo");

    // A new count fits every "∞" stroke; the restore of the state stored at 31 bands fits
    // again only the stroke that was fitted there.
    f.model.pushUndoState();
    bandCount = 10;
    // At 10 bands every band-centre stroke is refitted, including the two the host set by hand.
    f.layer.syncBandCount();
    expectShown (
        { { "fitted", fitOf (drawn, 10) }, { "two drawn", fitOf (twoDrawn, 10) }, { "by hand", fitOf (drawn, 10) } },
        "new count");
    f.model.undo();
    // After the restore, the fitted stroke is moved to 10 bands, and the other two come back as
    // the host made them.
    expectShown ({ { "fitted", fitOf (drawn, 10) }, { "two drawn", pairsOf (twoDrawn) }, { "by hand", byHandPoints } },
                 "undo to 31");
}

TEST (AnnotationLayer, TimerStepsTheEnvelopes)
{
    LayerFixture f;
    // With no visible stroke no timer runs. Once a stroke is added and listeners are told, it runs
    // every 33 ms.
    EXPECT_FALSE (f.layer.isTimerRunning());
    auto& stroke = f.addStroke ({ { 100.0f, -50.0f }, { 1000.0f, -40.0f } });
    f.model.notifyListeners();
    EXPECT_TRUE (f.layer.isTimerRunning());
    EXPECT_EQ (f.layer.getTimerInterval(), 33);

    bool answer = true;
    float drMax = -10.0f;
    f.layer.getLevelAt = [&] (float, float& level, float& follow, float& drMin, float& max)
    {
        level = -20.0f;
        follow = 1.0f;
        drMin = -80.0f;
        max = drMax;
        return answer;
    };
    // One step moves each list 18 % of the way from the point's dB to its target. upper[0] goes
    // from -50 toward -10, to -42.8; lower[1] from -40 toward -80, to -47.2; levelEdge[0] from -50
    // toward -20, to -44.6.
    f.layer.timerCallback();
    auto* env = f.layer.findLiveEnvelope (stroke.id);
    ASSERT_NE (env, nullptr);
    ASSERT_EQ (env->upper.size(), 2u);
    EXPECT_NEAR (env->upper[0], -50.0f + 0.18f * 40.0f, 1e-4f);
    EXPECT_NEAR (env->lower[1], -40.0f + 0.18f * -40.0f, 1e-4f);
    EXPECT_NEAR (env->levelEdge[0], -50.0f + 0.18f * (-20.0f - -50.0f), 1e-4f); // cap is the point's own dB

    // A NaN answer counts as none, like false: the lists fall back to the levels.
    drMax = std::nanf ("");
    f.layer.timerCallback();
    EXPECT_EQ (env->upper, (std::vector<float>{ -50.0f, -40.0f }));
    // A valid step comes between the NaN and the false answer, so the false case starts from lists
    // that have moved.
    drMax = -10.0f;
    f.layer.timerCallback();
    answer = false;
    f.layer.timerCallback();
    // After the earlier step had moved them, a false answer returns all three lists to the points'
    // dB at once rather than by an 18 % step.
    EXPECT_EQ (env->upper, (std::vector<float>{ -50.0f, -40.0f }));
    EXPECT_EQ (env->lower, env->upper);
    EXPECT_EQ (env->levelEdge, env->upper);

    AnnotationModel::Stroke frozen = stroke;
    // freezeLiveEnvelope copies the live upper list into the stroke's frozenDrUpper.
    f.layer.freezeLiveEnvelope (frozen);
    EXPECT_EQ (frozen.frozenDrUpper, env->upper);

    // Hiding the only stroke and notifying stops the timer. A callback with no strokes left clears
    // the live envelopes.
    stroke.visible = false;
    f.model.notifyListeners();
    EXPECT_FALSE (f.layer.isTimerRunning());
    f.model.strokes.clear();
    f.layer.timerCallback();
    EXPECT_TRUE (f.layer.liveEnvelopes.empty());
}

TEST (AnnotationLayer, PaintsBandsStrokesAndSnapshotsInTheirAlphas)
{
    LayerFixture f;
    // Two white volume bands 30 px tall, at y 30..60 and 210..240, and a white frequency band at
    // 50 Hz only 0.004 Hz wide.
    auto& selected = f.addBand (AnnotationModel::Band::Type::volume, -10.0f, -20.0f); // y 30..60
    f.addBand (AnnotationModel::Band::Type::volume, -70.0f, -80.0f);                  // y 210..240
    f.addBand (AnnotationModel::Band::Type::frequency, 50.0f, 50.004f);
    for (auto* b : f.model.bands)
        b->colour = juce::Colours::white;
    f.layer.selectBand (selected.id);

    auto image = f.render();
    const float selectedAlpha = image.getPixelAt (300, 45).getFloatAlpha();
    const float otherAlpha = image.getPixelAt (300, 225).getFloatAlpha();
    // The selected band's fill is expected to be about twice as opaque as the other's.
    EXPECT_NEAR (selectedAlpha / otherAlpha, 2.0f, 0.2f);
    // x(50) ≈ 79.6; the narrow band draws a line there and nothing 4 px to the right.
    const int singleX = (int)f.x (50.0f);
    EXPECT_GT (image.getPixelAt (singleX, 150).getAlpha(), 0);     // the edge line
    EXPECT_EQ (image.getPixelAt (singleX + 4, 150).getAlpha(), 0); // and no fill beside it

    // A style-4 stroke draws its fills and no line.
    f.model.bands.clear();
    auto& stroke = f.addStroke ({ { 100.0f, -50.0f }, { 1000.0f, -50.0f } }, 4);
    stroke.colour = juce::Colours::white;
    f.layer.getLevelAt = [] (float, float& level, float& follow, float& drMin, float& drMax)
    {
        level = -30.0f;
        follow = 1.0f;
        drMin = -80.0f;
        drMax = -20.0f;
        return true;
    };
    // Thirty steps bring the envelopes close to their targets, so the fill reaches -30 dB at the
    // stroke's midpoint.
    for (int i = 0; i < 30; ++i)
        f.layer.refreshLiveEnvelopes();
    image = f.render();
    const int midX = (int)((f.x (100.0f) + f.x (1000.0f)) * 0.5f);
    EXPECT_GT (image.getPixelAt (midX, (int)f.y (-30.0f)).getAlpha(), 0);
    EXPECT_LT (image.getPixelAt (midX, (int)f.y (-50.0f)).getFloatAlpha(), 0.5f); // no 0.85 line
    // Style 0 draws the line, above 0.8 alpha at y 150.
    stroke.drawingMode = 0;
    image = f.render();
    EXPECT_GT (image.getPixelAt (midX, (int)f.y (-50.0f)).getFloatAlpha(), 0.8f);

    // Snapshot strokes are always dimmed, even at the first preset.
    f.model.strokes.clear();
    auto* snapshot = f.model.snapshots.add (new AnnotationModel::Snapshot());
    auto frozen = makeStroke ({ { 100.0f, -50.0f }, { 1000.0f, -50.0f } });
    frozen.colour = juce::Colours::white;
    snapshot->strokes.push_back (frozen);
    image = f.render();
    const float peak = image.getPixelAt (midX, (int)f.y (-50.0f)).getFloatAlpha();
    EXPECT_GT (peak, 0.3f);
    // No pixel is fully opaque, so the white frozen line is drawn with some transparency
    // throughout.
    EXPECT_FALSE (anyPixel (image, [] (juce::Colour c) { return c.getAlpha() == 255; }));

    // No readout before the first mouse event.
    f.layer.hovering = true;
    f.model.snapshots.clear();
    EXPECT_FALSE (anyPixel (f.render(), [] (juce::Colour c) { return c.getAlpha() > 0; }));

    // Nothing at width 0.
    f.layer.setSize (0, height);
    // A band is added so something could draw, yet at width 0 the 4 by 4 image stays clear.
    f.model.bands.add (new AnnotationModel::Band());
    juce::Image empty (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (empty);
        f.layer.paint (g);
    }
    EXPECT_FALSE (anyPixel (empty, [] (juce::Colour c) { return c.getAlpha() > 0; }));
}

TEST (AnnotationLayer, BrokenWindowsAndZeroFrequenciesDrawAndPickNothing)
{
    LayerFixture f;
    // Positions at 0 Hz have no place on the logarithmic axis; the stroke and measurement there
    // must not be picked.
    f.addBand (AnnotationModel::Band::Type::frequency, 0.0f, 200.0f);
    f.addStroke ({ { 0.0f, -50.0f }, { 1000.0f, -50.0f } });
    f.addMeasurement (0.0f);
    EXPECT_EQ (f.layer.strokeAt ({ 300.0f, 150.0f }), nullptr);
    EXPECT_EQ (f.layer.measurementAt (0.0f), nullptr);
    f.render(); // a NaN reaching a path would assert in a debug build

    // With freqLo at 0 the axis itself has no finite mapping. Nothing is drawn, even with a valid
    // stroke and a hovering pointer, nothing is picked and no measurement is placed.
    f.range.freqLo = 0.0f;
    f.model.bands.clear();
    f.addStroke ({ { 100.0f, -50.0f }, { 1000.0f, -50.0f } });
    f.layer.hovering = true;
    f.layer.pointer = { 100.0f, 100.0f };
    EXPECT_FALSE (anyPixel (f.render(), [] (juce::Colour c) { return c.getAlpha() > 0; }));
    EXPECT_EQ (f.layer.strokeAt ({ 300.0f, 150.0f }), nullptr);
    EXPECT_EQ (f.layer.placeMeasurement (100.0f), nullptr);
}

TEST (AnnotationLayer, ListenersGoWithTheLayer)
{
    AnnotationModel model;
    ViewportRange range;
    {
        // The layer registers one listener with the model and one with the range, and removes both
        // when destroyed.
        AnnotationLayer layer (model, range);
        EXPECT_EQ (model.listeners.size(), 1);
        EXPECT_EQ (range.listeners.size(), 1);
    }
    EXPECT_EQ (model.listeners.size(), 0);
    EXPECT_EQ (range.listeners.size(), 0);
    Theme::notifyListeners(); // a stale theme registration would be called here
}
} // namespace
