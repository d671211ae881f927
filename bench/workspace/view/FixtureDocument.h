#pragma once

#include "document/Document.h"
#include "tests/support/workspace/WorkspaceFixture.h"

namespace quenbarrow::bench
{
/** The fixture's root children and grandchildren, made through the document's edits, with nothing
    selected and no edit left open for coalescing. */
inline void buildFromFixture (Document& document, const test::WorkspaceFixture& fixture)
{
    for (auto& childId : fixture.node (fixture.rootId()).children)
    {
        const auto& child = fixture.node (childId);
        const auto id = document.createInflexion ({}, 0.0, child.position);
        document.setRadius (id, child.radius);
        if (child.children.empty())
            continue;
        document.enter (id);
        for (auto& grandchildId : child.children)
            document.createInflexion ({}, 0.0, fixture.node (grandchildId).position);
        document.leave();
    }
    document.setSelection ({});
    document.cancelCoalescing();
}
} // namespace quenbarrow::bench
