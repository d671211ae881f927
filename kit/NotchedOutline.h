#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The bite of one notch in a tool bar's outline: the notch's band, in bar coordinates. */
struct NotchCutout
{
    int bandSide = 0; ///< 0 left, 1 top, 2 right, 3 bottom edge of the bar
    juce::Rectangle<float> area;
    bool framed = false;
};

/** A corner of a notched outline. Kinds: 0 a corner of the rectangle; 1 and 2 a notch's mouth
    corners on the edge line, on its low and high side; 3 and 4 its floor corners, low and high.
    The low side has the smaller x on the top and bottom edges, the smaller y on the others.
*/
struct OutlineVertex
{
    juce::Point<float> position;
    int kind = 0;
};

/** Corner radii of a notched outline by vertex kind, and which rectangle corners may round
    (1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left).
*/
struct OutlineStyle
{
    float rectangleCornerRadius = 0.0f;
    float lowMouthRadius = 0.0f;
    float highMouthRadius = 0.0f;
    float lowFloorRadius = 0.0f;
    float highFloorRadius = 0.0f;
    int cornerMask = 15;
};

/** The rectangle's outline, clockwise from its top-left corner, with a notch cut into an edge
    for every cut-out on it; framed cut-outs only when included. Cut-outs are neither clipped
    to their edge nor merged.
*/
std::vector<OutlineVertex> buildNotchedOutline (const std::vector<NotchCutout>& cutouts, bool includeFramed,
                                                juce::Rectangle<float> rectangle);

/** Appends a vertex unless it lies within 0.001 of the last one, which then stays. */
void appendOutlineVertex (std::vector<OutlineVertex>& vertices, int kind, juce::Point<float> position);

/** A closed path through the vertices with each corner rounded by its kind's radius, radii
    shrunk where neighbouring curves would overlap. Empty with fewer than three vertices.
*/
juce::Path makeRoundedOutlinePath (const std::vector<OutlineVertex>& vertices, const OutlineStyle& style);
