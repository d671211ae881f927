#include "MainComponentImpl.h"

namespace quenbarrow
{

// The window layout, the sidebar switches and the slide land with the window layout work.
// Until then the view fills the main component and nothing else is placed.
void MainComponent::Impl::layout()
{
    view.setBounds (owner.getLocalBounds());
    placeStatusLine(); // keep last: it sits above the hint bar where the layout put it
}

void MainComponent::Impl::syncSidebar() {}
void MainComponent::Impl::showSidebarPage (int) {}
void MainComponent::Impl::storeSidebarSettings() {}
void MainComponent::Impl::onScrimClicked() {}
void MainComponent::Impl::onReferenceThemeChanged() {}

} // namespace quenbarrow
