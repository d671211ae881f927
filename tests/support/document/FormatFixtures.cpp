/*
 * Builds the format tests' fixture directly from records rather than through document edits, with
 * helpers for turning it into JSON, files and back. makeFormatFixture assembles nodes with
 * makeNode and makeAxis, puts linked nodes on their axes with link, and inserts them into a
 * DocumentState. fixtureJson hands that state, and optionally makeFixtureView, to
 * writeInflexionDocument. The file helpers write into temporaryFolder, readText reads a file back
 * through readInflexionDocument and then deletes its folder, and sameNodesBitForBit compares nodes
 * down to the bits of each double.
 */
#include "FormatFixtures.h"

#include "document/format/JsonText.h"
#include "support/TestSupport.h"

#include <cstring>

namespace quenbarrow::test
{
namespace
{
    InflexionNode makeNode (const juce::String& id, const juce::String& parent, Vec3 position, double radius,
                            const juce::String& name, std::uint32_t colour, int style)
    {
        InflexionNode node;
        node.id = id;
        node.parent = parent;
        node.position = position;
        node.radius = radius;
        node.properties.name = name;
        // The description is derived from the name, e.g. "Free description", so every node carries
        // a different non-empty name and description.
        node.properties.description = name + " description";
        node.properties.colour = juce::Colour (colour);
        node.properties.style = style;
        return node;
    }

    Axis makeAxis (const juce::String& id, Vec3 direction, const juce::String& name)
    {
        Axis axis;
        axis.id = id;
        axis.direction = direction;
        axis.properties.name = name;
        axis.properties.colour = juce::Colour (0xff102030);
        axis.properties.style = 1;
        return axis;
    }

    void link (InflexionNode& node, const Axis& axis, double axisPosition)
    {
        node.axisId = axis.id;
        node.axisPosition = axisPosition;
        // The position comes from axisPoint, so a linked node lies exactly on its axis point;
        // setting only axisId and axisPosition would leave whatever position makeNode gave.
        node.position = axisPoint (axis, axisPosition);
    }
} // namespace

DocumentState makeFormatFixture()
{
    auto root = makeNode ("root", {}, {}, 0.45, "Workspace", 0xff75c8dd, 0);
    auto ax = makeAxis ("ax", { 1.0, 0.0, 0.0 }, "Axis X");
    ax.positiveLabel = "right";
    ax.negativeLabel = "left";
    ax.radiusLabel = "size";
    ax.usePercentage = true;
    auto ay = makeAxis ("ay", { 0.0, 1.0, 0.0 }, "Axis Y");
    ay.gamut = 0.75;
    ay.warp = -0.25;
    ay.bias = 0.125;
    root.axes = { ax, ay };

    auto free = makeNode ("free", "root", { 0.0, 0.0, 5.0 }, 0.5, "Free", 0xff112233, 1);
    // 0x80445566 here and 0x0a0000ff on big have alpha below full, so the fixture includes
    // translucent colours.
    auto linked = makeNode ("linked", "root", {}, 0.45, "Linked", 0x80445566, 2);
    link (linked, ay, 0.5);
    auto pair = makeNode ("pair", "root", {}, 0.45, "Pair", 0xff778899, 0);
    link (pair, ax, 0.3);
    // Both sides of the pair are set by hand, since no mirror edit runs here; each must name the
    // other and sit at the opposite axis position.
    pair.chiralMirrorId = "mirror";
    auto mirror = makeNode ("mirror", "root", {}, 0.45, "Mirror", 0xffaabbcc, 0);
    link (mirror, ax, -0.3);
    mirror.chiralMirrorId = "pair";
    auto big = makeNode ("big", "root", { 0.0, 0.0, -5.0 }, 1.0, "Big", 0x0a0000ff, 1);

    Edge edge;
    edge.id = "edge";
    edge.from = "free";
    edge.to = "linked";
    edge.properties.name = "Edge";
    edge.properties.colour = juce::Colour (0xffddeeff);
    root.edges = { edge };
    root.children = { "free", "linked", "pair", "mirror", "big" };

    auto inner = makeNode ("inner", "free", { 0.0, 0.0, 3.0 }, 1.0, "Inner", 0xff000000, 0);
    free.children = { "inner" };
    auto deep = makeNode ("deep", "inner", {}, 2.0, "Deep", 0xffffffff, 2);
    inner.children = { "deep" };

    DocumentState state;
    state.rootId = "root";
    for (auto* node : { &root, &free, &linked, &pair, &mirror, &big, &inner, &deep })
        state.nodes.insert (*node);
    return state;
}

ViewState makeFixtureView()
{
    ViewState view;
    view.workspace = "root";
    view.selection = { SelectionKind::inflexion, "free" };
    view.yaw = 0.5;
    view.pitch = -0.25;
    view.zoom = 2.0;
    view.pivot = { 1.0, 2.0, 3.0 };
    view.panX = 10.0;
    view.panY = -20.0;
    view.anchor = "free";
    return view;
}

juce::var fixtureJson (bool withView)
{
    auto state = makeFormatFixture();
    return writeInflexionDocument (state, state.rootId,
                                   withView ? std::optional<ViewState> (makeFixtureView()) : std::nullopt);
}

juce::DynamicObject* findNodeJson (const juce::var& document, const juce::String& id)
{
    // Returns null when "nodes" is missing or is not an array, or when no entry has the id; with
    // duplicate ids the first match wins.
    if (auto* nodes = document["nodes"].getArray())
        for (auto& node : *nodes)
            if (node["id"].toString() == id)
                return node.getDynamicObject();
    return nullptr;
}

juce::String documentText (const juce::var& document)
{
    auto bytes = renderJsonText (document);
    // The bytes are decoded as UTF-8 with an explicit length, so no terminating zero is needed.
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

juce::File writeBytesToFile (const void* data, std::size_t size, const juce::String& name)
{
    auto file = temporaryFolder().getChildFile (name);
    juce::FileOutputStream out (file);
    // EXPECT rather than ASSERT, so a failed open records a failure but the file is still written
    // to and returned.
    EXPECT_TRUE (out.openedOk());
    out.write (data, size);
    out.flush();
    return file;
}

juce::File writeTextToFile (const juce::String& text, const juce::String& name)
{
    return writeBytesToFile (text.toRawUTF8(), text.getNumBytesAsUTF8(), name);
}

juce::Result readText (const juce::String& text, DocumentState& state, std::optional<ViewState>& view)
{
    auto file = writeTextToFile (text);
    auto result = readInflexionDocument (file, state, view);
    // Removes the whole folder the file was written into, whether or not the read succeeded.
    file.getParentDirectory().deleteRecursively();
    return result;
}

bool sameBits (double a, double b)
{
    // Compares the stored representations: 0.0 and -0.0 are equal under == but differ here, while
    // two NaNs with identical bits match here though == says they differ.
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

::testing::AssertionResult sameNodesBitForBit (const NodeMap& a, const NodeMap& b)
{
    auto sameVec = [] (Vec3 p, Vec3 q) { return sameBits (p.x, q.x) && sameBits (p.y, q.y) && sameBits (p.z, q.z); };
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "different node counts";
    for (auto& node : a)
    {
        auto* other = b.find (node.id);
        // operator== treats 0.0 and -0.0 as equal, so the bit checks that follow catch a lost sign
        // that == lets through.
        if (other == nullptr || *other != node)
            return ::testing::AssertionFailure() << "node " << node.id << " differs";
        if (! sameVec (node.position, other->position) || ! sameBits (node.radius, other->radius)
            || ! sameBits (node.axisPosition, other->axisPosition))
            return ::testing::AssertionFailure() << "node " << node.id << " differs in its bits";
        for (std::size_t i = 0; i < node.axes.size(); ++i)
        {
            auto& p = node.axes[i];
            auto& q = other->axes[i];
            if (! sameVec (p.direction, q.direction) || ! sameBits (p.gamut, q.gamut) || ! sameBits (p.warp, q.warp)
                || ! sameBits (p.bias, q.bias))
                return ::testing::AssertionFailure() << "axis " << p.id << " differs in its bits";
        }
    }
    return ::testing::AssertionSuccess();
}

juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (file.getFileName());
    // Sorted case-sensitively (false means case is not ignored), so two listings compare equal
    // whatever order the file system returned them in.
    names.sort (false);
    return names;
}
} // namespace quenbarrow::test
