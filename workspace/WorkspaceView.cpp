/*
 * Implements WorkspaceView by forwarding each call to its Impl, and holds the Impl's setup,
 * teardown, theme response, tool and link-mode switching, cursor choice and renderer diagnostics.
 * The view's constructor follows a fixed order: it syncs with the document, builds the first
 * Scene, creates the native surface background and only then attaches the OpenGL context. Most
 * setters change one Impl field and then call syncWithDocument so the view catches up. Tool and
 * link changes first stop travel, fade hovers and reset the gesture, then set the status to the
 * new tool hint.
 */
#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

namespace
{
    // The status beginLink shows when isLinkEligible refuses the requested child.
    const char* const ineligibleLinkSentence =
        "Select an eligible child in its parent workspace before picking a link.";
} // namespace

juce::Image drawBrushCursorImage()
{
    // A transparent 24 x 24 image; the brush path's first point, (3, 21), is the tip that
    // updateCursor uses as the hot spot.
    juce::Image image (juce::Image::ARGB, 24, 24, true);
    juce::Graphics g (image);

    juce::Path brush;
    brush.startNewSubPath (3.0f, 21.0f);
    brush.lineTo (4.0f, 16.0f);
    brush.lineTo (14.0f, 6.0f);
    brush.lineTo (18.0f, 10.0f);
    brush.lineTo (8.0f, 20.0f);
    brush.closeSubPath();
    brush.startNewSubPath (12.0f, 5.0f);
    brush.lineTo (15.0f, 2.0f);
    brush.quadraticTo (17.0f, 0.0f, 20.0f, 3.0f);
    brush.quadraticTo (23.0f, 6.0f, 21.0f, 8.0f);
    brush.lineTo (18.0f, 11.0f);
    brush.closeSubPath();

    // Filled white, then outlined black with a 1.3 px stroke.
    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (brush);
    g.setColour (juce::Colour (0xff000000));
    g.strokePath (brush, juce::PathStrokeType (1.3f));
    return image;
}

//==============================================================================
WorkspaceView::WorkspaceView (Document& document) : impl (std::make_unique<Impl> (*this, document))
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    // Syncing first means the first Scene is built from the document's current state.
    impl->syncWithDocument();
    // The render thread shows the first Scene's background as soon as its context exists.
    impl->buildPendingScene();
    // Before the context, so that it hears of a peer or a showing first.
    impl->surfaceBackground = std::make_unique<NativeSurfaceBackground> (
        *this,
        [this]
        {
            // The Scene is shared with the render thread under sceneMutex; until one is published,
            // the surface gets a fixed light grey.
            const std::lock_guard<std::mutex> lock (impl->sceneMutex);
            return impl->scene != nullptr ? impl->scene->background : juce::Colour (0xffeeeeee);
        },
        [this] { return impl->framesDrawn.load() > 0; });
    impl->context.attachTo (*this);
    // Called after attachTo, so the surface background learns the context now exists.
    impl->surfaceBackground->contextAttached();
}

WorkspaceView::~WorkspaceView()
{
    // Stops the render thread before the Impl it calls goes away.
    impl->context.detach();
    impl.reset();
}

void WorkspaceView::resized()
{
    // A resize ends any travel and gesture in progress before syncWithDocument runs with the new
    // bounds.
    impl->stopTravel();
    impl->resetGesture();
    impl->syncWithDocument();
}

int WorkspaceView::getTool() const noexcept
{
    return impl->tool;
}
int WorkspaceView::getLinkMode() const noexcept
{
    return impl->linkMode;
}
bool WorkspaceView::getEdgeLabels() const noexcept
{
    return impl->edgeLabels;
}
bool WorkspaceView::getAxisLabels() const noexcept
{
    return impl->axisLabels;
}
bool WorkspaceView::getSnapToAxis() const noexcept
{
    return impl->snapToAxis;
}

void WorkspaceView::setTool (int tool)
{
    impl->setTool (tool);
}
void WorkspaceView::beginLink (int mode, const juce::String& childId)
{
    impl->beginLink (mode, childId);
}

void WorkspaceView::setEdgeLabels (bool shouldShow)
{
    // Only the labels flag changes; unlike setSnapToAxis, no travel or gesture is stopped.
    impl->edgeLabels = shouldShow;
    impl->syncWithDocument();
}

void WorkspaceView::setAxisLabels (bool shouldShow)
{
    impl->axisLabels = shouldShow;
    impl->syncWithDocument();
}

void WorkspaceView::setSnapToAxis (bool shouldSnap)
{
    impl->stopTravel();
    impl->snapToAxis = shouldSnap;
    impl->resetGesture();
    impl->syncWithDocument();
}

void WorkspaceView::setRightInset (int inset)
{
    // A negative inset is clamped, so -20 becomes 0.
    impl->rightInset = std::max (0, inset);
    impl->syncWithDocument();
}

ViewState WorkspaceView::captureView() const
{
    return impl->captureView();
}
void WorkspaceView::applyDocumentView()
{
    impl->applyDocumentView();
}
void WorkspaceView::focusSelection()
{
    impl->focusSelection();
}
void WorkspaceView::resetView()
{
    impl->resetView();
}
void WorkspaceView::documentChanged()
{
    impl->documentChanged();
}
void WorkspaceView::showNotice (const juce::String& text)
{
    impl->setStatus (text);
}
juce::String WorkspaceView::getStatusText() const
{
    return impl->statusSentence;
}
juce::StringArray WorkspaceView::getHintChips() const
{
    return impl->hintChips();
}
Vec3 WorkspaceView::getLastPlacementPosition() const
{
    return impl->lastPlacement.position;
}
juce::String WorkspaceView::getLastPlacementAxisId() const
{
    return impl->lastPlacement.axisId;
}
double WorkspaceView::getLastPlacementAxisPosition() const
{
    return impl->lastPlacement.axisPosition;
}
juce::Result WorkspaceView::getRendererDiagnostics() const
{
    return impl->getRendererDiagnostics();
}
bool WorkspaceView::travelTo (const juce::String& inflexionId)
{
    return impl->travelTo (inflexionId);
}

bool WorkspaceView::travelToParent()
{
    // At the root the parent id is empty, which names no inflexion.
    return impl->travelTo (impl->document.currentWorkspaceNode().parent);
}

//==============================================================================
WorkspaceView::Impl::Impl (WorkspaceView& view, Document& doc) : owner (view), document (doc)
{
    // The viewport shows breadcrumbRow without owning it (false), since the row is an Impl member;
    // it has only a 5 px horizontal scrollbar.
    breadcrumbViewport.setViewedComponent (&breadcrumbRow, false);
    breadcrumbViewport.setScrollBarsShown (false, true, false, false);
    breadcrumbViewport.setScrollBarThickness (5);
    owner.addAndMakeVisible (breadcrumbViewport);

    // Frames are drawn only on request: after each Scene and when the overlay repaints.
    context.setRenderer (this);
    requestWorkspaceContext (context);
    context.setComponentPaintingEnabled (true);
    context.setContinuousRepainting (false);

    Theme::addListener (this);
}

WorkspaceView::Impl::~Impl()
{
    // Teardown detaches the row from the viewport, stops the timer, detaches the context and
    // cancels both async updaters, so no callback reaches a half-destroyed Impl.
    breadcrumbViewport.setViewedComponent (nullptr, false);
    stopTimer();
    context.detach();
    cancelPendingUpdate();
    pendingSceneBuild.cancelPendingUpdate();
    Theme::removeListener (this);
    context.setRenderer (nullptr);
}

void WorkspaceView::Impl::themeChanged()
{
    syncWithDocument();
    // The window's colours change at once; the native surface takes its colour from the Scene.
    buildPendingScene();
    if (surfaceBackground != nullptr)
        surfaceBackground->backgroundChanged();
    breadcrumbRow.repaint();
}

//==============================================================================
void WorkspaceView::Impl::setTool (int newTool)
{
    // Travel, picker, hovers and gesture end before the tool changes; clearing edgeStartId and
    // unloading the brush keeps a half-made edge or loaded style from carrying over.
    stopTravel();
    dismissDepthPicker();
    fadeAllHovers();
    resetGesture();
    tool = newTool;
    edgeStartId.clear();
    brush.loaded = false;
    if (linkMode != LinkMode::none)
        endLinkMode();
    updateCursor();
    syncWithDocument();
    setStatus (toolHint());
}

bool WorkspaceView::Impl::isLinkEligible (int mode, const juce::String& childId) const
{
    // The child must exist, be a direct child of the entered workspace and be the selected
    // inflexion.
    auto* child = document.findNode (childId);
    if (child == nullptr || child->parent != document.workspaceId())
        return false;

    const auto& selection = document.selection();
    if (selection.kind != SelectionKind::inflexion || selection.id != childId)
        return false;

    // Link Axis needs a child with no axis yet; Link Chiral Mirror needs an axis and no mirror.
    // For example, axisId "a1" with an empty chiralMirrorId is eligible only for mode 2. Any other
    // mode is refused.
    if (mode == LinkMode::linkAxis)
        return child->axisId.isEmpty();
    if (mode == LinkMode::linkChiralMirror)
        return child->axisId.isNotEmpty() && child->chiralMirrorId.isEmpty();
    return false;
}

void WorkspaceView::Impl::beginLink (int mode, const juce::String& childId)
{
    stopTravel();
    fadeAllHovers();

    // Mode none ends a running link mode and shows the tool hint again.
    if (mode == LinkMode::none)
    {
        if (linkMode != LinkMode::none)
            endLinkMode();
        syncWithDocument();
        setStatus (toolHint());
        return;
    }

    // A refusal also ends any link mode already running, so a stale one never stays active.
    if (!isLinkEligible (mode, childId))
    {
        if (linkMode != LinkMode::none)
            endLinkMode();
        syncWithDocument();
        setStatus (ineligibleLinkSentence);
        return;
    }

    resetGesture();
    linkMode = mode;
    linkChildId = childId;
    // Records the workspace the link started in, alongside the child.
    linkWorkspaceId = document.workspaceId();
    // Keyboard focus is only taken while the component is on screen.
    if (owner.isShowing())
        owner.grabKeyboardFocus();
    updateCursor();
    if (owner.onLinkModeChanged)
        owner.onLinkModeChanged();
    syncWithDocument();
    setStatus (toolHint());
}

void WorkspaceView::Impl::endLinkMode()
{
    // Clears the link hover ids but neither syncs nor sets the status; each caller does that
    // afterwards.
    resetGesture();
    linkMode = LinkMode::none;
    linkChildId.clear();
    linkWorkspaceId.clear();
    hoverAxisId.clear();
    hoverEdgeId.clear();
    updateCursor();
    if (owner.onLinkModeChanged)
        owner.onLinkModeChanged();
}

void WorkspaceView::Impl::updateCursor()
{
    // Link modes take precedence over the tool; the brush image is redrawn on each call.
    if (linkMode != LinkMode::none || tool == Tool::stylePainter)
    {
        owner.setMouseCursor (juce::MouseCursor (drawBrushCursorImage(), 3, 21));
        return;
    }

    switch (tool)
    {
        case Tool::pan:
            owner.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            break;
        case Tool::zoom:
        case Tool::rotate:
            owner.setMouseCursor (juce::MouseCursor::CrosshairCursor);
            break;
        default:
            owner.setMouseCursor (juce::MouseCursor::NormalCursor);
            break;
    }
}

void WorkspaceView::Impl::refreshLastPlacement()
{
    // Recomputes the ghost at the last placement pointer and keeps the result as lastPlacement.
    lastPlacement = updateGhost (placementPointer);
}

juce::Result WorkspaceView::Impl::getRendererDiagnostics()
{
    // A renderer status just taken is carried by the Scene still waiting to be built.
    const auto published = currentScene();

    // currentScene may build the pending Scene first. A status it carries wins; otherwise success
    // needs a rendered frame, else the result is noFrameYet.
    if (published != nullptr && published->rendererStatus.isNotEmpty())
        return juce::Result::fail (published->rendererStatus);
    if (frameRendered.load())
        return juce::Result::ok();
    return juce::Result::fail (RendererStatus::noFrameYet);
}

} // namespace quenbarrow
