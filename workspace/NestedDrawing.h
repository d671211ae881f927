#pragma once

#include "MeshBuilder.h"
#include "SceneBuilder.h"

namespace quenbarrow
{

/** The selection and hovered inflexion a build highlights: the live ones, or those a travel recorded. */
struct SceneHighlights
{
    Selection selection;
    juce::String hoverInflexionId;
};

/** Draws the frame camera's workspace with its axes, edges and child inflexions, and inside
    each child large enough on screen its own contents, fading in with their size. During a
    travel it cross-fades the outer workspace into the focus child. Walks with an explicit stack.
*/
void drawNestedInflexions (MeshBuilder& builder, const NodeMap& nodes, const SceneInputs& inputs,
                           const SceneHighlights& highlights);

} // namespace quenbarrow
