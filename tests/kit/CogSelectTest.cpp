#include "kit/CogSelect.h"
#include "KitTestSupport.h"
#include "support/WindowDriver.h"
#include "kit/ThemeSelect.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using quenbarrow::test::pumpMessages;
using quenbarrow::test::pumpUntil;

constexpr float wheelStep = 0.048828125f;

/** A tool button in a window, with room around it for the wheel. */
struct ButtonOnWindow
{
    ButtonOnWindow()
    {
        host.addAndMakeVisible (button);
        button.setIcon (createAppearanceIcon);
        window = std::make_unique<kittest::TestWindow> (host, 240, 160);
        button.setBounds (100, 60, 24, 24);
    }

    juce::Point<float> press (float y = 12.0f)
    {
        const juce::Point<float> at (12.0f, y);
        pointer.press (button, at);
        return at;
    }

    void dragBy (float dy) { pointer.dragTo (button, { 12.0f, 12.0f + dy }); }
    void releaseAt (float dy) { pointer.release (button, { 12.0f, 12.0f + dy }); }

    juce::Component host;
    LedToolButton button{ "appearance" };
    std::unique_ptr<kittest::TestWindow> window;
    kittest::PointerDriver pointer;
};

/** A selector of three items on the button, attached to the window. */
struct SelectorOnWindow : ButtonOnWindow
{
    SelectorOnWindow()
    {
        selector.setIcon (createCogIcon);
        selector.setItems (juce::StringArray ({ "First", "Second", "Third" }));
        selector.attachTo (host, 1);
        selector.onChange = [this] (int value) { changes.push_back (value); };
        selector.onInteraction = [this] { ++interactions; };
    }

    bool wheelHidden()
    {
        return pumpUntil ([this] { return !selector.getWheel().isVisible(); });
    }

    CogSelect selector{ button, 3 };
    std::vector<int> changes;
    int interactions = 0;
};

TEST (CogSelect, AClickPinsTheWheelOpenAndTheNextUnpinsIt)
{
    SelectorOnWindow s;
    // The wheel's icon is centred on the button, its label to the right.
    const auto& wheel = s.selector.getWheel();
    EXPECT_EQ (wheel.getPosition().toFloat() + wheel.getCentre(), juce::Point<float> (112.0f, 72.0f));
    EXPECT_GT (wheel.getWidth(), 46);

    // Two pixels of travel are still a click.
    s.press();
    EXPECT_TRUE (s.button.isLit());
    s.dragBy (2.0f);
    s.releaseAt (2.0f);
    EXPECT_TRUE (s.selector.isOpen());
    EXPECT_TRUE (s.button.isLit());
    ASSERT_TRUE (pumpUntil ([&] { return s.selector.getWheel().getFade() == 1.0f; }));
    EXPECT_TRUE (s.changes.empty());

    s.press();
    s.releaseAt (0.0f);
    EXPECT_FALSE (s.selector.isOpen());
    EXPECT_FALSE (s.button.isLit());
    EXPECT_TRUE (s.wheelHidden());
}

TEST (CogSelect, DraggingTheButtonTurnsTheWheelAndSwallowsTheClick)
{
    SelectorOnWindow s;
    s.press();
    EXPECT_EQ (s.interactions, 1);

    s.dragBy (10.0f);
    EXPECT_EQ (s.selector.getSelectedIndex(), 1);
    EXPECT_EQ (s.selector.getWheel().getAngle(), 30.0f);
    EXPECT_EQ (s.selector.getWheel().getLabel(), "Second");

    s.dragBy (25.0f); // 75 degrees, held at the last item
    EXPECT_EQ (s.selector.getWheel().getAngle(), 60.0f);
    EXPECT_EQ (s.changes, std::vector<int> ({ 1, 2 }));

    s.releaseAt (25.0f);
    EXPECT_FALSE (s.selector.isOpen());
    EXPECT_FALSE (s.button.isLit());
    EXPECT_EQ (s.selector.getSelectedValue(), 2);
    EXPECT_TRUE (s.wheelHidden());

    // Back up by dragging upwards from the third item.
    s.press();
    s.dragBy (-12.0f);
    s.releaseAt (-12.0f);
    EXPECT_EQ (s.selector.getSelectedIndex(), 1);
    EXPECT_EQ (s.selector.getWheel().getAngle(), 30.0f);
}

TEST (CogSelect, MouseWheelOverTheButtonStepsAndLingers)
{
    SelectorOnWindow s;
    s.pointer.wheel (s.button, { 12.0f, 12.0f }, -wheelStep);
    EXPECT_EQ (s.changes, std::vector<int> ({ 1 }));
    EXPECT_EQ (s.interactions, 1);
    EXPECT_TRUE (s.button.isLit());
    EXPECT_TRUE (s.selector.getWheel().isVisible());

    // Further movement within the linger time starts it afresh, so the wheel stays on past the
    // first step's linger. JUCE counts a restarted timer from its timer thread's last turn, at
    // most 100 ms back, so what is sure is a stay of the linger less that after the second step;
    // without the restart it would end with the first step's linger, a quarter of one after the
    // second. Only this lower bound is checked, as a busy machine may hand the timer's message
    // over late.
    pumpMessages (150);
    const auto secondStep = juce::Time::getMillisecondCounterHiRes();
    s.pointer.wheel (s.button, { 12.0f, 12.0f }, -wheelStep);
    EXPECT_TRUE (s.selector.isWanted());
    EXPECT_EQ (s.selector.getSelectedValue(), 2);
    double letGo = 0.0;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            letGo = juce::Time::getMillisecondCounterHiRes();
            return !s.selector.isWanted();
        }));
    EXPECT_GE (letGo - secondStep, Theme::getCogLingerMs() - 110.0);

    EXPECT_TRUE (s.wheelHidden());
    EXPECT_FALSE (s.button.isLit());
}

TEST (CogSelect, ASingleItemNeitherTurnsNorTakesTheWheel)
{
    ButtonOnWindow b;
    CogSelect selector (b.button, 1);
    selector.attachTo (b.host, 1);
    int interactions = 0;
    selector.onInteraction = [&] { ++interactions; };

    b.press();
    b.dragBy (30.0f);
    EXPECT_EQ (selector.getWheel().getAngle(), 0.0f);
    b.releaseAt (30.0f);
    b.pointer.wheel (b.button, { 12.0f, 12.0f }, -wheelStep * 3.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 0);
    EXPECT_FALSE (selector.isWanted());
    EXPECT_EQ (interactions, 1); // the press alone
}

TEST (CogSelect, NewItemsKeepTheSelectedValue)
{
    SelectorOnWindow s;
    s.selector.setSelectedValue (2);
    EXPECT_EQ (s.changes, std::vector<int> ({ 2 }));

    juce::Array<CogSelect::Item> items;
    items.add ({ 7, "Seven" });
    items.add ({ 2, "Two" });
    s.selector.setItems (items);
    EXPECT_EQ (s.selector.getSelectedIndex(), 1);
    EXPECT_EQ (s.selector.getSelectedValue(), 2);
    EXPECT_EQ (s.selector.getWheel().getItemCount(), 2);
    EXPECT_EQ (s.selector.getWheel().getLabel(), "Two");

    // A value that is gone leaves the old index, clamped.
    items.clearQuick();
    items.add ({ 5, "Five" });
    s.selector.setItems (items);
    EXPECT_EQ (s.selector.getSelectedValue(), 5);

    // No items: one item valued 0, and the caption for label.
    s.selector.setCaption ("Appearance");
    s.selector.setItems (juce::Array<CogSelect::Item>());
    EXPECT_EQ (s.selector.getSelectedValue(), 0);
    EXPECT_EQ (s.selector.getWheel().getItemCount(), 1);
    EXPECT_EQ (s.selector.getWheel().getLabel(), "Appearance");
    s.selector.setSelectedValue (42); // no item has it
    EXPECT_EQ (s.selector.getSelectedValue(), 0);
}

TEST (CogSelect, FollowsTheButtonAndClosesWhenItIsNoLongerShown)
{
    SelectorOnWindow s;
    s.press();
    s.releaseAt (0.0f);
    ASSERT_TRUE (s.selector.isOpen());

    s.button.setBounds (20, 100, 24, 24);
    s.selector.updatePosition();
    EXPECT_EQ (s.selector.getWheel().getX(), 32 - 23);
    EXPECT_EQ (s.selector.getWheel().getY(), 112 - 23);

    s.button.setVisible (false);
    s.selector.updatePosition();
    EXPECT_FALSE (s.selector.isOpen());
    EXPECT_FALSE (s.button.isLit());
}

TEST (CogSelect, LeavesTheButtonAsItFoundIt)
{
    ButtonOnWindow b;
    {
        CogSelect selector (b.button, 3);
        selector.attachTo (b.host, 0);
        EXPECT_EQ (b.host.getIndexOfChildComponent (&selector.getWheel()), 0);
        b.press();
        b.releaseAt (0.0f);
        EXPECT_TRUE (b.button.isLit());
        EXPECT_TRUE (b.button.onClick != nullptr);
    }
    EXPECT_FALSE (b.button.isLit());
    EXPECT_TRUE (b.button.onClick == nullptr);
    EXPECT_EQ (b.host.getNumChildComponents(), 1);

    // Presses and wheel movements no longer reach the selector.
    b.press();
    b.dragBy (20.0f);
    b.releaseAt (20.0f);
    b.pointer.wheel (b.button, { 12.0f, 12.0f }, -wheelStep);
    EXPECT_FALSE (b.button.isLit());
}

//==============================================================================
TEST (ThemeSelect, TurningTheWheelAppliesTheModeLiveAndReportsIt)
{
    kittest::AppearanceScope light (false);
    ButtonOnWindow b;
    ThemeSelect chooser (b.button);
    chooser.setIcon (createCogIcon);
    chooser.attachTo (b.host, 1);
    std::vector<Theme::ThemeMode> chosen;
    chooser.onModeChosen = [&] (Theme::ThemeMode mode) { chosen.push_back (mode); };
    int interactions = 0;
    chooser.onInteraction = [&] { ++interactions; };

    EXPECT_EQ (chooser.getSelector().getSelectedValue(), 0);
    EXPECT_EQ (chooser.getSelector().getWheel().getLabel(), "Light");

    b.press();
    b.dragBy (10.0f);
    EXPECT_EQ (Theme::getMode(), Theme::ThemeMode::dark);
    b.dragBy (20.0f);
    EXPECT_EQ (Theme::getMode(), Theme::ThemeMode::system);
    b.releaseAt (20.0f);
    EXPECT_EQ (chosen, std::vector<Theme::ThemeMode> ({ Theme::ThemeMode::dark, Theme::ThemeMode::system }));
    EXPECT_EQ (chooser.getSelector().getWheel().getLabel(), "System");
    EXPECT_EQ (interactions, 1);
}

TEST (ThemeSelect, FollowsModeChangesMadeElsewhereWithoutReportingThem)
{
    kittest::AppearanceScope dark (true);
    ButtonOnWindow b;
    ThemeSelect chooser (b.button);
    int reports = 0;
    chooser.onModeChosen = [&] (Theme::ThemeMode) { ++reports; };
    EXPECT_EQ (chooser.getSelector().getSelectedValue(), 1);

    Theme::setMode (Theme::ThemeMode::system);
    EXPECT_EQ (chooser.getSelector().getSelectedValue(), 2);
    EXPECT_EQ (chooser.getSelector().getWheel().getLabel(), "System");
    Theme::setMode (Theme::ThemeMode::dark);
    EXPECT_EQ (chooser.getSelector().getSelectedValue(), 1);
    EXPECT_EQ (reports, 0);

    // Choosing the mode in force changes nothing: a press without a turn is only a click.
    b.press();
    b.releaseAt (0.0f);
    EXPECT_EQ (Theme::getMode(), Theme::ThemeMode::dark);
    EXPECT_EQ (reports, 0);
}

TEST (ThemeSelect, RendersOpenInBothAppearances)
{
    for (const auto dark : { false, true })
    {
        kittest::AppearanceScope appearance (dark);
        ButtonOnWindow b;
        ThemeSelect chooser (b.button);
        chooser.setIcon (createCogIcon);
        chooser.attachTo (b.host, 1);
        b.press();
        b.releaseAt (0.0f);
        ASSERT_TRUE (pumpUntil ([&] { return chooser.getSelector().getWheel().getFade() == 1.0f; }));

        const auto image = kittest::renderOnBackground (b.host);
        kittest::saveRenderIfAsked (image, dark ? "themeselect-dark" : "themeselect-light");
        EXPECT_TRUE (b.button.isLit());
    }
}
} // namespace
