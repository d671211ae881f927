// Proves the test machine can open a window with an OpenGL 3.2 core context and read
// back what it drew: every GL test of the view stands on this.

#include "support/TestSupport.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using namespace juce::gl;

// Clears to a fixed colour and reads one pixel back on every frame. The pixel and frame count are
// atomics because renderOpenGL can run on a thread other than the test's.
struct ClearAndRead final : public juce::OpenGLRenderer
{
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}

    void renderOpenGL() override
    {
        glClearColor (0.25f, 0.5f, 0.75f, 1.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        glFinish();
        GLubyte rgba[4] = {};
        glReadPixels (2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // The pixel is packed as 0xRRGGBB with alpha dropped. For example 0.25, 0.5 and 0.75 of
        // 255 round to 64, 128 and 191.
        pixel = (std::uint32_t (rgba[0]) << 16) | (std::uint32_t (rgba[1]) << 8) | rgba[2];
        frames++;
    }

    std::atomic<std::uint32_t> pixel { 0 };
    std::atomic<int> frames { 0 };
};
} // namespace

TEST (OpenGLHarness, CoreContextDrawsAndReadsBack)
{
    ClearAndRead renderer;
    juce::Component target;
    target.setSize (64, 64);
    target.addToDesktop (0);
    target.setVisible (true);

    juce::OpenGLContext context;
    context.setPreferredVersion ({ 3, 2 });
    context.setPreferredProfile (juce::OpenGLContext::Profile::core);
    context.setRenderer (&renderer);
    context.setComponentPaintingEnabled (false);
    context.setContinuousRepainting (true);
    context.attachTo (target);

    // The test waits for at least two frames, for up to 30 seconds.
    ASSERT_TRUE (quenbarrow::test::pumpUntil ([&] { return renderer.frames.load() > 1; }, 30000))
        << "no frame was rendered";
    EXPECT_TRUE (context.getVersion() >= juce::OpenGLContext::Version (3, 2));
    EXPECT_EQ (context.getProfile(), juce::OpenGLContext::Profile::core);

    const auto pixel = renderer.pixel.load();
    // The expected values are the clear colour times 255 (63.75, 127.5 and 191.25), allowing 1 for
    // the driver's rounding.
    EXPECT_NEAR ((pixel >> 16) & 0xff, 64, 1);
    EXPECT_NEAR ((pixel >> 8) & 0xff, 128, 1);
    EXPECT_NEAR (pixel & 0xff, 191, 1);

    // Detaching stops rendering before the renderer and the component go out of scope.
    context.detach();
}
