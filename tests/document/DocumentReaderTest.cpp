/*
 * Tests the .inflexion document reader three ways: one-change mutations of a JSON fixture, raw
 * byte texts, and whole documents that probe tolerances, older versions and the scans run before
 * JUCE's JSON parser. Mutations edit a juce::var in place and serialise it with documentText. Byte
 * cases go through a temporary file or readInflexionBytes, so both the structural checks and the
 * text scan are reached. Each refusal is matched against its exact message from readerMessages,
 * and the parametrised JSON cases also require that a refused read leaves the caller's state and
 * view untouched. Further tests cover the size limit, bracket depth, numbers beyond 64 bits, empty
 * member names, the fuzz seed corpus, view validity and parallel-axis detection.
 */
#include "support/TestSupport.h"
#include "support/document/DocumentInvariants.h"
#include "support/document/FormatFixtures.h"

#include "fuzz/DocumentRoundTrip.h"
#include "fuzz/DocumentSeedCorpus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace quenbarrow::test
{
namespace
{
    namespace messages = readerMessages;

    // Throws instead of returning null, so a misspelt fixture id fails the case at once rather
    // than dereferencing null.
    juce::DynamicObject& nodeJson (juce::var& document, const char* id)
    {
        auto* node = findNodeJson (document, id);
        if (node == nullptr)
            throw std::runtime_error ("no such node in the fixture");
        return *node;
    }

    juce::DynamicObject& axisJson (juce::var& document, const char* nodeId, int index)
    {
        // A juce::var holding a DynamicObject refers to it by reference count, so edits through
        // the returned object change the caller's document.
        return *nodeJson (document, nodeId).getProperty ("axes")[index].getDynamicObject();
    }

    juce::DynamicObject& viewJson (juce::var& document)
    {
        return *document["view"].getDynamicObject();
    }

    /** Moves a linked node of the fixture to another axis position, keeping it on its axis. */
    void relink (juce::var& document, const char* id, double axisPosition)
    {
        // Looks up the node's parent axis in the in-memory fixture and writes both axisPosition
        // and the matching axis point. The JSON then differs from the fixture only in where the
        // node sits on its axis.
        auto fixture = makeFormatFixture();
        auto& node = fixture.nodes.at (id);
        auto& parent = fixture.nodes.at (node.parent);
        nodeJson (document, id).setProperty ("axisPosition", axisPosition);
        nodeJson (document, id)
            .setProperty ("position", vec3ToJson (axisPoint (*parent.findAxis (node.axisId), axisPosition)));
    }

    juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        // The var returned takes reference-counted ownership of the new DynamicObject.
        auto* object = new juce::DynamicObject();
        for (auto& [key, value] : properties)
            object->setProperty (key, value);
        return object;
    }

    juce::var plainProperties()
    {
        // Serialises default properties, for new objects that need a well-formed properties
        // member.
        return propertiesToJson ({});
    }

    juce::Result readJson (const juce::var& document, DocumentState& state, std::optional<ViewState>& view)
    {
        // Goes through text, so mutated documents meet the same text reader as saved ones.
        return readText (documentText (document), state, view);
    }

    juce::Result readJson (const juce::var& document)
    {
        DocumentState state;
        std::optional<ViewState> view;
        return readJson (document, state, view);
    }

    juce::Result readBytes (const std::string& bytes)
    {
        DocumentState state;
        std::optional<ViewState> view;
        // The bytes are written to a temporary file, read as a file would be, and then the folder
        // holding it is deleted.
        auto file = writeBytesToFile (bytes.data(), bytes.size());
        auto result = readInflexionDocument (file, state, view);
        file.getParentDirectory().deleteRecursively();
        return result;
    }

    std::string fixtureBytes()
    {
        return documentText (fixtureJson()).toStdString();
    }

    std::string nested (int extraLevels)
    {
        // For example, nested (2) gives ,"extra": [[]]. Spliced into the top-level object, that
        // leaves three levels open: the object and two arrays.
        return std::string (",\"extra\": ") + std::string ((size_t)extraLevels, '[') +
               std::string ((size_t)extraLevels, ']');
    }

    /** The fixture's text with more text spliced in before its final closing brace. */
    std::string withBeforeEnd (const std::string& insertion)
    {
        auto bytes = fixtureBytes();
        // The last brace closes the top-level object, so the insertion lands inside it. That is
        // why insertions start with a comma.
        bytes.insert (bytes.rfind ('}'), insertion);
        return bytes;
    }

    //==============================================================================
    struct JsonCase
    {
        // Used both as the printed case and, with other characters replaced, as the test name.
        const char* name;
        // Edits the fixture document in place.
        std::function<void (juce::var&)> mutate;
        // The exact error the reader must give.
        const char* message;
    };

    // Lets GoogleTest print a case by its name instead of dumping its bytes.
    void PrintTo (const JsonCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    // Each row changes one thing in the fixture, or two that belong together, and names the
    // message expected. For instance, "version 3.0" is refused although the fixture's version 3
    // reads, so a version written as a fraction does not count.
    const JsonCase jsonCases[] = {
        { "format in other letter case",
          [] (juce::var& d) { d.getDynamicObject()->setProperty ("format", "quenbarrow.inflexion"); },
          messages::unsupported },
        { "version 3.0", [] (juce::var& d) { d.getDynamicObject()->setProperty ("version", 3.0); },
          messages::unsupported },
        { "version 0", [] (juce::var& d) { d.getDynamicObject()->setProperty ("version", 0); }, messages::unsupported },
        { "version 4", [] (juce::var& d) { d.getDynamicObject()->setProperty ("version", 4); }, messages::unsupported },
        { "empty root", [] (juce::var& d) { d.getDynamicObject()->setProperty ("root", ""); }, messages::unsupported },
        { "no nodes", [] (juce::var& d) { d.getDynamicObject()->setProperty ("nodes", juce::Array<juce::var>()); },
          messages::noRoot },
        { "node without id", [] (juce::var& d) { nodeJson (d, "big").removeProperty ("id"); }, messages::invalidNode },
        { "node id used twice", [] (juce::var& d) { nodeJson (d, "big").setProperty ("id", "free"); },
          messages::invalidNode },
        { "colour of seven digits",
          [] (juce::var& d)
          { nodeJson (d, "big").getProperty ("properties").getDynamicObject()->setProperty ("colour", "ff11223"); },
          messages::invalidNode },
        { "style 3",
          [] (juce::var& d)
          { nodeJson (d, "big").getProperty ("properties").getDynamicObject()->setProperty ("style", 3); },
          messages::invalidNode },
        { "version 3 node without chiralMirrorId",
          [] (juce::var& d) { nodeJson (d, "big").removeProperty ("chiralMirrorId"); }, messages::invalidNode },
        { "position of two numbers",
          [] (juce::var& d) {
              // A position needs three numbers, so two are refused.
              nodeJson (d, "big").setProperty ("position", juce::Array<juce::var>{ 0.0, 0.0 });
          },
          messages::invalidNode },
        { "radius null", [] (juce::var& d) { nodeJson (d, "big").setProperty ("radius", juce::var()); },
          messages::invalidRadius },
        { "radius 0.0099", [] (juce::var& d) { nodeJson (d, "big").setProperty ("radius", 0.0099); },
          messages::invalidRadius },
        { "version 1 node with axisPosition only",
          [] (juce::var& d) { d.getDynamicObject()->setProperty ("version", 1); }, messages::invalidAxisStep },
        { "axisPosition as text", [] (juce::var& d) { nodeJson (d, "big").setProperty ("axisPosition", "0"); },
          messages::invalidAxisPosition },
        { "axes missing", [] (juce::var& d) { nodeJson (d, "big").removeProperty ("axes"); },
          messages::axesAndChildrenArrays },
        { "direction [2, 0, 0]",
          [] (juce::var& d) {
              // A direction of length 2 is refused, whereas the tolerances test shows that
              // 1.000009 is normalised.
              axisJson (d, "root", 0).setProperty ("direction", juce::Array<juce::var>{ 2.0, 0.0, 0.0 });
          },
          messages::invalidAxis },
        { "axis id equal to a node id", [] (juce::var& d) { axisJson (d, "root", 0).setProperty ("id", "root"); },
          messages::invalidAxis },
        { "gamut 1.5", [] (juce::var& d) { axisJson (d, "root", 1).setProperty ("gamut", 1.5); },
          messages::invalidGamut },
        { "warp -1.5", [] (juce::var& d) { axisJson (d, "root", 1).setProperty ("warp", -1.5); },
          messages::invalidWarp },
        { "bias 2", [] (juce::var& d) { axisJson (d, "root", 1).setProperty ("bias", 2); }, messages::invalidBias },
        { "radius label a number", [] (juce::var& d) { axisJson (d, "root", 1).setProperty ("radiusLabel", 5); },
          messages::invalidRadiusLabel },
        { "positive label null",
          [] (juce::var& d) { axisJson (d, "root", 1).setProperty ("positiveLabel", juce::var()); },
          messages::invalidPositiveLabel },
        { "negative label true", [] (juce::var& d) { axisJson (d, "root", 1).setProperty ("negativeLabel", true); },
          messages::invalidNegativeLabel },
        { "percentage flag 1", [] (juce::var& d) { axisJson (d, "root", 1).setProperty ("usePercentage", 1); },
          messages::invalidPercentageFlag },
        { "axes along [1, 0, 0] and [-1, 0, 0]",
          [] (juce::var& d) {
              // The second root axis is turned to point exactly opposite the first, which counts
              // as parallel.
              axisJson (d, "root", 1).setProperty ("direction", juce::Array<juce::var>{ -1.0, 0.0, 0.0 });
          },
          messages::parallelAxes },
        { "empty child reference",
          [] (juce::var& d) { nodeJson (d, "big").getProperty ("children").getArray()->add (""); },
          messages::invalidChildReference },
        { "edges an object", [] (juce::var& d) { nodeJson (d, "root").setProperty ("edges", makeObject ({})); },
          messages::edgesNotArray },
        { "edge from a node to itself",
          [] (juce::var& d)
          { nodeJson (d, "root").getProperty ("edges")[0].getDynamicObject()->setProperty ("to", "free"); },
          messages::invalidEdge },
        { "root linked to an axis", [] (juce::var& d) { nodeJson (d, "root").setProperty ("axisId", "ax"); },
          messages::invalidRoot },
        { "root 1e-6 off the centre",
          [] (juce::var& d) {
              // 1e-6 off the centre is refused, while 5e-7 is snapped to the centre in the
              // tolerances test.
              nodeJson (d, "root").setProperty ("position", vec3ToJson ({ 1e-6, 0.0, 0.0 }));
          },
          messages::invalidRoot },
        { "root missing", [] (juce::var& d) { d.getDynamicObject()->setProperty ("root", "nobody"); },
          messages::invalidRoot },
        { "free node reaching out of the workspace",
          [] (juce::var& d) {
              // Moved to z = -11.5, the free node no longer fits inside its workspace.
              nodeJson (d, "big").setProperty ("position", vec3ToJson ({ 0.0, 0.0, -11.5 }));
          },
          messages::invalidAttachment },
        { "linked node 2e-5 off its axis point",
          [] (juce::var& d) {
              // 3.465 is the fixture's own coordinate for pair. 2e-5 off it is refused, while 5e-6
              // is snapped back in the tolerances test.
              nodeJson (d, "pair").setProperty ("position", vec3ToJson ({ 3.465 + 2e-5, 0.0, 0.0 }));
          },
          messages::invalidAttachment },
        { "free node with an axis position",
          [] (juce::var& d) { nodeJson (d, "big").setProperty ("axisPosition", 0.1); }, messages::invalidAttachment },
        { "node listed in two children arrays",
          [] (juce::var& d) { nodeJson (d, "inner").getProperty ("children").getArray()->add ("big"); },
          messages::inconsistentChild },
        { "dangling child",
          [] (juce::var& d) { nodeJson (d, "deep").getProperty ("children").getArray()->add ("nobody"); },
          messages::inconsistentChild },
        { "parent that does not list the node",
          [] (juce::var& d) { nodeJson (d, "root").getProperty ("children").getArray()->remove (4); },
          messages::notOneParent },
        { "edge to a grandchild",
          [] (juce::var& d)
          { nodeJson (d, "root").getProperty ("edges")[0].getDynamicObject()->setProperty ("to", "inner"); },
          messages::edgeEndpointsNotChildren },
        { "edges a to b and b to a",
          [] (juce::var& d)
          {
              // The new edge runs from linked to free. The self-edge row shows that the fixture's
              // first edge starts at free, and by this row's name the two edges join the same
              // nodes in opposite directions.
              nodeJson (d, "root").getProperty ("edges").getArray()->add (makeObject (
                  { { "id", "edge2" }, { "from", "linked" }, { "to", "free" }, { "properties", plainProperties() } }));
          },
          messages::duplicateEdge },
        { "chiral partners at 0.3 and -0.29", [] (juce::var& d) { relink (d, "mirror", -0.29); },
          messages::invalidChiralPair },
        { "chiral mirror that does not name its partner",
          [] (juce::var& d) { nodeJson (d, "mirror").setProperty ("chiralMirrorId", "linked"); },
          messages::invalidChiralPair },
        { "children closer than touching",
          [] (juce::var& d) {
              // Moving big by 1e-7 past 3.5 brings it closer than touching, whereas 3.5 itself is
              // accepted in the tolerances test.
              nodeJson (d, "big").setProperty ("position", vec3ToJson ({ 0.0, 0.0, 3.5000001 }));
          },
          messages::overlap },
        { "two nodes listing each other apart from the root",
          [] (juce::var& d)
          {
              // Each of a and b names the other as both parent and child, so the pair agrees with
              // itself yet cannot be reached from the root.
              for (auto [id, other] : { std::pair{ "a", "b" }, std::pair{ "b", "a" } })
                  d["nodes"].getArray()->add (makeObject ({ { "id", id },
                                                            { "parent", other },
                                                            { "position", vec3ToJson ({}) },
                                                            { "radius", 0.45 },
                                                            { "axisId", "" },
                                                            { "axisPosition", 0.0 },
                                                            { "chiralMirrorId", "" },
                                                            { "properties", plainProperties() },
                                                            { "axes", juce::Array<juce::var>() },
                                                            { "children", juce::Array<juce::var>{ other } } }));
          },
          messages::unreachable },
        { "pan of three numbers",
          [] (juce::var& d) {
              // pan takes two numbers, so three are refused.
              viewJson (d).setProperty ("pan", juce::Array<juce::var>{ 1.0, 2.0, 3.0 });
          },
          messages::invalidView },
        { "selection none with an id",
          [] (juce::var& d)
          { viewJson (d).getProperty ("selection").getDynamicObject()->setProperty ("kind", "none"); },
          messages::invalidView },
        { "anchor below the workspace's children", [] (juce::var& d) { viewJson (d).setProperty ("anchor", "inner"); },
          messages::invalidView },
        { "zoom beyond e^24", [] (juce::var& d) { viewJson (d).setProperty ("zoom", 3e10); }, messages::invalidView },
    };

    // An empty class, needed only because TEST_P requires a fixture type.
    class ReaderRefuses : public ::testing::TestWithParam<JsonCase>
    {
    };

    TEST_P (ReaderRefuses, OneMutationOfTheFixture)
    {
        auto document = fixtureJson();
        GetParam().mutate (document);

        DocumentState state;
        // State and view are seeded with recognisable values, so the checks below can show that a
        // refused read wrote into neither.
        state.rootId = "untouched";
        std::optional<ViewState> view = ViewState{};
        auto result = readJson (document, state, view);

        EXPECT_EQ (result.getErrorMessage(), juce::String (GetParam().message));
        EXPECT_EQ (state.rootId, "untouched");
        EXPECT_TRUE (state.nodes.empty());
        EXPECT_TRUE (view.has_value());
    }

    INSTANTIATE_TEST_SUITE_P (Messages, ReaderRefuses, ::testing::ValuesIn (jsonCases),
                              [] (const auto& testInfo)
                              {
                                  std::string name;
                                  // GoogleTest names allow only letters, digits and underscores.
                                  // The cast to unsigned char keeps std::isalnum defined for bytes
                                  // above 127.
                                  for (auto c : std::string (testInfo.param.name))
                                      name += std::isalnum ((unsigned char)c) ? c : '_';
                                  return name;
                              });

    //==============================================================================
    struct BytesCase
    {
        // Used as the printed case and the test name.
        const char* name;
        // Builds the full file contents.
        std::function<std::string()> bytes;
        // The exact error the reader must give.
        const char* message;
    };

    void PrintTo (const BytesCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    // The NUL row passes its length, 11, explicitly, because a literal with an embedded NUL would
    // otherwise end at that byte. A leading byte order mark is refused as notFlat, not as bad
    // UTF-8.
    const BytesCase bytesCases[] = {
        { "empty file", [] { return std::string(); }, messages::emptyOrTooLarge },
        { "NUL byte", [] { return withBeforeEnd (std::string (",\"x\": \"a\0b\"", 11)); }, messages::notUtf8 },
        { "overlong slash", [] { return withBeforeEnd (",\"x\": \"\xc0\xaf\""); }, messages::notUtf8 },
        { "encoded surrogate", [] { return withBeforeEnd (",\"x\": \"\xed\xa0\x80\""); }, messages::notUtf8 },
        { "above U+10FFFF", [] { return withBeforeEnd (",\"x\": \"\xf4\x90\x80\x80\""); }, messages::notUtf8 },
        { "stray continuation byte", [] { return withBeforeEnd (",\"x\": \"\x80\""); }, messages::notUtf8 },
        { "sequence cut off by the end", [] { return fixtureBytes() + "\xe2\x82"; }, messages::notUtf8 },
        { "byte order mark", [] { return "\xef\xbb\xbf" + fixtureBytes(); }, messages::notFlat },
        { "nine levels open", [] { return withBeforeEnd (nested (8)); }, messages::notFlat },
        { "second object after the first", [] { return fixtureBytes() + "\n{}"; }, messages::notFlat },
        { "object never closed",
          []
          {
              // Cutting at the last brace drops the close of the top-level object together with
              // anything after it.
              auto b = fixtureBytes();
              return b.substr (0, b.rfind ('}'));
          },
          messages::notFlat },
        { "mismatched bracket", [] { return withBeforeEnd (",\"x\": [}"); }, messages::notFlat },
        { "single-quoted string", [] { return withBeforeEnd (",\"x\": 'a'"); }, messages::notFlat },
        { "minus without a digit", [] { return withBeforeEnd (",\"x\": -true"); }, messages::notFlat },
        { "version beyond 64 bits",
          []
          {
              auto b = fixtureBytes();
              // "\"version\": 3" is exactly 12 characters, so only that key and its value are
              // replaced.
              b.replace (b.find ("\"version\": 3"), 12, "\"version\": 18446744073709551619");
              return b;
          },
          messages::unsupported },
    };

    class ReaderRefusesBytes : public ::testing::TestWithParam<BytesCase>
    {
    };

    TEST_P (ReaderRefusesBytes, OneChangeOfTheFixtureText)
    {
        // Only the message is compared, because readBytes keeps no state to inspect.
        EXPECT_EQ (readBytes (GetParam().bytes()).getErrorMessage(), juce::String (GetParam().message));
    }

    INSTANTIATE_TEST_SUITE_P (Messages, ReaderRefusesBytes, ::testing::ValuesIn (bytesCases),
                              [] (const auto& testInfo)
                              {
                                  std::string name;
                                  for (auto c : std::string (testInfo.param.name))
                                      name += std::isalnum ((unsigned char)c) ? c : '_';
                                  return name;
                              });
} // namespace

//==============================================================================
TEST (DocumentReader, ReadsTheFixtureAsWritten)
{
    DocumentState state;
    std::optional<ViewState> view;
    auto result = readJson (fixtureJson(), state, view);

    // The fixture must read back with revision 0, nodes identical bit for bit to the in-memory
    // fixture, and the same view.
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (state.rootId, "root");
    EXPECT_EQ (state.revision, 0);
    EXPECT_TRUE (sameNodesBitForBit (state.nodes, makeFormatFixture().nodes));
    EXPECT_TRUE (contentIsValid (state));
    ASSERT_TRUE (view.has_value());
    EXPECT_EQ (*view, makeFixtureView());
}

TEST (DocumentReader, ReadsNoViewWhenTheFileHasNone)
{
    DocumentState state;
    std::optional<ViewState> view = ViewState{};
    // The view is preset, so a file without one must actively reset it to nullopt.
    ASSERT_TRUE (readJson (fixtureJson (false), state, view).wasOk());
    EXPECT_FALSE (view.has_value());
}

TEST (DocumentReader, GivesFilesAndFoldersItCannotReadTheirMessages)
{
    DocumentState state;
    std::optional<ViewState> view;
    auto folder = temporaryFolder();
    // A missing file and a folder give different messages: one cannot be opened, the other cannot
    // be read in full.
    EXPECT_EQ (readInflexionDocument (folder.getChildFile ("missing.inflexion"), state, view).getErrorMessage(),
               messages::couldNotOpen);
    EXPECT_EQ (readInflexionDocument (folder, state, view).getErrorMessage(), messages::incompleteRead);
    folder.deleteRecursively();
}

TEST (DocumentReader, ReturnsTheJsonParsersOwnMessage)
{
    // A truncated literal passes the reader's own scans, so the parser reports it. The expected
    // text is obtained by running juce::JSON::parse on the same input.
    auto text = withBeforeEnd (",\"x\": tru");
    juce::var ignored;
    auto expected = juce::JSON::parse (juce::String (text), ignored);
    ASSERT_TRUE (expected.failed());
    EXPECT_EQ (readBytes (text).getErrorMessage(), expected.getErrorMessage());
}

TEST (DocumentReader, AcceptsExactly64MiBAndRefusesOneByteMore)
{
    auto document = fixtureJson();
    // The description is emptied first to measure the text without padding.
    nodeJson (document, "root").getProperty ("properties").getDynamicObject()->setProperty ("description", "");
    auto text = documentText (document).toStdString();
    // For example, a base text of 1,000 bytes gets maxBytes - 1000 x's. Each x is one byte and
    // needs no escaping, so the text reaches exactly maxBytes, which the ASSERT confirms.
    const auto padding = documentFormat::maxBytes - text.size();
    nodeJson (document, "root")
        .getProperty ("properties")
        .getDynamicObject()
        ->setProperty ("description", juce::String::repeatedString ("x", (int)padding));
    text = documentText (document).toStdString();
    ASSERT_EQ (text.size(), documentFormat::maxBytes);

    EXPECT_TRUE (readBytes (text).wasOk());
    // A single trailing space would otherwise be allowed, so only the size fails here. An oversize
    // file gives the same message as an empty one.
    EXPECT_EQ (readBytes (text + " ").getErrorMessage(), messages::emptyOrTooLarge);
}

TEST (DocumentReader, CountsEightOpenBracketsButNotThoseInsideStrings)
{
    // Seven arrays inside the top-level object make eight open levels and are accepted. Eight
    // arrays make nine and are refused.
    EXPECT_TRUE (readBytes (withBeforeEnd (nested (7))).wasOk()) << "the top-level object and seven arrays";
    EXPECT_EQ (readBytes (withBeforeEnd (nested (8))).getErrorMessage(), messages::notFlat);

    auto document = fixtureJson();
    // Nine brackets and braces of each kind, plus an escaped quote and backslash, sit inside a
    // string value, where they must not count as nesting.
    const juce::String name ("quote \" then [[[[[[[[[ {{{{{{{{{ and \\ too");
    nodeJson (document, "big").getProperty ("properties").getDynamicObject()->setProperty ("name", name);
    DocumentState state;
    std::optional<ViewState> view;
    ASSERT_TRUE (readJson (document, state, view).wasOk());
    EXPECT_EQ (state.nodes.at ("big").properties.name, name);

    EXPECT_TRUE (readBytes (fixtureBytes() + " \r\n\t ").wasOk()) << "trailing whitespace";
}

TEST (DocumentReader, AppliesTheGeometricTolerances)
{
    // Each case makes a change just inside a tolerance and checks how the reader adjusted the
    // value. It is paired with a refused row of the JSON table that goes just beyond it.
    struct Case
    {
        const char* what;
        std::function<void (juce::var&)> mutate;
        std::function<void (const DocumentState&)> check;
    };
    const Case cases[] = {
        { "root 5e-7 off the centre is centred",
          [] (juce::var& d) {
              nodeJson (d, "root").setProperty ("position", vec3ToJson ({ 5e-7, 0.0, 0.0 }));
          },
          [] (const DocumentState& s) { EXPECT_EQ (s.nodes.at ("root").position, Vec3{}); } },
        { "linked node 5e-6 off is put on its axis point",
          [] (juce::var& d) {
              nodeJson (d, "pair").setProperty ("position", vec3ToJson ({ 3.465 + 5e-6, 0.0, 0.0 }));
          },
          [] (const DocumentState& s)
          { EXPECT_EQ (s.nodes.at ("pair").position, makeFormatFixture().nodes.at ("pair").position); } },
        { "touching children are accepted",
          [] (juce::var& d) {
              nodeJson (d, "big").setProperty ("position", vec3ToJson ({ 0.0, 0.0, 3.5 }));
          },
          [] (const DocumentState& s) { EXPECT_EQ (s.nodes.at ("big").position.z, 3.5); } },
        { "a direction 9e-6 too long is normalised",
          [] (juce::var& d) {
              axisJson (d, "root", 0).setProperty ("direction", juce::Array<juce::var>{ 1.000009, 0.0, 0.0 });
          },
          [] (const DocumentState& s) {
              EXPECT_EQ (s.nodes.at ("root").axes[0].direction, (Vec3{ 1.0, 0.0, 0.0 }));
          } },
        { "an absent radius reads as 0.45", [] (juce::var& d) { nodeJson (d, "big").removeProperty ("radius"); },
          [] (const DocumentState& s) { EXPECT_EQ (s.nodes.at ("big").radius, 0.45); } },
        { "version 2 ignores chiral mirrors",
          [] (juce::var& d)
          {
              d.getDynamicObject()->setProperty ("version", 2);
              // The same -0.29 mismatch is refused under version 3. Under version 2 it reads, and
              // every chiralMirrorId comes back empty.
              relink (d, "mirror", -0.29);
          },
          [] (const DocumentState& s)
          {
              for (auto& node : s.nodes)
                  EXPECT_TRUE (node.chiralMirrorId.isEmpty()) << node.id;
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto document = fixtureJson();
        c.mutate (document);
        DocumentState state;
        std::optional<ViewState> view;
        auto result = readJson (document, state, view);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        c.check (state);
        // Whatever was adjusted, the state read must still satisfy the content invariants.
        EXPECT_TRUE (contentIsValid (state));
    }
}

TEST (DocumentReader, ReadsVersionOneAxisStepsAndKeepsTheirStoredPositions)
{
    // The version 1 form has no axisPosition or chiralMirrorId. Each node gets an axisStep
    // instead, and the view is left out.
    auto document = fixtureJson (false);
    document.getDynamicObject()->setProperty ("version", 1);
    auto fixture = makeFormatFixture();
    auto& ax = fixture.nodes.at ("root").axes[0];
    for (auto& node : *document["nodes"].getArray())
    {
        auto* object = node.getDynamicObject();
        object->removeProperty ("axisPosition");
        object->removeProperty ("chiralMirrorId");
        object->setProperty ("axisStep", 0);
    }
    // "pair" on step 3, stored 5e-6 off its point; "linked" and "mirror" made free.
    const auto onStep = axisPoint (ax, 3 / 11.55);
    nodeJson (document, "pair").setProperty ("axisStep", 3);
    nodeJson (document, "pair").setProperty ("position", vec3ToJson (onStep + Vec3{ 5e-6, 0.0, 0.0 }));
    nodeJson (document, "mirror").setProperty ("axisId", "");
    nodeJson (document, "linked").setProperty ("axisId", "");

    DocumentState state;
    std::optional<ViewState> view;
    auto result = readJson (document, state, view);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // Step 3 reads as the axis position 3 / 11.55. Unlike a version 3 node, the stored position
    // stays 5e-6 off the axis point instead of being snapped.
    EXPECT_EQ (state.nodes.at ("pair").axisPosition, 3 / 11.55);
    EXPECT_EQ (state.nodes.at ("pair").position, (onStep + Vec3{ 5e-6, 0.0, 0.0 }));
    EXPECT_TRUE (state.nodes.at ("mirror").chiralMirrorId.isEmpty());

    // With linked attached to ay at step 0, its stored position is not that axis point, so the
    // whole read is refused.
    nodeJson (document, "linked").setProperty ("axisId", "ay");
    EXPECT_EQ (readJson (document).getErrorMessage(), messages::invalidAttachment)
        << "a step whose axis point is not the stored position";
}

TEST (DocumentReader, ReadsIntegersBeyond64BitsAsTheNumbersTheyAre)
{
    // JUCE's parser would wrap these around in its 64-bit integer arithmetic.
    auto panBeyond64Bits = [] (const std::string& text)
    {
        auto bytes = fixtureBytes();
        // The search starts at the "pan" key, so this finds the first pan component in the
        // fixture, written as 10.0.
        const auto at = bytes.find ("10.0", bytes.find ("\"pan\""));
        bytes.replace (at, 4, text);
        DocumentState state;
        std::optional<ViewState> view;
        auto file = writeBytesToFile (bytes.data(), bytes.size());
        auto result = readInflexionDocument (file, state, view);
        file.getParentDirectory().deleteRecursively();
        // Returns NaN when the read is refused, so no refused read can satisfy the equality checks
        // below.
        return result.wasOk() ? view->panX : std::numeric_limits<double>::quiet_NaN();
    };
    EXPECT_EQ (panBeyond64Bits ("18446744073709551616"), 18446744073709551616.0);
    EXPECT_EQ (panBeyond64Bits ("-36893488147419103232"), -36893488147419103232.0);
    EXPECT_EQ (panBeyond64Bits ("00000000000000000000000012.5"), 12.5);
    // The exponent moves the decimal point five places: 123456789012345678901234.5e-5 is
    // 1234567890123456789.012345.
    EXPECT_EQ (panBeyond64Bits ("123456789012345678901234.5e-5"), 1234567890123456789.012345);
    // An exponent this far negative reads as 0, while the matching positive one is infinite and
    // refused.
    EXPECT_EQ (panBeyond64Bits ("1e-9999999999999"), 0.0);
    EXPECT_TRUE (std::isnan (panBeyond64Bits ("1e9999999999999"))) << "infinite, so the view is refused";

    // 18446744073709551619 is 2^64 + 3, and -18446744073709551613 is -(2^64 - 3). Both would
    // become 3 under 64-bit wraparound, and 2^63 would turn negative, yet each must be refused as
    // unsupported.
    for (auto version : { "18446744073709551619", "9223372036854775808", "-18446744073709551613" })
    {
        auto bytes = fixtureBytes();
        bytes.replace (bytes.find ("\"version\": 3"), 12, std::string ("\"version\": ") + version);
        EXPECT_EQ (readBytes (bytes).getErrorMessage(), messages::unsupported) << version;
    }
}

TEST (DocumentReader, RefusesBracketsThatOnlyTheJsonParserWouldSee)
{
    // Balanced to the bracket count, but JUCE's parser would take each quote or minus sign as
    // swallowing a bracket and nest a hundred thousand levels deep.
    for (auto unit : { std::string ("[']',"), std::string ("[-],") })
    {
        // The text is {"a": followed by 100000 copies of the unit and then 0}.
        std::string text = "{\"a\":";
        for (int i = 0; i < 100000; ++i)
            text += unit;
        text += "0}";
        DocumentState state;
        std::optional<ViewState> view;
        // readInflexionBytes reads straight from memory. The message expected is the scan's
        // notFlat, not one of the parser's messages.
        EXPECT_EQ (readInflexionBytes (text.data(), text.size(), state, view).getErrorMessage(), messages::notFlat)
            << unit;
    }
}

TEST (DocumentReader, RefusesNumbersThatAreNotOneNumberAsAWhole)
{
    // Each token starts with a number JUCE's parser would read and goes on with more number
    // characters. The first two once reached the parser with a respelled start and the rest
    // of the long exponent after it, which overflowed its exponent arithmetic.
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "{\"a\":0e8300000000e8300000000}", "1:18: error: Syntax error in number" },
        { "{\"s\":[0e5000000000e5000000000]}", "1:19: error: Syntax error in number" },
        { "{\"a\":0e5e5}", "1:9: error: Syntax error in number" },
        { "{\"a\":1.5.5}", "1:9: error: Syntax error in number" },
        { "{\"a\":-12-3}", "1:9: error: Syntax error in number" },
        { "{\"a\":1e+}", "1:7: error: Syntax error in number" },
    };
    for (auto& c : cases)
    {
        DocumentState state;
        std::optional<ViewState> view;
        // Messages give line and column as parser errors do. In 0e5e5, column 9 is the second e,
        // and in 1.5.5 it is the second dot.
        EXPECT_EQ (readInflexionBytes (c.text, std::strlen (c.text), state, view).getErrorMessage(), c.message)
            << c.text;
    }

    // In a document that is valid but for it, a long exponent followed by another one once
    // read as 0.
    auto bytes = fixtureBytes();
    // The search starts at the "warp" key, so this finds that axis value. Its five characters are
    // replaced by each token.
    const auto warp = bytes.find ("-0.25", bytes.find ("\"warp\""));
    ASSERT_NE (warp, std::string::npos);
    for (auto token : { "0e1234567890e5", "0e5e5", "0.0e1234567890.5" })
    {
        auto changed = bytes;
        changed.replace (warp, 5, token);
        // Only the message's ending is checked, because the position depends on where warp falls
        // in the fixture.
        EXPECT_TRUE (readBytes (changed).getErrorMessage().endsWith (": error: Syntax error in number")) << token;
    }

    // Lines and columns are counted as the parser counts them, in code points: the same
    // place, once with a fault the scan finds and once with one only the parser finds.
    const std::string before = "{\"a\": 1,\r\n\"\xc3\xa9\": 0e5";
    auto scanned = readBytes (before + "e5}").getErrorMessage();
    auto parsed = readBytes (before + "x5}").getErrorMessage();
    EXPECT_EQ (scanned, "2:9: error: Syntax error in number");
    // Only the position is compared, because the parser's own message text may differ from the
    // scan's.
    EXPECT_EQ (parsed.upToFirstOccurrenceOf (": error:", false, false), "2:9") << parsed;
}

TEST (DocumentReader, RefusesAMemberNamedByTheEmptyString)
{
    // JUCE's identifiers cannot hold the empty string (making one asserts, which fails this
    // test), so the name is refused before the parser runs, in the parser's own words.
    struct Case
    {
        const char* text;
        const char* message;
    };
    // The column points at the closing quote of the empty name. In the second case the space and
    // tab take columns 1 and 2, so the quotes are in 3 and 4.
    const Case cases[] = {
        { "{\"\":1}", "1:3: error: Invalid property name" },
        { "{\"a\":{\"b\":1,\n \t\"\" : 2}}", "2:4: error: Invalid property name" },
        { "{\"a\":[{}, {\"\":[]}]}", "1:13: error: Invalid property name" },
    };
    for (auto& c : cases)
    {
        DocumentState state;
        std::optional<ViewState> view;
        EXPECT_EQ (readInflexionBytes (c.text, std::strlen (c.text), state, view).getErrorMessage(), c.message)
            << c.text;
    }

    // Empty strings as values, in objects and arrays, are fine.
    auto withEmptyValues = withBeforeEnd (",\"x\": [\"\", {\"k\": \"\"}, \"\"], \"y\": \"\"");
    auto result = readBytes (withEmptyValues);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
}

TEST (DocumentReader, ReadsTheFuzzSeedsAsMeantAndWritesWhatItAcceptsBackUnchanged)
{
    // The fuzzer's own check over its seed corpus: each seed reaches the verdict it was made
    // for, and whatever is accepted goes through our writer and back unchanged.
    const auto seeds = makeDocumentSeeds();
    ASSERT_FALSE (seeds.empty());
    for (auto& seed : seeds)
    {
        SCOPED_TRACE (seed.name);
        DocumentState state;
        std::optional<ViewState> view;
        EXPECT_EQ (readInflexionBytes (seed.text.data(), seed.text.size(), state, view).getErrorMessage(),
                   seed.expectedMessage);
        // documentRoundTripFault returns null when the seed passes, or else a message that the
        // failure prints.
        auto* fault = documentRoundTripFault (seed.text.data(), seed.text.size());
        EXPECT_EQ (fault, nullptr) << fault;
    }
}

TEST (DocumentReader, ChecksViewsAgainstTheTreeTheyBelongTo)
{
    auto state = makeFormatFixture();
    auto view = makeFixtureView();
    // The last argument names the tree the view belongs to. With free as its root, the fixture's
    // view points outside that tree.
    EXPECT_TRUE (ViewState::isValid (view, state.nodes, "root"));
    EXPECT_FALSE (ViewState::isValid (view, state.nodes, "free")) << "the workspace lies outside the exported tree";

    // inner lies within free's tree, as the next check shows, while a tree rooted at deep, one
    // level below the workspace, leaves the workspace outside.
    view.workspace = "inner";
    view.selection = { SelectionKind::inflexion, "deep" };
    view.anchor = "deep";
    EXPECT_TRUE (ViewState::isValid (view, state.nodes, "free"));
    EXPECT_TRUE (ViewState::isValid (view, state.nodes, "inner"));
    EXPECT_FALSE (ViewState::isValid (view, state.nodes, "deep"));

    view.selection = { SelectionKind::axis, "ax" };
    EXPECT_FALSE (ViewState::isValid (view, state.nodes, "root")) << "an axis of another inflexion";
    // A SelectionKind value outside the known kinds makes the view invalid.
    view.selection = { static_cast<SelectionKind> (7), {} };
    EXPECT_FALSE (ViewState::isValid (view, state.nodes, "root"));
}

TEST (DocumentReader, FindsParallelAxesAmongMany)
{
    // Enough axes to leave the short list, spread over the sphere; one later axis is the
    // exact opposite of an early one, another nearly parallel to a late one.
    auto document = fixtureJson();
    auto& axes = *nodeJson (document, "deep").getProperty ("axes").getArray();
    std::vector<Vec3> directions;
    for (int i = 0; i < 200; ++i)
    {
        // z runs from -0.995 to 0.995 in steps of 0.01 while the angle advances by a fixed step. r
        // keeps each direction at unit length.
        const auto z = -1.0 + (i + 0.5) / 100.0;
        const auto angle = i * 2.399963229728653;
        const auto r = std::sqrt (1.0 - z * z);
        directions.push_back ({ r * std::cos (angle), r * std::sin (angle), z });
    }
    auto addAxis = [&] (Vec3 d, int index)
    {
        // Indices 1000 and 1001 keep the added axes' ids apart from the 200 spread ones.
        axes.add (makeObject ({ { "id", "axis" + juce::String (index) },
                                { "direction", vec3ToJson (d) },
                                { "properties", plainProperties() } }));
    };
    for (std::size_t i = 0; i < directions.size(); ++i)
        addAxis (directions[i], (int)i);
    EXPECT_TRUE (readJson (document).wasOk());

    // The exact opposite of the fourth axis must be caught as parallel.
    addAxis (-directions[3], 1000);
    EXPECT_EQ (readJson (document).getErrorMessage(), messages::parallelAxes) << "opposite of an early axis";

    Vec3 across;
    // A unit vector perpendicular to directions[150], used to tilt a copy of it sideways by a
    // chosen small amount.
    normaliseVector (across, cross (directions[150], { 0.0, 0.0, 1.0 }));
    for (auto [offset, parallel] : { std::pair{ 5e-6, true }, std::pair{ 2e-5, false } })
    {
        // The first pass removes the opposite axis and the second removes the previous near one,
        // so only one extra axis is present each time.
        axes.removeLast();
        Vec3 near;
        normaliseVector (near, directions[150] + across * offset);
        addAxis (near, 1001);
        // Tilted by 5e-6 the axis still counts as parallel. Tilted by 2e-5 the document reads,
        // with an empty error message.
        EXPECT_EQ (readJson (document).getErrorMessage(),
                   parallel ? juce::String (messages::parallelAxes) : juce::String())
            << offset;
    }
}
} // namespace quenbarrow::test
