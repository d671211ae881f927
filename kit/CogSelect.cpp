/*
 * Links a LedToolButton to a CogWheel and keeps the two in step. The constructor fills the items,
 * routes the wheel's callbacks into setSelectedIndex and refresh, and listens to the button's
 * mouse events. Four sources decide whether the wheel is wanted: the click-toggled open flag, a
 * held press, the linger timer and a wheel drag. refresh pushes that answer to the button's light
 * and to the wheel's fade. A user's turn arrives through onSelectionChanged, while
 * setSelectedIndex passes program changes to the wheel without notification, so the two do not
 * call each other in a loop.
 */
#include "CogSelect.h"

namespace
{
constexpr float wheelDegreesPerPixel = 3.0f;
constexpr int frontLayer = 1;
} // namespace

CogSelect::CogSelect (LedToolButton& buttonToUse, int itemCount) : button (&buttonToUse)
{
    // std::max gives one placeholder item for a zero or negative count, so the item list never
    // starts out empty.
    for (int i = 0; i < std::max (1, itemCount); ++i)
        items.add ({ i, {} });
    syncWheelItemCount();

    // The wheel has already moved to the index when this fires, so the selectIndex call inside
    // setSelectedIndex returns at once; the clamp there keeps the index inside the items.
    wheel.onSelectionChanged = [this] (int index) { setSelectedIndex (index); };
    // The wheel fires this when a drag begins or ends and on hover; only a running drag counts as
    // an interaction.
    wheel.onStateChanged = [this]
    {
        if (wheel.isDragging() && onInteraction)
            onInteraction();
        refresh();
    };
    buttonToUse.onClick = [this]
    {
        open = !open;
        refresh();
    };
    // Listening on the button lets a press and drag there turn the wheel, which is a separate
    // child of the host.
    buttonToUse.addMouseListener (this, false);
}

CogSelect::~CogSelect()
{
    // The timer is stopped first so no callback can reach refresh during destruction; the button
    // may already be gone, and then nothing is touched.
    stopTimer();
    if (auto* b = button.getComponent())
    {
        b->removeMouseListener (this);
        b->onClick = nullptr;
        b->setLit (false);
    }
}

// Changes the wheel only when the counts differ, then snaps it without animation to the current
// selection, which the wheel normalises for the new count.
void CogSelect::syncWheelItemCount()
{
    if (wheel.getItemCount() == items.size())
        return;
    wheel.setItemCount (items.size());
    wheel.setIndexImmediately (selected);
    wheel.repaint();
}

//==============================================================================
void CogSelect::attachTo (juce::Component& newHost, int layer)
{
    host = &newHost;
    newHost.addChildComponent (wheel);
    // Any layer other than 1 puts the wheel behind the host's other children.
    if (layer == frontLayer)
        wheel.toFront (false);
    else
        wheel.toBack();
    updatePosition();
}

void CogSelect::updatePosition()
{
    auto* h = host.getComponent();
    auto* b = button.getComponent();
    if (h == nullptr || b == nullptr)
        return;

    // A zero-sized button, for example before its first layout, keeps the previous anchor.
    if (b->getWidth() > 0 && b->getHeight() > 0)
    {
        const auto area = h->getLocalArea (b, b->getLocalBounds());
        // The anchor is the button's centre in host coordinates, using integer division: an area
        // at x 10 with width 25 gives 22.
        wheel.setAnchor ({ area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2 });
    }

    // The wheel is closed whenever the button is not showing, whether or not its size was usable.
    if (!b->isShowing())
        close();
}

void CogSelect::close()
{
    open = false;
    wheel.endDrag();
    stopTimer();
    refresh();
}

bool CogSelect::isWanted() const
{
    // A running timer means a mouse-wheel linger is still in progress.
    return open || held || isTimerRunning() || wheel.isDragging();
}

void CogSelect::refresh()
{
    const auto wanted = isWanted();
    if (auto* b = button.getComponent())
        b->setLit (wanted);
    wheel.setShown (wanted);
}

void CogSelect::linger()
{
    // Each mouse-wheel movement restarts the timer, so the wheel stays up for the theme's linger
    // time after the last one.
    startTimer (Theme::getCogLingerMs());
    refresh();
}

void CogSelect::timerCallback()
{
    // When the linger ends, the wheel can still be wanted because it is open, held or being
    // dragged.
    stopTimer();
    refresh();
}

//==============================================================================
void CogSelect::setItems (const juce::Array<Item>& newItems)
{
    // The value is read before the items change, so the same value can be found again in the new
    // list.
    const auto remembered = getSelectedValue();
    items = newItems;
    if (items.isEmpty())
        items.add ({ 0, {} });
    syncWheelItemCount();

    // If the value is gone, the old index is clamped to the new range: selected 5 with three new
    // items gives 2. When several items share the value, the first one wins.
    auto index = juce::jlimit (0, items.size() - 1, selected);
    for (int i = 0; i < items.size(); ++i)
    {
        if (items.getReference (i).value == remembered)
        {
            index = i;
            break;
        }
    }
    // onChange fires only if the index moved, so the label is updated here as well, in case
    // setSelectedIndex returned early.
    setSelectedIndex (index);
    updateLabel();
}

void CogSelect::setItems (const juce::StringArray& texts)
{
    juce::Array<Item> newItems;
    // Each item's value is its position in texts.
    for (int i = 0; i < texts.size(); ++i)
        newItems.add ({ i, texts[i] });
    setItems (newItems);
}

void CogSelect::setSelectedIndex (int index)
{
    index = juce::jlimit (0, std::max (items.size() - 1, 0), index);
    if (index == selected)
        return;

    selected = index;
    // notify is false, so the wheel does not call back; onChange is raised here instead.
    wheel.selectIndex (index, false);
    updateLabel();
    if (onChange)
        onChange (getSelectedValue());
}

void CogSelect::setSelectedValue (int value)
{
    // A value that matches no item leaves the selection unchanged.
    for (int i = 0; i < items.size(); ++i)
    {
        if (items.getReference (i).value == value)
        {
            setSelectedIndex (i);
            return;
        }
    }
}

int CogSelect::getSelectedValue() const
{
    if (items.isEmpty())
        return -1;
    return items.getReference (juce::jlimit (0, items.size() - 1, selected)).value;
}

void CogSelect::setCaption (const juce::String& text)
{
    caption = text;
    updateLabel();
}

void CogSelect::updateLabel()
{
    // If no item has text, the caption labels the wheel; otherwise the selected item's text is
    // shown, even when that text is empty.
    const auto anyText =
        std::any_of (items.begin(), items.end(), [] (const Item& item) { return item.text.isNotEmpty(); });
    if (!anyText)
        wheel.setLabel (caption);
    else
        wheel.setLabel (juce::isPositiveAndBelow (selected, items.size()) ? items.getReference (selected).text
                                                                          : juce::String());
}

void CogSelect::setIcon (IconFactory factory)
{
    wheel.setIcon (std::move (factory));
}

void CogSelect::setMirrored (int mirrored)
{
    wheel.setMirrored (mirrored);
}

void CogSelect::setLabelSide (int side)
{
    wheel.setLabelSide (side);
}

void CogSelect::setWrapMode (int mode)
{
    wheel.setWrapMode (mode);
}

//==============================================================================
void CogSelect::mouseDown (const juce::MouseEvent& e)
{
    held = true;
    dragStarted = false;
    pressY = e.position.y;
    pressAngle = wheel.getAngle();
    // beginDrag also stops any running turn and fires onStateChanged, which calls onInteraction
    // because the wheel is now dragging.
    wheel.beginDrag(); // the wheel starts to fade in at the press
    refresh();
}

void CogSelect::mouseDrag (const juce::MouseEvent& e)
{
    // With one item there is nothing to turn, and a press that was not seen here is ignored.
    if (!held || items.size() <= 1)
        return;

    // Distance is measured from the press, not from the last event: 25 pixels down adds 75
    // degrees, which is 2.5 items and rounds to the even item 2.
    const auto dy = e.position.y - pressY;
    if (!dragStarted)
    {
        // Until the pointer moves the theme's threshold vertically, the press can still end as a
        // click.
        if (std::abs (dy) < (float)Theme::getCogDragThreshold())
            return;
        // A press that turned into a drag is no click.
        dragStarted = true;
        if (auto* b = button.getComponent())
            b->suppressNextClick = true;
    }

    // Dragging down raises the index, one item per 10 pixels.
    wheel.turnTo (pressAngle + wheelDegreesPerPixel * dy);
}

void CogSelect::mouseUp (const juce::MouseEvent&)
{
    if (!held)
        return;
    // held is cleared before refresh, so the wheel stays wanted only if it is open or lingering;
    // endDrag snaps the angle to the nearest item.
    held = false;
    if (wheel.isDragging())
        wheel.endDrag();
    refresh();
}

void CogSelect::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& details)
{
    // With fewer than two items, wheel events over the button are ignored entirely, with no
    // linger.
    if (items.size() < 2)
        return;
    if (onInteraction)
        onInteraction();
    wheel.applyWheelDelta (details.deltaY);
    linger();
}
