/*
 * Shows a rotating icon that steps through itemCount positions, 30 degrees apart, with an optional
 * text label beside it. The angle moves in three ways: animated turns to the selected item through
 * startTurn, direct tracking of a drag through turnTo, clamped or wrapping by wrapMode, and
 * mouse-wheel movement gathered until a whole step is reached. Opacity is a separate fade driven
 * by setShown, and the component stays visible while it fades out. The bounds grow on the label's
 * side so the icon's centre stays on the owner's anchor; paint rebuilds the icon drawable only
 * when its colour changes.
 */
#include "CogWheel.h"

#include <cmath>

namespace
{
constexpr float degreesPerItem = 30.0f;
constexpr float degreesToRadians = 0.017453292f;
constexpr float radiansToDegrees = 57.295776f;
/** Below this opacity the wheel neither takes the pointer nor shows hover. */
constexpr float visibleFade = 0.01f;
constexpr int leftSide = 0;
constexpr int rightSide = 1;
constexpr int aboveSide = 2;
constexpr int belowSide = 3;
constexpr int cyclicWrap = 1;

float outerRadius()
{
    return (float)Theme::getCogSize() * 0.5f;
}

/** The nearest whole item's angle; an exact half goes to the even item. */
float nearestItemAngle (float angle)
{
    return std::nearbyint (angle / degreesPerItem) * degreesPerItem;
}

int nearestItem (float angle)
{
    // Uses the same rounding as nearestItemAngle but gives the item number; a negative angle gives
    // a negative item, which callers normalise.
    return (int)std::nearbyint (angle / degreesPerItem);
}

juce::Font labelFont()
{
    return juce::Font (juce::FontOptions (Theme::getCogLabelFontSize(), juce::Font::bold));
}
} // namespace

CogWheel::CogWheel()
{
    setWantsKeyboardFocus (false);
    // The wheel takes clicks itself but passes none to children.
    setInterceptsMouseClicks (true, false);
    setSize (Theme::getCogSize(), Theme::getCogSize());
    // The wheel stays hidden until setShown brings it in through a fade.
    setVisible (false);
    Theme::addListener (this);
}

CogWheel::~CogWheel()
{
    Theme::removeListener (this);
    // The animators are destroyed in the body, before any member, because their callbacks capture
    // this.
    turnAnimator.reset();
    fadeAnimator.reset();
}

//==============================================================================
void CogWheel::setIcon (IconFactory factory)
{
    iconFactory = std::move (factory);
    // Clearing the drawable and its colour makes the next paint call the new factory.
    icon.reset();
    iconColour = juce::Colour();
    repaint();
}

void CogWheel::setLabel (const juce::String& text)
{
    // Unchanged text skips measuring and layout.
    if (text == label)
        return;

    label = text;
    if (label.isEmpty())
    {
        labelWidth = 0;
        labelHeight = 0;
    }
    else
    {
        const auto font = labelFont();
        // The size is measured once here and cached; layout and paint reuse it.
        labelWidth = (int)std::ceil (juce::GlyphArrangement::getStringWidth (font, label));
        labelHeight = (int)std::ceil (font.getHeight());
    }

    relayout();
    repaint();
}

void CogWheel::setAnchor (juce::Point<int> newAnchor)
{
    anchor = newAnchor;
    hasAnchor = true;
    // hasAnchor gates relayout, so label or mirroring changes made before the first anchor do not
    // move the wheel to the origin.
    updateBounds();
}

void CogWheel::setMirrored (int newMirrored)
{
    if (newMirrored == mirrored)
        return;
    mirrored = newMirrored;
    relayout();
    repaint();
}

void CogWheel::setLabelSide (int side)
{
    if (labelSide == side)
        return;
    labelSide = side;
    relayout();
    repaint();
}

void CogWheel::relayout()
{
    if (hasAnchor)
        updateBounds();
}

int CogWheel::effectiveLabelSide() const
{
    // An explicit side is used only when it is set and lies in 0..3; otherwise a mirrored wheel
    // puts its label on the left and any other wheel puts it on the right.
    if (labelSide.has_value() && *labelSide >= leftSide && *labelSide <= belowSide)
        return *labelSide;
    return mirrored != 0 ? leftSide : rightSide;
}

juce::Point<int> CogWheel::getLabelExtent() const
{
    const auto side = effectiveLabelSide();
    const auto gap = Theme::getCogLabelGap();
    const auto across = (side == leftSide || side == rightSide) && label.isNotEmpty() && labelWidth > 0;
    const auto upDown = (side == aboveSide || side == belowSide) && label.isNotEmpty() && labelHeight > 0;
    // At most one component is non-zero: a side label widens the bounds and an above or below
    // label heightens them. For example, a right-hand label 40 wide with a gap of 4 gives (44, 0).
    return { across ? labelWidth + gap : 0, upDown ? labelHeight + gap : 0 };
}

juce::Point<float> CogWheel::getCentre() const
{
    const auto extent = getLabelExtent();
    const auto side = effectiveLabelSide();
    // The icon's centre within the component is (radius, radius), moved right by the extent when
    // the label is on the left and down when it is above.
    return { outerRadius() + (side == leftSide ? (float)extent.x : 0.0f),
             outerRadius() + (side == aboveSide ? (float)extent.y : 0.0f) };
}

void CogWheel::updateBounds()
{
    // The icon's centre stays on the anchor whatever the label does.
    const auto extent = getLabelExtent();
    const auto side = effectiveLabelSide();
    const auto size = Theme::getCogSize();
    const auto half = size / 2;
    // Example: size 48, anchor (100, 100) and a left label extent of 44 give x = 32 and width 92;
    // the centre then sits at local 68, which is the anchor again.
    setBounds (anchor.x - half - (side == leftSide ? extent.x : 0),
               anchor.y - half - (side == aboveSide ? extent.y : 0), size + extent.x, size + extent.y);
}

//==============================================================================
int CogWheel::normaliseIndex (int index) const
{
    if (wrapMode == cyclicWrap)
    {
        // C++ % keeps the dividend's sign, so a negative remainder is shifted up: -1 with 5 items
        // gives 4, and 7 gives 2.
        auto wrapped = index % itemCount;
        return wrapped < 0 ? wrapped + itemCount : wrapped;
    }
    // In clamp mode, indices past either end stop at that end.
    return juce::jlimit (0, std::max (itemCount - 1, 0), index);
}

void CogWheel::resetToSelection()
{
    turnAnimator.reset();
    // A new count or mode can leave the old index out of range, so it is normalised again and the
    // angle jumps to it without animation.
    selectedIndex = normaliseIndex (selectedIndex);
    wheelAccumulator = 0.0f;
    angle = (float)selectedIndex * degreesPerItem;
    repaint();
}

void CogWheel::setItemCount (int count)
{
    // Counts below one are raised to one.
    count = std::max (1, count);
    if (count == itemCount)
        return;
    itemCount = count;
    resetToSelection();
}

void CogWheel::setWrapMode (int mode)
{
    if (mode == wrapMode)
        return;
    wrapMode = mode;
    resetToSelection();
}

void CogWheel::setSelectedIndex (int index)
{
    // Unlike selectIndex, this does not compare with the old index, clears no accumulator and
    // never notifies; during a drag the angle is left to the drag.
    selectedIndex = normaliseIndex (index);
    if (!dragging)
        startTurn();
}

void CogWheel::selectIndex (int index, bool notify)
{
    index = normaliseIndex (index);
    // After normalising, an index equal to the current one does nothing; with wrapping, 5 on five
    // items equals 0.
    if (index == selectedIndex)
        return;

    // Leftover mouse-wheel movement is discarded, so it does not add to a selection made by code.
    wheelAccumulator = 0.0f;
    selectedIndex = index;
    if (!dragging)
        startTurn();
    repaint();

    if (notify && onSelectionChanged)
        onSelectionChanged (selectedIndex);
}

void CogWheel::setIndexImmediately (int index)
{
    turnAnimator.reset();
    selectedIndex = normaliseIndex (index);
    wheelAccumulator = 0.0f;
    angle = (float)selectedIndex * degreesPerItem;
}

//==============================================================================
void CogWheel::setShown (bool shouldBeShown)
{
    const auto changed = shouldBeShown != shown;
    shown = shouldBeShown;
    // Fade is also started when no animator exists yet, so the first call snaps or fades even if
    // shown did not change.
    if (changed || !fadeAnimator.has_value())
        startFade();
}

void CogWheel::startFade()
{
    const auto target = shown ? 1.0f : 0.0f;
    // When already at the target, the fade snaps exactly and sets visibility without animating.
    if (juce::approximatelyEqual (fade, target))
    {
        fade = target;
        setVisible (shown);
        repaint();
        return;
    }

    // Visible also while fading out, so the fade can be seen.
    setVisible (true);
    fadeAnimator.reset();
    fadeAnimator = juce::ValueAnimatorBuilder{}
                       .withOnStartReturningValueChangedCallback (
                           [this, target]
                           {
                               // start is read when the animation begins, not when it is built, so
                               // a fade reversed midway continues from the current opacity.
                               const auto start = fade;
                               return [this, start, target] (float progress)
                               {
                                   fade = start + (target - start) * progress;
                                   repaint();
                               };
                           })
                       .withDurationMs (Theme::getCogFadeMs())
                       .withEasing (juce::Easings::createEaseInOut())
                       .build();

    // The completion callback sets the exact end value and hides the component after a fade-out.
    animatorUpdater.addAnimator (*fadeAnimator,
                                 [this]
                                 {
                                     fade = shown ? 1.0f : 0.0f;
                                     setVisible (shown);
                                     repaint();
                                 });
    fadeAnimator->start();
}

float CogWheel::getTurnTarget() const
{
    const auto base = (float)selectedIndex * degreesPerItem;
    if (wrapMode != cyclicWrap)
        return base;

    // Round the cycle the short way.
    const auto full = (float)itemCount * degreesPerItem;
    // fmod keeps the sign, so the difference starts in (-full, full) and is folded into half a
    // turn. With five items (full 150), angle 140 and item 0 selected: fmod (-140, 150) is -140,
    // which is below -75, so it becomes 10 and the wheel turns forward 10 degrees to 150 instead
    // of back 140.
    auto difference = std::fmod (base - angle, full);
    if (difference > full * 0.5f)
        difference -= full;
    else if (difference < -full * 0.5f)
        difference += full;
    return angle + difference;
}

void CogWheel::startTurn()
{
    const auto target = getTurnTarget();
    if (juce::approximatelyEqual (angle, target))
    {
        // Snapping to the exact item angle clears accumulated float drift.
        angle = nearestItemAngle (angle);
        repaint();
        return;
    }

    turnAnimator.reset();
    turnAnimator = juce::ValueAnimatorBuilder{}
                       .withOnStartReturningValueChangedCallback (
                           [this, target]
                           {
                               // The turn starts from wherever the angle is when the animation
                               // begins, which may be partway through an earlier turn.
                               const auto start = angle;
                               return [this, start, target] (float progress)
                               {
                                   angle = start + (target - start) * progress;
                                   repaint();
                               };
                           })
                       .withDurationMs (Theme::getCogTurnMs())
                       .withEasing (juce::Easings::createEaseOut())
                       .build();

    animatorUpdater.addAnimator (*turnAnimator,
                                 [this]
                                 {
                                     // At the end the angle snaps to the exact item, since easing
                                     // can leave it a little off.
                                     angle = nearestItemAngle (angle);
                                     repaint();
                                 });
    turnAnimator->start();
}

//==============================================================================
void CogWheel::beginDrag()
{
    // A drag takes over from any running turn, leaving the angle where the animation had reached.
    turnAnimator.reset();
    dragging = true;
    wheelAccumulator = 0.0f;
    repaint();
    if (onStateChanged)
        onStateChanged();
}

void CogWheel::endDrag()
{
    if (!dragging)
        return;

    dragging = false;
    // On release the angle snaps to the nearest item without animation; the selection already
    // followed turnTo.
    angle = nearestItemAngle (angle);
    repaint();
    if (onStateChanged)
        onStateChanged();
}

void CogWheel::turnTo (float targetAngle)
{
    int index;
    if (wrapMode == cyclicWrap)
    {
        // In cyclic mode the angle is unbounded and only the index wraps: -40 degrees gives item
        // -1, the last item.
        angle = targetAngle;
        index = normaliseIndex (nearestItem (targetAngle));
    }
    else
    {
        // In clamp mode the angle is held between the first and last item angles, so dragging past
        // an end stops there.
        angle = juce::jlimit (0.0f, (float)(itemCount - 1) * degreesPerItem, targetAngle);
        index = normaliseIndex (nearestItem (angle));
    }
    repaint();

    // Listeners hear only when the nearest item changes; a fast drag can skip items between two
    // events.
    if (index != selectedIndex)
    {
        selectedIndex = index;
        wheelAccumulator = 0.0f;
        if (onSelectionChanged)
            onSelectionChanged (index);
    }
}

void CogWheel::applyWheelDelta (float deltaY)
{
    if (itemCount <= 1)
        return;

    // Moving the wheel up lowers the index.
    const auto step = Theme::getCogWheelStep();
    // The accumulator carries fractions between events. With a step of 0.1, a deltaY of -0.25
    // rounds 2.5 to the even 2 steps and leaves 0.05.
    wheelAccumulator -= deltaY;
    const auto steps = (int)std::nearbyint (wheelAccumulator / step);
    if (steps == 0)
        return;
    wheelAccumulator -= (float)steps * step;

    const auto previous = selectedIndex;
    // In clamp mode, steps past an end stop there, but the accumulator is still consumed.
    selectedIndex = normaliseIndex (selectedIndex + steps);
    if (!dragging)
        startTurn();
    repaint();

    if (selectedIndex != previous && onSelectionChanged)
        onSelectionChanged (selectedIndex);
}

//==============================================================================
float CogWheel::pointerAngle (juce::Point<float> position) const
{
    const auto centre = getCentre();
    // The result is in degrees within (-180, 180]; y grows downward, so clockwise movement is
    // positive.
    return std::atan2 (position.y - centre.y, position.x - centre.x) * radiansToDegrees;
}

void CogWheel::mouseEnter (const juce::MouseEvent&)
{
    repaint();
    if (onStateChanged)
        onStateChanged();
}

void CogWheel::mouseExit (const juce::MouseEvent&)
{
    repaint();
    if (onStateChanged)
        onStateChanged();
}

void CogWheel::mouseDown (const juce::MouseEvent& e)
{
    if (itemCount <= 1)
        return;

    beginDrag();
    lastPointerAngle = pointerAngle (e.position);
}

void CogWheel::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    const auto pointer = pointerAngle (e.position);
    // The change is folded into [-180, 180) so crossing the ±180 seam counts as a small move:
    // going from 170 to -170 gives +20, not -340.
    auto change = std::fmod (pointer - lastPointerAngle + 180.0f, 360.0f);
    if (change < 0.0f)
        change += 360.0f;
    change -= 180.0f;
    // A mirrored wheel is drawn rotated the other way, so the drag is reversed to match it.
    if (mirrored != 0)
        change = -change;

    turnTo (angle + change * Theme::getCogDragGain());
    // The reference is updated on each event, so the turn follows the pointer around the centre
    // continuously.
    lastPointerAngle = pointer;
}

void CogWheel::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void CogWheel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    applyWheelDelta (wheel.deltaY);
}

bool CogWheel::hitTest (int x, int y)
{
    // A nearly transparent wheel lets clicks pass through to whatever lies beneath it.
    if (fade <= visibleFade)
        return false;

    // Only the ring takes the pointer: the hub, the square's corners and the label let it through.
    const auto distance = getCentre().getDistanceFrom ({ (float)x, (float)y });
    return distance > (float)Theme::getCogRingInnerRadius() && distance <= outerRadius();
}

//==============================================================================
bool CogWheel::isPointerOverIcon() const
{
    // This reads the live pointer position on screen, not an event, and counts the whole disc,
    // unlike hitTest.
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    const auto centre = getScreenPosition().toFloat() + getCentre();
    return pointer.getDistanceFrom (centre) <= outerRadius();
}

juce::Colour CogWheel::getIconColour() const
{
    const auto active = dragging || (fade > visibleFade && isPointerOverIcon());
    return Theme::getCogColour (active ? 4 : 0);
}

void CogWheel::paint (juce::Graphics& g)
{
    if (fade <= 0.0f)
        return;

    const auto colour = getIconColour();
    // The drawable is rebuilt only when the colour changes, for example when hover starts or ends,
    // because the factory takes the colour.
    if (icon == nullptr || colour != iconColour)
    {
        iconColour = colour;
        icon = iconFactory ? iconFactory (colour) : nullptr;
    }
    if (icon == nullptr)
        return;

    // A layer, not Graphics::setOpacity: the drawable sets its own colours, which would
    // replace the opacity and leave the icon unfaded.
    const auto fading = fade < 1.0f;
    if (fading)
        g.beginTransparencyLayer (fade);

    const auto centre = getCentre();
    const auto radius = outerRadius();

    // Text is placed by its baseline: a side label is centred vertically through (ascent -
    // descent) / 2, a label above keeps its descent clear of the gap, and one below drops by its
    // ascent.
    if (label.isNotEmpty() && labelWidth > 0)
    {
        const auto font = labelFont();
        const auto gap = (float)Theme::getCogLabelGap();
        const auto width = (float)labelWidth;
        juce::Point<float> start;
        switch (effectiveLabelSide())
        {
            case leftSide:
                start = { centre.x - radius - gap - width, centre.y + (font.getAscent() - font.getDescent()) * 0.5f };
                break;
            case aboveSide:
                start = { centre.x - width * 0.5f, centre.y - radius - gap - font.getDescent() };
                break;
            case belowSide:
                start = { centre.x - width * 0.5f, centre.y + radius + gap + font.getAscent() };
                break;
            default:
                start = { centre.x + radius + gap, centre.y + (font.getAscent() - font.getDescent()) * 0.5f };
                break;
        }

        juce::GlyphArrangement text;
        text.addLineOfText (font, label, start.x, start.y);
        g.setColour (Theme::getPalette().toolColours.active);
        text.draw (g);
    }

    {
        // The saved state limits the rotation to the icon; the label, drawn before it, stays
        // upright.
        const juce::Graphics::ScopedSaveState saved (g);
        const auto turn = (mirrored != 0 ? -angle : angle) * degreesToRadians;
        g.addTransform (juce::AffineTransform::rotation (turn, centre.x, centre.y));
        icon->drawWithin (g, juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre),
                          juce::RectanglePlacement::centred, 1.0f);
    }

    if (fading)
        g.endTransparencyLayer();
}

void CogWheel::themeChanged()
{
    repaint();
}
