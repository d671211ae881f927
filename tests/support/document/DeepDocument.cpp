/*
 * Builds the deep test document by repeated edits. It names the root, then for each lower level
 * creates one large inflexion and two small siblings in the current workspace, names the large
 * one, enters it and records its id in path. After the loop the selection is cleared, coalescing
 * is cancelled and a view provider is installed that reports whatever workspace is current.
 */
#include "DeepDocument.h"

#include <gtest/gtest.h>

namespace quenbarrow::test
{

namespace
{
    // Leaves the named node selected; the constructor clears the selection only after every level
    // is built.
    void rename (Document& document, const juce::String& id, const juce::String& name)
    {
        document.setSelection ({ SelectionKind::inflexion, id });
        auto properties = *document.selectedProperties();
        properties.name = name;
        if (! document.setSelectedProperties (properties))
            ADD_FAILURE() << "could not name " << name;
    }
} // namespace

const std::vector<juce::String>& DeepDocument::pathNames()
{
    static const std::vector<juce::String> names {
        "Atlas of the Northern Watersheds",
        "Catchments feeding the Lower Quen valley",
        "Tributaries rising above the barrow line",
        "Seasonal springs of the western escarpment",
        "Meltwater channels under the old glacier",
        "Peat bogs holding the autumn floods back",
        "Sphagnum hummocks and their tiny pools",
        "Water beetles living in a single pool",
    };
    return names;
}

DeepDocument::DeepDocument()
{
    path.push_back (document.rootId());
    rename (document, document.rootId(), pathNames().front());
    // The root gets an empty sibling list so that siblings[level] lines up with path[level].
    siblings.emplace_back();

    for (int level = 1; level < levels; ++level)
    {
        const auto next = document.createInflexion ({}, 0.0, { 3.0, 0.0, 0.0 });
        // On failure the constructor returns at once, leaving path and siblings shorter than
        // levels and the selection and coalescing as they were.
        if (next.isEmpty() || ! document.setRadius (next, 5.0))
        {
            ADD_FAILURE() << "could not build level " << level;
            return;
        }
        rename (document, next, pathNames()[(std::size_t) level]);

        std::vector<juce::String> around;
        for (auto place : { Vec3 { -6.0, 2.0, 0.0 }, Vec3 { -2.0, -6.0, 3.0 } })
        {
            const auto sibling = document.createInflexion ({}, 0.0, place);
            document.setRadius (sibling, 1.5);
            around.push_back (sibling);
        }
        siblings.push_back (around);

        document.enter (next);
        path.push_back (next);
    }

    document.setSelection ({});
    document.cancelCoalescing();
    document.viewProvider = [this]
    {
        ViewState view;
        view.workspace = document.workspaceId();
        view.yaw = 0.55;
        view.pitch = 0.35;
        return view;
    };
}
} // namespace quenbarrow::test
