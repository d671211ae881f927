#pragma once

namespace quenbarrow
{

/** The view's tools, numbered as the application shell numbers them. */
namespace Tool
{
    enum : int
    {
        interact = 0,
        inflexion = 1,
        axis = 2,
        edge = 3,
        stylePainter = 4,
        pan = 5,
        zoom = 6,
        rotate = 7
    };
} // namespace Tool

/** A link mode picks the partner of the inspected inflexion by a click in the workspace. */
namespace LinkMode
{
    enum : int
    {
        none = 0,
        linkAxis = 1,
        linkChiralMirror = 2
    };
} // namespace LinkMode

/** What a pointer drag does. */
namespace DragMode
{
    enum : int
    {
        none = 0,
        pending = 1,
        orbit = 2,
        pan = 3,
        zoom = 4,
        axisDraw = 5,
        edgeDraw = 6,
        moveAlongAxis = 7,
        freeMove = 8,
        axisTurn = 9,
        linkClick = 10,
        calloutPress = 11
    };
} // namespace DragMode

} // namespace quenbarrow
