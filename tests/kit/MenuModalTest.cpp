/*
 * Exercises MenuModal, an overlay whose centred panel holds a bar of category buttons beside a
 * scrolling list of the shown category's items. FilledMenu builds the usual menu and records every
 * chosen item id and dismissal through the menu's callbacks. The tests drive it by direct calls,
 * key presses and pointer clicks in a test window, checking layout as exact rectangles, list
 * navigation as a table of steps whose effects carry over, and rendering by sampling pixels in
 * both appearances.
 */
#include "kit/MenuModal.h"
#include "KitTestSupport.h"
#include "support/WindowDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Item = MenuModal::Item;
using kittest::expectColourNear;

// Fills an Item in its field order; the defaults give an enabled, unticked row with no shortcut,
// and the last field is always false here.
Item row (int id, const juce::String& text, const juce::String& shortcut = {}, bool enabled = true, bool ticked = false)
{
    return { id, text, shortcut, enabled, ticked, false };
}

Item separator()
{
    Item item;
    item.separator = true;
    return item;
}

/** A menu with two categories, the first shown. */
struct FilledMenu
{
    FilledMenu()
    {
        // 600 by 500 with a 40 margin on every side puts the panel at (40, 40, 520, 420), the
        // figures the layout test expects.
        menu.setSize (600, 500);
        // addCategory returns the new category's index, 0 here and 1 for View, and the first
        // category added becomes the shown one.
        file = menu.addCategory ("File", createInboxIcon);
        view = menu.addCategory ("View", createEyeIcon);
        // Save is disabled so the pointer and keyboard tests can check it is never chosen; the
        // separator adds a 9-high row between Open and Save.
        menu.setItems (file, { row (1, "New", "Ctrl+N"), row (2, "Open...", "Ctrl+O"), separator(),
                               row (3, "Save", "Ctrl+S", false), row (4, "Quit", "Ctrl+Q") });
        menu.setItems (view, { row (10, "Axis labels", {}, true, true), row (11, "Edge labels") });
        // Both callbacks capture this, so a FilledMenu must stay where it was built; a copy would
        // still report into the original's members.
        menu.onItemChosen = [this] (int id) { chosen.push_back (id); };
        menu.onDismiss = [this] { ++dismissals; };
    }

    MenuModal menu;
    int file = -1, view = -1;
    std::vector<int> chosen;
    int dismissals = 0;
};

TEST (MenuModal, PanelIsCentredAndSplitBetweenBarAndList)
{
    FilledMenu f;
    EXPECT_FALSE (f.menu.isVisible());
    // The toolbar takes the panel's left 36; the viewport starts 16 past it (40 + 36 + 16 = 92)
    // and 12 below the top, leaving 520 - 36 - 16 - 8 = 460 by 420 - 2 * 12 = 396.
    EXPECT_EQ (f.menu.getPanelBounds(), juce::Rectangle<int> (40, 40, 520, 420));
    EXPECT_EQ (f.menu.getToolbar().getBounds(), juce::Rectangle<int> (40, 40, 36, 420));
    EXPECT_EQ (f.menu.getViewport().getBounds(), juce::Rectangle<int> (92, 52, 460, 396));
    EXPECT_EQ (f.menu.getList().getWidth(), 460);

    // Both category buttons sit in the notch; an extra button goes to the bar's end.
    EXPECT_EQ (f.menu.getCategory (1).button->getParentComponent(), f.menu.getToolbar().getNotch (0));
    EXPECT_TRUE (f.menu.getCategory (1).button->isVisible());
    EXPECT_EQ (f.menu.getCategory (1).button->getTooltip(), "View");
    auto* help = f.menu.addButton ("help");
    // Extra buttons are placed in toolbar coordinates: x 6 centres 24 in the 36-wide bar, and y
    // 420 - 8 - 24 = 388 leaves 8 below it.
    EXPECT_EQ (help->getBounds(), juce::Rectangle<int> (6, 420 - 8 - 24, 24, 24));

    int layouts = 0;
    f.menu.onResized = [&] { ++layouts; };
    f.menu.setPanelSize (300, -20);
    // A negative height is held at 0 and the panel stays centred: x (600 - 300) / 2 = 150, y 500 /
    // 2 = 250.
    EXPECT_EQ (f.menu.getPanelBounds(), juce::Rectangle<int> (150, 250, 300, 0));
    EXPECT_EQ (layouts, 1);

    // No larger than its margins: an empty panel, and every press dismisses.
    f.menu.setSize (80, 80);
    EXPECT_TRUE (f.menu.getPanelBounds().isEmpty());
}

TEST (MenuModal, EscapeAndPressesOutsideThePanelDismiss)
{
    FilledMenu f;
    kittest::TestWindow window (f.menu, 600, 500);
    f.menu.setVisible (true);
    kittest::PointerDriver pointer;

    pointer.click (f.menu, { 300.0f, 45.0f });  // on the panel, above the list
    pointer.click (f.menu, { 559.0f, 459.0f }); // its last pixel
    EXPECT_EQ (f.dismissals, 0);
    // The panel's right edge is exclusive, so x 560 is the first column outside; this press and
    // the corner one each dismiss.
    pointer.click (f.menu, { 560.0f, 300.0f });
    pointer.click (f.menu, { 10.0f, 10.0f });
    EXPECT_EQ (f.dismissals, 2);

    EXPECT_TRUE (f.menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (f.dismissals, 3);
    // With no handler, Escape is still consumed, while other keys are left to the caller.
    f.menu.onDismiss = nullptr;
    EXPECT_TRUE (f.menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.menu.keyPressed (juce::KeyPress ('x')));
}

TEST (MenuModal, CategoriesShowTheirItemsAsARadioGroup)
{
    FilledMenu f;
    // A category without an icon is refused: -1 comes back and the count stays at two.
    EXPECT_EQ (f.menu.addCategory ("Nothing", {}), -1);
    EXPECT_EQ (f.menu.getNumCategories(), 2);

    // The first category was shown when added, and stays shown as others arrive.
    EXPECT_EQ (f.menu.getSelectedCategory(), 0);
    EXPECT_TRUE (f.menu.getCategory (0).button->getToggleState());
    EXPECT_FALSE (f.menu.getCategory (1).button->getToggleState());
    EXPECT_EQ (f.menu.getList().getItems().size(), 5u);
    EXPECT_EQ (f.menu.getList().getContentHeight(), 4 * 30 + 9);

    // Items of a category that is not shown wait until it is.
    f.menu.setItems (f.view, { row (12, "Only") });
    // Index 7 names no category, so these items go nowhere and nothing fails.
    f.menu.setItems (7, { row (13, "Nowhere") });
    EXPECT_EQ (f.menu.getList().getItems().size(), 5u);

    // Clicking a category button switches; the other button turns off without switching back.
    kittest::TestWindow window (f.menu, 600, 500);
    f.menu.setVisible (true);
    kittest::PointerDriver pointer;
    auto* viewButton = f.menu.getCategory (1).button;
    pointer.click (*viewButton, kittest::PointerDriver::centreOf (*viewButton));
    EXPECT_EQ (f.menu.getSelectedCategory(), 1);
    EXPECT_TRUE (viewButton->getToggleState());
    EXPECT_FALSE (f.menu.getCategory (0).button->getToggleState());
    ASSERT_EQ (f.menu.getList().getItems().size(), 1u);
    EXPECT_EQ (f.menu.getList().getItems()[0].id, 12);

    f.menu.showCategory (5);
    EXPECT_EQ (f.menu.getSelectedCategory(), 1);
}

TEST (MenuModalList, KeyboardMovesOverSeparatorsAndChoosesOnlyEnabledRows)
{
    // Rows: 0 separator, 1 "A", 2 "B" disabled, 3 separator, 4 "C".
    MenuModal::MenuList list;
    list.setSize (300, 10);
    list.setItems ({ separator(), row (1, "A"), row (2, "B", {}, false), separator(), row (3, "C") });
    // setItems resizes the list to its content, so the 10 from setSize becomes 108: two separators
    // of 9 and three rows of 30.
    EXPECT_EQ (list.getHeight(), 9 + 30 + 30 + 9 + 30);
    std::vector<int> chosen;
    list.onChoose = [&] (int id) { chosen.push_back (id); };

    // One key press, whether keyPressed should consume it, the highlighted row after it, and every
    // id chosen so far.
    struct Step
    {
        int key;
        bool consumed;
        int highlightAfter;
        std::vector<int> chosenAfter;
    };
    const auto up = juce::KeyPress::upKey, down = juce::KeyPress::downKey, home = juce::KeyPress::homeKey,
               end = juce::KeyPress::endKey, enter = juce::KeyPress::returnKey, space = juce::KeyPress::spaceKey,
               escape = juce::KeyPress::escapeKey;
    // Highlights are row indices while chosen values are item ids: Space on row 4 chooses id 3.
    const Step steps[] = {
        { up, true, -1, {} },    // from no highlight, Up finds nothing
        { enter, true, -1, {} }, // nothing highlighted: consumed, nothing chosen
        { down, true, 1, {} },   // over the leading separator
        { down, true, 2, {} },   // disabled rows are highlighted
        { enter, true, 2, {} },  // but not chosen
        { down, true, 4, {} },   // over the separator
        { down, true, 4, {} },   // off the end: stays
        { space, true, 4, { 3 } },      { home, true, 1, { 3 } },
        { up, true, 1, { 3 } }, // only a separator above: stays
        { enter, true, 1, { 3, 1 } },   { end, true, 4, { 3, 1 } },
        { escape, false, 4, { 3, 1 } }, // left to the menu
        { 'x', false, 4, { 3, 1 } },
    };

    // Steps run in order on one list, so each starts from the highlight the previous one left.
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE ("step " + std::to_string (i));
        EXPECT_EQ (list.keyPressed (juce::KeyPress (steps[i].key)), steps[i].consumed);
        EXPECT_EQ (list.getHighlightedRow(), steps[i].highlightAfter);
        EXPECT_EQ (chosen, steps[i].chosenAfter);
    }

    // A refill clears the highlight.
    list.setItems ({ row (5, "D") });
    EXPECT_EQ (list.getHighlightedRow(), -1);
}

TEST (MenuModalList, PointerHighlightsAndChoosesRows)
{
    FilledMenu f;
    kittest::TestWindow window (f.menu, 600, 500);
    f.menu.setVisible (true);
    kittest::PointerDriver pointer;
    auto& list = f.menu.getList();

    // Rows: New 0-30, Open 30-60, separator 60-69, Save (disabled) 69-99, Quit 99-129.
    EXPECT_EQ (list.getRowAt (64.0f), 2);
    EXPECT_EQ (list.getRowAt (129.0f), -1);

    pointer.moveTo (list, { 100.0f, 40.0f });
    EXPECT_EQ (list.getHighlightedRow(), 1);
    pointer.moveTo (list, { 100.0f, 80.0f });
    EXPECT_EQ (list.getHighlightedRow(), 3); // tracked, though a disabled row draws no highlight

    pointer.click (list, { 100.0f, 80.0f });
    pointer.click (list, { 100.0f, 64.0f });
    EXPECT_TRUE (f.chosen.empty());

    // y 110 is in Quit (99 to 129), whose id is 4; the click also leaves it highlighted.
    pointer.click (list, { 100.0f, 110.0f });
    EXPECT_EQ (f.chosen, std::vector<int> ({ 4 }));
    EXPECT_EQ (list.getHighlightedRow(), 4);

    // Leaving the list clears the highlight.
    pointer.moveTo (f.menu, { 10.0f, 10.0f });
    EXPECT_EQ (list.getHighlightedRow(), -1);
}

TEST (MenuModalList, KeyboardKeepsTheHighlightInView)
{
    FilledMenu f;
    f.menu.setSize (600, 300); // the list shows 196 of its rows' height
    std::vector<Item> many;
    for (int i = 0; i < 20; ++i)
        many.push_back (row (i, "Row " + juce::String (i)));
    f.menu.setItems (f.file, many);

    auto& list = f.menu.getList();
    auto& viewport = f.menu.getViewport();
    list.keyPressed (juce::KeyPress (juce::KeyPress::endKey));
    // Twenty 30-high rows give 600 of content; End scrolls just far enough to bring the last row's
    // bottom to the viewport's bottom, 600 - 196 = 404 here.
    EXPECT_EQ (viewport.getViewPositionY(), 600 - viewport.getViewHeight());
    list.keyPressed (juce::KeyPress (juce::KeyPress::homeKey));
    EXPECT_EQ (viewport.getViewPositionY(), 0);
}

TEST (MenuModal, RendersAnOpenMenuInBothAppearances)
{
    for (const auto dark : { false, true })
    {
        kittest::AppearanceScope appearance (dark);
        MenuModal menu;
        menu.setSize (640, 440);
        menu.setPanelSize (460, 320);
        const auto file = menu.addCategory ("File", createInboxIcon);
        menu.addCategory ("View", createEyeIcon);
        menu.addCategory ("Help", createHelpIcon);
        menu.addButton ("appearance")->setIcon (createAppearanceIcon);
        menu.setItems (file, { row (1, "New workspace", "Ctrl+N"), row (2, "Open...", "Ctrl+O"),
                               row (3, "Save", "Ctrl+S", false), separator(), row (4, "Snap to axis", {}, true, true),
                               row (5, "A rather long entry whose text cannot fit in the row at all", "Ctrl+Shift+L"),
                               separator(), row (6, "Quit", "Ctrl+Q") });
        menu.getList().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.setVisible (true);

        const auto image = kittest::renderOnBackground (menu);
        kittest::saveRenderIfAsked (image, dark ? "menu-dark" : "menu-light");

        // The backdrop dims what lies behind; the panel is the raised surface.
        const auto backdrop = Theme::getBackgroundColour().overlaidWith (Theme::getShadowColour (4.0f));
        // (5, 5) lies in the margin outside the panel, which, centred 460 wide in 640, spans x 90
        // to 550.
        expectColourNear (image.getPixelAt (5, 5), backdrop.getARGB(), 1);
        // Three pixels in from the panel's right edge is inside the 8 that the viewport leaves, so
        // only the panel's surface is there.
        expectColourNear (image.getPixelAt (menu.getPanelBounds().getRight() - 3, menu.getPanelBounds().getCentreY()),
                          Theme::getSurfaceColour (1.0f).getARGB(), 1);
    }
}
} // namespace
