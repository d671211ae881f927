#include "kit/NotchDisclosure.h"
#include "KitTestSupport.h"
#include "support/WindowDriver.h"
#include "kit/NotchToolbar.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using quenbarrow::test::pumpPostedMessages;
using quenbarrow::test::pumpUntil;

/** A window whose left edge holds a vertical bar with a notch of three buttons; the notch's
    band lies on its left, against the window's border.
*/
struct BarOnWindow
{
    explicit BarOnWindow (int width = 400, int height = 300)
    {
        bar->setMinimumEndInset (0);
        notch = bar->addNotch (1, 0, false);
        undo = notch->addButton ("undo");
        undo->setIcon (createUndoIcon);
        undo->setTooltip ("Undo");
        undo->onClick = [this] { ++undoClicks; };
        label = notch->addButton ("label");
        label->setText ("Aa");
        label->setClickingTogglesState (true);
        label->setToggleState (true, juce::dontSendNotification);
        locked = notch->addButton ("locked");
        locked->setIcon (createPencilIcon);
        locked->setEnabled (false);
        locked->onClick = [this] { ++lockedClicks; };
        host.addAndMakeVisible (*bar);
        window = std::make_unique<kittest::TestWindow> (host, width, height);
        bar->setBounds (0, 20, 36, 200);
    }

    NotchDisclosure* open()
    {
        notch->showDisclosure();
        return notch->getDisclosure();
    }

    juce::Component host;
    std::unique_ptr<NotchToolbar> bar = std::make_unique<NotchToolbar> (1, true);
    Notch* notch;
    LedToolButton* undo;
    LedToolButton* label;
    LedToolButton* locked;
    std::unique_ptr<kittest::TestWindow> window;
    kittest::PointerDriver pointer;
    int undoClicks = 0;
    int lockedClicks = 0;
};

TEST (NotchDisclosure, CoversTheHostWithLargeCopiesBesideTheNotch)
{
    BarOnWindow w;
    auto* disclosure = w.open();
    ASSERT_NE (disclosure, nullptr);
    EXPECT_EQ (disclosure->getParentComponent(), &w.host);
    EXPECT_EQ (disclosure->getBounds(), w.host.getLocalBounds());
    EXPECT_TRUE (disclosure->isVisible());
    EXPECT_TRUE (disclosure->hasKeyboardFocus (false));

    // The band is on the left: the panel would start at 0 - 54 and is pushed to 4. Notch
    // (0, 28, 36, 92) in the host; three copies make the panel 184 long.
    EXPECT_EQ (w.notch->getBandSide(), 0);
    EXPECT_EQ (disclosure->getPanelArea(), juce::Rectangle<int> (4, 4, 72, 184));

    ASSERT_EQ (disclosure->getNumCopies(), 3);
    auto* undoCopy = disclosure->getCopy (0);
    auto* labelCopy = disclosure->getCopy (1);
    auto* lockedCopy = disclosure->getCopy (2);
    EXPECT_EQ (undoCopy->getBounds(), juce::Rectangle<int> (16, 16, 48, 48));
    EXPECT_EQ (lockedCopy->getBounds(), juce::Rectangle<int> (16, 128, 48, 48));
    EXPECT_EQ (undoCopy->getName(), "undo");
    EXPECT_EQ (undoCopy->getTooltip(), "Undo");
    EXPECT_TRUE (undoCopy->getIconFactory() != nullptr);
    EXPECT_FALSE (undoCopy->isLit());
    EXPECT_TRUE (labelCopy->isTextMode());
    EXPECT_EQ (labelCopy->getText(), "Aa");
    EXPECT_TRUE (labelCopy->isLit()); // its source is toggled on
    EXPECT_FALSE (lockedCopy->isEnabled());

    // Showing again keeps the same pop-up.
    w.notch->showDisclosure();
    EXPECT_EQ (w.notch->getDisclosure(), disclosure);
}

TEST (NotchDisclosure, PressingACopyClicksTheSourceAndCloses)
{
    BarOnWindow w;
    auto* disclosure = w.open();
    w.pointer.click (*disclosure->getCopy (0), kittest::PointerDriver::centreOf (*disclosure->getCopy (0)));
    EXPECT_EQ (w.notch->getDisclosure(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return w.undoClicks == 1; }));

    // A disabled copy does nothing, and the pop-up stays.
    disclosure = w.open();
    w.pointer.click (*disclosure->getCopy (2), kittest::PointerDriver::centreOf (*disclosure->getCopy (2)));
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (w.notch->getDisclosure(), disclosure);
    EXPECT_EQ (w.lockedClicks, 0);
}

TEST (NotchDisclosure, CopiesStayThoseMadeAtOpening)
{
    BarOnWindow w;
    auto* disclosure = w.open();
    auto* copy = disclosure->getCopy (0);
    w.undo->setVisible (false);
    w.bar->setButtonVisible (w.undo, false);
    EXPECT_EQ (w.notch->getDisclosure(), disclosure); // hiding a button leaves the pop-up open

    // The copies stay those made at opening, while the panel follows the visible buttons.
    EXPECT_EQ (disclosure->getNumCopies(), 3);
    disclosure->updateLayout();
    EXPECT_EQ (disclosure->getPanelArea().getHeight(), 128);

    w.pointer.click (*copy, kittest::PointerDriver::centreOf (*copy));
    EXPECT_EQ (w.notch->getDisclosure(), nullptr);
}

TEST (NotchDisclosure, EscapeAndPressesOutsideThePanelClose)
{
    BarOnWindow w;
    auto* disclosure = w.open();
    EXPECT_FALSE (disclosure->keyPressed (juce::KeyPress ('a')));

    // A press on the panel between copies keeps it open; one beside it closes it. The pop-up
    // covers the host, so host coordinates are its own.
    const auto panel = disclosure->getPanelArea();
    w.pointer.click (w.host, { (float)panel.getX() + 4.0f, (float)panel.getY() + 4.0f });
    EXPECT_EQ (w.notch->getDisclosure(), disclosure);
    w.pointer.click (w.host, { (float)panel.getRight(), (float)panel.getY() + 4.0f });
    EXPECT_EQ (w.notch->getDisclosure(), nullptr);

    disclosure = w.open();
    EXPECT_TRUE (disclosure->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (w.notch->getDisclosure(), nullptr);
}

TEST (NotchDisclosure, ClosesWhenItsNotchIsHiddenOrDestroyed)
{
    BarOnWindow w;
    w.open();
    w.bar->setNotchVisible (w.notch, false);
    EXPECT_EQ (w.notch->getDisclosure(), nullptr);
    EXPECT_EQ (w.host.getNumChildComponents(), 1);

    w.bar->setNotchVisible (w.notch, true);
    juce::Component::SafePointer<NotchDisclosure> disclosure (w.open());
    w.bar.reset();
    EXPECT_EQ (disclosure.getComponent(), nullptr);
}

TEST (NotchDisclosure, FollowsTheHostAndCentresWhereItCannotFit)
{
    BarOnWindow w (400, 120);
    auto* disclosure = w.open();
    // 184 does not fit in 120 less the margins: centred, (120 - 184) / 2.
    EXPECT_EQ (disclosure->getPanelArea().getY(), -32);

    w.host.setSize (400, 300);
    EXPECT_EQ (disclosure->getBounds(), w.host.getLocalBounds());
    EXPECT_EQ (disclosure->getPanelArea().getY(), 4);
}

TEST (NotchDisclosure, PanelPlacementAroundTheNotch)
{
    // Horizontal bar along the top; the notch's band on the bar's inner (bottom) edge.
    juce::Component host;
    host.setSize (400, 300);
    NotchToolbar bar (0, true);
    bar.setMinimumEndInset (0);
    auto* notch = bar.addNotch (0, 0, false);
    EXPECT_EQ (notch->getBandSide(), 3);
    host.addAndMakeVisible (bar);
    bar.setBounds (100, 0, 300, 36);
    EXPECT_EQ (notch->getDisclosureArea (host), juce::Rectangle<int> (102, 18, 24, 72)); // no buttons

    notch->addButton ("a");
    notch->addButton ("b");
    bar.resized();
    // Notch (108, 0, 64, 36): centred on it, reaching 54 below its bottom edge.
    EXPECT_EQ (notch->getDisclosureArea (host), juce::Rectangle<int> (108 + 32 - 64, 18, 128, 72));
}
} // namespace

namespace
{
TEST (NotchDisclosure, RendersInBothAppearances)
{
    for (const auto dark : { false, true })
    {
        kittest::AppearanceScope appearance (dark);
        BarOnWindow w;
        w.open();

        const auto image = kittest::renderOnBackground (w.host);
        kittest::saveRenderIfAsked (image, dark ? "disclosure-dark" : "disclosure-light");

        // The host is dimmed by the shadow outside the panel.
        const auto dimmed = Theme::getBackgroundColour().overlaidWith (Theme::getShadowColour (1.0f));
        kittest::expectColourNear (image.getPixelAt (300, 250), dimmed.getARGB(), 1);
    }
}
} // namespace
