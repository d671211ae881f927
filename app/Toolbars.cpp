/*
 * Builds the main window's bars, toolbars and two in-window dialogs as part of
 * MainComponent::Impl. setUpBars fills the fixed edit, view and done bars. fillToolbars adds
 * notches of LED tool buttons from lists of specs, stores the made buttons in Impl fields, and
 * binds most of them to command ids. buildControlsDialog and buildDeleteDialog make Modal dialogs
 * whose close paths all end in closeDialog, which hides the dialog, clears the modal flag and
 * gives the focus back to the workspace.
 */
#include "Toolbars.h"

#include "AppIcons.h"
#include "MainComponentImpl.h"

#include "kit/Icons.h"
#include "kit/Notch.h"

namespace quenbarrow
{

void MainComponent::Impl::setUpBars()
{
    editBar.viewButtonsOnly = false;
    // The edit bar shows menu, undo and redo. Only the menu's click is set here; undo and redo get
    // their commands at the end of fillToolbars.
    for (auto* b : { &editBar.menuButton, &editBar.undoButton, &editBar.redoButton })
        editBar.addAndMakeVisible (b);
    editBar.menuButton.setIcon (createMenuIcon);
    editBar.menuButton.setTooltip (ToolbarTexts::menuTip);
    editBar.menuButton.onClick = [this] { onMenuButtonClicked(); };
    editBar.undoButton.setIcon (createUndoIcon);
    editBar.redoButton.setIcon (createRedoIcon);

    viewBar.viewButtonsOnly = true;
    for (auto* b : { &viewBar.focusButton, &viewBar.resetViewButton })
        viewBar.addAndMakeVisible (b);
    setIcon (viewBar.focusButton, Icon::crossHair);
    setIcon (viewBar.resetViewButton, Icon::house);

    doneBar.addAndMakeVisible (doneBar.doneButton);
    doneBar.doneButton.setText ("DONE");
    doneBar.doneButton.setTooltip (ToolbarTexts::doneTip);
    doneBar.doneButton.onClick = [this] { onDoneClicked(); };

    // addChildComponent leaves the delete button hidden, unlike the done button above; setUpBars
    // never makes it visible.
    doneBar.addChildComponent (doneBar.deleteButton);
    setIcon (doneBar.deleteButton, Icon::trash);
    // The tooltip ends with the key description of Command+Backspace, built by juce::KeyPress so
    // it matches the platform's way of showing the keys.
    doneBar.deleteButton.setTooltip (
        "Delete selection" + juce::String::charToString (31) +
        juce::KeyPress (juce::KeyPress::backspaceKey, juce::ModifierKeys::commandModifier, 0)
            .getTextDescriptionWithIcons());
    // The click goes through confirmDeleteSelection rather than invoking the delete command
    // directly.
    doneBar.deleteButton.onClick = [this] { confirmDeleteSelection(); };

    // Neither the hint bar nor its children take mouse clicks, so clicks reach whatever lies
    // beneath it.
    hintBar.setInterceptsMouseClicks (false, false);
}

namespace
{
    // One button of a notch: the name given to addButton, a function that gives it its icon or
    // text, and a command id, where 0 means fill binds no command.
    struct ButtonSpec
    {
        const char* name;
        std::function<void (LedToolButton&)> look;
        int command;
    };

    // Captures the Icon by value, so the returned function can be called after this helper
    // returns.
    std::function<void (LedToolButton&)> icon (Icon i)
    {
        return [i] (LedToolButton& b) { setIcon (b, i); };
    }

    std::function<void (LedToolButton&)> kitIcon (IconFactory f)
    {
        return [f] (LedToolButton& b) { b.setIcon (f); };
    }

    // Keeps only the pointer; the callers pass string literals, whose storage lasts for the whole
    // program.
    std::function<void (LedToolButton&)> text (const char* t)
    {
        return [t] (LedToolButton& b) { b.setText (t); };
    }
} // namespace

void MainComponent::Impl::fillToolbars()
{
    using namespace CommandIds;
    // Adds one button per spec in the given order, gives it its look, binds its command when the
    // id is not 0 (async is passed through to bind), and returns the buttons in spec order so
    // callers can pick them by index.
    auto fill = [this] (Notch& notch, std::initializer_list<ButtonSpec> entries, bool async)
    {
        std::vector<LedToolButton*> made;
        for (const auto& entry : entries)
        {
            auto* button = notch.addButton (entry.name);
            entry.look (*button);
            if (entry.command != 0)
                bind (*button, entry.command, async);
            made.push_back (button);
        }
        return made;
    };

    fill (*leftToolbar.addNotch (0, 0, false),
          { { "New workspace", icon (Icon::page), newWorkspace },
            { "Open workspace", icon (Icon::folder), open },
            { "Save workspace", icon (Icon::disk), save } },
          true);
    auto tools = fill (*leftToolbar.addNotch (0, 1, false),
                       { { "Axis", icon (Icon::axis), axis },
                         { "Inflexion", icon (Icon::sphere), inflexion },
                         { "Edge", icon (Icon::edge), edge } },
                       true);
    // Indices follow the spec order above: 0 Axis, 1 Inflexion, 2 Edge.
    axisButton = tools[0];
    inflexionButton = tools[1];
    edgeButton = tools[2];
    auto labels =
        fill (*leftToolbar.addNotch (0, 1, false),
              { { "Edge labels", text ("EDGE"), edgeLabels }, { "Axis labels", text ("AXIS"), axisLabels } }, true);
    edgeLabelsButton = labels[0];
    axisLabelsButton = labels[1];

    auto navigation = fill (*rightToolbar.addNotch (0, 0, false),
                            { { "Interact", icon (Icon::pointer), interact },
                              { "Pan", icon (Icon::pan), pan },
                              { "Zoom", icon (Icon::magnifier), zoom },
                              { "Rotate", icon (Icon::rotate), rotate },
                              { "Style Painter", icon (Icon::eyedropper), stylePainter } },
                            true);
    // Five navigation buttons, indexed 0 Interact to 4 Style Painter as listed.
    interactButton = navigation[0];
    panButton = navigation[1];
    zoomButton = navigation[2];
    rotateButton = navigation[3];
    stylePainterButton = navigation[4];

    leftToolbar.setCollapseOrder (2, 1, 0);

    // The page pair acts at once, so the sidebar has changed when the click returns.
    auto pages = fill (*rightToolbar.addNotch (1, 1, true),
                       { { "Data Properties", kitIcon (createDataPageIcon), dataProperties },
                         { "Style Properties", kitIcon (createStylePageIcon), styleProperties } },
                       false);
    dataPageButton = pages[0];
    stylePageButton = pages[1];

    // These specs carry command 0, so fill binds nothing; their clicks are set by hand below to
    // switch the sidebar page.
    auto sidebarPages = fill (*sidebarToolbar.addNotch (1, 1, true),
                              { { "Data Properties", kitIcon (createDataPageIcon), 0 },
                                { "Style Properties", kitIcon (createStylePageIcon), 0 } },
                              false);
    sidebarDataPageButton = sidebarPages[0];
    sidebarStylePageButton = sidebarPages[1];
    sidebarDataPageButton->setTooltip (ToolbarTexts::sidebarDataTip);
    sidebarStylePageButton->setTooltip (ToolbarTexts::sidebarStyleTip);
    sidebarDataPageButton->onClick = [this] { showSidebarPage (0); };
    sidebarStylePageButton->onClick = [this] { showSidebarPage (1); };
    // The sidebar toolbar starts hidden.
    sidebarToolbar.setBarVisible (false);

    // Clicking flips the toggle state, so all four page buttons act as on/off switches.
    for (auto* b : { dataPageButton, stylePageButton, sidebarDataPageButton, sidebarStylePageButton })
        b->setClickingTogglesState (true);

    // A refused page command (modal flag, busy updater) would leave its button toggled.
    for (auto* b : { dataPageButton, stylePageButton })
    {
        // Picks the command of whichever of the two buttons this pass handles.
        auto command = b == dataPageButton ? dataProperties : styleProperties;
        // Assigned after fill bound the button, so this is the handler left on onClick. The
        // command runs synchronously (second argument false), so syncToolState sees its outcome
        // and can put the toggle back if the command was refused.
        b->onClick = [this, command]
        {
            commandManager.invokeDirectly (command, false);
            syncToolState();
        };
    }

    // Undo, redo, focus and reset view are bound with async true, unlike the page pair above.
    bind (editBar.undoButton, undo, true);
    bind (editBar.redoButton, redo, true);
    bind (viewBar.focusButton, focusSelection, true);
    bind (viewBar.resetViewButton, resetView, true);
}

void MainComponent::Impl::buildControlsDialog()
{
    // The reference page is owned by controlsReference; addPage gets only a raw pointer to it.
    controlsReference = std::make_unique<ControlsReference>();
    controlsDialog = std::make_unique<Modal>();
    controlsDialog->setTitle (ToolbarTexts::controlsTitle);
    controlsDialog->setDialogSize (920, 640);
    controlsDialog->addPage ("Controls", controlsReference.get());
    controlsDialog->setCurrentPage (0);
    closeButton = controlsDialog->addButton ("Close", true);
    // Close, dismissal and the delete dialog's buttons all funnel into closeDialog, so the modal
    // flag is cleared by each way out.
    closeButton->onClick = [this] { closeDialog (*controlsDialog); };
    controlsDialog->onDismiss = [this] { closeDialog (*controlsDialog); };
    controlsDialog->onThemeChanged = [this] { onReferenceThemeChanged(); };
}

void MainComponent::Impl::buildDeleteDialog()
{
    deleteDialog = std::make_unique<Modal>();
    deleteDialog->setTitle (ToolbarTexts::deleteTitle);
    deleteDialog->setDialogSize (420, 170);
    deleteMessage.setJustificationType (juce::Justification::centredTop);
    deleteDialog->addPage ("Confirm", &deleteMessage);
    deleteDialog->setCurrentPage (0);
    auto* cancel = deleteDialog->addButton ("Cancel", false);
    // This Impl member is the dialog's Delete button, distinct from doneBar.deleteButton made in
    // setUpBars.
    deleteButton = deleteDialog->addButton ("Delete", true);
    cancel->onClick = [this] { closeDialog (*deleteDialog); };
    deleteDialog->onDismiss = [this] { closeDialog (*deleteDialog); };
    deleteButton->onClick = [this]
    {
        // The command is refused while the modal flag is set: close first.
        closeDialog (*deleteDialog);
        // Runs synchronously, after closeDialog has cleared the modal flag.
        commandManager.invokeDirectly (CommandIds::deleteSelection, false);
    };
}

// Order: hide the dialog, clear the modal flag, then move keyboard focus back to the workspace.
void MainComponent::Impl::closeDialog (Modal& dialog)
{
    dialog.setVisible (false);
    setModalOpen (false);
    focusWorkspace();
}

} // namespace quenbarrow
