// The command table, its state rules and its keys, on the application as it starts.

#include "ShellTestSupport.h"

#include "document/Geometry.h"
#include "kit/Theme.h"
#include "update/AppUpdaterTestSeam.h"

#include <set>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// Starts from an info that holds only the id, so any field the component leaves unset stays at its
// default; an id outside the table comes back with an empty short name.
juce::ApplicationCommandInfo infoFor (MainComponent& main, juce::CommandID id)
{
    juce::ApplicationCommandInfo info (id);
    main.getCommandInfo (id, info);
    return info;
}

// Walks every id from first to last inclusive; with ticked true it gathers the commands flagged
// isTicked, with false those without isDisabled, that is, the active ones.
std::set<juce::CommandID> collect (MainComponent& main, bool ticked)
{
    std::set<juce::CommandID> ids;
    for (auto id = (juce::CommandID)CommandIds::first; id <= CommandIds::last; ++id)
    {
        const auto info = infoFor (main, id);
        const bool on = ticked ? (info.flags & juce::ApplicationCommandInfo::isTicked) != 0
                               : (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        if (on)
            ids.insert (id);
    }
    return ids;
}

// Every id in the table's range except the excluded ones: the active set to expect when exactly
// those are disabled.
std::set<juce::CommandID> allBut (std::set<juce::CommandID> excluded)
{
    std::set<juce::CommandID> ids;
    for (auto id = (juce::CommandID)CommandIds::first; id <= CommandIds::last; ++id)
        if (excluded.count (id) == 0)
            ids.insert (id);
    return ids;
}

/** root > child (entered) > grandchild (selected), with an axis in the child, one step to
    undo and one to redo. */
struct Nest
{
    juce::String child, grandchild, axis;
};

// Resets the document and enters the child, so the grandchild, the axis and a third inflexion are
// made inside it. Undoing the third leaves one step to redo, and earlier steps remain to undo; the
// grandchild is selected last. The inflexions sit 3 apart along z so no placement overlaps.
Nest buildNest (Document& d)
{
    Nest n;
    d.reset();
    n.child = d.createInflexion ({}, 0.0, { 2.0, 0.0, 0.0 });
    d.enter (n.child);
    n.grandchild = d.createInflexion ({}, 0.0, { 0.0, 0.0, 3.0 });
    n.axis = d.createAxis ({ 1.0, 0.0, 0.0 });
    d.createInflexion ({}, 0.0, { 0.0, 0.0, -3.0 });
    d.undo();
    d.setSelection ({ SelectionKind::inflexion, n.grandchild });
    return n;
}

//==============================================================================
TEST (Commands, TheTableListsThirtyEightCommandsInOrderWithTheirTextsAndKeys)
{
    RunningApp app;
    struct Row
    {
        juce::CommandID id;
        const char* name;
        const char* description;
        const char* key;
    };
    // Ids run consecutively from 0x2000 in the order getAllCommands gives; key is the text of the
    // first default keypress, or empty for a command with none.
    const Row rows[] = {
        { 0x2000, "New workspace", "Create an empty workspace", "ctrl + N" },
        { 0x2001, "Open...", "Open an inflexion as the workspace", "ctrl + O" },
        { 0x2002, "Save", "Save the entire workspace", "ctrl + S" },
        { 0x2003, "Save as...", "Save the workspace to another file", "ctrl + shift + S" },
        { 0x2004, "Import inflexion...", "Import at the last valid placement point", "ctrl + shift + I" },
        { 0x2005, "Export inflexion...", "Export the selected or entered inflexion", "ctrl + shift + E" },
        { 0x2006, "Undo", "Undo the last edit", "ctrl + Z" },
        { 0x2007, "Redo", "Redo the last edit", "ctrl + shift + Z" },
        { 0x2008, "Delete selection", "Delete the selected object and its contents", "ctrl + backspace" },
        { 0x2009, "Interact",
          "Select and drag widgets; drag empty space to rotate, Cmd/Ctrl to zoom, Shift to pan; double-click to "
          "enter (Esc in workspace)",
          "Q" },
        { 0x200A, "Inflexion", "Place an inflexion using the current snap settings", "ctrl + 1" },
        { 0x200B, "Axis", "Draw a polarity through the entered inflexion", "ctrl + 2" },
        { 0x200C, "Edge", "Connect two inflexions in this workspace with a styled edge", "ctrl + 3" },
        { 0x200D, "Style Painter", "Pick up a colour and line style, then paint it onto other elements", "P" },
        { 0x200E, "Enter inflexion", "Enter the selected inflexion", "ctrl + return" },
        { 0x200F, "Leave inflexion", "Return to the containing inflexion", "ctrl + cursor up" },
        { 0x2010, "Focus selection", "Centre the selection without changing zoom", "F" },
        { 0x2011, "Reset view", "Reset orbit, pan and zoom to this inflexion", "H" },
        { 0x2012, "Properties sidebar", "Show or hide selected-object properties", "\\" },
        { 0x2013, "Data Properties", "Show the data page: name, description, linked elements and axis position",
          "alt + D" },
        { 0x2014, "Style Properties", "Show the style page: colour, line style and the crayon palette", "alt + S" },
        { 0x2015, "Snap to Axis", "Snap placement continuously along nearby axes, from -1 to 1 with 0 at the centre",
          "" },
        { 0x2016, "Edge labels", "Show each edge's name beside its span in the entered workspace", "" },
        { 0x2017, "Axis labels", "Show each axis's name and sign its ends + and -", "" },
        { 0x2018, "Light", "Use the light appearance", "ctrl + alt + 1" },
        { 0x2019, "Dark", "Use the dark appearance", "ctrl + alt + 2" },
        { 0x201A, "System", "Follow the system appearance", "ctrl + alt + 3" },
        { 0x201B, "Check for updates...", "Check Quenbarrow's configured release feed", "ctrl + shift + U" },
        { 0x201C, "Pan", "Left-drag to pan; Shift + wheel pans in any tool", "W" },
        { 0x201D, "Zoom", "Left-drag to zoom; Cmd or Ctrl + wheel zooms in any tool", "R" },
        { 0x201E, "Rotate", "Left-drag to rotate; unmodified wheel rotates in any tool", "E" },
        { 0x201F, "Workspace controls", "Show navigation and editing controls", "ctrl + /" },
        { 0x2020, "Clear Recent Documents", "Clear the recent document list without deleting any files", "" },
        { 0x2021, "File Menu", "Open the File menu", "alt + F" },
        { 0x2022, "Edit Menu", "Open the Edit menu", "alt + T" },
        { 0x2023, "View Menu", "Open the View menu", "alt + V" },
        { 0x2024, "Workspace Menu", "Open the Workspace menu", "alt + W" },
        { 0x2025, "Help Menu", "Open the Help menu", "alt + H" },
    };

    juce::Array<juce::CommandID> ids;
    app.main().getAllCommands (ids);
    // The count is checked first so the loop can index rows by each id's position.
    ASSERT_EQ (ids.size(), (int)std::size (rows));
    for (int i = 0; i < ids.size(); ++i)
    {
        const auto& row = rows[i];
        EXPECT_EQ (ids[i], row.id);
        const auto info = infoFor (app.main(), row.id);
        EXPECT_EQ (info.shortName, row.name) << std::hex << row.id;
        EXPECT_EQ (info.description, row.description) << std::hex << row.id;
        EXPECT_EQ (info.categoryName, "Quenbarrow");
        const auto key =
            info.defaultKeypresses.isEmpty() ? juce::String() : info.defaultKeypresses[0].getTextDescription();
        EXPECT_EQ (key, row.key) << std::hex << row.id;
        // No command has more than one default key, so the key text above covers them all.
        EXPECT_LE (info.defaultKeypresses.size(), 1);
    }

    // Ids outside the table are neither described nor performed.
    EXPECT_TRUE (infoFor (app.main(), 0x2026).shortName.isEmpty());
    EXPECT_FALSE (app.main().perform (juce::ApplicationCommandTarget::InvocationInfo (0x2026)));
}

TEST (Commands, StateRulesFollowTheSelectionTheModalFlagAndABusyUpdater)
{
    RunningApp app;
    auto& impl = app.impl();
    auto& d = impl.document;
    Theme::setMode (Theme::ThemeMode::light);
    const auto n = buildNest (d);

    using namespace CommandIds;
    // Ticked in every fixture: Interact, the sidebar on its Data page, snapping, Light.
    const std::set<juce::CommandID> ticked{ interact, propertiesSidebar, dataProperties, snapToAxis, light };

    struct Fixture
    {
        const char* name;
        std::function<void()> setUp;
        std::set<juce::CommandID> inactive;
    };
    // The fixtures run in order on one document, each starting from the state the one before left;
    // inactive lists the commands expected disabled, and every other command must be active.
    const Fixture fixtures[] = {
        { "root, nothing selected",
          [&]
          {
              // Back at the root there is nothing to leave, so leaveInflexion joins the inactive
              // set.
              d.leave();
              d.setSelection ({});
          },
          { deleteSelection, enterInflexion, leaveInflexion, clearRecentDocuments } },
        { "the entered inflexion selected",
          [&]
          {
              // The selected inflexion is the one entered: it can be neither deleted nor entered
              // again, yet leaving stays active.
              d.enter (n.child);
              d.setSelection ({ SelectionKind::inflexion, n.child });
          },
          { deleteSelection, enterInflexion, clearRecentDocuments } },
        { "a child selected",
          [&] {
              // Inside the child with the grandchild selected, every command but Clear Recent
              // Documents is active, redo included, from the nest's undone step.
              d.setSelection ({ SelectionKind::inflexion, n.grandchild });
          },
          { clearRecentDocuments } },
        { "an axis selected",
          [&] {
              // An axis can be deleted but neither exported nor entered.
              d.setSelection ({ SelectionKind::axis, n.axis });
          },
          { exportInflexion, enterInflexion, clearRecentDocuments } },
        { "an edge selected",
          [&]
          {
              // The other inflexion sits 3 along y, clear of the grandchild at 3 along z.
              const auto other = d.createInflexion ({}, 0.0, { 0.0, 3.0, 0.0 });
              const auto edgeId = d.createEdge (n.grandchild, other);
              d.setSelection ({ SelectionKind::edge, edgeId });
          },
          // The new edits left nothing to redo.
          { redo, exportInflexion, enterInflexion, clearRecentDocuments } },
    };
    for (const auto& f : fixtures)
    {
        f.setUp();
        // The active set is compared whole, so one extra or one missing command fails under the
        // fixture's name.
        EXPECT_EQ (collect (app.main(), false), allBut (f.inactive)) << f.name;
        EXPECT_EQ (collect (app.main(), true), ticked) << f.name;
    }

    // The modal flag and a busy updater switch everything off, ticks stay; perform refuses.
    const auto undoDepth = d.undoStack().size();
    // Two ways to block: raising the modal flag directly, and marking the updater busy through its
    // test seam; each is lowered again before the next.
    const std::function<void (bool)> blockers[] = {
        [&] (bool on) { impl.modalOpen = on; },
        [&] (bool on) { AppUpdaterTestSeam::setBusy (*impl.updater, on); },
    };
    for (const auto& block : blockers)
    {
        block (true);
        EXPECT_TRUE (collect (app.main(), false).empty());
        EXPECT_EQ (collect (app.main(), true), ticked);
        // Every id is performed while blocked, and each must return false, the undo, tool and
        // appearance commands included.
        for (auto id = (juce::CommandID)first; id <= last; ++id)
            EXPECT_FALSE (app.main().perform (juce::ApplicationCommandTarget::InvocationInfo (id))) << std::hex << id;
        block (false);
    }
    // Nothing moved even though undo, tool and theme commands were tried: same undo depth, still
    // Interact, still Light.
    EXPECT_EQ (d.undoStack().size(), undoDepth);
    EXPECT_EQ (impl.view.getTool(), Tools::interact);
    EXPECT_EQ (Theme::getMode(), Theme::ThemeMode::light);
}

//==============================================================================
/** Records every command the manager invokes. */
struct InvokedCommands final : public juce::ApplicationCommandManagerListener
{
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo& info) override
    {
        // The manager reports each command it invokes, keys included, so ids keeps them in
        // invocation order.
        ids.push_back (info.commandID);
    }
    void applicationCommandListChanged() override {}
    std::vector<juce::CommandID> ids;
};

TEST (Commands, EveryDefaultKeyReachesItsCommandFromTheFirstPressWithoutAClick)
{
    RunningApp app;
    auto& impl = app.impl();
    ASSERT_TRUE (app.waitUntilDrawn());
    // The start gave the workspace the focus; the window itself would swallow every key.
    ASSERT_TRUE (impl.view.hasKeyboardFocus (false));

    InvokedCommands invoked;
    // A listener on the manager only sees commands that pass through it; a key the view handles
    // itself never shows up here.
    impl.commandManager.addListener (&invoked);
    const auto folder = temporaryFolder();

    // Only commands with a default key are pressed, each from a freshly rebuilt state so that one
    // command cannot block the next.
    for (auto id = (juce::CommandID)CommandIds::first; id <= CommandIds::last; ++id)
    {
        juce::ApplicationCommandInfo info (id);
        app.main().getCommandInfo (id, info);
        if (info.defaultKeypresses.isEmpty())
            continue;

        // Every command active: a nest to leave, a child to enter or delete, steps both ways.
        buildNest (impl.document);
        impl.view.setTool (Tools::interact);
        // Clearing the chooser and the modal flag, and hiding any menu, controls or delete dialog,
        // undoes whatever the previous key opened and would block this one.
        impl.chooser = nullptr;
        impl.modalOpen = false;
        for (auto* c : std::initializer_list<juce::Component*>{ impl.menuModal.get(), impl.controlsDialog.get(),
                                                                impl.deleteDialog.get() })
            if (c != nullptr)
                c->setVisible (false);
        // Saved, so New asks no question: the key's road is the subject here, not the guard's.
        if (id == CommandIds::newWorkspace)
        {
            ASSERT_TRUE (impl.document.save (folder.getChildFile ("saved.inflexion"), {}).wasOk());
        }
        // Warning boxes left by an earlier command are closed, and the workspace takes the focus
        // back so the key reaches the command manager.
        RunningApp::closeWarningBoxes();
        impl.focusWorkspace();

        invoked.ids.clear();
        app.press (info.defaultKeypresses[0]);
        // The view answers F itself, with the same focus on the selection.
        const auto expected =
            id == CommandIds::focusSelection ? std::vector<juce::CommandID>{} : std::vector<juce::CommandID>{ id };
        EXPECT_EQ (invoked.ids, expected) << std::hex << id << " " << info.defaultKeypresses[0].getTextDescription();
        // This build has no update feed: the check answers with its box on a later turn.
        if (id == CommandIds::checkForUpdates)
        {
            EXPECT_TRUE (RunningApp::waitForWarningText().startsWith ("Updates are not configured"));
        }
    }
    impl.commandManager.removeListener (&invoked);
    folder.deleteRecursively();
}

TEST (Commands, LightByKeyIsStoredInTheSharedSettingsAndTickedAlone)
{
    RunningApp app;
    // commandModifier is the ctrl in the table's key texts: Ctrl+Alt+2 selects Dark, then
    // Ctrl+Alt+1 Light.
    app.press (juce::KeyPress ('2', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0));
    EXPECT_EQ (Theme::getMode(), Theme::ThemeMode::dark);
    app.press (juce::KeyPress ('1', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0));
    EXPECT_EQ (Theme::getMode(), Theme::ThemeMode::light);

    // The choice is read back two ways: the raw value under quenbarrow.themeMode in the shared
    // settings, and through Theme::loadMode.
    EXPECT_EQ (openMakerSettings()->getValue ("quenbarrow.themeMode"), "light");
    EXPECT_EQ (Theme::loadMode ("quenbarrow"), Theme::ThemeMode::light);
    // After the switch, only Light is ticked among the three appearance commands.
    const auto ticked = collect (app.main(), true);
    EXPECT_EQ (ticked.count (CommandIds::light), 1u);
    EXPECT_EQ (ticked.count (CommandIds::dark), 0u);
    EXPECT_EQ (ticked.count (CommandIds::system), 0u);
}

TEST (Commands, DeletingAnAxisThatCarriesAnInflexionIsRefusedInAWarningBox)
{
    RunningApp app;
    auto& d = app.impl().document;
    const auto axis = d.createAxis ({ 1.0, 0.0, 0.0 });
    // The inflexion is linked to the axis at 0.5 and placed at that axis point, so the axis
    // carries it.
    const auto linked = d.createInflexion (axis, 0.5, axisPoint (*d.findAxis (axis), 0.5));
    ASSERT_TRUE (linked.isNotEmpty());
    d.setSelection ({ SelectionKind::axis, axis });
    // This revision must survive the refused delete unchanged.
    const auto revision = d.revision();

    app.impl().focusWorkspace();
    // Ctrl+Backspace is the Delete selection key from the table.
    app.press (juce::KeyPress (juce::KeyPress::backspaceKey, juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (RunningApp::waitForWarningText(),
               "This axis carries inflexions. Unlink them individually before deleting the axis.");
    ASSERT_NE (RunningApp::warningBox(), nullptr);
    EXPECT_EQ (RunningApp::warningBox()->getName(), "Quenbarrow");
    // The refusal leaves the document untouched: the revision is the same and the axis is still
    // found.
    EXPECT_EQ (d.revision(), revision);
    EXPECT_NE (d.findAxis (axis), nullptr);
    RunningApp::closeWarningBoxes();

    // Without the inflexion the same key deletes at once, without a question.
    d.unlinkAxis (linked);
    d.setSelection ({ SelectionKind::axis, axis });

    app.press (juce::KeyPress (juce::KeyPress::backspaceKey, juce::ModifierKeys::commandModifier, 0));
    // Once unlinked, the axis goes at once on the same key, with no box raised.
    EXPECT_EQ (d.findAxis (axis), nullptr);
    EXPECT_EQ (RunningApp::warningBox(), nullptr);
}

} // namespace
