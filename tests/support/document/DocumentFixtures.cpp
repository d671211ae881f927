/*
 * Builds the shared small document through the document's own edit calls, and checks that an edit
 * left it untouched. A DocumentSnapshot copies each piece of state the snapshot covers, and
 * unchangedSince compares the live document against it group by group, reporting only the first
 * group that differs. expectRefused and expectAcceptedWithoutChange run each EditCase on a fresh
 * SmallDocument, so cases never see one another's effects.
 */
#include "DocumentFixtures.h"
#include "DocumentInvariants.h"

namespace quenbarrow::test
{

SmallDocument::SmallDocument()
{
    // An empty id records a test failure but is still returned, so construction carries on and
    // later steps receive the empty id.
    auto expectId = [] (const juce::String& id, const char* what)
    {
        if (id.isEmpty())
            ADD_FAILURE() << "the small document could not create its " << what;
        return id;
    };

    axisX = expectId (document.createAxis ({ 1.0, 0.0, 0.0 }), "x axis");
    axisY = expectId (document.createAxis ({ 0.0, 1.0, 0.0 }), "y axis");
    freeChild = expectId (document.createInflexion ({}, 0.0, { 0.0, 0.0, 5.0 }), "free child");

    // The given position is computed with axisPoint at the same 0.5, so it matches the axis point
    // that a linked node must sit on.
    linkedChild = expectId (document.createInflexion (axisY, 0.5, axisPoint (axis (axisY), 0.5)), "linked child");
    pairMember = expectId (document.createInflexion (axisX, 0.5, axisPoint (axis (axisX), 0.5)), "chiral pair member");
    pairMirror = expectId (document.makeChiralMirror (pairMember), "chiral mirror");
    edge = expectId (document.createEdge (freeChild, linkedChild), "edge");

    // The inner axis and the grandchild are created while the free child is entered; leave returns
    // to the root before the selection is cleared.
    document.enter (freeChild);
    innerAxis = expectId (document.createAxis ({ 0.0, 0.0, 1.0 }), "inner axis");
    grandchild = expectId (document.createInflexion ({}, 0.0, { 3.0, 0.0, 0.0 }), "grandchild");
    document.leave();

    document.setSelection ({});
    document.cancelCoalescing();
    // Installed last, so the onChanged calls made while building the fixture are not counted.
    document.onChanged = [this] { ++notifications; };
}

const Axis& SmallDocument::axis (const juce::String& id) const
{
    auto* found = document.findAxis (id);
    // An unknown id throws std::out_of_range, as node's use of at does, rather than handing back a
    // null reference.
    if (found == nullptr)
        throw std::out_of_range ("no axis " + id.toStdString());
    return *found;
}

DocumentSnapshot::DocumentSnapshot (const Document& document)
    : content (document.state()), workspace (document.workspaceId()), selection (document.selection()),
      undoDepth (document.undoStack().size()), redoDepth (document.redoStack().size()),
      nextRevision (document.nextRevisionNumber()), coalesceKey (document.coalesceKey()),
      coalescing (document.isCoalescing())
{
}

::testing::AssertionResult unchangedSince (const Document& document, const DocumentSnapshot& before)
{
    if (document.rootId() != before.content.rootId || document.nodes() != before.content.nodes)
        return ::testing::AssertionFailure() << "the content changed";
    if (document.revision() != before.content.revision || document.nextRevisionNumber() != before.nextRevision)
        return ::testing::AssertionFailure() << "the revision changed";
    if (document.workspaceId() != before.workspace || document.selection() != before.selection)
        return ::testing::AssertionFailure() << "the workspace or the selection changed";
    if (document.undoStack().size() != before.undoDepth || document.redoStack().size() != before.redoDepth)
        return ::testing::AssertionFailure() << "the history changed";
    if (document.coalesceKey() != before.coalesceKey || document.isCoalescing() != before.coalescing)
        return ::testing::AssertionFailure() << "the coalescing state changed";
    return ::testing::AssertionSuccess();
}

namespace
{
    void expectUnchangedAfterEach (const std::vector<EditCase>& cases, bool expectedResult)
    {
        for (auto& edit : cases)
        {
            SCOPED_TRACE (edit.name);
            SmallDocument fixture;
            // prepare runs before the snapshot, so its edits are part of the baseline. ASSERT_TRUE
            // returns from this function, so an invalid prepared document also abandons every
            // remaining case.
            if (edit.prepare)
            {
                edit.prepare (fixture);
                ASSERT_TRUE (documentIsValid (fixture.document));
            }

            const DocumentSnapshot before (fixture.document);
            // Read after prepare, so only notifications caused by attempt count against it.
            const auto notified = fixture.notifications;
            EXPECT_EQ (edit.attempt (fixture), expectedResult);
            EXPECT_TRUE (unchangedSince (fixture.document, before));
            EXPECT_EQ (fixture.notifications, notified);
        }
    }
} // namespace

void expectRefused (const std::vector<EditCase>& cases)
{
    expectUnchangedAfterEach (cases, false);
}

void expectAcceptedWithoutChange (const std::vector<EditCase>& cases)
{
    expectUnchangedAfterEach (cases, true);
}

} // namespace quenbarrow::test
