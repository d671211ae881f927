// The popup menus, the in-window menu, the toolbars and bars, the dialogs and file drops.

#include "ShellTestSupport.h"

#include "app/Toolbars.h"
#include "document/Geometry.h"
#include "kit/Notch.h"
#include "kit/Theme.h"

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// One top-level popup-menu entry as the tests compare it; a separator carries the text "-".
struct MenuRow
{
    int id;
    juce::String text;
    bool enabled;
};

// Flattens the top level of a popup menu into rows in iteration order, since the iterator is built
// without recursion. Along the way it requires each plain command item (not a separator, no
// submenu, nonzero id) to have an icon unless its id is 0x3000 or above; a failure names the
// item's text.
std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.itemID, item.isSeparator ? "-" : item.text, item.isEnabled });
        if (!item.isSeparator && item.subMenu == nullptr && item.itemID != 0)
        {
            EXPECT_TRUE (item.image != nullptr || item.itemID >= 0x3000) << item.text;
        }
    }
    return rows;
}

// Keeps only the texts, so a menu compares as a plain string list with "-" for each separator.
juce::StringArray textsOf (const std::vector<MenuRow>& rows)
{
    juce::StringArray texts;
    for (const auto& r : rows)
        texts.add (r.text);
    return texts;
}

TEST (Menus, PopupMenusHoldTheirCommandsInOrder)
{
    RunningApp app;
    auto& main = app.main();
    // The menu bar indexes used below follow this order: 0 File, 1 Edit, 2 Workspace, 3 View, 4
    // Appearance, 5 Help.
    EXPECT_EQ (main.getMenuBarNames(),
               juce::StringArray ({ "File", "Edit", "Workspace", "View", "Appearance", "Help" }));

    EXPECT_EQ (textsOf (rowsOf (main.getMenuForIndex (1, {}))),
               juce::StringArray ({ "Undo", "Redo", "-", "Delete selection" }));
    EXPECT_EQ (textsOf (rowsOf (main.getMenuForIndex (3, {}))),
               juce::StringArray ({ "Snap to Axis", "Edge labels", "Axis labels" }));
    EXPECT_EQ (textsOf (rowsOf (main.getMenuForIndex (5, {}))),
               juce::StringArray ({ "Check for updates...", "Workspace controls" }));
    // The Workspace menu is checked by its count of 15 and by its first and last command ids
    // rather than by every text.
    const auto workspace = rowsOf (main.getMenuForIndex (2, {}));
    ASSERT_EQ (workspace.size(), 15u);
    EXPECT_EQ (workspace[0].id, CommandIds::interact);
    EXPECT_EQ (workspace[14].id, CommandIds::propertiesSidebar);
    // Index 6 lies past the last menu name, and it must give an empty menu rather than fail.
    EXPECT_TRUE (rowsOf (main.getMenuForIndex (6, {})).empty());

    // Nothing to undo: Undo is there but off.
    const auto edit = rowsOf (main.getMenuForIndex (1, {}));
    // Undo keeps its row while disabled, so the Edit menu's layout does not change with the undo
    // stack.
    EXPECT_FALSE (edit[0].enabled);

    // The File menu's submenu, with an empty list.
    app.impl().recentFiles.clear();
    // The recent list was cleared just before, so the File menu is walked by hand to keep a
    // pointer to the submenu, which rowsOf does not expose.
    auto file = main.getMenuForIndex (0, {});
    juce::PopupMenu::MenuItemIterator it (file);
    const juce::PopupMenu* recent = nullptr;
    juce::StringArray fileTexts;
    while (it.next())
    {
        fileTexts.add (it.getItem().isSeparator ? "-" : it.getItem().text);
        if (it.getItem().subMenu != nullptr)
            recent = it.getItem().subMenu.get();
    }
    EXPECT_EQ (fileTexts, juce::StringArray ({ "New workspace", "Open...", "Recent Documents", "-", "Save",
                                               "Save as...", "-", "Import inflexion...", "Export inflexion..." }));
    ASSERT_NE (recent, nullptr);
    const auto recentRows = rowsOf (*recent);
    // An empty recent list gives three rows: a disabled placeholder first, a middle row not
    // checked here, and the clear command last.
    ASSERT_EQ (recentRows.size(), 3u);
    EXPECT_EQ (recentRows[0].text, "No Recent Documents");
    EXPECT_FALSE (recentRows[0].enabled);
    EXPECT_EQ (recentRows[2].id, CommandIds::clearRecentDocuments);
}

// Looks up an item by command id in one category of the in-window menu; returns null when it is
// absent, and each caller asserts against that.
const MenuModal::Item* findItem (MenuModal& menu, int category, int id)
{
    for (const auto& item : menu.getCategory (category).items)
        if (item.id == id)
            return &item;
    return nullptr;
}

TEST (Menus, ModalMenuOpensByKeyAndButtonWithItemsOfTheMoment)
{
    RunningApp app;
    auto& impl = app.impl();
    auto& menu = *impl.menuModal;
    ASSERT_TRUE (app.waitUntilDrawn());

    // Alt+V opens the in-window menu on category 3 and Alt+W on category 2, the same indexes that
    // View and Workspace have in the menu bar.
    app.press (juce::KeyPress ('v', juce::ModifierKeys::altModifier, 0));
    ASSERT_TRUE (pumpUntil ([&] { return menu.isVisible(); }));
    EXPECT_EQ (menu.getSelectedCategory(), 3);
    // Calling onDismiss directly hides the menu before the next line, with no message pumping
    // needed.
    menu.onDismiss();
    EXPECT_FALSE (menu.isVisible());
    app.press (juce::KeyPress ('w', juce::ModifierKeys::altModifier, 0));
    ASSERT_TRUE (pumpUntil ([&] { return menu.isVisible(); }));
    EXPECT_EQ (menu.getSelectedCategory(), 2);

    // Ticks and shortcuts are those of the opening.
    const auto* interact = findItem (menu, 2, CommandIds::interact);
    ASSERT_NE (interact, nullptr);
    EXPECT_TRUE (interact->ticked);
    // The item carries the shortcut text that was current when the menu opened, here "Q" for
    // Interact.
    EXPECT_EQ (interact->shortcut, "Q");
    const auto* zoom = findItem (menu, 2, CommandIds::zoom);
    ASSERT_NE (zoom, nullptr);
    EXPECT_FALSE (zoom->ticked);

    // The Menu button hides an open menu and does nothing while a dialog is up.
    impl.editBar.menuButton.triggerClick();
    // The click's effect is awaited by pumping messages; the result of pumpUntil is not asserted,
    // and the check on the next line decides.
    pumpUntil ([&] { return !menu.isVisible(); });
    EXPECT_FALSE (menu.isVisible());
    // modalOpen stands for an open dialog: while it is set the button handler must not show the
    // menu, and once cleared the same handler opens the File category, index 0.
    impl.modalOpen = true;
    impl.onMenuButtonClicked();
    EXPECT_FALSE (menu.isVisible());
    impl.modalOpen = false;
    impl.onMenuButtonClicked();
    EXPECT_TRUE (menu.isVisible());
    EXPECT_EQ (menu.getSelectedCategory(), 0);
    const auto& file = menu.getCategory (0).items;
    ASSERT_GE (file.size(), 2u);
    // With no recent documents, the File category ends with a disabled placeholder and then the
    // clear command.
    EXPECT_EQ (file[file.size() - 2].text, "No Recent Documents");
    EXPECT_FALSE (file[file.size() - 2].enabled);
    EXPECT_EQ (file.back().id, CommandIds::clearRecentDocuments);

    // Undo: the menu goes first, then the edit is undone.
    auto& d = impl.document;
    // Creating an inflexion pushes one step onto the undo stack, so the undo below has something
    // to undo.
    d.createInflexion ({}, 0.0, { 0.0, 0.0, 4.0 });
    const auto before = d.undoStack().size();
    impl.showMenu (1);
    bool hiddenWhenUndone = false;
    // The change hook is wrapped so the test can record whether the menu was already hidden when
    // the undo changed the document. The old hook is still called, and it is put back right after.
    auto previous = d.onChanged;
    d.onChanged = [&]
    {
        hiddenWhenUndone = !menu.isVisible();
        previous();
    };
    menu.onItemChosen (CommandIds::undo);
    d.onChanged = previous;
    EXPECT_TRUE (hiddenWhenUndone);
    EXPECT_EQ (d.undoStack().size(), before - 1);
}

TEST (Menus, AppearanceChoiceIsStored)
{
    RunningApp app;
    auto& impl = app.impl();
    ASSERT_NE (impl.themeSelect, nullptr);
    EXPECT_EQ (impl.appearanceButton->getTooltip(), "Turn the appearance between light, dark and system.");
    // Each mode choice must be stored, so reading the "quenbarrow" key back through
    // Theme::loadMode returns the mode just chosen.
    impl.themeSelect->onModeChosen (Theme::ThemeMode::light);
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::light);
    impl.themeSelect->onModeChosen (Theme::ThemeMode::dark);
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::dark);
}

TEST (Menus, OnlyOneInflexionFileIsTakenFromADrop)
{
    RunningApp app;
    auto& main = app.main();
    // The extension check ignores case and also takes the .inflextion spelling; a drag of two
    // files, or a file with another extension, is refused.
    EXPECT_TRUE (main.isInterestedInFileDrag ({ "/tmp/X.INFLEXION" }));
    EXPECT_TRUE (main.isInterestedInFileDrag ({ "/tmp/old.inflextion" }));
    EXPECT_FALSE (main.isInterestedInFileDrag ({ "/tmp/a.inflexion", "/tmp/b.inflexion" }));
    EXPECT_FALSE (main.isInterestedInFileDrag ({ "/tmp/notes.txt" }));

    const auto folder = temporaryFolder();
    const auto file = folder.getChildFile ("Dropped.inflexion");
    // Saving first gives the document its file, so later checks can tell whether a drop replaced
    // that file.
    ASSERT_TRUE (app.impl().document.save (file, {}).wasOk());
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("not a document");
    // Both drops must be ignored: the first has the wrong extension and the second holds two
    // files, even though both are the same file.
    main.filesDropped ({ text.getFullPathName() }, 0, 0);
    main.filesDropped ({ file.getFullPathName(), file.getFullPathName() }, 0, 0);
    EXPECT_EQ (app.impl().document.file(), file); // saved there; the drops changed nothing
    const auto other = folder.getChildFile ("Other.INFLEXION");
    ASSERT_TRUE (file.copyFileTo (other));
    // A single file with an upper-case extension is taken, and the test waits by pumping messages
    // until the document's file is the new one.
    main.filesDropped ({ other.getFullPathName() }, 0, 0);
    EXPECT_TRUE (pumpUntil ([&] { return app.impl().document.file() == other; }));
    folder.deleteRecursively();
}

//==============================================================================
juce::StringArray namesOf (NotchToolbar& bar)
{
    // Collects button names from each Notch child of the toolbar, in child order and then button
    // order; other child components are skipped.
    juce::StringArray names;
    for (auto* child : bar.getChildren())
        if (auto* notch = dynamic_cast<Notch*> (child))
            for (int i = 0; i < notch->getNumButtons(); ++i)
                names.add (notch->getButton (i)->getName());
    return names;
}

TEST (Toolbars, ButtonsAreNamedOrderedAndBound)
{
    RunningApp app;
    auto& impl = app.impl();
    EXPECT_EQ (namesOf (impl.leftToolbar),
               juce::StringArray ({ "New workspace", "Open workspace", "Save workspace", "Axis", "Inflexion", "Edge",
                                    "Edge labels", "Axis labels" }));
    EXPECT_EQ (namesOf (impl.rightToolbar), juce::StringArray ({ "Interact", "Pan", "Zoom", "Rotate", "Style Painter",
                                                                 "Data Properties", "Style Properties" }));
    EXPECT_EQ (namesOf (impl.sidebarToolbar), juce::StringArray ({ "Data Properties", "Style Properties" }));

    // A command tooltip is the name, this separator character, and then the key's description with
    // icons.
    const auto sep = juce::String::charToString (31);
    EXPECT_EQ (impl.doneBar.deleteButton.getTooltip(),
               "Delete selection" + sep +
                   juce::KeyPress (juce::KeyPress::backspaceKey, juce::ModifierKeys::commandModifier, 0)
                       .getTextDescriptionWithIcons());
    EXPECT_EQ (impl.editBar.menuButton.getTooltip(), ToolbarTexts::menuTip);
    EXPECT_EQ (impl.doneBar.doneButton.getTooltip(), ToolbarTexts::doneTip);
    EXPECT_EQ (impl.sidebarDataPageButton->getTooltip(), ToolbarTexts::sidebarDataTip);
    EXPECT_TRUE (impl.inflexionButton->getTooltip().startsWith ("Inflexion" + sep));

    // Tool buttons act after the click returns; the page pair at once.
    impl.zoomButton->onClick();
    // Right after onClick the tool has not changed yet; only pumping the message loop applies it.
    EXPECT_NE (impl.view.getTool(), Tools::zoom);
    ASSERT_TRUE (pumpUntil ([&] { return impl.view.getTool() == Tools::zoom; }));
    // Clicking the button of the page already shown must flip the sidebar's open state right away,
    // with no message pumping.
    const bool open = impl.sidebarOpen;
    const int page = impl.sidebar.getPage();
    (page == 0 ? impl.dataPageButton : impl.stylePageButton)->onClick();
    EXPECT_NE (impl.sidebarOpen, open);

    // A refused page click does not leave its button toggled.
    impl.modalOpen = true;
    // The toggle state is saved before the refused click so it can be compared afterwards, and
    // ClickCounter confirms that the click really arrived before the comparison.
    const bool was = impl.stylePageButton->getToggleState();
    ClickCounter styleClicks (*impl.stylePageButton);
    impl.stylePageButton->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return styleClicks.clicks == 1; }));
    EXPECT_EQ (impl.stylePageButton->getToggleState(), was);
    impl.modalOpen = false;
}

TEST (Dialogs, EscapeClosesAndDeleteRunsTheCommandAfterClosing)
{
    RunningApp app;
    auto& impl = app.impl();
    ASSERT_TRUE (app.waitUntilDrawn());

    // invokeDirectly with false runs the command synchronously, so the dialog is already visible
    // on the next line.
    impl.commandManager.invokeDirectly (CommandIds::workspaceControls, false);
    ASSERT_TRUE (impl.controlsDialog->isVisible());
    EXPECT_TRUE (impl.modalOpen);
    EXPECT_EQ (impl.controlsDialog->getTitle(), "Workspace controls");
    EXPECT_TRUE (impl.controlsReference->isShowing());
    // Escape is sent straight to the dialog's keyPressed; closing must also clear modalOpen.
    impl.controlsDialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (impl.controlsDialog->isVisible());
    EXPECT_FALSE (impl.modalOpen);

    // An axis carrying an inflexion: the dialog closes, then the command refuses in a box.
    auto& d = impl.document;
    // An axis with an inflexion linked at its middle gives a selection whose deletion the command
    // refuses.
    const auto axis = d.createAxis ({ 1.0, 0.0, 0.0 });
    ASSERT_TRUE (d.createInflexion (axis, 0.5, axisPoint (*d.findAxis (axis), 0.5)).isNotEmpty());
    d.setSelection ({ SelectionKind::axis, axis });
    // The revision is saved so the checks at the end can show that the refused delete changed
    // nothing.
    const auto revision = d.revision();
    impl.confirmDeleteSelection();
    ASSERT_TRUE (impl.deleteDialog->isVisible());
    impl.deleteDialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (impl.deleteDialog->isVisible());
    EXPECT_FALSE (impl.modalOpen);

    impl.confirmDeleteSelection();
    // The delete button closes the dialog first; the command then runs, and its refusal appears as
    // a warning that waitForWarningText reads back.
    impl.deleteButton->onClick();
    EXPECT_FALSE (impl.deleteDialog->isVisible());
    EXPECT_FALSE (impl.modalOpen);
    EXPECT_EQ (RunningApp::waitForWarningText(),
               "This axis carries inflexions. Unlink them individually before deleting the axis.");
    EXPECT_EQ (d.revision(), revision);
    EXPECT_NE (d.findAxis (axis), nullptr);
}

} // namespace
