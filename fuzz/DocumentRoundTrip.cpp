/*
 * Reads bytes as a document and, when the reader accepts them, writes the result from its root,
 * reads that text again and returns a message at the first difference in root, nodes or view.
 * Refused bytes are not reported, and neither are documents whose linked nodes do not sit exactly
 * on their axis points.
 */
#include "DocumentRoundTrip.h"

#include "document/Geometry.h"
#include "document/format/DocumentReader.h"
#include "document/format/DocumentWriter.h"

namespace quenbarrow
{

namespace
{
    /** Version 1 keeps linked inflexions where the file puts them, near their axis points; the
        later versions put them exactly there, so only such documents read back unchanged. */
    bool everyLinkedNodeOnItsPoint (const DocumentState& state)
    {
        for (auto& node : state.nodes)
        {
            if (node.axisId.isEmpty())
                continue;
            auto* parent = state.nodes.find (node.parent);
            auto* axis = parent != nullptr ? parent->findAxis (node.axisId) : nullptr;
            // The comparison is exact: a linked node passes only if its stored position equals
            // what axisPoint gives, and a missing parent or axis fails it as well.
            if (axis == nullptr || axisPoint (*axis, node.axisPosition) != node.position)
                return false;
        }
        return true;
    }
} // namespace

const char* documentRoundTripFault (const char* bytes, std::size_t size)
{
    DocumentState state;
    std::optional<ViewState> view;
    // Refused bytes give no message; only what the reader accepts is checked further.
    if (readInflexionBytes (bytes, size, state, view).failed())
        return nullptr;

    if (!state.nodes.contains (state.rootId))
        return "accepted a document without its root";
    if (!everyLinkedNodeOnItsPoint (state))
        return nullptr;

    // joined() gives the rendered document as one string, which is read back as bytes.
    const auto text = renderInflexionDocument (state, state.rootId, view).joined();
    DocumentState again;
    std::optional<ViewState> viewAgain;
    if (readInflexionBytes (text.data(), text.size(), again, viewAgain).failed())
        return "a document we accepted and wrote does not read back";
    if (again.rootId != state.rootId || !(again.nodes == state.nodes))
        return "the nodes changed on the way";
    if (!(viewAgain == view))
        return "the view changed on the way";
    return nullptr;
}

} // namespace quenbarrow
