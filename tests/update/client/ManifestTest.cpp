/*
 * Checks how UpdaterClient turns manifest text into an UpdateInfo, driving evaluate through a
 * table of rows and calling parseManifest directly for the stack and full-release cases. Each row
 * pairs a manifest with the error, version, availability, size and notes address it must yield,
 * plus whether a veto validator is attached. Most manifests come from withLinuxBlock, which puts
 * the row's members three levels deep, and extraNestedIn, which pads them towards the nesting
 * limit. The running version is always 0.1.3, so a block at 0.1.4 is the one case that offers an
 * update.
 */
#include "update/client/UpdaterClient.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{

// Product, platform, running version, feed root and check interval; the interval is one day in
// milliseconds (24 × 3600 × 1000).
osl::UpdaterConfig config()
{
    return { "quenbarrow", "linux", "0.1.3", "https://updates.example/feed", 86400000 };
}

// Rejects every update; rows attach it only where veto is true, and there a newer release keeps
// its version yet reports available as false.
class VetoAll : public osl::UpdateValidator
{
public:
    bool approve (const osl::UpdateInfo&) override { return false; }
};

// Objects and arrays open at once that a manifest may hold; withLinuxBlock's members sit three
// levels deep.
constexpr int nestingLimit = 256;

/** A member "extra", nested in this many arrays, for the client to ignore. */
juce::String extraNestedIn (int arrays)
{
    // The leading comma lets the result follow other members; with arrays = 2 it gives , "extra":
    // [[1]], so the member's 1 sits two levels below the object holding it.
    return R"(, "extra": )" + juce::String::repeatedString ("[", arrays) + "1" +
           juce::String::repeatedString ("]", arrays);
}

/** A manifest of another product whose linux block has the given members. */
juce::String withLinuxBlock (const juce::String& members)
{
    // The top-level notes_url is what rows expect when the block gives none, and the product
    // "other" differs from the configured one, so evaluate's product can be told apart from the
    // manifest's.
    return R"({"product": "other", "kind": "app", "name": "Q", "notes_url": "https://n.example/top",
               "installer": {"linux": "AppImage", "mac": "dmg"},
               "platforms": {"linux": {)" +
           members + "}}}";
}

TEST (Manifest, EvaluatesFieldsErrorsAndTheVeto)
{
    // One manifest and everything evaluate should report for it; an empty error or version means
    // none is expected.
    struct Row
    {
        const char* what;
        juce::String text;
        bool veto;
        juce::String error;
        juce::String version;
        bool available;
        juce::int64 size;
        juce::String notesUrl;
    };
    // The one message for any text that fails to parse, whatever the cause.
    const juce::String notParsed = "Could not parse the update manifest";
    // The members of a release newer than 0.1.3; it carries no size, so such rows expect size 0.
    const juce::String release = R"("version": "0.1.4", "url": "https://d.example/q", "sha256": "ab")";
    // A linux member that is a string rather than an object counts as no release; a block without
    // a version is no error but yields an invalid result; 0.1.3-beta ranks below the running
    // 0.1.3, so nothing is offered; size as text is read as a number, a real is truncated (12.9
    // gives 12), and one too big for 64 bits gives -1; a null block notes_url empties the address
    // instead of falling back to the top-level one.
    const Row rows[] = {
        { "not JSON", "update.json", false, notParsed, {}, false, 0, {} },
        { "an array", "[]", false, notParsed, {}, false, 0, {} },
        { "no platforms",
          R"({"product": "quenbarrow", "notes_url": "n"})",
          false,
          "Update manifest has no platforms block",
          {},
          false,
          0,
          "n" },
        { "no linux block",
          R"({"platforms": {"mac": {"version": "9"}, "linux": "9"}})",
          false,
          "No release published for platform: linux",
          {},
          false,
          0,
          {} },
        { "a block without version",
          withLinuxBlock (R"("url": "https://d.example/q")"),
          false,
          {},
          {},
          false,
          0,
          "https://n.example/top" },
        { "the same version",
          withLinuxBlock (R"("version": "0.1.3")"),
          false,
          {},
          "0.1.3",
          false,
          0,
          "https://n.example/top" },
        { "a pre-release of it",
          withLinuxBlock (R"("version": "0.1.3-beta")"),
          false,
          {},
          "0.1.3-beta",
          false,
          0,
          "https://n.example/top" },
        { "a newer version", withLinuxBlock (release), false, {}, "0.1.4", true, 0, "https://n.example/top" },
        { "vetoed", withLinuxBlock (release), true, {}, "0.1.4", false, 0, "https://n.example/top" },
        { "size as text",
          withLinuxBlock (release + R"(, "size": "123")"),
          false,
          {},
          "0.1.4",
          true,
          123,
          "https://n.example/top" },
        { "size as a real",
          withLinuxBlock (release + R"(, "size": 12.9)"),
          false,
          {},
          "0.1.4",
          true,
          12,
          "https://n.example/top" },
        { "size beyond 64 bits",
          withLinuxBlock (release + R"(, "size": 1e30)"),
          false,
          {},
          "0.1.4",
          true,
          -1,
          "https://n.example/top" },
        { "size as huge digits",
          withLinuxBlock (release + R"(, "size": 99999999999999999999)"),
          false,
          {},
          "0.1.4",
          true,
          -1,
          "https://n.example/top" },
        { "a deep member nobody reads",
          withLinuxBlock (release + R"(, "x": [[[[[[[[[[[1]]]]]]]]]]])"),
          false,
          {},
          "0.1.4",
          true,
          0,
          "https://n.example/top" },
        { "a null block notes_url",
          withLinuxBlock (release + R"(, "notes_url": null)"),
          false,
          {},
          "0.1.4",
          true,
          0,
          {} },
        { "a block notes_url",
          withLinuxBlock (release + R"(, "notes_url": "https://n.example/linux")"),
          false,
          {},
          "0.1.4",
          true,
          0,
          "https://n.example/linux" },
        // Text JUCE's parser must never see: it recurses without limit, takes single quotes
        // as strings and swallows the character after a lone minus.
        { "60 KB of brackets", juce::String::repeatedString ("[", 60000), false, notParsed, {}, false, 0, {} },
        { "an ignored member at the nesting limit",
          withLinuxBlock (release + extraNestedIn (nestingLimit - 3)),
          false,
          {},
          "0.1.4",
          true,
          0,
          "https://n.example/top" },
        { "one level past the limit",
          withLinuxBlock (release + extraNestedIn (nestingLimit - 2)),
          false,
          notParsed,
          {},
          false,
          0,
          {} },
        { "a single quote", R"({'platforms': {"linux": {"version": "9"}}})", false, notParsed, {}, false, 0, {} },
        { "a member named by the empty text",
          R"({"": 1, "platforms": {"linux": {"version": "9"}}})",
          false,
          notParsed,
          {},
          false,
          0,
          {} },
        { "a lone minus",
          R"({"platforms": {"linux": {"version": "9", "size": -}}})",
          false,
          notParsed,
          {},
          false,
          0,
          {} },
    };

    VetoAll veto;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // A null validator means no veto, so only the veto rows differ in availability.
        osl::UpdaterClient client (config(), row.veto ? &veto : nullptr);
        const auto info = client.evaluate (row.text);
        EXPECT_EQ (info.error, row.error);
        EXPECT_EQ (info.version, row.version);
        EXPECT_EQ (info.available, row.available);
        EXPECT_EQ (info.size, row.size);
        EXPECT_EQ (info.notesUrl, row.notesUrl);
        // A result is valid only when there is no error and a version was found; "a block without
        // version" is the row with neither an error nor validity.
        EXPECT_EQ (info.isValid(), row.error.isEmpty() && row.version.isNotEmpty());
        // The configured values, never the manifest's.
        EXPECT_EQ (info.product, "quenbarrow");
        EXPECT_EQ (info.platform, "linux");
        EXPECT_EQ (info.currentVersion, "0.1.3");
    }
}

// The manifest is as deep as the limit accepts: three levels of object plus nestingLimit - 3
// arrays.
TEST (Manifest, TheDeepestAcceptedManifestParsesOnASmallThreadStack)
{
    // JUCE's parser recurses once per level, and releasing the result does too. A thread's
    // stack is 8 MB by default; an eighth of that must suffice, under AddressSanitizer too.
    class Parser : public juce::Thread
    {
    public:
        // A stack of 1024 × 1024 bytes, an eighth of the 8 MB default.
        explicit Parser (juce::String textToParse) : juce::Thread ("manifest parser", 1024 * 1024), text (textToParse)
        {
        }

        void run() override
        {
            // The static parser takes the text, the platform and the running version, with no
            // client or validator.
            info = osl::UpdaterClient::parseManifest (text, "linux", "0.1.3");
            // Set only once parsing and releasing have finished; it is atomic because the test
            // thread reads it after the parser thread ends.
            parsed = true;
        }

        const juce::String text;
        osl::UpdateInfo info;
        std::atomic<bool> parsed{ false };
    };

    Parser parser (withLinuxBlock (R"("version": "0.1.4")" + extraNestedIn (nestingLimit - 3)));
    ASSERT_TRUE (parser.startThread());
    ASSERT_TRUE (parser.waitForThreadToExit (60000));
    // Confirms that run reached its end, not merely that the thread stopped.
    ASSERT_TRUE (parser.parsed);
    EXPECT_TRUE (parser.info.error.isEmpty()) << parser.info.error;
    EXPECT_TRUE (parser.info.available);
}

// Calling parseManifest directly leaves the manifest's own product, kind and name in place, unlike
// evaluate.
TEST (Manifest, ReadsEveryMemberOfTheRelease)
{
    const auto info = osl::UpdaterClient::parseManifest (
        withLinuxBlock (R"("version": "2.0", "url": "https://d.example/q", "sha256": "ABC", "size": 4096,
                           "notes_markdown_url": "https://n.example/md", "formats": ["AppImage", 7])"),
        "linux", " ");
    EXPECT_TRUE (info.available); // a blank running version makes any version newer
    EXPECT_EQ (info.product, "other");
    EXPECT_EQ (info.kind, "app");
    EXPECT_EQ (info.name, "Q");
    EXPECT_EQ (info.url, "https://d.example/q");
    EXPECT_EQ (info.sha256, "ABC");
    EXPECT_EQ (info.size, 4096);
    EXPECT_EQ (info.notesMarkdownUrl, "https://n.example/md");
    // Taken from the top-level installer map's linux entry.
    EXPECT_EQ (info.installer, "AppImage");
    // A non-text format such as 7 is kept, as its text "7".
    EXPECT_EQ (info.formats, juce::StringArray ({ "AppImage", "7" }));
    EXPECT_TRUE (info.error.isEmpty());
}

} // namespace
