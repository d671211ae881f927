#pragma once

#include "GhostPlacement.h"
#include "SceneRecords.h"
#include "ViewModes.h"

#include <optional>

namespace quenbarrow
{

/** The theme colours a Scene is drawn in, read once per build; the light palette's by default. */
struct SceneColours
{
    juce::Colour ink{ 0xff0f172b };
    juce::Colour accent{ 0xff0091b3 };
    juce::Colour background{ 0xffeeeeee };
    juce::Colour mutedText{ 0x730f172b };

    /** The colours of the theme in force. */
    static SceneColours fromTheme();
};

/** A travel between depths, as a Scene shows it at one moment. */
struct SceneTravel
{
    /** The camera of this moment, in the coordinates of its leg's outer workspace. */
    FrameCamera frame;
    /** The selection and hovered inflexion recorded when the travel started; they fade with it. */
    Selection selection;
    juce::String hoverInflexionId;
};

/** Everything of the view's state that a Scene depends on, besides the document. */
struct SceneInputs
{
    /** Size of the 3-D area in pixels; sizes below 1 count as 1. */
    int viewWidth = 1;
    int viewHeight = 1;

    /** The live camera, shown outside travel. */
    Camera camera;
    /** Set while a travel runs: its frame replaces the live camera and its highlights the live ones. */
    std::optional<SceneTravel> travel;

    SceneColours colours;
    juce::String rendererStatus;

    int tool = Tool::interact;
    int linkMode = LinkMode::none;

    /** Hover state: the pointer, what lies under it, the Inflexion tool's ghost and the Axis tool's aim. */
    bool pointerInView = false;
    juce::String hoverInflexionId;
    juce::String hoverAxisId;
    juce::String hoverEdgeId;
    GhostPlacement ghost;
    Vec3 axisAim;
    bool axisAimValid = false;
    /** The Edge tool's first inflexion, or empty. */
    juce::String edgeStartId;

    /** The pointer gesture in progress. */
    int dragMode = DragMode::none;
    /** -1, or the frame direction 0, 1 or 2 a free move is locked to. */
    int axisLock = -1;
    bool moved = false;
    bool editedInGesture = false;
    bool resizing = false;
    /** The slice the gesture stored at its start; moves along an axis, axis turns and unlocked free moves show it. */
    SliceFrame gestureSlice;

    bool axisLabels = false;
    bool edgeLabels = false;
};

/** Builds the complete picture of the entered workspace: frame, nested inflexions, guides, tool
    previews, pivot cross and labels, sorted back to front. A function of its inputs alone, so
    tests and benchmarks call it without a window; the document must not change meanwhile,
    which is why the view calls it on the message thread.
*/
std::shared_ptr<const Scene> buildScene (const WorkspaceContents& contents, const SceneInputs& inputs);

} // namespace quenbarrow
