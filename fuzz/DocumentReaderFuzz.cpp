// Feeds arbitrary bytes to the document reader. Whatever it accepts must be a document that
// our writer writes and the reader reads back to the very same records.

#include "document/Geometry.h"
#include "document/format/DocumentReader.h"
#include "document/format/DocumentWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "document_reader_fuzz: %s\n", what);
        std::abort();
    }
}

/** Version 1 keeps linked inflexions where the file puts them, near their axis points; the
    later versions put them exactly there, so only such documents read back unchanged. */
bool everyLinkedNodeOnItsPoint (const quenbarrow::DocumentState& state)
{
    for (auto& node : state.nodes)
    {
        if (node.axisId.isEmpty())
            continue;
        auto* parent = state.nodes.find (node.parent);
        auto* axis = parent != nullptr ? parent->findAxis (node.axisId) : nullptr;
        if (axis == nullptr || quenbarrow::axisPoint (*axis, node.axisPosition) != node.position)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace quenbarrow;

    DocumentState state;
    std::optional<ViewState> view;
    if (readInflexionBytes (reinterpret_cast<const char*> (data), size, state, view).failed())
        return 0;

    require (state.nodes.contains (state.rootId), "accepted a document without its root");
    if (! everyLinkedNodeOnItsPoint (state))
        return 0;

    const auto text = renderInflexionDocument (state, state.rootId, view).joined();
    DocumentState again;
    std::optional<ViewState> viewAgain;
    const auto result = readInflexionBytes (text.data(), text.size(), again, viewAgain);
    require (result.wasOk(), "a document we accepted and wrote does not read back");
    require (again.rootId == state.rootId && again.nodes == state.nodes, "the nodes changed on the way");
    require (viewAgain == view, "the view changed on the way");
    return 0;
}
