// The hint bar repaints only when the view's key hints change.

#include "ShellTestSupport.h"

#include "app/Commands.h"

namespace quenbarrow::test
{
namespace
{
    /** Stands in for the hint bar's drawing and counts every repaint asked of the bar itself. */
    class RepaintCounter final : public juce::CachedComponentImage
    {
    public:
        explicit RepaintCounter (int& counter) : count (counter) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++count;
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++count;
            return true;
        }
        void releaseResources() override {}

    private:
        int& count;
    };
} // namespace

TEST (ChangeSync, AnUnchangedHintListDoesNotRepaintTheHintBar)
{
    RunningApp app;
    ASSERT_TRUE (app.waitUntilDrawn());
    auto& impl = app.impl();
    impl.view.setTool (Tools::pan);
    impl.syncToolState();
    ASSERT_EQ (impl.hintBar.chips, impl.view.getHintChips());

    int repaints = 0;
    impl.hintBar.setCachedComponentImage (new RepaintCounter (repaints));
    // Installing it repaints once.
    repaints = 0;

    // Every notification re-derives the state; the same hints leave the bar alone.
    impl.syncToolState();
    impl.onViewStatusChanged ("Pan");
    impl.syncToolState();
    EXPECT_EQ (repaints, 0);

    // Other hints are stored, shown and repainted.
    impl.view.setTool (Tools::zoom);
    impl.syncToolState();
    EXPECT_GT (repaints, 0);
    EXPECT_EQ (impl.hintBar.chips, impl.view.getHintChips());
    EXPECT_TRUE (impl.hintBar.isVisible());

    repaints = 0;
    impl.syncToolState();
    EXPECT_EQ (repaints, 0);

    impl.hintBar.setCachedComponentImage (nullptr);
}

} // namespace quenbarrow::test
