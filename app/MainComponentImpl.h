#pragma once

#include "AppStyle.h"
#include "Commands.h"
#include "ControlsReference.h"
#include "FloatingBars.h"
#include "MainComponent.h"
#include "sidebar/PropertiesPanel.h"

#include "document/Document.h"
#include "kit/LedToolButton.h"
#include "kit/MenuModal.h"
#include "kit/Modal.h"
#include "kit/NotchToolbar.h"
#include "kit/ThemeSelect.h"
#include "update/AppUpdater.h"
#include "workspace/WorkspaceView.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>

namespace quenbarrow
{

/** Everything the main component holds. The members are declared in the order they must be
    built; tear-down runs in the reverse order after the destructor's own first steps.
*/
struct MainComponent::Impl
{
    Impl (MainComponent& owner, const juce::File& settingsFile);
    ~Impl();

    /** A dimming layer behind the sidebar in compact mode; a click on it hides the sidebar. */
    class OverlayScrim : public juce::Component
    {
    public:
        OverlayScrim();
        ~OverlayScrim() override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        std::function<void()> onClick;
    };

    //==============================================================================
    // Construction and callbacks (MainComponent.cpp)
    void installViewAndSidebarCallbacks();
    void installDocumentCallbacks();
    void installUpdater();
    void onPanelMessage (const juce::String& text);
    void onDefaultStyleChanged (int style);
    void onViewLinkModeChanged();
    ViewState provideView() const;
    void onUpdaterStatus (const juce::String& text);
    /** The theme hook's first four steps: colours, sidebar, scene, window background. */
    void applyTheme();
    /** The application's warning box, for a failed result; nothing for a success. */
    void reportFailure (const juce::Result& result);
    bool isUpdaterBusy() const;
    /** The keyboard focus to the open in-window dialog or menu, else to the workspace view. */
    void focusWorkspace();

    //==============================================================================
    // Commands (Commands.cpp)
    /** The state rules, before the last rule that switches every command off. */
    bool isCommandActive (juce::CommandID id) const;
    bool isCommandTicked (juce::CommandID id) const;
    /** The modal flag or a busy updater: every command is off. */
    bool commandsBlocked() const;
    void performCommand (juce::CommandID id);
    void deleteSelectionCommand();
    void toggleViewFlag (juce::CommandID id);
    void openControlsDialog();
    /** commandStatusChanged and menuItemsChanged, after any change a command's state reads. */
    void refreshCommands();
    /** Sets or clears the modal flag and refreshes commands and menus. */
    void setModalOpen (bool open);

    //==============================================================================
    // Settings (AppSettings.cpp)
    void restoreSettings();
    /** The one settings writer: sets the values, saves at once and, unless failureMessage is
        empty, reports a failed save in the warning box. Returns whether the save succeeded. */
    bool storeSettings (std::initializer_list<std::pair<juce::String, juce::var>> values,
                        const juce::String& failureMessage);

    //==============================================================================
    // Change synchronisation (ChangeSync.cpp)
    void onDocumentChanged();
    /** What a document change brings to the shell after the view: the sidebar, Undo and Redo,
        the tool state and the title. */
    void syncWithDocument();
    void onViewStatusChanged (const juce::String& text);
    void syncToolState();
    void bind (juce::Button& button, int commandId, bool async);
    void onDoneClicked();
    void updateWindowTitle();
    /** Shows the view's status text in the status line while it is more than the tool's hint. */
    void syncStatusLine();
    /** Places the status line just above the hint bar; the last step of every layout. */
    void placeStatusLine();

    //==============================================================================
    // Document roads (DocumentRoads.cpp)
    void guardUnsaved (std::function<void()> then);
    void choose (bool save, juce::String title, juce::File initial, std::function<void (juce::File)> onChosen);
    void saveDocument (bool saveAs, std::function<void()> then);
    void openDocument (const juce::File& file);
    void importDocument();
    void exportDocument();
    juce::File documentFileOrDefault() const;
    void confirmDeleteSelection();
    /** The delete dialog's question for the document's current selection. */
    static juce::String deleteConfirmationText (const Document& document);
    void guardUpdaterInstall (std::function<void()> proceed);

    //==============================================================================
    // Recent documents (RecentDocuments.cpp)
    void storeRecentDocuments();

    //==============================================================================
    // Menus (Menus.cpp)
    void buildModalMenu();
    void refreshModalMenuItems();
    void showMenu (int category);
    void onMenuButtonClicked();
    void onMenuItemChosen (int itemId);

    //==============================================================================
    // Layout and sidebar (Layout.cpp)
    void layout();
    void syncSidebar();
    void showSidebarPage (int page);
    void storeSidebarSettings();
    void onScrimClicked();
    void onReferenceThemeChanged();

    //==============================================================================
    // Toolbars, bars and dialogs (Toolbars.cpp)
    /** The bars' buttons, texts, tooltips and icons (construction step 5). */
    void setUpBars();
    /** The toolbars' notches and buttons, the bindings and handlers (construction step 11). */
    void fillToolbars();
    void buildControlsDialog();
    void buildDeleteDialog();
    /** Hides an in-window dialog and clears the modal flag. */
    void closeDialog (Modal& dialog);

    //==============================================================================
    MainComponent& owner;
    AppStyle lookAndFeel;
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::RecentlyOpenedFilesList recentFiles;
    Document document;
    WorkspaceView view{ document };
    PropertiesPanel sidebar{ document, view };
    NotchToolbar leftToolbar{ 1, true };
    NotchToolbar rightToolbar{ 1, false };
    NotchToolbar sidebarToolbar{ 1, false };
    FloatingBar editBar;
    FloatingBar viewBar;
    DoneBar doneBar;
    HintBar hintBar;
    juce::ApplicationCommandManager commandManager;
    juce::MenuBarComponent menuBar{ &owner };
    juce::TooltipWindow tooltipWindow{ nullptr, 650 };
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<juce::FileChooser> chooser;
    LedToolButton* interactButton = nullptr;
    LedToolButton* inflexionButton = nullptr;
    LedToolButton* axisButton = nullptr;
    LedToolButton* edgeButton = nullptr;
    LedToolButton* stylePainterButton = nullptr;
    LedToolButton* dataPageButton = nullptr;
    LedToolButton* stylePageButton = nullptr;
    LedToolButton* sidebarDataPageButton = nullptr;
    LedToolButton* sidebarStylePageButton = nullptr;
    LedToolButton* edgeLabelsButton = nullptr;
    LedToolButton* axisLabelsButton = nullptr;
    LedToolButton* appearanceButton = nullptr;
    std::unique_ptr<ControlsReference> controlsReference;
    std::unique_ptr<Modal> controlsDialog;
    juce::TextButton* closeButton = nullptr;
    std::unique_ptr<Modal> deleteDialog;
    juce::Label deleteMessage;
    juce::TextButton* deleteButton = nullptr;
    std::unique_ptr<MenuModal> menuModal;
    std::unique_ptr<ThemeSelect> themeSelect;
    LedToolButton* panButton = nullptr;
    LedToolButton* zoomButton = nullptr;
    LedToolButton* rotateButton = nullptr;
    bool sidebarOpen = true;
    bool modalOpen = false;
    SidebarSlide sidebarSlide{ owner };
    bool compact = false;
    OverlayScrim scrim;

    /** The view's refusals and notices, one line above the hint bar. */
    juce::Label statusLine;

    JUCE_DECLARE_NON_COPYABLE (Impl)
};

} // namespace quenbarrow
