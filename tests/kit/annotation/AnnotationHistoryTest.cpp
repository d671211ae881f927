/*
 * Drives AnnotationModel's undo history through pushUndoState, undo and redo, comparing stored
 * states and the live model by their textOf text. Edits follow the components' order: store the
 * state, change, notify. When undo steps back from the live position it first appends the live
 * state, so redo can return to it. An edit made after an undo drops the newer states. The tests
 * also fix the cap on stored states and how an index that names no state is handled.
 */
#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using annotationtest::textOf;

/** An edit as the components make one: store the state, change, tell. */
void addMeasurement (AnnotationModel& model, float freq)
{
    // Storing before the change keeps the state as it was, and notifying last lets listeners see
    // the finished edit.
    model.pushUndoState();
    auto* m = model.measurements.add (new AnnotationModel::Measurement());
    m->freq = freq;
    model.notifyListeners();
}

juce::StringArray historyTexts (const AnnotationModel& model)
{
    juce::StringArray texts;
    for (const auto* state : model.history)
        texts.add (textOf (*state));
    return texts;
}

TEST (AnnotationHistory, UndoAndRedoWalkTheStoredStates)
{
    AnnotationModel model;
    annotationtest::CountingListener listener (model);
    const auto s0 = textOf (model);
    addMeasurement (model, 100.0f);
    const auto s1 = textOf (model);
    addMeasurement (model, 200.0f);
    const auto s2 = textOf (model);
    // Two edits store the two states that came before each edit. The live s2 is not stored, and
    // index 2, just past the stored states, stands for the live model.
    EXPECT_EQ (historyTexts (model), juce::StringArray (s0, s1));
    EXPECT_EQ (model.historyIndex, 2);

    model.undo();
    // Stepping back from the live position first stores s2, so history grows to three and redo has
    // a state to return to.
    EXPECT_EQ (historyTexts (model), juce::StringArray (s0, s1, s2));
    EXPECT_EQ (model.historyIndex, 1);
    EXPECT_EQ (textOf (model), s1);

    model.undo();
    EXPECT_EQ (model.historyIndex, 0);
    EXPECT_EQ (textOf (model), s0);
    model.undo(); // nothing older
    EXPECT_EQ (model.historyIndex, 0);

    model.redo();
    EXPECT_EQ (model.historyIndex, 1);
    EXPECT_EQ (textOf (model), s1);
    // Each edit notifies once. The undo, undo and redo that moved notify once each, and the undo
    // at index 0 does not, which gives 5.
    EXPECT_EQ (listener.calls, 2 + 3); // two edits, three steps that moved

    addMeasurement (model, 300.0f);
    // An edit at index 1 drops s2, then stores the live s1, so history is again s0, s1 with the
    // index just past them.
    EXPECT_EQ (historyTexts (model), juce::StringArray (s0, s1));
    EXPECT_EQ (model.historyIndex, 2);
}

TEST (AnnotationHistory, StepsThatCannotMoveStoreAndTellNothing)
{
    AnnotationModel model;
    annotationtest::CountingListener listener (model);
    // With nothing stored, undo and redo neither store the live state nor notify.
    model.undo();
    model.redo();
    EXPECT_EQ (model.history.size(), 0);
    EXPECT_EQ (listener.calls, 0);

    addMeasurement (model, 100.0f);
    // At the newest index redo has nothing to move to, so the single call counted is the edit's
    // own notification.
    model.redo();
    EXPECT_EQ (model.history.size(), 1);
    EXPECT_EQ (model.historyIndex, 1);
    EXPECT_EQ (model.measurements.size(), 1);
    EXPECT_EQ (listener.calls, 1);
}

TEST (AnnotationHistory, KeepsTheNewestHundredStates)
{
    AnnotationModel model;
    // 101 edits would store 101 states; the oldest is expected to be dropped, leaving 100 with the
    // index just past them.
    for (int i = 0; i < 101; ++i)
        addMeasurement (model, 100.0f + (float)i);

    EXPECT_EQ (model.history.size(), 100);
    EXPECT_EQ (model.historyIndex, 100);
    // The empty first state is gone; the oldest kept holds one measurement.
    EXPECT_EQ (model.history[0]->getNumChildElements(), 1);

    // Undo stores the live state beyond the limit.
    model.undo();
    // The state stored by undo holds 101 measurements and brings the list to 101, while the model
    // now holds the stored state with 100.
    EXPECT_EQ (model.history.size(), 101);
    EXPECT_EQ (model.measurements.size(), 100);
}

TEST (AnnotationHistory, AnIndexThatNamesNoStateIsTakenAsTheLiveOne)
{
    AnnotationModel model;
    addMeasurement (model, 100.0f);
    model.historyIndex = 7; // set by a host, beyond the stored states
    // With one stored state and the index at 7, undo acts from the live position: it stores the
    // live state (size 2) and restores state 0, the empty model.
    model.undo();
    EXPECT_EQ (model.historyIndex, 0);
    EXPECT_EQ (model.history.size(), 2);
    EXPECT_EQ (model.measurements.size(), 0);

    // A negative index also names no state, so redo from it leaves the empty model as it is.
    model.historyIndex = -3;
    model.redo();
    EXPECT_EQ (model.measurements.size(), 0);
    // Because -3 counts as the live position, this push keeps both earlier states and adds a
    // third. Undo then restores that third one, the empty model stored before the 200 Hz
    // measurement.
    addMeasurement (model, 200.0f);
    EXPECT_EQ (model.history.size(), 3);
    EXPECT_EQ (model.historyIndex, 3);
    model.undo();
    EXPECT_EQ (model.measurements.size(), 0);
}
} // namespace
