// Where the window's controls sit, and how the sidebar slides.

#include "ShellTestSupport.h"

#include "app/AppSettings.h"
#include "app/Toolbars.h"
#include "kit/Theme.h"

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

// Stops any running slide so the animator cannot move the fraction afterwards, then sets the
// fraction directly. More than 0.5 counts as open, so 1.0 settles the sidebar open and 0.0 settles
// it closed.
void settle (MainComponent::Impl& impl, float fraction)
{
    impl.sidebarSlide.animator.reset();
    impl.sidebarSlide.fraction = fraction;
    impl.sidebarOpen = fraction > 0.5f;
}

float textWidth (const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (juce::FontOptions (12.0f)), text, 0.0f, 0.0f);
    // Passing true includes whitespace in the box, so the spaces around the separator count toward
    // its width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

TEST (Layout, PlacesEveryControlForWidthAndSidebar)
{
    RunningApp app;
    auto& impl = app.impl();
    using R = juce::Rectangle<int>;
    struct Case
    {
        int width;
        float fraction;
        R sidebar;
        int rightX, viewBarX, doneX;
        bool scrim;
    };
    // Worked example at 1200 wide with the sidebar open: the 286-wide sidebar sits at
    // 1200−286=914, the 36-wide right toolbar at 914−36=878, the view bar 86 further left at 792,
    // and the done bar 12 further left still at 780. At 767 the layout is compact, the sidebar
    // overlays the view, and the right toolbar stays at 767−36=731 whether the sidebar is open or
    // closed.
    const Case cases[] = {
        { 1200, 1.0f, R (914, 0, 286, 800), 878, 792, 780, false },
        { 1200, 0.0f, R(), 1164, 1078, 1066, false },
        { 768, 1.0f, R (482, 0, 286, 800), 446, 360, 348, false },
        { 767, 1.0f, R (481, 0, 286, 800), 731, 645, 633, true },
        { 767, 0.0f, R(), 731, 645, 633, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " " + juce::String (c.fraction));
        settle (impl, c.fraction);
        app.main().setSize (c.width, 800);
        impl.layout();
        // Compact means strictly narrower than 768, which is why the 768 and 767 cases differ.
        EXPECT_EQ (impl.compact, c.width < 768);
        // Any fraction above zero keeps the sidebar visible, so a sidebar still mid-slide stays
        // shown.
        EXPECT_EQ (impl.sidebar.isVisible(), c.fraction > 0.0f);
        if (c.fraction > 0.0f)
        {
            EXPECT_EQ (impl.sidebar.getBounds(), c.sidebar);
        }
        EXPECT_EQ (impl.leftToolbar.getBounds(), R (0, 0, 36, 800));
        EXPECT_EQ (impl.rightToolbar.getBounds(), R (c.rightX, 0, 36, 800));
        // x 50 is the 36-wide left toolbar plus a 14 gap.
        EXPECT_EQ (impl.editBar.getBounds(), R (50, 14, 100, 42));
        EXPECT_EQ (impl.viewBar.getBounds(), R (c.viewBarX, 14, 72, 42));
        // The done bar sits 56 above the bottom of the 800-tall window.
        EXPECT_EQ (impl.doneBar.getBounds().getPosition(), juce::Point<int> (c.doneX, 744));
        // Scrim and sidebar toolbar show only in the compact case with the sidebar open.
        EXPECT_EQ (impl.scrim.isVisible(), c.scrim);
        EXPECT_EQ (impl.sidebarToolbar.isVisible(), c.scrim);
        if (c.scrim)
        {
            EXPECT_EQ (impl.scrim.getBounds(), impl.view.getLocalBounds());
            EXPECT_EQ (impl.sidebarToolbar.getRight(), impl.sidebar.getX());
            // The sidebar toolbar is centred vertically in the window.
            EXPECT_EQ (impl.sidebarToolbar.getY(), (800 - impl.sidebarToolbar.getHeight()) / 2);
            // The scrim lies over the bars, the sidebar and its page buttons over the scrim.
            auto& kids = impl.view.getChildren();
            EXPECT_GT (kids.indexOf (&impl.sidebar), kids.indexOf (&impl.scrim));
            EXPECT_GT (kids.indexOf (&impl.scrim), kids.indexOf (&impl.editBar));
        }
        // The edit bar never shows Focus or Reset view; the view bar never Menu, Undo or Redo.
        EXPECT_FALSE (impl.editBar.focusButton.isVisible() || impl.editBar.resetViewButton.isVisible());
        EXPECT_FALSE (impl.viewBar.menuButton.isVisible() || impl.viewBar.undoButton.isVisible() ||
                      impl.viewBar.redoButton.isVisible());
        // The controls, delete and menu dialogs each cover the whole view.
        for (auto* dialog : std::initializer_list<juce::Component*>{ impl.controlsDialog.get(), impl.deleteDialog.get(),
                                                                     impl.menuModal.get() })
            EXPECT_EQ (dialog->getBounds(), impl.view.getLocalBounds());
    }

    // Narrower than one toolbar: the left one takes it all.
    settle (impl, 0.0f);
    // At 20 wide the window is narrower than one 36-wide toolbar.
    app.main().setSize (20, 800);
    impl.layout();
    EXPECT_EQ (impl.leftToolbar.getWidth(), 20);
    EXPECT_EQ (impl.rightToolbar.getWidth(), 0);
}

TEST (Layout, HintBarIsAsWideAsItsChipsAndSeparators)
{
    HintBar bar;
    // An empty bar wants no width; otherwise its width is the text width plus 28.
    EXPECT_EQ (bar.getPreferredWidth(), 0);
    bar.chips = { "Click: Select" };
    EXPECT_EQ (bar.getPreferredWidth(), juce::roundToInt (textWidth ("Click: Select")) + 28);
    bar.chips = { "Click: Select", "Drag: Rotate", "Esc: Interact" };
    // Three chips need two separators between them.
    const float sum = textWidth ("Click: Select") + textWidth ("Drag: Rotate") + textWidth ("Esc: Interact") +
                      2 * textWidth ("  |  ");
    EXPECT_EQ (bar.getPreferredWidth(), juce::roundToInt (sum) + 28);
}

TEST (Layout, BarsPlaceTheirButtons)
{
    DoneBar done;
    done.setSize (84, 42);
    // In the 84-wide bar the 68-wide done button leaves 8 on each side, and the 30-wide delete
    // button is centred, 27 from each edge.
    EXPECT_EQ (done.doneButton.getBounds(), juce::Rectangle<int> (8, 6, 68, 30));
    EXPECT_EQ (done.deleteButton.getBounds(), juce::Rectangle<int> (27, 6, 30, 30));

    FloatingBar bar;
    bar.setSize (100, 42);
    // The 28-wide redo button ends at 92, 8 from the right edge of the 100-wide bar.
    EXPECT_EQ (bar.redoButton.getBounds(), juce::Rectangle<int> (64, 6, 28, 30));
    bar.viewButtonsOnly = true;
    bar.setSize (72, 42);
    EXPECT_EQ (bar.resetViewButton.getBounds(), juce::Rectangle<int> (36, 6, 28, 30));
}

TEST (Slide, SidebarSlidesReversesSwitchesPagesAndClosesOnTheScrim)
{
    RunningApp app;
    auto& impl = app.impl();
    ASSERT_TRUE (app.waitUntilDrawn());
    settle (impl, 1.0f);
    impl.sidebar.setPage (0);
    impl.layout();

    // The toggle clears sidebarOpen at once, while the fraction falls over the following frames.
    impl.commandManager.invokeDirectly (CommandIds::propertiesSidebar, false);
    EXPECT_FALSE (impl.sidebarOpen);
    // Waiting for the fraction to fall below 0.9 ensures the slide has really started before it is
    // reversed.
    ASSERT_TRUE (pumpUntil ([&] { return impl.sidebarSlide.fraction < 0.9f; }));
    // Reversed mid-slide: it starts from where it is, not from 0.
    const float before = impl.sidebarSlide.fraction;
    impl.commandManager.invokeDirectly (CommandIds::propertiesSidebar, false);
    // Not asserted: this only waits for the fraction to move in either direction.
    pumpUntil ([&] { return impl.sidebarSlide.fraction != before; });
    EXPECT_GT (impl.sidebarSlide.fraction, 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return impl.sidebarSlide.fraction == 1.0f; }));
    EXPECT_TRUE (impl.sidebar.isVisible());

    // The other page switches without a slide; the shown page closes the sidebar.
    impl.showSidebarPage (1);
    EXPECT_EQ (impl.sidebar.getPage(), 1);
    EXPECT_TRUE (impl.sidebarOpen);
    EXPECT_EQ (impl.sidebarSlide.fraction, 1.0f);
    impl.showSidebarPage (1);
    EXPECT_FALSE (impl.sidebarOpen);
    ASSERT_TRUE (pumpUntil ([&] { return impl.sidebarSlide.fraction == 0.0f; }));
    EXPECT_FALSE (impl.sidebar.isVisible());

    // Compact: the scrim closes it and the choice is stored.
    impl.showSidebarPage (0);
    // At 700 wide the layout is compact, so the sidebar, reopened on page 0, gets a scrim.
    app.main().setSize (700, 700);
    ASSERT_TRUE (pumpUntil ([&] { return impl.scrim.isVisible() && impl.sidebarSlide.fraction == 1.0f; }));
    impl.scrim.onClick();
    EXPECT_FALSE (impl.sidebarOpen);
    ASSERT_TRUE (pumpUntil ([&] { return impl.sidebarSlide.fraction == 0.0f; }));
    EXPECT_FALSE (impl.scrim.isVisible());
    // The defaults true and −1 can only be read back as false and 0 if the settings file really
    // holds those values.
    juce::PropertiesFile stored (defaultSettingsFile(), AppSettings::options());
    EXPECT_FALSE (stored.getBoolValue (AppSettings::sidebarOpenKey, true));
    EXPECT_EQ (stored.getIntValue (AppSettings::sidebarPageKey, -1), 0);
}

} // namespace
