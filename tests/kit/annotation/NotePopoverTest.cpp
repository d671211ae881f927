/*
 * Checks NotePopover: the title it builds for each record kind, where placeNear puts it inside an
 * area, that typing writes the note without notifying or adding history, and which of onHidden and
 * onDismissed fire for hide, dismiss, the close button, Escape and focus loss. PopoverHost puts a
 * hidden popover next to a focusable editor in a shown window, and settle waits out the popover's
 * deferred focus check. Other tests show a host listener that hides the popover when its
 * measurement is removed, and that isShowingFor compares only the kept id without reading a
 * deleted record.
 */
#include "kit/annotation/NotePopover.h"
#include "kit/annotation/MeasurementBubbleLayer.h"

#include "AnnotationTestSupport.h"
#include "support/MessagePump.h"
#include "support/TestSupport.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

using namespace annotationtest;
using quenbarrow::test::runMessageLoopFor;

namespace
{
/** A host window with a focusable sibling, so the keyboard focus has somewhere to go. */
struct PopoverHost
{
    // addChildComponent leaves the popover hidden until showFor; the pump lets the window appear
    // before input is sent.
    PopoverHost()
    {
        content.addAndMakeVisible (elsewhere);
        elsewhere.setBounds (0, 0, 40, 20);
        content.addChildComponent (popover);
        popover.onHidden = [this] { ++hidden; };
        popover.onDismissed = [this] { ++dismissed; };
        runMessageLoopFor (20);
    }

    /** Waits for the deferred focus check, with a generous deadline. */
    void settle()
    {
        // Returns once the popover is hidden or holds the focus; the extra pump then lets the
        // deferred check itself run.
        quenbarrow::test::pumpUntil ([this] { return !popover.isVisible() || popover.hasKeyboardFocus (true); }, 30000);
        runMessageLoopFor (30);
    }

    juce::Component content;
    juce::TextEditor elsewhere;
    NotePopover popover;
    kittest::TestWindow window{ content, 600, 400 };
    kittest::PointerDriver pointer;
    int hidden = 0;
    int dismissed = 0;
    // Matches the window size, so placement is worked out against the whole window.
    const juce::Rectangle<int> area{ 0, 0, 600, 400 };
};

TEST (NotePopover, Titles)
{
    NotePopover popover;
    const juce::Rectangle<int> area (0, 0, 600, 400);
    AnnotationModel::Measurement m;
    m.freq = 999.9f;
    popover.showFor (&m, { 300, 300 }, area);
    // 999.9 Hz shows as 999, cut down and not rounded up to 1.0k.
    EXPECT_EQ (popover.title, "999 Hz");
    m.freq = 1000.0f;
    popover.showFor (&m, { 300, 300 }, area);
    EXPECT_EQ (popover.title, "1.0k Hz");

    AnnotationModel::Band band;
    band.type = AnnotationModel::Band::Type::volume;
    band.value1 = -24.4f;
    band.value2 = -5.6f;
    popover.showFor (&band, { 300, 300 }, area);
    // Volume bands round each end: -24.4 gives -24 and -5.6 gives -6.
    EXPECT_EQ (popover.title, "-24 - -6 dB");
    band.type = AnnotationModel::Band::Type::frequency;
    band.value1 = 100.0f;
    band.value2 = 100.005f;
    popover.showFor (&band, { 300, 300 }, area);
    // Ends that print the same collapse into one value.
    EXPECT_EQ (popover.title, "100 Hz");
    band.value2 = 2500.0f;
    popover.showFor (&band, { 300, 300 }, area);
    EXPECT_EQ (popover.title, "100 Hz - 2.5k Hz");

    AnnotationModel::Stroke stroke;
    popover.showFor (&stroke, { 300, 300 }, area);
    EXPECT_EQ (popover.title, "");
    // The stroke's title spans its lowest and highest x, whatever the point order; 440.2 prints as
    // 440 and does not widen it.
    stroke.points = { { 2000.0f, 0.0f }, { 440.0f, 0.0f }, { 440.2f, 0.0f } };
    popover.showFor (&stroke, { 300, 300 }, area);
    EXPECT_EQ (popover.title, "440 Hz - 2.0k Hz");
    EXPECT_EQ (popover.stroke, &stroke);
    EXPECT_EQ (popover.band, nullptr);

    AnnotationModel::Snapshot snapshot;
    popover.showFor (&snapshot, { 300, 300 }, area);
    EXPECT_EQ (popover.title, "Snapshot");
    EXPECT_TRUE (popover.isShowingFor (snapshot));
    EXPECT_FALSE (popover.isShowingFor (stroke));
    // The null pointer is cast so the Band overload is chosen.
    popover.showFor (static_cast<AnnotationModel::Band*> (nullptr), { 300, 300 }, area);
    EXPECT_TRUE (popover.isShowingFor (snapshot)); // a null record changes nothing
}

TEST (NotePopover, PlaceNear)
{
    NotePopover popover;
    struct Case
    {
        juce::Point<int> anchor;
        juce::Rectangle<int> area;
        juce::Rectangle<int> expected;
    };
    // The popover is 248 by 188, with its card 14 px inside on each side (popover -12 against card
    // left 2). Centred above: x = 300 - 124 = 176 and y = 300 - 188 + 2 = 114. Near the top, y =
    // 100 - 188 + 2 would be negative, so it goes below at 100 - 2 = 98. The last two x cases show
    // that a card too far left is pushed to card left 2, while one overflowing the right is pulled
    // back to area right - 222, even past the area's left edge.
    const Case cases[] = {
        { { 300, 300 }, { 0, 0, 600, 400 }, { 176, 114, 248, 188 } }, // centred above
        { { 300, 100 }, { 0, 0, 600, 400 }, { 176, 98, 248, 188 } },  // near the top: below, top ay - 2
        { { 550, 300 }, { 0, 0, 600, 400 }, { 364, 114, 248, 188 } }, // card left px + pw - 222
        { { 50, 300 }, { 0, 0, 200, 400 }, { -12, 114, 248, 188 } },  // card left 2
        { { 150, 300 }, { 0, 0, 200, 400 }, { -36, 114, 248, 188 } }, // card left -22
        { { 300, 100 }, { 0, 0, 600, 200 }, { 176, 24, 248, 188 } },  // below, then up to py + ph - 162
    };
    for (const auto& c : cases)
    {
        popover.placeNear (c.anchor, c.area);
        EXPECT_EQ (popover.getBounds(), c.expected) << c.anchor.toString() << " in " << c.area.toString();
    }
    // placeNear only sets bounds; it never shows the popover.
    EXPECT_FALSE (popover.isVisible());
}

TEST (NotePopover, TypingWritesTheNoteQuietly)
{
    PopoverHost host;
    AnnotationModel model;
    CountingListener counter (model);
    auto* m = model.measurements.add (new AnnotationModel::Measurement());
    m->note = "old";
    // showFor fills the editor with the note and gives the editor the focus, so the key sent to
    // the content lands in it.
    host.popover.showFor (m, { 300, 300 }, host.area);
    ASSERT_TRUE (host.popover.isVisible());
    EXPECT_EQ (host.popover.editor.getText(), "old");
    EXPECT_TRUE (host.popover.editor.hasKeyboardFocus (false));
    host.pointer.key (host.content, juce::KeyPress ('x', {}, 'x'));
    // The editor reports changes through the message queue.
    quenbarrow::test::pumpUntil ([m] { return m->note != "old"; }, 30000);
    EXPECT_EQ (m->note, host.popover.editor.getText());
    // The caret may be at either end of the loaded text.
    EXPECT_TRUE (m->note == "oldx" || m->note == "xold") << m->note;
    // The note is written straight into the record, with no notification, undo entry or closing
    // callback.
    EXPECT_EQ (counter.calls, 0);
    EXPECT_TRUE (model.history.isEmpty());
    EXPECT_EQ (host.hidden + host.dismissed, 0);
}

TEST (NotePopover, ClosingCallbacks)
{
    PopoverHost host;
    AnnotationModel::Snapshot snapshot;

    // hide on a hidden popover calls nothing; dismiss still reports the dismissal.
    host.popover.hide();
    EXPECT_EQ (host.hidden, 0);
    // dismiss reports a dismissal but does not fire onHidden.
    host.popover.dismiss();
    EXPECT_EQ (host.hidden, 0);
    EXPECT_EQ (host.dismissed, 1);
    host.dismissed = 0;

    host.popover.showFor (&snapshot, { 300, 300 }, host.area);
    host.popover.hide();
    EXPECT_EQ (host.hidden, 1);
    EXPECT_EQ (host.dismissed, 0);
    // Hiding also clears the kept record pointer.
    EXPECT_EQ (host.popover.snapshot, nullptr);
    host.settle();
    // The focus check that runs after a plain hide must not count as a dismissal.
    EXPECT_EQ (host.dismissed, 0);

    // The close button: once each, and the focus check it causes finds the popover hidden.
    host.popover.showFor (&snapshot, { 300, 300 }, host.area);
    host.settle();
    // The close button both hides and dismisses, each once.
    host.pointer.click (host.popover.closeButton, kittest::PointerDriver::centreOf (host.popover.closeButton));
    host.settle();
    EXPECT_EQ (host.hidden, 2);
    EXPECT_EQ (host.dismissed, 1);

    // Escape.
    host.popover.showFor (&snapshot, { 300, 300 }, host.area);
    host.pointer.key (host.content, juce::KeyPress (juce::KeyPress::escapeKey));
    host.settle();
    EXPECT_FALSE (host.popover.isVisible());
    EXPECT_EQ (host.hidden, 3);
    EXPECT_EQ (host.dismissed, 2);

    // The focus leaving the popover dismisses it once the deferred check runs.
    host.popover.showFor (&snapshot, { 300, 300 }, host.area);
    host.settle();
    ASSERT_TRUE (host.popover.isVisible());
    // Moving the focus to the sibling editor lets the deferred check hide and dismiss the popover.
    host.elsewhere.grabKeyboardFocus();
    quenbarrow::test::pumpUntil ([&host] { return !host.popover.isVisible(); }, 30000);
    EXPECT_FALSE (host.popover.isVisible());
    EXPECT_EQ (host.hidden, 4);
    EXPECT_EQ (host.dismissed, 3);
}

TEST (NotePopover, AHostHidesItWhenTheRecordGoes)
{
    PopoverHost host;
    AnnotationModel model;
    ViewportRange range;
    range.freqLo = 20.0f;
    range.freqHi = 20000.0f;
    MeasurementBubbleLayer bubbles (model, range);
    host.content.addAndMakeVisible (bubbles);
    // The bubble centre, at y 325, lies below the popover's bottom edge at 302, so the right press
    // reaches the layer.
    bubbles.setBounds (0, 250, 600, 150); // below the popover
    // Keeps the popover drawn and hit-tested above the bubble layer.
    bubbles.toBack();

    // The host's listener, as the header asks: hide when the edited id has gone.
    struct Host : AnnotationModel::Listener
    {
        void annotationsChanged() override
        {
            // Only a popover editing a measurement depends on this list; it hides once no
            // measurement has the kept id.
            if (popover->getTargetKind() != NotePopover::TargetKind::measurement)
                return;
            for (auto* m : model->measurements)
                if (m->id == popover->getTargetId())
                    return;
            popover->hide();
        }
        AnnotationModel* model;
        NotePopover* popover;
    } listener;
    listener.model = &model;
    listener.popover = &host.popover;
    model.listeners.add (&listener);

    auto* m = model.measurements.add (new AnnotationModel::Measurement());
    model.notifyListeners();
    // The copy keeps the removed record's id for the isShowingFor check after deletion.
    const auto measurementCopy = *m;
    host.popover.showFor (m, { 300, 300 }, host.area);
    ASSERT_EQ (bubbles.bubbles.size(), 1u);
    // The right press removes the measurement; the model's notification reaches the host listener,
    // which hides the popover.
    host.pointer.pressRight (bubbles, bubbles.bubbles[0].bounds.getCentre());
    host.pointer.release (bubbles, bubbles.bubbles[0].bounds.getCentre());
    EXPECT_TRUE (model.measurements.isEmpty());
    EXPECT_FALSE (host.popover.isVisible());
    EXPECT_FALSE (host.popover.isShowingFor (measurementCopy));
    // The popover is hidden, so the freed record must receive no text.
    host.pointer.key (host.content, juce::KeyPress ('x', {}, 'x')); // must write nowhere
    // The listener is destroyed before the model, so it is unregistered here to leave the model no
    // pointer to it.
    model.listeners.remove (&listener);
}

TEST (NotePopover, IsShowingForComparesTheKeptIdOnly)
{
    NotePopover popover;
    auto record = std::make_unique<AnnotationModel::Measurement>();
    const auto copy = *record;
    popover.showFor (record.get(), { 300, 300 }, { 0, 0, 600, 400 });
    // isShowingFor must rely only on the id kept at showFor.
    record.reset(); // deleted without warning: asking must not read it
    EXPECT_TRUE (popover.isShowingFor (copy));
    AnnotationModel::Measurement other;
    // A fresh record with its own id does not match.
    EXPECT_FALSE (popover.isShowingFor (other));
    popover.hide();
}
} // namespace
