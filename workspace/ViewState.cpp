#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// Capturing and restoring the saved view, focusing and resetting arrive with their own
// change; until then they do nothing.

ViewState WorkspaceView::Impl::captureView() const
{
    return {};
}

void WorkspaceView::Impl::applyDocumentView() {}
void WorkspaceView::Impl::focusSelection() {}
void WorkspaceView::Impl::resetView() {}

} // namespace quenbarrow
