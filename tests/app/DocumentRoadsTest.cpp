#include "ChooserSeam.h"

#include "app/MainComponentImpl.h"
#include "kit/Theme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quenbarrow;
namespace boxes = quenbarrow::test::boxes;
namespace chooser = quenbarrow::test::chooser;

namespace
{

struct Roads : ::testing::Test
{
    juce::File dir = test::temporaryFolder();
    // The component keeps its settings in the fixture's own folder, so each test starts from
    // settings of its own.
    std::unique_ptr<MainComponent> main = std::make_unique<MainComponent> (dir.getChildFile ("settings.xml"));

    MainComponent::Impl& impl() { return main->getImpl(); }
    Document& document() { return impl().document; }

    ~Roads() override
    {
        chooser::hold (false);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        // Waits up to 3000 ms for the modal flag to drop; the null check covers a test that has
        // already reset the component.
        test::pumpUntil ([this] { return main == nullptr || !impl().modalOpen; }, 3000);
        // A dismissed box deletes itself on a later message; one left at exit reads as a leak.
        test::waitUntilAlertWindowsAreGone();
        main.reset();
        dir.deleteRecursively();
    }

    // Each new inflexion gets a place of its own: overlapping ones are refused.
    juce::String modify()
    {
        // Each call moves 3 further along y, to y = 3, then y = 6 and so on, so no two overlap;
        // resetDocument sets the count back.
        ++placedCount;
        const auto id = document().createInflexion ({}, 0.0, { 0.0, 3.0 * placedCount, 0.0 });
        EXPECT_TRUE (id.isNotEmpty());
        return id;
    }
    int placedCount = 0;

    void resetDocument()
    {
        document().reset();
        placedCount = 0;
    }

    /** Waits until the open chooser or box has been answered: its continuation lowers the
        modal flag on a later message than the one that closed it. */
    bool waitForModalToEnd()
    {
        return test::pumpUntil ([this] { return !impl().modalOpen; }, 20000);
    }

    juce::StringArray recent()
    {
        juce::StringArray names;
        // Names only, in the list's order, so tests can compare against plain file names.
        for (int i = 0; i < impl().recentFiles.getNumFiles(); ++i)
            names.add (impl().recentFiles.getFile (i).getFileName());
        return names;
    }
};

} // namespace

//==============================================================================
// The guard: which answer runs the continuation, and the modal flag afterwards.
TEST_F (Roads, GuardRunsDropsOrSavesAsAnswered)
{
    enum class Answer
    {
        none,
        discard,
        cancel,
        escape,
        save
    };
    // modal raises the flag before the request, hasFile saves to own.inflexion first, failingSave
    // removes the case folder so the save cannot be written, and runs says whether the
    // continuation should have run.
    struct Case
    {
        const char* name;
        bool modified, modal, hasFile, failingSave;
        Answer answer;
        juce::String chooserAnswer; // for a save without a file; empty cancels
        bool runs;
    };
    const Case cases[] = {
        { "unmodified runs at once", false, false, false, false, Answer::none, {}, true },
        { "an open dialog drops it", false, true, false, false, Answer::none, {}, false },
        { "Discard runs", true, false, false, false, Answer::discard, {}, true },
        { "Cancel drops", true, false, false, false, Answer::cancel, {}, false },
        { "Escape drops", true, false, false, false, Answer::escape, {}, false },
        { "Save with a file saves, then runs", true, false, true, false, Answer::save, {}, true },
        { "Save without a file, chooser cancelled", true, false, false, false, Answer::save, "", false },
        { "Save without a file, chosen", true, false, false, false, Answer::save, "chosen", true },
        { "a failing save drops", true, false, true, true, Answer::save, {}, false },
    };

    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A folder per case keeps one case's files out of the next case's file count.
        const auto folder = dir.getChildFile ("case" + juce::String (index++));
        ASSERT_TRUE (folder.createDirectory());
        resetDocument();
        const auto own = folder.getChildFile ("own.inflexion");
        if (c.hasFile)
        {
            ASSERT_TRUE (document().save (own, {}).wasOk());
        }
        if (c.modified)
            modify();
        if (c.failingSave)
        {
            ASSERT_TRUE (folder.deleteRecursively()); // the durable write needs its folder
        }

        const auto chosen = folder.getChildFile ("chosen.inflexion");
        // Each case queues one answer, empty unless the case chooses a file; it is only used when
        // Save is clicked on a document with no file.
        chooser::answer ({ c.chooserAnswer == "chosen" ? chosen.getFullPathName() : juce::String() });
        // Setting the flag by hand stands for an already open dialog: the guard must then drop the
        // request without asking.
        impl().modalOpen = c.modal;

        bool ran = false;
        impl().guardUnsaved ([&ran] { ran = true; });

        if (c.answer != Answer::none)
        {
            // The question is up with the flag raised and the continuation not yet run.
            auto* box = boxes::waitFor();
            ASSERT_NE (box, nullptr);
            EXPECT_EQ (box->getName(), "Save this workspace?");
            EXPECT_EQ (boxes::message (*box), "Keep your changes before continuing.");
            EXPECT_TRUE (impl().modalOpen);
            EXPECT_FALSE (ran);
            switch (c.answer)
            {
                case Answer::discard:
                    EXPECT_TRUE (boxes::click (*box, "Discard"));
                    break;
                case Answer::cancel:
                    EXPECT_TRUE (boxes::click (*box, "Cancel"));
                    break;
                case Answer::escape:
                    // Escape goes to the box as a key and must count as Cancel.
                    boxes::press (*box, juce::KeyPress::escapeKey);
                    break;
                case Answer::save:
                    EXPECT_TRUE (boxes::click (*box, "Save"));
                    break;
                case Answer::none:
                    break;
            }
            // A failing save opens its warning within the same few messages, too soon to see
            // the question gone first.
            if (!c.failingSave)
            {
                ASSERT_TRUE (boxes::waitUntilClosed());
            }
            // The continuation lowers the flag on a later message, so this wait comes after the
            // box has gone.
            ASSERT_TRUE (waitForModalToEnd());
        }

        if (c.failingSave)
        {
            // The failed save raises its own Quenbarrow warning; the document stays modified, and
            // Return dismisses the box.
            auto* failure = boxes::waitFor();
            ASSERT_NE (failure, nullptr);
            EXPECT_EQ (failure->getName(), "Quenbarrow");
            EXPECT_TRUE (document().isModified());
            boxes::press (*failure, juce::KeyPress::returnKey);
            boxes::waitUntilClosed();
        }
        // A cancelled chooser: exactly one dialog opened, nothing written to the case folder, and
        // the changes kept.
        if (c.answer == Answer::save && !c.hasFile && c.chooserAnswer.isEmpty())
        {
            EXPECT_EQ (chooser::calls().size(), 1);
            EXPECT_TRUE (document().isModified());
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);
        }
        // A save that went through writes own.inflexion when the document had a file,
        // chosen.inflexion otherwise, and clears the modified mark.
        if (c.answer == Answer::save && c.runs)
        {
            EXPECT_FALSE (document().isModified());
            EXPECT_TRUE ((c.hasFile ? own : chosen).existsAsFile());
        }

        // Draining posted messages first lets a late continuation count; the flag must end as it
        // began, and is then lowered for the next case.
        ASSERT_TRUE (test::pumpPostedMessages());
        EXPECT_EQ (ran, c.runs);
        EXPECT_EQ (impl().modalOpen, c.modal);
        impl().modalOpen = false;
    }
}

TEST_F (Roads, SecondGuardRequestWhileTheQuestionIsOpenIsDropped)
{
    // Modified, so the first request asks; the second guard and the quit both arrive while that
    // question is open.
    modify();
    int first = 0, second = 0;
    impl().guardUnsaved ([&] { ++first; });
    auto* box = boxes::waitFor();
    ASSERT_NE (box, nullptr);
    impl().guardUnsaved ([&] { ++second; });
    main->requestQuit ([&] { ++second; });
    // No second box took the first one's place.
    EXPECT_EQ (boxes::current(), box);
    ASSERT_TRUE (boxes::click (*box, "Discard"));
    // The box leaves the modal stack first; its continuation runs from a later message.
    ASSERT_TRUE (test::pumpUntil ([&] { return first == 1; }, 20000));
    EXPECT_TRUE (boxes::waitUntilClosed());
    // Neither the dropped guard nor the dropped quit ran, even after the first request was
    // answered.
    EXPECT_EQ (second, 0);
}

//==============================================================================
// Save as: the forced extension and the Replace question.
TEST_F (Roads, SaveAsForcesTheExtensionAndAsksBeforeReplacing)
{
    struct Case
    {
        const char* typed;
        bool existingTarget;
        const char* answer;  // to the Replace question; nullptr when none comes
        const char* written; // the file written, or nullptr
    };
    // The cases show the Replace question only when forcing the extension changed the typed name
    // and the resulting file exists; kept.inflexion, typed in full, is overwritten without asking.
    const Case cases[] = {
        { "plain", false, nullptr, "plain.inflexion" },
        { "old.inflextion", false, nullptr, "old.inflexion" },
        { "kept.inflexion", true, nullptr, "kept.inflexion" },
        { "taken.inflextion", true, "Cancel", nullptr },
        { "taken.inflextion", true, "escape", nullptr },
        { "taken.inflextion", true, "Replace", "taken.inflexion" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + " " + (c.answer != nullptr ? c.answer : "-"));
        const auto folder = test::temporaryFolder();
        // withFileExtension swaps the last extension: taken.inflextion gives taken.inflexion, and
        // plain gives plain.inflexion.
        const auto target = folder.getChildFile (c.typed).withFileExtension ("inflexion");
        resetDocument();
        if (c.existingTarget)
        {
            ASSERT_TRUE (target.replaceWithText ("old"));
        }
        modify();
        chooser::answer ({ folder.getChildFile (c.typed).getFullPathName() });
        // The single dialog this opens must carry --save, the Save workspace title and a filter
        // for both extensions.
        impl().saveDocument (true, {});

        if (c.answer != nullptr)
        {
            auto* box = boxes::waitFor();
            ASSERT_NE (box, nullptr);
            EXPECT_EQ (box->getName(), "Replace existing inflexion?");
            EXPECT_EQ (boxes::message (*box), target.getFileName() + " already exists.");
            if (juce::String (c.answer) == "escape")
                boxes::press (*box, juce::KeyPress::escapeKey);
            else
                ASSERT_TRUE (boxes::click (*box, c.answer));
            ASSERT_TRUE (boxes::waitUntilClosed());
        }
        ASSERT_TRUE (waitForModalToEnd());
        ASSERT_TRUE (test::pumpPostedMessages());

        const auto calls = chooser::calls();
        ASSERT_EQ (calls.size(), 1);
        EXPECT_TRUE (calls[0].contains ("--save"));
        EXPECT_TRUE (calls[0].contains ("--title=Save workspace"));
        EXPECT_TRUE (calls[0].contains ("--file-filter=*.inflexion *.inflextion"));

        if (c.written != nullptr)
        {
            // A written file becomes the document's file, holds its root id, is left unmodified
            // and heads the recent list.
            EXPECT_EQ (document().file(), folder.getChildFile (c.written));
            EXPECT_FALSE (document().isModified());
            EXPECT_TRUE (folder.getChildFile (c.written).loadFileAsString().contains (document().rootId()));
            EXPECT_EQ (impl().recentFiles.getFile (0), folder.getChildFile (c.written));
        }
        else
        {
            // When Replace is refused, the old content stays and so do the changes.
            EXPECT_EQ (target.loadFileAsString(), "old");
            EXPECT_TRUE (document().isModified());
        }
        // Every case ends with one file in the folder: the old one kept, the old one replaced, or
        // the new one written.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
        EXPECT_FALSE (impl().modalOpen);
        folder.deleteRecursively();
    }
}

//==============================================================================
TEST_F (Roads, FailedOpenLeavesDocumentAndRecentListAlone)
{
    const auto good = dir.getChildFile ("good.inflexion");
    modify();
    // Saving and then resetting leaves a file on disk; opening it makes it the document's file and
    // the only recent entry.
    ASSERT_TRUE (document().save (good, {}).wasOk());
    document().reset();
    main->openDocument (good);
    ASSERT_EQ (document().file(), good);
    EXPECT_EQ (recent(), juce::StringArray ({ "good.inflexion" }));
    const auto nodes = document().nodes().size();

    const auto bad = dir.getChildFile ("bad.inflexion");
    // A valid name with content the document cannot read: opening it must raise a Quenbarrow box
    // and change nothing.
    ASSERT_TRUE (bad.replaceWithText ("not a document"));
    main->openDocument (bad);
    auto* box = boxes::waitFor();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Quenbarrow");
    EXPECT_EQ (document().file(), good);
    EXPECT_EQ (document().nodes().size(), nodes);
    EXPECT_EQ (recent(), juce::StringArray ({ "good.inflexion" }));
}

TEST_F (Roads, ImportUsesThePlacementOfTheMomentAndStaysOutOfRecent)
{
    const auto source = dir.getChildFile ("source.inflexion");
    {
        Document other;
        ASSERT_TRUE (other.createInflexion ({}, 0.0, { 0, 0, 0 }).isNotEmpty());
        ASSERT_TRUE (other.save (source, {}).wasOk());
    }
    const auto before = document().nodes().size();
    const auto undoBefore = document().undoStack().size();
    // Captured before the command runs; the imported root must land exactly here.
    const auto placed = impl().view.getLastPlacementPosition();

    chooser::hold (true);
    chooser::answer ({ source.getFullPathName() });
    impl().importDocument();
    ASSERT_TRUE (test::pumpUntil ([] { return chooser::calls().size() == 1; }, 20000));
    EXPECT_TRUE (impl().modalOpen);
    chooser::hold (false);
    ASSERT_TRUE (waitForModalToEnd());
    ASSERT_TRUE (test::pumpPostedMessages());

    EXPECT_FALSE (chooser::calls()[0].contains ("--save"));
    EXPECT_TRUE (chooser::calls()[0].contains ("--title=Import an inner inflexion at the last placement point"));
    EXPECT_GT (document().nodes().size(), before);
    // The import is a single undo step and becomes neither the document's file nor a recent entry;
    // one undo removes all it added.
    EXPECT_EQ (document().undoStack().size(), undoBefore + 1);
    EXPECT_EQ (impl().recentFiles.getNumFiles(), 0);
    EXPECT_EQ (document().file(), juce::File());

    // The imported root sits at the placement captured when the command ran.
    bool found = false;
    for (const auto& node : document().nodes())
        if (node.position == placed && node.id != document().rootId())
            found = true;
    EXPECT_TRUE (found);

    document().undo();
    EXPECT_EQ (document().nodes().size(), before);
}

TEST_F (Roads, ExportWritesTheEnteredInflexionAndProposesALegalName)
{
    const auto own = dir.getChildFile ("doc.inflexion");
    const auto child = document().createInflexion ({}, 0.0, { 1, 0, 0 });
    ASSERT_TRUE (child.isNotEmpty());
    // The entered child is named a/b:c, which holds characters illegal in file names, and the
    // document is saved as doc.inflexion, whose folder the proposal uses.
    Properties props = document().findNode (child)->properties;
    ASSERT_TRUE (document().enter (child));
    document().setSelection ({ SelectionKind::inflexion, child });
    props.name = "a/b:c";
    ASSERT_TRUE (document().setSelectedProperties (props));
    ASSERT_TRUE (document().save (own, {}).wasOk());
    // Inside the child, another inflexion and an axis are made and the selection is set as an
    // axis, so the export must take the entered inflexion rather than the selection.
    const auto firstChild = document().createInflexion ({}, 0.0, { 0, 1, 0 });
    ASSERT_TRUE (firstChild.isNotEmpty());
    ASSERT_TRUE (document().createAxis ({ 1, 0, 0 }).isNotEmpty());
    document().setSelection ({ SelectionKind::axis, document().selection().id });
    ASSERT_NE (document().selection().kind, SelectionKind::inflexion);
    const auto recentBefore = impl().recentFiles.toString();

    const auto target = dir.getChildFile ("exported.inflexion");
    chooser::answer ({ target.getFullPathName() });
    impl().exportDocument();
    ASSERT_TRUE (waitForModalToEnd());
    ASSERT_TRUE (test::pumpPostedMessages());

    const auto call = chooser::calls()[0];
    EXPECT_TRUE (call.contains ("--save"));
    EXPECT_TRUE (call.contains ("--title=Export inflexion and its contents"));
    // The proposed name is the node name plus the extension, passed through createLegalFileName,
    // in the document's folder.
    EXPECT_TRUE (call.contains (
        "--filename=" + dir.getChildFile (juce::File::createLegalFileName ("a/b:c.inflexion")).getFullPathName()))
        << call;

    // Read back, the exported root keeps the original name, while the document keeps its own file
    // and the recent list is unchanged.
    Document exported;
    ASSERT_TRUE (exported.open (target).wasOk());
    EXPECT_EQ (exported.findNode (exported.rootId())->properties.name, "a/b:c");
    EXPECT_EQ (document().file(), own);
    EXPECT_EQ (impl().recentFiles.toString(), recentBefore);
}

TEST_F (Roads, ExportProposesInflexionForAnUnnamedOne)
{
    const auto child = document().createInflexion ({}, 0.0, { 1, 0, 0 });
    document().setSelection ({ SelectionKind::inflexion, child });
    Properties props = document().findNode (child)->properties;
    props.name = "";
    document().setSelectedProperties (props);
    ASSERT_TRUE (document().findNode (child)->properties.name.isEmpty());

    ASSERT_TRUE (document().save (dir.getChildFile ("doc.inflexion"), {}).wasOk());
    // The empty answer cancels; only the proposal matters here: with no name it is
    // Inflexion.inflexion in the document's folder.
    chooser::answer ({ "" });
    impl().exportDocument();
    ASSERT_TRUE (test::pumpUntil ([] { return chooser::calls().size() == 1; }, 20000));
    ASSERT_TRUE (waitForModalToEnd());
    EXPECT_TRUE (
        chooser::calls()[0].endsWith ("--filename=" + dir.getChildFile ("Inflexion.inflexion").getFullPathName()))
        << chooser::calls()[0];
}

TEST_F (Roads, ExportOverTheDocumentsOwnFileIsRefused)
{
    const auto own = dir.getChildFile ("Workspace.inflexion");
    const auto link = dir.getChildFile ("link.inflexion");
    modify();
    ASSERT_TRUE (document().save (own, {}).wasOk());
    // A symbolic link to the document's file must be refused just like the file itself.
    ASSERT_EQ (::symlink (own.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    for (const auto& target : { own, link })
    {
        SCOPED_TRACE (target.getFileName());
        // Each round adds and selects an inflexion, then saves, so the content read next is what
        // the refused export must leave intact.
        document().setSelection ({ SelectionKind::inflexion, modify() });
        ASSERT_TRUE (document().save (own, {}).wasOk());
        const auto saved = own.loadFileAsString();

        chooser::answer ({ target.getFullPathName() });
        impl().exportDocument();
        auto* box = boxes::waitFor();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Quenbarrow");
        EXPECT_EQ (boxes::message (*box), "Cannot export over the open workspace's own file.");
        // The refusal writes nothing: the file keeps its content and the document stays
        // unmodified.
        EXPECT_EQ (own.loadFileAsString(), saved);
        EXPECT_FALSE (document().isModified());
        boxes::press (*box, juce::KeyPress::returnKey);
        ASSERT_TRUE (boxes::waitUntilClosed());
    }
}

//==============================================================================
TEST (DeleteConfirmation, NamesTheSelection)
{
    Document document;
    const auto named = document.createInflexion ({}, 0.0, { 1, 0, 0 });
    const auto unnamed = document.createInflexion ({}, 0.0, { -1, 0, 0 });
    const auto axis = document.createAxis ({ 0, 1, 0 });
    const auto edge = document.createEdge (named, unnamed);
    ASSERT_TRUE (named.isNotEmpty() && unnamed.isNotEmpty() && axis.isNotEmpty() && edge.isNotEmpty());

    auto rename = [&document] (SelectionKind kind, const juce::String& id, const juce::String& name)
    {
        document.setSelection ({ kind, id });
        auto props = *document.selectedProperties();
        props.name = name;
        document.setSelectedProperties (props);
    };
    // Names are set through the selection: the first inflexion becomes Sun, the second gets an
    // empty name, the axis becomes Heat.
    rename (SelectionKind::inflexion, named, "Sun");
    rename (SelectionKind::inflexion, unnamed, "");
    rename (SelectionKind::axis, axis, "Heat");

    struct Case
    {
        SelectionKind kind;
        juce::String id;
        const char* text;
    };
    // An empty name drops the quoted name from the text; the edge's text carries no name.
    const Case cases[] = {
        { SelectionKind::inflexion, named,
          "Delete the inflexion \"Sun\" and everything inside it? You can undo this." },
        { SelectionKind::inflexion, unnamed, "Delete the inflexion and everything inside it? You can undo this." },
        { SelectionKind::axis, axis, "Delete the selected axis \"Heat\"? You can undo this." },
        { SelectionKind::edge, edge, "Delete the selected edge? You can undo this." },
        { SelectionKind::none, {}, "Delete the selected selection? You can undo this." },
    };
    for (const auto& c : cases)
    {
        document.setSelection ({ c.kind, c.id });
        EXPECT_EQ (MainComponent::Impl::deleteConfirmationText (document), c.text);
    }
}

TEST_F (Roads, DeleteConfirmationOpensTheDialogOnlyWithoutAnotherOne)
{
    // With the flag up, the request is dropped and the dialog stays hidden.
    impl().modalOpen = true;
    impl().confirmDeleteSelection();
    EXPECT_FALSE (impl().deleteDialog->isVisible());

    impl().modalOpen = false;
    // With the flag down, the dialog shows, raises the flag and blocks commands; its text is the
    // one for kind none, since nothing is selected.
    impl().confirmDeleteSelection();
    EXPECT_TRUE (impl().modalOpen);
    EXPECT_TRUE (impl().deleteDialog->isVisible());
    EXPECT_EQ (impl().deleteMessage.getText(), "Delete the selected selection? You can undo this.");
    EXPECT_TRUE (impl().commandsBlocked());
    // No answer is given, so the dialog is hidden and the flag lowered by hand.
    impl().deleteDialog->setVisible (false);
    impl().setModalOpen (false);
}

//==============================================================================
TEST_F (Roads, UpdaterGuardDisablesBeforeProceedingAndDropsOnRefusal)
{
    bool enabledWhenProceeding = true;
    int proceeded = 0;
    // Unmodified, the install proceeds at once, but only after the main component has been
    // disabled; the test enables it again itself.
    impl().guardUpdaterInstall (
        [&]
        {
            enabledWhenProceeding = main->isEnabled();
            ++proceeded;
        });
    EXPECT_EQ (proceeded, 1);
    EXPECT_FALSE (enabledWhenProceeding);
    main->setEnabled (true);

    // Once modified, the question appears; Cancel drops the install and leaves the component
    // enabled.
    modify();
    impl().guardUpdaterInstall ([&] { ++proceeded; });
    auto* box = boxes::waitFor();
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (boxes::click (*box, "Cancel"));
    ASSERT_TRUE (boxes::waitUntilClosed());
    ASSERT_TRUE (waitForModalToEnd());
    EXPECT_EQ (proceeded, 1);
    EXPECT_TRUE (main->isEnabled());
}

TEST_F (Roads, ContinuationsDoNothingOnceTheMainComponentIsGone)
{
    modify();
    bool ran = false;
    impl().guardUnsaved ([&ran] { ran = true; });
    auto* box = boxes::waitFor();
    ASSERT_NE (box, nullptr);
    // The component goes while its question is open; the box may go with it, hence the safe
    // pointer.
    main.reset();
    juce::Component::SafePointer<juce::AlertWindow> safeBox (box);
    if (safeBox != nullptr)
        boxes::click (*safeBox, "Discard");
    // The box is deleted right after its continuation has been called.
    ASSERT_TRUE (test::waitUntilAlertWindowsAreGone());
    // Discard would have run the continuation, but with the component gone it must not.
    EXPECT_FALSE (ran);
}

//==============================================================================
TEST_F (Roads, QuitRunsAtOnceUnmodifiedAndIsDroppedWhileAChooserIsOpen)
{
    int quits = 0;
    // Unmodified, quit runs at once.
    main->requestQuit ([&quits] { ++quits; });
    EXPECT_EQ (quits, 1);

    // A quit requested while the held Save as dialog is open is dropped, and stays dropped after
    // the dialog is cancelled.
    chooser::hold (true);
    chooser::answer ({ "" });
    impl().saveDocument (true, {});
    ASSERT_TRUE (test::pumpUntil ([] { return chooser::calls().size() == 1; }, 20000));
    main->requestQuit ([&quits] { ++quits; });
    chooser::hold (false);
    ASSERT_TRUE (waitForModalToEnd());
    EXPECT_EQ (quits, 1);

    modify();
    // Once modified, quit waits for the question and runs after Discard, bringing the count to 2.
    main->requestQuit ([&quits] { ++quits; });
    auto* box = boxes::waitFor();
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (boxes::click (*box, "Discard"));
    ASSERT_TRUE (test::pumpUntil ([&quits] { return quits == 2; }, 20000));
}

//==============================================================================
// The three boxes in both appearances: written as pictures when QUENBARROW_APP_RENDER_DIR is
// set, and their text must stand out from their background.
TEST_F (Roads, BoxesAreReadableInBothAppearances)
{
    // Empty unless the variable is set; when it is set, each box is also written out as a PNG.
    const auto renderDir = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_APP_RENDER_DIR", {});
    const auto taken = dir.getChildFile ("taken.inflexion");
    ASSERT_TRUE (taken.replaceWithText ("old"));

    // Opens a box and lets it paint, then checks contrast: the perceived brightness of background
    // and text must differ by more than 0.4, and the background must be dark exactly in the dark
    // appearance.
    auto look = [&] (const juce::String& name, const std::function<void()>& open)
    {
        SCOPED_TRACE (name);
        open();
        auto* box = boxes::waitFor();
        ASSERT_NE (box, nullptr);
        test::pumpMessages (50);
        const auto image = box->createComponentSnapshot (box->getLocalBounds());
        const auto background = box->findColour (juce::AlertWindow::backgroundColourId);
        const auto text = box->findColour (juce::AlertWindow::textColourId);
        EXPECT_GT (std::abs (background.getPerceivedBrightness() - text.getPerceivedBrightness()), 0.4f);
        EXPECT_EQ (background.getPerceivedBrightness() < 0.5f, Theme::isDark());
        // The picture holds the text colour somewhere: the message is drawn, not just the box.
        int textPixels = 0;
        // Every second pixel in each direction is sampled; more than 20 within 0.1 of the text
        // brightness show the message was drawn.
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                if (std::abs (image.getPixelAt (x, y).getPerceivedBrightness() - text.getPerceivedBrightness()) < 0.1f)
                    ++textPixels;
        EXPECT_GT (textPixels, 20);
        if (renderDir.isNotEmpty())
        {
            const auto file = juce::File (renderDir).getChildFile (name + ".png");
            file.getParentDirectory().createDirectory();
            file.deleteFile();
            juce::FileOutputStream stream (file);
            juce::PNGImageFormat().writeImageToStream (image, stream);
        }
        // Cancelling all modal components closes the box; the flag must drop before the next box
        // can open.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        ASSERT_TRUE (boxes::waitUntilClosed());
        ASSERT_TRUE (waitForModalToEnd()); // the next box needs the flag down
    };

    for (const auto mode : { Theme::ThemeMode::light, Theme::ThemeMode::dark })
    {
        Theme::setMode (mode);
        const juce::String suffix = mode == Theme::ThemeMode::dark ? "-dark" : "-light";
        look ("save-question" + suffix,
              [this]
              {
                  modify();
                  impl().guardUnsaved ([] {});
              });
        look ("replace-question" + suffix,
              [this]
              {
                  // taken.inflextion is forced to taken.inflexion, which already exists, so the
                  // Replace question opens.
                  chooser::answer ({ dir.getChildFile ("taken.inflextion").getFullPathName() });
                  impl().saveDocument (true, {});
              });
        // The failure box is raised directly from a failed Result.
        look ("failure" + suffix, [this]
              { impl().reportFailure (juce::Result::fail ("Cannot export over the open workspace's own file.")); });
    }
    // Light is restored so that later tests start in the light appearance.
    Theme::setMode (Theme::ThemeMode::light);
}
