#pragma once

#include "workspace/SceneRecords.h"

#include <juce_graphics/juce_graphics.h>

namespace quenbarrow::test
{

/** Paints a Scene as the workspace renderer would, in software: its triangles in order,
    through the renderer's four materials, blended premultiplied over the background, with
    supersampling for the thin lines. For looking at scenes in tests; slow and approximate. */
juce::Image rasteriseScene (const Scene& scene, int supersampling = 3);

/** Writes the image as a PNG; false when the file could not be written. */
bool savePng (const juce::Image& image, const juce::File& file);

} // namespace quenbarrow::test
