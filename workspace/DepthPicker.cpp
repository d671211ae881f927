/*
 * Shows a dropdown of the breadcrumb's levels, one row per depth, from which the user travels to
 * one of them by mouse or keys. showDepthPicker builds it from breadcrumbNames, sizes it to the
 * widest label, places it under the "..." token or the last breadcrumb token and gives it keyboard
 * focus. Its onPick and onDismiss callbacks reach onDepthPicked and onDepthPickerDismissed through
 * a SafePointer to the view, and those act only while the calling picker is still openDepthPicker.
 * dismissDepthPicker moves the picker into closedDepthPickers and removes it from the view, and
 * the timer deletes it later.
 */
#include "WorkspaceViewImpl.h"

#include <cmath>

namespace quenbarrow
{

// A closed picker is never deleted inside its own handlers: it is detached and deleted by
// the next timer tick, which updateAnimationTimer guarantees. Its callbacks act only while it
// is the open picker, so nothing it still receives after closing has any effect.

namespace
{
    // Row i spans y from rowsTop + i * rowHeight for rowHeight pixels; showDepthPicker adds
    // rowsTop again below the last row.
    constexpr int rowHeight = 28;
    constexpr int rowsTop = 5;
    // The least label width in pixels, even when every measured label is shorter.
    constexpr int narrowestLabel = 120;
    /** The globe and the margins beside the label. */
    constexpr int labelPadding = 56;
    /** The picker overlaps its token's lower edge by this much. */
    constexpr int tokenOverlap = 3;
    // The least gap kept between the picker and the edges of the 3-D area when it is placed.
    constexpr int edgeMargin = 8;

    // Used both to measure and to draw, so the measured width matches the drawn text; depth 2 and
    // name "Hall" give "2  Hall".
    juce::String rowLabel (int depth, const juce::String& name)
    {
        return juce::String (depth) + "  " + name;
    }

    /** The row at a y in the picker, or -1 above the first and below the last. */
    int rowAt (int y, std::size_t rowCount)
    {
        // Checked before dividing, because integer division rounds toward zero: without it, a y
        // from -27 to 4 would give row 0.
        if (y < rowsTop)
            return -1;
        // With rowsTop 5 and rowHeight 28, y 5 to 32 is row 0 and y 33 is row 1.
        const auto row = (y - rowsTop) / rowHeight;
        return row < (int)rowCount ? row : -1;
    }
} // namespace

//==============================================================================
void WorkspaceView::Impl::DepthPicker::mouseMove (const juce::MouseEvent& event)
{
    // A move into a margin sets the highlight to -1; repainting happens only on a change.
    const auto row = rowAt (event.getPosition().y, rows.size());
    if (row != highlightedIndex)
    {
        highlightedIndex = row;
        repaint();
    }
}

void WorkspaceView::Impl::DepthPicker::mouseExit (const juce::MouseEvent&)
{
    if (highlightedIndex != -1)
    {
        highlightedIndex = -1;
        repaint();
    }
}

void WorkspaceView::Impl::DepthPicker::mouseUp (const juce::MouseEvent& event)
{
    // A release in the top or bottom margin picks nothing.
    const auto row = rowAt (event.getPosition().y, rows.size());
    if (row >= 0 && onPick)
        onPick (row);
}

bool WorkspaceView::Impl::DepthPicker::keyPressed (const juce::KeyPress& key)
{
    const auto count = (int)rows.size();
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        // Up from row 0 or from no highlight wraps to the last row; Down from no highlight goes to
        // row 0 and from the last row wraps to 0, e.g. 3 rows, highlight 2: (2 + 1) % 3 = 0.
        // std::max keeps the modulo off zero with no rows.
        auto next = highlightedIndex;
        if (key == juce::KeyPress::upKey)
            next = highlightedIndex <= 0 ? count - 1 : highlightedIndex - 1;
        else
            next = highlightedIndex == -1 ? 0 : (highlightedIndex + 1) % std::max (1, count);
        if (next != highlightedIndex)
        {
            highlightedIndex = next;
            repaint();
        }
        // Arrow keys count as handled even when the highlight does not move.
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        if (highlightedIndex != -1 && onPick)
            onPick (highlightedIndex);
        return true;
    }
    if (key == juce::KeyPress::escapeKey)
    {
        if (onDismiss)
            onDismiss();
        return true;
    }
    // Other keys are left unhandled so that other key listeners can take them.
    return false;
}

void WorkspaceView::Impl::DepthPicker::focusLost (FocusChangeType)
{
    // Losing keyboard focus closes the picker the same way Escape does.
    if (onDismiss)
        onDismiss();
}

void WorkspaceView::Impl::DepthPicker::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const auto corner = Theme::getCornerRadius();
    const auto ink = Theme::getInkColour();

    juce::Path outline;
    outline.addRoundedRectangle (b, corner);
    g.setColour (Theme::getSurfaceColour (1.0f));
    g.fillPath (outline);
    g.setColour (Theme::getAccentColour().withAlpha (0.09f));
    g.fillPath (outline);
    // Row fills drawn after this stay inside the rounded corners.
    g.reduceClipRegion (outline);

    g.setFont (juce::Font (juce::FontOptions (13.0f)));
    for (int i = 0; i < (int)rows.size(); ++i)
    {
        const auto top = (float)(rowsTop + rowHeight * i);
        const juce::Rectangle<float> row (0.0f, top, b.getWidth(), (float)rowHeight);
        // The current row's surface fill outranks the hover tint, so the current row never shows
        // as highlighted.
        if (i == currentIndex)
        {
            g.setColour (Theme::getSurfaceColour (1.0f));
            g.fillRect (row);
        }
        else if (i == highlightedIndex)
        {
            g.setColour (ink.withAlpha (0.08f));
            g.fillRect (row);
        }

        g.setColour (ink);
        // A circle with a narrow ellipse inside it, at the left of each row, before the label at x
        // 34.
        g.drawEllipse (11.0f, top + 7.0f, 14.0f, 14.0f, 1.0f);
        g.drawEllipse (15.0f, top + 7.0f, 6.0f, 14.0f, 1.0f);

        g.setColour (i == currentIndex ? ink : Theme::getMutedTextColour());
        // The label runs from x 34 to 10 px short of the right edge; the outer max keeps the width
        // at zero or more in a narrow picker.
        const auto labelWidthAvailable = std::max (0.0f, std::max (0.0f, b.getWidth() - 34.0f) - 10.0f);
        g.drawText (rowLabel (i, rows[(std::size_t)i]),
                    juce::Rectangle<float> (34.0f, top, labelWidthAvailable, (float)rowHeight),
                    juce::Justification::centredLeft, true);
    }
}

//==============================================================================
void WorkspaceView::Impl::showDepthPicker()
{
    fadeAllHovers();
    resetGesture();
    dismissDepthPicker();

    // Captured now, so a pick uses the path as it was when the picker opened, even if the document
    // changes before the pick.
    const auto pathIds = document.breadcrumbPath();
    // Nothing opens without a token to sit under.
    if (breadcrumbTokens.empty())
        return;

    auto picker = std::make_unique<DepthPicker>();
    picker->rows = breadcrumbNames;
    // The last row starts both marked as current and highlighted.
    picker->currentIndex = picker->highlightedIndex = (int)picker->rows.size() - 1;
    picker->setWantsKeyboardFocus (true);

    auto widest = narrowestLabel;
    for (int i = 0; i < (int)picker->rows.size(); ++i)
        widest = std::max (widest, measureLabel (rowLabel (i, picker->rows[(std::size_t)i])));
    // Three rows under a 120 px widest label give 176 by 3 * 28 + 2 * 5 = 94.
    const auto width = widest + labelPadding;
    const auto height = (int)picker->rows.size() * rowHeight + 2 * rowsTop;
    picker->setSize (width, height);

    openDepthPicker = std::move (picker);
    auto* shown = openDepthPicker.get();
    const juce::Component::SafePointer<WorkspaceView> view (&owner);
    // The SafePointer makes the callbacks do nothing once the view is deleted; passing the picker
    // lets the Impl ignore a picker that is no longer open.
    shown->onPick = [view, shown, pathIds] (int row)
    {
        if (view != nullptr)
            view->getImpl().onDepthPicked (shown, row, pathIds);
    };
    shown->onDismiss = [view, shown]
    {
        if (view != nullptr)
            view->getImpl().onDepthPickerDismissed (shown);
    };

    owner.addAndMakeVisible (*shown);
    shown->toFront (false);

    // Under the "..." token, or under the current token when the row has no "...".
    juce::Component* anchor = ellipsisToken != nullptr ? ellipsisToken : breadcrumbTokens.back().get();
    const auto token = owner.getLocalArea (anchor, anchor->getLocalBounds());
    // Aligned with the token's left edge, but kept 8 px from both sides when it fits: token x 700,
    // width 200, viewWidth 800 gives min (700, max (8, 592)) = 592.
    const auto x = token.getX() < edgeMargin
                       ? edgeMargin
                       : std::min (token.getX(), std::max (edgeMargin, viewWidth - width - edgeMargin));
    // Starts 3 px above the token's bottom and is clamped vertically the same way as x.
    const auto y0 = token.getBottom() - tokenOverlap;
    const auto y =
        y0 < edgeMargin ? edgeMargin : std::min (y0, std::max (edgeMargin, viewHeight - height - edgeMargin));
    shown->setTopLeftPosition (x, y);

    if (shown->isShowing())
        shown->grabKeyboardFocus();
}

void WorkspaceView::Impl::dismissDepthPicker()
{
    if (openDepthPicker == nullptr)
        return;

    // Taken out first: removing a focused picker calls its focusLost, which dismisses again.
    auto* closing = openDepthPicker.get();
    closedDepthPickers.push_back (std::move (openDepthPicker));
    owner.removeChildComponent (closing);
    // Makes sure a timer tick comes, which deletes the closed picker.
    updateAnimationTimer();
}

void WorkspaceView::Impl::onDepthPicked (const DepthPicker* picker, int row, const std::vector<juce::String>& pathIds)
{
    // A pick from a picker that has already closed is ignored.
    if (picker != openDepthPicker.get())
        return;
    dismissDepthPicker();
    // The row is checked against the path captured when the picker opened.
    if (row >= 0 && row < (int)pathIds.size())
        travelTo (pathIds[(std::size_t)row]);
}

void WorkspaceView::Impl::onDepthPickerDismissed (const DepthPicker* picker)
{
    if (picker == openDepthPicker.get())
        dismissDepthPicker();
}

} // namespace quenbarrow
