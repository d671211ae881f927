/*
 * Builds the named seed texts for the document reader's fuzzer, each paired with the reader
 * message it should give, empty for a valid document. Valid seeds are DocumentState values
 * rendered by the writer. Seeds that break a rule take the writer's juce::var tree of the seed
 * document, change one thing through changed() and render that, so a change is not limited to what
 * DocumentState can hold; the last few are raw texts. The seed document's linked inflexions sit
 * exactly on their axis points, so it reads back unchanged.
 */
#include "DocumentSeedCorpus.h"

#include "document/Geometry.h"
#include "document/format/DocumentReader.h"
#include "document/format/DocumentWriter.h"

#include <cmath>
#include <functional>

namespace quenbarrow
{

namespace
{
    namespace messages = readerMessages;

    // The description holds a quote, a backslash and bytes above 0x7F, so every seed runs through
    // the writer's string escaping.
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

    Axis makeAxis (const juce::String& id, Vec3 direction)
    {
        Axis axis;
        axis.id = id;
        // The direction is stored normalised, so y's (0, 1, 1) becomes a unit vector.
        normaliseVector (axis.direction, direction);
        return axis;
    }

    DocumentState stateOf (const juce::String& rootId, std::initializer_list<const InflexionNode*> nodes)
    {
        DocumentState state;
        state.rootId = rootId;
        // Each node is copied into state.nodes.
        for (auto* node : nodes)
            state.nodes.insert (*node);
        return state;
    }

    /** A root with two axes, a free, a linked and a mirrored pair of children, an edge and a
        grandchild. */
    DocumentState makeSeedDocument()
    {
        auto root = makeNode ("root", {}, {}, 0.45);
        auto x = makeAxis ("x", { 1.0, 0.0, 0.0 });
        x.positiveLabel = "more";
        auto y = makeAxis ("y", { 0.0, 1.0, 1.0 });
        y.gamut = 0.8;
        y.warp = -0.3;
        y.bias = 0.1;
        root.axes = { x, y };

        // free is placed by hand, while linked, pair and mirror take their positions from
        // axisPoint at their own axisPosition, so they lie exactly on their axis points.
        auto free = makeNode ("free", "root", { 0.0, 0.0, 6.0 }, 1.5);
        auto linked = makeNode ("linked", "root", axisPoint (y, -0.5), 0.7);
        linked.axisId = "y";
        linked.axisPosition = -0.5;
        auto pair = makeNode ("pair", "root", axisPoint (x, 0.6), 0.4);
        pair.axisId = "x";
        pair.axisPosition = 0.6;
        // pair and mirror name each other and sit at 0.6 and -0.6 along x; broken-mirror later
        // breaks one side.
        pair.chiralMirrorId = "mirror";
        auto mirror = makeNode ("mirror", "root", axisPoint (x, -0.6), 0.4);
        mirror.axisId = "x";
        mirror.axisPosition = -0.6;
        mirror.chiralMirrorId = "pair";
        auto inner = makeNode ("inner", "free", { 1.0, 2.0, 3.0 }, 2.0);
        // inner is free's child and is listed in free's children, which makes it a grandchild of
        // the root.
        free.children = { "inner" };

        Edge edge;
        edge.id = "edge";
        edge.from = "free";
        edge.to = "pair";
        root.edges = { edge };
        // Each child whose parent is root is listed once here; unlisted-child removes the first
        // entry.
        root.children = { "free", "linked", "pair", "mirror" };

        return stateOf ("root", { &root, &free, &linked, &pair, &mirror, &inner });
    }

    ViewState makeSeedView (SelectionKind kind = SelectionKind::axis, const juce::String& selected = "x")
    {
        ViewState view;
        view.workspace = "root";
        view.selection = { kind, selected };
        view.yaw = -2.5;
        view.pitch = 1.2;
        view.zoom = 3.5;
        view.pivot = { 0.5, -1.0, 2.0 };
        view.panX = 12.0;
        view.panY = -0.001;
        // The anchor names a child of the workspace root; bad-view changes it to the grandchild
        // inner.
        view.anchor = "linked";
        return view;
    }

    /** Unit directions spread over the upper half of the sphere, none parallel to another. */
    std::vector<Vec3> spreadDirections (int count)
    {
        std::vector<Vec3> directions;
        for (int i = 0; i < count; ++i)
        {
            // z is (i + 0.5) / count, strictly between 0 and 1 and different for each i, so no two
            // directions are equal and none is opposite another, which would need a negative z;
            // with count 40, i = 0 gives 0.0125.
            const auto z = (i + 0.5) / count;
            const auto angle = i * 2.399963229728653;
            // r keeps each vector at unit length.
            const auto r = std::sqrt (1.0 - z * z);
            directions.push_back ({ r * std::cos (angle), r * std::sin (angle), z });
        }
        return directions;
    }

    /** A root with more axes than the reader compares pairwise. */
    DocumentState makeManyAxes()
    {
        auto root = makeNode ("root", {}, {}, 0.45);
        int index = 0;
        for (auto direction : spreadDirections (40))
            root.axes.push_back (makeAxis ("a" + juce::String (index++), direction));
        return stateOf ("root", { &root });
    }

    /** A root with 48 children of several sizes on a grid, more than the overlap test
        compares pairwise; with edgeCount edges between them. */
    DocumentState makeManySiblings (int edgeCount)
    {
        auto root = makeNode ("root", {}, {}, 0.45);
        std::vector<InflexionNode> children;
        for (int i = 0; i < 48; ++i)
        {
            // The centres lie on a 4 by 4 by 3 grid 2.5 apart, so i = 17 sits at (-1.25, -3.75,
            // 0). Radii run from 0.2 to 1.2 with i % 5, so two neighbours' radii sum to at most
            // 2.4 and no two children overlap.
            const Vec3 at{ -3.75 + 2.5 * (i % 4), -3.75 + 2.5 * ((i / 4) % 4), -2.5 + 2.5 * (i / 16) };
            children.push_back (makeNode ("c" + juce::String (i), "root", at, 0.2 + 0.25 * (i % 5)));
            root.children.push_back (children.back().id);
        }
        // Edges join the children in pair order, c0 to c1, then c0 to c2 and so on; 48 children
        // give 1128 pairs, so 1030 edges fit. made rises with each step of the inner loop, which
        // ends both loops once edgeCount edges are made.
        for (int from = 0, made = 0; from < 48 && made < edgeCount; ++from)
            for (int to = from + 1; to < 48 && made < edgeCount; ++to, ++made)
            {
                Edge edge;
                edge.id = "e" + juce::String (made);
                edge.from = children[(size_t)from].id;
                edge.to = children[(size_t)to].id;
                root.edges.push_back (edge);
            }

        DocumentState state;
        state.rootId = "root";
        state.nodes.insert (root);
        for (auto& child : children)
            state.nodes.insert (child);
        return state;
    }

    juce::DynamicObject* nodeIn (const juce::var& document, const char* id)
    {
        // The document must have a "nodes" array; the result is null when no node has the id.
        for (auto& node : *document["nodes"].getArray())
            if (node["id"].toString() == id)
                return node.getDynamicObject();
        return nullptr;
    }

    juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        auto* object = new juce::DynamicObject();
        for (auto& [key, value] : properties)
            object->setProperty (key, value);
        // The returned var holds the new object by reference count.
        return object;
    }

    std::string text (const DocumentState& state, const std::optional<ViewState>& view = std::nullopt)
    {
        return renderInflexionDocument (state, state.rootId, view).joined();
    }

    std::string changed (const DocumentState& state, const std::optional<ViewState>& view,
                         const std::function<void (juce::var&)>& change)
    {
        // The change works on the var tree, not on the DocumentState, so a seed can hold values
        // that DocumentState and the writer would not produce.
        auto document = writeInflexionDocument (state, state.rootId, view);
        change (document);
        return renderJsonText (document);
    }
} // namespace

std::vector<DocumentSeed> makeDocumentSeeds()
{
    const auto state = makeSeedDocument();
    const auto view = makeSeedView();
    // Each changed seed starts from the same state and view.
    auto changedSeed = [&] (const std::function<void (juce::var&)>& change) { return changed (state, view, change); };

    std::vector<DocumentSeed> seeds;
    auto add = [&seeds] (const char* name, std::string seedText, const juce::String& message = {}) {
        seeds.push_back ({ name, std::move (seedText), message });
    };

    // Valid documents.
    add ("whole", text (state, view));
    add ("without-view", text (state));
    // Written with free as the root passed to the writer.
    add ("export", renderInflexionDocument (state, "free", std::nullopt).joined());
    add ("view-selecting-nothing", text (state, makeSeedView (SelectionKind::none, {})));
    add ("view-selecting-an-inflexion", text (state, makeSeedView (SelectionKind::inflexion, "pair")));
    add ("view-selecting-an-edge", text (state, makeSeedView (SelectionKind::edge, "edge")));
    add ("version-2", changedSeed ([] (juce::var& d) { d.getDynamicObject()->setProperty ("version", 2); }));
    add ("version-1", changedSeed (
                          [&state] (juce::var& d)
                          {
                              // Every node first gets axisStep 0 in place of axisPosition; the
                              // three linked nodes then get steps and positions from axisPoint at
                              // axisStep / 11.55, so pair's 7 gives about 0.606 rather than its
                              // 0.6.
                              auto& axes = state.nodes.at ("root").axes;
                              auto step = [&] (const char* id, int axisStep, const Axis& axis)
                              {
                                  nodeIn (d, id)->setProperty ("axisStep", axisStep);
                                  nodeIn (d, id)->setProperty ("position",
                                                               vec3ToJson (axisPoint (axis, axisStep / 11.55)));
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
                          }));
    {
        // Numbers below the smallest normal double, which the writer spells with the point moved.
        auto tiny = state;
        // Values below 1e-308, which formatJsonDouble writes with the point moved.
        tiny.nodes.edit ("free")->position.y = 4.9406564584124654e-324;
        tiny.nodes.edit ("inner")->position.x = -2.2250738585072e-310;
        auto& y = tiny.nodes.edit ("root")->axes[1];
        y.bias = 1e-315;
        // Changing y.bias may move y's points, so linked is put back on its axis point.
        tiny.nodes.edit ("linked")->position = axisPoint (y, -0.5);
        auto tinyView = view;
        tinyView.panY = 3.5e-320;
        add ("subnormal-numbers", text (tiny, tinyView));
    }
    add ("many-axes", text (makeManyAxes()));
    add ("many-siblings", text (makeManySiblings (0)));
    // 1030 edges, 48 children and the root give more than a thousand ids.
    add ("over-a-thousand-ids", text (makeManySiblings (1030)));

    // Each breaks one rule.
    add ("overlapping",
         changedSeed (
             [] (juce::var& d) {
                 // Moves free to (6, 0, 0); the seed expects the overlap message.
                 nodeIn (d, "free")->setProperty ("position", vec3ToJson ({ 6.0, 0.0, 0.0 }));
             }),
         messages::overlap);
    {
        auto crowded = makeManySiblings (0);
        // c47 has radius 0.7 and c0 has 0.2, so at 0.1 apart they overlap, among 48 siblings, more
        // than the 32 that anySpheresOverlap compares pairwise.
        crowded.nodes.edit ("c47")->position = crowded.nodes.at ("c0").position + Vec3{ 0.1, 0.0, 0.0 };
        add ("overlapping-among-many-siblings", text (crowded), messages::overlap);
    }
    add ("parallel-axes",
         changedSeed (
             [] (juce::var& d)
             {
                 // Gives the second axis the direction opposite to x.
                 nodeIn (d, "root")->getProperty ("axes")[1].getDynamicObject()->setProperty (
                     "direction", juce::Array<juce::var>{ -1.0, 0.0, 0.0 });
             }),
         messages::parallelAxes);
    {
        auto parallel = makeManyAxes();
        auto& axes = parallel.nodes.edit ("root")->axes;
        // Adds a 41st axis pointing opposite a3, among the 40 from makeManyAxes.
        axes.push_back (makeAxis ("opposite", -axes[3].direction));
        add ("parallel-among-many-axes", text (parallel), messages::parallelAxes);
    }
    // mirror now names free, which does not name it back.
    add ("broken-mirror",
         changedSeed ([] (juce::var& d) { nodeIn (d, "mirror")->setProperty ("chiralMirrorId", "free"); }),
         messages::invalidChiralPair);
    add ("bad-view", changedSeed ([] (juce::var& d) { d["view"].getDynamicObject()->setProperty ("anchor", "inner"); }),
         messages::invalidView);
    // Removes "free", the first of root's children, so no node lists free as a child.
    add ("unlisted-child",
         changedSeed ([] (juce::var& d) { nodeIn (d, "root")->getProperty ("children").getArray()->remove (0); }),
         messages::notOneParent);
    add ("duplicate-edge",
         changedSeed (
             [] (juce::var& d)
             {
                 auto* edges = nodeIn (d, "root")->getProperty ("edges").getArray();
                 // A second edge between pair and free in the opposite direction, with a copy of
                 // the first edge's properties; the seed expects the reader to call it a
                 // duplicate.
                 edges->add (makeObject ({ { "id", "back" },
                                           { "from", "pair" },
                                           { "to", "free" },
                                           { "properties", (*edges)[0]["properties"] } }));
             }),
         messages::duplicateEdge);
    add ("unreachable-pair",
         changedSeed (
             [] (juce::var& d)
             {
                 // Two inflexions that list each other, apart from the root's tree.
                 for (auto [id, other] : { std::pair{ "a", "b" }, std::pair{ "b", "a" } })
                 {
                     // Each of the two names the other as parent and as its only child, so they
                     // form a closed pair that no path from the root reaches.
                     auto node = makeObject ({ { "id", id },
                                               { "parent", other },
                                               { "position", vec3ToJson ({}) },
                                               { "radius", 0.45 },
                                               { "axisId", "" },
                                               { "axisPosition", 0.0 },
                                               { "chiralMirrorId", "" },
                                               { "properties", propertiesToJson ({}) },
                                               { "axes", juce::Array<juce::var>() },
                                               { "edges", juce::Array<juce::var>() },
                                               { "children", juce::Array<juce::var>{ other } } });
                     d["nodes"].getArray()->add (node);
                 }
             }),
         messages::unreachable);
    // radiusLabel is given as the number 5 instead of text.
    add ("radius-label-not-text",
         changedSeed (
             [] (juce::var& d)
             { nodeIn (d, "root")->getProperty ("axes")[0].getDynamicObject()->setProperty ("radiusLabel", 5); }),
         messages::invalidRadiusLabel);

    // Inputs the fuzzer once found faults with.
    add ("long-exponent-twice", "{\"a\":0e8300000000e8300000000}", "1:18: error: Syntax error in number");
    // Raw texts keep the exact line and column that the expected parser message reports.
    add ("long-exponent-twice-in-array", "{\"s\":[0e5000000000e5000000000]}", "1:19: error: Syntax error in number");
    add ("empty-member-name", "{\"\":[]}", "1:3: error: Invalid property name");
    return seeds;
}

} // namespace quenbarrow
