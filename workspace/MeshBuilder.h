#pragma once

#include "SceneRecords.h"

#include <utility>

namespace quenbarrow
{

/** Turns lines, rings, spheres and polarity axes of the workspace into view-space triangles
    for one camera frame.

    Lines keep a constant width in pixels, are clipped to the 3-D area and cut into pieces of
    at most 16 px, so each piece sorts by its own depth; rings and spheres get finer as they
    grow on screen. Every operation appends to one list of triangles; degenerate input (zero
    or negative sizes, zero directions, non-finite points) draws nothing or a small dot.
*/
class MeshBuilder
{
public:
    /** The triangles built, and their depths again in a list of their own, so that sorting
        reads 8 bytes per triangle instead of streaming every 140-byte triangle. */
    struct Storage
    {
        std::vector<SceneTriangle> triangles;
        std::vector<double> depths;
    };

    /** The builder appends to `storage`, emptied first: storage from an earlier build lends its memory. */
    MeshBuilder (const FrameCamera& frameCamera, int viewWidth, int viewHeight, Storage storage = {});

    const FrameCamera& getFrameCamera() const noexcept { return frame; }
    const CameraView& getView() const noexcept { return view; }
    double getScale() const noexcept { return view.scale; }

    /** A straight line of constant pixel width, unlit. */
    void addLineSegment (juce::Colour colour, double width, Vec3 p0, Vec3 p1);

    /** The same strip as addLineSegment, emissive, fading from its centre line to its edges. */
    void addGlowSegment (juce::Colour colour, double width, Vec3 p0, Vec3 p1);

    /** The circle centre + radius (cos t u + sin t v) as line pieces; u and v are used as given. */
    void addRing (juce::Colour colour, double radius, double width, Vec3 centre, Vec3 u, Vec3 v);

    /** A latitude-longitude sphere, finer as it grows on screen; not clipped. */
    void addSphere (juce::Colour colour, double radius, float material, Vec3 centre);

    /** A polarity axis through origin along direction, reaching radius at gamut 1: its line in
        the line style (0 hairline, 1 dashed, 2 glow), rim dashes, arrowheads and bias dot. */
    void addAxis (juce::Colour colour, int lineStyle, double radius, double widthFactor, double gamut, double warp,
                  double bias, Vec3 origin, Vec3 direction);

    const std::vector<SceneTriangle>& getTriangles() const noexcept { return built.triangles; }
    /** The depth of each triangle, in the same order. */
    const std::vector<double>& getDepths() const noexcept { return built.depths; }
    Storage takeStorage() noexcept { return std::move (built); }

private:
    struct Rgba
    {
        float r, g, b, a;
    };

    void addStrip (juce::Colour colour, double width, Vec3 p0, Vec3 p1, bool glow);
    void addTriangle (const SceneVertex& a, const SceneVertex& b, const SceneVertex& c);
    static SceneVertex makeVertex (Vec3 position, Vec3 normal, Rgba colour, float material) noexcept;
    static Rgba toRgba (juce::Colour colour) noexcept;

    FrameCamera frame;
    CameraView view;
    double clipX, clipY;
    Storage built;
    std::vector<SceneVertex> sphereGrid;
    /** Cosine and sine of each longitude of the sphere being built. */
    std::vector<std::pair<double, double>> sphereLongitudeTurns;
};

} // namespace quenbarrow
