// The application settings file: what a start reads, that it writes nothing, and the writers.

#include "ShellTestSupport.h"

#include "app/AppSettings.h"

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

/** A main component on a settings file of its own, as the application builds it. */
struct Shell
{
    // MainComponent reads its settings from file on construction, and the tests inspect the result
    // through impl().
    explicit Shell (const juce::File& file) : main (file) {}
    MainComponent::Impl& impl() { return main.getImpl(); }
    MainComponent main;
};

// Opens a fresh PropertiesFile each call, so reads see what is on disk at that moment.
std::unique_ptr<juce::PropertiesFile> reopen (const juce::File& file)
{
    return AppSettings::open (file);
}

TEST (Settings, AStartReadsTheSevenKeysWithTheirDefaultsAndRanges)
{
    struct Row
    {
        const char* xml; // the values element of a settings file, or nullptr for no file
        AppSettings::Stored expected;
    };
    // Builds an expected Stored from the six values the view, document and sidebar expose; the
    // seventh key, the recent list, is checked separately as empty.
    auto stored = [] (bool snap, bool edge, bool axis, int style, bool open, int page)
    {
        AppSettings::Stored s;
        s.snapToAxis = snap;
        s.edgeLabels = edge;
        s.axisLabels = axis;
        s.defaultStyle = style;
        s.sidebarOpen = open;
        s.sidebarPage = page;
        return s;
    };
    // Rows: no file gives the defaults; defaultStyle 7 gives 2 while sidebarPage 2 gives 0;
    // negative values give 0 for both; and a full set of in-range values is read as given.
    const Row rows[] = {
        { nullptr, stored (true, false, false, 0, true, 0) },
        { R"(<VALUE name="sidebarPage" val="2"/><VALUE name="defaultStyle" val="7"/>)",
          stored (true, false, false, 2, true, 0) },
        { R"(<VALUE name="sidebarPage" val="-1"/><VALUE name="defaultStyle" val="-3"/>)",
          stored (true, false, false, 0, true, 0) },
        { R"(<VALUE name="sidebarPage" val="1"/><VALUE name="sidebarOpen" val="0"/><VALUE name="snapToAxis" val="0"/>
             <VALUE name="edgeLabels" val="1"/><VALUE name="axisLabels" val="1"/><VALUE name="defaultStyle" val="1"/>)",
          stored (false, true, true, 1, false, 1) },
    };

    for (const auto& row : rows)
    {
        // Each row gets its own folder so no row sees another's file.
        const auto folder = temporaryFolder();
        const auto file = folder.getChildFile ("Quenbarrow.settings");
        if (row.xml != nullptr)
        {
            // Wraps the row's VALUE elements in a PROPERTIES root, giving a complete settings
            // document.
            ASSERT_TRUE (file.replaceWithText (juce::String ("<?xml version=\"1.0\"?><PROPERTIES>") + row.xml +
                                               "</PROPERTIES>"));
        }
        // Snapshot of the file's text, compared after the shell is gone to prove nothing was
        // rewritten.
        const auto before = file.existsAsFile() ? file.loadFileAsString() : juce::String();
        {
            Shell shell (file);
            auto& impl = shell.impl();
            const auto& e = row.expected;
            // Labels each failure with the row's XML, or with no file.
            const auto where = juce::String (row.xml == nullptr ? "no file" : row.xml);
            EXPECT_EQ (impl.view.getSnapToAxis(), e.snapToAxis) << where;
            EXPECT_EQ (impl.view.getEdgeLabels(), e.edgeLabels) << where;
            EXPECT_EQ (impl.view.getAxisLabels(), e.axisLabels) << where;
            EXPECT_EQ (impl.document.defaultStyle, e.defaultStyle) << where;
            EXPECT_EQ (impl.sidebarOpen, e.sidebarOpen) << where;
            EXPECT_EQ (impl.sidebar.getPage(), e.sidebarPage) << where;
            // The sidebar's slide starts settled at fully open or fully closed, matching
            // sidebarOpen.
            EXPECT_EQ (impl.sidebarSlide.fraction, e.sidebarOpen ? 1.0f : 0.0f) << where;
            EXPECT_EQ (impl.recentFiles.getNumFiles(), 0) << where;
            // Posted messages run inside the scope so any deferred write would happen before the
            // checks below.
            EXPECT_TRUE (pumpPostedMessages()) << where;
        }
        // Neither the start nor the tear-down writes anything.
        EXPECT_EQ (file.existsAsFile(), row.xml != nullptr);
        EXPECT_EQ (file.existsAsFile() ? file.loadFileAsString() : juce::String(), before);
        folder.deleteRecursively();
    }
}

TEST (Settings, TwelveRecentDocumentsGiveTheFirstTen)
{
    const auto folder = temporaryFolder();
    const auto file = folder.getChildFile ("Quenbarrow.settings");
    juce::StringArray paths;
    for (int i = 0; i < 12; ++i)
    {
        const auto document = folder.getChildFile ("D" + juce::String (i) + ".inflexion");
        // Each listed path points at an existing file.
        ASSERT_TRUE (document.replaceWithText ("{}"));
        paths.add (document.getFullPathName());
    }
    {
        auto settings = reopen (file);
        // Stores twelve newline-joined paths; leaving the scope destroys the PropertiesFile, which
        // saves it before the shell reads the file.
        settings->setValue (AppSettings::recentDocumentsKey, paths.joinIntoString ("\n"));
    }

    Shell shell (file);
    auto& recent = shell.impl().recentFiles;
    // Only the first ten are kept, in stored order.
    ASSERT_EQ (recent.getNumFiles(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (recent.getFile (i).getFullPathName(), paths[i]);
    folder.deleteRecursively();
}

TEST (Settings, SnapToggledTwiceIsSavedEachTimeAndEndsTrue)
{
    const auto folder = temporaryFolder();
    const auto file = folder.getChildFile ("Quenbarrow.settings");
    Shell shell (file);
    auto& main = shell.main;

    // Starting from the default true, the first toggle turns snap off.
    main.perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::snapToAxis));
    EXPECT_FALSE (shell.impl().view.getSnapToAxis());
    // Each read passes the opposite of the expected value as its default, so the check only passes
    // if the key was actually written.
    EXPECT_FALSE (reopen (file)->getBoolValue (AppSettings::snapToAxisKey, true));

    main.perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::snapToAxis));
    EXPECT_TRUE (shell.impl().view.getSnapToAxis());
    EXPECT_TRUE (reopen (file)->getBoolValue (AppSettings::snapToAxisKey, false));
    // The key stays stored even when its value is back to the default true.
    EXPECT_TRUE (reopen (file)->containsKey (AppSettings::snapToAxisKey));
    folder.deleteRecursively();
}

TEST (Settings, AFailedSaveIsReportedWhileTheLabelsStillFlip)
{
    const auto folder = temporaryFolder();
    const auto file = folder.getChildFile ("Quenbarrow.settings");
    // A folder at the settings path makes every write fail.
    ASSERT_TRUE (file.createDirectory());
    {
        Shell shell (file);
        shell.main.perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::edgeLabels));
        EXPECT_TRUE (shell.impl().view.getEdgeLabels());
        // The toggle still applies in the view although its save failed, and the warning appears
        // in a box named after the application.
        EXPECT_EQ (RunningApp::waitForWarningText(), "Could not save Quenbarrow's label settings.");
        ASSERT_NE (RunningApp::warningBox(), nullptr);
        EXPECT_EQ (RunningApp::warningBox()->getName(), "Quenbarrow");
        RunningApp::closeWarningBoxes();

        // The default style's write stays silent, even when it fails.
        shell.impl().sidebar.onDefaultStyleChanged (1);
        // Pumping gives any deferred warning a chance to appear before checking that none did.
        ASSERT_TRUE (pumpPostedMessages());
        EXPECT_EQ (RunningApp::warningBox(), nullptr);
    }
    folder.deleteRecursively();
}

TEST (Settings, ADefaultStyleOutOfRangeIsClampedForTheDocumentAndStoredAsGiven)
{
    const auto folder = temporaryFolder();
    const auto file = folder.getChildFile ("Quenbarrow.settings");
    {
        Shell shell (file);
        // 5 lies beyond the styles the document takes, so the document gets 2 while the setting
        // keeps 5; a restart clamps the stored 5 to 2 again.
        shell.impl().sidebar.onDefaultStyleChanged (5);
        EXPECT_EQ (shell.impl().document.defaultStyle, 2);
        EXPECT_EQ (reopen (file)->getIntValue (AppSettings::defaultStyleKey), 5);
    }
    Shell again (file);
    EXPECT_EQ (again.impl().document.defaultStyle, 2);
    folder.deleteRecursively();
}

} // namespace
