#include "Toolbars.h"

#include "MainComponentImpl.h"

namespace quenbarrow
{

// The toolbars' and bars' contents, bindings and the two dialogs land with the toolbars work.

void MainComponent::Impl::setUpBars() {}
void MainComponent::Impl::fillToolbars() {}
void MainComponent::Impl::buildControlsDialog()
{
    controlsReference = std::make_unique<ControlsReference>();
    controlsDialog = std::make_unique<Modal>();
}

void MainComponent::Impl::buildDeleteDialog()
{
    deleteDialog = std::make_unique<Modal>();
}

void MainComponent::Impl::closeDialog (Modal&) {}

} // namespace quenbarrow
