/*
 * Shows and edits the selection of a Document in the sidebar. A scrolled content component holds
 * two pages: data (name, description, axis sliders and texts, radius, axis and chiral links, info)
 * and style (style well, colour selector, palette swatches). Edits go from the controls straight
 * into Document setters, then refresh reads the document back and resets the shown values and
 * visibilities under the refreshing flag, so the control callbacks it sets off are ignored.
 * resized stacks only the visible controls. A custom traverser and two keyPressed overrides keep
 * Tab cycling through the panel's own focus order.
 */
#include "PropertiesPanel.h"

#include "app/AppIcons.h"
#include "document/Document.h"
#include "kit/Icons.h"
#include "kit/Theme.h"
#include "workspace/WorkspaceView.h"

namespace quenbarrow
{

namespace
{
    // Kept at file level because the constructor and applyTheme both set these placeholders.
    const char* const descriptionPlaceholder = "What does this inflexion or polarity mean?";
    const char* const radiusPlaceholder = "Radius";
    const char* const positivePlaceholder = "+";
    // Built at run time from a code point, so it is a juce::String rather than a char pointer.
    const juce::String negativePlaceholder = juce::String::charToString ((juce::juce_wchar)0x2212);

    juce::String fixed2 (double v)
    {
        return juce::String (v, 2);
    }

    // Two decimals per axis, e.g. (1, 0, -0.5) gives "(1.00, 0.00, -0.50)".
    juce::String coordinates (double x, double y, double z)
    {
        return "(" + fixed2 (x) + ", " + fixed2 (y) + ", " + fixed2 (z) + ")";
    }

    // Writes only when the text differs and without a change message, so refresh does not fire
    // onTextChange (which would commit) and leaves unchanged text alone.
    void setTextQuietly (juce::TextEditor& field, const juce::String& text)
    {
        if (field.getText() != text)
            field.setText (text, false);
    }

    void setVisibleIfChanged (juce::Component& c, bool visible)
    {
        if (c.isVisible() != visible)
            c.setVisible (visible);
    }

    // Returns the slider's first Label child, which is taken to be its text box, or nullptr when
    // there is none.
    juce::Label* textBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    // Drops half-typed text by showing the slider's value again.
    void discardTypedText (juce::Slider& slider)
    {
        if (auto* box = textBoxOf (slider))
        {
            // hideEditor (true) throws away the editor's contents instead of committing them; the
            // box then shows the slider's current value again.
            box->hideEditor (true);
            box->setText (slider.getTextFromValue (slider.getValue()), juce::dontSendNotification);
        }
    }
} // namespace

//==============================================================================
class PropertiesPanel::TabCycleTraverser : public juce::ComponentTraverser
{
public:
    // Holds only a reference and asks focusOrder on each call, because the order changes with the
    // selection and the page.
    explicit TabCycleTraverser (PropertiesPanel& p) : panel (p) {}

    juce::Component* getDefaultComponent (juce::Component*) override
    {
        auto order = panel.focusOrder();
        return order.empty() ? nullptr : order.front();
    }

    juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }
    std::vector<juce::Component*> getAllComponents (juce::Component*) override { return panel.focusOrder(); }

private:
    // Maps the focused component onto an entry of the order, then steps with wrap-around.
    juce::Component* step (juce::Component* current, int direction)
    {
        auto order = panel.focusOrder();
        if (order.empty())
            return nullptr;

        // A slider itself is never in the order; its text box stands for it.
        if (auto* slider = dynamic_cast<juce::Slider*> (current))
            if (auto* box = textBoxOf (*slider))
                current = box;

        // The text editor inside a slider's box has the focus while typing.
        if (current != nullptr)
            if (auto* box = dynamic_cast<juce::Label*> (current->getParentComponent()))
                if (std::find (order.begin(), order.end(), box) != order.end())
                    current = box;

        const auto it = std::find (order.begin(), order.end(), current);
        // An unknown start goes to the first entry forwards or the last backwards.
        if (it == order.end())
            return direction > 0 ? order.front() : order.back();

        const auto n = (int)order.size();
        const auto index = (int)std::distance (order.begin(), it);
        // With n = 4, index 3 forwards gives (3 + 1 + 4) % 4 = 0, and index 0 backwards gives (0 -
        // 1 + 4) % 4 = 3.
        return order[(size_t)((index + direction + n) % n)];
    }

    PropertiesPanel& panel;
};

//==============================================================================
PropertiesPanel::PropertiesPanel (Document& d, WorkspaceView& v) : ChromePanel (1), document (d), view (v)
{
    addAndMakeVisible (viewport);
    // The viewport does not own content, which is a member of this panel.
    viewport.setViewedComponent (&content, false);
    // Vertical scroll bar only.
    viewport.setScrollBarsShown (true, false, false, false);

    // Makes the panel a keyboard focus container, so Tab inside it uses the traverser from
    // createKeyboardFocusTraverser.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    // One swatch per palette entry, in palette order; resized places them in rows of twelve.
    for (const auto& entry : crayonPalette)
        swatches.add (new PaletteSwatch (entry.name, juce::Colour (entry.argb)));

    // Both pages' controls live on the scrolled content; refresh decides which page is visible.
    for (auto* c : dataControls())
        content.addAndMakeVisible (c);
    for (auto* c : styleControls())
        content.addAndMakeVisible (c);
    // The title sits on the panel itself, above the viewport, so it does not scroll.
    addAndMakeVisible (title);

    // Fixed texts and fonts.
    const std::pair<juce::Label*, const char*> fixedTexts[] = {
        { &nameLabel, "Name" },
        { &styleLabel, "Style" },
        { &colourLabel, "Colour" },
        { &radiusLabel, "Radius" },
        { &gamutLabel, "Gamut" },
        { &warpLabel, "Warp" },
        { &biasLabel, "Bias" },
        { &descriptionLabel, "Description" },
        { &axisHeader, "Axis" },
        { &linkedAxisLabel, "Linked axis" },
        { &positionLabel, "Position" },
        { &linkAxisLabel, "Link Axis" },
        { &chiralityHeader, "Chirality" },
        { &chiralMirrorLabel, "Chiral mirror" },
        { &linkChiralLabel, "Link Chiral Mirror" },
        { &radiusTextLabel, "Inflexion Radius Label" },
        { &polarityLabel, "Polarity Labels" },
        { &paletteLabel, "Palette" },
    };
    // Each label gets its text with no notification.
    for (auto& [label, text] : fixedTexts)
        label->setText (text, juce::dontSendNotification);

    for (auto* label : { &title,           &nameLabel,       &styleLabel,        &colourLabel,       &radiusLabel,
                         &gamutLabel,      &warpLabel,       &biasLabel,         &descriptionLabel,  &infoLabel,
                         &axisHeader,      &linkedAxisLabel, &linkedAxisValue,   &positionLabel,     &axisLocationLabel,
                         &linkAxisLabel,   &chiralityHeader, &chiralMirrorLabel, &chiralMirrorValue, &linkChiralLabel,
                         &radiusTextLabel, &polarityLabel,   &paletteLabel })
        label->setFont (juce::Font (juce::FontOptions (12.0f)));

    title.setFont (juce::Font (juce::FontOptions (13.0f, juce::Font::bold)));
    axisHeader.setFont (juce::Font (juce::FontOptions (12.0f, juce::Font::bold)));
    chiralityHeader.setFont (juce::Font (juce::FontOptions (12.0f, juce::Font::bold)));
    infoLabel.setJustificationType (juce::Justification::topLeft);

    // Sliders.
    const std::pair<ContinuousValueSlider*, std::pair<double, double>> ranges[] = {
        { &positionSlider, { -1.0, 1.0 } }, { &radiusSlider, { 0.01, 12.0 } }, { &gamutSlider, { 0.0, 1.0 } },
        { &warpSlider, { -1.0, 1.0 } },     { &biasSlider, { -1.0, 1.0 } },
    };
    for (auto& [slider, range] : ranges)
    {
        // An interval of 0 gives a continuous value with no snapping.
        slider->setRange (range.first, range.second, 0.0);
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 72, 28);
        // Wheel scrolling over a slider then scrolls the viewport instead of changing the value.
        slider->setScrollWheelEnabled (false);
        slider->setWantsKeyboardFocus (true);
    }

    gamutSlider.setTooltip ("Represented fraction of the axis from 0.000 to 1.000. Linked positions keep their "
                            "scalar values but appear within the gamut; the dotted extension shows the "
                            "unrepresented remainder.");
    warpSlider.setTooltip ("Asymmetric stretch from -1.000 to 1.000. One half of the axis pulls off the boundary "
                           "while the centre holds; linked positions keep their scalar values. At +/-1 the short "
                           "side collapses to the centre.");
    biasSlider.setTooltip ("Centre shift from -1.000 to 1.000. The axis centre rides along its direction toward "
                           "the boundary edge while the tips hold; linked positions keep their scalar values. At "
                           "+/-1 the centre sits on the boundary and the opposite half spans the full axis.");
    radiusTextField.setTooltip ("Names the radius dimension for every inflexion linked to this axis, e.g. Population.");
    usePercentageToggle.setTooltip (
        "Show each linked inflexion's radius as a percentage of the combined radius on this axis.");
    positiveField.setTooltip ("Replaces the + sign at this polarity's positive tip. Leave empty to show +.");
    negativeField.setTooltip ("Replaces the minus sign at this polarity's negative tip. Leave empty to show the sign.");
    unlinkAxisButton.setTooltip ("Unlink Axis");
    positionSlider.setTooltip ("Continuous position from -1.000 to 1.000 on the linked axis; 0.000 is its centre.");
    makeChiralButton.setTooltip (
        "Deep-duplicate this inflexion at the inverse axis position and link it as a chiral mirror.");
    unlinkChiralButton.setTooltip ("Unlink Chiral Mirror");

    unlinkAxisButton.setIcon (createRemoveIcon);
    unlinkChiralButton.setIcon (createRemoveIcon);
    setIcon (linkAxisButton, Icon::eyedropper);
    setIcon (linkChiralButton, Icon::eyedropper);

    descriptionField.setMultiLine (true, true);
    descriptionField.setReturnKeyStartsNewLine (true);
    descriptionField.setScrollbarsShown (true);
    setPlaceholder (descriptionField, descriptionPlaceholder);
    setPlaceholder (radiusTextField, radiusPlaceholder);
    setPlaceholder (positiveField, positivePlaceholder);
    setPlaceholder (negativeField, negativePlaceholder);

    // Editing.
    wireSlider (positionSlider, &PropertiesPanel::positionShownId, &PropertiesPanel::positionDragging,
                &Document::setAxisPosition, "Position unchanged: inflexions cannot overlap, including chiral mirrors.",
                "Enter a finite position from -1.000 to 1.000.");
    // Each call ties a slider to its shown-id slot, its drag flag and its Document setter; the
    // first text is shown when the document refuses a value, the second when typed text is
    // rejected.
    wireSlider (radiusSlider, &PropertiesPanel::radiusShownId, &PropertiesPanel::radiusDragging, &Document::setRadius,
                "Radius unchanged: inflexions cannot overlap or leave their parent.",
                "Enter a finite radius from 0.010 to 12.000.");
    wireSlider (gamutSlider, &PropertiesPanel::gamutShownId, &PropertiesPanel::gamutDragging, &Document::setAxisGamut,
                "Gamut unchanged: linked inflexions cannot overlap or leave their parent.",
                "Enter a finite gamut from 0.000 to 1.000.");
    wireSlider (warpSlider, &PropertiesPanel::warpShownId, &PropertiesPanel::warpDragging, &Document::setAxisWarp,
                "Warp unchanged: linked inflexions cannot overlap or leave their parent.",
                "Enter a finite warp from -1.000 to 1.000.");
    wireSlider (biasSlider, &PropertiesPanel::biasShownId, &PropertiesPanel::biasDragging, &Document::setAxisBias,
                "Bias unchanged: linked inflexions cannot overlap or leave their parent.",
                "Enter a finite bias from -1.000 to 1.000.");

    // Name and description commit the whole property set on every text change.
    nameField.onTextChange = [this] { commitProperties(); };
    descriptionField.onTextChange = [this] { commitProperties(); };

    // Ignored while refreshing or when no axis is shown, i.e. axisTextShownId is empty; refresh
    // then shows what the document kept.
    radiusTextField.onTextChange = [this]
    {
        if (refreshing || axisTextShownId.isEmpty())
            return;
        document.setAxisRadiusLabel (axisTextShownId, radiusTextField.getText());
        refresh();
    };
    // Shared by both polarity fields; each change sends both texts.
    auto polarity = [this]
    {
        if (refreshing || axisTextShownId.isEmpty())
            return;
        document.setAxisPolarityLabels (axisTextShownId, positiveField.getText(), negativeField.getText());
        refresh();
    };
    positiveField.onTextChange = polarity;
    negativeField.onTextChange = polarity;
    usePercentageToggle.onClick = [this]
    {
        if (refreshing || axisTextShownId.isEmpty())
            return;
        document.setAxisUsePercentage (axisTextShownId, usePercentageToggle.getToggleState());
        refresh();
    };

    // Mode 1 picks an axis and mode 2 a chiral mirror, matching the link-mode checks in refresh.
    linkAxisButton.onClick = [this] { clickLink (1); };
    linkChiralButton.onClick = [this] { clickLink (2); };

    unlinkAxisButton.onClick = [this]
    {
        // Acts on positionShownId, the id of the inflexion shown in the link group.
        if (!document.unlinkAxis (positionShownId))
            message ("Could not unlink this axis.");
        refresh();
    };
    makeChiralButton.onClick = [this]
    {
        // An empty id back from makeChiralMirror means no mirror was made.
        if (document.makeChiralMirror (positionShownId).isEmpty())
            message ("Cannot make a chiral mirror: the inverse position overlaps an inflexion (including at the "
                     "axis centre).");
        refresh();
    };
    unlinkChiralButton.onClick = [this]
    {
        if (!document.unlinkChiralMirror (positionShownId))
            message ("Could not unlink this chiral mirror.");
        refresh();
    };

    // The style index is not used; commitProperties reads the well's selection itself.
    styleWell.onStyleChosen = [this] (int) { commitProperties(); };

    for (auto* swatch : swatches)
        swatch->onClick = [this, swatch]
        {
            // Set without notification, so changeListenerCallback does not also commit; this
            // commits once.
            colourSelector.setCurrentColour (swatch->colour, juce::dontSendNotification);
            commitProperties();
        };

    // The key listener routes nameField's Return and Escape to the two-argument keyPressed; colour
    // changes reach changeListenerCallback.
    nameField.addKeyListener (this);
    colourSelector.addChangeListener (this);

    // Fills in the controls from the current selection.
    refresh();
}

PropertiesPanel::~PropertiesPanel()
{
    // Undoes the listener registrations and detaches content from the viewport before the members
    // are destroyed.
    nameField.removeKeyListener (this);
    colourSelector.removeChangeListener (this);
    viewport.setViewedComponent (nullptr, false);
}

// This list drives page hiding in refresh and bound clearing in resized; a data control left out
// would never be added to the content or hidden with its page.
std::vector<juce::Component*> PropertiesPanel::dataControls() noexcept
{
    return { &nameLabel,         &nameField,         &descriptionLabel,   &descriptionField,    &infoLabel,
             &gamutLabel,        &gamutSlider,       &warpLabel,          &warpSlider,          &biasLabel,
             &biasSlider,        &radiusTextLabel,   &radiusTextField,    &usePercentageToggle, &radiusLabel,
             &radiusSlider,      &polarityLabel,     &positiveField,      &negativeField,       &axisHeader,
             &axisLocationLabel, &linkedAxisLabel,   &linkedAxisValue,    &unlinkAxisButton,    &positionLabel,
             &positionSlider,    &chiralityHeader,   &makeChiralButton,   &linkChiralLabel,     &linkChiralButton,
             &chiralMirrorLabel, &chiralMirrorValue, &unlinkChiralButton, &linkAxisLabel,       &linkAxisButton };
}

std::vector<juce::Component*> PropertiesPanel::styleControls() noexcept
{
    // Swatches are appended after the fixed style controls.
    std::vector<juce::Component*> list{ &styleLabel, &styleWell, &colourLabel, &colourSelector, &paletteLabel };
    for (auto* swatch : swatches)
        list.push_back (swatch);
    return list;
}

// Builds the Tab order from visible controls only. Sliders appear as their text boxes and are
// skipped while hidden; add drops nullptr and hidden components. Page 1 uses the colour selector's
// own slider boxes.
std::vector<juce::Component*> PropertiesPanel::focusOrder()
{
    std::vector<juce::Component*> order;
    auto add = [&order] (juce::Component* c)
    {
        if (c != nullptr && c->isVisible())
            order.push_back (c);
    };

    if (page == 0)
    {
        add (&nameField);
        for (auto* slider : { &gamutSlider, &warpSlider, &biasSlider })
            if (slider->isVisible())
                add (textBoxOf (*slider));
        add (&radiusTextField);
        add (&positiveField);
        add (&negativeField);
        for (auto* slider : { &radiusSlider, &positionSlider })
            if (slider->isVisible())
                add (textBoxOf (*slider));
        add (&descriptionField);
    }
    else
    {
        for (auto* child : colourSelector.getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                if (slider->isVisible())
                    add (textBoxOf (*slider));
    }

    return order;
}

std::unique_ptr<juce::ComponentTraverser> PropertiesPanel::createKeyboardFocusTraverser()
{
    return std::make_unique<TabCycleTraverser> (*this);
}

// The muted colour is read when this is called, so applyTheme sets the placeholders again.
void PropertiesPanel::setPlaceholder (juce::TextEditor& field, const juce::String& text)
{
    field.setTextToShowWhenEmpty (text, Theme::getMutedTextColour());
}

// Does nothing when no onMessage handler is set.
void PropertiesPanel::message (const juce::String& text)
{
    if (onMessage)
        onMessage (text);
}

// The member pointers let one function wire all five sliders to their own shown-id slot and drag
// flag.
void PropertiesPanel::wireSlider (ContinuousValueSlider& slider, juce::String PropertiesPanel::*shownId,
                                  bool PropertiesPanel::*dragging, bool (Document::*op) (const juce::String&, double),
                                  const char* refusal, const char* rejection)
{
    // A drag is begun only when an item is shown, and the flag remembers that, so onDragEnd ends
    // only drags this panel began.
    slider.onDragStart = [this, shownId, dragging]
    {
        if (refreshing || (this->*shownId).isEmpty())
            return;
        this->*dragging = true;
        document.beginDrag (this->*shownId);
    };
    // The slider is captured by reference; it is a member, so it lives as long as the panel's
    // callbacks.
    slider.onValueChange = [this, &slider, shownId, op, refusal]
    {
        if (refreshing || (this->*shownId).isEmpty())
            return;
        // Sends every value change to the document; a refusal shows the message, and refresh then
        // puts back the document's value.
        if (!(document.*op) (this->*shownId, slider.getValue()))
            message (refusal);
        refresh();
    };
    slider.onDragEnd = [this, dragging]
    {
        if (!(this->*dragging))
            return;
        this->*dragging = false;
        // Clears the flag before cancelCoalescing.
        document.cancelCoalescing();
    };
    slider.onInvalidInput = [this, rejection] { message (rejection); };
}

// Toggles picking for the shown inflexion: clicking the mode already active sends mode 0, e.g.
// mode 1 while the view is in mode 1 gives beginLink (0, id).
void PropertiesPanel::clickLink (int mode)
{
    if (refreshing || positionShownId.isEmpty())
        return;

    const auto* node = document.findNode (positionShownId);
    // Only an inflexion whose parent is the current workspace can pick, the same rule refresh uses
    // to enable the link buttons.
    if (node == nullptr || node->parent != document.workspaceId())
        return;

    view.beginLink (view.getLinkMode() == mode ? 0 : mode, positionShownId);
    refresh();
}

void PropertiesPanel::commitProperties()
{
    if (refreshing || !isEnabled())
        return;

    // Starts from a copy of the selected properties and overwrites only the four fields this panel
    // edits.
    auto edited = *document.selectedProperties();
    edited.name = nameField.getText();
    edited.description = descriptionField.getText();
    edited.style = styleWell.getSelectedStyle();
    edited.colour = colourSelector.getCurrentColour();
    const auto chosenStyle = edited.style;

    // Read the shown root before the change notice refreshes the panel.
    const bool rootShown = positionShownId.isNotEmpty() && positionShownId == document.rootId();
    document.setSelectedProperties (edited);

    // Reports the new default style only when the root was shown before the change.
    if (rootShown && onDefaultStyleChanged)
        onDefaultStyleChanged (chosenStyle);
}

//==============================================================================
void PropertiesPanel::refresh()
{
    // Guards against refresh being entered again from callbacks set off by the controls it
    // updates.
    if (refreshing)
        return;

    refreshing = true;
    // Sets refreshing (again) and puts it back to false on every way out of this method.
    const juce::ScopedValueSetter<bool> clearAtEnd (refreshing, true, false);

    // 1. Selection.
    const auto selection = document.selection();
    const auto workspaceId = document.workspaceId();
    const auto shownProperties = *document.selectedProperties();
    // A workspace that selects itself counts as the workspace, not as a child.
    const bool childSelected = selection.kind == SelectionKind::inflexion && selection.id != workspaceId;

    // 2. Title.
    juce::String titleText = "WORKSPACE";
    if (selection.kind == SelectionKind::inflexion)
        titleText = childSelected ? "INFLEXION" : "WORKSPACE";
    else if (selection.kind == SelectionKind::axis)
        titleText = "AXIS";
    else if (selection.kind == SelectionKind::edge)
        titleText = "EDGE";
    title.setText (titleText, juce::dontSendNotification);

    // 3. The controls every selection has; the page step hides the other page's.
    for (juce::Component* c :
         { (juce::Component*)&nameLabel, (juce::Component*)&nameField, (juce::Component*)&styleLabel,
           (juce::Component*)&styleWell, (juce::Component*)&colourLabel, (juce::Component*)&colourSelector,
           (juce::Component*)&paletteLabel, (juce::Component*)&descriptionLabel, (juce::Component*)&descriptionField,
           (juce::Component*)&infoLabel })
        setVisibleIfChanged (*c, true);

    // 4. Name and description.
    setTextQuietly (nameField, shownProperties.name);
    setTextQuietly (descriptionField, shownProperties.description);

    // 5. Style row.
    const bool line = selection.kind == SelectionKind::axis || selection.kind == SelectionKind::edge;
    // Axes and edges are lines; the three cells get their line flag and tooltips only when the
    // kind flips between line and non-line, tracked by lastLine.
    if (line != lastLine)
    {
        for (int i = 0; i < 3; ++i)
        {
            auto& cell = styleWell.getCell (i);
            cell.line = line;
            cell.setTooltip (styleName (i, line));
            cell.repaint();
        }
        lastLine = line;
    }
    // The cells show the selection's colour whatever the style.
    styleWell.setSelectedStyle (shownProperties.style);
    for (int i = 0; i < 3; ++i)
    {
        styleWell.getCell (i).colour = shownProperties.colour;
        styleWell.getCell (i).repaint();
    }
    // No notification, so changeListenerCallback does not commit the colour straight back.
    colourSelector.setCurrentColour (shownProperties.colour, juce::dontSendNotification);

    // 6. Palette.
    for (auto* swatch : swatches)
    {
        // Swatches show only on page 1; the one whose colour equals the shown colour exactly is
        // marked.
        setVisibleIfChanged (*swatch, page == 1);
        const bool mark = swatch->colour == shownProperties.colour;
        if (swatch->selected != mark)
        {
            swatch->selected = mark;
            swatch->repaint();
        }
    }

    // 7. Shown inflexion.
    const InflexionNode* shown = nullptr;
    // Lines show no inflexion; a child uses findNode, which may give nullptr; otherwise the
    // current workspace node.
    if (!line)
        shown = childSelected ? document.findNode (selection.id) : &document.currentWorkspaceNode();
    const juce::String shownId = shown != nullptr ? shown->id : juce::String();

    // When the shown id changes, drops half-typed slider text and scrolls to the top; the same id
    // does nothing, so typing survives refreshes caused by other edits.
    auto adopt = [this] (juce::String& shownSlot, const juce::String& id, juce::Slider* slider)
    {
        if (shownSlot == id)
            return;
        if (slider != nullptr)
            discardTypedText (*slider);
        shownSlot = id;
        viewport.setViewPosition (0, 0);
    };

    // 8. Radius.
    adopt (radiusShownId, shownId, &radiusSlider);
    setVisibleIfChanged (radiusLabel, shown != nullptr);
    setVisibleIfChanged (radiusSlider, shown != nullptr);
    // With nothing shown the slider rests at its range minimum, 0.01.
    radiusSlider.setValue (shown != nullptr ? shown->radius : 0.01, juce::dontSendNotification);
    // An inflexion with no parent gets the export tooltip; one with a parent gets the
    // fit-in-parent tooltip.
    radiusSlider.setTooltip (shown != nullptr && shown->parent.isEmpty()
                                 ? "Export footprint radius (0.010 to 12.000). The root and every inner workspace "
                                   "remain radius 12."
                                 : "Visible radius in the parent (0.010 to 12.000). Must fit without overlap; inner "
                                   "workspaces remain radius 12. Chiral mirrors keep their own radius.");

    // 9. Axis groups.
    const Axis* axis = selection.kind == SelectionKind::axis ? document.findAxis (selection.id) : nullptr;
    const juce::String axisId = axis != nullptr ? axis->id : juce::String();
    const bool hasAxis = axis != nullptr;

    // With no axis the sliders rest at gamut 1.0, warp 0.0 and bias 0.0.
    const std::tuple<juce::String*, ContinuousValueSlider*, juce::Label*, double> axisSliders[] = {
        { &gamutShownId, &gamutSlider, &gamutLabel, hasAxis ? axis->gamut : 1.0 },
        { &warpShownId, &warpSlider, &warpLabel, hasAxis ? axis->warp : 0.0 },
        { &biasShownId, &biasSlider, &biasLabel, hasAxis ? axis->bias : 0.0 },
    };
    // Each of the three slots follows the selected axis id, so typed text is dropped when the axis
    // changes.
    for (auto& [slot, slider, label, value] : axisSliders)
    {
        adopt (*slot, axisId, slider);
        setVisibleIfChanged (*label, hasAxis);
        setVisibleIfChanged (*slider, hasAxis);
        slider->setValue (value, juce::dontSendNotification);
    }
    // Only the id is tracked for the text fields; an empty id makes their callbacks return early.
    adopt (axisTextShownId, axisId, nullptr);
    for (juce::Component* c : { (juce::Component*)&radiusTextLabel, (juce::Component*)&radiusTextField,
                                (juce::Component*)&usePercentageToggle, (juce::Component*)&polarityLabel,
                                (juce::Component*)&positiveField, (juce::Component*)&negativeField })
        setVisibleIfChanged (*c, hasAxis);
    setTextQuietly (radiusTextField, hasAxis ? axis->radiusLabel : juce::String());
    setTextQuietly (positiveField, hasAxis ? axis->positiveLabel : juce::String());
    setTextQuietly (negativeField, hasAxis ? axis->negativeLabel : juce::String());
    usePercentageToggle.setToggleState (hasAxis && axis->usePercentage, juce::dontSendNotification);

    // 10. Link group.
    const InflexionNode* parent =
        shown != nullptr && shown->parent.isNotEmpty() ? document.findNode (shown->parent) : nullptr;
    const bool hasParent = parent != nullptr;
    // Linked needs the shown inflexion's axis id to name an axis that still exists in its parent;
    // mirrored needs linked as well.
    const bool linked = hasParent && shown->axisId.isNotEmpty() && parent->findAxis (shown->axisId) != nullptr;
    const bool mirrored = linked && shown->chiralMirrorId.isNotEmpty();
    // Adopted even when not linked, because the link and chiral buttons act on this id.
    adopt (positionShownId, shownId, &positionSlider);

    // 11. Visibility.
    setVisibleIfChanged (axisHeader, hasParent);
    // No parent hides the whole group; a parent without a link shows only the Link Axis row;
    // linked without a mirror shows the make and link chiral controls; mirrored shows the mirror
    // row.
    setVisibleIfChanged (axisLocationLabel, hasParent);
    for (juce::Component* c :
         { (juce::Component*)&linkedAxisLabel, (juce::Component*)&linkedAxisValue, (juce::Component*)&positionLabel,
           (juce::Component*)&positionSlider, (juce::Component*)&unlinkAxisButton, (juce::Component*)&chiralityHeader })
        setVisibleIfChanged (*c, linked);
    setVisibleIfChanged (linkAxisLabel, hasParent && !linked);
    setVisibleIfChanged (linkAxisButton, hasParent && !linked);
    for (juce::Component* c : { (juce::Component*)&makeChiralButton, (juce::Component*)&linkChiralLabel,
                                (juce::Component*)&linkChiralButton })
        setVisibleIfChanged (*c, linked && !mirrored);
    for (juce::Component* c : { (juce::Component*)&chiralMirrorLabel, (juce::Component*)&chiralMirrorValue,
                                (juce::Component*)&unlinkChiralButton })
        setVisibleIfChanged (*c, mirrored);

    // 12. Picking.
    const bool pickable = hasParent && shown->parent == workspaceId;
    // Picking is offered only when the parent is the current workspace, as clickLink requires.
    linkAxisButton.setEnabled (pickable);
    linkChiralButton.setEnabled (pickable);
    if (pickable)
    {
        linkAxisButton.setTooltip ("Link Axis: pick an axis in the workspace. Click again or press Esc to cancel.");
        linkChiralButton.setTooltip (
            "Link Chiral Mirror: pick an unchiral sibling. Click again or press Esc to cancel.");
    }
    else
    {
        linkAxisButton.setTooltip ("Leave this inflexion to pick: objects in its parent are hidden.");
        linkChiralButton.setTooltip ("Leave this inflexion to pick: objects in its parent are hidden.");
    }
    // Lit and toggle states follow the view's current link mode, so the buttons also reflect
    // picking cancelled in the view.
    const auto linkMode = view.getLinkMode();
    const bool axisPicking = pickable && linkMode == 1;
    const bool chiralPicking = pickable && linkMode == 2;
    linkAxisButton.setToggleState (axisPicking, juce::dontSendNotification);
    linkAxisButton.setLit (axisPicking);
    linkChiralButton.setToggleState (chiralPicking, juce::dontSendNotification);
    linkChiralButton.setLit (chiralPicking);

    // 13. Link texts.
    if (linked)
    {
        // Not null here, since linked already checked that the parent has this axis.
        const auto* linkedAxis = parent->findAxis (shown->axisId);
        linkedAxisValue.setText (linkedAxis->properties.name.isNotEmpty() ? linkedAxis->properties.name
                                                                          : linkedAxis->id,
                                 juce::dontSendNotification);
        linkedAxisValue.setTooltip (linkedAxis->id);
    }
    else
    {
        linkedAxisValue.setText ({}, juce::dontSendNotification);
        linkedAxisValue.setTooltip ({});
    }
    // An unlinked inflexion rests at 0.0, the axis centre.
    positionSlider.setValue (linked ? shown->axisPosition : 0.0, juce::dontSendNotification);

    if (hasParent)
    {
        axisLocationLabel.setText (childSelected ? "Axis in this inflexion" : "Axis in parent inflexion",
                                   juce::dontSendNotification);
        axisLocationLabel.setTooltip (parent->properties.name + " (" + parent->id + ")");
    }
    else
    {
        axisLocationLabel.setText ({}, juce::dontSendNotification);
        axisLocationLabel.setTooltip ({});
    }

    if (mirrored)
    {
        // The mirror may be missing; the text then falls back to its id.
        const auto* mirror = document.findNode (shown->chiralMirrorId);
        chiralMirrorValue.setText (mirror != nullptr && mirror->properties.name.isNotEmpty() ? mirror->properties.name
                                                                                             : shown->chiralMirrorId,
                                   juce::dontSendNotification);
        chiralMirrorValue.setTooltip (shown->chiralMirrorId);
    }
    else
    {
        chiralMirrorValue.setText ({}, juce::dontSendNotification);
        chiralMirrorValue.setTooltip ({});
    }

    // 14. Info.
    juce::String info;
    // Axis info shows its direction; edge info names both ends; inflexion info shows position and
    // child and axis counts.
    if (selection.kind == SelectionKind::axis)
    {
        if (axis != nullptr)
            info = "Polarity  " + coordinates (axis->direction.x, axis->direction.y, axis->direction.z) +
                   "\nDiameter through local origin";
    }
    else if (selection.kind == SelectionKind::edge)
    {
        if (const auto* edge = document.findEdge (selection.id))
        {
            auto endName = [this] (const juce::String& id)
            {
                const auto* node = document.findNode (id);
                return node != nullptr && node->properties.name.isNotEmpty() ? node->properties.name : id;
            };
            info = endName (edge->from) + juce::String (juce::CharPointer_UTF8 ("  \xe2\x86\x92  ")) +
                   endName (edge->to) + "\nConnection in this workspace";
        }
    }
    else if (shown != nullptr)
    {
        // The workspace itself always shows (0.00, 0.00, 0.00).
        const auto p = childSelected ? shown->position : Vec3{};
        info = "Position  " + coordinates (p.x, p.y, p.z) + "\n" + juce::String ((int)shown->children.size()) +
               " inflexions  /  " + juce::String ((int)shown->axes.size()) + " axes";
    }
    infoLabel.setText (info, juce::dontSendNotification);

    // 15. Page.
    if (page == 1)
    {
        // Runs after all the visibility steps above, so the page choice has the last word over
        // them.
        for (auto* c : dataControls())
            setVisibleIfChanged (*c, false);
    }
    else
    {
        for (auto* c : styleControls())
            setVisibleIfChanged (*c, false);
    }

    // 16. Layout.
    resized();
}

void PropertiesPanel::resized()
{
    const int W = getWidth(), H = getHeight();

    // At most 30 pixels, shrinking once the height is below 54, e.g. H = 40 gives 16.
    const int titleHeight = juce::jmin (30, juce::jmax (0, H - 24));
    title.setBounds (16, 12, juce::jmax (0, W - 32), titleHeight);

    const int below = 12 + titleHeight;
    // Up to 16 pixels, cut to whatever space is left below the title.
    const int gap = juce::jlimit (0, juce::jmax (0, H - 12 - below), 16);
    const int viewportTop = below + gap;
    // Spans the full width for W of 32 or more; below that it stays 32 wide, e.g. W = 20 still
    // gives 32.
    viewport.setBounds (0, viewportTop, juce::jmax (0, W - 32) + 32, juce::jmax (0, H - 12 - viewportTop));

    // V is the content width without the scroll bar; g is the control width after 16-pixel margins
    // on both sides.
    const int V = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    const int g = juce::jmax (0, V - 32);
    const int budget = 2000;
    int y = 0;

    // take clips each height so y never passes 2000, e.g. at y = 1990 a 20-pixel row gets 10, and
    // at 2000 it gets 0.
    auto take = [&] (int height) { return juce::jmax (0, juce::jmin (height, budget - y)); };
    auto place = [&] (juce::Component& c, int height)
    {
        const int h = take (height);
        c.setBounds (16, y, g, h);
        y += h;
    };
    auto skip = [&] (int height) { y += take (height); };
    // Puts a button of up to 32 pixels at the right end and the label in the rest less a gap of up
    // to 6, e.g. g = 200 gives the button x = 184 and the label width 162.
    auto row = [&] (juce::Component& label, juce::Component& button)
    {
        const int h = take (32);
        const int bw = juce::jmin (32, g);
        button.setBounds (16 + g - bw, y, bw, h);
        label.setBounds (16, y, g - bw - juce::jmin (6, g - bw), h);
        y += h;
    };

    // Hidden controls get empty bounds so no stale bounds remain from an earlier layout.
    for (auto* c : dataControls())
        if (!c->isVisible())
            c->setBounds ({});
    for (auto* c : styleControls())
        if (!c->isVisible())
            c->setBounds ({});

    if (nameField.isVisible())
    {
        place (nameLabel, 20);
        place (nameField, 28);
        skip (8);
    }
    if (styleWell.isVisible())
    {
        place (styleLabel, 20);
        place (styleWell, 64);
        skip (8);
    }
    if (colourSelector.isVisible())
    {
        place (colourLabel, 20);
        place (colourSelector, 234);
        skip (8);
    }
    if (paletteLabel.isVisible())
    {
        place (paletteLabel, 20);
        // Twelve swatches per row with 4-pixel gaps, at least 8 pixels each, e.g. g = 236 gives c
        // = 16 and a pitch of 20.
        const int c = juce::jmax (8, (g - 44) / 12);
        for (int i = 0; i < swatches.size(); ++i)
            swatches[i]->setBounds (16 + (c + 4) * (i % 12), y + (c + 4) * (i / 12), c, c);
        // Reserves exactly four rows: the fourth ends at 3 (c + 4) + c = 4c + 12.
        skip (4 * c + 12);
        skip (12);
    }
    for (auto [label, slider] : { std::pair<juce::Component*, juce::Component*>{ &gamutLabel, &gamutSlider },
                                  { &warpLabel, &warpSlider },
                                  { &biasLabel, &biasSlider } })
        if (slider->isVisible())
        {
            place (*label, 20);
            place (*slider, 32);
            skip (12);
        }
    if (radiusTextField.isVisible())
    {
        place (radiusTextLabel, 20);
        place (radiusTextField, 28);
        skip (8);
        place (usePercentageToggle, 24);
        skip (12);
    }
    if (polarityLabel.isVisible())
    {
        place (polarityLabel, 20);
        place (positiveField, 28);
        skip (8);
        place (negativeField, 28);
        skip (12);
    }
    if (radiusSlider.isVisible())
    {
        place (radiusLabel, 20);
        place (radiusSlider, 32);
        skip (12);
    }
    if (axisHeader.isVisible())
    {
        place (axisHeader, 24);
        place (axisLocationLabel, 20);
        skip (6);
        // The linked-axis value is visible exactly when the inflexion is linked.
        if (linkedAxisValue.isVisible())
        {
            place (linkedAxisLabel, 20);
            row (linkedAxisValue, unlinkAxisButton);
            skip (8);
            place (positionLabel, 20);
            place (positionSlider, 32);
            skip (12);
            place (chiralityHeader, 24);
            // The make-chiral button is visible when linked but not mirrored; otherwise the mirror
            // row is shown.
            if (makeChiralButton.isVisible())
            {
                place (makeChiralButton, 32);
                skip (8);
                row (linkChiralLabel, linkChiralButton);
            }
            else
            {
                place (chiralMirrorLabel, 20);
                row (chiralMirrorValue, unlinkChiralButton);
            }
        }
        else
        {
            row (linkAxisLabel, linkAxisButton);
        }
        skip (16);
    }
    if (descriptionField.isVisible())
    {
        place (descriptionLabel, 20);
        // The description field fills the viewport down to 60 pixels from its bottom, and is never
        // shorter than 112.
        place (descriptionField, juce::jmax (112, viewport.getHeight() - y - 60));
        skip (8);
    }
    if (infoLabel.isVisible())
    {
        place (infoLabel, 44);
        skip (8);
    }

    // The content is at least as tall as the viewport.
    content.setSize (V, juce::jmax (y + 12, viewport.getHeight()));
}

// The panel draws nothing of its own; its children draw everything.
void PropertiesPanel::paintContent (juce::Graphics&) {}

// Reads the theme colours again and pushes them into the controls that do not follow them by
// themselves.
void PropertiesPanel::applyTheme()
{
    const auto primary = Theme::getPrimaryTextColour();

    for (auto* field : { &nameField, &descriptionField })
    {
        field->setColour (juce::TextEditor::textColourId, primary);
        // Applies the font to the text already typed.
        field->applyFontToAllText (juce::Font (juce::FontOptions (13.0f)));
    }
    for (auto* field : { &radiusTextField, &positiveField, &negativeField })
        field->applyColourToAllText (primary);

    setPlaceholder (descriptionField, descriptionPlaceholder);
    setPlaceholder (radiusTextField, radiusPlaceholder);
    setPlaceholder (positiveField, positivePlaceholder);
    setPlaceholder (negativeField, negativePlaceholder);

    colourSelector.setColour (juce::ColourSelector::backgroundColourId, Theme::getChromeFillColour());

    // The framework's defaults here are the dark scheme's, unreadable on the light chrome.
    usePercentageToggle.setColour (juce::ToggleButton::textColourId, primary);
    usePercentageToggle.setColour (juce::ToggleButton::tickColourId, primary);
    usePercentageToggle.setColour (juce::ToggleButton::tickDisabledColourId, Theme::getMutedTextColour());
    colourSelector.setColour (juce::ColourSelector::labelTextColourId, Theme::getSecondaryTextColour());

    // Makes the panel's sliders, and the colour selector's sliders, rebuild their looks with the
    // new colours.
    for (auto* slider : { &positionSlider, &radiusSlider, &gamutSlider, &warpSlider, &biasSlider })
        slider->lookAndFeelChanged();
    for (auto* child : colourSelector.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            slider->lookAndFeelChanged();

    repaint();
}

// Called by the colour selector: shows the new colour in the style cells, then commits it.
void PropertiesPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto colour = colourSelector.getCurrentColour();
    for (int i = 0; i < 3; ++i)
    {
        styleWell.getCell (i).colour = colour;
        styleWell.getCell (i).repaint();
    }
    commitProperties();
}

bool PropertiesPanel::keyPressed (const juce::KeyPress& key)
{
    // Tab from inside a slider's text box would ask the box's own traverser, which leaves the
    // panel's order for the framework's: the panel moves the focus itself, wherever it is inside.
    const auto modifiers = key.getModifiers().withoutMouseButtons();
    // Only Tab and Shift+Tab are handled; any other key, or Tab with other modifiers, passes on.
    if (key.getKeyCode() != juce::KeyPress::tabKey ||
        (modifiers != juce::ModifierKeys() && modifiers != juce::ModifierKeys (juce::ModifierKeys::shiftModifier)))
        return false;

    TabCycleTraverser traverser (*this);
    auto* current = juce::Component::getCurrentlyFocusedComponent();
    auto* next =
        modifiers.isShiftDown() ? traverser.getPreviousComponent (current) : traverser.getNextComponent (current);
    // Nothing to move to when the focus order is empty; the key is left unhandled.
    if (next == nullptr)
        return false;

    // A text box opens its editor, as a tab into it does; one still open takes the focus again.
    if (auto* box = dynamic_cast<juce::Label*> (next))
    {
        // showEditor opens the box's text editor, which then takes the focus.
        box->showEditor();
        if (auto* editor = box->getCurrentTextEditor())
            editor->grabKeyboardFocus();
    }
    else
    {
        next->grabKeyboardFocus();
    }
    return true;
}

bool PropertiesPanel::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    // Handles only keys coming from the name field.
    if (origin != &nameField)
        return false;

    if (key == juce::KeyPress::returnKey)
    {
        // Commits again before handing the focus to the view, unless refreshing or disabled.
        if (!refreshing && isEnabled())
            commitProperties();
        view.grabKeyboardFocus();
        return true;
    }

    if (key == juce::KeyPress::escapeKey)
    {
        // Escape only moves the focus; the typed name has already been committed by onTextChange.
        view.grabKeyboardFocus();
        return true;
    }

    return false;
}

} // namespace quenbarrow
