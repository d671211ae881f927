// The main component in its window: construction and tear-down, settings, change
// synchronisation, the theme hook, the updater seam and the status line.

#include "ShellTestSupport.h"

#include "app/AppSettings.h"
#include "kit/Theme.h"
#include "support/WindowDriver.h"
#include "update/AppUpdaterTestSeam.h"
#include "workspace/WorkspaceViewImpl.h"

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// The window's name is its title.
juce::String titleOf (RunningApp& app)
{
    return app.window().getName();
}

// Returns the view's current scene pointer, read under sceneMutex; comparing two such pointers
// shows whether a new scene was published in between.
std::shared_ptr<const Scene> publishedScene (WorkspaceView& view)
{
    auto& impl = view.getImpl();
    const std::lock_guard<std::mutex> lock (impl.sceneMutex);
    return impl.scene;
}

//==============================================================================
TEST (ChangeSync, TheTitleFollowsEditsSavesUndoAndTheOpenedFile)
{
    RunningApp app;
    auto& d = app.impl().document;
    const auto folder = temporaryFolder();
    EXPECT_EQ (titleOf (app), "Untitled - Quenbarrow");

    const auto child = d.createInflexion ({}, 0.0, { 0.0, 0.0, 4.0 });
    // An unsaved edit adds an asterisk after the name.
    EXPECT_EQ (titleOf (app), "Untitled * - Quenbarrow");

    const auto file = folder.getChildFile ("Plan.inflexion");
    ASSERT_TRUE (d.save (file, {}).wasOk());
    // Saving names the title after the file without its extension and clears the asterisk.
    EXPECT_EQ (titleOf (app), "Plan - Quenbarrow");

    d.setRadius (child, 1.0);
    EXPECT_EQ (titleOf (app), "Plan * - Quenbarrow");
    d.undo();
    // Undoing back to the saved state clears the asterisk again.
    EXPECT_EQ (titleOf (app), "Plan - Quenbarrow");

    // A file with another extension still opens, and its title drops that extension too.
    const auto misspelt = folder.getChildFile ("Old plan.inflextion");
    ASSERT_TRUE (file.copyFileTo (misspelt));
    app.main().openDocument (misspelt);
    EXPECT_EQ (titleOf (app), "Old plan - Quenbarrow");
    folder.deleteRecursively();
}

TEST (ChangeSync, TheDoneBarFollowsTheToolAndTheSelection)
{
    RunningApp app;
    auto& impl = app.impl();
    auto& d = impl.document;
    const auto child = d.createInflexion ({}, 0.0, { 0.0, 0.0, 4.0 });
    const auto other = d.createInflexion ({}, 0.0, { 0.0, 0.0, -4.0 });
    const auto axis = d.createAxis ({ 1.0, 0.0, 0.0 });
    const auto edge = d.createEdge (child, other);

    // What the done bar shows for a row: nothing, the DONE button, or the delete button.
    enum Shown
    {
        hidden,
        done,
        remove
    };
    struct Row
    {
        int tool;
        Selection selection;
        Shown shown;
    };
    // Under interact, a non-root selection offers delete, while no selection or the root hides the
    // bar; inflexion, axis and edge show DONE whatever is selected; the other tools hide it.
    const Row rows[] = {
        { Tools::interact, {}, hidden },
        { Tools::interact, { SelectionKind::inflexion, d.rootId() }, hidden },
        { Tools::interact, { SelectionKind::inflexion, child }, remove },
        { Tools::interact, { SelectionKind::axis, axis }, remove },
        { Tools::interact, { SelectionKind::edge, edge }, remove },
        { Tools::inflexion, {}, done },
        { Tools::axis, { SelectionKind::inflexion, child }, done },
        { Tools::edge, { SelectionKind::edge, edge }, done },
        { Tools::stylePainter, { SelectionKind::inflexion, child }, hidden },
        { Tools::pan, { SelectionKind::axis, axis }, hidden },
        { Tools::zoom, {}, hidden },
        { Tools::rotate, { SelectionKind::edge, edge }, hidden },
    };
    for (const auto& row : rows)
    {
        impl.view.setTool (row.tool);
        d.setSelection (row.selection);
        // syncToolState is called by hand after each change so the bars reflect the row before the
        // checks.
        impl.syncToolState();
        const auto where = juce::String (row.tool) + " " + juce::String ((int)row.selection.kind);
        EXPECT_EQ (impl.doneBar.isVisible(), row.shown != hidden) << where;
        EXPECT_EQ (impl.doneBar.doneButton.isVisible(), row.shown == done) << where;
        EXPECT_EQ (impl.doneBar.deleteButton.isVisible(), row.shown == remove) << where;
        // The hint bar mirrors the view's chips and is shown only when there are any.
        EXPECT_EQ (impl.hintBar.chips, impl.view.getHintChips()) << where;
        EXPECT_EQ (impl.hintBar.isVisible(), !impl.view.getHintChips().isEmpty()) << where;
    }

    // DONE returns to Interact, and the bar follows.
    impl.view.setTool (Tools::axis);
    impl.syncToolState();
    // Clicking DONE in the axis tool leaves that tool.
    impl.onDoneClicked();
    EXPECT_EQ (impl.view.getTool(), Tools::interact);
    EXPECT_EQ (impl.doneBar.doneButton.isVisible(), false);
}

TEST (ChangeSync, ABoundButtonRunsItsCommandAndShowsItsNameAndKeyInItsTip)
{
    RunningApp app;
    auto& impl = app.impl();
    LedToolButton zoom ("Zoom"), snap ("Snap");
    impl.bind (zoom, CommandIds::zoom, false);
    impl.bind (snap, CommandIds::snapToAxis, true);

    // Each tip shows the command's name rather than the button's text; zoom's adds a separator
    // character and its key R, snap's has no key.
    EXPECT_EQ (zoom.getTooltip(), "Zoom" + juce::String::charToString (31) + "R");
    EXPECT_EQ (snap.getTooltip(), "Snap to Axis");

    zoom.triggerClick();
    // The click's command runs through the message loop, hence the pump.
    pumpUntil ([&] { return impl.view.getTool() == Tools::zoom; });
    EXPECT_EQ (impl.view.getTool(), Tools::zoom);

    // Bound clicks pass the command's own rules.
    impl.modalOpen = true;
    impl.bind (zoom, CommandIds::interact, false);
    ClickCounter zoomClicks (zoom);
    zoom.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return zoomClicks.clicks == 1; }));
    EXPECT_EQ (impl.view.getTool(), Tools::zoom);
    impl.modalOpen = false;
}

//==============================================================================
TEST (Construction, ResizingBelow768PixelsTurnsCompactOn)
{
    RunningApp app;
    auto& main = app.main();
    // 767 is one pixel below the 768 width at which compact turns off.
    main.setSize (767, 720);
    EXPECT_TRUE (app.impl().compact);
    main.setSize (768, 720);
    EXPECT_FALSE (app.impl().compact);
    // The view fills the whole component.
    EXPECT_EQ (app.impl().view.getBounds(), main.getLocalBounds());
}

TEST (Construction, AThemeSwitchRecoloursTheWidgetsTheWindowAndTheSceneButNotTheDocument)
{
    // Starts from light so the switch to dark is a real change.
    Theme::setMode (Theme::ThemeMode::light);
    RunningApp app;
    auto& impl = app.impl();
    impl.document.createInflexion ({}, 0.0, { 0.0, 0.0, 4.0 });
    // Revision and undo depth are recorded to show the theme switch leaves the document untouched.
    const auto revision = impl.document.revision();
    const auto undoDepth = impl.document.undoStack().size();
    const auto lightScene = publishedScene (impl.view);
    const auto lightBackground = Theme::getBackgroundColour();

    Theme::setMode (Theme::ThemeMode::dark);
    ASSERT_NE (Theme::getBackgroundColour(), lightBackground);

    const auto surface = Theme::getSurfaceColour (1.0f), text = Theme::getPrimaryTextColour(),
               divider = Theme::getDividerColour(), accent = Theme::getAccentColour(),
               background = Theme::getBackgroundColour(), none = juce::Colour();
    // Each colour id the look-and-feel and the main component must resolve after the switch, built
    // from the dark palette; outlines expect a default-constructed Colour.
    const std::pair<int, juce::Colour> colours[] = {
        { juce::TextButton::buttonColourId, surface },
        { juce::TextButton::textColourOffId, text },
        { juce::TextButton::textColourOnId, text },
        { juce::Label::textColourId, text },
        { juce::ComboBox::backgroundColourId, surface },
        { juce::ComboBox::textColourId, text },
        { juce::ComboBox::outlineColourId, none },
        { juce::TextEditor::backgroundColourId, divider },
        { juce::TextEditor::textColourId, text },
        { juce::TextEditor::outlineColourId, none },
        { juce::TextEditor::focusedOutlineColourId, accent.withMultipliedAlpha (0.35f) },
        { juce::TextEditor::highlightColourId, accent.withAlpha (0.30f) },
        { juce::Slider::thumbColourId, accent },
        { juce::Slider::trackColourId, accent.withAlpha (0.45f) },
        { juce::Slider::backgroundColourId, divider },
        { juce::Slider::textBoxTextColourId, text },
        { juce::Slider::textBoxBackgroundColourId, divider },
        { juce::Slider::textBoxOutlineColourId, none },
        { juce::TooltipWindow::backgroundColourId, surface },
        { juce::TooltipWindow::textColourId, text },
        { juce::PopupMenu::backgroundColourId, background },
        { juce::PopupMenu::textColourId, text },
        { juce::PopupMenu::highlightedBackgroundColourId, surface },
        { juce::ScrollBar::thumbColourId, divider },
    };
    for (const auto& [id, colour] : colours)
    {
        // Hex output makes a failing id easy to find in the table.
        EXPECT_EQ (impl.lookAndFeel.findColour (id), colour) << std::hex << id;
        EXPECT_EQ (app.main().findColour (id), colour) << std::hex << id;
    }
    EXPECT_EQ (impl.tooltipWindow.findColour (juce::TooltipWindow::backgroundColourId), surface);
    EXPECT_EQ (app.window().getBackgroundColour(), background);

    const auto darkScene = publishedScene (impl.view);
    // A new scene pointer shows the view republished a scene carrying the dark background.
    EXPECT_NE (darkScene, lightScene);
    ASSERT_NE (darkScene, nullptr);
    EXPECT_EQ (darkScene->background, background);

    EXPECT_EQ (impl.document.revision(), revision);
    EXPECT_EQ (impl.document.undoStack().size(), undoDepth);
    EXPECT_FALSE (impl.document.redoStack().size() > 0);
    // Restores light so later tests start from the same theme.
    Theme::setMode (Theme::ThemeMode::light);
}

TEST (Construction, TearDownWithABoxAndTheFirstCheckPendingCallsNothingBack)
{
    // Under AddressSanitizer a call into the destroyed Impl fails this test.
    {
        RunningApp app;
        auto& impl = app.impl();
        int calls = 0;
        // Wraps onChanged to count any call made after shutdown, still forwarding to the original
        // handler.
        impl.document.onChanged = [&calls, inner = impl.document.onChanged]
        {
            ++calls;
            inner();
        };
        // Puts up a warning box that stays open through the shutdown below.
        impl.reportFailure (juce::Result::fail ("Pending"));
        ASSERT_TRUE (pumpUntil ([] { return RunningApp::warningBox() != nullptr; }));
        impl.view.showNotice ("A notice as the window closes.");
        // Shuts down with the box and a notice pending; no change callback may follow.
        app.app.shutdown();
        EXPECT_EQ (calls, 0);
        // The box outlives the window; the updater's first check was posted and finds nothing.
        pumpMessages (200);
        RunningApp::closeWarningBoxes();
    }
    // Further pumping after the RunningApp is gone lets any late message run, which must not reach
    // the destroyed Impl.
    pumpMessages (100);
}

//==============================================================================
TEST (Updater, ABusyUpdaterIgnoresQuitAndOpenAndItsIdleStatusGivesEverythingBack)
{
    RunningApp app;
    auto& impl = app.impl();
    auto& updater = *impl.updater;
    const auto folder = temporaryFolder();
    const auto file = folder.getChildFile ("Other.inflexion");
    {
        Document other;
        other.createInflexion ({}, 0.0, { 0.0, 0.0, 4.0 });
        ASSERT_TRUE (other.save (file, {}).wasOk());
    }

    // While busy, quit and open are both ignored: the quit callback never fires and no file is
    // loaded.
    AppUpdaterTestSeam::setBusy (updater, true);
    bool quit = false;
    app.main().requestQuit ([&] { quit = true; });
    app.main().openDocument (file);
    pumpMessages (50);
    EXPECT_FALSE (quit);
    EXPECT_EQ (impl.document.file(), juce::File());

    // An install disables the main component; the idle status gives it and the commands back.
    app.main().setEnabled (false);
    AppUpdaterTestSeam::setBusy (updater, false);
    AppUpdaterTestSeam::reportStatus (updater, "Quenbarrow is up to date.");
    EXPECT_TRUE (app.main().isEnabled());
    EXPECT_EQ (impl.view.getStatusText(), "Quenbarrow is up to date.");
    // Once the updater is idle, the command's flags carry no isDisabled bit.
    juce::ApplicationCommandInfo info (CommandIds::newWorkspace);
    app.main().getCommandInfo (CommandIds::newWorkspace, info);
    EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

    // A status while still busy leaves the component as it is.
    app.main().setEnabled (false);
    AppUpdaterTestSeam::setBusy (updater, true);
    AppUpdaterTestSeam::reportStatus (updater, "Downloading...");
    EXPECT_FALSE (app.main().isEnabled());
    // Resets to idle and enabled by hand, since no status is reported here.
    AppUpdaterTestSeam::setBusy (updater, false);
    app.main().setEnabled (true);

    app.main().requestQuit ([&] { quit = true; });
    // With the updater idle, quit calls back at once and the open loads the file.
    EXPECT_TRUE (quit);
    app.main().openDocument (file);
    EXPECT_EQ (impl.document.file(), file);
    folder.deleteRecursively();
}

//==============================================================================
TEST (StatusLine, RefusalsAndNoticesShowAboveTheHintsAndGoWhenTheHintReturns)
{
    RunningApp app;
    auto& impl = app.impl();
    // Waiting for the first draw gives the view its real height for the position check below.
    ASSERT_TRUE (app.waitUntilDrawn());
    EXPECT_FALSE (impl.statusLine.isVisible());

    impl.view.showNotice ("Quenbarrow is up to date.");
    EXPECT_TRUE (impl.statusLine.isVisible());
    EXPECT_EQ (impl.statusLine.getText(), "Quenbarrow is up to date.");
    // The line sits above the bottom 56 pixels of the view.
    EXPECT_LT (impl.statusLine.getBottom(), impl.view.getHeight() - 56);
    bool clicksOnLine = true, clicksOnChildren = true;
    impl.statusLine.getInterceptsMouseClicks (clicksOnLine, clicksOnChildren);
    // The line lets clicks pass through to the view beneath it.
    EXPECT_FALSE (clicksOnLine);

    // A tool's hint replaces the notice, and the line goes.
    app.press (juce::KeyPress ('w', {}, 0));
    EXPECT_EQ (impl.view.getTool(), Tools::pan);
    EXPECT_FALSE (impl.statusLine.isVisible());

    // A drag out of the workspace snaps back, and the line says why.
    app.press (juce::KeyPress ('q', {}, 0));
    auto& d = impl.document;
    const auto child = d.createInflexion ({}, 0.0, { 0.0, 0.0, 5.0 });
    ASSERT_TRUE (child.isNotEmpty());
    const auto start = d.findNode (child)->position;
    // Waits for the renderer to report success so the camera mapping is valid before converting
    // world to screen.
    ASSERT_TRUE (pumpUntil ([&] { return impl.view.getRendererDiagnostics().wasOk(); }));
    const auto at = impl.view.getImpl().cameraView().worldToScreen (start).toFloat();
    kittest::PointerDriver pointer;
    pointer.press (impl.view, at);
    pointer.dragTo (impl.view, at + juce::Point<float> (20.0f, 0.0f));
    // The position after the valid 20-pixel drag is the one the rejected drag must fall back to.
    const auto lastValid = d.findNode (child)->position;
    // Dragging to the corner leaves the workspace, so the release snaps back and the refusal
    // shows.
    pointer.dragTo (impl.view, { 2.0f, 2.0f });
    pointer.release (impl.view, { 2.0f, 2.0f });
    EXPECT_EQ (d.findNode (child)->position, lastValid);
    EXPECT_TRUE (impl.statusLine.isVisible());
    EXPECT_EQ (impl.statusLine.getText(),
               "That position would overlap an inflexion or leave the workspace; nothing was changed.");

    // r selects another tool, whose hint clears the refusal.
    app.press (juce::KeyPress ('r', {}, 0));
    EXPECT_FALSE (impl.statusLine.isVisible());
}

} // namespace
