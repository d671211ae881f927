#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

namespace quenbarrow
{

/** The recent-documents list: the last ten documents opened or saved, most recent first. */
namespace RecentDocuments
{
    inline constexpr int limit = 10;
    /** Menu id of the most recent entry; the others follow by their index. */
    inline constexpr int firstId = 0x3000;
    inline constexpr const char* emptyText = "No Recent Documents";

    /** One entry as a menu shows it. */
    struct Entry
    {
        int id = 0;
        juce::String label;
        juce::File file;
        bool enabled = false;
    };

    /** The menu bar's submenu entries: names that occur twice get " — " and their folder's path.
        With no entries, one disabled "No Recent Documents" with the first id. */
    std::vector<Entry> menuBarEntries (const juce::RecentlyOpenedFilesList& list, bool submenuEnabled);

    /** The modal menu's entries: bare names. With no entries, one disabled "No Recent Documents"
        with id 0. */
    std::vector<Entry> modalMenuEntries (const juce::RecentlyOpenedFilesList& list);

    /** The file a modal-menu id names, or an empty file when the id names no current entry. */
    juce::File fileForId (const juce::RecentlyOpenedFilesList& list, int id);

    /** Appends the menu bar's entries to a popup menu; an entry's action gets its file. */
    void addToPopupMenu (juce::PopupMenu& menu, const juce::RecentlyOpenedFilesList& list, bool submenuEnabled,
                         const juce::Drawable* icon, std::function<void (juce::File)> open);
} // namespace RecentDocuments

} // namespace quenbarrow
