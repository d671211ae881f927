#pragma once

#include "GhostPlacement.h"
#include "NativeSurface.h"
#include "SceneBuilder.h"
#include "SceneRenderer.h"
#include "ViewModes.h"
#include "WorkspaceView.h"

#include "kit/Theme.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace quenbarrow
{

/** A camera as a workspace remembers it between visits; the same fields as the live camera. */
using CameraState = Camera;

/** One leg of a travel, between a workspace and one of its children, in the outer workspace's
    coordinates. */
struct TravelSegment
{
    juce::String workspaceId;
    juce::String travelFocusId;
    /** The inner workspace's centre, that is its position in the outer one. */
    Vec3 focusCentre;
    CameraState from, to;
    /** How far into the inner workspace the view is: 0 shows the outer, 1 the inner. */
    double blendFrom = 0.0, blendTo = 0.0;
    /** Inner radius / 12: the inner workspace's scale inside the outer one. */
    double depthBase = 1.0;
};

/** A running travel between depths. */
struct TravelState
{
    std::vector<TravelSegment> segments;
    double startMs = 0.0;
    /** Highlight strength at the start. */
    double emphasis = 1.0;
    /** The selection and hovered inflexion when the travel started; the Scene fades them out. */
    Selection selection;
    juce::String hoverInflexionId;
};

/** The phases of a hover callout. */
namespace HoverPhase
{
    enum : int
    {
        waiting = 0,
        drawingOn = 1,
        labelFadingIn = 2,
        shown = 3,
        drawingOff = 4
    };
} // namespace HoverPhase

/** The animation of one inflexion's hover callout. Times in milliseconds. */
struct HoverAnimation
{
    juce::String id;
    int phase = HoverPhase::waiting;
    /** Not faded by hover changes: the callout shown after opening a document. */
    bool pinned = false;
    /** The callout goes to the right of its inflexion. */
    bool leftSide = false;
    double phaseStart = 0.0;
    /** Drawn part of the ring, fractions of a turn. */
    double tail = 0.0, head = 0.0;
    /** Growth of the leader line and appearance of the box, 0 to 1. */
    double label = 0.0;
    double tailFrom = 0.0, headFrom = 0.0, labelFrom = 0.0;
};

/** A touch in progress, in arrival order. */
struct TouchPoint
{
    int sourceIndex = 0;
    juce::Point<float> position;
};

/** The state of the pointer press in progress. */
struct PressState
{
    juce::Point<float> pressPosition, lastDragPosition, referencePosition;
    int toolAtPress = Tool::interact;
    /** The pointer went more than 3 px from the press position. */
    bool moved = false;
    bool pressActive = false;
    bool swallowPress = false;
    /** The inflexion or axis being moved, resized or turned. */
    juce::String dragTargetId;
    /** The gesture's refusal or guidance sentence; the tool hint shows it. */
    juce::String gestureMessage;
    juce::String pressedCalloutId;
    /** The start direction for an axis turn. */
    Vec3 startPosition;
    double startRadius = 0.0;
    double startAxisPosition = 0.0;
    /** Where the press met the slice; the unit direction of that point for an axis turn. */
    Vec3 grabPoint;
    SliceFrame slice;
    /** The screen vector that changes the axis position by 1. */
    juce::Point<double> positionStep;
    bool resizing = false;
    bool moveAllowed = false;
    /** -1 none, else the frame direction a free move is locked to. */
    int axisLock = -1;
    int heldLockKey = 0;
    bool editedInGesture = false;
};

/** The Style Painter's loaded style. */
struct Brush
{
    bool loaded = false;
    juce::Colour colour{ defaultElementColour };
    int style = 0;
};

/** The brush drawn as the cursor of link modes and the Style Painter: 24 x 24, hot spot (3, 21). */
juce::Image drawBrushCursorImage();

/** True when the points are closer than the tolerance. */
inline bool withinDistance (Vec3 a, Vec3 b, double tolerance) noexcept
{
    return length (a - b) < tolerance;
}

//==============================================================================
class WorkspaceView::Impl final : public juce::OpenGLRenderer,
                                  public juce::AsyncUpdater,
                                  public juce::Timer,
                                  public Theme::Listener
{
public:
    Impl (WorkspaceView& view, Document& document);
    ~Impl() override;

    //==============================================================================
    /** A token of the breadcrumb row: one inflexion of the depth path, or the "..." token. */
    class BreadcrumbToken final : public juce::Button
    {
    public:
        BreadcrumbToken (const juce::String& name, bool current, bool ellipsis);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        bool isCurrent = false;
        bool isEllipsis = false;
    };

    /** The panel listing the whole depth path under the breadcrumb's "..." token. */
    class DepthPicker final : public juce::Component
    {
    public:
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void focusLost (FocusChangeType) override;

        std::function<void (int)> onPick;
        std::function<void()> onDismiss;
        std::vector<juce::String> rows;
        int currentIndex = 0;
        int highlightedIndex = -1;
    };

    /** One hover callout as the overlay paints it. */
    struct CalloutDrawing
    {
        juce::String id, title, subtitle;
        juce::Path arc;
        juce::Point<float> anchorPoint, leaderEnd;
        juce::Rectangle<float> box;
        juce::Colour inkColour, boxColour, accentColour;
        bool boxShown = false;
        bool hovered = false;
        /** Pressed and not yet released: painting never reads the live gesture. */
        bool pressed = false;
    };
    using CalloutList = std::vector<CalloutDrawing>;

    /** The guide around an inflexion being moved or resized. */
    struct MovementDrawing
    {
        std::vector<juce::Line<float>> segments;
        juce::Colour colour;
        juce::Rectangle<float> ring;
        bool showRing = false;
        juce::String lockLabel;
        juce::Point<float> lockLabelPosition;
    };

    //==============================================================================
    // Renderer: the render thread's side.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    /** Hands a renderer status to the message thread; any thread. */
    void postRendererStatus (juce::String status);

    // Animation, renderer status and theme: the message thread's side.
    void timerCallback() override;
    void themeChanged() override;
    void handleAsyncUpdate() override;

    //==============================================================================
    // Synchronisation and status.
    void documentChanged();
    void syncWithDocument();
    void setStatus (const juce::String& requested);
    void updateAnimationTimer();
    void applyResizeModifier (const juce::ModifierKeys& modifiers);
    /** Marks the Scene out of date. However many changes come before the next frame, the
        Scene is built once, from the latest state, by a message queued behind the events that
        asked for it; a reader that needs it at once calls currentScene. */
    void rebuildScene();
    /** Builds and publishes the Scene when it is out of date, then asks for the overlay and a frame. */
    void buildPendingScene();
    /** The Scene of the current state, built first when it is out of date. */
    std::shared_ptr<const Scene> currentScene();
    /** Repaints the overlay and asks for a frame, unless a pending Scene build will ask for both. */
    void requestFrame();

    // Tools and link modes.
    void setTool (int newTool);
    void beginLink (int mode, const juce::String& childId);
    void endLinkMode();
    /** Whether a link mode may run on this child: it must be the selected inflexion of the entered workspace. */
    bool isLinkEligible (int mode, const juce::String& childId) const;
    void updateCursor();
    void refreshLastPlacement();
    juce::Result getRendererDiagnostics();

    // Pointer gestures.
    void resetGesture();

    // Pointer, wheel, magnify and key handling: the bodies of the view's overrides
    // (PointerGestures.cpp, WheelAndKeys.cpp).
    void pointerDown (const juce::MouseEvent&);
    void pointerDrag (const juce::MouseEvent&);
    void pointerUp (const juce::MouseEvent&);
    void pointerDoubleClick (const juce::MouseEvent&);
    void pointerMove (juce::Point<float> point);
    void pointerExit();
    /** Touch bookkeeping and the two-finger pinch, by the touch's source index. Each returns
        true when the event ends there, false when it goes on as a mouse event. */
    bool touchDown (int sourceIndex, juce::Point<float> position);
    bool touchDrag (int sourceIndex, juce::Point<float> position);
    bool touchUp (int sourceIndex);
    /** Camera moves shared by drags, the wheel and magnify. */
    void orbitBy (double deltaX, double deltaY);
    void zoomBy (double factor);
    void wheelMove (const juce::ModifierKeys&, float deltaX, float deltaY);
    void magnify (float scaleFactor);
    bool handleKey (const juce::KeyPress&);
    void keyWentUp();
    // Their steps.
    void pressOnInflexion (const juce::String& id, juce::Point<float> point);
    void pressOnAxis (const juce::String& axisId, juce::Point<float> point);
    void startMovePulse();
    /** One step of a move, resize or turn, past the click threshold. */
    void dragEdit (juce::Point<float> point, bool gather);
    void releaseEdge (const juce::String& inflexionId);
    void clickAt (juce::Point<float> point);
    /** The start of wheel and magnify: no travel, no hover, no gesture. */
    void cancelForCameraGesture();
    /** Their end: placement, hover and Scene follow the new camera. */
    void finishCameraGesture();

    // Hover, ghost and hints.
    void updateHover (juce::Point<float> point, bool updateStatus);
    GhostPlacement updateGhost (juce::Point<float> point);
    void stepHoverAnimations (double now);
    void fadeAllHovers();
    void updateHoverCallouts (double now);
    void pinNearestCallout();
    juce::String toolHint() const;
    juce::StringArray hintChips() const;

    // Overlay.
    void rebuildOverlays();
    juce::String pickCallout (juce::Point<float> point) const;

    // Breadcrumb and depth picker.
    void syncBreadcrumb();
    void makeBreadcrumbToken (const juce::String& name, int width, bool current, bool ellipsis,
                              const juce::String& inflexionId);
    void showDepthPicker();
    void dismissDepthPicker();

    // Travel and view state.
    bool travelTo (const juce::String& targetId);
    void stopTravel();
    FrameCamera interpolateTravelCamera (double now) const;
    CameraState makeTravelKeyframe (const juce::String& workspaceId) const;
    ViewState captureView() const;
    void applyDocumentView();
    void focusSelection();
    void resetView();

    /** The camera and size of the 3-D area, for projecting and picking. */
    CameraView cameraView() const { return CameraView (camera, viewWidth, viewHeight); }

    //==============================================================================
    // Owners.
    WorkspaceView& owner;
    Document& document;

    /** Milliseconds for travel, callouts and the pulse; tests replace it to step time exactly. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    double now() const { return clock(); }

    // Renderer. The context is destroyed last, after everything drawn with it.
    juce::OpenGLContext context;
    SceneRenderer sceneRenderer;
    std::atomic<bool> frameRendered{ false };

    // Shared with the render thread, under sceneMutex.
    mutable std::mutex sceneMutex;
    std::shared_ptr<const Scene> scene;
    std::shared_ptr<const CalloutList> callouts;
    std::shared_ptr<const MovementDrawing> movementDrawing;
    juce::String pendingRendererStatus;
    /** The renderer status as taken on the message thread. */
    juce::String rendererStatus{ RendererStatus::starting };

    // Camera and travel.
    Camera camera;
    std::optional<TravelState> travel;
    juce::String pendingTravelTarget;
    /** Raised while a travel enters its target, so that the change it causes does not stop it. */
    bool travelEntering = false;
    std::map<juce::String, CameraState> cameraMemory;

    // Placement.
    GhostPlacement ghost;
    GhostPlacement lastPlacement;
    bool placementKnown = false;
    juce::Point<float> placementPointer;

    // Breadcrumb.
    juce::Viewport breadcrumbViewport{ juce::String() };
    juce::Component breadcrumbRow;
    std::vector<juce::String> breadcrumbIds, breadcrumbNames;
    int breadcrumbBudget = -1;
    BreadcrumbToken* ellipsisToken = nullptr;

    // Hover and overlays.
    std::vector<HoverAnimation> hoverAnimations;
    double pulseStart = -1.0;
    bool pointerInside = false;
    bool pointerInView = false;
    juce::String hoverInflexionId, hoverAxisId, hoverEdgeId;
    juce::Point<float> lastPointer;
    Vec3 axisAim;
    bool axisAimValid = false;

    // Synchronisation.
    juce::String shownWorkspaceId, shownRootId, statusSentence;
    SelectionKind lastSelectionKind = SelectionKind::none;
    juce::String lastSelectionId;
    Vec3 lastSelectionPosition;

    // Tools and modes.
    int tool = Tool::interact;
    int linkMode = LinkMode::none;
    juce::String linkChildId, linkWorkspaceId, edgeStartId;
    Brush brush;
    bool edgeLabels = false;
    bool axisLabels = false;
    bool snapToAxis = true;

    // Layout: the 3-D area is the left viewWidth pixels of the component.
    int viewWidth = 1;
    int viewHeight = 1;
    int rightInset = 0;

    // Gesture.
    int dragMode = DragMode::none;
    PressState press;
    /** Raised around the view's own edits, so that the change they cause does not cancel the gesture. */
    bool ownEditGuard = false;
    std::vector<TouchPoint> touches;
    bool pinchActive = false;
    juce::Point<float> pinchCentre;
    double pinchDistance = 0.0;

    // Depth pickers: a closed one waits for the next timer tick to be deleted.
    std::unique_ptr<DepthPicker> openDepthPicker;
    std::vector<std::unique_ptr<DepthPicker>> closedDepthPickers;

    /** In row order; destroyed first. */
    std::vector<std::unique_ptr<BreadcrumbToken>> breadcrumbTokens;

    // The Scene build waiting for the events queued before it; message thread only.
    struct PendingSceneBuild final : public juce::AsyncUpdater
    {
        explicit PendingSceneBuild (Impl& view) : impl (view) {}
        void handleAsyncUpdate() override;
        Impl& impl;
    };
    PendingSceneBuild pendingSceneBuild{ *this };
    bool sceneOutOfDate = false;
    /** Scenes asked for so far, built or still pending. */
    std::uint64_t sceneRequests = 0;

    // Counters for tests and benchmarks: frames drawn, Scenes built and animation ticks so far.
    std::atomic<std::uint64_t> framesDrawn{ 0 };
    std::uint64_t scenesBuilt = 0;
    std::uint64_t timerTicks = 0;
    /** When the last Scene build had published its Scene and asked for the frame, on the
        high-resolution millisecond counter. */
    double sceneReadyMs = 0.0;

    // Frame timing for benchmarks: when the render thread began and ended its last Scene draw,
    // on the high-resolution millisecond counter. Written before framesDrawn counts the frame.
    std::atomic<double> sceneDrawStartMs{ 0.0 }, sceneDrawEndMs{ 0.0 };

    // Breadcrumb and depth picker handlers. A token's click may rebuild the row: tokens
    // replaced while a click runs leave the row at once and are deleted by the next timer tick,
    // as closed pickers are.
    /** Width in whole pixels of one line of text at 13 px: its glyph bounding box, spaces included. */
    static int labelWidth (const juce::String& text);
    /** labelWidth, counted in textMeasurements. */
    int measureLabel (const juce::String& text);
    void onBreadcrumbTokenClicked (const juce::String& inflexionId);
    void onDepthPicked (const DepthPicker* picker, int row, const std::vector<juce::String>& pathIds);
    void onDepthPickerDismissed (const DepthPicker* picker);
    std::uint64_t textMeasurements = 0;
    bool handlingTokenClick = false;
    std::vector<std::unique_ptr<BreadcrumbToken>> retiredBreadcrumbTokens;

    /** The first member to go. */
    std::unique_ptr<NativeSurfaceBackground> surfaceBackground;

private:
    JUCE_DECLARE_NON_COPYABLE (Impl)
};

} // namespace quenbarrow
