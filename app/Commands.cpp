/*
 * Defines the main component's command set and routes each command to the component's private
 * implementation. One fixed table supplies every command's name, description and default key, and
 * a command's position in that table is its ID minus CommandIds::first. The JUCE command manager
 * queries getAllCommands and getCommandInfo and then calls perform. Those calls forward to Impl,
 * which decides whether each command is active or ticked and runs it. Commands are refused and
 * shown inactive while commandsBlocked() holds, which setModalOpen turns on and off around every
 * dialog.
 */
#include "MainComponentImpl.h"

#include "AppSettings.h"

namespace quenbarrow
{

namespace
{
    // One row of the command table; a keyCode of 0 leaves the command with no default keypress, as
    // the snap and label toggles are.
    struct CommandEntry
    {
        juce::CommandID id;
        const char* name;
        const char* description;
        int keyCode = 0; // 0: no default key
        int modifiers = 0;
    };

    // commandModifier is Cmd on macOS and Ctrl elsewhere, matching the "Cmd/Ctrl" wording in the
    // descriptions.
    constexpr int ctrl = juce::ModifierKeys::commandModifier;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    constexpr int alt = juce::ModifierKeys::altModifier;

    // Letters are lower case: key mappings compare them without regard to case.
    const CommandEntry commandTable[] = {
        { CommandIds::newWorkspace, "New workspace", "Create an empty workspace", 'n', ctrl },
        { CommandIds::open, "Open...", "Open an inflexion as the workspace", 'o', ctrl },
        { CommandIds::save, "Save", "Save the entire workspace", 's', ctrl },
        { CommandIds::saveAs, "Save as...", "Save the workspace to another file", 's', ctrl | shift },
        { CommandIds::importInflexion, "Import inflexion...", "Import at the last valid placement point", 'i',
          ctrl | shift },
        { CommandIds::exportInflexion, "Export inflexion...", "Export the selected or entered inflexion", 'e',
          ctrl | shift },
        { CommandIds::undo, "Undo", "Undo the last edit", 'z', ctrl },
        { CommandIds::redo, "Redo", "Redo the last edit", 'z', ctrl | shift },
        { CommandIds::deleteSelection, "Delete selection", "Delete the selected object and its contents",
          juce::KeyPress::backspaceKey, ctrl },
        { CommandIds::interact, "Interact",
          "Select and drag widgets; drag empty space to rotate, Cmd/Ctrl to zoom, Shift to pan; double-click to "
          "enter (Esc in workspace)",
          'q', 0 },
        { CommandIds::inflexion, "Inflexion", "Place an inflexion using the current snap settings", '1', ctrl },
        { CommandIds::axis, "Axis", "Draw a polarity through the entered inflexion", '2', ctrl },
        { CommandIds::edge, "Edge", "Connect two inflexions in this workspace with a styled edge", '3', ctrl },
        { CommandIds::stylePainter, "Style Painter",
          "Pick up a colour and line style, then paint it onto other elements", 'p', 0 },
        { CommandIds::enterInflexion, "Enter inflexion", "Enter the selected inflexion", juce::KeyPress::returnKey,
          ctrl },
        { CommandIds::leaveInflexion, "Leave inflexion", "Return to the containing inflexion", juce::KeyPress::upKey,
          ctrl },
        { CommandIds::focusSelection, "Focus selection", "Centre the selection without changing zoom", 'f', 0 },
        { CommandIds::resetView, "Reset view", "Reset orbit, pan and zoom to this inflexion", 'h', 0 },
        { CommandIds::propertiesSidebar, "Properties sidebar", "Show or hide selected-object properties", '\\', 0 },
        { CommandIds::dataProperties, "Data Properties",
          "Show the data page: name, description, linked elements and axis position", 'd', alt },
        { CommandIds::styleProperties, "Style Properties",
          "Show the style page: colour, line style and the crayon palette", 's', alt },
        { CommandIds::snapToAxis, "Snap to Axis",
          "Snap placement continuously along nearby axes, from -1 to 1 with 0 at the centre" },
        { CommandIds::edgeLabels, "Edge labels", "Show each edge's name beside its span in the entered workspace" },
        { CommandIds::axisLabels, "Axis labels", "Show each axis's name and sign its ends + and -" },
        { CommandIds::light, "Light", "Use the light appearance", '1', ctrl | alt },
        { CommandIds::dark, "Dark", "Use the dark appearance", '2', ctrl | alt },
        { CommandIds::system, "System", "Follow the system appearance", '3', ctrl | alt },
        { CommandIds::checkForUpdates, "Check for updates...", "Check Quenbarrow's configured release feed", 'u',
          ctrl | shift },
        { CommandIds::pan, "Pan", "Left-drag to pan; Shift + wheel pans in any tool", 'w', 0 },
        { CommandIds::zoom, "Zoom", "Left-drag to zoom; Cmd or Ctrl + wheel zooms in any tool", 'r', 0 },
        { CommandIds::rotate, "Rotate", "Left-drag to rotate; unmodified wheel rotates in any tool", 'e', 0 },
        { CommandIds::workspaceControls, "Workspace controls", "Show navigation and editing controls", '/', ctrl },
        { CommandIds::clearRecentDocuments, "Clear Recent Documents",
          "Clear the recent document list without deleting any files" },
        { CommandIds::fileMenu, "File Menu", "Open the File menu", 'f', alt },
        { CommandIds::editMenu, "Edit Menu", "Open the Edit menu", 't', alt },
        { CommandIds::viewMenu, "View Menu", "Open the View menu", 'v', alt },
        { CommandIds::workspaceMenu, "Workspace Menu", "Open the Workspace menu", 'w', alt },
        { CommandIds::helpMenu, "Help Menu", "Open the Help menu", 'h', alt },
    };
    // The count must equal last - first + 1, which Commands.h asserts as 38. Only the count is
    // checked: each row must also sit at the position of its ID in the enum, or findCommand
    // returns another command's row.
    static_assert (std::size (commandTable) == 38);

    // Indexes the table directly instead of searching, so it depends on the table order. For
    // example, save is 0x2002 and maps to row 2; an ID outside the range, such as a
    // recent-document item from 0x3000, gives nullptr.
    const CommandEntry* findCommand (juce::CommandID id)
    {
        if (id < CommandIds::first || id > CommandIds::last)
            return nullptr;
        return &commandTable[id - CommandIds::first];
    }

    /** The tool a tool command selects, or -1. */
    int toolOf (juce::CommandID id)
    {
        // Tool commands are handled the same way by isCommandTicked and performCommand, so both
        // call this first and fall through to their own switch on -1.
        switch (id)
        {
            case CommandIds::interact:
                return Tools::interact;
            case CommandIds::inflexion:
                return Tools::inflexion;
            case CommandIds::axis:
                return Tools::axis;
            case CommandIds::edge:
                return Tools::edge;
            case CommandIds::stylePainter:
                return Tools::stylePainter;
            case CommandIds::pan:
                return Tools::pan;
            case CommandIds::zoom:
                return Tools::zoom;
            case CommandIds::rotate:
                return Tools::rotate;
            default:
                return -1;
        }
    }
} // namespace

//==============================================================================
juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    // With no next target, commands this component does not list stop here instead of passing up
    // the hierarchy.
    return nullptr;
}

// Registers rows in table order, which is also ID order.
void MainComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (auto& entry : commandTable)
        commands.add (entry.id);
}

// Unknown IDs leave result untouched.
void MainComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const auto* entry = findCommand (commandID);
    if (entry == nullptr)
        return;

    result.setInfo (entry->name, entry->description, "Quenbarrow", 0);
    if (entry->keyCode != 0)
        result.addDefaultKeypress (entry->keyCode, juce::ModifierKeys (entry->modifiers));

    // Before Impl exists, the command still gets its name and key but keeps whatever default
    // active and ticked state result already had.
    if (impl == nullptr)
        return;
    // While a modal dialog or the updater is busy, every command greys out, so menus and shortcuts
    // cannot start a second dialog.
    result.setActive (impl->isCommandActive (commandID) && !impl->commandsBlocked());
    result.setTicked (impl->isCommandTicked (commandID));
}

bool MainComponent::perform (const InvocationInfo& info)
{
    // Returning false here tells the command manager the command was not handled. This repeats the
    // block check because a keypress can arrive before the menus have refreshed.
    if (impl == nullptr || impl->commandsBlocked() || findCommand (info.commandID) == nullptr)
        return false;
    impl->performCommand (info.commandID);
    return true;
}

//==============================================================================
bool MainComponent::Impl::commandsBlocked() const
{
    // Other code toggles modalOpen only through setModalOpen, which also refreshes command states.
    return modalOpen || isUpdaterBusy();
}

bool MainComponent::Impl::isCommandActive (juce::CommandID id) const
{
    const auto& selection = document.selection();
    // Selecting the entered workspace's own inflexion does not count as a child, so it can be
    // neither deleted nor entered.
    const bool childSelected = selection.kind == SelectionKind::inflexion && selection.id != document.workspaceId();

    switch (id)
    {
        case CommandIds::exportInflexion:
            // Export is allowed with nothing selected, and it then exports the entered workspace;
            // with an axis or edge selected it is off.
            return selection.kind == SelectionKind::none || selection.kind == SelectionKind::inflexion;
        case CommandIds::undo:
            return !document.undoStack().empty();
        case CommandIds::redo:
            return !document.redoStack().empty();
        case CommandIds::deleteSelection:
            return childSelected || selection.kind == SelectionKind::axis || selection.kind == SelectionKind::edge;
        case CommandIds::enterInflexion:
            return childSelected;
        case CommandIds::leaveInflexion:
            // Leave is available only below the root.
            return document.workspaceId() != document.rootId();
        case CommandIds::clearRecentDocuments:
            return recentFiles.getNumFiles() > 0;
        default:
            return true;
    }
}

bool MainComponent::Impl::isCommandTicked (juce::CommandID id) const
{
    // The eight tool commands behave like radio items: only the one matching the view's current
    // tool is ticked.
    if (const auto tool = toolOf (id); tool >= 0)
        return view.getTool() == tool;

    switch (id)
    {
        case CommandIds::propertiesSidebar:
            return sidebarOpen;
        case CommandIds::dataProperties:
            // Page 0 is the data page and page 1 the style page; both require the sidebar to be
            // open.
            return sidebarOpen && sidebar.getPage() == 0;
        case CommandIds::styleProperties:
            return sidebarOpen && sidebar.getPage() == 1;
        case CommandIds::snapToAxis:
            return view.getSnapToAxis();
        case CommandIds::edgeLabels:
            return view.getEdgeLabels();
        case CommandIds::axisLabels:
            return view.getAxisLabels();
        case CommandIds::light:
            return Theme::getMode() == Theme::ThemeMode::light;
        case CommandIds::dark:
            return Theme::getMode() == Theme::ThemeMode::dark;
        case CommandIds::system:
            return Theme::getMode() == Theme::ThemeMode::system;
        default:
            return false;
    }
}

void MainComponent::Impl::performCommand (juce::CommandID id)
{
    // Choosing a tool only changes view state, so it returns before the SafePointer is set up.
    if (const auto tool = toolOf (id); tool >= 0)
    {
        view.setTool (tool);
        syncToolState();
        return;
    }

    // Some commands below finish in asynchronous callbacks, and the SafePointer lets those
    // callbacks notice if the main component has been deleted in the meantime.
    juce::Component::SafePointer<MainComponent> safe (&owner);
    switch (id)
    {
        case CommandIds::newWorkspace:
            // The reset runs at once if nothing is unsaved; otherwise it waits until the user
            // saves or discards, and it is dropped on Cancel.
            guardUnsaved (
                [safe]
                {
                    if (safe != nullptr)
                        safe->getImpl().document.reset();
                });
            break;
        case CommandIds::open:
            // The guard asks after the choice, not before.
            choose (false, "Open inflexion as workspace", documentFileOrDefault(),
                    [safe] (juce::File file)
                    {
                        if (safe != nullptr)
                            safe->openDocument (file);
                    });
            break;
        case CommandIds::save:
            // An empty continuation, because nothing waits on the save.
            saveDocument (false, {});
            break;
        case CommandIds::saveAs:
            saveDocument (true, {});
            break;
        case CommandIds::importInflexion:
            importDocument();
            break;
        case CommandIds::exportInflexion:
            exportDocument();
            break;
        case CommandIds::undo:
            document.undo();
            break;
        case CommandIds::redo:
            document.redo();
            break;
        case CommandIds::deleteSelection:
            deleteSelectionCommand();
            break;
        case CommandIds::enterInflexion:
            // Relies on enterInflexion being active only when a child inflexion is selected.
            view.travelTo (document.selection().id);
            break;
        case CommandIds::leaveInflexion:
            view.travelToParent();
            break;
        case CommandIds::focusSelection:
            view.focusSelection();
            break;
        case CommandIds::resetView:
            view.resetView();
            break;
        case CommandIds::propertiesSidebar:
            // The new state is pushed to the tool strip and sidebar and then saved to the
            // settings.
            sidebarOpen = !sidebarOpen;
            syncToolState();
            syncSidebar();
            storeSidebarSettings();
            break;
        case CommandIds::dataProperties:
            showSidebarPage (0);
            break;
        case CommandIds::styleProperties:
            showSidebarPage (1);
            break;
        case CommandIds::snapToAxis:
        case CommandIds::edgeLabels:
        case CommandIds::axisLabels:
            toggleViewFlag (id);
            break;
        case CommandIds::light:
        case CommandIds::dark:
        case CommandIds::system:
        {
            // Relies on light, dark and system being consecutive IDs that map to mode values 0, 1
            // and 2 in that order; the mode is applied and saved together.
            const auto mode = static_cast<Theme::ThemeMode> (id - CommandIds::light);
            Theme::setMode (mode);
            Theme::saveMode ("quenbarrow", mode);
            break;
        }
        case CommandIds::checkForUpdates:
            // A true argument is passed to the updater for this user-requested check.
            if (updater != nullptr)
                updater->check (true);
            break;
        case CommandIds::workspaceControls:
            openControlsDialog();
            break;
        case CommandIds::clearRecentDocuments:
            recentFiles.clear();
            storeRecentDocuments();
            break;
        case CommandIds::fileMenu:
            // The numbers are the menu indices that showMenu takes: File 0, Edit 1, Workspace 2,
            // View 3, Help 4.
            showMenu (0);
            break;
        case CommandIds::editMenu:
            showMenu (1);
            break;
        case CommandIds::viewMenu:
            showMenu (3);
            break;
        case CommandIds::workspaceMenu:
            showMenu (2);
            break;
        case CommandIds::helpMenu:
            showMenu (4);
            break;
        default:
            break;
    }
}

void MainComponent::Impl::deleteSelectionCommand()
{
    const auto& selection = document.selection();
    if (selection.kind == SelectionKind::axis)
    {
        // An axis is refused while any inflexion in the current workspace is linked to it. Other
        // selections, and an axis with nothing attached, go straight to document.deleteSelection.
        for (const auto& childId : document.currentWorkspaceNode().children)
            if (const auto* child = document.findNode (childId); child != nullptr && child->axisId == selection.id)
            {
                // Reports the refusal through the same failure path used for file errors and
                // returns without changing the document.
                reportFailure (juce::Result::fail (
                    "This axis carries inflexions. Unlink them individually before deleting the axis."));
                return;
            }
    }
    document.deleteSelection();
}

void MainComponent::Impl::toggleViewFlag (juce::CommandID id)
{
    if (id == CommandIds::snapToAxis)
    {
        view.setSnapToAxis (!view.getSnapToAxis());
        // Each flag is written under its own key, so a flag change keeps only that flag.
        storeSettings ({ { AppSettings::snapToAxisKey, view.getSnapToAxis() } }, AppSettings::snapSaveFailure);
        commandManager.commandStatusChanged();
        owner.menuItemsChanged();
        return;
    }

    if (id == CommandIds::edgeLabels)
    {
        view.setEdgeLabels (!view.getEdgeLabels());
        storeSettings ({ { AppSettings::edgeLabelsKey, view.getEdgeLabels() } }, AppSettings::labelSaveFailure);
    }
    else
    {
        view.setAxisLabels (!view.getAxisLabels());
        storeSettings ({ { AppSettings::axisLabelsKey, view.getAxisLabels() } }, AppSettings::labelSaveFailure);
    }
    // The label flags also feed the tool strip's buttons, so they resync that strip where snap to
    // axis refreshes the command manager.
    syncToolState();
    owner.menuItemsChanged();
}

void MainComponent::Impl::openControlsDialog()
{
    // Does nothing if another dialog is up or the dialog was never created.
    if (modalOpen || controlsDialog == nullptr)
        return;
    // Marks the app modal before showing, which disables every command until the dialog clears the
    // flag.
    setModalOpen (true);
    controlsDialog->setBounds (view.getLocalBounds());
    controlsDialog->setVisible (true);
    controlsDialog->toFront (true);
    controlsDialog->grabKeyboardFocus();
}

void MainComponent::Impl::refreshCommands()
{
    commandManager.commandStatusChanged();
    owner.menuItemsChanged();
}

// Every caller that opens or closes a dialog goes through here so the active states in
// getCommandInfo are recomputed at once.
void MainComponent::Impl::setModalOpen (bool open)
{
    modalOpen = open;
    refreshCommands();
}

} // namespace quenbarrow
