// The renderer keeps a Scene's vertices in its GL buffer between frames and uploads them again
// only for another Scene: every frame must still show the Scene it was given.

#include "support/TestSupport.h"
#include "workspace/SceneRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace
{
using namespace quenbarrow;
using namespace juce::gl;

constexpr int side = 32;

/** A Scene filled by one opaque rectangle of the colour, its projection the identity. Made
    apart from its shared pointer's count, as the view makes its Scenes, so that its memory is
    freed with it even while weak references remain. */
std::shared_ptr<const Scene> filledScene (juce::Colour colour)
{
    std::shared_ptr<Scene> scene (new Scene());
    scene->width = side;
    scene->height = side;
    scene->background = juce::Colours::black;
    for (int i = 0; i < 4; ++i)
        scene->projection[(std::size_t) (i * 5)] = 1.0f;
    const auto vertexAt = [colour] (float x, float y) -> SceneVertex
    {
        return { { x, y, 0.0f },
                 { 0.0f, 0.0f, 0.0f },
                 { colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), 1.0f },
                 SceneMaterial::plain };
    };
    for (auto [x, y] : { std::pair{ -1.0f, -1.0f },
                         { 1.0f, -1.0f },
                         { 1.0f, 1.0f },
                         { -1.0f, -1.0f },
                         { 1.0f, 1.0f },
                         { -1.0f, 1.0f } })
        scene->vertices.push_back (vertexAt (x, y));
    return scene;
}

/** The colour in the middle of the frame drawn so far. */
juce::Colour middleColour()
{
    glFinish();
    GLubyte pixel[4]{};
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (side / 2, side / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return juce::Colour (pixel[0], pixel[1], pixel[2]);
}

/** Runs the steps one after another in a single render callback, each ending in the colour in
    the middle of the frame. */
class FrameSteps final : public juce::OpenGLRenderer
{
public:
    using Step = std::function<void (SceneRenderer&, juce::OpenGLContext&)>;

    explicit FrameSteps (std::vector<Step> stepsToRun) : steps (std::move (stepsToRun)) {}

    void newOpenGLContextCreated() override
    {
        auto* context = juce::OpenGLContext::getCurrentContext();
        status = renderer.create (*context, context->getVersion());
    }

    void renderOpenGL() override
    {
        if (done)
            return;
        auto* context = juce::OpenGLContext::getCurrentContext();
        for (auto& step : steps)
        {
            step (renderer, *context);
            colours.push_back (middleColour());
        }
        done = true;
    }

    void openGLContextClosing() override { renderer.release(); }

    std::vector<Step> steps;
    SceneRenderer renderer;
    juce::String status;
    std::vector<juce::Colour> colours;
    std::atomic<bool> done{ false };
};

/** The middle colour after each step, drawn in a window of its own with the view's context settings. */
std::vector<juce::Colour> runSteps (std::vector<FrameSteps::Step> steps)
{
    FrameSteps frames (std::move (steps));
    juce::Component window;
    window.setSize (side, side);
    window.addToDesktop (0);
    window.setVisible (true);

    juce::OpenGLContext context;
    requestWorkspaceContext (context);
    context.setRenderer (&frames);
    context.setComponentPaintingEnabled (false);
    context.setContinuousRepainting (true);
    context.attachTo (window);
    const bool drawn = test::pumpUntil ([&] { return frames.done.load(); }, 30000);
    context.detach();
    EXPECT_TRUE (drawn);
    EXPECT_EQ (frames.status, "");
    return frames.colours;
}

const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff);

TEST (SceneUpload, EveryFrameShowsItsOwnSceneWhetherOrNotItsVerticesWereUploadedBefore)
{
    const auto a = filledScene (red);
    const auto b = filledScene (green);
    const auto drawShared = [] (std::shared_ptr<const Scene> scene)
    { return [scene] (SceneRenderer& r, juce::OpenGLContext&) { r.draw (scene, 1.0); }; };
    const auto drawPlain = [] (std::shared_ptr<const Scene> scene)
    { return [scene] (SceneRenderer& r, juce::OpenGLContext&) { r.draw (*scene, 1.0); }; };

    const auto colours = runSteps ({
        drawShared (a),
        drawShared (a), // a repaint: the buffer still holds a
        drawShared (b),
        drawShared (a),
        drawPlain (b), // the plain call fills the buffer with b behind the shared call's back
        drawShared (a),
        [a] (SceneRenderer& r, juce::OpenGLContext& context)
        {
            // A new context's buffer holds nothing yet.
            r.release();
            r.create (context, context.getVersion());
            r.draw (a, 1.0);
        },
    });
    const std::vector<juce::Colour> expected{ red, red, green, red, green, red, red };
    EXPECT_EQ (colours, expected);
}

TEST (SceneUpload, ASceneMadeWhereAReleasedOneWasIsUploaded)
{
    // The allocator tends to hand a released Scene's memory to the next one of the same size:
    // its address must not pass for the old Scene's.
    auto colours = runSteps ({ [] (SceneRenderer& r, juce::OpenGLContext&)
                               {
                                   for (auto colour : { red, green, blue, red, green, blue })
                                   {
                                       const auto scene = filledScene (colour);
                                       r.draw (scene, 1.0);
                                       EXPECT_EQ (middleColour(), colour) << "scene at " << scene.get();
                                   }
                               } });
    EXPECT_EQ (colours.size(), 1u);
}

} // namespace
