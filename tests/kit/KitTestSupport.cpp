/*
 * Helpers shared by the kit tests: a render saver that writes a PNG only when a folder is named, a
 * repaint counter that swaps in a probe image cache, and a painter that draws a component into a
 * transparent image.
 */
#include "KitTestSupport.h"

namespace kittest
{
void saveRenderIfAsked (const juce::Image& image, const juce::String& name)
{
    // When the variable is unset or empty, saving is skipped.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_KIT_RENDER_DIR", {});
    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so the old render is deleted first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    // A failed write is recorded with its path but does not stop the test.
    EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (image, stream)) << file.getFullPathName();
}

namespace
{
    /** Stands in for the component's image cache, which JUCE tells of every repaint. */
    struct RepaintProbe final : public juce::CachedComponentImage
    {
        explicit RepaintProbe (std::shared_ptr<int> countToKeep) : count (std::move (countToKeep)) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return ++*count, false; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++*count, false; }
        void releaseResources() override {}

        // The count is shared with the caller, so it stays readable after the component deletes
        // the probe it owns.
        std::shared_ptr<int> count;
    };
} // namespace

std::shared_ptr<int> countRepaints (juce::Component& component)
{
    auto count = std::make_shared<int> (0);
    component.setVisible (true);
    component.setCachedComponentImage (new RepaintProbe (count));
    *count = 0;
    return count;
}

juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}
} // namespace kittest
