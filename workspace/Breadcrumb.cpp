/*
 * Builds the breadcrumb row of the workspace view. syncBreadcrumb names each id on the document's
 * breadcrumb path. When the path, the names or the width budget change, it rebuilds one
 * BreadcrumbToken per shown id, placed left to right by makeBreadcrumbToken, and hides middle
 * levels behind a "..." token when the row is too wide. The row sits in a viewport centred in the
 * view, scrolled to its right end after each rebuild. Clicks go through onBreadcrumbTokenClicked,
 * which opens the depth picker for "..." and travels to any other id but the entered one. Tokens
 * replaced during such a click wait in retiredBreadcrumbTokens until the timer deletes them.
 */
#include "WorkspaceViewImpl.h"

#include <cmath>
#include <numeric>

namespace quenbarrow
{

namespace
{
    constexpr float labelFontHeight = 13.0f;
    /** Room for the text's margins and the chevron beside the measured text. */
    constexpr int tokenPadding = 34;
    constexpr int tokenHeight = 28;
    constexpr int rowTop = 21;
    /** The row's height plus the horizontal scroll bar. */
    constexpr int viewportHeight = 34;
    // Floor for the budget: the row gets at least 160 px even in a view narrower than budgetMargin
    // plus that.
    constexpr int smallestBudget = 160;
    /** What the row leaves free beside it. */
    constexpr int budgetMargin = 200;

    const char* const ellipsisText = "...";
    const char* const ellipsisTooltip = "Show the full depth path.";
    const char* const currentTooltip = "Current inflexion.";
    const char* const travelTooltipPrefix = "Travel to ";

    juce::String displayName (const Document& document, const juce::String& id)
    {
        if (auto* node = document.findNode (id))
            if (node->properties.name.isNotEmpty())
                return node->properties.name;
        // A missing or unnamed node falls back to "Workspace" for the root and "Inflexion" for any
        // other id.
        return id == document.rootId() ? "Workspace" : "Inflexion";
    }
} // namespace

//==============================================================================
WorkspaceView::Impl::BreadcrumbToken::BreadcrumbToken (const juce::String& name, bool current, bool ellipsis)
    : juce::Button (name), isCurrent (current), isEllipsis (ellipsis)
{
}

void WorkspaceView::Impl::BreadcrumbToken::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const auto accent = Theme::getAccentColour();
    // Pressed tokens get twice the tint of hovered ones; a focused token with no pointer gets the
    // hover tint.
    if (highlighted || down)
    {
        g.setColour (accent.withAlpha (down ? 0.18f : 0.09f));
        g.fillRoundedRectangle (b, 4.0f);
    }
    else if (hasKeyboardFocus (true))
    {
        g.setColour (accent.withAlpha (0.09f));
        g.fillRoundedRectangle (b, 4.0f);
    }

    const auto ink = isCurrent || isEllipsis ? Theme::getInkColour() : Theme::getMutedTextColour();
    g.setColour (ink);
    g.setFont (juce::Font (juce::FontOptions (labelFontHeight)));
    // Text starts 7 px in and leaves 7 px on the right plus 16 px for the chevron, so a 100 px
    // token gets 100 - 14 - 16 = 70 px; longer names end in an ellipsis.
    const auto textWidth = std::max (0.0f, std::max (0.0f, b.getWidth() - 14.0f) - 16.0f);
    g.drawText (getName(), juce::Rectangle<float> (b.getX() + 7.0f, b.getY(), textWidth, b.getHeight()),
                juce::Justification::centredLeft, true);

    // Down for the tokens that open something (the current one, "..."), right for the others.
    const auto cx = b.getX() + b.getWidth() - 11.0f;
    // The chevron is centred 11 px in from the right edge, inside the room the text leaves free.
    const auto cy = b.getY() + b.getHeight() / 2.0f;
    juce::Path chevron;
    if (isCurrent || isEllipsis)
    {
        chevron.startNewSubPath (cx - 3.0f, cy - 1.5f);
        chevron.lineTo (cx, cy + 1.5f);
        chevron.lineTo (cx + 3.0f, cy - 1.5f);
    }
    else
    {
        chevron.startNewSubPath (cx - 1.5f, cy - 3.0f);
        chevron.lineTo (cx + 1.5f, cy);
        chevron.lineTo (cx - 1.5f, cy + 3.0f);
    }
    g.strokePath (chevron, juce::PathStrokeType (1.2f));
}

//==============================================================================
int WorkspaceView::Impl::labelWidth (const juce::String& text)
{
    juce::GlyphArrangement line;
    line.addLineOfText (juce::Font (juce::FontOptions (labelFontHeight)), text, 0.0f, 0.0f);
    // Measured in the same 13 px font the token paints with, and rounded up so the padded width
    // never falls short of the drawn text.
    return (int)std::ceil (line.getBoundingBox (0, -1, true).getWidth());
}

int WorkspaceView::Impl::measureLabel (const juce::String& text)
{
    // Counts each measurement; only a rebuild measures, since an unchanged row is left as it is.
    ++textMeasurements;
    return labelWidth (text);
}

void WorkspaceView::Impl::syncBreadcrumb()
{
    breadcrumbViewport.setVisible (true);

    const auto path = document.breadcrumbPath();
    std::vector<juce::String> names;
    names.reserve (path.size());
    for (auto& id : path)
        names.push_back (displayName (document, id));
    // For example, a 1000 px view gives a budget of 800, while a 300 px view gives 100, raised to
    // 160.
    const auto budget = std::max (smallestBudget, viewWidth - budgetMargin);

    // Without a change only the viewport's bounds are refreshed below; the tokens and the scroll
    // position stay.
    const bool rebuild = path != breadcrumbIds || names != breadcrumbNames || budget != breadcrumbBudget;
    if (rebuild)
    {
        // An open picker would list a stale path.
        dismissDepthPicker();

        // Inside a token's own click the old tokens only leave the row now; the next tick
        // deletes them. That click always starts a travel, which runs the timer anyway.
        for (auto& token : breadcrumbTokens)
        {
            breadcrumbRow.removeChildComponent (token.get());
            // Inside a click, the clicked token's onClick is still running, so the token is parked
            // rather than destroyed when clear() runs.
            if (handlingTokenClick)
                retiredBreadcrumbTokens.push_back (std::move (token));
        }
        breadcrumbTokens.clear();
        ellipsisToken = nullptr;

        breadcrumbIds = path;
        breadcrumbNames = names;
        breadcrumbBudget = budget;

        std::vector<int> widths;
        widths.reserve (names.size());
        for (auto& name : names)
            widths.push_back (measureLabel (name) + tokenPadding);
        const auto ellipsisWidth = measureLabel (ellipsisText) + tokenPadding;
        const auto total = std::accumulate (widths.begin(), widths.end(), 0);

        // The root and the entered inflexion always show; the deepest of the rest that fit
        // follow "...".
        const auto count = path.size();
        std::size_t firstOfTail = 1;
        bool overflow = false;
        // Trace: widths root 80, two middles 90 and 70, current 100, "..." 60, budget 300. The
        // total of 340 is too wide, leaving 300 - 80 - 100 - 60 = 60. At i = 2, 70 > 60 sets
        // overflow with firstOfTail 3, so the row shows root, "...", current. Paths of one or two
        // levels never collapse; the viewport scrolls instead.
        if (total > budget && count > 2)
        {
            auto remaining = budget - widths.front() - widths.back() - ellipsisWidth;
            for (auto i = count - 2; i >= 1; --i)
            {
                if (widths[i] > remaining)
                {
                    overflow = true;
                    firstOfTail = i + 1;
                    break;
                }
                remaining -= widths[i];
            }
        }

        // The root is the current token only when it is the whole path.
        makeBreadcrumbToken (names.front(), widths.front(), count == 1, false, path.front());
        if (overflow)
        {
            makeBreadcrumbToken (ellipsisText, ellipsisWidth, false, true, {});
            ellipsisToken = breadcrumbTokens.back().get();
        }
        for (auto i = firstOfTail; i < count; ++i)
            makeBreadcrumbToken (names[i], widths[i], i == count - 1, false, path[i]);

        // The row's width ends at the last token's right edge.
        breadcrumbRow.setSize (breadcrumbTokens.back()->getRight(), tokenHeight);
        if (!retiredBreadcrumbTokens.empty())
            updateAnimationTimer();
    }

    const auto rowWidth = breadcrumbRow.getWidth();
    // The viewport is no wider than the budget, at least 1 px, and centred in the view.
    const auto shownWidth = std::max (1, std::min (rowWidth, budget));
    breadcrumbViewport.setBounds ((viewWidth - shownWidth) / 2, rowTop, shownWidth, viewportHeight);
    if (rebuild)
        breadcrumbViewport.setViewPosition (std::max (0, rowWidth - breadcrumbViewport.getMaximumVisibleWidth()), 0);
}

void WorkspaceView::Impl::makeBreadcrumbToken (const juce::String& name, int width, bool current, bool ellipsis,
                                               const juce::String& inflexionId)
{
    // Each token starts where the previous one ends, so calls must come in row order.
    const auto cursor = breadcrumbTokens.empty() ? 0 : breadcrumbTokens.back()->getRight();

    auto token = std::make_unique<BreadcrumbToken> (name, current, ellipsis);
    token->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    token->setTooltip (ellipsis  ? juce::String (ellipsisTooltip)
                       : current ? juce::String (currentTooltip)
                                 : travelTooltipPrefix + name);
    token->setBounds (cursor, 0, width, tokenHeight);
    // The SafePointer makes a click after the view is gone do nothing; the "..." token carries an
    // empty id.
    token->onClick = [view = juce::Component::SafePointer<WorkspaceView> (&owner), inflexionId]
    {
        if (view != nullptr)
            view->getImpl().onBreadcrumbTokenClicked (inflexionId);
    };
    breadcrumbRow.addAndMakeVisible (*token);
    breadcrumbTokens.push_back (std::move (token));
}

void WorkspaceView::Impl::onBreadcrumbTokenClicked (const juce::String& inflexionId)
{
    // Kept true for the whole handler, so a syncBreadcrumb run from travelTo parks the old tokens
    // instead of deleting the one whose click is running.
    const juce::ScopedValueSetter<bool> inClick (handlingTokenClick, true);
    // An empty id comes only from "..."; the token of the entered inflexion travels nowhere.
    if (inflexionId.isEmpty())
        showDepthPicker();
    else if (inflexionId != document.workspaceId())
        travelTo (inflexionId);
}

} // namespace quenbarrow
