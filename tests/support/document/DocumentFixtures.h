#pragma once

#include "document/Document.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quenbarrow::test
{
/** The small document most edit tests start from, built through the document's own edits.

    In the root workspace: axis x along (1, 0, 0) and axis y along (0, 1, 0); a free child at
    (0, 0, 5); a child linked to y at 0.5, so at (0, 5.775, 0); a chiral pair on x, the member
    at 0.5 and its mirror at -0.5; an edge from the free child to the linked child. Every
    inflexion has radius 0.45. Inside the free child: innerAxis along (0, 0, 1) and a free
    grandchild at (3, 0, 0). Afterwards the root is the workspace, nothing is selected and no
    gesture is armed; notifications counts the onChanged calls from then on.
*/
struct SmallDocument
{
    SmallDocument();
    SmallDocument (const SmallDocument&) = delete;
    SmallDocument& operator= (const SmallDocument&) = delete;

    const InflexionNode& node (const juce::String& id) const { return document.nodes().at (id); }
    const Axis& axis (const juce::String& id) const;

    Document document;
    int notifications = 0;

    juce::String axisX, axisY;
    juce::String freeChild, linkedChild, pairMember, pairMirror;
    juce::String edge;
    juce::String innerAxis, grandchild;
};

/** Everything an edit may touch, for proving that a refused edit touched nothing. */
struct DocumentSnapshot
{
    explicit DocumentSnapshot (const Document& document);

    DocumentState content;
    juce::String workspace;
    Selection selection;
    std::size_t undoDepth, redoDepth;
    std::int64_t nextRevision;
    juce::String coalesceKey;
    bool coalescing;
};

/** Content, workspace, selection, history and coalescing all as in the snapshot. */
::testing::AssertionResult unchangedSince (const Document& document, const DocumentSnapshot& before);

/** One edit tried on a fresh small document. prepare (optional) makes accepted edits first;
    attempt returns whether its edit was accepted (a creator: whether it returned an id). */
struct EditCase
{
    const char* name;
    std::function<void (SmallDocument&)> prepare;
    std::function<bool (SmallDocument&)> attempt;
};

/** Every edit must be refused: false, with content, selection, history and coalescing as they
    were and nobody notified. */
void expectRefused (const std::vector<EditCase>& cases);

/** Every edit asks for the state as it is: true, and otherwise as if refused. */
void expectAcceptedWithoutChange (const std::vector<EditCase>& cases);
} // namespace quenbarrow::test
