#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// These run on the render thread: they touch only the published Scene, the GL objects, the
// frame flags and the pending status, never the document or the view's other state.

void WorkspaceView::Impl::newOpenGLContextCreated()
{
    // The native surface shows black until its first swap, and the shaders and the first frame
    // take a while on a software renderer: show the theme's background at once.
    std::shared_ptr<const Scene> published;
    {
        const std::lock_guard<std::mutex> lock (sceneMutex);
        published = scene;
    }
    if (published != nullptr)
    {
        juce::OpenGLHelpers::clear (published->background.withAlpha (1.0f));
        context.swapBuffers();
    }

    postRendererStatus (sceneRenderer.create (context, context.getVersion()));
}

void WorkspaceView::Impl::renderOpenGL()
{
    const auto drawStart = juce::Time::getMillisecondCounterHiRes();
    std::shared_ptr<const Scene> drawn;
    {
        const std::lock_guard<std::mutex> lock (sceneMutex);
        drawn = scene;
    }
    if (drawn == nullptr)
        return;

    sceneRenderer.draw (drawn, context.getRenderingScale());
    sceneDrawStartMs.store (drawStart);
    sceneDrawEndMs.store (juce::Time::getMillisecondCounterHiRes());
    frameRendered.exchange (true);
    ++framesDrawn;
}

void WorkspaceView::Impl::openGLContextClosing()
{
    sceneRenderer.release();
}

void WorkspaceView::Impl::postRendererStatus (juce::String status)
{
    {
        const std::lock_guard<std::mutex> lock (sceneMutex);
        pendingRendererStatus = std::move (status);
    }
    triggerAsyncUpdate();
}

} // namespace quenbarrow
