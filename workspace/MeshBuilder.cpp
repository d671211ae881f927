/*
 * Builds view-space triangles for lines, rings, spheres and polarity axes for one camera frame.
 * Each add call ends in addTriangle, which stores a triangle with the mean view z of its corners
 * and appends the same depth to a parallel list, so both lists stay index-aligned. Lines go
 * through addStrip, which projects, clips, widens to a constant pixel width and cuts into pieces.
 * Rings are chains of line segments, and axes combine line and glow segments, rim dashes,
 * arrowheads and a sphere dot. Spheres reuse two member scratch buffers across calls.
 */
#include "MeshBuilder.h"

#include "SceneColour.h"

#include <cmath>

namespace quenbarrow
{

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double pi = juce::MathConstants<double>::pi;
    /** Lines are cut into pieces at most this many pixels long, each sorted on its own. */
    constexpr double pieceLength = 16.0;
    // Caps the pieces per line: from floor(pixels / 16) + 1 = 96, at about 1520 px, longer lines
    // get pieces longer than 16 px.
    constexpr int maxPieces = 96;
    /** Half-lengths and gaps at or below this are treated as absent. */
    constexpr double negligibleLength = 1e-9;
    // A width in pixels, because addStrip divides every width by the view scale; used for rim
    // dashes and arrowheads.
    constexpr double thinLineWidth = 0.65;

    /** Narrows [t0, t1] to where |c0 + t delta| <= bound; false when nothing is left. */
    bool clipCoordinate (double c0, double delta, double bound, double& t0, double& t1) noexcept
    {
        // A line parallel to the boundary is kept or dropped whole by whether c0 lies inside,
        // leaving t0 and t1 unchanged.
        if (std::abs (delta) < 1e-20)
            return std::abs (c0) <= bound;

        // ta and tb are where the line meets -bound and +bound; min and max order them when delta
        // is negative. Example: c0 = 0, delta = 4, bound = 2 gives -0.5 and 0.5, so [0, 1] narrows
        // to [0, 0.5].
        const auto ta = (-bound - c0) / delta;
        const auto tb = (bound - c0) / delta;
        t0 = std::max (t0, std::min (ta, tb));
        t1 = std::min (t1, std::max (ta, tb));
        return t0 <= t1;
    }

    /** Segments of a ring: 32 up to a screen radius of about 12.6 px, then growing to 192. */
    int ringSegments (double screenRadius) noexcept
    {
        // Example: radius 100 gives 9 * 10 = 90 segments; the cap of 192 is reached near 455 px.
        const auto g = 9.0 * std::sqrt (screenRadius);
        return g < 32.0 ? 32 : (int)std::min (192.0, g);
    }

    /** Longitudes of a sphere: 12 up to a screen radius of 5.76 px, then growing to 64. */
    int sphereLongitudes (double screenRadius) noexcept
    {
        // Example: radius 25 gives 25 longitudes; 64 is reached near 164 px.
        const auto g = 5.0 * std::sqrt (screenRadius);
        return g < 12.0 ? 12 : (int)std::min (64.0, g);
    }

    /** Sizes that can be tessellated: NaN, infinities and negative sizes would give no sensible count. */
    bool isDrawableSize (double screenRadius) noexcept
    {
        // Zero passes, so a zero radius still gets the minimum counts.
        return std::isfinite (screenRadius) && screenRadius >= 0.0;
    }
} // namespace

// clipX and clipY are half the view plus a 2 px margin, in view units; they read view.scale, which
// relies on view being declared before them.
MeshBuilder::MeshBuilder (const FrameCamera& frameCamera, int viewWidth, int viewHeight, Storage storage)
    : frame (frameCamera), view (frameCamera, viewWidth, viewHeight), clipX ((viewWidth * 0.5 + 2.0) / view.scale),
      clipY ((viewHeight * 0.5 + 2.0) / view.scale), built (std::move (storage))
{
    // Storage handed in may hold an earlier build; clearing keeps its capacity.
    built.triangles.clear();
    built.depths.clear();
}

MeshBuilder::Rgba MeshBuilder::toRgba (juce::Colour colour) noexcept
{
    return { colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha() };
}

SceneVertex MeshBuilder::makeVertex (Vec3 position, Vec3 normal, Rgba colour, float material) noexcept
{
    return { { (float)position.x, (float)position.y, (float)position.z },
             { (float)normal.x, (float)normal.y, (float)normal.z },
             { colour.r, colour.g, colour.b, colour.a },
             material };
}

void MeshBuilder::addTriangle (const SceneVertex& a, const SceneVertex& b, const SceneVertex& c)
{
    // Built whole: an empty emplace would zero each 144-byte triangle before it is written.
    const auto depth = ((double)a.position[2] + (double)b.position[2] + (double)c.position[2]) / 3.0;
    built.triangles.push_back ({ { a, b, c }, depth });
    built.depths.push_back (depth);
}

//==============================================================================
void MeshBuilder::addLineSegment (juce::Colour colour, double width, Vec3 p0, Vec3 p1)
{
    addStrip (colour, width, p0, p1, false);
}

void MeshBuilder::addGlowSegment (juce::Colour colour, double width, Vec3 p0, Vec3 p1)
{
    addStrip (colour, width, p0, p1, true);
}

void MeshBuilder::addStrip (juce::Colour colour, double width, Vec3 p0, Vec3 p1, bool glow)
{
    const auto a = view.toView (p0);
    const auto b = view.toView (p1);
    // Undefined points would give undefined depths, which the depth sort cannot order.
    if (!isFinite (a) || !isFinite (b) || !std::isfinite (width))
        return;

    // Clipping acts only on x and y, narrowing one shared interval [t0, t1]; a line wholly outside
    // the view draws nothing.
    const auto whole = b - a;
    double t0 = 0.0, t1 = 1.0;
    if (!clipCoordinate (a.x, whole.x, clipX, t0, t1) || !clipCoordinate (a.y, whole.y, clipY, t0, t1))
        return;

    const auto s = view.scale;
    const auto start = a + t0 * whole;
    auto d = (a + t1 * whole) - start;
    const auto screenLength = std::hypot (d.x, d.y);

    // Fallback for a segment with no screen length: half the width laid along x.
    Vec3 halfWidth{ 0.5 * width / s, 0.0, 0.0 };
    if (screenLength >= 1e-20)
    {
        // k scales the perpendicular (-d.y, d.x) to half the width in pixels. Example: width 2,
        // scale 100, d = (0.5, 0): k = 0.02, halfWidth = (0, 0.01), which is 1 px on screen.
        const auto k = 0.5 * width / (s * screenLength);
        halfWidth = { -d.y * k, d.x * k, 0.0 };
    }

    // halfWidth was fixed above, so this stretch of d only lengthens the strip; a zero-length line
    // becomes a square of width pixels.
    const auto pixels = s * screenLength;
    if (pixels < 0.3)
        d.y += width / s; // too short to see: an upward stroke, a square for a single point

    // Example: 40 px gives floor(2.5) + 1 = 3 pieces of about 13.3 px.
    const auto wanted = std::floor (pixels / pieceLength) + 1.0;
    const int pieces = std::isfinite (wanted) ? (int)juce::jlimit (1.0, (double)maxPieces, wanted) : 1;

    const auto rgba = toRgba (colour);
    const auto material = glow ? SceneMaterial::glowLine : SceneMaterial::plain;
    // Glow strips carry -1 and +1 in the normal's x on their two edges, which interpolate to 0
    // along the centre line; plain strips carry zero normals.
    const Vec3 minusNormal{ glow ? -1.0 : 0.0, 0.0, 0.0 };
    const Vec3 plusNormal{ glow ? 1.0 : 0.0, 0.0, 0.0 };

    auto qa = start;
    for (int i = 0; i < pieces; ++i)
    {
        // Taking each end from a fraction of d, not by summing steps, makes the last piece end
        // exactly at start + d.
        const auto qb = start + ((double)(i + 1) / pieces) * d;
        const auto aMinus = makeVertex (qa - halfWidth, minusNormal, rgba, material);
        const auto bPlus = makeVertex (qb + halfWidth, plusNormal, rgba, material);
        // The two triangles cover the quad qa-, qa+, qb+, qb-.
        addTriangle (aMinus, makeVertex (qa + halfWidth, plusNormal, rgba, material), bPlus);
        addTriangle (aMinus, bPlus, makeVertex (qb - halfWidth, minusNormal, rgba, material));
        qa = qb;
    }
}

void MeshBuilder::addRing (juce::Colour colour, double radius, double width, Vec3 centre, Vec3 u, Vec3 v)
{
    const auto screenRadius = radius * view.scale;
    if (!isDrawableSize (screenRadius))
        return;

    const int segments = ringSegments (screenRadius);
    // The loop runs to i == segments, so the last point returns to t = 2 pi and closes the ring.
    auto previous = centre + radius * u;
    for (int i = 1; i <= segments; ++i)
    {
        const auto t = twoPi * i / segments;
        const auto next = centre + radius * (std::cos (t) * u + std::sin (t) * v);
        addLineSegment (colour, width, previous, next);
        previous = next;
    }
}

void MeshBuilder::addSphere (juce::Colour colour, double radius, float material, Vec3 centre)
{
    const auto screenRadius = radius * view.scale;
    // The centre is projected once; vertices are placed around it in view space.
    const auto centreInView = view.toView (centre);
    if (!isDrawableSize (screenRadius) || !isFinite (centreInView))
        return;

    const int longitudes = sphereLongitudes (screenRadius);
    // Example: 25 longitudes give 12 bands.
    const int bands = longitudes / 2;
    const auto rgba = toRgba (colour);
    // The glowLine material keeps unrotated normals; every other material gets normals rotated
    // into view.
    const bool normalsUnrotated = material == SceneMaterial::glowLine;

    // The grid of (bands + 1) x (longitudes + 1) points, each shared by up to six triangles.
    // Every band has the same longitudes, so their sines and cosines are taken once.
    const int columns = longitudes + 1;
    // Resizing per call reuses the buffer's memory across spheres.
    sphereGrid.resize ((std::size_t) ((bands + 1) * columns));
    sphereLongitudeTurns.resize ((std::size_t)columns);
    for (int i = 0; i < columns; ++i)
    {
        const auto theta = twoPi * i / longitudes;
        sphereLongitudeTurns[(std::size_t)i] = { std::cos (theta), std::sin (theta) };
    }
    for (int j = 0; j <= bands; ++j)
    {
        // Row j = 0 has phi = 0, so all its columns sit on one pole point; row bands is the other
        // pole.
        const auto phi = j * pi / bands;
        const auto sinPhi = std::sin (phi), cosPhi = std::cos (phi);
        for (int i = 0; i < columns; ++i)
        {
            const auto [cosTheta, sinTheta] = sphereLongitudeTurns[(std::size_t)i];
            const Vec3 n{ sinPhi * cosTheta, cosPhi, sinPhi * sinTheta };
            const auto rotated = view.rotateToView (n);
            sphereGrid[(std::size_t) (j * columns + i)] =
                makeVertex (centreInView + radius * rotated, normalsUnrotated ? n : rotated, rgba, material);
        }
    }

    for (int j = 0; j < bands; ++j)
    {
        const auto* top = sphereGrid.data() + j * columns;
        const auto* bottom = top + columns;
        for (int i = 1; i <= longitudes; ++i)
        {
            // Triangles with two corners on a pole row would be degenerate, so the first and last
            // bands make one triangle per column and inner bands two.
            if (j > 0)
                addTriangle (top[i - 1], bottom[i - 1], top[i]);
            if (j < bands - 1)
                addTriangle (top[i], bottom[i - 1], bottom[i]);
        }
    }
}

void MeshBuilder::addAxis (juce::Colour colour, int lineStyle, double radius, double widthFactor, double gamut,
                           double warp, double bias, Vec3 origin, Vec3 direction)
{
    const auto directionLength = length (direction);
    // The negated comparison also rejects a NaN length.
    if (!(directionLength > 1e-10) || !std::isfinite (directionLength))
        return;
    const auto v = direction * (1.0 / directionLength);

    // Negative warp shortens the positive side, positive warp the negative side. Example:
    // halfLength 1, warp -0.25 gives positive 0.75, negative 1.
    const auto halfLength = juce::jlimit (0.0, 1.0, gamut) * radius;
    const auto positive = (1.0 + std::min (warp, 0.0)) * halfLength;
    const auto negative = (1.0 - std::max (warp, 0.0)) * halfLength;

    // The bias point is clamped between the two tips; the two distances measure from it to each
    // tip.
    const auto biasOffset = std::min (std::max (bias * halfLength, -negative), positive);
    const auto biasPoint = origin + biasOffset * v;
    const auto towardNegative = biasOffset + negative;
    const auto towardPositive = positive - biasOffset;

    // widthFactor 0 gives 0.65 px, 1 gives 1.2 px.
    const auto width = 0.65 + 0.55 * widthFactor;
    const bool glow = lineStyle == 2;
    const auto negativeTip = origin - negative * v;
    const auto positiveTip = origin + positive * v;

    if (glow)
    {
        // Glow ignores the bias point: a 6 px halo at half strength, then the core, both tip to
        // tip.
        if (towardPositive > negligibleLength || towardNegative > negligibleLength)
        {
            addGlowSegment (fade (colour, 0.5), 6.0, negativeTip, positiveTip);
            addGlowSegment (colour, width, negativeTip, positiveTip);
        }
    }
    else if (lineStyle == 1)
    {
        const auto weaker = fade (colour, 0.55);
        const bool positiveSide = towardPositive > negligibleLength;
        const bool negativeSide = towardNegative > negligibleLength;
        // 24 dashes per side from the bias point, each covering 60% of its 1/24 step; the negative
        // side uses the weaker colour.
        for (int i = 0; i < 24; ++i)
        {
            const auto from = i / 24.0, to = (i + 0.6) / 24.0;
            if (positiveSide)
                addLineSegment (colour, width, biasPoint + from * towardPositive * v,
                                biasPoint + to * towardPositive * v);
            if (negativeSide)
                addLineSegment (weaker, width, biasPoint - from * towardNegative * v,
                                biasPoint - to * towardNegative * v);
        }
    }
    else
    {
        // Hairline: two segments meeting at the bias point, the negative one faded.
        if (towardNegative > negligibleLength)
            addLineSegment (fade (colour, 0.55), width, biasPoint - towardNegative * v, biasPoint);
        if (towardPositive > negligibleLength)
            addLineSegment (colour, width, biasPoint, biasPoint + towardPositive * v);
    }

    // Faint dashes carry a shortened axis on to the rim of the ball.
    const auto rim = fade (colour, 0.35);
    for (const auto& [sign, reach] : { std::pair{ -1.0, negative }, std::pair{ 1.0, positive } })
    {
        // Example: radius 1, reach 0.75: gap 0.25, ceil(6) = 6 dashes, each half of a 0.0417 step;
        // at full reach nothing is drawn.
        const auto gap = radius - reach;
        if (!(gap > negligibleLength))
            continue;
        const auto wanted = std::ceil (24.0 * gap / radius);
        const int dashes = std::isfinite (wanted) ? (int)juce::jlimit (2.0, 24.0, wanted) : 2;
        const auto step = gap / dashes;
        for (int i = 0; i < dashes; ++i)
            addLineSegment (rim, thinLineWidth, origin + sign * (reach + i * step) * v,
                            origin + sign * (reach + (i + 0.5) * step) * v);
    }

    const auto& basis = view.basis;
    const auto across = cross (v, basis.cameraForward);
    // side lies across both the axis and the camera's forward direction, so barbs open sideways on
    // screen; an axis along the camera's forward direction falls back to cameraRight.
    const auto side = length (across) <= 1e-10 ? basis.cameraRight : across * (1.0 / length (across));
    for (const auto& [sign, reach] : { std::pair{ -1.0, negative }, std::pair{ 1.0, positive } })
    {
        if (!(reach > negligibleLength))
            continue;
        const auto tip = origin + sign * reach * v;
        // Each barb runs back 4% of radius and spreads 1.6% of radius to one side.
        const auto back = tip - sign * 0.04 * radius * v;
        const auto spread = 0.016 * radius * side;
        if (glow)
        {
            addGlowSegment (colour, thinLineWidth, tip, back + spread);
            addGlowSegment (colour, thinLineWidth, tip, back - spread);
        }
        else
        {
            addLineSegment (colour, thinLineWidth, tip, back + spread);
            addLineSegment (colour, thinLineWidth, tip, back - spread);
        }
    }

    // The bias dot has 1.4% of the axis radius, with softGlow only in the glow style.
    addSphere (fade (colour, 1.8), 0.014 * radius, glow ? SceneMaterial::softGlow : SceneMaterial::plain, biasPoint);
}

} // namespace quenbarrow
