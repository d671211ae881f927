/*
 * Tests the properties sidebar against a real workspace view shown in a window. The tests cover
 * how refresh fits the controls to each kind of selection, how sliders and text fields commit
 * edits as undo steps or report refusals, the link and chiral picks, the style page palette,
 * keyboard focus order, and drawing in both appearances. PropertiesPanelAccess reaches the panel's
 * own controls. Sidebar connects the document's change hook to refresh both the view and the
 * panel, as the shell does, and Scene builds a fixed set of elements to select. Each test builds
 * its own Sidebar; the tests that change the theme mode set it themselves.
 */
#include "app/sidebar/PropertiesPanel.h"
#include "app/AppStyle.h"
#include "document/Document.h"
#include "document/Geometry.h"
#include "kit/Theme.h"
#include "support/TestSupport.h"
#include "support/WindowDriver.h"
#include "workspace/WorkspaceView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenbarrow
{

// Exposes the PropertiesPanel members that the tests drive or inspect. Each accessor returns a
// reference to the panel's own object, so writes such as refreshing() = true act on the panel
// itself.
struct PropertiesPanelAccess
{
    PropertiesPanel& p;

    juce::Label& title() { return p.title; }
    juce::Label& info() { return p.infoLabel; }
    juce::Label& linkedAxis() { return p.linkedAxisValue; }
    juce::Label& mirror() { return p.chiralMirrorValue; }
    juce::Label& axisLocation() { return p.axisLocationLabel; }
    ContinuousValueSlider& radius() { return p.radiusSlider; }
    ContinuousValueSlider& gamut() { return p.gamutSlider; }
    ContinuousValueSlider& position() { return p.positionSlider; }
    ContinuousValueSlider& warp() { return p.warpSlider; }
    ContinuousValueSlider& bias() { return p.biasSlider; }
    juce::TextEditor& radiusText() { return p.radiusTextField; }
    juce::TextEditor& positiveTip() { return p.positiveField; }
    juce::TextEditor& negativeTip() { return p.negativeField; }
    juce::ColourSelector& selector() { return p.colourSelector; }
    // Returned as a writable reference, so a test can make a click look as if it happened during a
    // refresh.
    bool& refreshing() { return p.refreshing; }
    juce::TextEditor& name() { return p.nameField; }
    juce::TextEditor& description() { return p.descriptionField; }
    LedToolButton& linkAxis() { return p.linkAxisButton; }
    LedToolButton& linkChiral() { return p.linkChiralButton; }
    LedToolButton& unlinkAxis() { return p.unlinkAxisButton; }
    LedToolButton& unlinkChiral() { return p.unlinkChiralButton; }
    juce::TextButton& makeChiral() { return p.makeChiralButton; }
    StyleWell& well() { return p.styleWell; }
    juce::OwnedArray<PaletteSwatch>& swatches() { return p.swatches; }
    // These return vectors by value, so a copy taken before setPage and refresh does not follow
    // later changes.
    std::vector<juce::Component*> data() { return p.dataControls(); }
    std::vector<juce::Component*> order() { return p.focusOrder(); }
};

namespace
{
    using test::pumpUntil;

    // Finds a slider's text box as its first Label child; returns null when the slider has none,
    // and callers assert against that.
    juce::Label* textBox (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    TEST (ContinuousValueSlider, ReadsOnlyPlainFiniteNumbersInsideItsRange)
    {
        struct Case
        {
            double low, high;
            const char* text;
            bool accepted;
            double expected;
        };
        // Each case sets the range and starts the slider at 0.25. Rejected text must call
        // onInvalidInput once and return 0.25 unchanged, while accepted text returns the parsed
        // number. For example, "1e400" overflows and is refused, "2" lies outside -1..1, and "-0"
        // is accepted with its sign kept.
        const Case cases[] = {
            { 0, 1, "0.5", true, 0.5 },      { 0, 1, " 1e-1 ", true, 0.1 }, { -1, 1, "-0", true, -0.0 },
            { 0, 1, "1,5", false, 0.25 },    { 0, 1, "0.5x", false, 0.25 }, { 0, 1, "inf", false, 0.25 },
            { 0, 1, "nan", false, 0.25 },    { 0, 1, "", false, 0.25 },     { -1, 1, "2", false, 0.25 },
            { -1, 1, "1e400", false, 0.25 }, { 0, 1, "+.5e0", true, 0.5 },
        };

        for (const auto& c : cases)
        {
            ContinuousValueSlider slider;
            slider.setRange (c.low, c.high, 0.0);
            slider.setValue (0.25, juce::dontSendNotification);
            int invalid = 0;
            slider.onInvalidInput = [&] { ++invalid; };

            const auto value = slider.getValueFromText (c.text);
            EXPECT_EQ (invalid, c.accepted ? 0 : 1) << c.text;
            EXPECT_EQ (value, c.expected) << c.text;
            // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is compared separately to
            // show that "-0" gives negative zero.
            EXPECT_EQ (std::signbit (value), std::signbit (c.expected)) << c.text;
        }

        // Text equal to the three-decimal display of the current value gives back that value:
        // 0.5004 shows as "0.500", so typing "0.500" keeps 0.5004, while "0.5" is a different
        // string and gives 0.5.
        ContinuousValueSlider slider;
        slider.setRange (0, 1, 0.0);
        slider.setValue (0.5004, juce::dontSendNotification);
        EXPECT_EQ (slider.getValueFromText ("0.500"), 0.5004);
        EXPECT_EQ (slider.getValueFromText ("0.5"), 0.5);
        // The display rounds to three decimals and shows no minus sign for values that round to
        // zero: -0.0 and -0.0001 both read "0.000".
        EXPECT_EQ (slider.getTextFromValue (-0.0), "0.000");
        EXPECT_EQ (slider.getTextFromValue (-0.0001), "0.000");
        EXPECT_EQ (slider.getTextFromValue (-0.25), "-0.250");
    }

    /** The panel beside a real view in a shown window, refreshed on every change as the shell does. */
    struct Sidebar
    {
        // Installs AppStyle as the default look-and-feel for the Sidebar's lifetime and clears it
        // on destruction. As the first member it is built before the view and panel and destroyed
        // after them.
        struct Style
        {
            AppStyle style;
            Style() { juce::LookAndFeel::setDefaultLookAndFeel (&style); }
            ~Style() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
        } appStyle; // the application's look-and-feel, as the shell installs it
        // Members are built in declaration order, so the document comes before the view built from
        // it, and both come before the panel built from them.
        Document document;
        WorkspaceView view{ document };
        PropertiesPanel panel{ document, view };
        // These record what the panel reports through onMessage and onDefaultStyleChanged, so the
        // tests can check them.
        juce::StringArray messages;
        std::vector<int> defaultStyles;
        PropertiesPanelAccess access{ panel };
        kittest::PointerDriver pointer;

        // The panel is a child of the view, so the view is the component put on the desktop; the
        // panel covers the view's right 286 pixels, from x 300 to 586.
        Sidebar()
        {
            document.onChanged = [this]
            {
                view.documentChanged();
                panel.refresh();
            };
            view.onLinkModeChanged = [this] { panel.refresh(); };
            panel.onMessage = [this] (const juce::String& text) { messages.add (text); };
            panel.onDefaultStyleChanged = [this] (int style) { defaultStyles.push_back (style); };
            // As in the application, the sidebar lies over the view's right edge.
            view.addAndMakeVisible (panel);
            view.setBounds (40, 40, 586, 900);
            view.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            view.setVisible (true);
            panel.setBounds (300, 0, 286, 900);
            panel.applyTheme();
            // A first refresh fits the controls to the starting selection before any test acts.
            panel.refresh();
        }

        // The hooks are cleared first so no callback reaches the view or panel during teardown;
        // the panel is detached before the view leaves the desktop.
        ~Sidebar()
        {
            document.onChanged = nullptr;
            view.onLinkModeChanged = nullptr;
            view.removeChildComponent (&panel);
            view.removeFromDesktop();
        }

        void select (SelectionKind kind, const juce::String& id) { document.setSelection ({ kind, id }); }

        // Types into a slider as a user would: it opens the text box's editor, sets the text
        // without a change message, then hides the editor without discarding it, which commits the
        // text through the slider's text parsing. A failed ASSERT here returns only from this
        // helper.
        void type (juce::Slider& slider, const juce::String& text)
        {
            auto* box = textBox (slider);
            ASSERT_NE (box, nullptr);
            box->showEditor();
            auto* editor = box->getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            editor->setText (text, false);
            box->hideEditor (false); // what Return in the box does
        }
    };

    /** Root with a free child, an axis, a child linked to it with a mirror, and an edge. */
    struct Scene
    {
        juce::String freeChild, axis, linked, mirror, edge, linkedAlone;

        // Builds the scene in this order: an axis along x, a free inflexion at (0, 6, 0), a child
        // linked at axis position 0.5, that child's chiral mirror made while it is selected, a
        // second linked child at 0.0 with no mirror, and an edge from the free child to the first
        // linked child.
        explicit Scene (Document& d)
        {
            axis = d.createAxis ({ 1, 0, 0 });
            freeChild = d.createInflexion ({}, 0.0, { 0, 6, 0 });
            linked = d.createInflexion (axis, 0.5, axisPoint (*d.findAxis (axis), 0.5));
            d.setSelection ({ SelectionKind::inflexion, linked });
            mirror = d.makeChiralMirror (linked);
            linkedAlone = d.createInflexion (axis, 0.0, axisPoint (*d.findAxis (axis), 0.0));
            edge = d.createEdge (freeChild, linked);
        }
    };

    TEST (PropertiesPanel, RefreshFitsTheControlsToEachKindOfSelection)
    {
        Sidebar s;
        Scene scene (s.document);
        ASSERT_FALSE (scene.axis.isEmpty());
        ASSERT_FALSE (scene.linked.isEmpty());
        ASSERT_FALSE (scene.mirror.isEmpty());
        ASSERT_FALSE (scene.edge.isEmpty());
        ASSERT_FALSE (scene.linkedAlone.isEmpty());
        auto& a = s.access;

        const auto* freeNode = s.document.findNode (scene.freeChild);
        // The free child's expected info is built from its stored position at two decimals, so it
        // follows whatever position the document gave it.
        const auto freeInfo = "Position  (" + juce::String (freeNode->position.x, 2) + ", " +
                              juce::String (freeNode->position.y, 2) + ", " + juce::String (freeNode->position.z, 2) +
                              ")\n0 inflexions  /  0 axes";

        // Each case lists which controls refresh must show: radius, gamut, the axis location
        // section, the position slider, the Link Axis button, the mirror label and Make Chiral. An
        // empty info string skips the info check.
        struct Case
        {
            const char* what;
            std::function<void()> select;
            juce::String title;
            bool radius, gamut, axisSection, linked, linkAxisRow, mirrored, makeChiral;
            juce::String info;
        };

        // The root's inflexion count is read from the document rather than fixed, while its one
        // axis comes from the Scene.
        const Case cases[] = {
            { "root", [&] { s.document.selectWorkspace(); }, "WORKSPACE", true, false, false, false, false, false,
              false,
              "Position  (0.00, 0.00, 0.00)\n" + juce::String ((int)s.document.currentWorkspaceNode().children.size()) +
                  " inflexions  /  1 axes" },
            { "free child", [&] { s.select (SelectionKind::inflexion, scene.freeChild); }, "INFLEXION", true, false,
              true, false, true, false, false, freeInfo },
            { "linked child",
              [&] { s.select (SelectionKind::inflexion, scene.linkedAlone); },
              "INFLEXION",
              true,
              false,
              true,
              true,
              false,
              false,
              true,
              {} },
            { "mirrored child",
              [&] { s.select (SelectionKind::inflexion, scene.linked); },
              "INFLEXION",
              true,
              false,
              true,
              true,
              false,
              true,
              false,
              {} },
            { "axis", [&] { s.select (SelectionKind::axis, scene.axis); }, "AXIS", false, true, false, false, false,
              false, false, "Polarity  (1.00, 0.00, 0.00)\nDiameter through local origin" },
            { "edge", [&] { s.select (SelectionKind::edge, scene.edge); }, "EDGE", false, false, false, false, false,
              false, false,
              s.document.findNode (scene.freeChild)->properties.name +
                  juce::String (juce::CharPointer_UTF8 ("  \xe2\x86\x92  ")) +
                  s.document.findNode (scene.linked)->properties.name + "\nConnection in this workspace" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            c.select();
            EXPECT_EQ (a.title().getText(), c.title);
            EXPECT_EQ (a.radius().isVisible(), c.radius);
            EXPECT_EQ (a.gamut().isVisible(), c.gamut);
            EXPECT_EQ (a.axisLocation().isVisible(), c.axisSection);
            EXPECT_EQ (a.position().isVisible(), c.linked);
            EXPECT_EQ (a.linkAxis().isVisible(), c.linkAxisRow);
            EXPECT_EQ (a.mirror().isVisible(), c.mirrored);
            EXPECT_EQ (a.makeChiral().isVisible(), c.makeChiral);
            if (c.info.isNotEmpty())
            {
                EXPECT_EQ (a.info().getText(), c.info);
            }
            EXPECT_TRUE (a.name().isVisible());
        }

        // Link texts of the mirrored child.
        s.select (SelectionKind::inflexion, scene.linked);
        // The linked-axis label shows the axis name, or its id when the name is empty; both link
        // labels carry the linked element's id as their tooltip.
        const auto* axis = s.document.findAxis (scene.axis);
        EXPECT_EQ (a.linkedAxis().getText(), axis->properties.name.isNotEmpty() ? axis->properties.name : axis->id);
        EXPECT_EQ (a.linkedAxis().getTooltip(), scene.axis);
        EXPECT_EQ (a.mirror().getTooltip(), scene.mirror);
        EXPECT_EQ (a.axisLocation().getText(), "Axis in this inflexion");
        EXPECT_EQ (a.linkAxis().getTooltip(),
                   "Link Axis: pick an axis in the workspace. Click again or press Esc to cancel.");
        // The position slider holds the axis position of 0.5 that the Scene gave this child when
        // linking it.
        EXPECT_EQ (a.position().getValue(), 0.5);

        // The root's radius tooltip differs from a child's.
        s.document.selectWorkspace();
        EXPECT_TRUE (a.radius().getTooltip().startsWith ("Export footprint radius"));

        // Inside an inner workspace the workspace itself shows its axis in the parent, without picking.
        ASSERT_TRUE (s.document.enter (scene.freeChild));
        s.document.selectWorkspace();
        EXPECT_EQ (a.title().getText(), "WORKSPACE");
        EXPECT_EQ (a.axisLocation().getText(), "Axis in parent inflexion");
        EXPECT_TRUE (a.linkAxis().isVisible());
        EXPECT_FALSE (a.linkAxis().isEnabled());
        EXPECT_EQ (a.linkAxis().getTooltip(), "Leave this inflexion to pick: objects in its parent are hidden.");
        // The inner workspace shows a zero position and holds no inflexions or axes.
        EXPECT_EQ (a.info().getText(), "Position  (0.00, 0.00, 0.00)\n0 inflexions  /  0 axes");
    }

    TEST (PropertiesPanel, SameElementKeepsTypedTextAndAnotherDiscardsIt)
    {
        Sidebar s;
        Scene scene (s.document);
        s.select (SelectionKind::inflexion, scene.freeChild);

        // Refresh keeps an open editor with its typed text while the same element stays selected.
        // Selecting another element closes the editor without committing, and the box then shows
        // the new node's radius as the slider formats it.
        auto* box = textBox (s.access.radius());
        ASSERT_NE (box, nullptr);
        box->showEditor();
        box->getCurrentTextEditor()->setText ("1.234", false);

        s.panel.refresh();
        ASSERT_NE (box->getCurrentTextEditor(), nullptr);
        EXPECT_EQ (box->getCurrentTextEditor()->getText(), "1.234");

        s.select (SelectionKind::inflexion, scene.linkedAlone);
        EXPECT_EQ (box->getCurrentTextEditor(), nullptr);
        EXPECT_EQ (box->getText(),
                   s.access.radius().getTextFromValue (s.document.findNode (scene.linkedAlone)->radius));
    }

    TEST (PropertiesPanel, RadiusDragIsOneUndoStepAndARefusalRestoresTheSlider)
    {
        Sidebar s;
        Scene scene (s.document);
        s.select (SelectionKind::inflexion, scene.freeChild);
        auto& slider = s.access.radius();
        const auto steps = s.document.undoStack().size();

        // Drag from near the small end through ten values; a radius up to about 5 fits here.
        const auto track = slider.getLocalBounds().toFloat().withTrimmedRight (76.0f);
        const float x0 = (float)slider.getPositionOfValue (slider.getValue());
        s.pointer.press (slider, { x0, track.getCentreY() });
        // Ten one-pixel moves within a single press and release should grow the radius past 0.45
        // and add exactly one undo step.
        for (int i = 1; i <= 10; ++i)
            s.pointer.dragTo (slider, { x0 + (float)i, track.getCentreY() });
        s.pointer.release (slider, { x0 + 10.0f, track.getCentreY() });

        const auto afterFirst = s.document.findNode (scene.freeChild)->radius;
        EXPECT_GT (afterFirst, 0.45);
        EXPECT_EQ (s.document.undoStack().size(), steps + 1);

        s.pointer.press (slider, { x0 + 10.0f, track.getCentreY() });
        s.pointer.dragTo (slider, { x0 + 14.0f, track.getCentreY() });
        s.pointer.release (slider, { x0 + 14.0f, track.getCentreY() });
        EXPECT_EQ (s.document.undoStack().size(), steps + 2);
        // A second drag adds one more step, and coalescing has ended once the button is released.
        EXPECT_FALSE (s.document.isCoalescing());

        // Growing into the root's other children is refused.
        const auto radius = s.document.findNode (scene.freeChild)->radius;
        // 11 lies inside the slider's range but is too large for the free child in its parent, so
        // the document refuses it. The panel reports the refusal, puts the slider back to the
        // stored radius, and adds no step.
        s.type (slider, "11");
        EXPECT_EQ (s.messages.joinIntoString ("|"),
                   "Radius unchanged: inflexions cannot overlap or leave their parent.");
        EXPECT_EQ (s.document.findNode (scene.freeChild)->radius, radius);
        EXPECT_EQ (slider.getValue(), radius);
        EXPECT_EQ (s.document.undoStack().size(), steps + 2);

        // A typed value is one step; rejected text sends its text and keeps the value.
        s.type (slider, "0.5");
        EXPECT_EQ (s.document.findNode (scene.freeChild)->radius, 0.5);
        EXPECT_EQ (s.document.undoStack().size(), steps + 3);
        // 12.0001 lies outside the range of 0.010 to 12.000 named in the message, so the text is
        // rejected before it reaches the document and the radius stays 0.5.
        s.type (slider, "12.0001");
        EXPECT_EQ (s.messages[s.messages.size() - 1], "Enter a finite radius from 0.010 to 12.000.");
        EXPECT_EQ (s.document.findNode (scene.freeChild)->radius, 0.5);
    }

    TEST (PropertiesPanel, NameFieldCommitsEachCharacterAndEscapeHandsTheFocusBack)
    {
        Sidebar s;
        s.document.selectWorkspace();
        const auto steps = s.document.undoStack().size();
        auto& name = s.access.name();

        name.grabKeyboardFocus();
        // setText with a notification clears the name as one committed edit; each typed character
        // later becomes its own step once the message loop runs.
        name.setText ({}, true);
        ASSERT_TRUE (pumpUntil ([&] { return s.document.selectedProperties()->name.isEmpty(); }));
        // Cleared after the clearing edit, so the check below sees only the notifications sent for
        // the typed characters.
        s.defaultStyles.clear();
        name.insertTextAtCaret ("a");
        ASSERT_TRUE (pumpUntil ([&] { return s.document.selectedProperties()->name == "a"; }));
        name.insertTextAtCaret ("b");
        ASSERT_TRUE (pumpUntil ([&] { return s.document.selectedProperties()->name == "ab"; }));
        EXPECT_EQ (s.document.selectedProperties()->name, "ab");
        EXPECT_EQ (s.document.undoStack().size(), steps + 3); // the clearing, then one per character
        ASSERT_FALSE (s.defaultStyles.empty());               // the root's style doubles as the default style
        EXPECT_EQ (s.defaultStyles.back(), s.document.selectedProperties()->style);

        // Escape must keep the typed text, move focus to the view, and add no undo step.
        EXPECT_TRUE (s.pointer.key (name, juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (name.getText(), "ab");
        EXPECT_TRUE (s.view.hasKeyboardFocus (true));
        EXPECT_EQ (s.document.undoStack().size(), steps + 3);
    }

    TEST (PropertiesPanel, LinkButtonsPickAndFailuresAreReported)
    {
        Sidebar s;
        Scene scene (s.document);
        s.select (SelectionKind::inflexion, scene.freeChild);
        auto& link = s.access.linkAxis();
        ASSERT_TRUE (link.isEnabled());

        // The first click starts link mode 1 and toggles the button on; a second click ends the
        // pick and returns to mode 0.
        s.pointer.click (link, kittest::PointerDriver::centreOf (link));
        EXPECT_EQ (s.view.getLinkMode(), 1);
        EXPECT_TRUE (link.getToggleState());
        s.pointer.click (link, kittest::PointerDriver::centreOf (link));
        EXPECT_EQ (s.view.getLinkMode(), 0);
        EXPECT_FALSE (link.getToggleState());

        // Make Chiral at the axis centre overlaps the source itself.
        s.select (SelectionKind::inflexion, scene.linkedAlone);
        // linkedAlone sits at axis position 0.0, so its mirror would fall on itself; the command
        // is refused and no undo step is added.
        const auto steps = s.document.undoStack().size();
        s.pointer.click (s.access.makeChiral(), kittest::PointerDriver::centreOf (s.access.makeChiral()));
        EXPECT_EQ (s.messages.joinIntoString ("|"), "Cannot make a chiral mirror: the inverse position overlaps an "
                                                    "inflexion (including at the axis centre).");
        EXPECT_EQ (s.document.undoStack().size(), steps);

        // The unlink buttons' failures, reached on a child that has no link.
        s.select (SelectionKind::inflexion, scene.freeChild);
        // Messages are cleared so only the two unlink failures are compared, in click order;
        // onClick is called directly rather than through a pointer click.
        s.messages.clear();
        s.access.unlinkAxis().onClick();
        s.access.unlinkChiral().onClick();
        EXPECT_EQ (s.messages.joinIntoString ("|"), "Could not unlink this axis.|Could not unlink this chiral mirror.");
    }

    TEST (PropertiesPanel, StylePageShowsThePaletteAndCommitsOneStepPerChoice)
    {
        Sidebar s;
        Scene scene (s.document);
        s.select (SelectionKind::inflexion, scene.freeChild);
        s.panel.setPage (1);
        s.panel.refresh();
        auto& a = s.access;

        // On page 1 each data-page control must be hidden and all 48 palette swatches shown.
        for (auto* c : a.data())
            EXPECT_FALSE (c->isVisible());
        ASSERT_EQ (a.swatches().size(), 48);
        for (auto* swatch : a.swatches())
            EXPECT_TRUE (swatch->isVisible());

        // Swatch 41 must be named Tin; clicking it commits its colour as one step and marks only
        // that swatch as selected.
        auto* tin = a.swatches()[41];
        EXPECT_EQ (tin->getName(), "Tin");
        const auto steps = s.document.undoStack().size();
        s.pointer.click (*tin, kittest::PointerDriver::centreOf (*tin));
        EXPECT_EQ (s.document.selectedProperties()->colour, juce::Colour (0xff919191));
        EXPECT_EQ (s.document.undoStack().size(), steps + 1);
        for (auto* swatch : a.swatches())
            EXPECT_EQ (swatch->selected, swatch == tin) << swatch->getName();

        // Clicking style cell 1 sets style 1 as a second undo step.
        auto& wire = a.well().getCell (1);
        s.pointer.click (wire, kittest::PointerDriver::centreOf (wire));
        EXPECT_EQ (s.document.selectedProperties()->style, 1);
        EXPECT_EQ (s.document.undoStack().size(), steps + 2);

        // The cell tooltips depend on the kind of selection: an axis gets line styles, with cell 2
        // drawn as a line, while an inflexion's first cell reads Glass.
        s.select (SelectionKind::axis, scene.axis);
        EXPECT_EQ (a.well().getCell (0).getTooltip(), "Hairline");
        EXPECT_EQ (a.well().getCell (1).getTooltip(), "Dashed");
        EXPECT_EQ (a.well().getCell (2).getTooltip(), "Glow");
        EXPECT_TRUE (a.well().getCell (2).line);
        s.select (SelectionKind::inflexion, scene.freeChild);
        EXPECT_EQ (a.well().getCell (0).getTooltip(), "Glass");
    }

    TEST (PropertiesPanel, PaletteCellsGrowOnePixelPerTwelveFromA152PixelColumn)
    {
        Sidebar s;
        s.panel.setPage (1);
        s.panel.refresh();
        auto& swatch = *s.access.swatches()[0];
        // The scroll bar thickness is read from the panel's viewport so that each width below
        // gives an exact column size.
        const int bar = s.panel.getViewport().getScrollBarThickness();

        // Panel width W gives a column of W - bar - 32.
        for (auto [column, cell] : { std::pair{ 100, 8 }, std::pair{ 151, 8 }, std::pair{ 152, 9 }, std::pair{ 163, 9 },
                                     std::pair{ 164, 10 }, std::pair{ 254, 17 } })
        {
            // Cells stay 8 pixels wide below a 152-pixel column and then grow by one pixel for
            // each 12 more: 152 to 163 give 9, 164 gives 10, and 254, which is 152 + 8 * 12 + 6,
            // gives 17.
            s.panel.setSize (column + bar + 32, 900);
            EXPECT_EQ (swatch.getWidth(), cell) << column;
        }
    }

    TEST (PropertiesPanel, TabOrderWrapsBothWaysOnEachPage)
    {
        Sidebar s;
        Scene scene (s.document);
        s.select (SelectionKind::axis, scene.axis);

        for (int page : { 0, 1 })
        {
            s.panel.setPage (page);
            s.panel.refresh();
            auto order = s.access.order();
            ASSERT_GE (order.size(), 3u) << page;
            // The panel's own traverser must wrap both ways, and the second control must follow
            // the first.
            auto traverser = s.panel.createKeyboardFocusTraverser();
            EXPECT_EQ (traverser->getNextComponent (order.back()), order.front());
            EXPECT_EQ (traverser->getPreviousComponent (order.front()), order.back());
            EXPECT_EQ (traverser->getNextComponent (order.front()), order[1]);
        }

        // Back on page 0 with the axis selected, the order starts at the name field, then the
        // gamut slider's text box, and ends at the description.
        s.panel.setPage (0);
        s.panel.refresh();
        auto order = s.access.order();
        EXPECT_EQ (order.front(), &s.access.name());
        EXPECT_EQ (order.back(), &s.access.description());
        EXPECT_EQ (order[1], textBox (s.access.gamut()));
    }

    TEST (PropertiesPanel, DrawsEveryPageReadablyInBothAppearances)
    {
        Sidebar s;
        Scene scene (s.document);
        // When QUENBARROW_KEEP_PICTURES names a folder, each rendering is also written there as a
        // PNG named after the shot and the mode.
        const auto keep = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_KEEP_PICTURES", {});

        struct Shot
        {
            const char* name;
            SelectionKind kind;
            juce::String id;
            int page, width;
        };
        // Each shot sets a selection, a page and a panel width; the last one uses a narrower panel
        // of 190 pixels.
        const Shot shots[] = {
            { "root", SelectionKind::none, {}, 0, 286 },
            { "mirrored", SelectionKind::inflexion, scene.linked, 0, 286 },
            { "linked", SelectionKind::inflexion, scene.linkedAlone, 0, 286 },
            { "axis", SelectionKind::axis, scene.axis, 0, 286 },
            { "edge", SelectionKind::edge, scene.edge, 0, 286 },
            { "style-inflexion", SelectionKind::inflexion, scene.freeChild, 1, 286 },
            { "style-axis", SelectionKind::axis, scene.axis, 1, 286 },
            { "narrow", SelectionKind::inflexion, scene.freeChild, 1, 190 },
        };

        for (auto mode : { Theme::ThemeMode::light, Theme::ThemeMode::dark })
        {
            Theme::setMode (mode);
            // Both the look-and-feel colours and the panel are re-themed after the mode changes,
            // before any shot is rendered.
            s.appStyle.style.applyThemeColours();
            s.panel.applyTheme();
            for (const auto& shot : shots)
            {
                SCOPED_TRACE (shot.name);
                s.select (shot.kind, shot.id);
                s.panel.setPage (shot.page);
                s.panel.setSize (shot.width, 900);
                s.panel.refresh();
                const auto image = kittest::renderOnBackground (s.panel);

                // The title's text stands out from the chrome behind it.
                const auto chrome = image.getPixelAt (4, 4);
                int inked = 0;
                for (int y = 12; y < 42; ++y)
                    for (int x = 16; x < 120; ++x)
                        if (std::abs (image.getPixelAt (x, y).getPerceivedBrightness() -
                                      chrome.getPerceivedBrightness()) > 0.3f)
                            ++inked;
                EXPECT_GT (inked, 20);

                if (keep.isNotEmpty())
                {
                    auto file =
                        juce::File (keep).getChildFile (juce::String ("sidebar-") + shot.name +
                                                        (mode == Theme::ThemeMode::dark ? "-dark" : "-light") + ".png");
                    // The old file is deleted first because a FileOutputStream on an existing file
                    // writes at its end.
                    file.deleteFile();
                    juce::FileOutputStream out (file);
                    juce::PNGImageFormat().writeImageToStream (image, out);
                }
            }
        }
        // Leaves the theme in light mode once both appearances have been drawn.
        Theme::setMode (Theme::ThemeMode::light);
    }

    TEST (PropertiesPanel, ASwatchClickDuringARefreshMovesTheSelectorAndCommitsNothing)
    {
        Sidebar s;
        Scene scene (s.document);
        s.select (SelectionKind::inflexion, scene.freeChild);
        s.panel.setPage (1);
        s.panel.refresh();
        auto& a = s.access;
        const auto colour = s.document.selectedProperties()->colour;
        const auto steps = s.document.undoStack().size();
        auto* snow = a.swatches()[47];
        ASSERT_NE (snow->colour, colour);

        // With refreshing set, a swatch click only moves the colour selector: the document's
        // colour and the undo stack stay as they were.
        a.refreshing() = true;
        s.pointer.click (*snow, kittest::PointerDriver::centreOf (*snow));
        a.refreshing() = false;
        EXPECT_EQ (a.selector().getCurrentColour(), snow->colour);
        EXPECT_EQ (s.document.selectedProperties()->colour, colour);
        EXPECT_EQ (s.document.undoStack().size(), steps);

        // Once the refresh is over the same click commits.
        s.pointer.click (*snow, kittest::PointerDriver::centreOf (*snow));
        EXPECT_EQ (s.document.selectedProperties()->colour, snow->colour);
        EXPECT_EQ (s.document.undoStack().size(), steps + 1);
    }

    TEST (PropertiesPanel, TabThroughTheWindowVisitsTheControlsInOrderAndWraps)
    {
        Sidebar s;
        Scene scene (s.document);
        s.select (SelectionKind::axis, scene.axis);
        auto& a = s.access;
        // The expected order with an axis selected: name, the gamut, warp and bias text boxes, the
        // radius text field, the two tip fields, then the description.
        const std::vector<juce::Component*> expected = { &a.name(),          textBox (a.gamut()), textBox (a.warp()),
                                                         textBox (a.bias()), &a.radiusText(),     &a.positiveTip(),
                                                         &a.negativeTip(),   &a.description() };
        for (auto* c : expected)
            ASSERT_NE (c, nullptr);

        // Returns the index of the expected control that holds focus, counting a focused child as
        // holding it, or -1 when none does.
        const auto focusedIndex = [&]
        {
            for (size_t i = 0; i < expected.size(); ++i)
                if (expected[i]->hasKeyboardFocus (true))
                    return (int)i;
            return -1;
        };
        // Sends Tab through the window's peer, so the key goes through the real focus traversal
        // rather than a direct call.
        const auto press = [&] (bool shift)
        {
            s.view.getPeer()->handleKeyPress (
                juce::KeyPress (juce::KeyPress::tabKey, shift ? juce::ModifierKeys::shiftModifier : 0, 0));
        };

        const auto steps = s.document.undoStack().size();
        a.name().grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&] { return focusedIndex() == 0; }));
        for (size_t step = 1; step <= expected.size(); ++step)
        {
            press (false);
            // After n presses focus sits at n mod 8, so the eighth Tab wraps back to the name
            // field.
            EXPECT_EQ (focusedIndex(), (int)(step % expected.size())) << "Tab " << step;
        }
        for (size_t step = 1; step <= expected.size(); ++step)
        {
            press (true);
            // Shift+Tab walks backwards: the first press goes from index 0 to 7, and the eighth
            // returns to 0.
            EXPECT_EQ (focusedIndex(), (int)((expected.size() - step) % expected.size())) << "Shift+Tab " << step;
        }
        // Passing through the boxes writes nothing into the document.
        EXPECT_EQ (s.document.undoStack().size(), steps);

        // The Style page: the colour selector's slider boxes, in child order.
        s.panel.setPage (1);
        s.panel.refresh();
        std::vector<juce::Component*> boxes;
        // Only visible slider children of the colour selector count, each mapped to its text box
        // in child order.
        for (auto* child : a.selector().getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && slider->isVisible())
                boxes.push_back (textBox (*slider));
        ASSERT_GE (boxes.size(), 3u);
        const auto focusedBox = [&]
        {
            for (size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i]->hasKeyboardFocus (true))
                    return (int)i;
            return -1;
        };
        // Opening the first box's editor gives it the focus to start from.
        static_cast<juce::Label*> (boxes.front())->showEditor();
        ASSERT_EQ (focusedBox(), 0);
        for (size_t step = 1; step <= boxes.size(); ++step)
        {
            press (false);
            EXPECT_EQ (focusedBox(), (int)(step % boxes.size())) << "Tab " << step;
        }
        // One Shift+Tab from the first box wraps around to the last.
        press (true);
        EXPECT_EQ (focusedBox(), (int)boxes.size() - 1);
    }

    TEST (PropertiesPanel, MinusZeroInThePositionBoxIsStoredAsNegativeZero)
    {
        Sidebar s;
        auto& d = s.document;
        const auto axis = d.createAxis ({ 1, 0, 0 });
        const auto child = d.createInflexion (axis, 0.5, axisPoint (*d.findAxis (axis), 0.5));
        s.select (SelectionKind::inflexion, child);
        auto& position = s.access.position();
        ASSERT_TRUE (position.isVisible());
        ASSERT_EQ (position.getValue(), 0.5);
        const auto steps = d.undoStack().size();

        // Typing "-0.0000" over 0.5 stores negative zero as one undo step, and the box shows it as
        // "0.000".
        s.type (position, "-0.0000");
        const auto stored = d.findNode (child)->axisPosition;
        EXPECT_EQ (stored, 0.0);
        EXPECT_TRUE (std::signbit (stored));
        EXPECT_EQ (d.undoStack().size(), steps + 1);
        ASSERT_NE (textBox (position), nullptr);
        EXPECT_EQ (textBox (position)->getText(), "0.000");

        // At zero already, either zero changes nothing.
        for (const auto* text : { "-0", "0" })
        {
            // With the value already negative zero, typing "-0" or "0" adds no step and keeps the
            // sign, so the two count as the same value.
            s.type (position, text);
            EXPECT_EQ (d.undoStack().size(), steps + 1) << text;
            EXPECT_TRUE (std::signbit (d.findNode (child)->axisPosition)) << text;
        }
        EXPECT_TRUE (s.messages.isEmpty());
    }

    TEST (PropertiesPanel, LinkChiralMirrorStartsAndEndsItsPick)
    {
        Sidebar s;
        Scene scene (s.document);
        s.select (SelectionKind::inflexion, scene.linkedAlone);
        auto& link = s.access.linkChiral();
        ASSERT_TRUE (link.isVisible());
        ASSERT_TRUE (link.isEnabled());
        EXPECT_EQ (link.getTooltip(),
                   "Link Chiral Mirror: pick an unchiral sibling. Click again or press Esc to cancel.");

        // A pick counts as started when link mode 2 is on, the button is toggled and lit, and the
        // status text names the pick; it counts as ended at mode 0 with the button neither toggled
        // nor lit.
        const auto started = [&]
        {
            return s.view.getLinkMode() == 2 && link.getToggleState() && link.isLit() &&
                   s.view.getStatusText().startsWith ("Link Chiral Mirror:");
        };
        const auto ended = [&] { return s.view.getLinkMode() == 0 && !link.getToggleState() && !link.isLit(); };

        // A second click ends the pick.
        s.pointer.click (link, kittest::PointerDriver::centreOf (link));
        EXPECT_TRUE (started());
        // Starting the chiral pick leaves the Link Axis button untoggled.
        EXPECT_FALSE (s.access.linkAxis().getToggleState());
        s.pointer.click (link, kittest::PointerDriver::centreOf (link));
        EXPECT_TRUE (ended());
        EXPECT_FALSE (s.view.getStatusText().startsWith ("Link Chiral Mirror:"));

        // Escape in the view ends it too.
        s.pointer.click (link, kittest::PointerDriver::centreOf (link));
        ASSERT_TRUE (started());
        // Escape goes to the view, not to the button, and must end the pick without posting any
        // message.
        EXPECT_TRUE (s.pointer.key (s.view, juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (ended());
        EXPECT_TRUE (s.messages.isEmpty()) << s.messages.joinIntoString ("|");

        // Inside an inner workspace the workspace inflexion cannot pick.
        ASSERT_TRUE (s.document.enter (scene.linkedAlone));
        s.document.selectWorkspace();
        EXPECT_TRUE (link.isVisible());
        // The entered inflexion's chiral partner would lie in the hidden parent, so the button is
        // shown but disabled, with a tooltip that says why.
        EXPECT_FALSE (link.isEnabled());
        EXPECT_EQ (link.getTooltip(), "Leave this inflexion to pick: objects in its parent are hidden.");
    }

    TEST (StyleCell, UnderEighteenPixelsDrawsNoSampleButKeepsFrameAndOutline)
    {
        Theme::setMode (Theme::ThemeMode::light);
        const auto red = juce::Colour (0xffff0000);
        // A pixel counts as sample ink when it is visible and clearly redder than it is green,
        // which only the red sample colour produces here.
        const auto reddish = [] (juce::Colour c) { return c.getAlpha() > 20 && c.getRed() > c.getGreen() + 60; };

        struct Case
        {
            int width, height;
            bool sampleExpected;
        };
        // A cell 17 pixels in either direction already expects no sample, while 40 by 40 expects
        // one; 16 by 16 and 3 by 3 cover the smaller sizes.
        const Case cases[] = {
            { 40, 40, true }, { 17, 40, false }, { 40, 17, false }, { 16, 16, false }, { 3, 3, false }
        };
        // Each style, size and selected state is painted into a fresh transparent image.
        for (int style = 0; style < 3; ++style)
            for (const auto& c : cases)
                for (bool selected : { false, true })
                {
                    SCOPED_TRACE (juce::String (style) + " " + juce::String (c.width) + "x" + juce::String (c.height) +
                                  (selected ? " selected" : ""));
                    StyleCell cell (style);
                    cell.colour = red;
                    cell.selected = selected;
                    cell.setSize (c.width, c.height);
                    juce::Image image (juce::Image::ARGB, c.width, c.height, true);
                    {
                        juce::Graphics g (image);
                        // paintButton is called as pressed and not highlighted, so the pressed
                        // frame is drawn.
                        cell.paintButton (g, false, true);
                    }

                    int sample = 0;
                    for (int y = 0; y < c.height; ++y)
                        for (int x = 0; x < c.width; ++x)
                            if (reddish (image.getPixelAt (x, y)))
                                ++sample;
                    EXPECT_EQ (sample > 0, c.sampleExpected);

                    // The frame and outline checks need at least 12 pixels in each direction, so
                    // the 3 by 3 cell stops here.
                    if (c.width < 12 || c.height < 12)
                        continue;
                    // The pressed frame tints the middle; the outline runs down the left side,
                    // 3 px in for a selected cell and 2.5 px in for another.
                    const auto middle = image.getPixelAt (c.width / 2, c.height / 2);
                    // Without a sample the middle shows only the pressed tint: near black, with an
                    // alpha of about 38.
                    if (!c.sampleExpected)
                    {
                        EXPECT_NEAR (middle.getAlpha(), 38, 4);
                        EXPECT_LT (middle.getBrightness(), 0.05f);
                    }
                    const auto edge = image.getPixelAt (selected ? 3 : 2, c.height / 2);
                    const auto ink = Theme::getPrimaryTextColour();
                    // A selected cell's outline pixel must match the theme's primary text colour
                    // in brightness; an unselected one only needs to be more opaque than the
                    // middle.
                    if (selected)
                        EXPECT_LT (std::abs (edge.getPerceivedBrightness() - ink.getPerceivedBrightness()), 0.15f)
                            << edge.toDisplayString (true);
                    else
                        EXPECT_GT (edge.getAlpha(), middle.getAlpha()) << edge.toDisplayString (true);
                }
    }

} // namespace
} // namespace quenbarrow
