#pragma once

#include "MeshBuilder.h"

namespace quenbarrow
{

/** Turning a build's triangles into a Scene's vertex array, back to front.

    A scene is rebuilt on every change and on every frame of an animation, and a large one
    holds tens of megabytes; so the memory of a build is kept for the next one: the mesh
    storage is borrowed and returned, and the vertex array of a released Scene is reused.
    Without that, every build would fault in fresh pages and unmap the old ones.
*/

/** The mesh storage of the last build on this thread, emptied but with its memory. */
MeshBuilder::Storage borrowMeshStorage();
void returnMeshStorage (MeshBuilder::Storage storage);

/** A new Scene whose vertex array is kept for a later build when the last holder lets it go,
    on whatever thread that happens. */
std::shared_ptr<Scene> makeScene();

/** The vertices of the builder's triangles ordered by depth, farthest first; triangles of
    equal depth keep the order in which they were added. */
std::vector<SceneVertex> packBackToFront (const MeshBuilder& builder);

} // namespace quenbarrow
