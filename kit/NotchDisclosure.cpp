/*
 * Builds the pop-up once from a notch by giving each visible source button a LedToolButton copy.
 * The copy carries the source's text or icon, LED colour, enabled and lit state and tooltip, and
 * its click forwards to the source and then dismisses. show() attaches the pop-up to the bar's
 * parent, or to the notch's top-level component, fills that host and takes focus. resized() then
 * lays the copies out in the panel that Notch::getDisclosureArea gives. Each exit goes through
 * dismiss(), which has the notch delete the pop-up, so no member may be touched after it.
 */
#include "NotchDisclosure.h"

#include "Notch.h"

namespace
{
constexpr int topBand = 1;
constexpr int bottomBand = 3;
} // namespace

int NotchDisclosure::getPanelLength (int numButtons)
{
    // Zero or fewer buttons leave only the padding at both ends.
    if (numButtons <= 0)
        return 2 * panelPadding;
    // Three buttons: 3·48 + 2·8 + 2·12 = 184.
    return copySize * numButtons + copyGap * (numButtons - 1) + 2 * panelPadding;
}

NotchDisclosure::NotchDisclosure (Notch& notchToCopy) : notch (&notchToCopy)
{
    setInterceptsMouseClicks (true, true);

    for (int i = 0; i < notchToCopy.getNumButtons(); ++i)
    {
        auto* source = notchToCopy.getButton (i);
        if (!source->isVisible())
            continue;

        auto copy = std::make_unique<LedToolButton> (source->getName(), std::nullopt);
        // Text mode wins over an icon; a source with neither leaves the copy blank.
        if (source->isTextMode())
            copy->setText (source->getText());
        else if (source->getIconFactory())
            copy->setIcon (source->getIconFactory());
        if (auto colour = source->getLedColour())
            copy->setLedColour (colour);
        copy->setEnabled (source->isEnabled());
        // The copy shows lit when the source is toggled on or lit.
        copy->setLit (source->getToggleState() || source->isLit());
        copy->setTooltip (source->getTooltip());

        // The source's click arrives later from the message loop, so closing here cannot pull
        // the pop-up from under it; closing deletes this copy, so it is the last thing done.
        copy->onClick = [self = juce::Component::SafePointer<NotchDisclosure> (this),
                         sourceButton = juce::Component::SafePointer<LedToolButton> (source)]
        {
            if (sourceButton != nullptr)
                sourceButton->triggerClick();
            if (self != nullptr)
                self->dismiss();
        };

        addAndMakeVisible (*copy);
        copies.push_back (std::move (copy));
    }
}

NotchDisclosure::~NotchDisclosure()
{
    copies.clear();
}

void NotchDisclosure::show()
{
    // notch is a SafePointer, so a deleted notch makes show() do nothing.
    if (notch != nullptr)
        attachAndShow();
}

void NotchDisclosure::updateLayout()
{
    if (notch != nullptr)
        layoutPanel();
}

void NotchDisclosure::dismiss()
{
    // closeDisclosure resets the unique_ptr holding this pop-up, deleting it.
    if (auto* owner = notch.getComponent())
        owner->closeDisclosure();
}

void NotchDisclosure::attachAndShow()
{
    auto* bar = notch->getParentComponent();
    // A notch that is not inside a bar falls back to its top-level component.
    auto* host = bar != nullptr ? bar->getParentComponent() : notch->getTopLevelComponent();
    if (host == nullptr)
        return;

    // The pop-up stays hidden while it is reparented and sized, and appears only once it is in
    // front.
    setVisible (false);
    host->addChildComponent (this);
    // This must follow addChildComponent: the resize reaches layoutPanel, which does nothing
    // without a parent.
    setBounds (host->getLocalBounds());
    toFront (true);
    setVisible (true);
    setWantsKeyboardFocus (true);
    // Focus lets keyPressed catch Escape.
    grabKeyboardFocus();
}

void NotchDisclosure::layoutPanel()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    // The pop-up fills its parent, so both share one coordinate system.
    panelArea = notch->getDisclosureArea (*parent);
    // Copies run along x for a top or bottom band and down y for a side band, matching the panel
    // shape getDisclosureArea gives.
    const auto alongX = notch->getBandSide() == topBand || notch->getBandSide() == bottomBand;
    const auto step = copySize + copyGap;

    for (size_t i = 0; i < copies.size(); ++i)
    {
        // Each copy moves one size plus one gap further; the third copy sits 112 from the first
        // padding.
        const auto offset = step * (int)i;
        copies[i]->setBounds (panelArea.getX() + panelPadding + (alongX ? offset : 0),
                              panelArea.getY() + panelPadding + (alongX ? 0 : offset), copySize, copySize);
    }
    repaint();
}

void NotchDisclosure::resized()
{
    if (notch != nullptr)
        layoutPanel();
}

void NotchDisclosure::parentSizeChanged()
{
    // The pop-up keeps covering its host as the host resizes; the new bounds relay the panel
    // through resized().
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void NotchDisclosure::paint (juce::Graphics& g)
{
    // The whole host is dimmed beneath the panel.
    g.fillAll (Theme::getShadowColour (1.0f));

    const auto panel = panelArea.toFloat();
    g.setColour (Theme::getFloatingFillColour().withMultipliedAlpha (Theme::getFloatingOpacity()));
    // A radius of half the shorter side makes the panel's ends fully round.
    g.fillRoundedRectangle (panel, std::min (panel.getWidth(), panel.getHeight()) * 0.5f);
}

void NotchDisclosure::mouseDown (const juce::MouseEvent& e)
{
    // Presses inside the panel but between copies are ignored; the copies take their own clicks.
    if (panelArea.contains (e.getPosition()))
        return;
    dismiss(); // deletes this
}

bool NotchDisclosure::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    dismiss(); // deletes this
    return true;
}
