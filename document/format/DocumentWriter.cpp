#include "DocumentWriter.h"

#include "DocumentKeys.h"
#include "JsonText.h"

#include <cstdio>

namespace quenbarrow
{

const DocumentKeys& documentKeys()
{
    static const DocumentKeys keys;
    return keys;
}

juce::String selectionKindToText (SelectionKind kind)
{
    switch (kind)
    {
        case SelectionKind::none:
            return "none";
        case SelectionKind::inflexion:
            return "inflexion";
        case SelectionKind::axis:
            return "axis";
        case SelectionKind::edge:
            return "edge";
    }
    return "none";
}

bool selectionKindFromText (const juce::String& text, SelectionKind& kind)
{
    for (auto candidate : { SelectionKind::none, SelectionKind::inflexion, SelectionKind::axis, SelectionKind::edge })
    {
        if (text == selectionKindToText (candidate))
        {
            kind = candidate;
            return true;
        }
    }
    return false;
}

namespace
{
    juce::String colourToText (juce::Colour colour)
    {
        char text[16];
        std::snprintf (text, sizeof (text), "%08x", (unsigned int)colour.getARGB());
        return text;
    }

    juce::var axisToJson (const Axis& axis)
    {
        auto& k = documentKeys();
        auto* object = new juce::DynamicObject();
        object->setProperty (k.id, axis.id);
        object->setProperty (k.direction, vec3ToJson (axis.direction));
        object->setProperty (k.gamut, axis.gamut);
        object->setProperty (k.warp, axis.warp);
        object->setProperty (k.bias, axis.bias);
        object->setProperty (k.radiusLabel, axis.radiusLabel);
        object->setProperty (k.positiveLabel, axis.positiveLabel);
        object->setProperty (k.negativeLabel, axis.negativeLabel);
        object->setProperty (k.usePercentage, axis.usePercentage);
        object->setProperty (k.properties, propertiesToJson (axis.properties));
        return object;
    }

    juce::var edgeToJson (const Edge& edge)
    {
        auto& k = documentKeys();
        auto* object = new juce::DynamicObject();
        object->setProperty (k.id, edge.id);
        object->setProperty (k.from, edge.from);
        object->setProperty (k.to, edge.to);
        object->setProperty (k.properties, propertiesToJson (edge.properties));
        return object;
    }

    juce::var nodeToJson (const InflexionNode& node, bool isWrittenRoot)
    {
        auto& k = documentKeys();
        auto* object = new juce::DynamicObject();
        object->setProperty (k.id, node.id);
        object->setProperty (k.parent, isWrittenRoot ? juce::String() : node.parent);
        object->setProperty (k.position, vec3ToJson (isWrittenRoot ? Vec3{} : node.position));
        object->setProperty (k.radius, node.radius);
        object->setProperty (k.axisId, isWrittenRoot ? juce::String() : node.axisId);
        object->setProperty (k.axisPosition, isWrittenRoot ? 0.0 : node.axisPosition);
        object->setProperty (k.chiralMirrorId, isWrittenRoot ? juce::String() : node.chiralMirrorId);
        object->setProperty (k.properties, propertiesToJson (node.properties));

        juce::Array<juce::var> axes, edges, children;
        axes.ensureStorageAllocated ((int)node.axes.size());
        for (auto& axis : node.axes)
            axes.add (axisToJson (axis));
        edges.ensureStorageAllocated ((int)node.edges.size());
        for (auto& edge : node.edges)
            edges.add (edgeToJson (edge));
        children.ensureStorageAllocated ((int)node.children.size());
        for (auto& child : node.children)
            children.add (child);

        object->setProperty (k.axes, std::move (axes));
        object->setProperty (k.edges, std::move (edges));
        object->setProperty (k.children, std::move (children));
        return object;
    }

    juce::var viewToJson (const ViewState& view)
    {
        auto& k = documentKeys();
        auto* selection = new juce::DynamicObject();
        selection->setProperty (k.kind, selectionKindToText (view.selection.kind));
        selection->setProperty (k.id, view.selection.id);

        auto* object = new juce::DynamicObject();
        object->setProperty (k.selection, selection);
        object->setProperty (k.workspace, view.workspace);
        object->setProperty (k.yaw, view.yaw);
        object->setProperty (k.pitch, view.pitch);
        object->setProperty (k.zoom, view.zoom);
        object->setProperty (k.pivot, vec3ToJson (view.pivot));
        object->setProperty (k.pan, juce::Array<juce::var>{ view.panX, view.panY });
        object->setProperty (k.anchor, view.anchor);
        return object;
    }
} // namespace

juce::var vec3ToJson (Vec3 v)
{
    return juce::Array<juce::var>{ v.x, v.y, v.z };
}

juce::var propertiesToJson (const Properties& properties)
{
    auto& k = documentKeys();
    auto* object = new juce::DynamicObject();
    object->setProperty (k.name, properties.name);
    object->setProperty (k.description, properties.description);
    object->setProperty (k.colour, colourToText (properties.colour));
    object->setProperty (k.style, properties.style);
    return object;
}

juce::var writeInflexionDocument (const DocumentState& state, const juce::String& treeRootId,
                                  const std::optional<ViewState>& view)
{
    auto& k = documentKeys();
    auto* document = new juce::DynamicObject();
    juce::var result (document);
    document->setProperty (k.format, documentFormat::formatId);
    document->setProperty (k.version, documentFormat::writtenVersion);
    document->setProperty (k.root, treeRootId);

    // Pre-order, siblings in list order: every node comes before its descendants.
    juce::Array<juce::var> nodes;
    std::vector<juce::String> pending{ treeRootId };
    while (!pending.empty())
    {
        auto id = std::move (pending.back());
        pending.pop_back();
        auto& node = state.nodes.at (id);
        nodes.add (nodeToJson (node, id == treeRootId));
        pending.insert (pending.end(), node.children.rbegin(), node.children.rend());
    }
    document->setProperty (k.nodes, std::move (nodes));

    if (view.has_value())
        document->setProperty (k.view, viewToJson (*view));
    return result;
}

juce::MemoryBlock renderDocumentText (const juce::var& document)
{
    juce::MemoryBlock text;
    {
        juce::MemoryOutputStream out (text, false);
        writeJsonText (out, document);
    } // the stream trims the block to what was written
    return text;
}

} // namespace quenbarrow
