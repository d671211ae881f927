#include "RecentDocuments.h"

#include "MainComponentImpl.h"

namespace quenbarrow
{

// Lands with the recent documents work.
void MainComponent::Impl::storeRecentDocuments() {}

} // namespace quenbarrow
