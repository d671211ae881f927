#pragma once

// A generated document of 20,000 inflexions for benchmarks of single edits and of what follows
// an edit: a few hundred per workspace, a deep branch, an axis carrying 200 inflexions and a
// linked inflexion holding 1,000.

#include "document/Document.h"

namespace quenbarrow::bench
{

/** Throws when an edit that builds or drives a benchmark document was refused. */
void require (bool accepted, const char* what);
juce::String require (juce::String id, const char* what);

struct LargeDocument
{
    LargeDocument();

    Document document;
    juce::String busyRoom; // a workspace of 300 free inflexions
    juce::String edited;   // one of them, 1 from its neighbours
    Vec3 editedHome;
    juce::String turningRoom; // 200 inflexions on turningAxis, 100 free ones off its plane
    juce::String turningAxis;
    juce::String mirrorRoom;     // holds mirroredMember, linked at 0.5
    juce::String mirroredMember; // 1,000 inflexions in its tree
};

} // namespace quenbarrow::bench
