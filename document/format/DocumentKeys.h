#pragma once

#include <juce_core/juce_core.h>

namespace quenbarrow
{

/** The JSON keys of the document format, made once: building an Identifier takes a lock on
    JUCE's global string pool, too slow to do per node. */
struct DocumentKeys
{
    const juce::Identifier format{ "format" }, version{ "version" }, root{ "root" }, nodes{ "nodes" }, view{ "view" };

    const juce::Identifier id{ "id" }, parent{ "parent" }, position{ "position" }, radius{ "radius" },
        axisId{ "axisId" }, axisPosition{ "axisPosition" }, axisStep{ "axisStep" }, chiralMirrorId{ "chiralMirrorId" },
        properties{ "properties" }, axes{ "axes" }, edges{ "edges" }, children{ "children" };

    const juce::Identifier direction{ "direction" }, gamut{ "gamut" }, warp{ "warp" }, bias{ "bias" },
        radiusLabel{ "radiusLabel" }, positiveLabel{ "positiveLabel" }, negativeLabel{ "negativeLabel" },
        usePercentage{ "usePercentage" };

    const juce::Identifier from{ "from" }, to{ "to" };

    const juce::Identifier name{ "name" }, description{ "description" }, colour{ "colour" }, style{ "style" };

    const juce::Identifier selection{ "selection" }, kind{ "kind" }, workspace{ "workspace" }, yaw{ "yaw" },
        pitch{ "pitch" }, zoom{ "zoom" }, pivot{ "pivot" }, pan{ "pan" }, anchor{ "anchor" };
};

const DocumentKeys& documentKeys();

} // namespace quenbarrow
