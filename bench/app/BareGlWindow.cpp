// The yardstick of the start-up benchmark: a bare JUCE application whose window holds an
// OpenGL context and draws one frame. With QUENBARROW_FIRST_FRAME_PROBE set it prints
// "first frame" once that frame is drawn, found the same way as in the application.

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdio>

namespace
{
class Content final : public juce::Component, private juce::OpenGLRenderer, private juce::Timer
{
public:
    Content()
    {
        setSize (1200, 800);
        context.setPreferredVersion ({ 3, 2 });
        context.setPreferredProfile (juce::OpenGLContext::Profile::core);
        context.setRenderer (this);
        context.setContinuousRepainting (false);
        context.attachTo (*this);
        if (juce::SystemStats::getEnvironmentVariable ("QUENBARROW_FIRST_FRAME_PROBE", {}).isNotEmpty())
            startTimer (1);
    }

    ~Content() override { context.detach(); }

private:
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}

    void renderOpenGL() override
    {
        juce::OpenGLHelpers::clear (juce::Colour (0xffeeeeee));
        drawn = true;
    }

    void timerCallback() override
    {
        if (!drawn)
            return;
        stopTimer();
        std::printf ("first frame\n");
        std::fflush (stdout);
    }

    juce::OpenGLContext context;
    std::atomic<bool> drawn{ false };
};

class BareApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "BareGlWindow"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow> ("Bare", juce::Colours::grey, juce::DocumentWindow::allButtons);
        window->setUsingNativeTitleBar (true);
        window->setContentOwned (new Content(), true);
        window->centreWithSize (1200, 800);
        window->setVisible (true);
    }

    void shutdown() override { window = nullptr; }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (BareApplication)
