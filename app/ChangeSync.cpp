/*
 * Keeps the shell's controls in step with the document and the view. A document change updates the
 * view first, then the sidebar, the undo and redo buttons, the tool state and the window title. A
 * view status change refreshes the tool state and the status line. syncToolState lights the tool
 * and page buttons, shows or hides the done bar and hint bar, and ends by telling the command
 * manager that command states changed. bind wires a button to a command and builds its two-part
 * tooltip.
 */
#include "MainComponentImpl.h"

namespace quenbarrow
{

namespace
{
    /** The view's standing guidance for a tool or mode reads "Name: what to do", as in
        "Interact: drag to move..." or "Link Axis: click an axis..."; refusals and notices are
        plain sentences. Only the latter need the status line: the hint chips carry the rest. */
    bool isToolGuidance (const juce::String& text)
    {
        // The colon must follow 1 to 24 letters, spaces or slashes. "Link Axis: click..." has its
        // colon at 9 and passes. "Saved 3 files: done" fails on the digit, and a leading colon
        // fails at 0.
        const auto colon = text.indexOfChar (':');
        if (colon <= 0 || colon > 24)
            return false;
        return text.substring (0, colon).containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz /");
    }

    void setPageButton (LedToolButton* button, bool on)
    {
        if (button == nullptr)
            return;
        // Sets both the toggle state and the lamp without notification, so no click handler runs.
        button->setToggleState (on, juce::dontSendNotification);
        button->setLit (on);
    }
} // namespace

void MainComponent::Impl::onDocumentChanged()
{
    view.documentChanged();
    syncWithDocument();
}

void MainComponent::Impl::syncWithDocument()
{
    sidebar.refresh();
    editBar.undoButton.setEnabled (!document.undoStack().empty());
    editBar.redoButton.setEnabled (!document.redoStack().empty());
    syncToolState();
    updateWindowTitle();
}

void MainComponent::Impl::onViewStatusChanged (const juce::String&)
{
    syncToolState();
    syncStatusLine();
}

void MainComponent::Impl::syncToolState()
{
    const auto tool = view.getTool();
    // The array order must match the tool numbering, because a button is lit when the tool equals
    // its index. Buttons that were not created are null and skipped.
    LedToolButton* const toolButtons[] = { interactButton,     inflexionButton, axisButton, edgeButton,
                                           stylePainterButton, panButton,       zoomButton, rotateButton };
    for (int i = 0; i < (int)std::size (toolButtons); ++i)
        if (toolButtons[i] != nullptr)
            toolButtons[i]->setLit (tool == i);

    setPageButton (edgeLabelsButton, view.getEdgeLabels());
    setPageButton (axisLabelsButton, view.getAxisLabels());

    // The toolbar's and the sidebar's page buttons light only while the sidebar is open on their
    // page: 0 for data, 1 for style.
    const bool dataOn = sidebarOpen && sidebar.getPage() == 0;
    const bool styleOn = sidebarOpen && sidebar.getPage() == 1;
    setPageButton (dataPageButton, dataOn);
    setPageButton (sidebarDataPageButton, dataOn);
    setPageButton (stylePageButton, styleOn);
    setPageButton (sidebarStylePageButton, styleOn);

    const auto& selection = document.selection();
    const bool drawing = tool == Tools::inflexion || tool == Tools::axis || tool == Tools::edge;
    // Delete is offered only with the interact tool and a selected axis, edge, or inflexion other
    // than the workspace's own.
    const bool deletable = tool == Tools::interact &&
                           ((selection.kind == SelectionKind::inflexion && selection.id != document.workspaceId()) ||
                            selection.kind == SelectionKind::axis || selection.kind == SelectionKind::edge);
    doneBar.setVisible (drawing || deletable);
    doneBar.doneButton.setVisible (drawing);
    doneBar.deleteButton.setVisible (deletable);

    const auto chips = view.getHintChips();
    // The hint bar is repainted only when its chips change, but it is resized on every call while
    // visible, to its preferred width and 42 high.
    if (chips != hintBar.chips)
    {
        hintBar.chips = chips;
        hintBar.setVisible (!chips.isEmpty());
        hintBar.repaint();
    }
    if (hintBar.isVisible())
        hintBar.setSize (hintBar.getPreferredWidth(), 42);

    // This call comes last, so command states are rechecked after every control above is updated.
    commandManager.commandStatusChanged();
}

void MainComponent::Impl::bind (juce::Button& button, int commandId, bool async)
{
    button.onClick = [this, commandId, async] { commandManager.invokeDirectly (commandId, async); };

    juce::ApplicationCommandInfo info (commandId);
    owner.getCommandInfo (commandId, info);
    auto tip = info.shortName;
    // The tooltip joins the short name and the first default key with character 31, AppStyle's
    // tipSeparator, so the key shows as the fainter part. A command without keys gets the name
    // alone.
    if (!info.defaultKeypresses.isEmpty())
        tip << juce::String::charToString (31) << info.defaultKeypresses.getReference (0).getTextDescriptionWithIcons();
    button.setTooltip (tip);
}

void MainComponent::Impl::onDoneClicked()
{
    view.setTool (Tools::interact);
    syncToolState();
}

void MainComponent::Impl::updateWindowTitle()
{
    auto* window = owner.findParentComponentOfClass<juce::DocumentWindow>();
    if (window == nullptr)
        return;
    const auto& file = document.file();
    // An unsaved document reads "Untitled"; a modified "plan.inflexion" gives "plan * -
    // Quenbarrow".
    const auto base = file.getFullPathName().isEmpty() ? juce::String ("Untitled") : file.getFileNameWithoutExtension();
    window->setName (base + (document.isModified() ? " *" : "") + " - Quenbarrow");
}

void MainComponent::Impl::syncStatusLine()
{
    const auto text = view.getStatusText();
    const bool show = text.isNotEmpty() && !isToolGuidance (text);
    statusLine.setText (show ? text : juce::String(), juce::dontSendNotification);
    // The colours are set on every call, so the line follows the current theme.
    statusLine.setColour (juce::Label::textColourId, Theme::getPrimaryTextColour());
    statusLine.setColour (juce::Label::backgroundColourId,
                          Theme::getFloatingFillColour().withMultipliedAlpha (Theme::getFloatingOpacity()));
    statusLine.setVisible (show);
    if (show)
    {
        placeStatusLine();
        statusLine.toFront (false);
    }
}

void MainComponent::Impl::placeStatusLine()
{
    const auto area = view.getLocalBounds();
    // Places the line between the toolbars with 14 pixels spare on each side, 92 above the view's
    // bottom. If the left toolbar ends at 60 and the right one starts at 900, a 200 pixel text
    // asks for 224 and fits between 74 and 886. With less room, the width shrinks to the space
    // available, never below 0. A right toolbar of zero width makes the view's right edge the
    // limit.
    const int left = leftToolbar.getRight() + 14;
    const int right = (rightToolbar.getWidth() > 0 ? rightToolbar.getX() : area.getRight()) - 14;
    const auto font = statusLine.getFont();
    const int wanted = juce::roundToInt (juce::GlyphArrangement::getStringWidth (font, statusLine.getText())) + 24;
    statusLine.setBounds (left, area.getBottom() - 56 - 8 - 28, juce::jlimit (0, juce::jmax (0, right - left), wanted),
                          28);
}

} // namespace quenbarrow
