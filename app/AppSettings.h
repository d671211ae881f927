#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace quenbarrow
{

/** The application's own settings file: its options, its place, its keys and what a start
    reads from it. Writing goes through MainComponent::Impl::storeSettings, which saves at once.
*/
namespace AppSettings
{
    inline constexpr const char* recentDocumentsKey = "recentDocuments";
    inline constexpr const char* snapToAxisKey = "snapToAxis";
    inline constexpr const char* edgeLabelsKey = "edgeLabels";
    inline constexpr const char* axisLabelsKey = "axisLabels";
    inline constexpr const char* defaultStyleKey = "defaultStyle";
    inline constexpr const char* sidebarOpenKey = "sidebarOpen";
    inline constexpr const char* sidebarPageKey = "sidebarPage";

    inline constexpr const char* snapSaveFailure = "Could not save Quenbarrow's snap settings.";
    inline constexpr const char* labelSaveFailure = "Could not save Quenbarrow's label settings.";
    inline constexpr const char* sidebarSaveFailure = "Could not save Quenbarrow's sidebar settings.";
    inline constexpr const char* recentSaveFailure = "Could not save Quenbarrow's recent documents.";

    /** Options of the file: XML, saved only when a writer asks, no lock between processes. */
    juce::PropertiesFile::Options options();

    /** The settings file at file, or at the options' default place when file is empty. */
    std::unique_ptr<juce::PropertiesFile> open (const juce::File& file);

    /** What a start takes from the file, read in this order, with the defaults of a first start. */
    struct Stored
    {
        juce::String recentDocuments;
        bool snapToAxis = true;
        bool edgeLabels = false;
        bool axisLabels = false;
        int defaultStyle = 0; // clamped to 0..2
        bool sidebarOpen = true;
        int sidebarPage = 0; // 1 only when the stored value is exactly 1
    };

    Stored read (const juce::PropertySet& settings);
} // namespace AppSettings

} // namespace quenbarrow
