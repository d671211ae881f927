/*
 * Builds, wires and tears down the main window's content, and passes MainComponent's own calls on
 * to its Impl. The Impl constructor restores settings, sets the slide's fraction from the restored
 * sidebarOpen, adds the children and builds dialogs and menus, then installs the callbacks through
 * which the view, sidebar, document and updater reach it, and last brings buttons, tool state and
 * title in line with the document. The destructor clears those callbacks and stops the updater
 * before the members go. MainComponent listens for theme changes, sets compact mode on resize and
 * drops open and quit requests while the updater is busy.
 */
#include "MainComponentImpl.h"

#include "AppSettings.h"

namespace quenbarrow
{

MainComponent::Impl::Impl (MainComponent& o, const juce::File& settingsFile)
    : owner (o), settings (AppSettings::open (settingsFile))
{
    setUpBars();
    scrim.setVisible (false);
    // The scrim takes clicks itself, so a press on it reaches onClick.
    scrim.setInterceptsMouseClicks (true, false);

    restoreSettings();

    sidebar.getViewport().setViewPosition (0, 0);
    sidebar.refresh();

    // The slide starts at rest on the restored state, so the first layout shows the sidebar open
    // or closed without animating.
    sidebarSlide.fraction = sidebarOpen ? 1.0f : 0.0f;

    owner.setLookAndFeel (&lookAndFeel);
    tooltipWindow.setLookAndFeel (&lookAndFeel);

    owner.addAndMakeVisible (view);
    // Later children are drawn above earlier ones, so the bars and toolbars start above the
    // sidebar until layout reorders them.
    for (auto* child : std::initializer_list<juce::Component*>{ &sidebar, &editBar, &viewBar, &doneBar, &hintBar,
                                                                &leftToolbar, &rightToolbar })
        view.addAndMakeVisible (child);

    fillToolbars();
    buildControlsDialog();
    buildDeleteDialog();
    buildModalMenu();
    view.addChildComponent (sidebarToolbar);
    // Added hidden; an empty pointer is skipped.
    for (auto* child :
         std::initializer_list<juce::Component*>{ deleteDialog.get(), controlsDialog.get(), menuModal.get(), &scrim })
        if (child != nullptr)
            view.addChildComponent (child);

    // Refusals and notices are read where the user looks: one line over the workspace.
    statusLine.setInterceptsMouseClicks (false, false);
    statusLine.setJustificationType (juce::Justification::centredLeft);
    statusLine.setFont (juce::Font (juce::FontOptions (13.0f)));
    view.addChildComponent (statusLine);

    scrim.onClick = [this] { onScrimClicked(); };
    installViewAndSidebarCallbacks();

    commandManager.registerAllCommandsForTarget (&owner);
    commandManager.setFirstCommandTarget (&owner);
    // Key presses reach the owner's commands through the manager's mappings; the destructor
    // removes this listener.
    owner.addKeyListener (commandManager.getKeyMappings());

    installDocumentCallbacks();
    installUpdater();

    view.documentChanged();
    sidebar.refresh();
    // Undo and Redo start enabled only when the document already has history.
    editBar.undoButton.setEnabled (!document.undoStack().empty());
    editBar.redoButton.setEnabled (!document.redoStack().empty());
    syncToolState();
    updateWindowTitle();

    sidebar.applyTheme();
}

MainComponent::Impl::~Impl()
{
    // Nothing may call back into a half-destroyed Impl.
    document.onChanged = nullptr;
    view.onLinkModeChanged = nullptr;
    view.onStatusChanged = nullptr;
    sidebar.onMessage = nullptr;
    sidebar.onDefaultStyleChanged = nullptr;
    document.viewProvider = nullptr;

    // It cancels its jobs and waits for them, and it holds the main component.
    updater.reset();

    owner.removeKeyListener (commandManager.getKeyMappings());

    // Both are cleared before lookAndFeel, a member, is destroyed, since JUCE expects no component
    // to still use a LookAndFeel when it is deleted.
    tooltipWindow.setLookAndFeel (nullptr);
    owner.setLookAndFeel (nullptr);
}

void MainComponent::Impl::installViewAndSidebarCallbacks()
{
    view.onStatusChanged = [this] (const juce::String& text) { onViewStatusChanged (text); };
    sidebar.onMessage = [this] (const juce::String& text) { onPanelMessage (text); };
    sidebar.onDefaultStyleChanged = [this] (int style) { onDefaultStyleChanged (style); };
    view.onLinkModeChanged = [this] { onViewLinkModeChanged(); };
}

void MainComponent::Impl::installDocumentCallbacks()
{
    document.onChanged = [this] { onDocumentChanged(); };
    document.viewProvider = [this] { return provideView(); };
}

void MainComponent::Impl::installUpdater()
{
    updater = std::make_unique<AppUpdater> (owner);
    updater->onStatus = [this] (juce::String text) { onUpdaterStatus (text); };
    updater->unsavedDocumentGuard = [this] (std::function<void()> proceed)
    { guardUpdaterInstall (std::move (proceed)); };
}

void MainComponent::Impl::onPanelMessage (const juce::String& text)
{
    view.showNotice (text);
}

void MainComponent::Impl::onDefaultStyleChanged (int style)
{
    // The document gets the style clamped to 0 to 2, so 5 becomes 2, while the setting stores the
    // value as passed.
    document.defaultStyle = juce::jlimit (0, 2, style);
    // The sidebar's default style is kept quietly: a failed save is not worth a box.
    storeSettings ({ { AppSettings::defaultStyleKey, style } }, {});
}

void MainComponent::Impl::onViewLinkModeChanged()
{
    sidebar.refresh();
}

ViewState MainComponent::Impl::provideView() const
{
    return view.captureView();
}

void MainComponent::Impl::onUpdaterStatus (const juce::String& text)
{
    view.showNotice (text);
    // The window is enabled again only once the updater is idle; a status while it is still busy
    // leaves it as it was.
    if (!isUpdaterBusy())
        owner.setEnabled (true);
    refreshCommands();
}

void MainComponent::Impl::applyTheme()
{
    lookAndFeel.applyThemeColours();
    sidebar.applyTheme();
    view.documentChanged();
    // Only a component inside a DocumentWindow has its window background follow the theme.
    if (auto* window = owner.findParentComponentOfClass<juce::DocumentWindow>())
        window->setBackgroundColour (Theme::getBackgroundColour());
}

void MainComponent::Impl::reportFailure (const juce::Result& result)
{
    // A success shows nothing; a failure opens the warning box asynchronously, so this returns at
    // once.
    if (result.wasOk())
        return;
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Quenbarrow",
                                                 result.getErrorMessage(), &owner, nullptr);
}

bool MainComponent::Impl::isUpdaterBusy() const
{
    // False while no updater exists, before installUpdater and after the destructor resets it.
    return updater != nullptr && updater->isBusy();
}

void MainComponent::Impl::focusWorkspace()
{
    // The first visible one in the order menu, delete dialog, controls dialog takes focus; focus
    // already inside it is left where it is.
    for (auto* dialog :
         std::initializer_list<juce::Component*>{ menuModal.get(), deleteDialog.get(), controlsDialog.get() })
        if (dialog != nullptr && dialog->isVisible())
        {
            if (!dialog->hasKeyboardFocus (true))
                dialog->grabKeyboardFocus();
            return;
        }
    if (view.isShowing())
        view.grabKeyboardFocus();
}

//==============================================================================
MainComponent::MainComponent (const juce::File& settingsFile)
{
    // Built in the body, not the initialiser list: the Impl's construction already asks this
    // component for command information, which must then find no Impl yet.
    impl = std::make_unique<Impl> (*this, settingsFile);
    // Registered only after the Impl exists, since themeChanged dereferences it.
    Theme::addListener (this);
    setSize (1200, 800);
}

MainComponent::~MainComponent()
{
    // Stops theme callbacks before the Impl they reach is destroyed.
    Theme::removeListener (this);
    impl.reset();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (Theme::getBackgroundColour());
}

void MainComponent::resized()
{
    if (impl == nullptr)
        return;
    // Under 768 pixels wide the sidebar lies over the view instead of narrowing it: 767 is
    // compact, 768 is not.
    impl->compact = getWidth() < 768;
    impl->layout();
}

void MainComponent::themeChanged()
{
    impl->applyTheme();
    sendLookAndFeelChange();
    repaint();
    menuItemsChanged();
}

void MainComponent::openDocument (const juce::File& file)
{
    // Silently dropped while the updater is busy.
    if (impl->isUpdaterBusy())
        return;
    impl->openDocument (file);
}

void MainComponent::requestQuit (std::function<void()> quit)
{
    if (impl->isUpdaterBusy())
        return;
    impl->guardUnsaved (std::move (quit));
}

Document& MainComponent::getDocument() noexcept
{
    return impl->document;
}

} // namespace quenbarrow
