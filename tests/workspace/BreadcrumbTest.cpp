// The breadcrumb row over the 3-D area and the depth picker under its "..." token: what the row
// shows for a path and a width, when it is rebuilt, and how the picker is placed, driven and
// closed. The pointer and keys through the window itself are in DepthPathEventTest.cpp.

#include "TravelTestSupport.h"
#include "support/document/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

using Token = WorkspaceView::Impl::BreadcrumbToken;
using Picker = WorkspaceView::Impl::DepthPicker;

// The width the row gives a token for this name: the measured label plus a fixed 34 px, so a test
// can sum widths the same way the row does.
int tokenWidth (const juce::String& name)
{
    return WorkspaceView::Impl::labelWidth (name) + 34;
}

// Raw pointers to the row's tokens, root first; comparing two such vectors tells whether the row
// kept the same token objects or built new ones.
std::vector<Token*> tokensOf (WorkspaceView& view)
{
    std::vector<Token*> tokens;
    for (auto& token : view.getImpl().breadcrumbTokens)
        tokens.push_back (token.get());
    return tokens;
}

// Renames one inflexion through the selection, since properties are only edited on what is
// selected, then puts the previous selection back so the test's own selection is as it was.
void rename (Document& document, const juce::String& id, const juce::String& name)
{
    const auto selection = document.selection();
    document.setSelection ({ SelectionKind::inflexion, id });
    ASSERT_EQ (document.selection().id, id) << "only members of the entered workspace can be renamed";
    auto properties = *document.selectedProperties();
    properties.name = name;
    ASSERT_TRUE (document.setSelectedProperties (properties));
    document.setSelection (selection);
}

// A one-click mouse event at x 20 and the given y, in the component's own coordinates, with the
// component as both event and original target; only y matters to the picker, whose rows stack
// downwards.
juce::MouseEvent mouseAt (juce::Component& component, int y)
{
    const juce::Point<float> position (20.0f, (float)y);
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             {},
             juce::MouseInputSource::defaultPressure,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &component,
             &component,
             juce::Time::getCurrentTime(),
             position,
             juce::Time::getCurrentTime(),
             1,
             false };
}

//==============================================================================
TEST (Breadcrumb, TheBudgetFollowsTheWidthAndTheRowIsCentredBelowTheTop)
{
    // Each case gives the view width, the width the right inset takes, and the budget the row is
    // expected to get.
    struct Case
    {
        int width, rightInset, budget;
    };
    // The cases fit a budget of the width left by the inset less 200, never below 160: 361 gives
    // 161 while 360 and 300 stay at 160, and 1000 gives 800, as does 1300 with 300 taken by the
    // inset.
    for (auto c : { Case{ 300, 0, 160 }, Case{ 360, 0, 160 }, Case{ 361, 0, 161 }, Case{ 1000, 0, 800 },
                    Case{ 1300, 300, 800 } })
    {
        SCOPED_TRACE (c.width);
        DeepView v (c.width, 700);
        v.view.setRightInset (c.rightInset);
        auto& impl = v.impl();
        EXPECT_EQ (impl.breadcrumbBudget, c.budget);

        // The viewport shows the whole row when it is narrower than the budget, else only the
        // budget, centred in the width left of the inset and 21 px down; a row 600 wide in width
        // 1000 gives x = (1000 - 0 - 600) / 2 = 200.
        const auto rowWidth = impl.breadcrumbRow.getWidth();
        const auto shown = std::min (rowWidth, c.budget);
        EXPECT_EQ (impl.breadcrumbRow.getHeight(), 28);
        EXPECT_EQ (impl.breadcrumbViewport.getBounds(),
                   juce::Rectangle<int> ((c.width - c.rightInset - shown) / 2, 21, shown, 34));
        EXPECT_TRUE (impl.breadcrumbViewport.isVisible());
    }
}

TEST (Breadcrumb, ADeepPathKeepsTheRootTheEllipsisAndTheDeepestTokensThatFit)
{
    DeepView v (1000, 700);
    const auto& names = DeepDocument::pathNames();
    const auto tokens = tokensOf (v.view);
    // Root, ellipsis and at least one deep token; the loops below index from 2 on that basis.
    ASSERT_GE (tokens.size(), 3u);

    EXPECT_EQ (tokens[0]->getName(), names.front());
    EXPECT_FALSE (tokens[0]->isCurrent);
    EXPECT_TRUE (tokens[1]->isEllipsis);
    EXPECT_EQ (tokens[1]->getName(), "...");
    EXPECT_EQ (v.impl().ellipsisToken, tokens[1]);
    EXPECT_EQ (tokens[1]->getTooltip(), "Show the full depth path.");

    // The tail is the deepest names in order, ending with the entered one.
    const auto tail = tokens.size() - 2;
    // The tail count fixes where the shown names begin: with 8 names and 4 tokens, tail is 2 and
    // names 6 and 7 are shown, so names 1 to 5 are behind the ellipsis.
    const auto firstShown = names.size() - tail;
    // At least one name must be hidden, or names[firstShown - 1] below would be the root, which
    // always has its own token.
    ASSERT_GT (firstShown, 1u) << "the path must collapse for this test";
    for (std::size_t i = 0; i < tail; ++i)
    {
        auto* token = tokens[2 + i];
        EXPECT_EQ (token->getName(), names[firstShown + i]);
        EXPECT_EQ (token->getWidth(), tokenWidth (names[firstShown + i]));
        // Only the last token, the entered inflexion, is current; it gets its own tooltip and its
        // click does nothing, as the click test shows.
        EXPECT_EQ (token->isCurrent, i == tail - 1);
        EXPECT_EQ (token->getTooltip(),
                   i == tail - 1 ? juce::String ("Current inflexion.") : "Travel to " + names[firstShown + i]);
        EXPECT_EQ (token->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }

    // As many as fit: one more hidden token would break the budget.
    int used = 0;
    for (auto* token : tokens)
        used += token->getWidth();
    // The row is exactly as wide as its tokens laid end to end, with no gap or margin.
    EXPECT_EQ (used, v.impl().breadcrumbRow.getWidth());
    EXPECT_LE (used, v.impl().breadcrumbBudget);
    // names[firstShown - 1] is the nearest hidden name, the one a longer tail would take next.
    EXPECT_GT (used + tokenWidth (names[firstShown - 1]), v.impl().breadcrumbBudget);

    // Side by side from the left.
    int x = 0;
    for (auto* token : tokens)
    {
        EXPECT_EQ (token->getBounds(), juce::Rectangle<int> (x, 0, token->getWidth(), 28));
        x += token->getWidth();
    }
}

TEST (Breadcrumb, NamesFallBackToWorkspaceAndInflexion)
{
    // Before any rename the row is a single current token reading "Workspace": the entered root is
    // the whole path.
    SmallDocument small;
    WorkspaceView view (small.document);
    view.setSize (1000, 600);
    // Without this hook the renames and travel below would not reach the view's row.
    small.document.onChanged = [&] { view.documentChanged(); };

    auto tokens = tokensOf (view);
    ASSERT_EQ (tokens.size(), 1u);
    EXPECT_EQ (tokens[0]->getName(), "Workspace");
    EXPECT_TRUE (tokens[0]->isCurrent);
    EXPECT_EQ (tokens[0]->getTooltip(), "Current inflexion.");

    // Empty names fall back, the root to "Workspace" and any other inflexion to "Inflexion"; both
    // are renamed while the root is entered, as rename needs them selectable.
    rename (small.document, small.document.rootId(), "");
    rename (small.document, small.freeChild, "");
    // Entering the child makes the path two long: the root, no longer current, then the child.
    ASSERT_TRUE (view.travelTo (small.freeChild));
    tokens = tokensOf (view);
    ASSERT_EQ (tokens.size(), 2u);
    EXPECT_EQ (tokens[0]->getName(), "Workspace");
    EXPECT_EQ (tokens[0]->getTooltip(), "Travel to Workspace");
    EXPECT_EQ (tokens[1]->getName(), "Inflexion");
    EXPECT_TRUE (tokens[1]->isCurrent);
}

TEST (Breadcrumb, TwoVeryLongNamesNeverCollapseAndTheRowShowsItsEnd)
{
    SmallDocument small;
    WorkspaceView view (small.document);
    // At width 300 the budget is the 160 px minimum, far less than either long name needs.
    view.setSize (300, 400);
    small.document.onChanged = [&] { view.documentChanged(); };
    rename (small.document, small.document.rootId(), "An exceedingly long name for the outermost workspace of all");
    rename (small.document, small.freeChild, "A child whose name is far too long for any breadcrumb row");
    ASSERT_TRUE (view.travelTo (small.freeChild));

    auto& impl = view.getImpl();
    const auto tokens = tokensOf (view);
    ASSERT_EQ (tokens.size(), 2u);
    // A two-token path has nothing between root and current to hide, so no ellipsis is made
    // however wide the names are.
    EXPECT_EQ (impl.ellipsisToken, nullptr);
    const auto rowWidth = impl.breadcrumbRow.getWidth();
    EXPECT_GT (rowWidth, impl.breadcrumbViewport.getWidth());
    EXPECT_EQ (impl.breadcrumbViewport.getWidth(), 160);
    // The viewport is scrolled to its right end, so the current token, not the root, is what shows
    // in the 160 px.
    EXPECT_EQ (impl.breadcrumbViewport.getViewPositionX(), rowWidth - impl.breadcrumbViewport.getMaximumVisibleWidth());
    EXPECT_TRUE (impl.breadcrumbViewport.getHorizontalScrollBar().isVisible());
    EXPECT_EQ (impl.breadcrumbViewport.getScrollBarThickness(), 5);
}

TEST (Breadcrumb, AnUnchangedPathKeepsItsTokensAndMeasuresNoText)
{
    DeepView v (1000, 700);
    auto& impl = v.impl();
    const auto tokens = tokensOf (v.view);
    // textMeasurements counts text measurements; this snapshot lets the test prove the steps below
    // measure nothing.
    const auto measured = impl.textMeasurements;

    // Reselecting the entered workspace and syncing, then changing only the height, leave both the
    // path and the budget as they were.
    v.deep.document.setSelection ({ SelectionKind::inflexion, v.deep.document.workspaceId() });
    impl.syncWithDocument();
    v.view.setSize (1000, 500);
    EXPECT_EQ (tokensOf (v.view), tokens);
    EXPECT_EQ (impl.textMeasurements, measured);
    // Nothing was retired either, so no deferred deletion is pending.
    EXPECT_TRUE (impl.retiredBreadcrumbTokens.empty());

    // Any width change above 360 px changes the budget, and the row is built again.
    v.view.setSize (1001, 500);
    // Width 1001 gives a budget of 801, so new token objects replace the old ones and the names
    // are measured again.
    EXPECT_NE (tokensOf (v.view), tokens);
    EXPECT_GT (impl.textMeasurements, measured);
}

TEST (Breadcrumb, RenamingAnInflexionOnThePathRebuildsTheRowAndClosesThePicker)
{
    DeepView v (1000, 700);
    auto& impl = v.impl();
    // A picker is opened first to show that a rename on the path closes it.
    impl.showDepthPicker();
    ASSERT_NE (impl.openDepthPicker, nullptr);
    const auto old = tokensOf (v.view);
    // A SafePointer, so the test can see the old current token being deleted without touching
    // freed memory.
    const juce::Component::SafePointer<Token> oldCurrent (old.back());

    // Level 7 is the entered inflexion, the last token on the path.
    rename (v.deep.document, v.level (7), "Renamed");
    EXPECT_EQ (impl.openDepthPicker, nullptr);
    // The closed picker is kept in closedDepthPickers rather than deleted at once.
    EXPECT_EQ (impl.closedDepthPickers.size(), 1u);
    EXPECT_EQ (impl.breadcrumbNames.back(), "Renamed");
    EXPECT_EQ (tokensOf (v.view).back()->getName(), "Renamed");

    // No token's own click runs: the old tokens go at once, the picker at the next tick.
    EXPECT_EQ (oldCurrent.getComponent(), nullptr);
    EXPECT_TRUE (impl.retiredBreadcrumbTokens.empty());
    EXPECT_TRUE (impl.isTimerRunning());
    // Running the timer callback directly frees the closed picker; with nothing left to free, the
    // timer stops.
    impl.timerCallback();
    EXPECT_TRUE (impl.closedDepthPickers.empty());
    EXPECT_FALSE (impl.isTimerRunning());
}

TEST (Breadcrumb, ATokenClickTravelsAndTheTokenOutlivesItsOwnHandler)
{
    DeepView v (1000, 700);
    auto& impl = v.impl();
    auto tokens = tokensOf (v.view);

    // The last token is the entered inflexion.
    tokens.back()->onClick();
    EXPECT_FALSE (impl.travel.has_value()) << "the current token does nothing";
    EXPECT_EQ (tokensOf (v.view), tokens);

    // In this deep view tokens[1] is the ellipsis.
    tokens[1]->onClick();
    ASSERT_NE (impl.openDepthPicker, nullptr) << "\"...\" opens the picker";

    // The root's click rebuilds the row from inside its own handler: the token lives on
    // until the next tick.
    const juce::Component::SafePointer<Token> root (tokens.front());
    root->onClick();
    // The root's click travels at once: the entered workspace is level 0 and a travel is under
    // way.
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (0));
    EXPECT_TRUE (impl.travel.has_value());
    EXPECT_EQ (impl.openDepthPicker, nullptr);
    ASSERT_NE (root.getComponent(), nullptr);
    // The token is alive but already out of the row, so its own handler finishes on a live object.
    EXPECT_EQ (root->getParentComponent(), nullptr);
    // One tick of the view frees the retired token.
    v.tickAt (16.0);
    EXPECT_EQ (root.getComponent(), nullptr);
}

//==============================================================================
TEST (DepthPicker, ListsThePathWithTheCurrentRowHighlighted)
{
    DeepView v (1000, 700);
    auto& impl = v.impl();
    impl.showDepthPicker();
    auto* picker = impl.openDepthPicker.get();
    ASSERT_NE (picker, nullptr);

    const auto& names = DeepDocument::pathNames();
    // One row per path level, root first; with the deep path's eight levels the entered one is
    // index 7 and starts highlighted.
    EXPECT_EQ (picker->rows, names);
    EXPECT_EQ (picker->currentIndex, 7);
    EXPECT_EQ (picker->highlightedIndex, 7);
    // Eight rows of 28 px and 10 px more: 8 × 28 + 10 = 234.
    EXPECT_EQ (picker->getHeight(), 8 * 28 + 10);
    // The width follows the widest row label, made of the index, two spaces and the name, but
    // never less than 120, plus 56.
    int widest = 120;
    for (int i = 0; i < 8; ++i)
        widest = std::max (widest, WorkspaceView::Impl::labelWidth (juce::String (i) + "  " + names[(std::size_t)i]));
    EXPECT_EQ (picker->getWidth(), widest + 56);
    EXPECT_EQ (picker->getParentComponent(), &v.view);
    // The last child is drawn on top, so the picker covers the 3-D area and the row.
    EXPECT_EQ (v.view.getChildComponent (v.view.getNumChildComponents() - 1), picker) << "in front";
    // It takes keyboard focus so that the key handling tested elsewhere reaches it.
    EXPECT_TRUE (picker->getWantsKeyboardFocus());
}

TEST (DepthPicker, KeysMoveTheHighlightPickAndClose)
{
    // Each case sets the highlight, presses one key and states the highlight after, where the view
    // has travelled and whether the picker closed; -1 as a highlight means no row.
    struct Case
    {
        const char* name;
        int highlighted;
        int key;
        int highlightAfter;
        int travelsTo; // -1: stays where it is
        bool closes;
    };
    // Up and down wrap around the eight rows and, with no highlight, start from the far end;
    // return picks the highlighted row, closes without travel on the current one, and does nothing
    // with none highlighted.
    const Case cases[]{
        { "up from the first wraps", 0, juce::KeyPress::upKey, 7, -1, false },
        { "up from none goes last", -1, juce::KeyPress::upKey, 7, -1, false },
        { "up", 4, juce::KeyPress::upKey, 3, -1, false },
        { "down from the last wraps", 7, juce::KeyPress::downKey, 0, -1, false },
        { "down from none goes first", -1, juce::KeyPress::downKey, 0, -1, false },
        { "return on the current row", 7, juce::KeyPress::returnKey, 7, -1, true },
        { "return on a row", 2, juce::KeyPress::returnKey, 2, 2, true },
        { "return on none", -1, juce::KeyPress::returnKey, -1, -1, false },
        { "escape", 3, juce::KeyPress::escapeKey, 3, -1, true },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeepView v (1000, 700);
        auto& impl = v.impl();
        impl.showDepthPicker();
        auto* picker = impl.openDepthPicker.get();
        ASSERT_NE (picker, nullptr);
        picker->highlightedIndex = c.highlighted;

        // Every listed key is consumed, even return with nothing highlighted, which leaves the
        // picker open.
        EXPECT_TRUE (picker->keyPressed (juce::KeyPress (c.key)));
        EXPECT_EQ (picker->highlightedIndex, c.highlightAfter);
        EXPECT_EQ (impl.openDepthPicker == nullptr, c.closes);
        // A pick of the current row counts as no travel, since level 7 is already entered.
        EXPECT_EQ (v.deep.document.workspaceId(), v.level (c.travelsTo < 0 ? 7 : c.travelsTo));
        EXPECT_EQ (impl.travel.has_value(), c.travelsTo >= 0);
    }

    DeepView v (1000, 700);
    v.impl().showDepthPicker();
    // Returning false lets a key the picker does not use go on to its parents.
    EXPECT_FALSE (v.impl().openDepthPicker->keyPressed (juce::KeyPress ('a'))) << "other keys pass on";
}

TEST (DepthPicker, TheRowUnderTheMouseIsHighlightedAndPicked)
{
    DeepView v (1000, 700);
    auto& impl = v.impl();
    impl.showDepthPicker();
    auto* picker = impl.openDepthPicker.get();
    ASSERT_NE (picker, nullptr);

    // Rows start 5 px down and are 28 px tall, so y maps to (y - 5) / 28 inside the eight rows and
    // to -1 outside: 32 is still row 0, 33 is row 1, 100 gives 95 / 28 = row 3, and 229 is past
    // the last.
    for (auto [y, row] :
         { std::pair{ 4, -1 }, { 5, 0 }, { 32, 0 }, { 33, 1 }, { 5 + 28 * 8 - 1, 7 }, { 5 + 28 * 8, -1 }, { 100, 3 } })
    {
        picker->mouseMove (mouseAt (*picker, y));
        EXPECT_EQ (picker->highlightedIndex, row) << "y " << y;
    }
    // Leaving the picker clears the highlight.
    picker->mouseExit (mouseAt (*picker, 100));
    EXPECT_EQ (picker->highlightedIndex, -1);

    picker->mouseUp (mouseAt (*picker, 2));
    EXPECT_NE (impl.openDepthPicker, nullptr) << "above the first row nothing is picked";
    // y = 5 + 140 + 3 = 148 falls in row 5, so releasing there closes the picker and travels to
    // level 5.
    picker->mouseUp (mouseAt (*picker, 5 + 28 * 5 + 3));
    EXPECT_EQ (impl.openDepthPicker, nullptr);
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (5));
}

TEST (DepthPicker, SitsUnderItsTokenAndKeepsEightPixelsInsideTheArea)
{
    // Long enough that the picker, which lists the root, becomes wider than the narrower views
    // allow.
    const juce::String longRoot = "A root name so long that the picker listing it must be wider than most of the view";
    // Where the picker's left edge is expected: at the token, pulled left so its right edge is 8
    // px inside the view, or at x 8 when even that cannot fit it.
    enum class Placement
    {
        underToken,
        pushedLeft,
        atEight
    };
    struct Case
    {
        const char* name;
        int width;
        bool longRootName;
        Placement placement;
    };
    for (auto c : { Case{ "wide view", 1000, false, Placement::underToken },
                    Case{ "near the right edge", 700, true, Placement::pushedLeft },
                    Case{ "narrower than the picker", 500, true, Placement::atEight } })
    {
        SCOPED_TRACE (c.name);
        DeepView v (c.width, 700);
        // The root is renamed with it entered, as in the fallback test, then the view returns to
        // level 7 so the path is deep again and has its ellipsis.
        if (c.longRootName)
        {
            v.travelAndLand (v.level (0));
            rename (v.deep.document, v.level (0), longRoot);
            v.travelAndLand (v.level (7));
        }
        auto& impl = v.impl();
        ASSERT_NE (impl.ellipsisToken, nullptr);
        impl.showDepthPicker();
        auto* picker = impl.openDepthPicker.get();
        ASSERT_NE (picker, nullptr);

        // The token's place in the view, through the row's scrolling.
        const auto token = v.view.getLocalArea (impl.ellipsisToken, impl.ellipsisToken->getLocalBounds());
        const auto bounds = picker->getBounds();
        // The picker's top is 3 px above the token's bottom.
        EXPECT_EQ (bounds.getY(), token.getBottom() - 3) << "overlapping the token's lower edge";
        switch (c.placement)
        {
            case Placement::underToken:
                EXPECT_EQ (bounds.getX(), token.getX());
                break;
            case Placement::pushedLeft:
                // Left at the token, the picker would cross the 8 px margin; otherwise this case
                // tests nothing.
                ASSERT_GT (token.getX() + bounds.getWidth(), c.width - 8) << "the token must be near the edge";
                EXPECT_EQ (bounds.getRight(), c.width - 8);
                EXPECT_GT (bounds.getX(), 8);
                break;
            case Placement::atEight:
                ASSERT_GT (token.getX(), 8);
                ASSERT_GT (bounds.getWidth(), c.width - 16) << "the picker must not fit for this case";
                EXPECT_EQ (bounds.getX(), 8);
                break;
        }
    }
}

TEST (DepthPicker, ReopeningReplacesItAndAClosedPickerDoesNothing)
{
    DeepView v (1000, 700);
    auto& impl = v.impl();
    impl.showDepthPicker();
    // A SafePointer, so the first picker's later deletion can be seen.
    const juce::Component::SafePointer<Picker> first (impl.openDepthPicker.get());
    ASSERT_NE (first.getComponent(), nullptr);

    impl.showDepthPicker();
    auto* second = impl.openDepthPicker.get();
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first.getComponent());
    // Reopening takes the first picker off the view at once but, as after a rename, leaves its
    // deletion to the next tick.
    EXPECT_EQ (first->getParentComponent(), nullptr) << "detached at once";

    // The closed one's handlers reach nothing: the open picker stays and nobody travels.
    first->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    first->focusLost (juce::Component::focusChangedDirectly);
    // Even with a row highlighted, return on the closed picker travels nowhere.
    first->highlightedIndex = 2;
    first->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (impl.openDepthPicker.get(), second);
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (7));

    // The tick deletes only the closed picker; the one now open is kept.
    impl.timerCallback();
    EXPECT_EQ (first.getComponent(), nullptr) << "deleted at the next tick";
    EXPECT_EQ (impl.openDepthPicker.get(), second);

    // A tool change closes the open one too.
    v.view.setTool (Tool::axis);
    EXPECT_EQ (impl.openDepthPicker, nullptr);
}

} // namespace
