/*
 * Builds the application's two menus from one set of command ids: the menu bar model of
 * MainComponent, and the in-window MenuModal that Impl fills and shows. Command entries in both
 * ask the command manager for their text, shortcut, enabled and ticked state. Recent-document
 * entries carry ids from RecentDocuments::firstId up and open their file themselves.
 * buildModalMenu must run before showMenu or onMenuButtonClicked, and the modal's items are
 * refilled each time it is shown so their states are current. A single dropped document file opens
 * the same way a recent one does.
 */
#include "AppIcons.h"
#include "MainComponentImpl.h"
#include "RecentDocuments.h"

#include "kit/Icons.h"

namespace quenbarrow
{

namespace
{
    constexpr auto applicationId = "quenbarrow";
    constexpr auto appearanceTip = "Turn the appearance between light, dark and system.";

    // A menu item's icon, drawn once in the ink colour when the menu is built.
    struct MenuIcon
    {
        std::unique_ptr<juce::Drawable> drawable;
        // The constructors are not explicit, so add() accepts an Icon or an IconFactory directly
        // and turns it into a drawable in the ink colour at that moment.
        MenuIcon (Icon icon) : drawable (createIcon (icon, Theme::getInkColour())) {}
        MenuIcon (IconFactory factory) : drawable (factory (Theme::getInkColour())) {}
    };

    // Wraps a fixed icon as a factory so it can go to addCategory beside plain factories such as
    // createUndoIcon; the colour is chosen at each call of the factory.
    IconFactory factoryFor (Icon icon)
    {
        return [icon] (juce::Colour colour) { return createIcon (icon, colour); };
    }
} // namespace

juce::StringArray MainComponent::getMenuBarNames()
{
    // Each name's position is the index getMenuForIndex switches on; Appearance is index 4 here,
    // whereas in the modal menu it is a button and Help takes index 4.
    return { "File", "Edit", "Workspace", "View", "Appearance", "Help" };
}

juce::PopupMenu MainComponent::getMenuForIndex (int index, const juce::String&)
{
    using namespace CommandIds;
    auto& commands = impl->commandManager;
    juce::PopupMenu menu;
    // The icon's drawable is moved into the menu item, so each MenuIcon serves one item only.
    auto add = [&] (juce::CommandID id, MenuIcon icon)
    { menu.addCommandItem (&commands, id, {}, std::move (icon.drawable)); };

    switch (index)
    {
        case 0:
        {
            add (newWorkspace, Icon::page);
            add (open, Icon::folder);

            // While commands are blocked, the submenu and each recent entry in it are disabled
            // together.
            const bool enabled = !impl->commandsBlocked();
            juce::PopupMenu recent;
            const MenuIcon page (Icon::page);
            // A popup menu runs an item's action after this call has returned, so the action first
            // checks that this component still exists.
            juce::Component::SafePointer<MainComponent> safe (this);
            // addToPopupMenu copies the page drawable into each entry, so the local icon may end
            // with this scope.
            RecentDocuments::addToPopupMenu (recent, impl->recentFiles, enabled, page.drawable.get(),
                                             [safe] (juce::File file)
                                             {
                                                 if (safe != nullptr)
                                                     safe->openDocument (file);
                                             });
            recent.addSeparator();
            recent.addCommandItem (&commands, clearRecentDocuments, {},
                                   MenuIcon (IconFactory (createRemoveIcon)).drawable);
            menu.addSubMenu ("Recent Documents", recent, enabled, MenuIcon (Icon::folder).drawable, false);

            menu.addSeparator();
            add (save, Icon::disk);
            add (saveAs, Icon::disk);
            menu.addSeparator();
            add (importInflexion, Icon::circleArrowDown);
            add (exportInflexion, Icon::circleArrowUp);
            break;
        }
        case 1:
            add (undo, IconFactory (createUndoIcon));
            add (redo, IconFactory (createRedoIcon));
            menu.addSeparator();
            add (deleteSelection, IconFactory (createRemoveIcon));
            break;
        case 2:
            add (interact, Icon::pointer);
            add (inflexion, Icon::sphere);
            add (axis, Icon::axis);
            add (edge, Icon::edge);
            add (stylePainter, Icon::eyedropper);
            add (pan, Icon::pan);
            add (zoom, Icon::magnifier);
            add (rotate, Icon::rotate);
            menu.addSeparator();
            add (enterInflexion, Icon::arrowRight);
            add (leaveInflexion, Icon::arrowLeft);
            add (focusSelection, Icon::crossHair);
            add (resetView, Icon::house);
            menu.addSeparator();
            add (propertiesSidebar, IconFactory (createLayersIcon));
            break;
        case 3:
            add (snapToAxis, Icon::axis);
            add (edgeLabels, Icon::edge);
            add (axisLabels, Icon::axis);
            break;
        case 4:
            // All three modes share one icon; the ticked state from the command manager tells them
            // apart.
            for (auto id : { light, dark, system })
                add (id, IconFactory (createAppearanceIcon));
            break;
        case 5:
            add (checkForUpdates, IconFactory (createUpdateIcon));
            add (workspaceControls, IconFactory (createHelpIcon));
            break;
        default:
            break;
    }
    return menu;
}

// Command items run through the command manager; recent items carry their own action.
void MainComponent::menuItemSelected (int, int) {}

bool MainComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Accepts exactly one file with either of the two listed extensions; two or more files are
    // refused even when each would qualify.
    return files.size() == 1 && juce::File (files[0]).hasFileExtension ("inflexion;inflextion");
}

void MainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // Checked again so a drop opens only what the drag test would have accepted.
    if (isInterestedInFileDrag (files))
        openDocument (juce::File (files[0]));
}

void MainComponent::Impl::buildModalMenu()
{
    // Must run before any showMenu; calling it again replaces the modal and every callback set
    // below.
    menuModal = std::make_unique<MenuModal>();
    menuModal->setPanelSize (560, 600);
    menuModal->addCategory ("File", factoryFor (Icon::page));
    menuModal->addCategory ("Edit", createUndoIcon);
    menuModal->addCategory ("Workspace", factoryFor (Icon::pointer));
    menuModal->addCategory ("View", factoryFor (Icon::axis));
    menuModal->addCategory ("Help", createHelpIcon);

    appearanceButton = menuModal->addButton ("Appearance");
    appearanceButton->setIcon (createAppearanceIcon);
    appearanceButton->setTooltip (appearanceTip);

    themeSelect = std::make_unique<ThemeSelect> (*appearanceButton);
    themeSelect->setIcon (createCogIcon);
    themeSelect->attachTo (*menuModal, 1);
    // The selector has already applied the mode; keep it for the next start.
    themeSelect->onModeChosen = [] (Theme::ThemeMode mode) { Theme::saveMode (applicationId, mode); };

    // The selector's position depends on the modal's size, so it is recomputed on each resize.
    menuModal->onResized = [this] { themeSelect->updatePosition(); };
    menuModal->onItemChosen = [this] (int id) { onMenuItemChosen (id); };
    // Dismissing hides the modal rather than destroying it, so it can be shown again, and hands
    // the keyboard focus back to the workspace.
    menuModal->onDismiss = [this]
    {
        menuModal->setVisible (false);
        focusWorkspace();
    };
}

void MainComponent::Impl::refreshModalMenuItems()
{
    using namespace CommandIds;
    // Id 0 stands for a separator in every list below; other ids take their text, the first
    // default shortcut if any, and the enabled and ticked flags from getCommandInfo at the moment
    // of the call.
    auto commandItem = [this] (int id)
    {
        MenuModal::Item item;
        if (id == 0)
        {
            item.separator = true;
            return item;
        }
        juce::ApplicationCommandInfo info (id);
        owner.getCommandInfo (id, info);
        item.id = id;
        item.text = info.shortName;
        if (!info.defaultKeypresses.isEmpty())
            item.shortcut = info.defaultKeypresses.getReference (0).getTextDescription();
        item.enabled = (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        item.ticked = (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
        return item;
    };
    auto items = [&] (std::initializer_list<int> ids)
    {
        std::vector<MenuModal::Item> list;
        for (auto id : ids)
            list.push_back (commandItem (id));
        return list;
    };

    // The trailing 0 puts a separator between the commands and the recent entries appended next;
    // Clear Recent Documents comes last.
    auto file = items ({ newWorkspace, open, save, saveAs, 0, importInflexion, exportInflexion, 0 });
    // Bare names here; with an empty list the single placeholder has id 0 and is disabled, so it
    // can never be chosen into an action.
    for (const auto& entry : RecentDocuments::modalMenuEntries (recentFiles))
    {
        MenuModal::Item item;
        item.id = entry.id;
        item.text = entry.label;
        item.enabled = entry.enabled;
        file.push_back (item);
    }
    file.push_back (commandItem (clearRecentDocuments));

    // Category indices follow the addCategory order in buildModalMenu: 0 File, 1 Edit, 2
    // Workspace, 3 View, 4 Help.
    menuModal->setItems (0, file);
    menuModal->setItems (1, items ({ undo, redo, 0, deleteSelection }));
    menuModal->setItems (2,
                         items ({ interact, inflexion, axis, edge, stylePainter, pan, zoom, rotate, 0, enterInflexion,
                                  leaveInflexion, focusSelection, resetView, 0, propertiesSidebar }));
    menuModal->setItems (3, items ({ snapToAxis, edgeLabels, axisLabels }));
    menuModal->setItems (4, items ({ checkForUpdates, workspaceControls }));
}

void MainComponent::Impl::showMenu (int category)
{
    // Refilled first so the enabled and ticked states and the recent list match the moment of
    // showing.
    refreshModalMenuItems();
    menuModal->showCategory (category);
    // The modal covers the whole view and takes the keyboard focus, so menu keys reach it rather
    // than the workspace.
    menuModal->setBounds (view.getLocalBounds());
    menuModal->setVisible (true);
    menuModal->toFront (true);
    menuModal->grabKeyboardFocus();
}

void MainComponent::Impl::onMenuButtonClicked()
{
    // The button toggles: a second press closes the open menu.
    if (menuModal->isVisible())
    {
        menuModal->setVisible (false);
        focusWorkspace();
        return;
    }
    // Another in-window dialog is open, so the menu stays shut.
    if (modalOpen)
        return;
    showMenu (0);
}

void MainComponent::Impl::onMenuItemChosen (int id)
{
    menuModal->setVisible (false);
    // Ids 1 to 0x2FFF are commands and run synchronously; ids from RecentDocuments::firstId
    // (0x3000) up are recent documents, so 0x3001 names the second one. Id 0 matches neither and
    // only hides the menu.
    if (id >= 1 && id <= 0x2FFF)
    {
        commandManager.invokeDirectly (id, false);
    }
    else if (id >= RecentDocuments::firstId)
    {
        const auto file = RecentDocuments::fileForId (recentFiles, id);
        // fileForId returns an empty file when the list has shrunk below the id, so a stale entry
        // opens nothing.
        if (file != juce::File())
            owner.openDocument (file);
    }
    focusWorkspace();
}

} // namespace quenbarrow
