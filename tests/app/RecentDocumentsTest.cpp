/*
 * Tests the main component's recent-documents list. Opening files fills the list newest first,
 * capped at RecentDocuments::limit. The clear command empties both the list and its stored value.
 * The static RecentDocuments helpers turn a list into menu entries with ids counting from 0x3000
 * and map ids back to files. Opening a listed file respects unsaved changes, and a failed store is
 * reported. The Recent fixture builds a MainComponent on a settings file inside a temporary
 * folder, reads the live list through listed() and the raw stored value through stored(), so a
 * test can compare memory with disk.
 */
#include "ChooserSeam.h"

#include "app/AppSettings.h"
#include "app/Commands.h"
#include "app/MainComponentImpl.h"
#include "app/RecentDocuments.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace quenbarrow;
namespace boxes = quenbarrow::test::boxes;

namespace
{

// Separator that menuBarEntries places between a duplicated file name and its parent folder's full
// path, with a space on each side, as the expectations below build it.
const juce::String emDash = juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));

// Creates the parent folder first, then writes a one-inflexion document so openDocument has a real
// file to load; the EXPECTs flag a failed write without stopping the test, and the file is
// returned so calls can chain.
juce::File writeDocument (const juce::File& file)
{
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    Document document;
    document.createInflexion ({}, 0.0, { 1, 0, 0 });
    EXPECT_TRUE (document.save (file, {}).wasOk());
    return file;
}

struct Recent : ::testing::Test
{
    juce::File dir = test::temporaryFolder();
    juce::File settingsFile = dir.getChildFile ("settings.xml");
    // Built from settingsFile so every recent-list write lands in the fixture's own folder;
    // members initialise in declaration order, so dir and settingsFile exist first.
    std::unique_ptr<MainComponent> main = std::make_unique<MainComponent> (settingsFile);

    MainComponent::Impl& impl() { return main->getImpl(); }

    // Teardown order matters: modal boxes are cancelled and waited out before main is destroyed,
    // and the folder is deleted last, once main no longer uses the settings file.
    ~Recent() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        // A dismissed box deletes itself on a later message; one left at exit reads as a leak.
        test::waitUntilAlertWindowsAreGone();
        main.reset();
        dir.deleteRecursively();
    }

    // File names, not full paths, of the live list in order, index 0 being the most recent.
    juce::StringArray listed() const
    {
        juce::StringArray names;
        for (int i = 0; i < main->getImpl().recentFiles.getNumFiles(); ++i)
            names.add (main->getImpl().recentFiles.getFile (i).getFileName());
        return names;
    }

    // Reads the settings file fresh from disk with the application's own options, so it shows what
    // was written rather than what MainComponent holds; an absent key gives an empty string.
    juce::String stored() const
    {
        juce::PropertiesFile file (settingsFile, AppSettings::options());
        return file.getValue (AppSettings::recentDocumentsKey);
    }
};

} // namespace

// Eleven opens against a limit of ten: d10, opened last, leads, and d0, opened first, falls off.
TEST_F (Recent, KeepsTheTenLatestOpensMostRecentFirstAndStoresThem)
{
    juce::Array<juce::File> files;
    for (int i = 0; i < 11; ++i)
        files.add (writeDocument (dir.getChildFile ("d" + juce::String (i) + ".inflexion")));

    for (auto& file : files)
        main->openDocument (file);
    ASSERT_EQ (listed().size(), RecentDocuments::limit);
    EXPECT_EQ (listed()[0], "d10.inflexion");
    EXPECT_FALSE (listed().contains ("d0.inflexion"));

    // Reopening moves the entry to the top without listing it twice.
    main->openDocument (files[5]);
    EXPECT_EQ (listed()[0], "d5.inflexion");
    EXPECT_EQ (listed().size(), RecentDocuments::limit);
    // Searching from index 1 proves the only d5 is the one at the top.
    EXPECT_EQ (listed().indexOf ("d5.inflexion", false, 1), -1);

    // What is stored is what a new main component restores.
    EXPECT_EQ (stored(), impl().recentFiles.toString());
    // Destroying and rebuilding on the same settings file shows the restored list comes from disk,
    // not from the old instance.
    main.reset();
    main = std::make_unique<MainComponent> (settingsFile);
    EXPECT_EQ (listed()[0], "d5.inflexion");
    EXPECT_EQ (listed().size(), RecentDocuments::limit);
}

TEST_F (Recent, ClearEmptiesTheListAndTheStoredValueButTouchesNoFile)
{
    const auto file = writeDocument (dir.getChildFile ("kept.inflexion"));
    main->openDocument (file);
    ASSERT_EQ (listed().size(), 1);
    // With one entry the command is active; once the list is empty it is not, as the last check
    // shows.
    EXPECT_TRUE (impl().isCommandActive (CommandIds::clearRecentDocuments));

    // The false argument asks for a synchronous invocation, so the list is already cleared when
    // the checks run.
    ASSERT_TRUE (impl().commandManager.invokeDirectly (CommandIds::clearRecentDocuments, false));
    EXPECT_EQ (listed().size(), 0);
    EXPECT_EQ (stored(), "");
    // Clearing forgets the entry only; the document on disk remains.
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (impl().isCommandActive (CommandIds::clearRecentDocuments));
}

TEST_F (Recent, MenuEntriesNameDuplicatesByFolderInThePopupOnly)
{
    // A bare list, not the fixture's, so the helpers are exercised without a MainComponent.
    juce::RecentlyOpenedFilesList list;
    list.setMaxNumberOfItems (10);

    // Empty: the popup's placeholder takes the first id, the modal menu's takes none.
    const auto emptyBar = RecentDocuments::menuBarEntries (list, true);
    ASSERT_EQ (emptyBar.size(), 1u);
    EXPECT_EQ (emptyBar[0].label, "No Recent Documents");
    EXPECT_EQ (emptyBar[0].id, 0x3000);
    EXPECT_FALSE (emptyBar[0].enabled);
    const auto emptyModal = RecentDocuments::modalMenuEntries (list);
    ASSERT_EQ (emptyModal.size(), 1u);
    EXPECT_EQ (emptyModal[0].label, "No Recent Documents");
    EXPECT_EQ (emptyModal[0].id, 0);
    EXPECT_FALSE (emptyModal[0].enabled);

    const auto a = writeDocument (dir.getChildFile ("a/same.inflexion"));
    const auto b = writeDocument (dir.getChildFile ("b/same.inflexion"));
    const auto other = writeDocument (dir.getChildFile ("a/Same.inflexion"));
    const auto gone = dir.getChildFile ("gone.inflexion");
    list.addFile (gone); // listed, then deleted on disk
    list.addFile (other);
    list.addFile (b);
    // Each addFile puts the file at the top, so the order becomes a, b, other, gone.
    list.addFile (a);

    const auto bar = RecentDocuments::menuBarEntries (list, true);
    ASSERT_EQ (bar.size(), 4u);
    // a and b share the name same.inflexion, so the popup adds each parent folder; other differs
    // only in case and stays bare.
    EXPECT_EQ (bar[0].label, "same.inflexion" + emDash + a.getParentDirectory().getFullPathName());
    EXPECT_EQ (bar[1].label, "same.inflexion" + emDash + b.getParentDirectory().getFullPathName());
    EXPECT_EQ (bar[2].label, "Same.inflexion"); // the comparison is case-sensitive
    EXPECT_EQ (bar[3].label, "gone.inflexion");
    // Ids count up from 0x3000 in list order.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (bar[(size_t)i].id, 0x3000 + i);
    EXPECT_TRUE (bar[0].enabled);
    // gone has no file on disk, so its entry is disabled.
    EXPECT_FALSE (bar[3].enabled);

    // A blocked submenu disables every entry.
    for (const auto& entry : RecentDocuments::menuBarEntries (list, false))
        EXPECT_FALSE (entry.enabled);

    const auto modal = RecentDocuments::modalMenuEntries (list);
    ASSERT_EQ (modal.size(), 4u);
    // The modal menu keeps bare names even for duplicates.
    EXPECT_EQ (modal[0].label, "same.inflexion");
    EXPECT_EQ (modal[1].label, "same.inflexion");
    EXPECT_TRUE (modal[0].enabled);
    EXPECT_FALSE (modal[3].enabled);

    // 0x3001 is the second entry, b; 0x3004 is past the four entries and 0x2020 is below the
    // range, and both give a default File.
    EXPECT_EQ (RecentDocuments::fileForId (list, 0x3001), b);
    EXPECT_EQ (RecentDocuments::fileForId (list, 0x3004), juce::File());
    EXPECT_EQ (RecentDocuments::fileForId (list, 0x2020), juce::File());

    juce::PopupMenu menu;
    juce::File opened;
    // The callback records the file a chosen item opens, so firing the first item's action must
    // yield a.
    RecentDocuments::addToPopupMenu (menu, list, true, nullptr, [&opened] (juce::File f) { opened = f; });
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().itemID, 0x3000);
    ASSERT_TRUE (it.getItem().action != nullptr);
    it.getItem().action();
    EXPECT_EQ (opened, a);
}

TEST_F (Recent, ChoosingAnEntryWithUnsavedChangesAsksFirst)
{
    const auto file = writeDocument (dir.getChildFile ("listed.inflexion"));
    main->openDocument (file);
    // Reset followed by a new inflexion leaves an unsaved, unnamed document, the state under which
    // opening a listed file asks first.
    impl().document.reset();
    ASSERT_FALSE (impl().document.createInflexion ({}, 0.0, { 2, 0, 0 }).isEmpty());

    main->openDocument (RecentDocuments::fileForId (impl().recentFiles, 0x3000));
    auto* box = boxes::waitFor();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Save this workspace?");
    // While the box is up, nothing has been opened yet.
    EXPECT_EQ (impl().document.file(), juce::File());
    ASSERT_TRUE (boxes::click (*box, "Discard"));
    // Discarding lets the deferred open go ahead; messages are pumped until the listed file is the
    // document's file or the 20000 limit passes.
    ASSERT_TRUE (test::pumpUntil ([this, file] { return impl().document.file() == file; }, 20000));
}

TEST_F (Recent, AFailedStoreIsReportedAndTheOpenStands)
{
    const auto file = writeDocument (dir.getChildFile ("opened.inflexion"));
    // Replacing the settings file with a folder of the same name makes every write to it fail.
    ASSERT_TRUE (settingsFile.deleteFile());
    ASSERT_TRUE (settingsFile.createDirectory());

    main->openDocument (file);
    auto* box = boxes::waitFor();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Quenbarrow");
    EXPECT_EQ (boxes::message (*box), "Could not save Quenbarrow's recent documents.");
    // The open itself still succeeds and the in-memory list keeps the entry; only the store
    // failed.
    EXPECT_EQ (impl().document.file(), file);
    EXPECT_EQ (listed(), juce::StringArray ({ "opened.inflexion" }));
}
