/*
 * Holds a row of LedToolButtons and places them in a strip, the band, along one side of the notch.
 * NotchToolbar calls setPlacement, which turns the bar's orientation and side and the notch's edge
 * into bandSide. isVertical, getBandArea, resized and getDisclosureArea all read that value.
 * getPreferredWidth gives the length the toolbar allots to the notch. The enlarged NotchDisclosure
 * is made on demand by showDisclosure. It is deleted by closeDisclosure, when the notch is hidden,
 * or when the notch is destroyed.
 */
#include "Notch.h"

#include "NotchDisclosure.h"

#include <cmath>

namespace
{
// These match the codes getBandSide reports: 0 left, 1 top, 2 right, 3 bottom.
constexpr int leftBand = 0;
constexpr int topBand = 1;
constexpr int rightBand = 2;
constexpr int bottomBand = 3;
constexpr int emptyNotchLength = 12;
} // namespace

Notch::Notch (int edgeToUse, bool isFramed) : edge (edgeToUse), framed (isFramed)
{
    // The notch's empty area lets clicks through, while its buttons still receive theirs.
    setInterceptsMouseClicks (false, true);
}

Notch::~Notch()
{
    // The pop-up goes first; its copies' click handlers point back at these buttons.
    disclosure.reset();
    buttons.clear();
}

LedToolButton* Notch::addButton (const juce::String& name)
{
    auto* button = buttons.add (new LedToolButton (name, std::nullopt));
    // Every press goes on to the button's normal handling.
    button->onMouseDown = [] (const juce::MouseEvent&) { return false; };
    addAndMakeVisible (button);
    return button;
}

void Notch::setPlacement (bool vertical, bool side)
{
    // Worked values: edge 0 with side true gives 2 + 0 = right for a vertical bar and 3 = bottom
    // for a horizontal one; side false gives left or top. Edge 1 inverts the test, so the band
    // lands on the opposite side.
    bandSide = 2 * ((edge == 0) == side ? 1 : 0) + (vertical ? 0 : 1);
    resized();
}

int Notch::getNumVisibleButtons() const
{
    int count = 0;
    for (auto* button : buttons)
        if (button->isVisible())
            ++count;
    return count;
}

int Notch::getPreferredWidth() const
{
    const auto count = getNumVisibleButtons();
    // A notch with no visible buttons still keeps a short length of its own.
    if (count == 0)
        return emptyNotchLength;
    // n visible buttons of size s take n·s, plus n−1 spacings p between them, plus a margin m at
    // each end: n·(s+p) + 2m − p.
    return (Theme::getToolButtonSize() + Theme::getNotchSpacing()) * count + 2 * Theme::getNotchMargin() -
           Theme::getNotchSpacing();
}

bool Notch::isVertical() const
{
    return bandSide == leftBand || bandSide == rightBand;
}

juce::Rectangle<float> Notch::getBandArea() const
{
    const auto bounds = getLocalBounds().toFloat();
    const auto across = isVertical() ? bounds.getWidth() : bounds.getHeight();
    // The band is the theme's notch depth, cut down to the notch's cross size and never negative.
    const auto band = std::max (0.0f, std::min (across, Theme::getNotchDepth()));

    switch (bandSide)
    {
        case leftBand:
            return bounds.withWidth (band);
        case rightBand:
            return bounds.withLeft (bounds.getRight() - band);
        case topBand:
            return bounds.withHeight (band);
        case bottomBand:
            return bounds.withTop (bounds.getBottom() - band);
        default:
            // setPlacement only produces 0 to 3, so this fallback is not reached through it.
            return bounds;
    }
}

int Notch::countButtonsNear (juce::Point<float> point, float radius) const
{
    int count = 0;
    for (auto* button : buttons)
    {
        if (!button->isVisible())
            continue;
        const auto area = button->getBounds().toFloat();
        // getConstrainedPoint gives the button's nearest point, so a point inside counts as
        // distance 0; a distance of exactly the radius does not count.
        if (area.getConstrainedPoint (point).getDistanceFrom (point) < radius)
            ++count;
    }
    return count;
}

void Notch::resized()
{
    // The buttons are centred across the band, not across the notch.
    const auto band = getBandArea();
    const auto size = Theme::getToolButtonSize();
    const auto centre = isVertical() ? band.getCentreX() : band.getCentreY();
    // Rounded so the button sits centred across the band; a band centred at 15 with size 20 puts
    // it at 5.
    const auto across = (int)std::round (centre - (float)size * 0.5f);
    const auto step = size + Theme::getNotchSpacing();

    // Only visible buttons advance the position, so hidden ones leave no hole; the spacing matches
    // getPreferredWidth.
    int along = Theme::getNotchMargin();
    for (auto* button : buttons)
    {
        if (!button->isVisible())
            continue;
        if (isVertical())
            button->setBounds (across, along, size, size);
        else
            button->setBounds (along, across, size, size);
        along += step;
    }
}

void Notch::visibilityChanged()
{
    // Hiding the notch deletes any open pop-up with it.
    if (!isVisible())
        disclosure.reset();
}

void Notch::parentHierarchyChanged() {}

//==============================================================================
void Notch::showDisclosure()
{
    // An existing pop-up is reused; show() attaches it again.
    if (disclosure == nullptr)
        disclosure = std::make_unique<NotchDisclosure> (*this);
    disclosure->show();
}

void Notch::closeDisclosure()
{
    disclosure.reset();
}

juce::Rectangle<int> Notch::getDisclosureArea (const juce::Component& target) const
{
    // Work in the target's coordinates, which are the ones the pop-up is placed in.
    const auto notchArea = target.getLocalArea (this, getLocalBounds());
    const auto count = getNumVisibleButtons();
    const auto length = NotchDisclosure::getPanelLength (count);
    const auto thickness = NotchDisclosure::panelThickness;
    const auto overlap = NotchDisclosure::panelOverlap;

    juce::Rectangle<int> panel;
    if (isVertical())
    {
        // The panel reaches overlap pixels into the notch and sticks out beyond it: with thickness
        // 72 and overlap 18, a left band gives x = notch left − 54, so the panel covers from 54
        // outside to 18 inside.
        const auto x =
            bandSide == rightBand ? notchArea.getRight() - overlap : notchArea.getX() - (thickness - overlap);
        panel = { x, notchArea.getY() + notchArea.getHeight() / 2 - length / 2, thickness, length };
    }
    else
    {
        const auto y =
            bandSide == bottomBand ? notchArea.getBottom() - overlap : notchArea.getY() - (thickness - overlap);
        panel = { notchArea.getX() + notchArea.getWidth() / 2 - length / 2, y, length, thickness };
    }

    // Keep 4 from the target's edges; centre the panel on an axis where it cannot fit.
    const auto clampAxis = [] (int position, int size, int targetStart, int targetSize)
    {
        const auto margin = NotchDisclosure::targetMargin;
        const auto lo = targetStart + margin;
        const auto hi = targetStart + targetSize - margin - size;
        if (lo > hi)
            return targetStart + (targetSize - size) / 2;
        return juce::jlimit (lo, hi, position);
    };

    const auto bounds = target.getLocalBounds();
    return { clampAxis (panel.getX(), panel.getWidth(), bounds.getX(), bounds.getWidth()),
             clampAxis (panel.getY(), panel.getHeight(), bounds.getY(), bounds.getHeight()), panel.getWidth(),
             panel.getHeight() };
}
