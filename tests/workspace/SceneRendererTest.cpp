// The workspace renderer drawing real frames through OpenGL 3.2 core (Mesa's llvmpipe under
// Xvfb), read back from the frame buffer right after the draw.

#include "workspace/SceneRenderer.h"
#include "support/TestSupport.h"
#include "support/workspace/SceneRaster.h"
#include "support/workspace/WorkspaceFixture.h"
#include "workspace/SceneBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <optional>

namespace
{
using namespace quenbarrow;
using namespace juce::gl;

/** Draws one Scene in a window of its own and reads the frame back before it is shown. */
class OneFrame final : public juce::OpenGLRenderer
{
public:
    // Holds the scene by shared pointer, so it stays alive for the GL thread while the frame is
    // drawn.
    OneFrame (std::shared_ptr<const Scene> sceneToDraw, std::optional<juce::OpenGLVersion> versionToReport,
              SceneRenderer::ShaderSources shaderSources)
        : scene (std::move (sceneToDraw)), reportedVersion (versionToReport), sources (std::move (shaderSources))
    {
    }

    void newOpenGLContextCreated() override
    {
        auto* context = juce::OpenGLContext::getCurrentContext();
        // Runs on the GL thread once the context exists. A set reportedVersion replaces the
        // context's real version, so a test can pretend to have OpenGL 3.1. An empty status means
        // the renderer was created.
        status = renderer.create (*context, reportedVersion.value_or (context->getVersion()), sources);
    }

    void renderOpenGL() override
    {
        // Continuous repainting calls this repeatedly; only the first frame is drawn and read.
        if (done)
            return;

        // Lets a test change GL state just before the draw, for example to leave a depth test that
        // rejects every fragment.
        if (beforeDraw)
            beforeDraw();
        renderer.draw (*scene, 1.0);
        // Waits for the draw to finish before the frame buffer is read.
        glFinish();
        // The window may be wider than the Scene when a test leaves a right inset.
        width = windowWidth;
        height = windowHeight;
        pixels.resize ((std::size_t) (width * height * 4));
        // Packs rows with no padding, matching the width × 4 stride that image() indexes with.
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Set only after the pixels are stored, so when render sees it true the whole frame is in
        // place.
        done = true;
    }

    void openGLContextClosing() override { renderer.release(); }

    // Builds an opaque RGB image and drops alpha. glReadPixels stores rows bottom-up, so image row
    // y comes from buffer row height − 1 − y: row 0 of a 64-high frame reads buffer row 63.
    juce::Image image() const
    {
        juce::Image result (juce::Image::RGB, width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                auto* p = &pixels[(std::size_t) (((height - 1 - y) * width + x) * 4)];
                result.setPixelAt (x, y, juce::Colour (p[0], p[1], p[2]));
            }
        return result;
    }

    std::shared_ptr<const Scene> scene;
    std::optional<juce::OpenGLVersion> reportedVersion;
    SceneRenderer::ShaderSources sources;
    SceneRenderer renderer;
    std::function<void()> beforeDraw;
    // Empty after a successful create; otherwise the renderer's failure text.
    juce::String status;
    // Set by render before the context attaches; read on the GL thread.
    int windowWidth = 0, windowHeight = 0;
    int width = 0, height = 0;
    std::vector<GLubyte> pixels;
    // Stored on the GL thread and polled by render on the message thread.
    std::atomic<bool> done{ false };
};

struct Rendered
{
    // Empty on success; "no frame was drawn" when the wait timed out, with an empty image.
    juce::String status;
    juce::Image image;
};

/** Renders the Scene in a window as wide as the Scene plus `rightInset`, with the view's context
    settings; `beforeDraw` runs on the GL thread just before the renderer draws. */
Rendered render (std::shared_ptr<const Scene> scene, std::optional<juce::OpenGLVersion> reportedVersion = {},
                 SceneRenderer::ShaderSources sources = SceneRenderer::ShaderSources::standard(), int rightInset = 0,
                 std::function<void()> beforeDraw = {})
{
    OneFrame frame (scene, reportedVersion, std::move (sources));
    frame.beforeDraw = std::move (beforeDraw);
    // The window is rightInset pixels wider than the Scene, while its height equals the Scene's.
    frame.windowWidth = scene->width + rightInset;
    frame.windowHeight = scene->height;

    juce::Component window;
    window.setSize (frame.windowWidth, frame.windowHeight);
    window.addToDesktop (0);
    window.setVisible (true);

    // Declared after frame and window, so it is destroyed first, before the renderer it points at.
    juce::OpenGLContext context;
    requestWorkspaceContext (context);
    context.setRenderer (&frame);
    // Component painting is disabled, so only the GL draw reaches the frame buffer.
    context.setComponentPaintingEnabled (false);
    context.setContinuousRepainting (true);
    context.attachTo (window);

    // Pumps the message loop until the GL thread marks the frame done, giving up after 30000.
    const bool drawn = test::pumpUntil ([&] { return frame.done.load(); }, 30000);
    // Detaching ends the GL thread's work, which calls openGLContextClosing and releases the
    // renderer, before the pixels are read here.
    context.detach();
    if (!drawn)
        return { "no frame was drawn", {} };
    return { frame.status, frame.image() };
}

//==============================================================================
constexpr int side = 64;

// Fills SceneVertex in field order: position, normal, RGBA colour, material. A zero normal, the
// default, marks the vertex as part of a line.
SceneVertex vertex (float x, float y, juce::Colour colour, float material, Vec3 normal = {}, float z = 0.0f)
{
    return { { x, y, z },
             { (float)normal.x, (float)normal.y, (float)normal.z },
             { colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha() },
             material };
}

/** A Scene whose projection is the identity, so positions are clip coordinates. */
std::shared_ptr<Scene> clipScene (juce::Colour background)
{
    auto scene = std::make_shared<Scene>();
    scene->width = side;
    scene->height = side;
    scene->background = background;
    for (int i = 0; i < 4; ++i)
        scene->projection[(std::size_t) (i * 5)] = 1.0f;
    return scene;
}

/** A rectangle in clip coordinates at clip depth z, its left and right edges with their own normals. */
void addRectangle (Scene& scene, juce::Rectangle<float> area, juce::Colour colour, float material, Vec3 leftNormal = {},
                   Vec3 rightNormal = {}, float z = 0.0f)
{
    // In clip coordinates y points up, so getY is the bottom edge and getBottom the top.
    const auto l = area.getX(), r = area.getRight(), b = area.getY(), t = area.getBottom();
    const SceneVertex corners[] = { vertex (l, b, colour, material, leftNormal, z),
                                    vertex (r, b, colour, material, rightNormal, z),
                                    vertex (r, t, colour, material, rightNormal, z),
                                    vertex (l, t, colour, material, leftNormal, z) };
    // Two triangles, (0, 1, 2) and (0, 2, 3), cover the quad. The left corners carry leftNormal
    // and the right corners rightNormal, so a normal can vary across the width.
    for (int index : { 0, 1, 2, 0, 2, 3 })
        scene.vertices.push_back (corners[index]);
}

// Covers clip x and y from −1 to 1, the whole frame.
const juce::Rectangle<float> wholeClip (-1.0f, -1.0f, 2.0f, 2.0f);

struct Rgb
{
    double r, g, b;
};

Rgb rgbOf (juce::Colour c)
{
    return { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue() };
}

::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, Rgb expected, int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);
    // Expected channels are clamped to 0–1 and rounded to 8 bits. Each channel may differ by at
    // most tolerance steps, and a failure names the pixel with both colours.
    const int want[3] = { juce::roundToInt (std::clamp (expected.r, 0.0, 1.0) * 255.0),
                          juce::roundToInt (std::clamp (expected.g, 0.0, 1.0) * 255.0),
                          juce::roundToInt (std::clamp (expected.b, 0.0, 1.0) * 255.0) };
    const int got[3] = { actual.getRed(), actual.getGreen(), actual.getBlue() };
    for (int i = 0; i < 3; ++i)
        if (std::abs (want[i] - got[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << got[0] << ", " << got[1] << ", " << got[2]
                   << "; expected " << want[0] << ", " << want[1] << ", " << want[2];
    return ::testing::AssertionSuccess();
}

// A dark and a mid background; midBackground's channels are exactly 0.2, 0.4 and 0.6.
const auto darkBackground = juce::Colour (0xff141e28);
const auto midBackground = juce::Colour (0xff336699);

//==============================================================================
TEST (SceneRenderer, EmptySceneClearsToItsBackground)
{
    const auto frame = render (clipScene (midBackground));
    // An empty status means the renderer was created, and every sampled pixel must be the
    // background exactly.
    ASSERT_EQ (frame.status, "");
    for (auto [x, y] : { std::pair{ 0, 0 }, { side / 2, side / 2 }, { side - 1, side - 1 } })
        EXPECT_TRUE (pixelNear (frame.image, x, y, rgbOf (midBackground), 0));
}

TEST (SceneRenderer, TranslucentLayersBlendPremultipliedInOrder)
{
    // Red at half alpha over everything, then blue at a quarter over the left half.
    auto scene = clipScene (midBackground);
    const auto red = juce::Colour::fromFloatRGBA (1.0f, 0.0f, 0.0f, 0.5f);
    const auto blue = juce::Colour::fromFloatRGBA (0.0f, 0.0f, 1.0f, 0.25f);
    addRectangle (*scene, wholeClip, red, SceneMaterial::plain);
    addRectangle (*scene, { -1.0f, -1.0f, 1.0f, 2.0f }, blue, SceneMaterial::plain);
    const auto frame = render (scene);
    ASSERT_EQ (frame.status, "");

    const auto bg = rgbOf (midBackground);
    // Premultiplied "over": result = colour × alpha + below × (1 − alpha). On (0.2, 0.4, 0.6), red
    // at 0.5 gives (0.6, 0.2, 0.3).
    const Rgb underRed{ 0.5 + bg.r * 0.5, bg.g * 0.5, bg.b * 0.5 };
    // Blue at 0.25 over that gives (0.45, 0.15, 0.475); the rectangle from x −1 to 0 is the left
    // half.
    const Rgb underBoth{ underRed.r * 0.75, underRed.g * 0.75, 0.25 + underRed.b * 0.75 };
    EXPECT_TRUE (pixelNear (frame.image, side * 3 / 4, side / 2, underRed));
    EXPECT_TRUE (pixelNear (frame.image, side / 4, side / 2, underBoth));
}

TEST (SceneRenderer, LinesAreFlatWhateverTheirMaterialBelowGlow)
{
    // A zero normal is a line: its colour unlit, even when the material says glass.
    const auto colour = juce::Colour::fromFloatRGBA (0.2f, 0.8f, 0.4f, 0.6f);
    for (auto material : { SceneMaterial::plain, SceneMaterial::glass })
    {
        auto scene = clipScene (darkBackground);
        addRectangle (*scene, wholeClip, colour, material);
        const auto frame = render (scene);
        const auto bg = rgbOf (darkBackground);
        // Both materials expect the plain blend, colour × 0.6 + background × 0.4, since a zero
        // normal means a line.
        EXPECT_TRUE (pixelNear (frame.image, side / 2, side / 2,
                                { 0.2 * 0.6 + bg.r * 0.4, 0.8 * 0.6 + bg.g * 0.4, 0.4 * 0.6 + bg.b * 0.4 }))
            << "material " << material;
    }
}

TEST (SceneRenderer, GlowAddsLightThatFadesToNothingAtTheStripEdges)
{
    // A glow strip across the whole frame: its falloff coordinate runs from -1 at the left
    // edge to +1 at the right, over an opaque grey layer that it must add to, not cover.
    auto scene = clipScene (darkBackground);
    const auto grey = juce::Colour::fromFloatRGBA (0.3f, 0.3f, 0.3f, 1.0f);
    const auto glow = juce::Colour::fromFloatRGBA (0.5f, 0.25f, 0.0f, 0.5f);
    addRectangle (*scene, wholeClip, grey, SceneMaterial::plain);
    // The left normal (−1, 0, 0) and the right normal (1, 0, 0) interpolate to 0 at the centre,
    // which makes the falloff coordinate.
    addRectangle (*scene, wholeClip, glow, SceneMaterial::glowLine, { -1, 0, 0 }, { 1, 0, 0 });
    const auto frame = render (scene);
    ASSERT_EQ (frame.status, "");

    // At the centre line the energy is the alpha, times 1.4; the noise is one step either way.
    const double energy = 0.5 * 1.4;
    // Energy 0.7 adds 0.5 × 0.7 = 0.35 red and 0.25 × 0.7 = 0.175 green to the grey 0.3, giving
    // (0.65, 0.475, 0.3).
    EXPECT_TRUE (pixelNear (frame.image, side / 2, side / 2, { 0.3 + 0.5 * energy, 0.3 + 0.25 * energy, 0.3 }, 3));
    // At either edge the falloff reaches ±1, so nothing is added and the grey shows unchanged.
    EXPECT_TRUE (pixelNear (frame.image, 0, side / 2, { 0.3, 0.3, 0.3 }, 3));
    EXPECT_TRUE (pixelNear (frame.image, side - 1, side / 2, { 0.3, 0.3, 0.3 }, 3));
}

TEST (SceneRenderer, SoftLightIsBrightestFacingTheViewer)
{
    auto scene = clipScene (darkBackground);
    const auto colour = juce::Colour::fromFloatRGBA (0.4f, 0.2f, 0.6f, 0.5f);
    // The left half's normal faces the viewer; the right half's normal points sideways along x.
    addRectangle (*scene, { -1.0f, -1.0f, 1.0f, 2.0f }, colour, SceneMaterial::softGlow, { 0, 0, 1 }, { 0, 0, 1 });
    addRectangle (*scene, { 0.0f, -1.0f, 1.0f, 2.0f }, colour, SceneMaterial::softGlow, { 1, 0, 0 }, { 1, 0, 0 });
    const auto frame = render (scene);

    const auto bg = rgbOf (darkBackground);
    for (auto [x, facing] : { std::pair{ side / 4, 1.0 }, { side * 3 / 4, 0.45 } })
    {
        // Energy is alpha × facing × 1.4: 0.7 on the left, and 0.5 × 0.45 × 1.4 = 0.315 on the
        // right, added to the background.
        const auto energy = 0.5 * facing * 1.4;
        EXPECT_TRUE (
            pixelNear (frame.image, x, side / 2, { bg.r + 0.4 * energy, bg.g + 0.2 * energy, bg.b + 0.6 * energy }, 3));
    }
}

TEST (SceneRenderer, LitSurfacesAndGlassFacingTheViewer)
{
    // Facing the viewer: no rim and no Fresnel term, so both reduce to a few numbers.
    const double lightZ = 0.7 / std::sqrt (0.4 * 0.4 + 0.65 * 0.65 + 0.7 * 0.7);
    const auto colour = juce::Colour::fromFloatRGBA (0.8f, 0.4f, 0.2f, 0.5f);
    const auto c = rgbOf (colour);
    const auto bg = rgbOf (darkBackground);

    {
        auto scene = clipScene (darkBackground);
        addRectangle (*scene, wholeClip, colour, SceneMaterial::plain, { 0, 0, 1 }, { 0, 0, 1 });
        const auto frame = render (scene);
        // Diffuse is 0.45 + 0.55 × 0.676 ≈ 0.822; the specular extra, 0.18 × 0.676^28, is about
        // 3e-6.
        const auto diffuse = 0.45 + 0.55 * lightZ;
        const auto extra = 0.18 * std::pow (lightZ, 28.0);
        // A lit surface covers at 0.7 of its alpha: 0.5 × 0.7 = 0.35.
        const auto a = 0.5 * 0.7;
        EXPECT_TRUE (
            pixelNear (frame.image, side / 2, side / 2,
                       { (c.r * diffuse + extra) * a + bg.r * (1 - a), (c.g * diffuse + extra) * a + bg.g * (1 - a),
                         (c.b * diffuse + extra) * a + bg.b * (1 - a) }))
            << "surface";
    }
    {
        auto scene = clipScene (darkBackground);
        addRectangle (*scene, wholeClip, colour, SceneMaterial::glass, { 0, 0, 1 }, { 0, 0, 1 });
        const auto frame = render (scene);

        const double pi2 = 6.28318;
        // Iridescence per channel is 0.5 + 0.5 cos(2π × phase), with phases 0.9, 1.23 and 1.57 for
        // a viewer-facing normal.
        const double irid[3] = { 0.5 + 0.5 * std::cos (pi2 * 0.9), 0.5 + 0.5 * std::cos (pi2 * 1.23),
                                 0.5 + 0.5 * std::cos (pi2 * 1.57) };
        // The reflection looks straight back at the viewer: halfway up the studio's sky ramp.
        const double sky = []
        {
            // Smoothstep of t = 0.4 / 1.3 ≈ 0.308: t²(3 − 2t) ≈ 0.226.
            const double t = 0.4 / 1.3;
            return t * t * (3 - 2 * t);
        }();
        // The fill light's z component: the direction (0.7, 0.2, 0.5) normalised gives 0.5 / 0.883
        // ≈ 0.566.
        const double fillZ = 0.5 / std::sqrt (0.7 * 0.7 + 0.2 * 0.2 + 0.5 * 0.5);
        // Facing the viewer, both highlights are tiny: 0.676^24 ≈ 8e-5, and 0.566^40 is near
        // 1e-10.
        const double key = std::pow (lightZ, 24.0) * 0.9, fill = std::pow (fillZ, 40.0) * 0.5;
        const double env[3] = { 0.10 + 0.75 * sky + key + 0.60 * fill, 0.11 + 0.79 * sky + 0.90 * key + 0.75 * fill,
                                0.14 + 0.86 * sky + 0.75 * key + fill };
        const double specular = std::pow (lightZ, 60.0);
        const double diffuse = 0.35 + 0.40 * lightZ;
        const double base[3] = { c.r, c.g, c.b }, under[3] = { bg.r, bg.g, bg.b };
        // Glass covers at 0.55 of its alpha: 0.5 × 0.55 = 0.275.
        const double a = 0.5 * 0.55;
        double expected[3];
        for (int i = 0; i < 3; ++i)
            expected[i] =
                (base[i] * diffuse + irid[i] * 0.10 + env[i] * 0.06 + 0.55 * specular) * a + under[i] * (1 - a);
        EXPECT_TRUE (pixelNear (frame.image, side / 2, side / 2, { expected[0], expected[1], expected[2] })) << "glass";
    }
}

TEST (SceneRenderer, DrawOrderAloneDecidesWhatCoversWhatInsideTheClipVolume)
{
    // Four columns, each drawn as the rows say in this order: a farther layer drawn after a
    // nearer one still covers it, a layer on the far plane is drawn, and layers past the far
    // or the near plane are clipped away. This must hold on a fresh context and on one left
    // with a depth test that rejects everything.
    struct Layer
    {
        int column;
        float z;
        juce::Colour colour;
    };
    const auto red = juce::Colours::red, blue = juce::Colours::blue, green = juce::Colours::lime;
    const Layer layers[] = {
        { 0, -0.9f, red },  { 0, 0.9f, blue },  // nearer first, then farther
        { 1, 0.0f, red },   { 1, 1.0f, green }, // on the far plane
        { 2, 0.0f, blue },  { 2, 1.5f, red },   // past the far plane
        { 3, 0.0f, green }, { 3, -1.5f, red },  // past the near plane
    };
    // Column 0 shows the later-drawn blue over the nearer red; column 1 the green on the far
    // plane; columns 2 and 3 the first layer, since the red drawn after it lies outside z ±1.
    const juce::Colour shown[] = { blue, green, blue, green };

    auto scene = clipScene (midBackground);
    for (auto& layer : layers)
        addRectangle (*scene, { -1.0f + 0.5f * (float)layer.column, -1.0f, 0.5f, 2.0f }, layer.colour,
                      SceneMaterial::plain, {}, {}, layer.z);

    // The second entry leaves state that would hide every fragment if it were in force, yet the
    // same colours must appear.
    const std::pair<const char*, std::function<void()>> contexts[] = {
        { "a fresh context", {} },
        { "a context left with a depth test that passes nothing",
          []
          {
              glEnable (GL_DEPTH_TEST);
              glDepthFunc (GL_NEVER);
              glDepthMask (GL_FALSE);
          } },
    };
    for (auto& [name, beforeDraw] : contexts)
    {
        SCOPED_TRACE (name);
        const auto frame = render (scene, {}, SceneRenderer::ShaderSources::standard(), 0, beforeDraw);
        ASSERT_EQ (frame.status, "");
        for (int column = 0; column < 4; ++column)
            EXPECT_TRUE (pixelNear (frame.image, column * side / 4 + side / 8, side / 2, rgbOf (shown[column]), 0))
                << "column " << column;
    }
}

TEST (SceneRenderer, DrawsOnlyIntoTheSceneAreaButClearsTheWholeFrame)
{
    // A right inset: the window is wider than the Scene.
    auto scene = clipScene (midBackground);
    addRectangle (*scene, wholeClip, juce::Colours::white, SceneMaterial::plain);
    // The window is 96 px wide; the Scene's 64 px are white, and the 32 px beyond them must still
    // be cleared to the background.
    const auto frame = render (scene, {}, SceneRenderer::ShaderSources::standard(), 32);
    ASSERT_EQ (frame.image.getWidth(), side + 32);
    EXPECT_TRUE (pixelNear (frame.image, side - 2, side / 2, { 1, 1, 1 }, 0));
    EXPECT_TRUE (pixelNear (frame.image, side + 2, side / 2, rgbOf (midBackground), 0));
}

TEST (SceneRenderer, FailuresReportTheirTextAndLeaveOnlyTheBackground)
{
    auto brokenFragment = SceneRenderer::ShaderSources::standard();
    brokenFragment.fragment = brokenFragment.fragment.replace ("fragmentColour = vec4 (c.rgb * c.a, c.a);",
                                                               "fragmentColour = undefinedThing;");
    // Proves the replaced text was found, so the fragment shader really changed.
    ASSERT_NE (brokenFragment.fragment, SceneRenderer::ShaderSources::standard().fragment);

    auto unusedMaterial = SceneRenderer::ShaderSources::standard();
    // With material no longer feeding an output, the shader leaves that attribute unused, which
    // the renderer reports as missing.
    unusedMaterial.vertex = unusedMaterial.vertex.replace ("surfaceMaterial = material;", "surfaceMaterial = 0.0;");

    struct Case
    {
        const char* name;
        std::optional<juce::OpenGLVersion> version;
        SceneRenderer::ShaderSources sources;
        juce::String expectedStart;
    };
    const Case cases[] = {
        { "OpenGL 3.1", juce::OpenGLVersion (3, 1), SceneRenderer::ShaderSources::standard(),
          RendererStatus::versionTooOld },
        { "a shader that does not compile", {}, brokenFragment, RendererStatus::shaderErrorPrefix },
        { "an attribute the shader drops", {}, unusedMaterial, RendererStatus::missingAttribute },
    };

    for (auto& failure : cases)
    {
        SCOPED_TRACE (failure.name);
        auto scene = clipScene (midBackground);
        addRectangle (*scene, wholeClip, juce::Colours::white, SceneMaterial::plain);
        const auto frame = render (scene, failure.version, failure.sources);
        EXPECT_TRUE (frame.status.startsWith (failure.expectedStart)) << frame.status;
        // Although a white rectangle was added, a failed renderer leaves only the background at
        // the centre.
        EXPECT_TRUE (pixelNear (frame.image, side / 2, side / 2, rgbOf (midBackground), 0));
    }

    // The shader's own log follows the prefix.
    auto scene = clipScene (midBackground);
    const auto frame = render (scene, {}, brokenFragment);
    // The status must be longer than the prefix alone, because the shader's log follows it.
    EXPECT_GT (frame.status.length(), juce::String (RendererStatus::shaderErrorPrefix).length());
}

TEST (SceneRenderer, BallsOfABuiltSceneMatchTheReferenceRasteriser)
{
    // A built workspace: each child's ball at its projected centre, as the software reference draws it.
    test::WorkspaceFixture fixture;
    const auto glass = fixture.addChild (fixture.rootId(), { -6, 0, 0 }, 2.5, 0);
    const auto wire = fixture.addChild (fixture.rootId(), { 0, 0, 6 }, 2.5, 1);
    const auto soft = fixture.addChild (fixture.rootId(), { 6, 0, 0 }, 2.5, 2);

    SceneInputs inputs;
    inputs.viewWidth = 240;
    inputs.viewHeight = 160;
    const auto contents = fixture.contents();
    const auto scene = buildScene (contents, inputs);
    const auto frame = render (scene);
    ASSERT_EQ (frame.status, "");
    // The software reference at factor 1, with the same size and camera as the GPU frame.
    const auto reference = test::rasteriseScene (*scene, 1);

    const CameraView view (inputs.camera, inputs.viewWidth, inputs.viewHeight);
    for (auto& id : { glass, wire, soft })
    {
        const auto centre = view.worldToScreen (fixture.node (id).position);
        const auto x = juce::roundToInt (centre.x), y = juce::roundToInt (centre.y);
        // A pixel read from the RGB image is opaque, so it can equal the background only if the
        // background is opaque too.
        EXPECT_NE (frame.image.getPixelAt (x, y), scene->background) << "no ball at its centre";
        // The GPU pixel may differ from the reference by up to 4 steps per channel at each ball's
        // centre.
        EXPECT_TRUE (pixelNear (frame.image, x, y, rgbOf (reference.getPixelAt (x, y)), 4));
    }
}

TEST (SceneRenderer, GlowAndSoftLightKeepTheirHueOnTheLightBackground)
{
    // On the light appearance's background, light added to it would clip to white.
    test::WorkspaceFixture fixture;
    const auto root = fixture.rootId();
    const auto soft = fixture.addChild (root, { -5, 0, 0 }, 3.0, 2);
    const auto top = fixture.addChild (root, { 5, 6, 0 }, 1.0, 1);
    const auto bottom = fixture.addChild (root, { 5, -6, 0 }, 1.0, 1);
    const auto magenta = juce::Colour (0xffd020d0), orange = juce::Colour (0xffe08020);
    fixture.edit (soft).properties.colour = magenta;
    fixture.addEdge (root, top, bottom, 2);
    fixture.edit (root).edges.back().properties.colour = orange;

    SceneInputs inputs;
    inputs.viewWidth = 240;
    inputs.viewHeight = 160;
    // A background brighter than 0.9 is where added light could push a colour to white.
    ASSERT_GT (inputs.colours.background.getPerceivedBrightness(), 0.9f) << "the light appearance's background";
    const auto scene = buildScene (fixture.contents(), inputs);
    const auto frame = render (scene);
    ASSERT_EQ (frame.status, "");

    const CameraView view (inputs.camera, inputs.viewWidth, inputs.viewHeight);
    auto at = [&] (Vec3 p) { return view.worldToScreen (p).roundToInt(); };
    // The glow strip is a few pixels wide: its most coloured pixel near the edge's middle.
    auto mostColoured = [&] (juce::Point<int> centre)
    {
        auto best = frame.image.getPixelAt (centre.x, centre.y);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
            {
                const auto c = frame.image.getPixelAt (centre.x + dx, centre.y + dy);
                if (c.getSaturation() > best.getSaturation())
                    best = c;
            }
        return best;
    };

    const auto ball = frame.image.getPixelAt (at ({ -5, 0, 0 }).x, at ({ -5, 0, 0 }).y);
    // The magenta soft ball must keep its hue: red and blue each exceed green by more than 60 and
    // stay within 12 of each other.
    EXPECT_GT (ball.getRed() - ball.getGreen(), 60) << ball.toDisplayString (false);
    EXPECT_GT (ball.getBlue() - ball.getGreen(), 60) << ball.toDisplayString (false);
    EXPECT_NEAR (ball.getRed(), ball.getBlue(), 12) << ball.toDisplayString (false);

    const auto edge = mostColoured (at ({ 5, 0, 0 }));
    // The orange glow edge must stay orange: red well above blue, green above blue, and red above
    // green.
    EXPECT_GT (edge.getRed() - edge.getBlue(), 60) << edge.toDisplayString (false);
    EXPECT_GT (edge.getGreen() - edge.getBlue(), 20) << edge.toDisplayString (false);
    EXPECT_GT (edge.getRed(), edge.getGreen()) << edge.toDisplayString (false);
}

} // namespace
