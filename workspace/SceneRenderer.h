#pragma once

#include "SceneRecords.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace quenbarrow
{

/** The texts the renderer reports to the view: what the workspace notice shows and what the
    renderer diagnostics answer. Empty means ready. */
namespace RendererStatus
{
    inline constexpr const char* starting = "Starting OpenGL 3.2 renderer...";
    inline constexpr const char* versionTooOld =
        "OpenGL 3.2 or newer is required. Update the graphics driver or use a supported GPU.";
    inline constexpr const char* shaderErrorPrefix = "Workspace shader error: ";
    inline constexpr const char* noBuffers = "OpenGL could not allocate the workspace vertex buffers.";
    inline constexpr const char* missingAttribute = "Workspace shader is missing a required vertex attribute.";
    inline constexpr const char* noFrameYet = "The workspace has not rendered a frame.";
} // namespace RendererStatus

/** True when the emissive materials (glow and soft light) cover what lies behind them rather
    than add to it: on a light background added light would clip to white and lose its hue. */
bool emissiveLightCovers (juce::Colour background);

/** Asks the context for what the renderer draws with: OpenGL 3.2 core, 8-bit colour and alpha,
    a 24-bit depth and an 8-bit stencil buffer, and 4 samples per pixel. Call before attaching. */
void requestWorkspaceContext (juce::OpenGLContext& context);

/** Draws Scenes through an OpenGL 3.2 core context: one shader program, one vertex array and
    one vertex buffer, and the whole Scene in one draw call of translucent triangles, already
    sorted back to front, with premultiplied blending and no depth test.

    Every operation runs on the thread whose context is current (the render thread of the
    workspace view, or a test's context), between the context's creation and its closing.
*/
class SceneRenderer
{
public:
    /** The two stages of the program, each without its "#version" line. */
    struct ShaderSources
    {
        juce::String vertex, fragment;

        /** The workspace's materials: flat lines, lit surfaces, the soap film, glow and soft light. */
        static ShaderSources standard();
    };

    /** release() must have run on the GL thread before destruction, if create() ever did. */
    SceneRenderer() = default;

    SceneRenderer (const SceneRenderer&) = delete;
    SceneRenderer& operator= (const SceneRenderer&) = delete;

    /** Builds the program and buffers for a context of the given version, replacing an earlier
        program. Returns the renderer status: empty when ready, else why not; after a failure
        every frame is only cleared. */
    juce::String create (juce::OpenGLContext& context, juce::OpenGLVersion version,
                         const ShaderSources& sources = ShaderSources::standard());

    /** Draws one frame: clears the whole frame buffer to the Scene's background, then draws its
        triangles into its area (`scale` physical pixels per Scene pixel) from the bottom-left
        corner. */
    void draw (const Scene& scene, double scale);

    /** The same, but the vertices go to the GL buffer only when they are not already there: a
        repaint of the Scene drawn last through this call (an overlay animation, a window
        expose) reuses the buffer instead of copying the whole array again. */
    void draw (const std::shared_ptr<const Scene>& scene, double scale);

    /** Frees the program and the GL objects; the context must still be current. */
    void release();

    bool isReady() const noexcept { return shaderProgram != nullptr; }

private:
    void draw (const Scene& scene, double scale, bool uploadVertices);

    std::unique_ptr<juce::OpenGLShaderProgram> shaderProgram;
    GLuint vertexArray = 0, vertexBuffer = 0;
    /** The Scene whose vertices the buffer holds. Weak, so that a Scene made where a released
        one was is never taken for it, and the renderer keeps no Scene alive. */
    std::weak_ptr<const Scene> uploadedScene;
};

} // namespace quenbarrow
