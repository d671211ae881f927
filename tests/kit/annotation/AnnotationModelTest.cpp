/*
 * Tests AnnotationModel's colour rotation, its frequency text, its clamped lookup tables and the
 * order in which it notifies listeners. The colour test walks the whole ten-entry rotation. It
 * then checks that a restore followed by an undo leaves the rotation counter where it was. The
 * listener test uses two local listener types. Each registers with the model in its constructor
 * and unregisters in its destructor, and one of them also removes itself during its first
 * callback.
 */
#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using annotationtest::CountingListener;

TEST (AnnotationModel, NextColourWrapsAfterTenAndIsKeptAcrossARestore)
{
    AnnotationModel model;
    const juce::uint32 expected[]{ 0xffff6b6b, 0xff00c9db, 0xffffd93d, 0xff6bcb77, 0xffff8c42,
                                   0xffa78bfa, 0xffff6bb5, 0xff38bdf8, 0xffffffff, 0xff000000 };
    // Each nextColour call returns the next entry of the rotation, in this order.
    for (auto argb : expected)
        EXPECT_EQ (model.nextColour(), juce::Colour (argb));
    // The eleventh call wraps back to the first entry.
    EXPECT_EQ (model.nextColour(), juce::Colour (0xffff6b6bu));

    // A restore, and undoing through one, leaves the rotation where it was.
    model.pushUndoState();
    model.restoreFromXml (*annotationtest::parse ("<Annotations/>"));
    model.undo();
    // The stored index counts calls rather than wrapping: after eleven calls it is 11, and 11 mod
    // 10 = 1 selects the second entry next.
    EXPECT_EQ (model.nextColourIndex, 11);
    EXPECT_EQ (model.nextColour(), juce::Colour (0xff00c9dbu));
}

TEST (AnnotationModel, FrequencyLabels)
{
    struct Case
    {
        float frequency;
        const char* formatted;
        const char* shortLabel;
    };
    // formatFrequency drops the fraction below 1 kHz (999.96 gives "999 Hz", 0.5 gives "0 Hz"),
    // while shortFrequencyLabel rounds to one decimal (999.96 gives "1000.0"). At 1000 and above,
    // formatFrequency switches to "k" with one decimal and shortFrequencyLabel to "k" with two.
    const Case cases[]{
        { 440.7f, "440 Hz", "440.7" },   { 999.9f, "999 Hz", "999.9" },   { 999.96f, "999 Hz", "1000.0" },
        { 1000.0f, "1.0k Hz", "1.00k" }, { 1500.0f, "1.5k Hz", "1.50k" }, { 20000.0f, "20.0k Hz", "20.00k" },
        { 0.5f, "0 Hz", "0.5" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (formatFrequency (c.frequency), c.formatted) << c.frequency;
        EXPECT_EQ (shortFrequencyLabel (c.frequency), c.shortLabel) << c.frequency;
    }
    EXPECT_EQ (formatFrequency (std::numeric_limits<float>::quiet_NaN()), "nan Hz");
}

TEST (AnnotationModel, TablesClampTheirIndices)
{
    // The expected labels are built from UTF-8 bytes, so the comparison does not depend on how the
    // source file's own encoding is read.
    const auto asDrawn = juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa1"));
    const auto bandCentres = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));
    EXPECT_EQ (AnnotationModel::pointScaleLabel (4), asDrawn);
    // Index 9 and anything above give the same label as the last entry, and -1 gives the first
    // entry's "1/16".
    EXPECT_EQ (AnnotationModel::pointScaleLabel (9), bandCentres);
    EXPECT_EQ (AnnotationModel::pointScaleLabel (42), bandCentres);
    EXPECT_EQ (AnnotationModel::pointScaleLabel (-1), "1/16");
    // -7 clamps to the first factor, 1/16 = 0.0625, and 12 clamps to the last, which is -1.
    EXPECT_FLOAT_EQ (AnnotationModel::pointScaleFactor (-7), 0.0625f);
    EXPECT_FLOAT_EQ (AnnotationModel::pointScaleFactor (12), -1.0f);

    // Indices outside the preset range on either side are expected to return a table entry rather
    // than fail, so index 9 yields the same alpha, 0.05, as the highest preset.
    EXPECT_FLOAT_EQ (AnnotationModel::opacityPreset (0).alpha, 0.9f);
    EXPECT_FLOAT_EQ (AnnotationModel::opacityPreset (9).alpha, 0.05f);
    EXPECT_STREQ (AnnotationModel::opacityPreset (-2).label, "100% - full");
    EXPECT_STREQ (AnnotationModel::opacityPreset (5).shortLabel, "5");
}

/** Removes itself when first told, as a component closing on a change would. */
struct LeavingListener : AnnotationModel::Listener
{
    // Registers at once, so the order of construction is the order of notification.
    LeavingListener (AnnotationModel& m, std::vector<int>& log, int tag) : model (m), order (log), id (tag)
    {
        model.listeners.add (this);
    }
    ~LeavingListener() override { model.listeners.remove (this); }
    void annotationsChanged() override
    {
        order.push_back (id);
        // Removing itself while the model is still walking its listener list is the case the order
        // test exercises.
        model.listeners.remove (this);
    }

    AnnotationModel& model;
    std::vector<int>& order;
    int id;
};

struct LoggingListener : AnnotationModel::Listener
{
    // Unlike LeavingListener, this one stays registered until it is destroyed and logs its tag on
    // every call.
    LoggingListener (AnnotationModel& m, std::vector<int>& log, int tag) : model (m), order (log), id (tag)
    {
        model.listeners.add (this);
    }
    ~LoggingListener() override { model.listeners.remove (this); }
    void annotationsChanged() override { order.push_back (id); }

    AnnotationModel& model;
    std::vector<int>& order;
    int id;
};

TEST (AnnotationModel, ListenersAreToldInOrderEvenWhenOneLeavesDuringTheCall)
{
    // The model is declared before the listeners, so it outlives them and their destructors can
    // still unregister from it.
    AnnotationModel model;
    std::vector<int> order;
    LoggingListener first (model, order, 1);
    LeavingListener second (model, order, 2);
    LoggingListener third (model, order, 3);

    // All three are told in registration order, and the third is still reached after the second
    // leaves mid-call.
    model.notifyListeners();
    EXPECT_EQ (order, (std::vector<int>{ 1, 2, 3 }));
    // On the second round only the two listeners still registered are told.
    model.notifyListeners();
    EXPECT_EQ (order, (std::vector<int>{ 1, 2, 3, 1, 3 }));
}
} // namespace
