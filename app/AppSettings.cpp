/*
 * Describes the settings file and carries its values to and from the main component. options and
 * open fix the file's format and place. read turns the stored keys into a Stored, with defaults
 * and range limits. restoreSettings applies a Stored to the view, document and sidebar at start,
 * and storeSettings writes a batch of keys and saves it before returning.
 */
#include "AppSettings.h"

#include "MainComponentImpl.h"
#include "RecentDocuments.h"

namespace quenbarrow
{

juce::PropertiesFile::Options AppSettings::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Quenbarrow";
    o.filenameSuffix = "settings";
    o.folderName = "Quenbarrow";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    // Every writer saves at once; the framework's timer never does.
    o.millisecondsBeforeSaving = -1;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.processLock = nullptr;
    return o;
}

std::unique_ptr<juce::PropertiesFile> AppSettings::open (const juce::File& file)
{
    const auto o = options();
    // A default-constructed File means no place was given, so the options' per-user default file
    // is used.
    const auto place = file == juce::File() ? o.getDefaultFile() : file;
    return std::make_unique<juce::PropertiesFile> (place, o);
}

AppSettings::Stored AppSettings::read (const juce::PropertySet& settings)
{
    Stored stored;
    stored.recentDocuments = settings.getValue (recentDocumentsKey, {});
    stored.snapToAxis = settings.getBoolValue (snapToAxisKey, true);
    stored.edgeLabels = settings.getBoolValue (edgeLabelsKey, false);
    stored.axisLabels = settings.getBoolValue (axisLabelsKey, false);
    // An out-of-range style is clamped, so a stored 5 becomes 2 and -1 becomes 0. The page works
    // differently: any value but exactly 1, such as 2, falls back to 0.
    stored.defaultStyle = juce::jlimit (0, 2, settings.getIntValue (defaultStyleKey, 0));
    stored.sidebarOpen = settings.getBoolValue (sidebarOpenKey, true);
    stored.sidebarPage = settings.getIntValue (sidebarPageKey, 0) == 1 ? 1 : 0;
    return stored;
}

//==============================================================================
void MainComponent::Impl::restoreSettings()
{
    const auto stored = AppSettings::read (*settings);
    recentFiles.setMaxNumberOfItems (RecentDocuments::limit);
    recentFiles.restoreFromString (stored.recentDocuments);
    view.setSnapToAxis (stored.snapToAxis);
    view.setEdgeLabels (stored.edgeLabels);
    view.setAxisLabels (stored.axisLabels);
    document.defaultStyle = stored.defaultStyle;
    sidebarOpen = stored.sidebarOpen;
    sidebar.setPage (stored.sidebarPage);
}

bool MainComponent::Impl::storeSettings (std::initializer_list<std::pair<juce::String, juce::var>> values,
                                         const juce::String& failureMessage)
{
    for (const auto& [key, value] : values)
        settings->setValue (key, value);
    // saveIfNeeded is true when nothing changed or the write succeeded. With an empty
    // failureMessage, a failed save returns false without reporting anything.
    if (settings->saveIfNeeded())
        return true;
    if (failureMessage.isNotEmpty())
        reportFailure (juce::Result::fail (failureMessage));
    return false;
}

} // namespace quenbarrow
