/*
 * Checks how NotchToolbar lays out notches and plain buttons along a bar, which groups give way
 * when the length runs short, and how visibility, insets and orientation change the result.
 * makeBar builds a horizontal bar from ItemSpec lists. The first test's table sets each bar's
 * length and collapse order, then compares every item's component bounds with an expected
 * rectangle. Layout happens only through setBounds or resized, so every check follows one of them.
 * Later tests cover margins, vertical bars, the band side a Notch takes from its bar and edge, and
 * where buttons sit inside a notch.
 */
#include "kit/NotchToolbar.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using Rect = juce::Rectangle<int>;

/** A notch with that many buttons, or a plain button when buttons is negative. */
struct ItemSpec
{
    // Number of tool buttons in the notch, or plain (-1) for a single button added straight to the
    // bar.
    int buttons;
    // Group on the bar as the cases use it: 0 start, 1 centre, 2 end.
    int alignment;
    // False makes the test hide the item through the bar after building it, the way an owner
    // would.
    bool visible = true;
};

constexpr int plain = -1;
// A default rectangle, which is empty; expected lists use it for an item that must not be shown.
const Rect hidden;

struct LayoutCase
{
    const char* name;
    int length;
    std::vector<ItemSpec> items;
    // Passed in order to setCollapseOrder; the first group named is the first to give way when the
    // items do not fit.
    std::array<int, 3> collapseOrder;
    std::vector<Rect> expected; // per item; an empty rectangle means hidden
};

/** A horizontal bar 36 thick, outer edge at the top, no automatic end inset. */
std::unique_ptr<NotchToolbar> makeBar (const std::vector<ItemSpec>& items)
{
    auto bar = std::make_unique<NotchToolbar> (0, true);
    // With no minimum inset only the fixed margin of 8 remains at each end, and every expected
    // position below starts from it.
    bar->setMinimumEndInset (0);
    for (const auto& item : items)
    {
        if (item.buttons == plain)
        {
            bar->addButton (item.alignment, "button");
            continue;
        }
        auto* notch = bar->addNotch (0, item.alignment, false);
        for (int i = 0; i < item.buttons; ++i)
            notch->addButton ("tool");
    }
    return bar;
}

juce::Component* componentOf (const NotchToolbar::Item& item)
{
    // An Item holds either a notch or a plain button; the notch is used when set, so visibility
    // and bounds are read from whichever component is on the bar.
    return item.notch != nullptr ? static_cast<juce::Component*> (item.notch) : item.button;
}

TEST (NotchToolbar, GroupsFitOrGiveWayInCollapseOrder)
{
    // Start: a 64 notch and a button (97 with the gap); centre: a 36 notch; end: two buttons (57).
    const std::vector<ItemSpec> standard{ { 2, 0 }, { plain, 0 }, { 1, 1 }, { plain, 2 }, { plain, 2 } };
    // Group indices in giving-way order: centre, end, start; or end, centre, start.
    const std::array<int, 3> centreFirst{ 1, 2, 0 }, endFirst{ 2, 1, 0 };

    // Sizes follow from margins of 8, a gap of 9 between items and between groups, 24-pixel
    // buttons at cross offset (36 - 24) / 2 = 6, and notches of 8 + 28 per button, but 12 when
    // empty. At 400 the centre notch sits at (400 - 36) / 2 = 182. The preferred length is 8 + 97
    // + 9 + 36 + 9 + 57 + 8 = 224, so at 223 one group must go, and the remaining end group ends
    // at 223 - 8.
    const LayoutCase cases[] = {
        { "all fit, centre group centred on the bar",
          400,
          standard,
          centreFirst,
          { { 8, 0, 64, 36 }, { 81, 6, 24, 24 }, { 182, 0, 36, 36 }, { 335, 6, 24, 24 }, { 368, 6, 24, 24 } } },
        { "exactly the preferred length: the centre group moves up to the start group",
          224,
          standard,
          centreFirst,
          { { 8, 0, 64, 36 }, { 81, 6, 24, 24 }, { 114, 0, 36, 36 }, { 159, 6, 24, 24 }, { 192, 6, 24, 24 } } },
        { "one short: the centre group gives way whole",
          223,
          standard,
          centreFirst,
          { { 8, 0, 64, 36 }, { 81, 6, 24, 24 }, hidden, { 158, 6, 24, 24 }, { 191, 6, 24, 24 } } },
        { "one short, other order: the end group gives way whole",
          223,
          standard,
          endFirst,
          { { 8, 0, 64, 36 }, { 81, 6, 24, 24 }, { 114, 0, 36, 36 }, hidden, hidden } },
        { "the start group drops items from its end",
          100,
          { { 2, 0 }, { plain, 0 }, { plain, 0 } },
          centreFirst,
          { { 8, 0, 64, 36 }, hidden, hidden } },
        { "an unplaced start group leaves the plain bounds: S for the end, 0 for the centre",
          60,
          { { 2, 0 }, { plain, 1 } },
          centreFirst,
          { hidden, { 18, 6, 24, 24 } } },
        { "the end group after an unplaced start group starts from S",
          44,
          { { 2, 0 }, { plain, 2 } },
          centreFirst,
          { hidden, { 12, 6, 24, 24 } } },
        { "items the owner hid take no room",
          400,
          { { 2, 0 }, { plain, 0, false }, { 1, 1, false }, { plain, 2 } },
          centreFirst,
          { { 8, 0, 64, 36 }, hidden, hidden, { 368, 6, 24, 24 } } },
        { "a hidden centre group does not bound the end group",
          150,
          { { 2, 0 }, { 4, 1 }, { plain, 2 } },
          endFirst,
          { { 8, 0, 64, 36 }, hidden, { 118, 6, 24, 24 } } },
        { "empty notches are 12 long; empty groups take nothing",
          100,
          { { 0, 0 }, { 0, 2 } },
          centreFirst,
          { { 8, 0, 12, 36 }, { 80, 0, 12, 36 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto bar = makeBar (c.items);
        // Collapse order and owner visibility are set before setBounds, so the layout it triggers
        // sees them all.
        bar->setCollapseOrder (c.collapseOrder[0], c.collapseOrder[1], c.collapseOrder[2]);
        for (size_t i = 0; i < c.items.size(); ++i)
        {
            if (c.items[i].visible)
                continue;
            // Indices in getItems follow the order the items were added, so i matches both c.items
            // and c.expected.
            const auto& item = bar->getItems()[i];
            if (item.notch != nullptr)
                bar->setNotchVisible (item.notch, false);
            else
                bar->setButtonVisible (item.button, false);
        }
        bar->setBounds (0, 0, c.length, 36);

        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            SCOPED_TRACE ("item " + std::to_string (i));
            const auto& item = bar->getItems()[i];
            auto* component = componentOf (item);
            const auto shouldShow = !c.expected[i].isEmpty();
            EXPECT_EQ (component->isVisible(), shouldShow);
            // fits must agree with what is shown, except for items the owner hid, whose fits value
            // goes unchecked.
            EXPECT_EQ (item.fits || !item.visible, shouldShow || !item.visible);
            if (shouldShow)
            {
                EXPECT_EQ (component->getBounds(), c.expected[i]);
            }
        }
    }
}

TEST (NotchToolbar, PreferredLengthHidesNothingAndHidesNothingMore)
{
    auto bar = makeBar ({ { 2, 0 }, { plain, 0 }, { 1, 1 }, { plain, 2 }, { plain, 2 } });
    EXPECT_EQ (bar->getPreferredLength(), 224);

    bar->setEndInsets (20, 30);
    // Each end inset adds to the margin of 8: 28 at the start, 38 at the end, and the preferred
    // length grows by 20 + 30.
    EXPECT_EQ (bar->getStartMargin(), 28);
    EXPECT_EQ (bar->getEndMargin(), 38);
    EXPECT_EQ (bar->getPreferredLength(), 274);
    bar->setBounds (0, 0, bar->getPreferredLength(), 36);
    // At exactly its preferred length the bar shows every item.
    for (const auto& item : bar->getItems())
        EXPECT_TRUE (componentOf (item)->isVisible());

    // Negative insets count as none; an explicit minimum inset reaches both ends.
    bar->setEndInsets (-5, -5);
    EXPECT_EQ (bar->getStartMargin(), 8);
    bar->setMinimumEndInset (24);
    // 8 + 24 = 32 at each end, so the preferred length grows by 2 × 24.
    EXPECT_EQ (bar->getStartMargin(), 32);
    EXPECT_EQ (bar->getEndMargin(), 32);
    EXPECT_EQ (bar->getPreferredLength(), 224 + 48);

    // Without a touch screen the automatic inset is none.
    bar->setMinimumEndInset (-1);
    EXPECT_EQ (bar->getMinimumEndInset(), 0);
    // Thickness stays 36 whatever the insets.
    EXPECT_EQ (bar->getThickness(), 36);
}

TEST (NotchToolbar, VerticalBarKeepsTheCrossInsetFree)
{
    NotchToolbar bar (1, true);
    bar.setMinimumEndInset (0);
    auto* notch = bar.addNotch (0, 0, false);
    notch->addButton ("a");
    notch->addButton ("b");
    auto* button = bar.addButton (2, "end");
    // A cross inset of 6 on a bar 36 wide leaves a strip 30 wide for the notch.
    bar.setCrossInset (6, false);
    bar.setBounds (0, 0, 36, 300);

    // The notch starts at the inset and is 64 long for two buttons; the end button is centred in
    // the strip at 6 + (30 - 24) / 2 = 9 and ends 8 short of 300.
    EXPECT_EQ (notch->getBounds(), Rect (6, 8, 30, 64));
    EXPECT_EQ (button->getBounds(), Rect (9, 268, 24, 24));

    // Outer edge on the right: the strip moves there.
    bar.setSide (false);
    EXPECT_EQ (notch->getBounds(), Rect (0, 8, 30, 64));
    // The same notch had band side 2 with the outer edge on the left, matching the band side table
    // below.
    EXPECT_EQ (notch->getBandSide(), 0);
}

TEST (NotchToolbar, NotchesAndButtonsAddedLaterWaitForTheNextLayout)
{
    NotchToolbar bar (0, false);
    bar.setMinimumEndInset (0);
    // Bounds are set before any item exists, so this layout has nothing to place.
    bar.setBounds (0, 0, 300, 36);
    auto* notch = bar.addNotch (0, 0, false);
    auto* button = bar.addButton (2, "later");
    // Adding items does not lay out the bar, so they stay at empty bounds.
    EXPECT_TRUE (notch->getBounds().isEmpty());
    EXPECT_TRUE (button->getBounds().isEmpty());

    // An explicit resized places them: an empty notch 12 long at the margin, the end button at 300
    // - 8 - 24 = 268.
    bar.resized();
    EXPECT_EQ (notch->getBounds(), Rect (8, 0, 12, 36));
    EXPECT_EQ (button->getBounds(), Rect (268, 6, 24, 24));
}

TEST (NotchToolbar, VisibilityOfItemsAndOfButtonsInNotches)
{
    NotchToolbar bar (0, true);
    bar.setMinimumEndInset (0);
    auto* notch = bar.addNotch (0, 0, false);
    auto* first = notch->addButton ("first");
    auto* second = notch->addButton ("second");
    auto* third = notch->addButton ("third");
    auto* button = bar.addButton (0, "plain");
    bar.setBounds (0, 0, 300, 36);
    // Three buttons give 8 + 3 × 28 = 92, so the plain button starts at 8 + 92 + 9 = 109.
    EXPECT_EQ (notch->getWidth(), 92);
    EXPECT_EQ (button->getX(), 109);

    // A button inside the notch shortens it, and the bar closes up behind it.
    bar.setButtonVisible (second, false);
    EXPECT_FALSE (second->isVisible());
    // Two visible buttons give 64; the third takes the second's slot at 34, and the plain button
    // moves to 8 + 64 + 9 = 81.
    EXPECT_EQ (notch->getWidth(), 64);
    EXPECT_EQ (third->getX(), 34);
    EXPECT_EQ (button->getX(), 81);

    // The owner's wish survives layouts; a notch that is not on the bar changes nothing.
    bar.setButtonVisible (button, false);
    // A later layout must not show the button again, because the bar keeps the owner's hidden flag
    // in its item.
    bar.setBounds (0, 0, 310, 36);
    EXPECT_FALSE (button->isVisible());
    EXPECT_FALSE (bar.getItems()[1].visible);
    bar.setButtonVisible (button, true);
    EXPECT_TRUE (button->isVisible());

    Notch stranger (0, false);
    bar.setNotchVisible (&stranger, false);
    bar.setNotchVisible (notch, false);
    EXPECT_FALSE (notch->isVisible());
    // With the notch hidden the plain button is alone in the start group, at the margin.
    EXPECT_EQ (button->getX(), 8);
    EXPECT_TRUE (first->isVisible()); // hidden with its notch, not by itself
}

TEST (Notch, BandSideFollowsTheBarAndTheEdge)
{
    struct Case
    {
        int orientation;
        bool side;
        int edge;
        int bandSide;
    };
    // Rows map orientation, bar side and notch edge to a band side; flipping either the side or
    // the edge moves the band to the opposite side. Vertical bars give 0 or 2, horizontal bars 1
    // or 3.
    const Case cases[] = {
        { 1, true, 0, 2 }, { 1, true, 1, 0 }, { 1, false, 0, 0 }, { 1, false, 1, 2 },
        { 0, true, 0, 3 }, { 0, true, 1, 1 }, { 0, false, 0, 1 }, { 0, false, 1, 3 },
    };

    for (const auto& c : cases)
    {
        NotchToolbar bar (c.orientation, c.side);
        auto* notch = bar.addNotch (c.edge, 0, false);
        EXPECT_EQ (notch->getBandSide(), c.bandSide)
            << "orientation " << c.orientation << " side " << c.side << " edge " << c.edge;
        EXPECT_EQ (notch->isVertical(), c.bandSide == 0 || c.bandSide == 2);
    }
}

TEST (Notch, ButtonsSitCentredInTheBandNotTheNotch)
{
    NotchToolbar bar (1, true); // edge 0: band on the right
    auto* notch = bar.addNotch (0, 0, false);
    // Empty, the notch reserves 12; with three buttons it is 8 + 3 × 28 = 92.
    EXPECT_EQ (notch->getPreferredWidth(), 12);
    auto* a = notch->addButton ("a");
    auto* b = notch->addButton ("b");
    auto* c = notch->addButton ("c");
    EXPECT_EQ (notch->getPreferredWidth(), 92);

    notch->setBounds (0, 0, 36, 92);
    // The band is the notch depth of 30 taken from a 36-wide notch, so it starts at 6; buttons
    // centre in it at 6 + 3 = 9 and step 28 along the length from 6.
    EXPECT_EQ (notch->getBandArea(), juce::Rectangle<float> (6.0f, 0.0f, 30.0f, 92.0f));
    EXPECT_EQ (a->getBounds(), Rect (9, 6, 24, 24));
    EXPECT_EQ (b->getBounds(), Rect (9, 34, 24, 24));
    EXPECT_EQ (c->getBounds(), Rect (9, 62, 24, 24));

    // Hidden buttons keep their place; the others close up.
    b->setVisible (false);
    notch->resized();
    EXPECT_EQ (c->getBounds(), Rect (9, 34, 24, 24));
    EXPECT_EQ (b->getBounds(), Rect (9, 34, 24, 24));

    // A band thinner than 30 is the whole notch; halves round away from zero.
    notch->setBounds (0, 0, 25, 92);
    // (25 - 24) / 2 is 0.5, which gives x 1.
    EXPECT_EQ (a->getX(), 1);

    // Buttons within the radius of a point, measured to each rectangle's nearest point.
    EXPECT_EQ (notch->countButtonsNear ({ 12.0f, 31.0f }, 4.0f), 2);
    // From (12, 32) both edges are exactly 2 away, and a distance equal to the radius does not
    // count.
    EXPECT_EQ (notch->countButtonsNear ({ 12.0f, 32.0f }, 2.0f), 0);

    // Presses reach the buttons unhindered.
    ASSERT_TRUE (a->onMouseDown != nullptr);
    EXPECT_FALSE (a->onMouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f,
                                                    0.0f, 0.0f, 0.0f, 0.0f, a, a, {}, {}, {}, 1, false)));
}
} // namespace
