/*
 * Checks SnapshotsPanel against an AnnotationModel: the summary and meter texts it builds, the
 * rows it lays out for each snapshot and its layers, and what clicks, double clicks and hovering
 * do in each horizontal zone of a row. Each test fills a model through addSnapshot and shows the
 * panel on a window. It then drives the panel with injected pointer events. Changes are checked
 * through the model's history, a counting listener and the hooks the panel calls.
 */
#include "kit/annotation/SnapshotsPanel.h"

#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace annotationtest;

namespace
{
using SnapshotsOnWindow = PanelOnWindow<SnapshotsPanel>;
using Kind = SnapshotsPanel::RowKind;

// Built from UTF-8 bytes so it compares equal to the spaced separator written literally in the
// expected strings below.
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

// Every snapshot added here has FFT magnitudes, so it gets an FFT layer row unless a test clears
// them.
AnnotationModel::Snapshot& addSnapshot (AnnotationModel& model)
{
    auto* s = model.snapshots.add (new AnnotationModel::Snapshot());
    s->fftMagnitudes = { -20.0f, -30.0f };
    return *s;
}

SnapshotMeter meterAt (float freq, juce::String note = {})
{
    SnapshotMeter meter;
    meter.freq = freq;
    meter.note = note;
    return meter;
}

TEST (SnapshotsPanel, SummaryNamesWhatTheSnapshotHolds)
{
    AnnotationModel::Snapshot s;
    s.fftMagnitudes = { -20.0f };
    // The default source shows as M; FFT appears because fftMagnitudes is not empty.
    EXPECT_EQ (SnapshotsPanel::summaryOf (s), "M" + dot + "FFT");

    // A band count without magnitudes is no RTA.
    s.bandCount = 31;
    EXPECT_EQ (SnapshotsPanel::summaryOf (s), "M" + dot + "FFT");

    using Source = AnnotationModel::Snapshot::Source;
    struct Case
    {
        Source source;
        int strokes, meters;
        const char* expected;
    };
    // With band magnitudes present the RTA part names bandCount (31). Counts are pluralised (1
    // drawing, 2 drawings) and zero counts are left out. Source 7 lies outside the enum and falls
    // back to M.
    s.bandMagnitudes = { -10.0f };
    for (const auto& c :
         { Case{ Source::left, 1, 0, "L · FFT · 31-band RTA · 1 drawing" },
           Case{ Source::right, 2, 1, "R · FFT · 31-band RTA · 2 drawings · 1 meter" },
           Case{ Source::side, 0, 2, "S · FFT · 31-band RTA · 2 meters" },
           Case{ Source::stereo, 0, 0, "St · FFT · 31-band RTA" }, Case{ (Source)7, 0, 0, "M · FFT · 31-band RTA" } })
    {
        s.source = c.source;
        // assign replaces the lists on each pass, so counts from the previous case do not carry
        // over.
        s.strokes.assign ((size_t)c.strokes, {});
        s.meters.assign ((size_t)c.meters, {});
        EXPECT_EQ (SnapshotsPanel::summaryOf (s), juce::String::fromUTF8 (c.expected));
    }

    SnapshotMeter meter;
    meter.level = -12.4f;
    meter.drMin = -20.0f;
    meter.drMax = -11.6f;
    // Level -12.4 rounds to -12; the range is drMax - drMin = -11.6 - (-20) = 8.4, shown as 8.
    EXPECT_EQ (SnapshotsPanel::meterValueOf (meter), "-12 dB" + dot + "DR 8 dB");
    meter.drMax = -30.0f;
    // A max below the min would give -10; the shown range stops at 0.
    EXPECT_EQ (SnapshotsPanel::meterValueOf (meter), "-12 dB" + dot + "DR 0 dB");
}

TEST (SnapshotsPanel, RowsForEveryLayer)
{
    AnnotationModel model;
    addSnapshot (model);
    // This snapshot holds every layer: a two-line note, RTA bands, a stroke with points, an empty
    // stroke, and two meters, one with a note.
    auto& full = addSnapshot (model);
    full.note = "kick\nsnare";
    full.bandCount = 31;
    full.bandMagnitudes = { -10.0f };
    full.strokes.push_back (makeStroke ({ { 100.0f, 0.0f }, { 2500.0f, -3.0f } }));
    full.strokes.push_back (makeStroke ({}));
    full.meters.push_back (meterAt (440.0f));
    full.meters.push_back (meterAt (440.0f, "peak"));
    // A band count without band magnitudes and no FFT: this snapshot gets a main row only.
    auto& noFft = addSnapshot (model);
    noFft.fftMagnitudes.clear();
    noFft.bandCount = 31;

    SnapshotsOnWindow w (model);
    struct Expected
    {
        Kind kind;
        const char* text;
        int height;
        int index;
    };
    // A main row is 44 high with one line of note and 60 with two; every layer row is 22. Stroke
    // and meter rows carry their index in the snapshot's list, and other rows carry -1. A stroke
    // names its frequency span, an empty one shows (no note), and a meter shows its note or else
    // its frequency.
    const Expected expected[]{
        { Kind::snapshot, "(no note)", 44, -1 },
        { Kind::fftLayer, "FFT", 22, -1 },
        { Kind::snapshot, "kick|snare", 60, -1 },
        { Kind::fftLayer, "FFT", 22, -1 },
        { Kind::rtaLayer, "RTA · 31 bands", 22, -1 },
        { Kind::stroke, "100 Hz - 2.5k Hz", 22, 0 },
        { Kind::stroke, "(no note)", 22, 1 },
        { Kind::meter, "440 Hz", 22, 0 },
        { Kind::meter, "peak", 22, 1 },
        { Kind::snapshot, "(no note)", 44, -1 },
    };
    ASSERT_EQ (w.rows().size(), (int)std::size (expected));
    int y = 0;
    for (int i = 0; i < w.rows().size(); ++i)
    {
        const auto& row = w.rows()[i];
        const auto& e = expected[i];
        SCOPED_TRACE (i);
        EXPECT_EQ (row.kind, e.kind);
        EXPECT_EQ (row.lines.joinIntoString ("|"), juce::String::fromUTF8 (e.text));
        EXPECT_EQ (row.height, e.height);
        EXPECT_EQ (row.index, e.index);
        // Rows are stacked without gaps: each y is the sum of the heights above it, e.g. the third
        // row starts at 44 + 22 = 66.
        EXPECT_EQ (row.y, y);
        EXPECT_EQ (row.subtitle.isNotEmpty(), e.kind == Kind::snapshot);
        y += row.height;
    }
    EXPECT_EQ (w.rows()[0].subtitle, "M" + dot + "FFT");
    EXPECT_EQ (w.rows()[9].subtitle, "M");
    EXPECT_EQ (w.content().getHeight(), y);
    // A point at the total height lies below every row; 44 is the first row's bottom edge and
    // already belongs to row 1.
    EXPECT_EQ (w.content().rowAt ((float)y), -1);
    EXPECT_EQ (w.content().rowAt (44.0f), 1);
}

TEST (SnapshotsPanel, MainRowZonesDownloadHideAndDelete)
{
    AnnotationModel model;
    auto& first = addSnapshot (model);
    addSnapshot (model).note = "second";
    SnapshotsOnWindow w (model);
    CountingListener listener (model);
    AnnotationModel::Snapshot* downloaded = nullptr;
    AnnotationModel::Snapshot* clicked = nullptr;
    AnnotationModel::Snapshot* doubled = nullptr;
    int deleted = 0;
    w.panel.onSnapshotDownloadClicked = [&] (auto& s) { downloaded = &s; };
    w.panel.onSnapshotClicked = [&] (auto& s) { clicked = &s; };
    w.panel.onSnapshotDoubleClicked = [&] (auto& s) { doubled = &s; };
    w.panel.onSnapshotDeleted = [&] { ++deleted; };
    // Zones are measured from the row's right edge: 10 deletes, 30 toggles visibility, 50
    // downloads, and 61 lies left of them on the card itself.
    const auto x = [&] (int fromRight) { return (float)(w.width() - fromRight); };

    // Download: the hook, no history, nobody told; its double click is no double click.
    w.pointer.doubleClick (w.content(), w.inRow (0, x (50)));
    EXPECT_EQ (downloaded, &first);
    EXPECT_EQ (doubled, nullptr);
    EXPECT_EQ (model.history.size(), 0);
    EXPECT_EQ (listener.calls, 0);

    // Left of the buttons, a double click reports both a click and a double click for the same
    // snapshot.
    w.pointer.doubleClick (w.content(), w.inRow (0, x (61)));
    EXPECT_EQ (clicked, &first);
    EXPECT_EQ (doubled, &first);

    // Hiding goes through the model: one history entry and one listener call.
    w.pointer.click (w.content(), w.inRow (0, x (30)));
    EXPECT_FALSE (first.visible);
    EXPECT_EQ (model.history.size(), 1);
    EXPECT_EQ (listener.calls, 1);

    // Delete takes the card with its layer row; the next card moves up.
    w.pointer.click (w.content(), w.inRow (0, x (10)));
    ASSERT_EQ (model.snapshots.size(), 1);
    EXPECT_EQ (model.snapshots[0]->note, "second");
    EXPECT_EQ (model.history.size(), 2);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (deleted, 1);
    // The rows were rebuilt after the deletion: the remaining card and its FFT row, starting again
    // at y 0.
    ASSERT_EQ (w.rows().size(), 2);
    EXPECT_EQ (w.rows()[0].snapshot, model.snapshots[0]);
    EXPECT_EQ (w.rows()[0].y, 0);
}

TEST (SnapshotsPanel, LayerRowsToggleTheirOwnFlagOnly)
{
    AnnotationModel model;
    auto& s = addSnapshot (model);
    s.strokes.push_back (makeStroke ({ { 100.0f, 0.0f }, { 200.0f, -3.0f } }));
    s.meters.push_back (meterAt (440.0f));
    SnapshotsOnWindow w (model);
    CountingListener listener (model);
    int clicks = 0;
    w.panel.onSnapshotClicked = [&] (auto&) { ++clicks; };
    // The same eye position as on a main row, 30 from the right edge.
    const auto eyeX = (float)w.width() - 30.0f;

    // Rows 1 to 3 are the FFT, stroke and meter layers. Each click hides only its own layer and
    // adds one history entry and one listener call.
    for (int row = 1; row <= 3; ++row)
        w.pointer.click (w.content(), w.inRow (row, eyeX));
    EXPECT_FALSE (s.fftLayerVisible);
    EXPECT_FALSE (s.strokes[0].visible);
    EXPECT_FALSE (s.meters[0].visible);
    EXPECT_TRUE (s.visible);
    EXPECT_EQ (model.history.size(), 3);
    EXPECT_EQ (listener.calls, 3);

    // Elsewhere on a layer row, and its download and delete places, nothing happens.
    for (float x : { 100.0f, (float)w.width() - 50.0f, (float)w.width() - 10.0f })
        w.pointer.click (w.content(), w.inRow (1, x));
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (model.history.size(), 3);
    EXPECT_EQ (model.snapshots.size(), 1);

    // A row whose stroke went without a word toggles nothing, but still records and tells.
    s.strokes.clear();
    w.pointer.click (w.content(), w.inRow (2, eyeX));
    EXPECT_FALSE (s.fftLayerVisible);
    EXPECT_FALSE (s.meters[0].visible);
    EXPECT_EQ (model.history.size(), 4);
    EXPECT_EQ (listener.calls, 4);
    // The notification after the click rebuilt the rows: main, FFT and meter, with no stroke row
    // left.
    EXPECT_EQ (w.rows().size(), 3);
}

TEST (SnapshotsPanel, PointingAtALayerRowLightsTheWholeCard)
{
    AnnotationModel model;
    addSnapshot (model).meters.push_back (meterAt (440.0f));
    addSnapshot (model);
    SnapshotsOnWindow w (model);
    // Renders the content to an image so hover highlighting can be compared pixel by pixel.
    const auto render = [&] { return w.content().createComponentSnapshot (w.content().getLocalBounds()); };
    const auto before = render();

    // Rows 0 to 2 are the first card (main, FFT, meter) and row 3 starts the second card; x 100 on
    // the meter row hits no button, so the zone is 0.
    w.pointer.moveTo (w.content(), w.inRow (2, 100.0f));
    EXPECT_EQ (w.content().getHoveredRow(), 2);
    EXPECT_EQ (w.content().getHoverZone(), 0);
    const auto after = render();

    // The card's corner strip in the main row and in a layer row, and the other card's.
    EXPECT_NE (before.getPixelAt (8, 10), after.getPixelAt (8, 10));
    EXPECT_NE (before.getPixelAt (8, 50), after.getPixelAt (8, 50));
    const auto otherCard = w.rows()[3].y + 10;
    EXPECT_EQ (before.getPixelAt (8, otherCard), after.getPixelAt (8, otherCard));

    // Layer rows have no download zone: the x that gives zone 1 on a main row gives 0 here.
    w.pointer.moveTo (w.content(), w.inRow (2, (float)w.width() - 50.0f));
    EXPECT_EQ (w.content().getHoverZone(), 0);
    w.pointer.moveTo (w.content(), w.inRow (0, (float)w.width() - 50.0f));
    EXPECT_EQ (w.content().getHoverZone(), 1);
}

TEST (SnapshotsPanel, TheHeaderEyeReportsEveryPress)
{
    AnnotationModel model;
    const auto before = model.listeners.size();
    {
        SnapshotsOnWindow w (model);
        // The panel is one model listener while it lives and removes itself when destroyed.
        EXPECT_EQ (model.listeners.size(), before + 1);
        std::vector<bool> wishes;
        w.panel.onSnapshotsVisibilityToggled = [&] (bool wish) { wishes.push_back (wish); };
        // Each press of the header eye reports the wish to hide; the panel itself leaves the
        // model's snapshotsVisible unchanged.
        w.pointer.doubleClick (w.panel, { 300.0f - 18.0f, 22.0f });
        EXPECT_EQ (wishes, std::vector<bool> ({ false, false }));
        EXPECT_TRUE (model.snapshotsVisible);
    }
    EXPECT_EQ (model.listeners.size(), before);
    Theme::notifyListeners();
}
} // namespace
