// The breadcrumb and the depth picker driven as a user drives them: pointer and key events
// through the shown view's window, so JUCE's own hit testing, button clicks, focus and key
// routing all take part. Under AddressSanitizer this also proves that no token or picker is
// touched after it was deleted while its own handler ran.

#include "TravelTestSupport.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

struct ShownDeepView
{
    ShownDeepView() : shown (deep.document, 1000, 700), driver (shown.view)
    {
        deep.document.onChanged = [this] { shown.view.documentChanged(); };
    }

    WorkspaceView::Impl& impl() { return shown.impl(); }
    const juce::String& level (int depth) const { return deep.path[(std::size_t)depth]; }

    /** Lets a running travel end on the view's own timer. */
    bool landed()
    {
        return pumpUntil ([this] { return !impl().travel.has_value(); }, 30000);
    }

    /** Clicks "..." and waits until the picker it opens has the keyboard focus. */
    WorkspaceView::Impl::DepthPicker* openPicker()
    {
        auto* ellipsis = impl().ellipsisToken;
        if (ellipsis == nullptr)
        {
            ADD_FAILURE() << "no \"...\" token";
            return nullptr;
        }
        driver.click (*ellipsis);
        auto* picker = impl().openDepthPicker.get();
        if (picker == nullptr)
        {
            ADD_FAILURE() << "the click on \"...\" opened no picker";
            return nullptr;
        }
        // Other test processes may hold the display's focus for a moment.
        const bool focused = pumpUntil (
            [picker]
            {
                if (!picker->hasKeyboardFocus (false))
                    picker->grabKeyboardFocus();
                return picker->hasKeyboardFocus (false);
            },
            30000);
        EXPECT_TRUE (focused) << "the picker never got the keyboard focus";
        return picker;
    }

    juce::Point<float> rowCentre (WorkspaceView::Impl::DepthPicker& picker, int row)
    {
        return driver.inWindow (picker, { 60.0f, 5.0f + 28.0f * (float)row + 14.0f });
    }

    DeepDocument deep;
    ShownView shown;
    PeerDriver driver;
};

TEST (DepthPathEvents, TokensAndThePickerWorkByPointerAndKeys)
{
    ShownDeepView v;
    ASSERT_TRUE (v.shown.waitUntilDrawn()) << v.shown.view.getRendererDiagnostics().getErrorMessage();
    auto& impl = v.impl();

    // A row picked with the pointer: the highlight follows it, the click travels.
    auto* picker = v.openPicker();
    ASSERT_NE (picker, nullptr);
    v.driver.moveTo (v.rowCentre (*picker, 2));
    EXPECT_EQ (picker->highlightedIndex, 2);
    v.driver.click (v.rowCentre (*picker, 2));
    EXPECT_EQ (impl.openDepthPicker, nullptr);
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (2));
    ASSERT_TRUE (v.landed());

    // The root's token flies back out.
    ASSERT_EQ (impl.breadcrumbTokens.front()->getName(), DeepDocument::pathNames().front());
    v.driver.click (*impl.breadcrumbTokens.front());
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (0));
    EXPECT_TRUE (impl.travel.has_value());
    ASSERT_TRUE (v.landed());
    EXPECT_EQ (impl.breadcrumbTokens.size(), 1u);

    // A row picked with Down and Return.
    ASSERT_TRUE (v.shown.view.travelTo (v.level (7)));
    ASSERT_TRUE (v.landed());
    picker = v.openPicker();
    ASSERT_NE (picker, nullptr);
    EXPECT_TRUE (v.driver.press (juce::KeyPress::downKey));
    EXPECT_EQ (picker->highlightedIndex, 0) << "down from the last row wraps to the first";
    EXPECT_TRUE (v.driver.press (juce::KeyPress::downKey));
    EXPECT_TRUE (v.driver.press (juce::KeyPress::returnKey));
    EXPECT_EQ (impl.openDepthPicker, nullptr);
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (1));
    ASSERT_TRUE (v.landed());

    // Escape closes without travelling, and so does a click in the view.
    ASSERT_TRUE (v.shown.view.travelTo (v.level (7)));
    ASSERT_TRUE (v.landed());
    ASSERT_NE (v.openPicker(), nullptr);
    EXPECT_TRUE (v.driver.press (juce::KeyPress::escapeKey));
    EXPECT_EQ (impl.openDepthPicker, nullptr);
    EXPECT_EQ (impl.closedDepthPickers.size(), 1u);

    ASSERT_NE (v.openPicker(), nullptr);
    v.driver.click ({ 980.0f, 680.0f });
    EXPECT_EQ (impl.openDepthPicker, nullptr);
    EXPECT_EQ (v.deep.document.workspaceId(), v.level (7));
    EXPECT_FALSE (impl.travel.has_value());

    // The closed pickers and the replaced tokens go on the next ticks.
    EXPECT_TRUE (
        pumpUntil ([&] { return impl.closedDepthPickers.empty() && impl.retiredBreadcrumbTokens.empty(); }, 30000));
}

TEST (DepthPathEvents, AViewClosedWhileItsPickerHasTheFocusGoesQuietly)
{
    auto v = std::make_unique<ShownDeepView>();
    ASSERT_TRUE (v->shown.waitUntilDrawn()) << v->shown.view.getRendererDiagnostics().getErrorMessage();
    auto* picker = v->openPicker();
    ASSERT_NE (picker, nullptr);
    ASSERT_TRUE (picker->hasKeyboardFocus (false));

    // Removing the focused picker tells it that it lost the focus, while the view goes.
    v.reset();
    SUCCEED();
}

} // namespace
