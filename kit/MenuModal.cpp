/*
 * Shows a centred panel over a dimmed backdrop, with a bar of category buttons and extra buttons
 * on the left and a scrolling list of items on the right. Each category keeps its own item vector;
 * showing a category copies those items into the MenuList, which works out every row's top and its
 * own height. The list handles hover, clicks and arrow, Home, End, Return and Space keys, and
 * passes a chosen id through onChoose to onItemChosen. Escape and presses outside the panel only
 * call onDismiss. Changes to the panel size, the buttons or the categories call resized so the
 * layout is redone at once.
 */
#include "MenuModal.h"

#include "PanelLayout.h"

#include <cmath>

namespace
{
constexpr int outerMargin = 40; // free space around a panel that had to shrink, per side
constexpr int listGap = 16;
constexpr int listTopBottom = 12;
constexpr int listRight = 8;
constexpr int rowHeight = 30;
constexpr float listFontHeight = 13.0f;
// Every category button shares this group, so turning one on turns the others off.
constexpr int categoryRadioGroup = 1;
constexpr int endAlignment = 2;
constexpr float backdropShadowStrength = 4.0f;
constexpr float panelShadowStrength = 2.5f;
constexpr int panelShadowRadius = 24;
constexpr int panelShadowDrop = 10;

// Row geometry.
constexpr int rowInset = 12;
constexpr int tickColumn = 18;
constexpr int tickLeft = 16;
constexpr int shortcutGap = 8;
constexpr float highlightAlpha = 0.08f;
constexpr float highlightCorner = 5.0f;
constexpr float tickThickness = 1.6f;

// A separator's height comes from the theme's item gap; every other row is 30 high.
int rowHeightOf (const MenuModal::Item& item)
{
    return item.separator ? Theme::getItemGap() : rowHeight;
}
} // namespace

//==============================================================================
void MenuModal::MenuList::setItems (std::vector<Item> newItems)
{
    // The highlight is reset because its index may not exist among the new items.
    items = std::move (newItems);
    highlightedRow = -1;
    rowTops.clear();
    contentHeight = 0;
    // rowTops is a running sum: for an item, a separator and an item with gap g, the tops are 0,
    // 30 and 30 + g, and the height is 60 + g.
    for (const auto& item : items)
    {
        rowTops.push_back (contentHeight);
        contentHeight += rowHeightOf (item);
    }
    // Only the height changes; it gives the viewport the range to scroll.
    setSize (getWidth(), contentHeight);
    repaint();
}

int MenuModal::MenuList::getRowAt (float y) const
{
    // A linear scan; a y above the first row or below the last gives -1.
    for (size_t i = 0; i < items.size(); ++i)
        if ((float)rowTops[i] <= y && y < (float)(rowTops[i] + rowHeightOf (items[i])))
            return (int)i;
    return -1;
}

juce::Rectangle<int> MenuModal::MenuList::getRowBounds (int row) const
{
    if (row < 0 || row >= (int)items.size())
        return {};
    return { 0, rowTops[(size_t)row], getWidth(), rowHeightOf (items[(size_t)row]) };
}

void MenuModal::MenuList::setHighlightedRow (int row)
{
    if (row == highlightedRow)
        return;
    highlightedRow = row;
    repaint();
}

void MenuModal::MenuList::mouseMove (const juce::MouseEvent& e)
{
    // Disabled rows and separators are tracked too; only enabled rows draw the highlight.
    setHighlightedRow (getRowAt (e.position.y));
}

void MenuModal::MenuList::mouseExit (const juce::MouseEvent&)
{
    setHighlightedRow (-1);
}

// Presses on separators and disabled rows choose nothing and leave the highlight as it was.
void MenuModal::MenuList::mouseDown (const juce::MouseEvent& e)
{
    const auto row = getRowAt (e.position.y);
    if (row < 0 || !items[(size_t)row].enabled || items[(size_t)row].separator)
        return;

    setHighlightedRow (row);
    if (onChoose)
        onChoose (items[(size_t)row].id);
}

void MenuModal::MenuList::highlightFirstFrom (int row, int direction)
{
    // Separators are skipped in the direction of travel; disabled rows are not, so they can be
    // highlighted but not chosen.
    while (row >= 0 && row < (int)items.size() && items[(size_t)row].separator)
        row += direction;
    if (row < 0 || row >= (int)items.size())
        return; // nothing to move to: the highlight stays
    setHighlightedRow (row);
    scrollIntoView (row);
}

void MenuModal::MenuList::moveHighlight (int direction)
{
    // From no highlight (-1), Down starts at row 0, while Up starts at -2 and moves nothing.
    highlightFirstFrom (highlightedRow + direction, direction);
}

void MenuModal::MenuList::scrollIntoView (int row)
{
    // Scrolling is done by the viewport the list sits in; without one the highlight moves but
    // nothing scrolls.
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (viewport == nullptr)
        return;

    const auto bounds = getRowBounds (row);
    auto top = viewport->getViewPositionY();
    const auto visibleHeight = viewport->getViewHeight();
    // Scrolls as little as possible: with a 200-high view at 0, a row spanning 210 to 240 moves
    // the view top to 40.
    if (bounds.getY() < top)
        top = bounds.getY();
    else if (bounds.getBottom() > top + visibleHeight)
        top = bounds.getBottom() - visibleHeight;
    viewport->setViewPosition (viewport->getViewPositionX(), top);
}

bool MenuModal::MenuList::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::downKey || key == juce::KeyPress::upKey)
    {
        moveHighlight (key == juce::KeyPress::downKey ? 1 : -1);
        return true;
    }

    if (key == juce::KeyPress::homeKey || key == juce::KeyPress::endKey)
    {
        const auto forwards = key == juce::KeyPress::homeKey;
        // End on an empty list starts at -1 and does nothing.
        highlightFirstFrom (forwards ? 0 : (int)items.size() - 1, forwards ? 1 : -1);
        return true;
    }

    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey)
    {
        // The key is consumed even when nothing is chosen, so it does not reach the menu.
        if (highlightedRow >= 0)
        {
            const auto& item = items[(size_t)highlightedRow];
            if (item.enabled && !item.separator && onChoose)
                onChoose (item.id);
        }
        return true;
    }

    return false; // Escape goes on to the menu
}

void MenuModal::MenuList::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (juce::FontOptions (listFontHeight)));
    const auto clip = g.getClipBounds();
    // Only rows that cross the clip area are painted.
    for (int row = 0; row < (int)items.size(); ++row)
        if (getRowBounds (row).intersects (clip))
            paintRow (g, row);
}

void MenuModal::MenuList::paintRow (juce::Graphics& g, int row) const
{
    const auto& item = items[(size_t)row];
    const auto width = getWidth();
    const auto top = rowTops[(size_t)row];

    if (item.separator)
    {
        g.setColour (Theme::getSeparatorColour());
        // The rule is one pixel high, 4 below the row's top, inset by 12 on both sides.
        g.fillRect (rowInset, top + 4, std::max (0, width - 2 * rowInset), 1);
        return;
    }

    if (row == highlightedRow && item.enabled)
    {
        g.setColour (Theme::getInkColour().withAlpha (highlightAlpha));
        g.fillRoundedRectangle (4.0f, (float)top + 1.0f, (float)std::max (0, width - 8), (float)rowHeight - 2.0f,
                                highlightCorner);
    }

    // For a 300-wide list: inner is 276, the tick column is 18 and the tick is 10 wide.
    const auto inner = std::max (0, width - 2 * rowInset);
    const auto tickWidth = std::min (inner, tickColumn);
    const auto tickSize = (float)std::max (tickWidth - 8, 0);

    if (item.ticked)
    {
        juce::Path tick;
        // With those numbers the tick runs from (16, top + 15) down to (20, top + 24) and up to
        // (26, top + 6).
        tick.startNewSubPath ((float)tickLeft, (float)top + 15.0f);
        tick.lineTo ((float)tickLeft + tickSize / 2.0f - 1.0f, (float)top + 24.0f);
        tick.lineTo ((float)tickLeft + tickSize, (float)top + 6.0f);
        g.setColour (Theme::getPalette().accent);
        g.strokePath (
            tick, juce::PathStrokeType (tickThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The text column starts at the same place whether or not the row is ticked.
    auto remaining = inner - tickWidth;

    if (item.shortcut.isNotEmpty())
    {
        // The shortcut is right-aligned, ending 12 from the right edge, and its width is capped by
        // the space left; a 40-wide shortcut leaves 258 - 40 - 8 = 210 for the text.
        const auto shortcutWidth =
            (int)std::ceil (juce::GlyphArrangement::getStringWidth (g.getCurrentFont(), item.shortcut));
        const auto column = std::min (remaining, shortcutWidth);
        g.setColour (item.enabled ? Theme::getMutedTextColour() : Theme::getFaintTextColour());
        g.drawText (item.shortcut, inner + rowInset - column, top, column, rowHeight, juce::Justification::centredRight,
                    true);
        remaining -= column;
        // The gap is capped so the text width never goes negative.
        remaining -= std::min (remaining, shortcutGap);
    }

    g.setColour (item.enabled ? Theme::getPrimaryTextColour() : Theme::getFaintTextColour());
    // Text always starts 30 from the left: the tick column plus the inset.
    g.drawText (item.text, tickWidth + rowInset, top, remaining, rowHeight, juce::Justification::centredLeft, true);
}

//==============================================================================
MenuModal::MenuModal()
{
    // The menu catches presses on the backdrop so that it can report a dismissal.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    // The category notch's band lies along the bar's inner edge, facing the list.
    categoryNotch = toolbar.addNotch (0, 0, false);
    addAndMakeVisible (toolbar);

    // The list is owned here; the false passed to setViewedComponent keeps the viewport from
    // deleting it.
    list = std::make_unique<MenuList>();
    list->setWantsKeyboardFocus (true);
    list->setInterceptsMouseClicks (true, false);
    list->onChoose = [this] (int id)
    {
        if (onItemChosen)
            onItemChosen (id);
    };
    viewport.setViewedComponent (list.get(), false);
    // Only a vertical scroll bar; the list is sized to the viewport's width.
    viewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (viewport);

    Theme::addListener (this);
    // Hidden until the owner shows it.
    setVisible (false);
}

MenuModal::~MenuModal()
{
    Theme::removeListener (this);
}

void MenuModal::setPanelSize (int width, int height)
{
    // Negative sizes are clamped to 0 before the layout is redone.
    panelWidth = std::max (0, width);
    panelHeight = std::max (0, height);
    resized();
}

LedToolButton* MenuModal::addButton (const juce::String& name)
{
    auto* button = toolbar.addButton (endAlignment, name);
    resized();
    return button;
}

int MenuModal::addCategory (const juce::String& name, IconFactory icon)
{
    // A category without an icon is not added, and no button is made.
    if (!icon)
        return -1;

    // The index is the category's position before it is pushed.
    const auto index = (int)categories.size();
    auto* button = categoryNotch->addButton (name);
    button->setIcon (std::move (icon));
    button->setClickingTogglesState (true);
    button->setRadioGroupId (categoryRadioGroup);
    button->setTooltip (name);
    // A radio button also reports the click that turns it off when another is chosen; only the
    // button being turned on switches the category.
    button->onClick = [this, index, button]
    {
        if (button->getToggleState())
            selectCategory (index);
    };

    categories.push_back ({ name, button, {} });
    // The first category is shown at once; showCategory sets toggle states without notification,
    // so no onClick fires.
    if (selectedCategory < 0)
        showCategory (0);
    resized();
    return index;
}

void MenuModal::setItems (int category, std::vector<Item> items)
{
    if (category < 0 || category >= (int)categories.size())
        return;
    categories[(size_t)category].items = std::move (items);
    // The list holds a copy, so it is refreshed only when this category is the one shown.
    if (category == selectedCategory)
        list->setItems (categories[(size_t)category].items);
}

void MenuModal::showCategory (int index)
{
    if (index < 0 || index >= (int)categories.size())
        return;

    selectedCategory = index;
    // Each button's toggle state is set quietly, so exactly the shown category's button stays on
    // without calling any onClick.
    for (size_t i = 0; i < categories.size(); ++i)
        categories[i].button->setToggleState ((int)i == index, juce::dontSendNotification);
    // This also clears the list's highlight.
    list->setItems (categories[(size_t)index].items);
    repaint();
}

void MenuModal::selectCategory (int index)
{
    showCategory (index);
}

//==============================================================================
void MenuModal::resized()
{
    // The panel rectangle is worked out from the wanted size, the component's size and the 40
    // margin.
    panelBounds = centredPanelArea (getWidth(), getHeight(), panelWidth, panelHeight, outerMargin);
    const auto w = panelBounds.getWidth();
    const auto h = panelBounds.getHeight();

    toolbar.setCornerRounding (0, Theme::getCornerRadius());
    // The bar never gets wider than the panel.
    const auto toolbarWidth = std::min (w, Theme::getToolbarThickness());
    toolbar.setBounds (panelBounds.getX(), panelBounds.getY(), toolbarWidth, h);
    toolbar.resized(); // categories added since the last layout need placing even at the same size

    // For a panel 600 high, the list area is 600 - 12 - 12 = 576 high, starts 16 right of the bar
    // and stops 8 short of the panel's right edge; each min keeps widths and heights from going
    // negative in a tiny panel.
    const auto gap = std::min (w - toolbarWidth, listGap);
    const auto rest = w - toolbarWidth - gap;
    const auto top = std::min (h, listTopBottom);
    viewport.setBounds (panelBounds.getX() + toolbarWidth + gap, panelBounds.getY() + top,
                        rest - std::min (rest, listRight), (h - top) - std::min (h - top, listTopBottom));
    // The list is as wide as the viewport's visible area and as tall as its rows.
    list->setSize (viewport.getMaximumVisibleWidth(), list->getContentHeight());

    if (onResized)
        onResized();
}

void MenuModal::paint (juce::Graphics& g)
{
    // The whole window is dimmed, then the panel's shadow is drawn, then the panel on top so only
    // the shadow's outer part shows.
    g.fillAll (Theme::getShadowColour (backdropShadowStrength));

    juce::DropShadow (Theme::getShadowColour (panelShadowStrength), panelShadowRadius, { 0, panelShadowDrop })
        .drawForRectangle (g, panelBounds);

    g.setColour (Theme::getSurfaceColour (1.0f));
    g.fillRoundedRectangle (panelBounds.toFloat(), Theme::getCornerRadius());
}

bool MenuModal::keyPressed (const juce::KeyPress& key)
{
    // Only Escape is handled here; arrow and other keys are left to the list.
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (onDismiss)
        onDismiss();
    return true;
}

void MenuModal::mouseDown (const juce::MouseEvent& e)
{
    // This handler only gets presses that no child takes; inside the panel they are ignored.
    if (panelBounds.contains (e.getPosition()))
        return;
    if (onDismiss)
        onDismiss();
}

void MenuModal::themeChanged()
{
    repaint();
    list->repaint();
    if (onThemeChanged)
        onThemeChanged();
}
