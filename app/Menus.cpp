#include "MainComponentImpl.h"

namespace quenbarrow
{

// The menu-bar model, the modal menu and file drag and drop land with the menus work.

juce::StringArray MainComponent::getMenuBarNames()
{
    return {};
}

juce::PopupMenu MainComponent::getMenuForIndex (int, const juce::String&)
{
    return {};
}

void MainComponent::menuItemSelected (int, int) {}

bool MainComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void MainComponent::filesDropped (const juce::StringArray&, int, int) {}

void MainComponent::Impl::buildModalMenu()
{
    menuModal = std::make_unique<MenuModal>();
}
void MainComponent::Impl::refreshModalMenuItems() {}
void MainComponent::Impl::showMenu (int) {}
void MainComponent::Impl::onMenuButtonClicked() {}
void MainComponent::Impl::onMenuItemChosen (int) {}

} // namespace quenbarrow
