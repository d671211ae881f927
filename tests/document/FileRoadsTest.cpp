/*
 * Drives the document's file roads through real files in temporary folders: open, whole save,
 * export of a subtree, and import. Each success is checked to write or read the expected tree and
 * view. Each failure is checked to leave the Everything snapshot, the notification count and the
 * files on disk as they were. The save and the open reach the system through
 * detail::fileSystemCalls(), a table that tests overwrite with failing or short calls and then
 * reset from the cached system() table. A save goes either through an unnamed temporary file that
 * is named once complete, or through a file named from the start, and refuseUnnamedFiles forces
 * the named road. SavingChild runs a separate saving program that waits at a chosen moment, so a
 * test can kill it mid-save or race another save against it.
 */
#include "support/TestSupport.h"
#include "support/document/DocumentInvariants.h"
#include "support/document/FormatFixtures.h"

#include "document/format/FileRoadsTestSeam.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The POSIX environment of this process, passed to posix_spawn so the saving child runs with the
// same environment.
extern char** environ;

namespace quenbarrow::test
{
namespace
{
    // The one message every refused import position gives, whatever the reason.
    const juce::String importRefused =
        "The import position is invalid, out of bounds, occupied or inconsistent with its axis attachment.";

    /** A document opened from the fixture's file, in a folder of its own. */
    struct OpenedFixture
    {
        // Writes the fixture text into a fresh folder and opens it. onChanged is hooked only after
        // the open, so the open itself is not counted and notifications starts at zero.
        explicit OpenedFixture (bool withView = true)
        {
            source = writeTextToFile (documentText (fixtureJson (withView)), "fixture.inflexion");
            folder = source.getParentDirectory();
            auto result = document.open (source);
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            document.onChanged = [this] { ++notifications; };
        }

        // Removes the whole folder, including every file a test saved beside the source.
        ~OpenedFixture() { folder.deleteRecursively(); }

        juce::File fileInFolder (const juce::String& name) const { return folder.getChildFile (name); }

        /** Imports the fixture into itself, leaving the document modified with an undo step. */
        void importOnce()
        {
            // Imports at a free place the fixture leaves open, with no axis and axis position 0.
            // Tests call this to get a modified document with one undo step.
            auto result = document.importAt (source, {}, 0.0, { 6.0, 6.0, 0.0 });
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        }

        /** The fixture's file, read back. */
        DocumentState readBack (const juce::File& file, std::optional<ViewState>& view) const
        {
            DocumentState state;
            auto result = readInflexionDocument (file, state, view);
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            return state;
        }

        juce::File source, folder;
        Document document;
        int notifications = 0;
    };

    /** Everything a file road may change. */
    struct Everything
    {
        // Snapshot of everything a file road could change: the tree, the revision counters, the
        // view, the selection, the file and the depths of both histories. Comparing a before and
        // an after snapshot catches any change, including a saved revision moving.
        explicit Everything (const Document& d)
            : rootId (d.rootId()), nodes (d.nodes()), revision (d.revision()), savedRevision (d.savedRevision()),
              workspace (d.workspaceId()), selection (d.selection()), savedView (d.savedView()), file (d.file()),
              undoDepth (d.undoStack().size()), redoDepth (d.redoStack().size())
        {
        }

        // Memberwise comparison. It is used inside EXPECT_TRUE because the struct has no printer
        // for EXPECT_EQ.
        bool operator== (const Everything& o) const
        {
            return rootId == o.rootId && nodes == o.nodes && revision == o.revision &&
                   savedRevision == o.savedRevision && workspace == o.workspace && selection == o.selection &&
                   savedView == o.savedView && file == o.file && undoDepth == o.undoDepth && redoDepth == o.redoDepth;
        }

        juce::String rootId;
        NodeMap nodes;
        std::int64_t revision, savedRevision;
        juce::String workspace;
        Selection selection;
        std::optional<ViewState> savedView;
        juce::File file;
        std::size_t undoDepth, redoDepth;
    };

    // Copies the ids from collectUsedIds into a vector, so their number can be compared.
    std::vector<juce::String> allIds (const NodeMap& nodes)
    {
        auto ids = collectUsedIds (nodes);
        return { ids.begin(), ids.end() };
    }

    // Returns the permission bits, including setuid, setgid and sticky, with the file-type bits
    // masked off. If stat fails, the zero-initialised info makes the result 0.
    mode_t permissionsOf (const juce::File& file)
    {
        struct stat info
        {
        };
        ::stat (file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    }
    /** Puts the system's own calls back when it goes, whatever a test replaced. */
    struct SystemCallsRestored
    {
        // The copy constructor is deleted so only one object resets the table. The destructor runs
        // even when an ASSERT leaves the test early.
        SystemCallsRestored() = default;
        SystemCallsRestored (const SystemCallsRestored&) = delete;
        ~SystemCallsRestored() { detail::fileSystemCalls() = detail::systemFileCalls(); }
    };

    // A copy of the real call table, taken once on first use. Replacement calls forward to it, so
    // they can still reach the real functions while the global table holds the replacements.
    const auto& system()
    {
        static const auto calls = detail::systemFileCalls();
        return calls;
    }

    // On Linux O_TMPFILE shares bits with O_DIRECTORY, so every one of its bits must be present.
    // Testing for any single bit would also match plain directory opens.
    bool opensUnnamed (int flags)
    {
        return (flags & O_TMPFILE) == O_TMPFILE;
    }

    void refuseUnnamedFiles (detail::FileSystemCalls& calls)
    {
        // Unnamed opens fail with EOPNOTSUPP, as on a file system without unnamed files. Every
        // other open goes to the real call, so the save is left with the named road.
        calls.open = [] (const char* path, int flags, mode_t mode)
        {
            if (opensUnnamed (flags))
            {
                errno = EOPNOTSUPP;
                return -1;
            }
            return system().open (path, flags, mode);
        };
    }

    /** Saves through the road given: an unnamed temporary file, or one named from the start. */
    juce::Result saveByRoad (Document& document, const juce::File& target, bool unnamed)
    {
        // The table is reset both before and after, so only this one save sees the refusal and a
        // previous test's replacements never leak into it.
        auto& calls = detail::fileSystemCalls();
        calls = system();
        // An unnamed save uses the real table unchanged; a named save refuses unnamed opens.
        if (!unnamed)
            refuseUnnamedFiles (calls);
        auto result = document.save (target, {});
        calls = system();
        return result;
    }

    /** Whether the file system of the folder allows unnamed files at all. */
    bool allowsUnnamedFiles (const juce::File& folder)
    {
        // Probes the folder's file system by opening an unnamed file. On success it is closed
        // straight away; an unnamed file that is never named is gone once closed, so nothing is
        // left behind.
        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close (fd);
        return true;
    }

    /** A copy of the fixture, opened from a file of its own, whose text is longer than the
        save's buffer when large. */
    juce::File writeFixtureCopy (const juce::File& folder, bool large)
    {
        // The large copy puts "long text " ten thousand times (100000 characters) into the root's
        // description, to push the text past the save's buffer.
        auto document = fixtureJson();
        if (large)
            findNodeJson (document, "root")
                ->getProperty ("properties")
                .getDynamicObject()
                ->setProperty ("description", juce::String::repeatedString ("long text ", 10000));
        // Small and large copies get different names, so both can sit in one sources folder.
        auto file = folder.getChildFile (large ? "large.inflexion" : "small.inflexion");
        EXPECT_TRUE (file.replaceWithText (documentText (document)));
        return file;
    }
} // namespace

//==============================================================================
TEST (FileRoads, SaveAndOpenGiveBackTheSameDocument)
{
    OpenedFixture fixture;
    auto target = fixture.fileInFolder ("saved.inflexion");
    // An empty subtree id means a whole save of the document.
    ASSERT_TRUE (fixture.document.save (target, {}).wasOk());

    Document reopened;
    ASSERT_TRUE (reopened.open (target).wasOk());
    // Bit-for-bit comparison, so any rounding of numbers on the way through the file would fail
    // here.
    EXPECT_TRUE (sameNodesBitForBit (reopened.nodes(), fixture.document.nodes()));
    EXPECT_EQ (reopened.savedView(), fixture.document.savedView());
    EXPECT_TRUE (documentIsValid (reopened));
}

TEST (FileRoads, OpenTakesTheFilesViewOrEntersTheRoot)
{
    OpenedFixture withView;
    auto& d = withView.document;
    // The file's view supplies the workspace, the selection and the saved view. Opening leaves the
    // document unmodified with no history.
    EXPECT_EQ (d.workspaceId(), "root");
    EXPECT_EQ (d.selection(), (Selection{ SelectionKind::inflexion, "free" }));
    EXPECT_EQ (d.savedView(), makeFixtureView());
    EXPECT_EQ (d.file(), withView.source);
    EXPECT_FALSE (d.isModified());
    EXPECT_FALSE (d.canUndo());
    EXPECT_TRUE (documentIsValid (d));

    // A view that entered "inner" and selected its child.
    auto document = fixtureJson();
    auto* view = document["view"].getDynamicObject();
    view->setProperty ("workspace", "inner");
    view->getProperty ("selection").getDynamicObject()->setProperty ("id", "deep");
    view->setProperty ("anchor", "");
    auto file = writeTextToFile (documentText (document));
    // Opening again on the same document replaces its state with the new file's view.
    ASSERT_TRUE (d.open (file).wasOk());
    EXPECT_EQ (d.workspaceId(), "inner");
    EXPECT_EQ (d.selection(), (Selection{ SelectionKind::inflexion, "deep" }));
    file.getParentDirectory().deleteRecursively();

    // A file without a view opens at the root with nothing selected and no saved view.
    OpenedFixture withoutView (false);
    EXPECT_EQ (withoutView.document.workspaceId(), "root");
    EXPECT_EQ (withoutView.document.selection(), Selection{});
    EXPECT_FALSE (withoutView.document.savedView().has_value());
}

TEST (FileRoads, AFailedOpenLeavesDocumentHistoryAndFileAlone)
{
    OpenedFixture fixture;
    auto& d = fixture.document;
    // The import gives the document history and a modified state that a failed open would lose.
    fixture.importOnce();
    const Everything before (d);
    const auto notifications = fixture.notifications;

    auto document = fixtureJson();
    // A radius of 13 on the node "big" is enough for the reader to reject the file with
    // invalidRadius.
    findNodeJson (document, "big")->setProperty ("radius", 13.0);
    auto broken = writeTextToFile (documentText (document));
    const auto brokenText = broken.loadFileAsString();

    EXPECT_EQ (d.open (broken).getErrorMessage(), readerMessages::invalidRadius);
    EXPECT_EQ (d.open (fixture.fileInFolder ("missing.inflexion")).getErrorMessage(), readerMessages::couldNotOpen);
    // Neither the broken file nor the missing one changed anything in the snapshot.
    EXPECT_TRUE (Everything (d) == before);
    EXPECT_EQ (fixture.notifications, notifications);
    // A failed open does not write to the file it tried to read.
    EXPECT_EQ (broken.loadFileAsString(), brokenText);
    broken.getParentDirectory().deleteRecursively();
}

TEST (FileRoads, WholeSaveMakesTheTargetTheDocumentsFile)
{
    OpenedFixture fixture;
    auto& d = fixture.document;
    fixture.importOnce();
    ASSERT_TRUE (d.isModified());
    const auto notifications = fixture.notifications;

    auto target = fixture.fileInFolder ("whole.inflexion");
    auto view = makeFixtureView();
    // A yaw that differs from the file's, so the check can tell which view was saved.
    view.yaw = -1.0;
    // The provider gives the live view at save time. A whole save writes it and keeps it as the
    // saved view.
    d.viewProvider = [view] { return view; };
    ASSERT_TRUE (d.save (target, {}).wasOk());

    EXPECT_EQ (d.file(), target);
    // A whole save makes the target the document's file and clears the modified flag.
    EXPECT_FALSE (d.isModified());
    EXPECT_EQ (d.savedView(), view);
    // The whole save raises exactly one notification.
    EXPECT_EQ (fixture.notifications, notifications + 1);
    EXPECT_TRUE (d.canUndo()) << "saving keeps the history";
    std::optional<ViewState> written;
    fixture.readBack (target, written);
    EXPECT_EQ (written, view);
}

TEST (FileRoads, ExportLeavesTheDocumentAsItWas)
{
    OpenedFixture fixture;
    auto& d = fixture.document;
    fixture.importOnce();
    const Everything before (d);
    const auto notifications = fixture.notifications;

    // Each id is exported in turn.
    for (auto id : { "free", "root" }) // the root's own id is an export too
    {
        auto target = fixture.fileInFolder (juce::String (id) + ".inflexion");
        // A non-empty subtree id exports that inflexion and everything under it as its own
        // document.
        ASSERT_TRUE (d.save (target, id).wasOk()) << id;
        std::optional<ViewState> view;
        auto exported = fixture.readBack (target, view);
        // The exported file's root is the exported inflexion.
        EXPECT_EQ (exported.rootId, id);
        EXPECT_TRUE (contentIsValid (exported));
    }
    // An export leaves the document exactly as it was: its file, revision, history and modified
    // flag, with no notification.
    EXPECT_TRUE (Everything (d) == before);
    EXPECT_EQ (fixture.notifications, notifications);
    EXPECT_TRUE (d.isModified());
}

// A view is written with a subtree only when the view's workspace is the subtree's root or lies
// inside it. A whole save also drops a view that fails the view test.
TEST (FileRoads, WritesOnlyViewsThatSuitTheWrittenTree)
{
    OpenedFixture fixture;
    auto& d = fixture.document;

    struct Case
    {
        const char* what;
        juce::String enter, subtree;
        bool viewWritten;
    };
    // Entering the root and exporting "free" leaves the view outside the written tree. Entering
    // "free" or "inner" puts it at or below the exported root.
    const Case cases[] = {
        { "export of a node outside which the view looks", "root", "free", false },
        { "export of the entered inflexion", "free", "free", true },
        { "export of an ancestor of the entered inflexion", "inner", "free", true },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (d.enter (c.enter));
        ViewState view = makeFixtureView();
        // The selection and the anchor are cleared, so the workspace alone decides whether the
        // view suits the tree.
        view.workspace = c.enter;
        view.selection = {};
        view.anchor = {};
        d.viewProvider = [view] { return view; };
        // Every case writes over the same target, and each is checked right after its own save.
        auto target = fixture.fileInFolder ("export.inflexion");
        ASSERT_TRUE (d.save (target, c.subtree).wasOk());
        std::optional<ViewState> written;
        fixture.readBack (target, written);
        EXPECT_EQ (written.has_value(), c.viewWritten);
    }

    // A provider's view that fails the test: a whole save writes none and keeps none.
    d.viewProvider = []
    {
        auto v = makeFixtureView();
        v.pitch = 2.0;
        return v;
    };
    auto target = fixture.fileInFolder ("whole.inflexion");
    ASSERT_TRUE (d.save (target, {}).wasOk());
    std::optional<ViewState> written;
    fixture.readBack (target, written);
    EXPECT_FALSE (written.has_value());
    // The rejected view is not kept as the saved view either.
    EXPECT_FALSE (d.savedView().has_value());

    // Without a provider, the saved view is written.
    d.viewProvider = nullptr;
    // Reopening restores the file's view as the saved view. With no provider, the next save writes
    // that saved view.
    ASSERT_TRUE (d.open (fixture.source).wasOk());
    ASSERT_TRUE (d.save (target, {}).wasOk());
    fixture.readBack (target, written);
    EXPECT_EQ (written, makeFixtureView());
}

TEST (FileRoads, SaveFailuresKeepTheTargetAndLeaveNoTemporaryFile)
{
    OpenedFixture fixture;
    auto& d = fixture.document;
    auto target = fixture.fileInFolder ("kept.inflexion");
    // A target with old contents, to show a failed save never overwrites it.
    target.replaceWithText ("old contents");
    // A directory holding a file, standing at the target's name, so no file can replace it.
    auto folderWithDirectory = fixture.fileInFolder ("occupied.inflexion");
    folderWithDirectory.getChildFile ("inside").create();
    // Snapshot of the folder's names, so each failure can be checked for leftover temporary files.
    const auto filesBefore = fileNamesIn (fixture.folder);
    const Everything before (d);

    struct Case
    {
        const char* what;
        juce::File target;
        juce::String subtree;
        juce::String message;
    };
    // One failure at each stage: an export of an id that does not exist, no folder in which to
    // make the temporary file, and a target that cannot be replaced.
    const Case cases[] = {
        { "export of no inflexion", target, "nobody", "The subtree does not exist." },
        { "folder that does not exist",
          fixture.fileInFolder ("missing").getChildFile ("a.inflexion"),
          {},
          "Could not open a temporary file for saving." },
        { "target that is a folder", folderWithDirectory, {}, "Could not replace the destination file." },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (d.save (c.target, c.subtree).getErrorMessage(), c.message) << c.what;
        // After each failure the folder holds exactly the files it held before.
        EXPECT_EQ (fileNamesIn (fixture.folder), filesBefore) << c.what;
    }
    EXPECT_EQ (target.loadFileAsString(), "old contents");
    EXPECT_TRUE (folderWithDirectory.getChildFile ("inside").existsAsFile());
    EXPECT_TRUE (Everything (d) == before);

    // After the failures an ordinary save still succeeds and leaves no temporary file.
    ASSERT_TRUE (d.save (target, {}).wasOk());
    EXPECT_EQ (fileNamesIn (fixture.folder), filesBefore) << "no temporary file after a save";
    std::optional<ViewState> view;
    EXPECT_TRUE (sameNodesBitForBit (fixture.readBack (target, view).nodes, d.nodes()));
}

TEST (FileRoads, SavesUpTo64MiBAndNoMore)
{
    // The fixture's text padded to exactly 64 MiB; a view one digit longer makes it too large.
    auto document = fixtureJson();
    auto* description = findNodeJson (document, "root")->getProperty ("properties").getDynamicObject();
    // The description is emptied before measuring. The padding is then exactly maxBytes minus the
    // rest of the text, whatever description the fixture had.
    description->setProperty ("description", "");
    const auto padding = documentFormat::maxBytes - (std::size_t)documentText (document).getNumBytesAsUTF8();
    // Each "x" is one UTF-8 byte, so the padded text is exactly maxBytes long.
    description->setProperty ("description", juce::String::repeatedString ("x", (int)padding));
    auto source = writeTextToFile (documentText (document));
    // Premise: the source file is exactly at the limit.
    ASSERT_EQ ((std::size_t)source.getSize(), documentFormat::maxBytes);

    Document d;
    ASSERT_TRUE (d.open (source).wasOk());
    auto target = source.getSiblingFile ("copy.inflexion");
    // A document of exactly maxBytes still saves.
    ASSERT_TRUE (d.save (target, {}).wasOk());
    EXPECT_EQ ((std::size_t)target.getSize(), documentFormat::maxBytes);

    auto longer = makeFixtureView();
    longer.yaw = 0.25; // "0.25" where the file has "0.5"
    d.viewProvider = [longer] { return longer; };
    // A text one byte over the limit is refused before any write.
    EXPECT_EQ (d.save (target, {}).getErrorMessage(), "The document exceeds the 64 MiB file limit.");
    // The earlier copy is still in place at its full size.
    EXPECT_EQ ((std::size_t)target.getSize(), documentFormat::maxBytes);
    // The failed save does not take the provider's view as the saved view.
    EXPECT_EQ (d.savedView(), makeFixtureView());
    source.getParentDirectory().deleteRecursively();
}

TEST (FileRoads, SaveKeepsPermissionsAndWritesThroughSymbolicLinks)
{
    OpenedFixture fixture;
    auto target = fixture.fileInFolder ("private.inflexion");
    target.replaceWithText ("old");
    // The target is made private first, so the save must carry mode 0600 over to the new file.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (fixture.document.save (target, {}).wasOk());
    EXPECT_EQ (permissionsOf (target), (mode_t)0600);

    auto link = fixture.fileInFolder ("link.inflexion");
    // A symbolic link to the target; the second argument lets it replace anything at that name.
    ASSERT_TRUE (target.createSymbolicLink (link, true));
    // Exporting through the link must write to the file it points at and leave the link itself a
    // link.
    ASSERT_TRUE (fixture.document.save (link, "free").wasOk());
    EXPECT_TRUE (link.isSymbolicLink());
    std::optional<ViewState> view;
    // The text behind the link is now the export of "free", and the target's permissions are
    // unchanged.
    EXPECT_EQ (fixture.readBack (target, view).rootId, "free");
    EXPECT_EQ (permissionsOf (target), (mode_t)0600);
}

TEST (FileRoads, SavedNumbersSurviveOpeningBitForBit)
{
    // Two exactly touching children whose numbers need all seventeen digits, and a linked
    // child on an axis whose direction's computed length is not exactly 1.
    const double ra = 0.01537456976449605, rb = 0.04389734947748931;
    // The sum is chosen so the two spheres exactly touch at this x.
    const double x = ra + rb;
    ASSERT_FALSE (spheresOverlap ({}, ra, { x, 0.0, 0.0 }, rb));
    // Writes x with 17 decimal places and parses it back. The premise below shows that this alone
    // moves x enough to make the spheres overlap, so the writer must keep numbers bit-exact rather
    // than print a fixed number of places.
    const double xAtSeventeenPlaces =
        juce::JSON::parse (juce::JSON::toString (juce::Array<juce::var>{ x }, true, 17))[0];
    ASSERT_TRUE (spheresOverlap ({}, ra, { xAtSeventeenPlaces, 0.0, 0.0 }, rb))
        << "premise: seventeen decimal places lose the touch";

    Axis axis;
    axis.id = "axis";
    // Tries directions (1, i, 3i + 1) for increasing i until normalising gives one whose computed
    // length rounds above 1.0. It stops at the first such i, or gives up at 1000.
    for (int i = 1; i < 1000 && !(length (axis.direction) > 1.0); ++i)
        normaliseVector (axis.direction, { 1.0, (double)i, 3.0 * i + 1.0 });
    // Premise: dividing this direction by its computed length changes its bits. A reader that
    // renormalises axes would therefore fail the bit-for-bit check.
    ASSERT_NE (axis.direction * (1.0 / length (axis.direction)), axis.direction)
        << "premise: a unit direction that dividing by its rounded length would move";

    DocumentState state;
    state.rootId = "root";
    // A hand-built tree with no fixture, so the exact numbers above reach the file unchanged.
    InflexionNode root, a, b, c;
    root.id = "root";
    root.axes = { axis };
    root.children = { "a", "b", "c" };
    a.id = "a";
    a.parent = b.parent = c.parent = "root";
    a.radius = ra;
    b.id = "b";
    b.radius = rb;
    b.position = { x, 0.0, 0.0 };
    c.id = "c";
    c.axisId = "axis";
    // An axis position that needs all its digits.
    c.axisPosition = 0.7123456789012345;
    // The position is computed from the axis, so it is consistent with the axis attachment.
    c.position = axisPoint (axis, c.axisPosition);
    for (auto* node : { &root, &a, &b, &c })
        state.nodes.insert (*node);
    ASSERT_TRUE (contentIsValid (state));

    // Writes with writeInflexionDocument directly, with no view, for the first round trip.
    auto first = writeTextToFile (documentText (writeInflexionDocument (state, "root", std::nullopt)));
    Document d;
    ASSERT_TRUE (d.open (first).wasOk());
    EXPECT_TRUE (sameNodesBitForBit (d.nodes(), state.nodes));
    auto second = first.getSiblingFile ("second.inflexion");
    // A second round trip through Document::save, so the save's own writing is checked as well as
    // the writer's.
    ASSERT_TRUE (d.save (second, {}).wasOk());
    Document reopened;
    auto result = reopened.open (second);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (sameNodesBitForBit (reopened.nodes(), state.nodes));
    first.getParentDirectory().deleteRecursively();
}

//==============================================================================
TEST (FileRoads, ImportGivesFreshIdsAndTakesOneUndoStep)
{
    // The fixture without a view, so the file's tree equals the document's tree.
    OpenedFixture fixture (false);
    auto& d = fixture.document;
    const auto original = d.nodes();
    // The ids written in the file, before any import gives out fresh ones.
    const auto fileIds = allIds (makeFormatFixture().nodes);

    ASSERT_TRUE (d.importAt (fixture.source, {}, 0.0, { 6.0, 6.0, 0.0 }).wasOk());
    const auto afterFirst = d.nodes();
    const auto firstRoot = d.selection().id;
    // A second import at a mirrored free position. Each import selects its new root, which is
    // recorded here.
    ASSERT_TRUE (d.importAt (fixture.source, {}, 0.0, { -6.0, 6.0, 0.0 }).wasOk());
    const auto secondRoot = d.selection().id;

    EXPECT_TRUE (documentIsValid (d));
    // Two imports of a file holding the same tree make three copies of every node.
    EXPECT_EQ (d.nodes().size(), 3 * original.size());
    // Opening leaves no history, so two imports make exactly two steps.
    EXPECT_EQ (d.undoStack().size(), 2u);
    EXPECT_EQ (d.workspaceId(), "root");
    EXPECT_EQ (d.selection().kind, SelectionKind::inflexion);
    // The imported root is added as the last child of the workspace.
    EXPECT_EQ (d.nodes().at ("root").children.back(), secondRoot);
    EXPECT_EQ (d.nodes().at (secondRoot).position, (Vec3{ -6.0, 6.0, 0.0 }));
    // The imported root keeps the name it had in the file.
    EXPECT_EQ (d.nodes().at (secondRoot).properties.name, "Workspace");

    // Every element of each import has an id of its own: 3 copies of every id, no clash.
    const auto ids = allIds (d.nodes());
    EXPECT_EQ (ids.size(), 3 * fileIds.size());
    const auto originalIds = collectUsedIds (original);
    for (auto& id : ids)
    {
        // Every id not already in the document is a fresh one, 32 characters long.
        if (originalIds.count (id) == 0)
        {
            EXPECT_EQ (id.length(), 32) << id;
        }
    }

    // Links inside the imported tree follow the new ids.
    auto& secondCopy = d.nodes().at (secondRoot);
    // The index 2 is where the fixture keeps its pair member.
    auto& pairCopy = d.nodes().at (secondCopy.children[2]);
    auto& mirrorCopy = d.nodes().at (pairCopy.chiralMirrorId);
    // The member's axis id and the mirror's back link point at the copies' new ids, not at the ids
    // in the file.
    EXPECT_EQ (pairCopy.axisId, secondCopy.axes[0].id);
    EXPECT_EQ (mirrorCopy.chiralMirrorId, pairCopy.id);

    d.undo();
    // The second import is undone as one step, leaving the nodes as they were after the first.
    EXPECT_EQ (d.nodes(), afterFirst) << "one undo removes the whole second import";
    d.undo();
    EXPECT_EQ (d.nodes(), original);
    EXPECT_TRUE (documentIsValid (d));
    (void)firstRoot;
}

TEST (FileRoads, ImportOnAnAxisTakesTheAxisPoint)
{
    OpenedFixture fixture (false);
    auto& d = fixture.document;
    // The root's second axis, which has the id "ay".
    auto& ay = d.nodes().at ("root").axes[1];
    const auto point = axisPoint (ay, -0.8);
    // The given position is 1e-6 off the axis. The import snaps it to the exact axis point at
    // -0.8.
    ASSERT_TRUE (d.importAt (fixture.source, "ay", -0.8, point + Vec3{ 0.0, 0.0, 1e-6 }).wasOk());
    auto& imported = d.nodes().at (d.selection().id);
    EXPECT_EQ (imported.position, point);
    EXPECT_EQ (imported.axisId, "ay");
    EXPECT_EQ (imported.axisPosition, -0.8);
    // The imported root takes no mirror link.
    EXPECT_TRUE (imported.chiralMirrorId.isEmpty());
    EXPECT_TRUE (documentIsValid (d));
}

TEST (FileRoads, RefusedImportsChangeNothing)
{
    OpenedFixture fixture (false);
    auto& d = fixture.document;
    const Everything before (d);

    auto withBadView = fixtureJson();
    // A zoom of 0 makes the file's view invalid, so the whole import is refused with the reader's
    // message.
    withBadView["view"].getDynamicObject()->setProperty ("zoom", 0.0);
    auto badViewFile = writeTextToFile (documentText (withBadView));

    struct Case
    {
        const char* what;
        juce::File file;
        juce::String axisId;
        double axisPosition;
        Vec3 position;
        juce::String message;
    };
    // Four placement faults give importRefused; the bad view gives the reader's own message.
    const Case cases[] = {
        { "position occupied by a child", fixture.source, {}, 0.0, { 0.0, 0.0, 5.2 }, importRefused },
        { "outside the workspace", fixture.source, {}, 0.0, { 11.8, 0.0, 0.0 }, importRefused },
        { "free position with an axis position", fixture.source, {}, 0.5, { 6.0, 6.0, 0.0 }, importRefused },
        { "axis of another inflexion", fixture.source, "nobody", 0.5, { 6.0, 6.0, 0.0 }, importRefused },
        { "file with an invalid view", badViewFile, {}, 0.0, { 6.0, 6.0, 0.0 }, readerMessages::invalidView },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (d.importAt (c.file, c.axisId, c.axisPosition, c.position).getErrorMessage(), c.message) << c.what;
        EXPECT_TRUE (Everything (d) == before) << c.what;
    }
    // No refused import raised a notification.
    EXPECT_EQ (fixture.notifications, 0);
    badViewFile.getParentDirectory().deleteRecursively();
}
//==============================================================================
TEST (FileRoads, EachFailedSystemCallOfASaveGivesItsMessageAndChangesNothing)
{
    SystemCallsRestored restored;
    auto sources = temporaryFolder();
    auto folder = temporaryFolder();
    auto target = folder.getChildFile ("kept.inflexion");
    ASSERT_TRUE (target.replaceWithText ("old contents"));
    // Private permissions on the target, to check that no failure path changes them.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    const auto namesBefore = fileNamesIn (folder);

    using Install = void (*) (detail::FileSystemCalls&);
    struct Case
    {
        const char* what;
        Install install;
        bool largeText; // longer than the save's buffer, so it is written before the flush
        juce::String message;
    };
    static int writeCalls;
    const Case cases[] = {
        { "a write fails",
          [] (detail::FileSystemCalls& c)
          {
              // With the large text the failure comes during the buffered writes and gives the
              // document-level message. The next case shows the small text failing in the flush
              // with the system's error text.
              c.write = [] (int, const void*, size_t)
              {
                  errno = ENOSPC;
                  return (ssize_t)-1;
              };
          },
          true, "Could not write the document." },
        { "the flush's write fails",
          [] (detail::FileSystemCalls& c)
          {
              c.write = [] (int, const void*, size_t)
              {
                  errno = ENOSPC;
                  return (ssize_t)-1;
              };
          },
          false, std::strerror (ENOSPC) },
        { "the disk fills up half way through the flush's write",
          [] (detail::FileSystemCalls& c)
          {
              // Reset each time the case is installed, because the same case runs for both roads.
              writeCalls = 0;
              c.write = [] (int fd, const void* data, size_t size)
              {
                  // The first write writes half of what it was given and reports that. The retry
                  // for the rest then fails with ENOSPC.
                  if (++writeCalls > 1)
                  {
                      errno = ENOSPC;
                      return (ssize_t)-1;
                  }
                  return system().write (fd, data, size / 2);
              };
          },
          false, std::strerror (ENOSPC) },
        { "the sync to disk fails",
          [] (detail::FileSystemCalls& c)
          {
              // The data is written but the sync fails with EIO, whose text is the message.
              c.fsync = [] (int)
              {
                  errno = EIO;
                  return -1;
              };
          },
          false, std::strerror (EIO) },
        { "the rename fails",
          [] (detail::FileSystemCalls& c)
          {
              // EXDEV makes the rename fail, so the target cannot be replaced.
              c.rename = [] (const char*, const char*)
              {
                  errno = EXDEV;
                  return -1;
              };
          },
          false, "Could not replace the destination file." },
        { "no temporary file can be made",
          [] (detail::FileSystemCalls& c)
          {
              // Refuses both unnamed opens and any open with O_CREAT, so neither road can make a
              // temporary file. Other opens go through.
              c.open = [] (const char* path, int flags, mode_t mode)
              {
                  if (opensUnnamed (flags) || (flags & O_CREAT) != 0)
                  {
                      errno = EACCES;
                      return -1;
                  }
                  return system().open (path, flags, mode);
              };
          },
          false, "Could not open a temporary file for saving." },
    };

    // Every failure is tried on both roads, each with a fresh document opened from its own copy.
    for (auto unnamed : { true, false })
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (unnamed ? ", unnamed temporary file" : ", named temporary file"));
            Document d;
            ASSERT_TRUE (d.open (writeFixtureCopy (sources, c.largeText)).wasOk());
            int notifications = 0;
            // Hooked after the open, so only the save's notifications are counted.
            d.onChanged = [&notifications] { ++notifications; };
            const Everything before (d);

            auto& calls = detail::fileSystemCalls();
            calls = system();
            if (!unnamed)
                refuseUnnamedFiles (calls);
            // The case is installed after the refusal. For the case that replaces open, its open
            // overrides refuseUnnamedFiles'.
            c.install (calls);
            EXPECT_EQ (d.save (target, {}).getErrorMessage(), c.message);
            // The real calls are reset before the checks, so the file reads below are real.
            calls = system();

            EXPECT_TRUE (Everything (d) == before);
            EXPECT_EQ (notifications, 0);
            EXPECT_EQ (target.loadFileAsString(), "old contents");
            // Whichever call failed, no temporary file is left in the target's folder.
            EXPECT_EQ (fileNamesIn (folder), namesBefore) << "no temporary file is left";
        }
    sources.deleteRecursively();
    folder.deleteRecursively();
}

TEST (FileRoads, SavesWhereUnnamedFilesOrShortWritesAreAllTheSystemAllows)
{
    SystemCallsRestored restored;
    auto sources = temporaryFolder();
    auto folder = temporaryFolder();
    // The large copy, so the save makes many writes and the short-write case must loop many times.
    const auto source = writeFixtureCopy (sources, true);

    using Install = void (*) (detail::FileSystemCalls&);
    struct Case
    {
        const char* what;
        Install install;
    };
    const Case cases[] = {
        { "no unnamed files", refuseUnnamedFiles },
        { "no name for an unnamed file",
          [] (detail::FileSystemCalls& c)
          {
              // The unnamed file opens but cannot be given a name. This test expects the save to
              // succeed anyway.
              c.linkat = [] (int, const char*, int, const char*, int)
              {
                  errno = EPERM;
                  return -1;
              };
          } },
        { "at most 1000 bytes a write",
          [] (detail::FileSystemCalls& c)
          {
              // Each write takes at most 1000 bytes, so the save must keep writing until every
              // byte is out.
              c.write = [] (int fd, const void* data, size_t size)
              { return system().write (fd, data, std::min<size_t> (size, 1000)); };
          } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Document d;
        ASSERT_TRUE (d.open (source).wasOk());
        auto target = folder.getChildFile ("private.inflexion");
        ASSERT_TRUE (target.replaceWithText ("old"));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

        auto& calls = detail::fileSystemCalls();
        calls = system();
        c.install (calls);
        auto result = d.save (target, {});
        calls = system();

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        // In every case the target holds exactly the source's text, stays private, and is the only
        // file in the folder.
        EXPECT_EQ (target.loadFileAsString(), source.loadFileAsString());
        EXPECT_EQ (permissionsOf (target), (mode_t)0600);
        EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("private.inflexion"));
        EXPECT_FALSE (d.isModified());
    }
    sources.deleteRecursively();
    folder.deleteRecursively();
}

TEST (FileRoads, SavesUnderTheLongestFileNameByEitherRoad)
{
    SystemCallsRestored restored;
    OpenedFixture fixture;
    // As long as a folder entry may be, so its temporary file cannot be named after it whole.
    const auto name = juce::String::repeatedString ("x", 255 - 10) + ".inflexion";
    auto target = fixture.fileInFolder (name);
    for (auto unnamed : { true, false })
    {
        // Saves by each road in turn onto the same target.
        const auto saved = saveByRoad (fixture.document, target, unnamed);
        ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
        EXPECT_EQ (target.loadFileAsString(), fixture.source.loadFileAsString());
        // Only the source and the target are in the folder, with no temporary file.
        EXPECT_EQ (fileNamesIn (fixture.folder), juce::StringArray ("fixture.inflexion", name));
    }
}

TEST (FileRoads, EachFailedSystemCallOfAnOpenGivesItsMessageAndChangesNothing)
{
    SystemCallsRestored restored;
    OpenedFixture fixture;
    auto& d = fixture.document;
    // The import gives history and a modified state, which a failed open must not lose.
    fixture.importOnce();
    const Everything before (d);
    const auto notifications = fixture.notifications;
    const auto sourceText = fixture.source.loadFileAsString();

    using Install = void (*) (detail::FileSystemCalls&);
    struct Case
    {
        const char* what;
        Install install;
        const char* message;
    };
    const Case cases[] = {
        { "a read fails",
          [] (detail::FileSystemCalls& c)
          {
              // Every read fails with EIO, and the reader reports an incomplete read.
              c.read = [] (int, void*, size_t)
              {
                  errno = EIO;
                  return (ssize_t)-1;
              };
          },
          readerMessages::incompleteRead },
        { "the file shrank after its size was taken",
          [] (detail::FileSystemCalls& c)
          {
              // fstat reports 10 bytes more than the file holds, so the reader reaches the end
              // early and reports an incomplete read.
              c.fstat = [] (int fd, struct stat* info)
              {
                  const auto result = system().fstat (fd, info);
                  info->st_size += 10;
                  return result;
              };
          },
          readerMessages::incompleteRead },
        { "the file grew after its size was taken",
          [] (detail::FileSystemCalls& c)
          {
              // fstat reports one byte fewer than the file holds. Reading past the expected size
              // finds more data, and the reader reports that the file changed while it was read.
              c.fstat = [] (int fd, struct stat* info)
              {
                  const auto result = system().fstat (fd, info);
                  info->st_size -= 1;
                  return result;
              };
          },
          readerMessages::changedWhileReading },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& calls = detail::fileSystemCalls();
        calls = system();
        c.install (calls);
        // Open and import share the reader, so both fail with the same message.
        const auto opened = d.open (fixture.source);
        const auto imported = d.importAt (fixture.source, {}, 0.0, { -6.0, 6.0, 0.0 });
        calls = system();

        EXPECT_EQ (opened.getErrorMessage(), c.message);
        EXPECT_EQ (imported.getErrorMessage(), c.message);
        EXPECT_TRUE (Everything (d) == before);
        EXPECT_EQ (fixture.notifications, notifications);
        EXPECT_EQ (fixture.source.loadFileAsString(), sourceText);
    }
    // With the real calls back, the same source opens normally.
    EXPECT_TRUE (d.open (fixture.source).wasOk()) << "the system's own calls are back";
}

//==============================================================================
namespace
{
    /** A child process that saves source over target and stops at the moment given, saying
        "ready" on its output. */
    class SavingChild
    {
    public:
        // Connects the child's standard output to a pipe, closes the pipe's read end in the child,
        // and runs QUENBARROW_SAVE_CHILD with the source, the target, the moment and the road. If
        // pipe or spawn fails, pid stays at or returns to -1 and started() is false.
        SavingChild (const juce::File& source, const juce::File& target, const char* moment, bool unnamed)
        {
            int fds[2];
            // Without a pipe, output stays -1 and no child is run.
            if (::pipe (fds) != 0)
                return;
            output = fds[0];
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose (&actions, fds[0]);
            const std::string program = QUENBARROW_SAVE_CHILD, from = source.getFullPathName().toStdString(),
                              to = target.getFullPathName().toStdString(), stop = moment,
                              kind = unnamed ? "unnamed" : "named";
            char* arguments[] = { const_cast<char*> (program.c_str()), const_cast<char*> (from.c_str()),
                                  const_cast<char*> (to.c_str()),      const_cast<char*> (stop.c_str()),
                                  const_cast<char*> (kind.c_str()),    nullptr };
            if (::posix_spawn (&pid, program.c_str(), &actions, nullptr, arguments, environ) != 0)
                pid = -1;
            posix_spawn_file_actions_destroy (&actions);
            ::close (fds[1]);
        }

        // Kills and reaps a child that is still running, so none outlives its test or stays a
        // zombie.
        ~SavingChild()
        {
            if (pid > 0)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
            if (output >= 0)
                ::close (output);
        }

        /** The child's next line, or what it said before it ended or the minute was over. */
        std::string nextLine()
        {
            // Reads for at most a minute, polling in one-second steps. A poll that times out or is
            // interrupted only loops again.
            const auto deadline = juce::Time::getMillisecondCounter() + 60000;
            while (said.find ('\n') == std::string::npos && juce::Time::getMillisecondCounter() < deadline)
            {
                pollfd ready{ output, POLLIN, 0 };
                if (::poll (&ready, 1, 1000) <= 0)
                    continue;
                char buffer[256];
                const auto got = ::read (output, buffer, sizeof (buffer));
                // End of file or a read error stops reading. What was said so far is returned.
                if (got <= 0)
                    break;
                said.append (buffer, (size_t)got);
            }
            // Returns the text up to the first newline and removes it with the newline. If there
            // is no newline, everything said is returned and the buffer is emptied.
            const auto end = said.find ('\n');
            auto line = said.substr (0, end);
            said.erase (0, end == std::string::npos ? end : end + 1);
            return line;
        }

        /** Kills the child as a crash would; true when it was still running to be killed. */
        bool killNow()
        {
            // Fails when there is no child, or when the kill fails.
            if (pid <= 0 || ::kill (pid, SIGKILL) != 0)
                return false;
            int status = 0;
            ::waitpid (pid, &status, 0);
            pid = -1;
            // True only when the child died of the SIGKILL, not when it had already ended some
            // other way.
            return WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL;
        }

        /** Lets a child that said "ready" go on with its save. */
        bool resume() { return pid > 0 && ::kill (pid, SIGUSR1) == 0; }

        // True while a spawned child has not yet been killed by killNow.
        bool started() const noexcept { return pid > 0; }

    private:
        pid_t pid = -1;
        int output = -1;
        std::string said;
    };

} // namespace

TEST (FileRoads, ASaveKilledAtAnyMomentLeavesTheOldTextAndTheNextSaveTakesAwayWhatItLeft)
{
    SystemCallsRestored restored;
    auto sources = temporaryFolder();
    const auto source = writeFixtureCopy (sources, true);
    // The viewless fixture text, which differs from the large source, so the old text and the new
    // text can be told apart.
    const auto oldText = documentText (fixtureJson (false));
    // Unnamed cases are skipped when the temporary folder's file system cannot make unnamed files.
    const bool unnamedAllowed = allowsUnnamedFiles (sources);

    struct Case
    {
        const char* moment;
        bool unnamed;
        bool leavesTemporaryFile; // an unnamed file gets its name only once complete
    };
    // Each moment at which a save can be stopped, on each road.
    const Case cases[] = {
        { "write", true, false },     { "mid-write", true, false }, { "sync", true, false },
        { "link", true, false },      { "rename", true, true },     { "write", false, true },
        { "mid-write", false, true }, { "sync", false, true },      { "rename", false, true },
    };
    for (auto& c : cases)
    {
        if (c.unnamed && !unnamedAllowed)
            continue;
        SCOPED_TRACE (juce::String (c.moment) + (c.unnamed ? ", unnamed temporary file" : ", named temporary file"));
        // A fresh folder for each case, so leftovers from one case cannot affect another.
        auto folder = temporaryFolder();
        auto target = folder.getChildFile ("kept.inflexion");
        ASSERT_TRUE (target.replaceWithText (oldText));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

        // Killed twice at the same moment: still no more than one file beside the target.
        juce::StringArray leftByFirst;
        // Runs twice, to show that a second killed save reuses the first one's leftover rather
        // than adding another.
        for (int killed = 0; killed < 2; ++killed)
        {
            SavingChild child (source, target, c.moment, c.unnamed);
            ASSERT_TRUE (child.started());
            // The child says "ready" when it reaches the moment, and waits there until killed.
            ASSERT_EQ (child.nextLine(), "ready");
            ASSERT_TRUE (child.killNow());

            EXPECT_EQ (target.loadFileAsString(), oldText) << "never partial";
            EXPECT_EQ (permissionsOf (target), (mode_t)0600);
            auto left = fileNamesIn (folder);
            left.removeString ("kept.inflexion");
            // Only the number of leftovers that the case expects is allowed beside the target.
            ASSERT_EQ (left.size(), c.leavesTemporaryFile ? 1 : 0) << left.joinIntoString (", ");
            if (killed == 0)
                leftByFirst = left;
            // Both kills leave the same name, so the temporary name is the same each time for one
            // target.
            EXPECT_EQ (left, leftByFirst) << "the target's temporary file has one name";
            for (auto& name : left)
            {
                // A leftover is hidden, named after the target, and as private as the target.
                EXPECT_TRUE (name.startsWith (".") && name.contains ("kept.inflexion")) << name;
                EXPECT_EQ (permissionsOf (folder.getChildFile (name)), (mode_t)0600) << "as private as the target";
            }
        }

        // The next save by the same road puts the new text in place and nothing beside it.
        Document d;
        ASSERT_TRUE (d.open (source).wasOk());
        // The next save by the same road removes the leftover and puts the new text in place.
        const auto saved = saveByRoad (d, target, c.unnamed);
        ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
        EXPECT_EQ (target.loadFileAsString(), source.loadFileAsString());
        EXPECT_EQ (permissionsOf (target), (mode_t)0600);
        EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("kept.inflexion"));
        folder.deleteRecursively();
    }

    // Left alone, the child saves: the new text in place, nothing beside it.
    auto folder = temporaryFolder();
    auto target = folder.getChildFile ("kept.inflexion");
    // With the moment "none" the child runs to the end and says "saved".
    SavingChild child (source, target, "none", unnamedAllowed);
    ASSERT_EQ (child.nextLine(), "saved");
    EXPECT_EQ (target.loadFileAsString(), source.loadFileAsString());
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("kept.inflexion"));
    sources.deleteRecursively();
    folder.deleteRecursively();
    // The test is marked skipped only at the end, after the named cases and the final save have
    // still run.
    if (!unnamedAllowed)
        GTEST_SKIP() << "the temporary folder's file system allows no unnamed files";
}

TEST (FileRoads, ASaveOfATargetAnotherProcessIsSavingFailsAndLeavesTheOtherSaveWhole)
{
    SystemCallsRestored restored;
    auto sources = temporaryFolder();
    const auto childSource = writeFixtureCopy (sources, true);
    const auto ownSource = writeFixtureCopy (sources, false);
    const bool unnamedAllowed = allowsUnnamedFiles (sources);

    struct Case
    {
        const char* childMoment; // the child holds its temporary file from its naming to its rename
        bool childUnnamed, ownUnnamed;
    };
    // The child waits while it holds its temporary file, and the test's own save runs by either
    // road against it.
    const Case cases[] = {
        { "rename", true, true },
        { "rename", false, false },
        { "write", false, true },
        { "sync", false, false },
    };
    for (auto& c : cases)
    {
        if ((c.childUnnamed || c.ownUnnamed) && !unnamedAllowed)
            continue;
        SCOPED_TRACE (juce::String ("child stopped at ") + c.childMoment + (c.childUnnamed ? ", unnamed" : ", named") +
                      (c.ownUnnamed ? "; own save unnamed" : "; own save named"));
        auto folder = temporaryFolder();
        auto target = folder.getChildFile ("kept.inflexion");
        ASSERT_TRUE (target.replaceWithText ("old contents"));

        // The child waits at its moment, holding the target's temporary file.
        SavingChild child (childSource, target, c.childMoment, c.childUnnamed);
        ASSERT_TRUE (child.started());
        ASSERT_EQ (child.nextLine(), "ready");

        Document d;
        ASSERT_TRUE (d.open (ownSource).wasOk());
        const Everything before (d);
        // While the child holds the temporary file, the test's own save cannot open one and fails.
        EXPECT_EQ (saveByRoad (d, target, c.ownUnnamed).getErrorMessage(),
                   "Could not open a temporary file for saving.");
        EXPECT_TRUE (Everything (d) == before);
        // The failed save leaves the old text in place.
        EXPECT_EQ (target.loadFileAsString(), "old contents");

        // The child's save, let go on, puts its own text in place whole.
        ASSERT_TRUE (child.resume());
        EXPECT_EQ (child.nextLine(), "saved");
        EXPECT_EQ (target.loadFileAsString(), childSource.loadFileAsString());
        EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("kept.inflexion"));

        // With the child done and its temporary file gone, the same save now succeeds and leaves
        // only the target.
        const auto saved = saveByRoad (d, target, c.ownUnnamed);
        ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
        EXPECT_EQ (target.loadFileAsString(), ownSource.loadFileAsString());
        EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("kept.inflexion"));
        folder.deleteRecursively();
    }
    sources.deleteRecursively();
    if (!unnamedAllowed)
        GTEST_SKIP() << "the temporary folder's file system allows no unnamed files";
}
} // namespace quenbarrow::test
