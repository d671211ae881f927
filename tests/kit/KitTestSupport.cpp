#include "KitTestSupport.h"
#include "support/TestSupport.h"

namespace kittest
{
void saveRenderIfAsked (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_KIT_RENDER_DIR", {});
    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (image, stream)) << file.getFullPathName();
}

DesktopHost::DesktopHost (juce::Component& contentToShow, int width, int height) : content (contentToShow)
{
    window.setOpaque (true);
    window.setBounds (40, 40, width, height);
    content.setBounds (0, 0, width, height);
    window.addAndMakeVisible (content);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
}

DesktopHost::~DesktopHost()
{
    window.removeChildComponent (&content);
    window.removeFromDesktop();
}

bool DesktopHost::waitForPaint (const std::function<int()>& paintCount, int timeoutMilliseconds)
{
    const auto before = paintCount();
    return quenbarrow::test::pumpUntil ([&] { return paintCount() > before; }, timeoutMilliseconds);
}

juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}
} // namespace kittest
