// Writes the fuzzer's seed corpus into the folder given on the command line: small valid
// documents of every version made by our writer, and a few that each break one rule.

#include "document/Geometry.h"
#include "document/format/DocumentReader.h"
#include "document/format/DocumentWriter.h"

#include <functional>
#include <iostream>

namespace
{
using namespace quenbarrow;

InflexionNode makeNode (const juce::String& id, const juce::String& parent, Vec3 position, double radius)
{
    InflexionNode node;
    node.id = id;
    node.parent = parent;
    node.position = position;
    node.radius = radius;
    node.properties.name = id;
    node.properties.description = "seed \"" + id + "\" \\ \xc3\xa9";
    node.properties.colour = juce::Colour (0x80a0b0c0);
    return node;
}

/** A root with two axes, a free, a linked and a mirrored pair of children, an edge and a
    grandchild. */
DocumentState makeSeedDocument()
{
    auto root = makeNode ("root", {}, {}, 0.45);
    Axis x, y;
    x.id = "x";
    x.direction = { 1.0, 0.0, 0.0 };
    x.positiveLabel = "more";
    y.id = "y";
    normaliseVector (y.direction, { 0.0, 1.0, 1.0 });
    y.gamut = 0.8;
    y.warp = -0.3;
    y.bias = 0.1;
    root.axes = { x, y };

    auto free = makeNode ("free", "root", { 0.0, 0.0, 6.0 }, 1.5);
    auto linked = makeNode ("linked", "root", axisPoint (y, -0.5), 0.7);
    linked.axisId = "y";
    linked.axisPosition = -0.5;
    auto pair = makeNode ("pair", "root", axisPoint (x, 0.6), 0.4);
    pair.axisId = "x";
    pair.axisPosition = 0.6;
    pair.chiralMirrorId = "mirror";
    auto mirror = makeNode ("mirror", "root", axisPoint (x, -0.6), 0.4);
    mirror.axisId = "x";
    mirror.axisPosition = -0.6;
    mirror.chiralMirrorId = "pair";
    auto inner = makeNode ("inner", "free", { 1.0, 2.0, 3.0 }, 2.0);
    free.children = { "inner" };

    Edge edge;
    edge.id = "edge";
    edge.from = "free";
    edge.to = "pair";
    root.edges = { edge };
    root.children = { "free", "linked", "pair", "mirror" };

    DocumentState state;
    state.rootId = "root";
    for (auto* node : { &root, &free, &linked, &pair, &mirror, &inner })
        state.nodes.insert (*node);
    return state;
}

ViewState makeSeedView()
{
    ViewState view;
    view.workspace = "root";
    view.selection = { SelectionKind::axis, "x" };
    view.yaw = -2.5;
    view.pitch = 1.2;
    view.zoom = 3.5;
    view.pivot = { 0.5, -1.0, 2.0 };
    view.panX = 12.0;
    view.panY = -0.001;
    view.anchor = "linked";
    return view;
}

juce::DynamicObject* nodeIn (const juce::var& document, const char* id)
{
    for (auto& node : *document["nodes"].getArray())
        if (node["id"].toString() == id)
            return node.getDynamicObject();
    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: document_fuzz_seeds <folder>\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const auto state = makeSeedDocument();
    auto write = [&] (const juce::String& name, const std::string& text)
    { folder.getChildFile (name + ".inflexion").replaceWithData (text.data(), text.size()); };
    auto writeChanged = [&] (const juce::String& name, const std::function<void (juce::var&)>& change)
    {
        auto document = writeInflexionDocument (state, "root", makeSeedView());
        change (document);
        write (name, renderJsonText (document));
    };

    write ("whole", renderInflexionDocument (state, "root", makeSeedView()).joined());
    write ("without-view", renderInflexionDocument (state, "root", std::nullopt).joined());
    write ("export", renderInflexionDocument (state, "free", std::nullopt).joined());

    writeChanged ("version-2", [] (juce::var& d) { d.getDynamicObject()->setProperty ("version", 2); });
    writeChanged ("version-1",
                  [&state] (juce::var& d)
                  {
                      auto& axes = state.nodes.at ("root").axes;
                      auto step = [&] (const char* id, int axisStep, const Axis& axis)
                      {
                          nodeIn (d, id)->setProperty ("axisStep", axisStep);
                          nodeIn (d, id)->setProperty ("position", vec3ToJson (axisPoint (axis, axisStep / 11.55)));
                      };
                      d.getDynamicObject()->setProperty ("version", 1);
                      for (auto& node : *d["nodes"].getArray())
                      {
                          node.getDynamicObject()->removeProperty ("axisPosition");
                          node.getDynamicObject()->setProperty ("axisStep", 0);
                      }
                      step ("pair", 7, axes[0]);
                      step ("mirror", -7, axes[0]);
                      step ("linked", -6, axes[1]);
                  });
    writeChanged ("overlapping",
                  [] (juce::var& d) {
                      nodeIn (d, "free")->setProperty ("position", vec3ToJson ({ 6.0, 0.0, 0.0 }));
                  });
    writeChanged ("parallel-axes",
                  [] (juce::var& d)
                  {
                      nodeIn (d, "root")->getProperty ("axes")[1].getDynamicObject()->setProperty (
                          "direction", juce::Array<juce::var>{ -1.0, 0.0, 0.0 });
                  });
    writeChanged ("broken-mirror", [] (juce::var& d) { nodeIn (d, "mirror")->setProperty ("chiralMirrorId", "free"); });
    writeChanged ("bad-view", [] (juce::var& d) { d["view"].getDynamicObject()->setProperty ("anchor", "inner"); });
    writeChanged ("unreachable",
                  [] (juce::var& d) { nodeIn (d, "root")->getProperty ("children").getArray()->remove (0); });

    for (auto& seed : folder.findChildFiles (juce::File::findFiles, false, "*.inflexion"))
    {
        DocumentState read;
        std::optional<ViewState> view;
        auto result = readInflexionDocument (seed, read, view);
        std::cout << seed.getFileName() << ": " << (result.wasOk() ? juce::String ("valid") : result.getErrorMessage())
                  << "\n";
    }
    return 0;
}
