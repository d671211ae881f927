/*
 * Turns each Icon value into line art on the 24 by 24 grid and wraps it as a stroked drawable.
 * addShape appends an icon's sub-paths to a path through the chaining Pen helper. createIcon
 * strokes that path in one colour with no fill. setIcon gives a button a factory that repeats
 * createIcon in whatever colour the button passes, so each call builds a new drawable.
 */
#include "AppIcons.h"

#include "kit/LedToolButton.h"

namespace quenbarrow
{

namespace
{
    // A tiny builder so each icon reads as its list of sub-paths.
    struct Pen
    {
        // Holds the target path by reference, so every call appends to the caller's path. Each
        // method returns the Pen, so calls chain left to right in drawing order.
        juce::Path& p;
        Pen& ellipse (float x, float y, float w, float h)
        {
            p.addEllipse (x, y, w, h);
            return *this;
        }
        Pen& rect (float x, float y, float w, float h)
        {
            p.addRectangle (x, y, w, h);
            return *this;
        }
        Pen& move (float x, float y)
        {
            p.startNewSubPath (x, y);
            return *this;
        }
        Pen& line (float x, float y)
        {
            p.lineTo (x, y);
            return *this;
        }
        Pen& cubic (float c1x, float c1y, float c2x, float c2y, float x, float y)
        {
            p.cubicTo (c1x, c1y, c2x, c2y, x, y);
            return *this;
        }
        Pen& close()
        {
            p.closeSubPath();
            return *this;
        }
    };

    // Appends to path without clearing it. Coordinates run from 0 at the top left to 24, and
    // ellipse and rect take a top-left corner and a size, so ellipse (3, 3, 18, 18) is a circle of
    // radius 9 centred on (12, 12).
    void addShape (juce::Path& path, Icon icon)
    {
        Pen d{ path };
        switch (icon)
        {
            case Icon::sphere:
                // An outer circle, a narrower upright ellipse spanning x 7 to 17 and a flatter
                // lying one spanning y 8 to 16, all centred on (12, 12).
                d.ellipse (3, 3, 18, 18).ellipse (7, 3, 10, 18).ellipse (3, 8, 18, 8);
                break;
            case Icon::axis:
                d.ellipse (3, 3, 18, 18).move (3, 21).line (21, 3);
                break;
            case Icon::edge:
                d.ellipse (3, 14, 6, 6).ellipse (15, 4, 6, 6).move (8.5f, 15.5f).line (15.5f, 8.5f);
                break;
            case Icon::pointer:
                d.move (5, 3).line (19, 13).line (12, 14).line (9, 21).close();
                break;
            case Icon::pan:
                d.move (3, 12).line (21, 12).move (12, 3).line (12, 21);
                d.move (6, 9).line (3, 12).line (6, 15).move (18, 9).line (21, 12).line (18, 15);
                d.move (9, 6).line (12, 3).line (15, 6).move (9, 18).line (12, 21).line (15, 18);
                break;
            case Icon::magnifier:
                d.ellipse (3, 3, 13, 13).move (14, 14).line (21, 21);
                d.move (6, 9.5f).line (13, 9.5f).move (9.5f, 6).line (9.5f, 13);
                break;
            case Icon::rotate:
                // The control points at y -1 and 24 sit outside the grid, and the curve only bends
                // toward them. The second line draws the corner at (20, 8), where the arc starts.
                d.move (20, 8).cubic (16, -1, 3, 2, 3, 12).cubic (3, 21, 16, 24, 21, 15);
                d.move (20, 2).line (20, 8).line (14, 8);
                break;
            case Icon::arrowRight:
                d.move (4, 12).line (20, 12).move (14, 6).line (20, 12).line (14, 18);
                break;
            case Icon::arrowLeft:
                d.move (4, 12).line (20, 12).move (10, 6).line (4, 12).line (10, 18);
                break;
            case Icon::crossHair:
                d.ellipse (6, 6, 12, 12).move (12, 1).line (12, 7).move (12, 17).line (12, 23);
                d.move (1, 12).line (7, 12).move (17, 12).line (23, 12);
                break;
            case Icon::house:
                d.move (3, 11).line (12, 3).line (21, 11).line (21, 21).line (3, 21).close();
                break;
            case Icon::page:
                d.move (5, 2).line (15, 2).line (20, 7).line (20, 22).line (5, 22).close();
                d.move (15, 2).line (15, 7).line (20, 7);
                break;
            case Icon::folder:
                d.move (2, 6).line (9, 6).line (11, 9).line (22, 9).line (20, 21).line (3, 21).close();
                break;
            case Icon::disk:
                d.rect (3, 3, 18, 18).rect (7, 3, 9, 6).rect (7, 14, 10, 7);
                break;
            case Icon::circleArrowDown:
                d.ellipse (3, 3, 18, 18).move (12, 6).line (12, 18).move (7, 13).line (12, 18).line (17, 13);
                break;
            case Icon::circleArrowUp:
                d.ellipse (3, 3, 18, 18).move (12, 6).line (12, 18).move (7, 11).line (12, 6).line (17, 11);
                break;
            case Icon::eyedropper:
                d.move (14, 8).line (5, 17).line (4, 21).line (8, 20).line (17, 11).close();
                d.move (12, 6).line (19, 13);
                d.move (15, 8).line (18, 4).cubic (21, 1, 24, 4, 21, 7).line (17, 10);
                break;
            case Icon::trash:
                d.move (4, 6).line (20, 6).move (9, 6).line (9, 3).line (15, 3).line (15, 6);
                d.move (6.5f, 6).line (8, 21).line (16, 21).line (17.5f, 6);
                d.move (10.5f, 10).line (10.5f, 17).move (13.5f, 10).line (13.5f, 17);
                break;
            default:
                break; // not an icon: nothing to draw
        }
    }
} // namespace

std::unique_ptr<juce::Drawable> createIcon (Icon icon, juce::Colour colour)
{
    juce::Path path;
    addShape (path, icon);

    // The transparent fill keeps closed outlines such as the house hollow. Only the 1.5 wide
    // stroke shows, in the given colour, with curved joins and rounded ends.
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (path);
    drawable->setFill (juce::Colours::transparentBlack);
    drawable->setStrokeFill (colour);
    drawable->setStrokeType (juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return drawable;
}

void setIcon (LedToolButton& button, Icon icon)
{
    // The lambda captures only the enum by value, so it stays valid after this call returns.
    button.setIcon ([icon] (juce::Colour colour) { return createIcon (icon, colour); });
}

} // namespace quenbarrow
