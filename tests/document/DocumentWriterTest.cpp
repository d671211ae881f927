/*
 * Tests the inflexion-document writer and the JSON number formatter it relies on. Writer tests
 * build documents from the format fixtures or from small hand-made DocumentState values, then
 * inspect the juce::var tree from writeInflexionDocument, the text from documentText or
 * renderJsonText, or read the text back with readText to check a round trip. The helpers list keys
 * in insertion order, list node ids in written order, and pass a double through formatJsonDouble
 * and JUCE's parser. The number tests check bit-exact round trips over a fixed table and random
 * bit patterns, and the exact spellings chosen for typical values.
 */
#include "support/document/DocumentInvariants.h"
#include "support/document/FormatFixtures.h"

#include "document/format/JsonText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace quenbarrow::test
{
namespace
{
    // Returns property names in the dynamic object's stored order, which is the order the writer
    // inserted them, so comparing against a fixed list checks key order as well as the key set.
    // The var must hold an object.
    juce::StringArray keysOf (const juce::var& object)
    {
        juce::StringArray keys;
        for (auto& property : object.getDynamicObject()->getProperties())
            keys.add (property.name.toString());
        return keys;
    }

    // Reads the id of each entry of the nodes array, in array order, so tests can check the order
    // in which nodes are written.
    juce::StringArray nodeOrder (const juce::var& document)
    {
        juce::StringArray ids;
        for (auto& node : *document["nodes"].getArray())
            ids.add (node["id"].toString());
        return ids;
    }

    // Wraps the text in brackets so the number is parsed as the first element of an array, then
    // converts that element to a double.
    double parsedBack (const char* text, std::size_t size)
    {
        auto parsed = juce::JSON::parse ("[" + juce::String (text, size) + "]");
        return static_cast<double> (parsed[0]);
    }

    // formatJsonDouble writes into the buffer and returns how many characters it wrote, so the
    // text is taken by length rather than as a terminated string; jsonNumberMaxLength sizes the
    // buffer.
    double throughOurText (double value)
    {
        char buffer[jsonNumberMaxLength];
        return parsedBack (buffer, formatJsonDouble (value, buffer));
    }
} // namespace

TEST (DocumentWriter, WritesKeysInTheirOrder)
{
    // fixtureJson() includes a view object; fixtureJson (false) omits it, and then no view key is
    // written at all.
    auto document = fixtureJson();
    EXPECT_EQ (keysOf (document), juce::StringArray ({ "format", "version", "root", "nodes", "view" }));
    EXPECT_EQ (keysOf (fixtureJson (false)), juce::StringArray ({ "format", "version", "root", "nodes" }));

    auto* root = findNodeJson (document, "root");
    EXPECT_EQ (keysOf (root), juce::StringArray ({ "id", "parent", "position", "radius", "axisId", "axisPosition",
                                                   "chiralMirrorId", "properties", "axes", "edges", "children" }));
    EXPECT_EQ (keysOf (root->getProperty ("axes")[0]),
               juce::StringArray ({ "id", "direction", "gamut", "warp", "bias", "radiusLabel", "positiveLabel",
                                    "negativeLabel", "usePercentage", "properties" }));
    EXPECT_EQ (keysOf (root->getProperty ("edges")[0]), juce::StringArray ({ "id", "from", "to", "properties" }));
    EXPECT_EQ (keysOf (root->getProperty ("properties")),
               juce::StringArray ({ "name", "description", "colour", "style" }));
    EXPECT_EQ (keysOf (document["view"]),
               juce::StringArray ({ "selection", "workspace", "yaw", "pitch", "zoom", "pivot", "pan", "anchor" }));
    EXPECT_EQ (keysOf (document["view"]["selection"]), juce::StringArray ({ "kind", "id" }));

    EXPECT_EQ (document["format"].toString(), "Quenbarrow.Inflexion");
    // Types matter as well as values: version and style must be integers, radius a double and
    // usePercentage a bool.
    EXPECT_TRUE (document["version"].isInt());
    EXPECT_EQ ((int) document["version"], 3);
    EXPECT_TRUE (root->getProperty ("radius").isDouble());
    EXPECT_TRUE (root->getProperty ("properties")["style"].isInt());
    EXPECT_TRUE (root->getProperty ("axes")[0]["usePercentage"].isBool());
}

TEST (DocumentWriter, ListsEveryNodeBeforeItsDescendantsWithSiblingsInOrder)
{
    // The fixture order shows each node written before its descendants, with siblings in their
    // children order.
    EXPECT_EQ (nodeOrder (fixtureJson()),
               juce::StringArray ({ "root", "free", "inner", "deep", "linked", "pair", "mirror", "big" }));

    // Root with a, b, c, where b holds d: root, a, b, d, c. Ids sort the other way round.
    DocumentState state;
    state.rootId = "r";
    InflexionNode root, a, b, c, d;
    root.id = "r";
    root.children = { "zz-a", "yy-b", "xx-c" };
    a.id = "zz-a";
    b.id = "yy-b";
    b.children = { "ww-d" };
    c.id = "xx-c";
    d.id = "ww-d";
    for (auto* node : { &root, &a, &b, &c, &d })
        state.nodes.insert (*node);
    // Expected order is depth-first preorder: b's child d comes before b's sibling c.
    EXPECT_EQ (nodeOrder (writeInflexionDocument (state, "r", std::nullopt)),
               juce::StringArray ({ "r", "zz-a", "yy-b", "ww-d", "xx-c" }));
}

TEST (DocumentWriter, WritesColoursAsEightLowerCaseDigits)
{
    // The alpha byte varies across cases, including zero and an all-zero colour, so leading zeros
    // must be kept and hex letters lower-cased.
    const std::pair<std::uint32_t, const char*> cases[] = {
        { 0x0a0000ff, "0a0000ff" },
        { 0x00000000, "00000000" },
        { 0xFFABCDEF, "ffabcdef" },
        { 0x80445566, "80445566" },
    };
    for (auto [argb, text] : cases)
    {
        Properties properties;
        properties.colour = juce::Colour (argb);
        EXPECT_EQ (propertiesToJson (properties)["colour"].toString(), text);
    }
}

TEST (DocumentWriter, WritesAnEmptyRootWithAllItsArrays)
{
    DocumentState state;
    state.rootId = "only";
    InflexionNode root;
    root.id = "only";
    state.nodes.insert (root);

    // A root with no axes, edges or children is still written with all three keys as empty arrays
    // rather than omitting them, and the text check confirms an empty array is spelled as [] on
    // the same line as its key.
    auto document = writeInflexionDocument (state, "only", std::nullopt);
    ASSERT_EQ (document["nodes"].size(), 1);
    for (auto key : { "axes", "edges", "children" })
    {
        EXPECT_TRUE (document["nodes"][0][key].isArray()) << key;
        EXPECT_EQ (document["nodes"][0][key].size(), 0) << key;
    }
    EXPECT_TRUE (documentText (document).contains ("\"edges\": []"));
}

TEST (DocumentWriter, WritesNoneSelectionsWithAnEmptyId)
{
    auto state = makeFormatFixture();
    auto view = makeFixtureView();
    // An empty selection has kind none, yet the writer still writes an id key, as an empty string.
    view.selection = {};
    auto document = writeInflexionDocument (state, "root", view);
    EXPECT_EQ (document["view"]["selection"]["kind"].toString(), "none");
    EXPECT_EQ (document["view"]["selection"]["id"].toString(), "");
}

TEST (DocumentWriter, ExportsALinkedMirroredNodeAsAFreeCentredRoot)
{
    // Give "pair" (linked to ax, mirror of "mirror") a child linked to an axis of its own.
    auto state = makeFormatFixture();
    auto& pair = *state.nodes.edit ("pair");
    Axis own;
    own.id = "own";
    own.direction = { 0.0, 0.0, 1.0 };
    pair.axes = { own };
    pair.children = { "child" };
    InflexionNode child;
    child.id = "child";
    child.parent = "pair";
    child.axisId = "own";
    child.axisPosition = -0.5;
    // The child sits at the point on its own axis given by its axisPosition, so the state passes
    // contentIsValid before export.
    child.position = axisPoint (own, -0.5);
    state.nodes.insert (child);
    ASSERT_TRUE (contentIsValid (state));

    // Writing from pair exports only its subtree: pair becomes the root with no parent, axis link
    // or mirror link, a zero position and radius 0.45, while its own axes stay so the child's axis
    // link still resolves.
    auto document = writeInflexionDocument (state, "pair", std::nullopt);
    EXPECT_EQ (document["root"].toString(), "pair");
    EXPECT_EQ (nodeOrder (document), juce::StringArray ({ "pair", "child" }));
    auto* root = findNodeJson (document, "pair");
    EXPECT_EQ (root->getProperty ("parent").toString(), "");
    EXPECT_EQ (root->getProperty ("axisId").toString(), "");
    EXPECT_EQ ((double) root->getProperty ("axisPosition"), 0.0);
    EXPECT_EQ (root->getProperty ("chiralMirrorId").toString(), "");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ ((double) root->getProperty ("position")[i], 0.0);
    EXPECT_EQ ((double) root->getProperty ("radius"), 0.45);

    DocumentState read;
    std::optional<ViewState> view;
    // Reading the exported text back must give the child unchanged, the same axes on the new root,
    // and a state that passes the content checks.
    auto result = readText (documentText (document), read, view);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (read.nodes.at ("child"), state.nodes.at ("child"));
    EXPECT_EQ (read.nodes.at ("pair").axes, pair.axes);
    EXPECT_TRUE (contentIsValid (read));
}

TEST (DocumentWriter, RewritesVersionOneFilesAsVersionThree)
{
    // Turns the fixture into a version-one file: each node loses axisPosition and chiralMirrorId
    // and gains an integer axisStep and an empty axisId.
    auto document = fixtureJson (false);
    document.getDynamicObject()->setProperty ("version", 1);
    for (auto& node : *document["nodes"].getArray())
    {
        node.getDynamicObject()->removeProperty ("axisPosition");
        node.getDynamicObject()->removeProperty ("chiralMirrorId");
        node.getDynamicObject()->setProperty ("axisStep", 0);
        node.getDynamicObject()->setProperty ("axisId", "");
    }
    auto fixture = makeFormatFixture();
    // pair is linked to axis ax at step 11 and placed at the matching point, so the reader must
    // turn that step into an axisPosition of 11 / 11.55.
    const auto onStep = axisPoint (fixture.nodes.at ("root").axes[0], 11 / 11.55);
    auto* pair = findNodeJson (document, "pair");
    pair->setProperty ("axisId", "ax");
    pair->setProperty ("axisStep", 11);
    pair->setProperty ("position", vec3ToJson (onStep));
    findNodeJson (document, "mirror")->setProperty ("position", vec3ToJson ({ -5.0, 5.0, 0.0 }));

    DocumentState read;
    std::optional<ViewState> view;
    auto result = readText (documentText (document), read, view);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (read.nodes.at ("pair").axisPosition, 11 / 11.55);

    // Writing the read state again produces version 3, keeps axisPosition exactly and leaves no
    // axisStep key anywhere in the text.
    auto written = writeInflexionDocument (read, read.rootId, std::nullopt);
    EXPECT_EQ ((int) written["version"], 3);
    EXPECT_EQ ((double) findNodeJson (written, "pair")->getProperty ("axisPosition"), 11 / 11.55);
    EXPECT_FALSE (documentText (written).contains ("axisStep"));
}

TEST (DocumentWriter, KeepsJuceMultiLineLayout)
{
    // With numbers that JUCE spells exactly, our text is JUCE's own, byte for byte.
    auto document = fixtureJson();
    // Positions, radii and axis positions are set to values a double holds exactly, so number
    // spelling cannot differ from JUCE's and any mismatch must come from layout.
    for (auto& node : *document["nodes"].getArray())
    {
        node.getDynamicObject()->setProperty ("position", vec3ToJson ({ 1.5, 0.25, -2.0 }));
        node.getDynamicObject()->setProperty ("radius", 0.5);
        node.getDynamicObject()->setProperty ("axisPosition", -0.125);
    }
    // JUCE's multi-line output with 17 decimal places is the reference; the prefix check pins its
    // CRLF line ends and two-space indent.
    auto juceText = juce::JSON::toString (document, false, 17);
    EXPECT_EQ (documentText (document), juceText);
    EXPECT_TRUE (juceText.startsWith ("{\r\n  \"format\": \"Quenbarrow.Inflexion\",\r\n  \"version\": 3,\r\n"));
}

TEST (DocumentWriter, RendersTheSameTextFromRecordsAsFromTheValueTree)
{
    auto fixture = makeFormatFixture();
    // Both paths must agree exactly: renderInflexionDocument writing straight from the records,
    // and renderJsonText formatting the var tree that writeInflexionDocument builds, both with a
    // view from the root and without one from a subtree.
    for (auto& [root, view] : { std::pair<juce::String, std::optional<ViewState>>{ "root", makeFixtureView() },
                                std::pair<juce::String, std::optional<ViewState>>{ "free", std::nullopt } })
        EXPECT_EQ (renderInflexionDocument (fixture, root, view).joined(),
                   renderJsonText (writeInflexionDocument (fixture, root, view)))
            << root;

    // Enough inflexions for the text to be written in slices, with awkward strings.
    DocumentState large;
    large.rootId = "root";
    InflexionNode root;
    root.id = "root";
    // Forty thousand children make the rendered text large enough to come out in more than three
    // pieces, so the boundaries between pieces are exercised.
    for (int i = 0; i < 40000; ++i)
    {
        InflexionNode child;
        child.id = "child " + juce::String (i);
        child.parent = "root";
        child.radius = 0.01 + i * 1e-7;
        child.position = { i * 1e-4, -i * 3e-5, 0.1 / (i + 1) };
        // Names mix a tab, quotes, non-ASCII characters and a control character, so both paths
        // must escape them identically.
        child.properties.name = juce::String::fromUTF8 ("tab\t \"quoted\" \u00e9\u2603 \x01") + juce::String (i);
        root.children.push_back (child.id);
        large.nodes.insert (child);
    }
    large.nodes.insert (root);
    const auto text = renderInflexionDocument (large, "root", std::nullopt);
    EXPECT_GT (text.pieces.size(), 3u);
    EXPECT_EQ (text.joined(), renderJsonText (writeInflexionDocument (large, "root", std::nullopt)));
}

//==============================================================================
TEST (JsonNumberText, ReadsBackEveryDoubleBitForBit)
{
    // Covers signed zeros, short decimals, long digit strings, large and small powers of ten, the
    // largest and smallest normal doubles and subnormals down to the smallest of either sign.
    const double table[] = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        12.0,
        0.45,
        0.1,
        1.0 / 3.0,
        0.01537456976449605,
        0.012345678901234568,
        1e-5,
        9.99999999999999e-6,
        1.2345678901234567e-5,
        1e-7,
        123456.78901234567,
        1e14,
        1e15,
        1e16,
        1.2345678901234567e18,
        9.223372036854775e18,
        1e20,
        1e300,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(),
        2.2250738585072009e-308,
        1e-310,
        4.9406564584124654e-322,
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        8.157189695429091e19,
        26489122129.84347,
        1.5687963267948966,
        3.141592653589793,
    };
    for (auto value : table)
        EXPECT_TRUE (sameBits (throughOurText (value), value)) << std::hexfloat << value;

    // A fixed seed keeps the random sample identical on every run.
    std::mt19937_64 random (20240229);
    for (int i = 0; i < 100000; ++i)
    {
        // Reinterpreting random 64-bit patterns as doubles reaches every exponent, subnormals
        // included; infinities and NaNs are skipped because they have no JSON number form.
        std::uint64_t bits = random();
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        if (! std::isfinite (value))
            continue;
        // ASSERT stops at the first failing pattern instead of reporting thousands.
        ASSERT_TRUE (sameBits (throughOurText (value), value)) << std::hexfloat << value;
    }
}

TEST (JsonNumberText, SpellsNumbersReadablyAndAsDoubles)
{
    // Integral values keep a .0 so JUCE reads them back as doubles rather than ints, 1e-310 is
    // expected as 0.01e-308, and an infinity is written as null.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "0.0" },   { -0.0, "-0.0" },        { 12.0, "12.0" },
        { 0.45, "0.45" }, { -5.775, "-5.775" },    { 1e-7, "1e-7" },
        { 1e20, "1e20" }, { 1e-310, "0.01e-308" }, { std::numeric_limits<double>::infinity(), "null" },
    };
    for (auto [value, text] : cases)
    {
        char buffer[jsonNumberMaxLength];
        EXPECT_EQ (std::string (buffer, formatJsonDouble (value, buffer)), text);
        // The parse check is skipped for infinity, whose null spelling is not a number.
        if (std::isfinite (value))
        {
            EXPECT_TRUE (juce::JSON::parse (juce::String ("[") + text + "]")[0].isDouble()) << text;
        }
    }
}
} // namespace quenbarrow::test
