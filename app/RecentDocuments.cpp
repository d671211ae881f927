/*
 * Turns the recently opened files list into menu entries for the menu bar's submenu and for the
 * in-window menu, and maps a chosen id back to its file. Entry i gets id firstId + i in both
 * forms, so fileForId reverses either. An empty list yields one disabled placeholder, with firstId
 * for the menu bar and id 0 for the modal menu.
 */
#include "RecentDocuments.h"

#include "AppSettings.h"
#include "MainComponentImpl.h"

namespace quenbarrow
{

std::vector<RecentDocuments::Entry> RecentDocuments::menuBarEntries (const juce::RecentlyOpenedFilesList& list,
                                                                     bool submenuEnabled)
{
    std::vector<Entry> entries;
    const auto count = list.getNumFiles();
    if (count == 0)
    {
        entries.push_back ({ firstId, emptyText, {}, false });
        return entries;
    }

    // Every pair of names is compared, so with two files named a.inflexion in different folders,
    // each label gets the separator and its own parent folder's full path; unique names stay bare.
    for (int i = 0; i < count; ++i)
    {
        const auto file = list.getFile (i);
        auto label = file.getFileName();
        for (int j = 0; j < count; ++j)
            if (j != i && list.getFile (j).getFileName() == file.getFileName())
            {
                label << juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 "))
                      << file.getParentDirectory().getFullPathName();
                break;
            }
        // Enabled only when the submenu is and the file still exists on disk.
        entries.push_back ({ firstId + i, label, file, submenuEnabled && file.existsAsFile() });
    }
    return entries;
}

std::vector<RecentDocuments::Entry> RecentDocuments::modalMenuEntries (const juce::RecentlyOpenedFilesList& list)
{
    std::vector<Entry> entries;
    const auto count = list.getNumFiles();
    if (count == 0)
    {
        entries.push_back ({ 0, emptyText, {}, false });
        return entries;
    }
    for (int i = 0; i < count; ++i)
    {
        const auto file = list.getFile (i);
        entries.push_back ({ firstId + i, file.getFileName(), file, file.existsAsFile() });
    }
    return entries;
}

juce::File RecentDocuments::fileForId (const juce::RecentlyOpenedFilesList& list, int id)
{
    const auto index = id - firstId;
    // Example: id 0x3002 gives index 2; with only two files that index is past the end and an
    // empty file comes back. Ids below firstId also return empty, which keeps the index from going
    // negative.
    if (id < firstId || index >= list.getNumFiles())
        return {};
    return list.getFile (index);
}

void RecentDocuments::addToPopupMenu (juce::PopupMenu& menu, const juce::RecentlyOpenedFilesList& list,
                                      bool submenuEnabled, const juce::Drawable* icon,
                                      std::function<void (juce::File)> open)
{
    for (const auto& entry : menuBarEntries (list, submenuEnabled))
    {
        juce::PopupMenu::Item item (entry.label);
        item.itemID = entry.id;
        item.isEnabled = entry.enabled;
        // The empty-list placeholder has no file, so it gets neither an icon nor an action.
        if (entry.file != juce::File())
        {
            if (icon != nullptr)
                item.image = icon->createCopy();
            item.action = [open, file = entry.file]
            {
                if (open)
                    open (file);
            };
        }
        menu.addItem (std::move (item));
    }
}

//==============================================================================
void MainComponent::Impl::storeRecentDocuments()
{
    // storeSettings reports a failed save; the refresh follows in every case.
    storeSettings ({ { AppSettings::recentDocumentsKey, recentFiles.toString() } }, AppSettings::recentSaveFailure);
    refreshCommands();
}

} // namespace quenbarrow
