#pragma once

#include "ContinuousValueSlider.h"
#include "StylePage.h"
#include "kit/ChromePanel.h"
#include "kit/LedToolButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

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
    /** Writes the name, description, style and colour editors into the selection. */
    void commitProperties();

    /** 0 Data, 1 Style; the shell switches it. */
    int getPage() const noexcept { return page; }
    void setPage (int newPage) noexcept { page = newPage; }

    juce::Viewport& getViewport() noexcept { return viewport; }

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void resized() override;
    void paintContent (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    /** Tab and Shift+Tab from anywhere inside the panel follow the panel's focus order. */
    bool keyPressed (const juce::KeyPress&) override;

    class TabCycleTraverser;

private:
    friend struct PropertiesPanelAccess;

    Document& document;
    WorkspaceView& view;
    juce::Component content;
    juce::Viewport viewport;

    juce::Label title, nameLabel, styleLabel, colourLabel, radiusLabel, gamutLabel, warpLabel, biasLabel,
        descriptionLabel, infoLabel, axisHeader, linkedAxisLabel, linkedAxisValue, positionLabel, axisLocationLabel,
        linkAxisLabel, chiralityHeader, chiralMirrorLabel, chiralMirrorValue, linkChiralLabel;

    ContinuousValueSlider positionSlider, radiusSlider, gamutSlider, warpSlider, biasSlider;

    LedToolButton unlinkAxisButton{ "Unlink Axis" }, linkAxisButton{ "Link Axis" },
        unlinkChiralButton{ "Unlink Chiral Mirror" }, linkChiralButton{ "Link Chiral Mirror" };

    juce::TextButton makeChiralButton{ "Make Chiral" };

    juce::TextEditor nameField, descriptionField;

    juce::Label radiusTextLabel;
    juce::TextEditor radiusTextField;
    juce::ToggleButton usePercentageToggle{ "Use Percentage" };

    juce::Label polarityLabel;
    juce::TextEditor positiveField, negativeField;

    StyleWell styleWell;
    juce::ColourSelector colourSelector{ juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders |
                                             juce::ColourSelector::showColourspace,
                                         4, 7 };
    juce::Label paletteLabel;
    juce::OwnedArray<PaletteSwatch> swatches;

    int page = 0;

    juce::String positionShownId, radiusShownId, gamutShownId, warpShownId, biasShownId, axisTextShownId;

    bool refreshing = false;
    bool lastLine = false;
    bool positionDragging = false, radiusDragging = false, gamutDragging = false, warpDragging = false,
         biasDragging = false;

    std::vector<juce::Component*> dataControls() noexcept;
    std::vector<juce::Component*> styleControls() noexcept;
    std::vector<juce::Component*> focusOrder();
    void message (const juce::String& text);
    void wireSlider (ContinuousValueSlider&, juce::String PropertiesPanel::*shownId, bool PropertiesPanel::*dragging,
                     bool (Document::*op) (const juce::String&, double), const char* refusal, const char* rejection);
    void clickLink (int mode);
    void setPlaceholder (juce::TextEditor&, const juce::String&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertiesPanel)
};

} // namespace quenbarrow
