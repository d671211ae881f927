/*
 * Drives a LayersPanel on a test window against a real AnnotationModel, using a simulated pointer
 * to click, double-click and hover at computed points on the panel or its scrolled content. Each
 * test then checks the rows the panel built, the model's undo history and listener count, and
 * which host callbacks fired. Rows come in sections, each a 22 px header followed by item rows:
 * measurements first, then drawings. A press inside a row is resolved into a zone by its x offset:
 * the delete icon 10 px and the eye 30 px from the right edge, the check strip at the left.
 */
#include "kit/annotation/LayersPanel.h"

#include "PanelTestSupport.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using namespace annotationtest;

namespace
{
using LayersOnWindow = PanelOnWindow<LayersPanel>;

TEST (LayersPanel, SectionsRowsAndHeights)
{
    AnnotationModel model;
    {
        LayersOnWindow w (model);
        EXPECT_TRUE (w.rows().isEmpty());
        // Even an empty list keeps a content height of 1 rather than 0.
        EXPECT_EQ (w.content().getHeight(), 1);
    }

    // Strokes only: the drawing section starts at the top.
    addStroke (model, {}, {});
    // A stroke row labels the lowest to the highest first coordinate of its points; 440 and 440.3
    // both read as 440 Hz, so only one value shows, and a stroke without points reads "(no note)".
    addStroke (model, { { 440.0f, 0.0f }, { 440.3f, -3.0f } });
    addStroke (model, { { 2500.0f, 0.0f }, { 100.0f, -3.0f }, { 800.0f, -6.0f } });
    {
        LayersOnWindow w (model);
        ASSERT_EQ (w.rows().size(), 4);
        EXPECT_TRUE (w.rows()[0].isHeader);
        EXPECT_EQ (w.rows()[0].text, "Drawing");
        EXPECT_EQ (w.rows()[0].y, 0);
        // The 22 px header pushes the first item row down to y 22.
        EXPECT_EQ (w.rows()[1].y, 22);
        EXPECT_EQ (w.rows()[1].lines, juce::StringArray ("(no note)"));
        EXPECT_EQ (w.rows()[2].lines, juce::StringArray ("440 Hz"));
        EXPECT_EQ (w.rows()[3].lines, juce::StringArray ("100 Hz - 2.5k Hz"));
        EXPECT_EQ (w.rows()[3].stroke, model.strokes[2]);
    }

    // One, two and three lines; an empty note shows the frequency.
    addMeasurement (model, 1000.0f, "a");
    addMeasurement (model, 1000.0f, "a\nb");
    addMeasurement (model, 1000.0f, "a\nb\nc");
    addMeasurement (model, 1500.0f);
    LayersOnWindow w (model);
    ASSERT_EQ (w.rows().size(), 9);
    EXPECT_EQ (w.rows()[0].text, "Measurement");
    const int heights[]{ 22, 44, 46, 62, 44, 22 };
    int y = 0;
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (w.rows()[i].y, y) << i;
        EXPECT_EQ (w.rows()[i].height, heights[i]) << i;
        y += heights[i];
    }
    EXPECT_EQ (w.rows()[4].lines, juce::StringArray ("1.5k Hz"));
    EXPECT_EQ (w.rows()[5].text, "Drawing");
    // The three stroke rows are 44 each, so the content is 240 + 132 = 372 high, and as wide as
    // the 300 px window.
    EXPECT_EQ (w.content().getHeight(), y + 3 * 44);
    EXPECT_EQ (w.content().getWidth(), 300);

    // Header rows are no rows to the pointer; gaps past the end neither.
    EXPECT_EQ (w.content().rowAt (10.0f), -1);
    EXPECT_EQ (w.content().rowAt (22.0f), 1);
    EXPECT_EQ (w.content().rowAt (65.9f), 1);
    EXPECT_EQ (w.content().rowAt (66.0f), 2);
    EXPECT_EQ (w.content().rowAt (5000.0f), -1);
}

TEST (LayersPanel, TheHeaderEyeReportsTheWishAndLeavesTheFlag)
{
    AnnotationModel model;
    LayersOnWindow w (model);
    std::vector<bool> wishes;
    w.panel.onLayersVisibilityToggled = [&] (bool wish) { wishes.push_back (wish); };
    // In the panel's own coordinates, 18 px in from its right edge, on the panel's header rather
    // than on the list content.
    const juce::Point<float> eye (300.0f - 18.0f, 22.0f);

    w.pointer.click (w.panel, eye);
    // The click asks for the opposite of model.layersVisible, but the model flag stays as it was;
    // applying it is left to the host.
    EXPECT_EQ (wishes, std::vector<bool> ({ false }));
    EXPECT_TRUE (model.layersVisible);

    // Both presses of a double click count; the header does not look at click counts.
    model.layersVisible = false;
    w.pointer.doubleClick (w.panel, eye);
    EXPECT_EQ (wishes, std::vector<bool> ({ false, true, true }));
    EXPECT_FALSE (model.layersVisible);

    // x 100 on the same line is off the eye, so nothing more is reported.
    w.pointer.click (w.panel, { 100.0f, 22.0f });
    EXPECT_EQ (wishes.size(), 3u);
}

TEST (LayersPanel, ZonesEditTheModelByTheProtocol)
{
    AnnotationModel model;
    auto& m = addMeasurement (model, 440.0f);
    addStroke (model, { { 100.0f, 0.0f }, { 200.0f, -6.0f } });
    LayersOnWindow w (model);
    CountingListener listener (model);
    int deleted = 0, completed = 0;
    AnnotationModel::Measurement* clicked = nullptr;
    AnnotationModel::Stroke* strokeClicked = nullptr;
    w.panel.onItemDeleted = [&] { ++deleted; };
    w.panel.onStrokeCompletedToggled = [&] { ++completed; };
    w.panel.onMeasurementClicked = [&] (auto& item) { clicked = &item; };
    w.panel.onStrokeClicked = [&] (auto& item) { strokeClicked = &item; };
    // These match hover zones 2 and 3 in HoverFindsTheRowAndItsZone.
    const auto eyeX = (float)w.width() - 30.0f, deleteX = (float)w.width() - 10.0f;

    // Measurement eye: one undo state, one notification.
    w.pointer.click (w.content(), w.inRow (1, eyeX));
    EXPECT_FALSE (m.visible);
    EXPECT_EQ (model.history.size(), 1);
    EXPECT_EQ (listener.calls, 1);

    // The stroke's check strip: an undo state, nobody told but the host.
    w.pointer.click (w.content(), w.inRow (3, 10.0f));
    EXPECT_TRUE (model.strokes[0]->completed);
    EXPECT_EQ (model.history.size(), 2);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (completed, 1);

    // Elsewhere on a row: reported, nothing changed.
    w.pointer.click (w.content(), w.inRow (1, 100.0f));
    w.pointer.click (w.content(), w.inRow (3, 100.0f));
    EXPECT_EQ (clicked, &m);
    EXPECT_EQ (strokeClicked, model.strokes[0]);
    EXPECT_EQ (model.history.size(), 2);

    // A header row does nothing.
    w.pointer.click (w.content(), w.inRow (0, deleteX));
    w.pointer.click (w.content(), w.inRow (0, 10.0f));
    EXPECT_EQ (model.measurements.size(), 1);
    EXPECT_EQ (model.history.size(), 2);

    // Delete: the rows are rebuilt at once, the stroke's section moves up.
    w.pointer.click (w.content(), w.inRow (1, deleteX));
    EXPECT_TRUE (model.measurements.isEmpty());
    EXPECT_EQ (model.history.size(), 3);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (deleted, 1);
    ASSERT_EQ (w.rows().size(), 2);
    EXPECT_EQ (w.rows()[1].stroke, model.strokes[0]);

    w.pointer.click (w.content(), w.inRow (1, deleteX));
    EXPECT_TRUE (model.strokes.isEmpty());
    EXPECT_EQ (deleted, 2);
    EXPECT_TRUE (w.rows().isEmpty());

    // Undo brings the deleted rows back.
    model.undo();
    model.undo();
    EXPECT_EQ (model.measurements.size(), 1);
    EXPECT_EQ (model.strokes.size(), 1);
    ASSERT_EQ (w.rows().size(), 4);
    EXPECT_EQ (w.rows()[3].stroke, model.strokes[0]);
}

TEST (LayersPanel, DoubleClicksReachTheHostOutsideTheIconsAndTheCheckStrip)
{
    AnnotationModel model;
    addMeasurement (model, 440.0f);
    addStroke (model, { { 100.0f, 0.0f } });
    LayersOnWindow w (model);
    int measurementDoubles = 0, strokeDoubles = 0, singles = 0;
    w.panel.onMeasurementDoubleClicked = [&] (auto&) { ++measurementDoubles; };
    w.panel.onStrokeDoubleClicked = [&] (auto&) { ++strokeDoubles; };
    w.panel.onMeasurementClicked = [&] (auto&) { ++singles; };

    // The first press fires the single-click callback; the second press is reported only as a
    // double click.
    w.pointer.doubleClick (w.content(), w.inRow (1, 100.0f));
    EXPECT_EQ (measurementDoubles, 1);
    EXPECT_EQ (singles, 1); // the second press is no click

    // In the check strip and on the eye, the first press toggles and the second is ignored, so
    // completed ends true, visible ends false, and there are only two undo states.
    w.pointer.doubleClick (w.content(), w.inRow (3, 10.0f));
    w.pointer.doubleClick (w.content(), w.inRow (3, (float)w.width() - 30.0f));
    EXPECT_EQ (strokeDoubles, 0);
    // Only the first press of each toggled something.
    EXPECT_TRUE (model.strokes[0]->completed);
    EXPECT_FALSE (model.strokes[0]->visible);
    EXPECT_EQ (model.history.size(), 2);

    w.pointer.doubleClick (w.content(), w.inRow (3, 100.0f));
    EXPECT_EQ (strokeDoubles, 1);
}

TEST (LayersPanel, HoverFindsTheRowAndItsZone)
{
    AnnotationModel model;
    addMeasurement (model, 440.0f);
    LayersOnWindow w (model);
    struct Case
    {
        float x;
        int zone;
    };
    // 50 px from the right lies outside both the eye and the delete icon, so it falls back to zone
    // 0 like any other point on the row.
    for (const auto& c :
         { Case{ 100.0f, 0 }, Case{ 300.0f - 30.0f, 2 }, Case{ 300.0f - 10.0f, 3 }, Case{ 300.0f - 50.0f, 0 } })
    {
        w.pointer.moveTo (w.content(), w.inRow (1, c.x));
        EXPECT_EQ (w.content().getHoveredRow(), 1) << c.x;
        EXPECT_EQ (w.content().getHoverZone(), c.zone) << c.x;
    }
    // Hovering a header, even over where an icon would be, clears the hovered row to -1 and the
    // zone to 0.
    w.pointer.moveTo (w.content(), w.inRow (0, 300.0f - 10.0f));
    EXPECT_EQ (w.content().getHoveredRow(), -1);
    EXPECT_EQ (w.content().getHoverZone(), 0);
}

TEST (LayersPanel, ALevelSourceRunsTheTimerAndTheRefreshIcon)
{
    AnnotationModel model;
    addMeasurement (model, 440.0f);
    LayersOnWindow w (model);
    int refreshes = 0, asked = 0;
    w.panel.onRefreshClicked = [&] { ++refreshes; };
    // On the panel's header, 38 px in from the right, left of the header eye at 18.
    const juce::Point<float> refresh (300.0f - 38.0f, 22.0f);

    // Without a level source the refresh icon does not respond.
    w.pointer.click (w.panel, refresh);
    EXPECT_EQ (refreshes, 0);

    // The source gets the measurement's frequency and returns true with a level written through
    // the reference.
    w.panel.setMaxLevelSource (
        [&] (float freq, float& level)
        {
            EXPECT_FLOAT_EQ (freq, 440.0f);
            ++asked;
            level = -12.5f;
            return true;
        });
    EXPECT_TRUE (w.panel.isTimerRunningForLevels());
    // The timer repaints the list, which asks the source again and again.
    EXPECT_TRUE (quenbarrow::test::pumpUntil ([&] { return asked >= 3; }, 10000));
    w.pointer.click (w.panel, refresh);
    EXPECT_EQ (refreshes, 1);

    // An empty source stops the timer and makes the refresh icon inert again.
    w.panel.setMaxLevelSource ({});
    EXPECT_FALSE (w.panel.isTimerRunningForLevels());
    w.pointer.click (w.panel, refresh);
    EXPECT_EQ (refreshes, 1);
}

TEST (LayersPanel, LeavesTheModelsListenersAsItFoundThem)
{
    AnnotationModel model;
    addMeasurement (model, 440.0f);
    const auto before = model.listeners.size();
    {
        LayersOnWindow w (model);
        // The panel adds exactly one model listener while it lives and removes it on destruction.
        EXPECT_EQ (model.listeners.size(), before + 1);
    }
    EXPECT_EQ (model.listeners.size(), before);
    // A theme change after it is gone reaches no dead panel.
    Theme::notifyListeners();
    model.notifyListeners();
}

TEST (LayersPanel, TheScrollThumbFollowsTheTheme)
{
    AnnotationModel model;
    // The mode is saved and restored at the end so later tests see the theme they expect.
    const auto mode = Theme::getMode();
    Theme::setMode (Theme::ThemeMode::light);
    LayersOnWindow w (model);
    auto& bar = w.panel.getViewport().getVerticalScrollBar();
    EXPECT_EQ (bar.findColour (juce::ScrollBar::thumbColourId), Theme::getDividerColour());
    EXPECT_FALSE (w.panel.getViewport().isHorizontalScrollBarShown());

    Theme::setMode (Theme::ThemeMode::dark);
    // The thumb colour changes with the mode on the existing scroll bar, without building a new
    // panel.
    EXPECT_EQ (bar.findColour (juce::ScrollBar::thumbColourId), Theme::getInkColour().withAlpha (0.06f));
    Theme::setMode (mode);
}
} // namespace
