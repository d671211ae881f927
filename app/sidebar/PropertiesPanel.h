#pragma once

#include "kit/ChromePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quenbarrow
{

class Document;
class WorkspaceView;

/** The properties sidebar: reads and edits whatever is selected in the workspace, on a Data
    page and a Style page. It never keeps a copy of the element; it rebuilds from the document.
*/
class PropertiesPanel : public ChromePanel, public juce::ChangeListener, public juce::KeyListener
{
public:
    PropertiesPanel (Document& document, WorkspaceView& view);
    ~PropertiesPanel() override;

    /** Refusal and validation texts of the panel. */
    std::function<void (const juce::String&)> onMessage;
    /** A style 0 to 2, when the root inflexion's properties are committed. */
    std::function<void (int)> onDefaultStyleChanged;

    /** Fits every control to the document's selection and the view's link mode. */
    void refresh();
    /** Applies the theme's colours to the panel's controls. */
    void applyTheme();

    /** 0 Data, 1 Style; the shell switches it. */
    int getPage() const noexcept { return page; }
    void setPage (int newPage) noexcept { page = newPage; }

    juce::Viewport& getViewport() noexcept { return viewport; }

    void resized() override;
    void paintContent (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

private:
    Document& document;
    WorkspaceView& view;
    juce::Component content;
    juce::Viewport viewport;
    int page = 0;
    bool refreshing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertiesPanel)
};

} // namespace quenbarrow
