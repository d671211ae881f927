/*
 * Places the workspace view, sidebar, toolbars, floating bars, scrim and dialogs from the sidebar
 * slide's fraction and the compact flag, and handles the sidebar's open, page and close requests.
 * Each request sets sidebarOpen, refreshes the tool state, starts a slide whose frames and end
 * each run layout again, and saves the open flag and page.
 */
#include "AppSettings.h"
#include "MainComponentImpl.h"

#include "kit/Theme.h"

namespace quenbarrow
{

namespace
{
    constexpr int sidebarWidth = 286;
    constexpr int barGap = 14;
} // namespace

void MainComponent::Impl::layout()
{
    view.setBounds (owner.getLocalBounds());
    const auto bounds = view.getLocalBounds();
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    // The sidebar's visible width: fraction 0.5 gives 143 of 286 pixels, and 0 hides it.
    const int covered = juce::roundToInt ((float)sidebarWidth * sidebarSlide.fraction);
    if (covered > 0)
        sidebar.setBounds (x + w - covered, 0, sidebarWidth, h);
    sidebar.setVisible (covered > 0);

    // In compact mode the sidebar lies over the view; the toolbars and bars ignore it.
    const int rightInset = compact ? 0 : covered;
    view.setRightInset (rightInset);
    // jmin keeps the width left for toolbars and bars from going negative when the inset exceeds
    // the view.
    const int available = w - juce::jmin (rightInset, w);

    const int thickness = Theme::getToolbarThickness();
    leftToolbar.setCrossInset (0, false);
    rightToolbar.setCrossInset (0, true);
    leftToolbar.setEndInsets (0, 0);
    rightToolbar.setEndInsets (0, 0);

    const int leftWidth = juce::jmin (thickness, available);
    // The left toolbar is served first and the right one gets what remains, so in a very narrow
    // view the right one shrinks to zero before the left.
    const int rightWidth = juce::jmin (thickness, available - leftWidth);
    const int rightX = x + available - rightWidth;
    leftToolbar.setBounds (x, y, leftWidth, h);
    rightToolbar.setBounds (rightX, y, rightWidth, h);

    const int top = view.getTopInset() + barGap;
    editBar.setBounds (x + leftWidth + barGap, top, 100, 42);
    // 72 wide plus the 14-pixel gap is 86, so the view bar ends one gap left of the right toolbar.
    viewBar.setBounds (rightX - 86, top, 72, 42);
    editBar.toFront (false);
    viewBar.toFront (false);

    // 84 wide plus the gap is 98; both bottom bars sit 56 up: 42 high plus the gap.
    doneBar.setBounds (rightX - 98, h - 56, 84, 42);
    hintBar.setBounds (x + leftWidth + barGap, h - 56, hintBar.getPreferredWidth(), 42);
    doneBar.toFront (false);
    hintBar.toFront (false);

    // Only compact mode with some sidebar showing gets the scrim and sidebar toolbar; the scrim
    // comes to front before the sidebar, so it dims everything but the sidebar.
    if (compact && covered > 0)
    {
        scrim.setBounds (x, y, w, h);
        scrim.setVisible (true);
        scrim.toFront (false);
        sidebar.toFront (false);
        sidebarToolbar.setVisible (true);
        const int length = sidebarToolbar.getPreferredLength();
        // Hangs off the sidebar's left edge, centred vertically; a toolbar taller than the view is
        // pinned to the top.
        sidebarToolbar.setBounds (sidebar.getX() - thickness, juce::jmax (0, (h - length) / 2), thickness, length);
        sidebarToolbar.toFront (false);
    }
    else
    {
        scrim.setVisible (false);
        sidebarToolbar.setVisible (false);
    }

    // Dialogs cover the whole view and are raised after the bars, so a visible one stays above
    // them.
    for (auto* dialog :
         std::initializer_list<juce::Component*>{ controlsDialog.get(), deleteDialog.get(), menuModal.get() })
    {
        if (dialog == nullptr)
            continue;
        dialog->setBounds (x, y, w, h);
        if (dialog->isVisible())
            dialog->toFront (false);
    }

    placeStatusLine(); // keep last: it sits above the hint bar where the layout put it
}

void MainComponent::Impl::syncSidebar()
{
    // Both callbacks rerun layout, so every frame moves the sidebar and the last call lands on the
    // exact target.
    sidebarSlide.slideTo (
        sidebarOpen, [this] { layout(); }, [this] { layout(); });
}

void MainComponent::Impl::showSidebarPage (int page)
{
    // A press on the page already open closes the sidebar; any other page, or a closed sidebar,
    // opens on that page scrolled to the top.
    if (!sidebarOpen || sidebar.getPage() != page)
    {
        sidebar.setPage (page);
        sidebar.getViewport().setViewPosition (0, 0);
        sidebar.refresh();
        sidebarOpen = true;
    }
    else
    {
        sidebarOpen = false;
    }
    syncToolState();
    syncSidebar();
    storeSidebarSettings();
}

void MainComponent::Impl::storeSidebarSettings()
{
    storeSettings ({ { AppSettings::sidebarOpenKey, sidebarOpen }, { AppSettings::sidebarPageKey, sidebar.getPage() } },
                   "Could not save Quenbarrow's sidebar settings.");
}

void MainComponent::Impl::onScrimClicked()
{
    sidebarOpen = false;
    syncToolState();
    syncSidebar();
    storeSidebarSettings();
}

void MainComponent::Impl::onReferenceThemeChanged()
{
    // Nothing to do while no controls reference exists.
    if (controlsReference == nullptr)
        return;
    controlsReference->pages.laidOutWidth = -1;
    controlsReference->resized();
}

} // namespace quenbarrow
