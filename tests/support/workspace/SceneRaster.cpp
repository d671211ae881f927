/*
 * Paints a test Scene in software. Each consecutive triple of vertices is projected with the
 * diagonal entries of the scene's projection and scanned over its clipped bounding box at k times
 * the scene's resolution. Colour, alpha and normal are interpolated with barycentric weights and
 * shaded by the material of the triangle's third vertex. The result is blended, premultiplied,
 * over the background in vertex order, since there is no depth buffer. The supersampled buffer is
 * then box-filtered, with clamping, into a JUCE RGB image, and savePng writes that image to disk.
 */
#include "SceneRaster.h"

#include "workspace/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenbarrow::test
{
namespace
{
    // Linear colour of one subsample. Blending can push channels outside [0, 1]; they are clamped
    // only when the buffer is downsampled.
    struct Rgb
    {
        float r = 0, g = 0, b = 0;
    };

    struct V3
    {
        float x, y, z;
    };

    // A zero-length input returns the zero vector instead of dividing by zero, so normals that
    // cancel out during interpolation stay finite.
    V3 normalise (V3 v)
    {
        const auto len = std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z);
        return len > 0 ? V3{ v.x / len, v.y / len, v.z / len } : V3{ 0, 0, 0 };
    }

    float dot (V3 a, V3 b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }

    // Mirrors i about n. The result is a true reflection only for a unit n, which is why the
    // shading code reflects about normalise (n) and not the raw normal.
    V3 reflect (V3 i, V3 n)
    {
        const auto k = 2.0f * dot (n, i);
        return { i.x - k * n.x, i.y - k * n.y, i.z - k * n.z };
    }

    float smoothstep (float e0, float e1, float x)
    {
        const auto t = std::clamp ((x - e0) / (e1 - e0), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }

    // The colour is already multiplied by alpha, and the blend in rasteriseScene keeps (1 - alpha)
    // of the destination.
    struct Fragment
    {
        Rgb rgb;
        float alpha;
    };

    /** The renderer's fragment stage: premultiplied output for one interpolated sample. */
    Fragment shade (const float colour[4], V3 n, float material, float fragX, float fragY, bool emissiveCovers)
    {
        const V3 light = normalise ({ -0.4f, 0.65f, 0.7f });
        const float a = colour[3];
        const Rgb c{ colour[0], colour[1], colour[2] };

        // Materials are compared against half-step thresholds. Values 3 and 2 both take this
        // emissive branch: 3 is weighted by how directly the normal faces the viewer, and 2 by (1
        // - nx²)².
        if (material > 1.5f)
        {
            float energy = a;
            if (material > 2.5f)
                energy *= 0.45f + 0.55f * std::abs (normalise (n).z);
            else
                energy *= (1.0f - n.x * n.x) * (1.0f - n.x * n.x);
            // A per-fragment pseudo-random value whose fractional part, shifted and scaled, adds
            // dither in [-1/255, 1/255) to every channel.
            const auto hash = std::sin (fragX * 12.9898f + fragY * 78.233f) * 43758.5453f;
            const auto noise = (hash - std::floor (hash) - 0.5f) * (2.0f / 255.0f);
            const auto glow = energy * 1.4f;
            // Example: a = 1 with n = (0, 0, 1) under material 3 gives glow 1.4. When
            // emissiveCovers is true, opacity is 1 and the colour replaces what lies below.
            // Otherwise alpha is 0 and 1.4 × colour is added on top.
            const auto opacity = emissiveCovers ? std::min (glow, 1.0f) : 0.0f;
            const auto gain = emissiveCovers ? opacity : glow;
            return { { c.r * gain + noise, c.g * gain + noise, c.b * gain + noise }, opacity };
        }

        // A normal with squared length of 0.1 or less counts as absent, so the fragment falls
        // through to the flat premultiplied colour at the end.
        const auto lit = dot (n, n) > 0.1f;
        if (lit && material > 0.5f)
        {
            const auto u = normalise (n);
            const auto ndv = std::abs (u.z);
            // Facing the viewer, ndv = 1, so fres = 0 and alpha = 0.55a. Seen edge-on, fres tends
            // to 1 and alpha grows towards 1.45a.
            const auto fres = std::pow (1.0f - ndv, 2.2f);
            const auto film = 0.9f * ndv + 0.35f * u.x + 0.22f * u.y + 0.10f * std::sin (3 * u.x + 2 * u.y);
            const Rgb irid{ 0.5f + 0.5f * std::cos (6.28318f * film),
                            0.5f + 0.5f * std::cos (6.28318f * (film + 0.33f)),
                            0.5f + 0.5f * std::cos (6.28318f * (film + 0.67f)) };
            // The view ray (0, 0, -1) is reflected about the normal. Its y component blends a dark
            // horizon into a bright sky, and its alignment with two fixed directions adds the key
            // and fill highlights.
            const auto refl = reflect ({ 0, 0, -1 }, u);
            const auto sky = smoothstep (-0.4f, 0.9f, refl.y);
            const auto key = std::pow (std::max (dot (refl, light), 0.0f), 24.0f) * 0.9f;
            const auto fill = std::pow (std::max (dot (refl, normalise ({ 0.7f, -0.2f, 0.5f })), 0.0f), 40.0f) * 0.5f;
            const Rgb env{ 0.10f + (0.85f - 0.10f) * sky + 1.0f * key + 0.60f * fill,
                           0.11f + (0.90f - 0.11f) * sky + 0.90f * key + 0.75f * fill,
                           0.14f + (1.00f - 0.14f) * sky + 0.75f * key + 1.0f * fill };
            const auto specular = std::pow (std::max (reflect ({ -light.x, -light.y, -light.z }, u).z, 0.0f), 60.0f);
            const auto diffuse = 0.35f + 0.40f * std::max (dot (u, light), 0.0f);
            const auto ai = 0.10f + 0.30f * fres, ae = 0.06f + 0.45f * fres;
            const auto alpha = a * (0.55f + 0.90f * fres);
            const Rgb rgb{ c.r * diffuse + irid.r * ai + env.r * ae + 0.55f * specular,
                           c.g * diffuse + irid.g * ai + env.g * ae + 0.55f * specular,
                           c.b * diffuse + irid.b * ai + env.b * ae + 0.55f * specular };
            return { { rgb.r * alpha, rgb.g * alpha, rgb.b * alpha }, alpha };
        }
        if (lit)
        {
            const auto u = normalise (n);
            // Example: a normal facing the viewer gives rim 0 and alpha 0.7a, while an edge-on
            // normal gives rim 1 and the full alpha a.
            const auto rim = 1.0f - std::abs (u.z);
            const auto diffuse = 0.45f + 0.55f * std::max (dot (u, light), 0.0f);
            const auto specular = std::pow (std::max (reflect ({ -light.x, -light.y, -light.z }, u).z, 0.0f), 28.0f);
            const auto extra = 0.18f * specular + 0.07f * rim;
            const auto alpha = a * (0.7f + 0.3f * rim);
            return { { (c.r * diffuse + extra) * alpha, (c.g * diffuse + extra) * alpha,
                       (c.b * diffuse + extra) * alpha },
                     alpha };
        }
        return { { c.r * a, c.g * a, c.b * a }, a };
    }
} // namespace

juce::Image rasteriseScene (const Scene& scene, int supersampling)
{
    // A supersampling value of 0 or less is treated as 1.
    const int k = std::max (1, supersampling);
    const int w = scene.width * k, h = scene.height * k;
    std::vector<Rgb> buffer ((std::size_t) (w * h));
    const Rgb background{ scene.background.getFloatRed(), scene.background.getFloatGreen(),
                          scene.background.getFloatBlue() };
    std::fill (buffer.begin(), buffer.end(), background);
    // Asked once for the whole scene, because the answer depends only on the background colour.
    const auto emissiveCovers = emissiveLightCovers (scene.background);

    const auto& m = scene.projection;
    // Vertices are taken three at a time, and a trailing one or two vertices that cannot form a
    // triangle are skipped.
    for (std::size_t t = 0; t + 2 < scene.vertices.size(); t += 3)
    {
        const SceneVertex* v[3] = { &scene.vertices[t], &scene.vertices[t + 1], &scene.vertices[t + 2] };
        float px[3], py[3], pz[3];
        for (int i = 0; i < 3; ++i)
        {
            // Example with scene width 100 and k = 3: w = 300. A projected x of -1 maps to 0, 0
            // maps to 150 and 1 maps to 300. For y the mapping is flipped, so a projected y of 1
            // lands on row 0.
            px[i] = (m[0] * v[i]->position[0] + 1.0f) * 0.5f * (float)w;
            py[i] = (1.0f - m[5] * v[i]->position[1]) * 0.5f * (float)h;
            pz[i] = m[10] * v[i]->position[2];
        }
        // Twice the signed screen area. A triangle with near-zero area is skipped so that the
        // barycentric division below cannot blow up.
        const auto area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        if (std::abs (area) < 1e-12f)
            continue;

        // The bounding box is clamped to the buffer, so triangles that are partly or wholly
        // off-screen scan only the pixels they can cover.
        const int x0 = std::max (0, (int)std::floor (std::min ({ px[0], px[1], px[2] })));
        const int x1 = std::min (w - 1, (int)std::ceil (std::max ({ px[0], px[1], px[2] })));
        const int y0 = std::max (0, (int)std::floor (std::min ({ py[0], py[1], py[2] })));
        const int y1 = std::min (h - 1, (int)std::ceil (std::max ({ py[0], py[1], py[2] })));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const auto sx = (float)x + 0.5f, sy = (float)y + 0.5f;
                // Each weight is a sub-triangle's signed area divided by the whole triangle's
                // signed area. Inside the triangle all three are non-negative whichever way the
                // triangle is wound.
                const auto b0 = ((px[1] - sx) * (py[2] - sy) - (px[2] - sx) * (py[1] - sy)) / area;
                const auto b1 = ((px[2] - sx) * (py[0] - sy) - (px[0] - sx) * (py[2] - sy)) / area;
                const auto b2 = 1.0f - b0 - b1;
                if (b0 < 0 || b1 < 0 || b2 < 0)
                    continue;
                const auto z = b0 * pz[0] + b1 * pz[1] + b2 * pz[2];
                // Depth only clips samples outside [-1, 1]. Triangles that pass simply paint over
                // earlier ones.
                if (z < -1.0f || z > 1.0f)
                    continue;

                float colour[4];
                for (int c = 0; c < 4; ++c)
                    colour[c] = b0 * v[0]->colour[c] + b1 * v[1]->colour[c] + b2 * v[2]->colour[c];
                const V3 n{ b0 * v[0]->normal[0] + b1 * v[1]->normal[0] + b2 * v[2]->normal[0],
                            b0 * v[0]->normal[1] + b1 * v[1]->normal[1] + b2 * v[2]->normal[1],
                            b0 * v[0]->normal[2] + b1 * v[1]->normal[2] + b2 * v[2]->normal[2] };
                // The fragment position is passed in scene-pixel units rather than supersampled
                // ones, so the dither noise is keyed to the scene's own coordinates.
                const auto f = shade (colour, n, v[2]->material, sx / (float)k, sy / (float)k, emissiveCovers);

                auto& dst = buffer[(std::size_t) (y * w + x)];
                // Premultiplied "over" blending: dst = src + dst × (1 - alpha).
                dst.r = f.rgb.r + dst.r * (1.0f - f.alpha);
                dst.g = f.rgb.g + dst.g * (1.0f - f.alpha);
                dst.b = f.rgb.b + dst.b * (1.0f - f.alpha);
            }
    }

    juce::Image image (juce::Image::RGB, scene.width, scene.height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    // Example with k = 3: output pixel (x, y) averages buffer rows 3y to 3y+2 and columns 3x to
    // 3x+2, nine samples in all.
    for (int y = 0; y < scene.height; ++y)
        for (int x = 0; x < scene.width; ++x)
        {
            Rgb sum;
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx)
                {
                    const auto& s = buffer[(std::size_t) ((y * k + dy) * w + x * k + dx)];
                    // Each sample is clamped before averaging, so an over-bright additive sample
                    // cannot brighten its neighbours in the averaged pixel.
                    sum.r += std::clamp (s.r, 0.0f, 1.0f);
                    sum.g += std::clamp (s.g, 0.0f, 1.0f);
                    sum.b += std::clamp (s.b, 0.0f, 1.0f);
                }
            const auto n = (float)(k * k);
            pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (sum.r / n, sum.g / n, sum.b / n, 1.0f));
        }
    return image;
}

bool savePng (const juce::Image& image, const juce::File& file)
{
    // juce::FileOutputStream appends to a file that already exists, so the old file is removed
    // first to make the PNG replace it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

} // namespace quenbarrow::test
