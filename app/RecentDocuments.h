#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace quenbarrow
{

/** The recent-documents list: the last ten documents opened or saved, most recent first. */
namespace RecentDocuments
{
    inline constexpr int limit = 10;

    // The menus' labels and entries land with the recent documents work.
} // namespace RecentDocuments

} // namespace quenbarrow
