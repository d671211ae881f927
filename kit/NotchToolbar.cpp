/*
 * Lays tool buttons and notches along a bar in three alignment groups (start, centre and end) and
 * paints the bar body with each visible notch cut into it. Setting changes and visibility changes
 * rerun resized(). resized() sums each group's length, drops what does not fit, then sets every
 * item's visibility and bounds. The start group sheds items from its end, and the centre or end
 * group is dropped whole. collapseOrder decides whether the centre or the end group claims its
 * room first. paint() turns the visible notches into Cutouts for the outline helpers, and
 * paintOverChildren draws badges over buttons.
 */
#include "NotchToolbar.h"

#include <cmath>

namespace
{
constexpr int groupCount = 3;
constexpr int startGroup = 0;
constexpr int centreGroup = 1;
constexpr int endGroup = 2;
// Automatic end inset used when any touch input is present.
constexpr int touchEndInset = 24;
constexpr float pillCornerSize = 7.0f;

bool hasTouchInput()
{
    // True as soon as any mouse source reports touch.
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isTouch())
            return true;
    return false;
}

/** Where a group of items starts along the bar and how long it is, once it has been fitted. */
struct PlacedGroup
{
    // Pointers into items, valid only during one resized() pass, which does not change the vector.
    std::vector<NotchToolbar::Item*> members;
    int length = 0;
    int start = 0;
    bool placed = false;

    // A dropped group marks all its members as not fitting and is unplaced, so neighbours ignore
    // it and it gets no bounds.
    void hideAll()
    {
        for (auto* item : members)
            item->fits = false;
        placed = false;
    }
};
} // namespace

NotchToolbar::NotchToolbar (int orientationToUse, bool sideToUse) : orientation (orientationToUse), side (sideToUse)
{
    // Clicks on empty bar space pass through; the items still get theirs.
    setInterceptsMouseClicks (false, true);
    Theme::addListener (this);
}

NotchToolbar::~NotchToolbar()
{
    Theme::removeListener (this);
    // Items hold raw pointers to notches and buttons, so they are cleared before the arrays that
    // own them.
    items.clear();
    buttons.clear();
    notches.clear();
}

//==============================================================================
Notch* NotchToolbar::addNotch (int edge, int alignment, bool framed)
{
    auto* notch = new Notch (edge, framed);
    // Neither add method reruns the layout; the new item gets its bounds at the next resized().
    notch->setPlacement (isVertical(), side);
    repaint();
    notches.add (notch);
    addAndMakeVisible (notch);
    // A notch item has a null button and a button item a null notch; getItemLength and resized
    // tell them apart this way.
    items.push_back ({ notch, nullptr, alignment, true, true });
    return notch;
}

LedToolButton* NotchToolbar::addButton (int alignment, const juce::String& name)
{
    auto* button = buttons.add (new LedToolButton (name, std::nullopt));
    addAndMakeVisible (button);
    items.push_back ({ nullptr, button, alignment, true, true });
    return button;
}

void NotchToolbar::setCollapseOrder (int first, int second, int third)
{
    const std::array<int, 3> order{ first, second, third };
    // An unchanged order skips the relayout.
    if (order == collapseOrder)
        return;
    collapseOrder = order;
    resized();
    repaint();
}

void NotchToolbar::setEndInsets (int start, int end)
{
    startInset = std::max (0, start);
    endInset = std::max (0, end);
    resized();
    repaint();
}

void NotchToolbar::setCrossInset (int inset, bool shouldInsetSurface)
{
    insetSurface = shouldInsetSurface;
    crossInset = std::max (0, inset);
    resized();
    repaint();
}

void NotchToolbar::setMinimumEndInset (int inset)
{
    minimumEndInset = inset;
    resized();
    repaint();
}

int NotchToolbar::getMinimumEndInset() const
{
    if (minimumEndInset >= 0)
        return minimumEndInset;
    // A negative setting means automatic: 24 when touch input exists, otherwise 0.
    return hasTouchInput() ? touchEndInset : 0;
}

int NotchToolbar::getStartMargin() const
{
    // The margin is the larger of the requested inset and the minimum, plus the theme's own end
    // inset.
    return std::max (startInset, getMinimumEndInset()) + Theme::getToolbarEndInset();
}

int NotchToolbar::getEndMargin() const
{
    return std::max (endInset, getMinimumEndInset()) + Theme::getToolbarEndInset();
}

void NotchToolbar::setBarVisible (bool shouldBeVisible)
{
    barVisible = shouldBeVisible;
    repaint();
}

void NotchToolbar::setCornerRounding (std::optional<int> newRoundedSide, float radius)
{
    roundedSide = newRoundedSide;
    bodyCornerRadius = std::max (0.0f, radius);
    repaint();
}

void NotchToolbar::setSide (bool newSide)
{
    side = newSide;
    for (auto* notch : notches)
    {
        // Every notch's band side follows the new side before the single relayout.
        notch->setPlacement (isVertical(), side);
        repaint();
    }
    resized();
}

void NotchToolbar::updateNotchPlacement (Notch& notch)
{
    notch.setPlacement (isVertical(), side);
    repaint();
}

NotchToolbar::Item* NotchToolbar::findItem (const juce::Component* component)
{
    for (auto& item : items)
        if (component != nullptr && (item.notch == component || item.button == component))
            return &item;
    return nullptr;
}

void NotchToolbar::setItemVisible (Item& item, bool shouldBeVisible)
{
    // An unchanged flag skips the relayout.
    if (item.visible == shouldBeVisible)
        return;
    item.visible = shouldBeVisible;
    resized();
    repaint();
}

void NotchToolbar::setNotchVisible (Notch* notch, bool shouldBeVisible)
{
    // Only notch items are toggled here; anything else is ignored.
    if (auto* item = findItem (notch); item != nullptr && item->notch != nullptr)
        setItemVisible (*item, shouldBeVisible);
}

void NotchToolbar::setButtonVisible (juce::Component* component, bool shouldBeVisible)
{
    if (component == nullptr)
        return;

    // A button that is its own item is handled like any item; anything else is taken as a button
    // inside a notch.
    if (auto* item = findItem (component); item != nullptr && item->button != nullptr)
    {
        setItemVisible (*item, shouldBeVisible);
        return;
    }

    // A button inside a notch: the notch's length changes with it.
    if (component->isVisible() != shouldBeVisible)
        component->setVisible (shouldBeVisible);
    // The layout reruns even when visibility did not change.
    resized();
    for (auto* notch : notches)
        if (notch->isParentOf (component))
            notch->resized();
    repaint();
}

int NotchToolbar::getItemLength (const Item& item) const
{
    // A notch uses its preferred length; a plain button is one tool button long.
    return item.notch != nullptr ? item.notch->getPreferredWidth() : Theme::getToolButtonSize();
}

int NotchToolbar::getThickness() const
{
    return Theme::getToolbarThickness();
}

// Each group adds its items plus a gap between items, and each non-empty group after the first
// adds one gap. Groups of two and one items of length L give 3L + 2 gaps. Items outside groups 0
// to 2 are not counted.
int NotchToolbar::getPreferredLength() const
{
    const auto gap = Theme::getItemGap();
    int length = 0;
    int nonEmptyGroups = 0;
    for (int group = 0; group < groupCount; ++group)
    {
        int count = 0;
        for (const auto& item : items)
        {
            if (item.alignment != group || !item.visible)
                continue;
            length += getItemLength (item) + (count > 0 ? gap : 0);
            ++count;
        }
        if (count > 0)
            length += (nonEmptyGroups++ > 0 ? gap : 0);
    }

    const auto minimum = getMinimumEndInset();
    return length + std::max (startInset, minimum) + std::max (endInset, minimum) + 2 * Theme::getToolbarEndInset();
}

//==============================================================================
void NotchToolbar::resized()
{
    const auto gap = Theme::getItemGap();
    const auto length = isVertical() ? getHeight() : getWidth();
    const auto thickness = isVertical() ? getWidth() : getHeight();
    const auto startLimit = getStartMargin();
    const auto endLimit = length - getEndMargin();
    // Items fill the thickness minus crossInset and are pushed by crossInset when side is true.
    const auto crossSize = std::max (0, thickness - crossInset);
    const auto crossOffset = side ? crossInset : 0;

    std::array<PlacedGroup, groupCount> groups;
    for (auto& item : items)
    {
        item.fits = item.visible;
        if (item.visible && item.alignment >= startGroup && item.alignment <= endGroup)
            groups[(size_t)item.alignment].members.push_back (&item);
    }
    for (auto& group : groups)
    {
        for (auto* item : group.members)
            group.length += getItemLength (*item);
        // One gap between each pair of members.
        group.length += gap * std::max (0, (int)group.members.size() - 1);
    }

    // The start group gives up items from its end until the rest fits.
    auto& start = groups[startGroup];
    // Worked case: limits 10 and 80 with three 28-long items and gap 4 give length 92; 102 exceeds
    // 80, so the last item goes and 60 remains, and 70 fits.
    while (!start.members.empty() && startLimit + start.length > endLimit)
    {
        start.members.back()->fits = false;
        start.length -= getItemLength (*start.members.back());
        start.members.pop_back();
        // A lone remaining member has no gap to remove.
        start.length -= start.members.empty() ? 0 : gap;
    }
    start.placed = !start.members.empty();
    start.start = startLimit;
    // The first free position past the start group, one gap on.
    const auto afterStart = start.start + start.length + gap;

    // A neighbour bounds a group only when it was itself fitted; otherwise the plain bound holds.
    auto& centre = groups[centreGroup];
    auto& end = groups[endGroup];
    const auto placeEnd = [&]
    {
        if (end.members.empty())
            return;
        auto bound = start.placed ? afterStart : startLimit;
        if (centre.placed)
            bound = std::max (bound, centre.start + centre.length + gap);
        // The end group sits flush against the end limit and is dropped whole if that puts it
        // before its bound.
        end.start = endLimit - end.length;
        end.placed = true;
        if (end.start < bound)
            end.hideAll();
    };
    const auto placeCentre = [&]
    {
        if (centre.members.empty())
            return;
        const auto lo = start.placed ? afterStart : 0;
        const auto hi = end.placed ? end.start - gap : endLimit;
        // The centre group is centred on the whole length but not before lo; if it overruns hi it
        // is pulled back, and dropped when that pushes it before lo. With length 400 and group
        // length 100 it starts at 150; lo 170 moves it to 170, and hi 260 pulls it to 160, which
        // is under 170, so it is dropped.
        centre.start = std::max ({ 0, (length - centre.length) / 2, lo });
        centre.placed = true;
        if (centre.start + centre.length > hi)
        {
            centre.start = hi - centre.length;
            if (centre.start < lo)
                centre.hideAll();
        }
    };

    const auto positionOf = [this] (int value)
    {
        // A group's place in collapseOrder; a value that is absent counts as first.
        for (int i = 0; i < groupCount; ++i)
            if (collapseOrder[(size_t)i] == value)
                return i;
        return 0;
    };
    // The group listed later gives way later, so it claims its room first.
    if (positionOf (endGroup) >= positionOf (centreGroup))
    {
        placeEnd();
        placeCentre();
    }
    else
    {
        placeCentre();
        placeEnd();
    }

    // Visibility is only touched on a change; a change repaints because the cutouts depend on
    // which notches show.
    bool visibilityChanged = false;
    for (auto& item : items)
    {
        auto* component = item.notch != nullptr ? static_cast<juce::Component*> (item.notch) : item.button;
        const auto show = item.visible && item.fits;
        if (component->isVisible() != show)
        {
            component->setVisible (show);
            visibilityChanged = true;
        }
    }

    const auto buttonSize = Theme::getToolButtonSize();
    for (const auto& group : groups)
    {
        if (!group.placed)
            continue;
        auto position = group.start;
        for (auto* item : group.members)
        {
            const auto itemLength = getItemLength (*item);
            if (item->notch != nullptr)
            {
                // A notch takes the whole cross area, so its band lies on the bar's edge.
                if (isVertical())
                    item->notch->setBounds (crossOffset, position, crossSize, itemLength);
                else
                    item->notch->setBounds (position, crossOffset, itemLength, crossSize);
            }
            else
            {
                // A button is centred across the cross area.
                const auto across = crossOffset + (crossSize - buttonSize) / 2;
                if (isVertical())
                    item->button->setBounds (across, position, buttonSize, buttonSize);
                else
                    item->button->setBounds (position, across, buttonSize, buttonSize);
            }
            // Each step is the same length used when the group was fitted, so positions agree with
            // the fitting.
            position += itemLength + gap;
        }
    }

    if (visibilityChanged)
        repaint();
}

void NotchToolbar::themeChanged()
{
    repaint();
}

//==============================================================================
std::vector<NotchToolbar::Cutout> NotchToolbar::buildCutouts() const
{
    // Band areas are moved into toolbar coordinates by each notch's position.
    std::vector<Cutout> cutouts;
    for (auto* notch : notches)
        if (notch->isVisible())
            cutouts.push_back (
                { notch->getBandSide(), notch->getBandArea() + notch->getPosition().toFloat(), notch->isFramed() });
    return cutouts;
}

void NotchToolbar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // An empty bar draws nothing.
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;

    const auto cutouts = buildCutouts();

    if (!barVisible)
    {
        // Only framed notches remain, as pills rounded away from their band.
        for (const auto& cutout : cutouts)
        {
            const auto& area = cutout.area;
            if (!cutout.framed || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
                continue;
            const auto band = cutout.bandSide;
            const auto known = band >= 0 && band <= 3;
            juce::Path pill;
            // The corner flags are top-left, top-right, bottom-left and bottom-right; the corners
            // on the band side stay square, e.g. a left band (0) rounds only the right two. An
            // unknown band rounds all four.
            pill.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), pillCornerSize,
                                      pillCornerSize, !known || band == 2 || band == 3,
                                      !known || band == 0 || band == 3, !known || band == 1 || band == 2,
                                      !known || band == 0 || band == 1);
            Theme::fillChrome (g, pill);
        }
        return;
    }

    OutlineStyle style;
    style.rectangleCornerRadius = bodyCornerRadius;
    style.lowMouthRadius = style.highMouthRadius = Theme::getNotchSmallRadius();
    style.lowFloorRadius = style.highFloorRadius = Theme::getNotchLargeRadius();
    // An out-of-range side leaves the style's corner mask as it was.
    if (roundedSide.has_value() && *roundedSide >= 0 && *roundedSide <= 3)
    {
        constexpr int masks[] = { 9, 6, 3, 12 }; // left, right, top, bottom pairs of corners
        style.cornerMask = masks[*roundedSide];
    }

    // A framed notch leaves the body whole; every notch is a hole in the surface.
    Theme::fillChrome (g, makeRoundedOutlinePath (buildNotchedOutline (cutouts, false, bounds), style));

    // Each notch's band is then filled with the notch colour over the body.
    g.setColour (Theme::getNotchFillColour());
    for (const auto& cutout : cutouts)
        if (cutout.area.getWidth() > 0.0f && cutout.area.getHeight() > 0.0f)
            g.fillRect (cutout.area);

    auto surface = bounds;
    // The tint is trimmed on the same side the items are offset toward, and never by more than the
    // surface's size.
    if (insetSurface && crossInset > 0)
    {
        const auto inset = (float)crossInset;
        if (isVertical())
            surface = side ? surface.withTrimmedLeft (std::min (inset, surface.getWidth()))
                           : surface.withTrimmedRight (std::min (inset, surface.getWidth()));
        else
            surface = side ? surface.withTrimmedTop (std::min (inset, surface.getHeight()))
                           : surface.withTrimmedBottom (std::min (inset, surface.getHeight()));
    }
    Theme::fillTint (g, makeRoundedOutlinePath (buildNotchedOutline (cutouts, true, surface), style));
}

void NotchToolbar::paintOverChildren (juce::Graphics& g)
{
    // Notch buttons are in notch coordinates, so their bounds are shifted by the notch position
    // before the badge is drawn.
    for (auto* notch : notches)
    {
        if (!notch->isVisible())
            continue;
        for (int i = 0; i < notch->getNumButtons(); ++i)
        {
            const auto* button = notch->getButton (i);
            if (button->isVisible() && button->getBadgeText().isNotEmpty())
                drawBadge (g, button->getBadgeText(), (button->getBounds() + notch->getPosition()).toFloat());
        }
    }

    for (auto* button : buttons)
        if (button->isVisible() && button->getBadgeText().isNotEmpty())
            drawBadge (g, button->getBadgeText(), button->getBounds().toFloat());
}

void NotchToolbar::drawBadge (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> buttonArea) const
{
    const auto height = Theme::getBadgeHeight();
    // Empty text counts as one character, so the badge is at least one height wide.
    const auto characters = std::max (1, text.length());
    // The width grows by one character width per extra character, capped at a share of the
    // button's width.
    const auto width = std::min (buttonArea.getWidth() * Theme::getBadgeMaxWidthScale(),
                                 (float)(characters - 1) * Theme::getBadgeCharWidth() + height);
    // The badge is right-aligned to the button and centred on the line a quarter of the way down
    // it.
    const juce::Rectangle<float> pill (buttonArea.getRight() - width,
                                       buttonArea.getY() + buttonArea.getHeight() / 4.0f - height / 2.0f, width,
                                       height);

    g.setColour (Theme::getBadgeFillColour());
    g.fillRoundedRectangle (pill, Theme::getBadgeCornerRadius());
    g.setColour (Theme::getBadgeTextColour());
    g.setFont (juce::Font (juce::FontOptions (height * Theme::getBadgeFontScale(), juce::Font::bold)));
    g.drawText (text, pill, juce::Justification::centred, false);
}
