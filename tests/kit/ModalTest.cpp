/*
 * Exercises Modal, a dialog overlay whose centred panel stacks a title, a tab area of caller-owned
 * pages and a footer of buttons. A table test traces how the panel shrinks and hands out its
 * height. Others check footer placement, Escape handling, page switching and its reports, pages
 * that die before or outlive the dialog, theme recolouring and rendering in both appearances.
 */
#include "kit/Modal.h"
#include "KitTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using kittest::AppearanceScope;
using kittest::expectColourNear;

// One layout row: the size asked of setDialogSize, the component's size, and the panel, title
// height, tab bounds and footer height expected.
struct LayoutCase
{
    juce::Point<int> dialogSize; // width and height asked for
    juce::Point<int> size;       // the dialog component's size
    juce::Rectangle<int> panel;
    int titleHeight;
    juce::Rectangle<int> tabs;
    int footerHeight;
};

TEST (Modal, PanelShrinksAndHandsOutItsSpaceInOrder)
{
    // First row traced: panel at (600 - 560) / 2 = 20 and (500 - 440) / 2 = 30; a content inset of
    // 20 across and 16 down gives x 40 to 560 and y 46 to 454; the title takes 46 to 74, a gap of
    // 8 puts the tabs at 82, the footer takes 422 to 454, and a 12 gap ends the tabs at 410, 328
    // high.
    const LayoutCase cases[] = {
        // Room for everything: 560 by 440 centred, tabs between title and footer.
        { { 560, 440 }, { 600, 500 }, { 20, 30, 560, 440 }, 28, { 40, 82, 520, 328 }, 32 },
        // A smaller parent leaves 20 on every side.
        { { 560, 440 }, { 300, 200 }, { 20, 20, 260, 160 }, 28, { 40, 72, 220, 48 }, 32 },
        // Cramped: title first, then its gap, then the footer; no room is left for the tabs.
        { { 200, 80 }, { 400, 400 }, { 100, 160, 200, 80 }, 28, { 120, 212, 160, 0 }, 12 },
        { { 200, 40 }, { 400, 400 }, { 100, 180, 200, 40 }, 8, { 120, 204, 160, 0 }, 0 },
        // A parent no larger than its margins gives an empty panel.
        { { 560, 440 }, { 30, 30 }, { 15, 15, 0, 0 }, 0, { 35, 31, 0, 0 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size.toString() + " asking " + c.dialogSize.toString());
        Modal modal;
        modal.setSize (c.size.x, c.size.y);
        modal.setDialogSize (c.dialogSize.x, c.dialogSize.y);
        // Added after sizing, so its height shows the footer the layout gives at this size.
        auto* button = modal.addButton ("OK", true);

        EXPECT_EQ (modal.getPanelArea(), c.panel);
        EXPECT_EQ (modal.getTitleLabel().getHeight(), c.titleHeight);
        EXPECT_EQ (modal.getTabs().getBounds(), c.tabs);
        EXPECT_EQ (button->getHeight(), c.footerHeight);
    }
}

TEST (Modal, FooterPutsSecondaryButtonsLeftAndPrimaryButtonsRight)
{
    Modal modal;
    modal.setSize (600, 500); // content row from x 40 to 560
    auto* cancel = modal.addButton ("Cancel", false);
    auto* save = modal.addButton ("Save", true);
    auto* help = modal.addButton ("Help", false);
    auto* longer = modal.addButton ("Save a copy under another name", true);

    EXPECT_EQ (cancel->getName(), "Cancel");
    // Short buttons are 72 wide with 8 between them: Help starts at 40 + 72 + 8 = 120.
    EXPECT_EQ (cancel->getBounds(), juce::Rectangle<int> (40, 422, 72, 32));
    EXPECT_EQ (help->getBounds(), juce::Rectangle<int> (120, 422, 72, 32));

    // The primary block ends at the row's right edge, in order of addition.
    EXPECT_EQ (save->getWidth(), 72);
    EXPECT_GT (longer->getWidth(), 72);
    EXPECT_EQ (longer->getRight(), 560);
    EXPECT_EQ (save->getRight() + 8, longer->getX());

    // Hidden buttons give up their place.
    save->setVisible (false);
    // Called directly so the layout reruns with Save hidden; the longer button still ends at 560.
    modal.resized();
    EXPECT_EQ (longer->getRight(), 560);
    EXPECT_FALSE (cancel->getWantsKeyboardFocus());
}

TEST (Modal, EscapeIsConsumedAndDismisses)
{
    Modal modal;
    EXPECT_FALSE (modal.isVisible());
    // Escape is consumed even while hidden and with no onDismiss set.
    EXPECT_TRUE (modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

    int dismissals = 0;
    modal.onDismiss = [&] { ++dismissals; };
    EXPECT_TRUE (modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Other keys such as Return are not consumed and do not dismiss.
    EXPECT_FALSE (modal.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (dismissals, 1);
}

TEST (Modal, OnePageFillsTheTabsWithoutAStrip)
{
    Modal modal;
    modal.setSize (600, 500);
    juce::Component page;
    // A null page is refused with -1, so the first real page still gets index 0.
    EXPECT_EQ (modal.addPage ("Only", nullptr), -1);
    EXPECT_EQ (modal.addPage ("Only", &page), 0);

    auto& tabs = modal.getTabs();
    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (page.getBounds(), tabs.getLocalBounds());
    EXPECT_FALSE (tabs.getTabButton (0)->isVisible());
    EXPECT_TRUE (tabs.getStripArea().isEmpty());

    // Nothing of the tabs is painted: no outline, no strip.
    const auto image = kittest::renderComponent (tabs);
    EXPECT_EQ (image.getPixelAt (0, tabs.getHeight() / 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (tabs.getWidth() / 2, 20).getAlpha(), 0);
}

TEST (Modal, TabsSwitchPagesAndReportEverySelection)
{
    AppearanceScope light (false);
    Modal modal;
    modal.setSize (600, 500); // tabs 520 by 328
    juce::Component first, second;
    modal.addPage ("First", &first);
    modal.addPage ("Second", &second);

    std::vector<int> reported;
    modal.onTabChanged = [&] (int index) { reported.push_back (index); };

    auto& tabs = modal.getTabs();
    EXPECT_TRUE (first.isVisible());
    EXPECT_FALSE (second.isVisible());
    // The page sits inside the tabs with 10 on three sides and 46 at the top, room for the strip:
    // 520 - 20 by 328 - 56.
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (10, 46, 500, 272));

    // Two 72-wide tabs: a 152-wide strip centred in 520, buttons from its x + 2.
    EXPECT_EQ (tabs.getStripArea(), juce::Rectangle<float> (184.0f, 8.0f, 152.0f, 28.0f));
    EXPECT_EQ (tabs.getTabButton (0)->getBounds(), juce::Rectangle<int> (186, 10, 72, 24));
    EXPECT_EQ (tabs.getTabButton (1)->getBounds(), juce::Rectangle<int> (262, 10, 72, 24));

    // The shown page's pill is the accent before any selection, though its toggle is off.
    EXPECT_FALSE (tabs.getTabButton (0)->getToggleState());
    expectColourNear (kittest::renderComponent (tabs).getPixelAt (222, 22), 0xff0091b3, 1);

    modal.setCurrentPage (1);
    // Indices 2 and -1 are out of range, ignored and not reported, so only the switch to 1
    // appears.
    modal.setCurrentPage (2);
    modal.setCurrentPage (-1);
    EXPECT_EQ (reported, std::vector<int> ({ 1 }));
    EXPECT_FALSE (first.isVisible());
    EXPECT_TRUE (second.isVisible());
    EXPECT_TRUE (tabs.getTabButton (1)->getToggleState());
    EXPECT_FALSE (tabs.getTabButton (0)->getToggleState());

    // A click on the selected tab reports it again.
    tabs.getTabButton (1)->triggerClick();
    tabs.getTabButton (0)->triggerClick();
    // triggerClick reports through posted messages, so the test waits for three reports, then
    // drains the queue so that a fourth would still show.
    ASSERT_TRUE (quenbarrow::test::pumpUntil ([&] { return reported.size() >= 3; }));
    ASSERT_TRUE (quenbarrow::test::pumpPostedMessages());
    EXPECT_EQ (reported, std::vector<int> ({ 1, 1, 0 }));
    EXPECT_TRUE (first.isVisible());
}

TEST (Modal, APageDestroyedFirstIsNeverTouched)
{
    Modal modal;
    modal.setSize (600, 500);
    juce::Component kept;
    auto gone = std::make_unique<juce::Component>();
    modal.addPage ("Gone", gone.get());
    modal.addPage ("Kept", &kept);
    gone.reset();

    // Once the page is deleted the tabs give nullptr for it, and selecting it or laying out again
    // must not touch it.
    EXPECT_EQ (modal.getTabs().getPage (0), nullptr);
    modal.setCurrentPage (0);
    modal.setSize (500, 400);
    modal.setCurrentPage (1);
    EXPECT_TRUE (kept.isVisible());
    EXPECT_EQ (modal.getTabs().getPage (1), &kept);
}

TEST (Modal, PagesOutliveTheDialog)
{
    juce::Component page;
    {
        Modal modal;
        modal.addPage ("Page", &page);
        EXPECT_EQ (page.getParentComponent(), &modal.getTabs());
    }
    // The dialog's destruction takes the page out of the tabs without deleting it.
    EXPECT_EQ (page.getParentComponent(), nullptr);
}

TEST (Modal, RecoloursOnThemeChanges)
{
    AppearanceScope light (false);
    Modal modal;
    auto* button = modal.addButton ("OK", true);
    int themeCalls = 0;
    modal.onThemeChanged = [&] { ++themeCalls; };

    expectColourNear (modal.getTitleLabel().findColour (juce::Label::textColourId), 0xd90f172b, 1);
    expectColourNear (button->findColour (juce::TextButton::textColourOffId), 0xf20f172b, 1);

    Theme::setMode (Theme::ThemeMode::dark);
    // setMode notifies the dialog once, and the title and button text colours follow the new mode.
    EXPECT_EQ (themeCalls, 1);
    expectColourNear (modal.getTitleLabel().findColour (juce::Label::textColourId), 0xd9e8f0f8, 1);
    expectColourNear (button->findColour (juce::TextButton::textColourOnId), 0xf2e8f0f8, 1);
}

TEST (Modal, PaintsADimmedBackdropAndARaisedPanel)
{
    for (const auto dark : { false, true })
    {
        AppearanceScope appearance (dark);
        Modal modal;
        modal.setSize (640, 420);
        modal.setDialogSize (440, 300);
        modal.setTitle ("Document settings");
        juce::Label general ("general", "Name, description and colour of the workspace.");
        juce::Label style ("style", "Line style of new edges.");
        modal.addPage ("General", &general);
        modal.addPage ("Style", &style);
        modal.addButton ("Cancel", false);
        modal.addButton ("Apply", true);
        modal.setCurrentPage (0);
        modal.setVisible (true);

        const auto image = kittest::renderComponent (modal);
        kittest::saveRenderIfAsked (image, dark ? "modal-dark" : "modal-light");

        // Black at four times the shadow amount behind, the raised surface on the panel.
        expectColourNear (image.getPixelAt (5, 5), dark ? 0x7a000000 : 0x52000000, 1);
        // (320, 200) is the centre of the 640 by 420 component, and so of the centred panel.
        expectColourNear (image.getPixelAt (320, 200), Theme::getSurfaceColour (1.0f).getARGB(), 1);
    }
}
} // namespace
