#pragma once

#include "Icons.h"
#include "LedToolButton.h"
#include "NotchToolbar.h"
#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The kit's full-window menu: a dimmed backdrop with a centred panel holding a vertical bar of
    category buttons (and extra buttons at its end) and a scrolling list of the shown category's
    items. Choosing an item reports its id; Escape or a press outside the panel reports a
    dismissal. The owner fills, shows, hides and sizes it; it never closes itself.
*/
class MenuModal : public juce::Component, private Theme::Listener
{
public:
    struct Item
    {
        int id = 0;
        juce::String text;
        juce::String shortcut; ///< shown at the right; empty for none
        bool enabled = true;
        bool ticked = false;
        bool separator = false; ///< a thin rule; the other fields are not shown
    };

    struct Category
    {
        juce::String name;
        LedToolButton* button = nullptr; ///< owned by the category notch
        std::vector<Item> items;
    };

    /** The rows of the shown category, on a copy of its items. */
    class MenuList : public juce::Component
    {
    public:
        /** Called with the id of a chosen row. */
        std::function<void (int)> onChoose;

        void setItems (std::vector<Item> newItems);
        const std::vector<Item>& getItems() const noexcept { return items; }
        int getContentHeight() const noexcept { return contentHeight; }
        int getHighlightedRow() const noexcept { return highlightedRow; }
        /** The row at that height, -1 below the last row. */
        int getRowAt (float y) const;
        juce::Rectangle<int> getRowBounds (int row) const;

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        bool keyPressed (const juce::KeyPress& key) override;

    private:
        void setHighlightedRow (int row);
        void moveHighlight (int direction);
        void highlightFirstFrom (int row, int direction);
        void scrollIntoView (int row);
        void paintRow (juce::Graphics& g, int row) const;

        std::vector<Item> items;
        std::vector<int> rowTops;
        int contentHeight = 0;
        int highlightedRow = -1;
    };

    MenuModal();
    ~MenuModal() override;

    /** Called with the id of a chosen item. */
    std::function<void (int)> onItemChosen;
    /** Called on Escape and on a press outside the panel. */
    std::function<void()> onDismiss;
    /** Called after the menu repainted for a theme change. */
    std::function<void()> onThemeChanged;
    /** Called at the end of every layout. */
    std::function<void()> onResized;

    /** The panel size wanted; it shrinks to leave 40 free on every side of a smaller menu. */
    void setPanelSize (int width, int height);
    /** A plain button at the end of the bar, owned by the menu. */
    LedToolButton* addButton (const juce::String& name);
    /** Adds a category with a button showing the icon; returns its index, or -1 without an icon.
        The first category added is shown at once.
    */
    int addCategory (const juce::String& name, IconFactory icon);
    /** Replaces a category's items; out-of-range indexes are ignored. */
    void setItems (int category, std::vector<Item> items);
    void showCategory (int index);
    void selectCategory (int index);

    int getSelectedCategory() const noexcept { return selectedCategory; }
    int getNumCategories() const noexcept { return (int)categories.size(); }
    const Category& getCategory (int index) const { return categories[(size_t)index]; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }
    MenuList& getList() noexcept { return *list; }
    NotchToolbar& getToolbar() noexcept { return toolbar; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void themeChanged() override;

private:
    NotchToolbar toolbar{ 1, true };
    Notch* categoryNotch = nullptr;
    std::unique_ptr<MenuList> list;
    juce::Viewport viewport;
    std::vector<Category> categories;
    int selectedCategory = -1;
    int panelWidth = 560;
    int panelHeight = 600;
    juce::Rectangle<int> panelBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuModal)
};
