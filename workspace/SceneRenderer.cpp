#include "SceneRenderer.h"

#include <cstddef>

namespace quenbarrow
{

using namespace juce::gl;

namespace
{
    const char* const vertexStage = R"(
in vec3 position;
in vec3 normal;
in vec4 colour;
in float material;

uniform mat4 projection;

out vec3 surfaceNormal;
out vec4 surfaceColour;
flat out float surfaceMaterial;

void main()
{
    gl_Position = projection * vec4 (position, 1.0);
    surfaceNormal = normal;
    surfaceColour = colour;
    surfaceMaterial = material;
}
)";

    // Every output is premultiplied. The emissive materials have alpha 0, so with the blend
    // ONE, ONE_MINUS_SRC_ALPHA they add their light to what lies behind; their noise of one
    // 8-bit step either way breaks the banding of the soft falloff. On a light background
    // added light would clip to white and lose its hue, so there it covers what lies behind,
    // as opaque as it is bright (emissiveCover is 1). With no scene to reflect,
    // the soap film reflects a fixed studio: bright zenith over a dark floor, a warm key
    // light and a cool fill.
    const char* const fragmentStage = R"(
in vec3 surfaceNormal;
in vec4 surfaceColour;
flat in float surfaceMaterial;

uniform float emissiveCover;

out vec4 fragmentColour;

const vec3 keyLight = normalize (vec3 (-0.4, 0.65, 0.7));
const vec3 fillLight = normalize (vec3 (0.7, -0.2, 0.5));
const vec3 towardViewer = vec3 (0.0, 0.0, 1.0);

vec3 unitNormal (vec3 n)
{
    return dot (n, n) > 1e-12 ? normalize (n) : towardViewer;
}

void main()
{
    vec4 c = surfaceColour;
    vec3 N = surfaceNormal;
    float m = surfaceMaterial;

    if (m > 1.5)
    {
        float energy = c.a;
        if (m > 2.5)
        {
            energy *= 0.45 + 0.55 * abs (unitNormal (N).z);
        }
        else
        {
            float t = N.x;
            energy *= (1.0 - t * t) * (1.0 - t * t);
        }
        float noise = fract (sin (dot (gl_FragCoord.xy, vec2 (12.9898, 78.233))) * 43758.5453);
        float light = energy * 1.4;
        float opacity = emissiveCover > 0.5 ? min (light, 1.0) : 0.0;
        vec3 rgb = c.rgb * (emissiveCover > 0.5 ? opacity : light);
        fragmentColour = vec4 (rgb + (noise - 0.5) * (2.0 / 255.0), opacity);
    }
    else if (dot (N, N) > 0.1 && m > 0.5)
    {
        vec3 n = normalize (N);
        float ndv = abs (n.z);
        float fres = pow (1.0 - ndv, 2.2);
        float film = 0.9 * ndv + 0.35 * n.x + 0.22 * n.y + 0.10 * sin (3.0 * n.x + 2.0 * n.y);
        vec3 irid = 0.5 + 0.5 * cos (6.28318 * (film + vec3 (0.0, 0.33, 0.67)));
        vec3 refl = reflect (vec3 (0.0, 0.0, -1.0), n);
        vec3 env = mix (vec3 (0.10, 0.11, 0.14), vec3 (0.85, 0.90, 1.0), smoothstep (-0.4, 0.9, refl.y))
                 + vec3 (1.0, 0.90, 0.75) * pow (max (dot (refl, keyLight), 0.0), 24.0) * 0.9
                 + vec3 (0.60, 0.75, 1.0) * pow (max (dot (refl, fillLight), 0.0), 40.0) * 0.5;
        float specular = pow (max (dot (reflect (-keyLight, n), towardViewer), 0.0), 60.0);
        vec3 rgb = c.rgb * (0.35 + 0.40 * max (dot (n, keyLight), 0.0)) + irid * (0.10 + 0.30 * fres)
                 + env * (0.06 + 0.45 * fres) + 0.55 * specular;
        float a = c.a * (0.55 + 0.90 * fres);
        fragmentColour = vec4 (rgb * a, a);
    }
    else if (dot (N, N) > 0.1)
    {
        vec3 n = normalize (N);
        float rim = 1.0 - abs (n.z);
        float diffuse = 0.45 + 0.55 * max (dot (n, keyLight), 0.0);
        float specular = pow (max (dot (reflect (-keyLight, n), towardViewer), 0.0), 28.0);
        vec3 rgb = c.rgb * diffuse + (0.18 * specular + 0.07 * rim);
        float a = c.a * (0.7 + 0.3 * rim);
        fragmentColour = vec4 (rgb * a, a);
    }
    else
    {
        fragmentColour = vec4 (c.rgb * c.a, c.a);
    }
}
)";

    struct VertexAttribute
    {
        const char* name;
        GLint components;
        std::size_t offset;
    };

    const VertexAttribute vertexAttributes[] = {
        { "position", 3, offsetof (SceneVertex, position) },
        { "normal", 3, offsetof (SceneVertex, normal) },
        { "colour", 4, offsetof (SceneVertex, colour) },
        { "material", 1, offsetof (SceneVertex, material) },
    };

    static_assert (offsetof (SceneVertex, normal) == 12 && offsetof (SceneVertex, colour) == 24 &&
                       offsetof (SceneVertex, material) == 40,
                   "the shader reads the vertex layout the scene builder writes");
} // namespace

bool emissiveLightCovers (juce::Colour background)
{
    return background.getPerceivedBrightness() > 0.5f;
}

void requestWorkspaceContext (juce::OpenGLContext& context)
{
    context.setPreferredVersion ({ 3, 2 });
    context.setPreferredProfile (juce::OpenGLContext::Profile::core);
    juce::OpenGLPixelFormat pixelFormat (8, 8, 24, 8);
    pixelFormat.multisamplingLevel = 4;
    context.setPixelFormat (pixelFormat);
    context.setMultisamplingEnabled (true);
}

SceneRenderer::ShaderSources SceneRenderer::ShaderSources::standard()
{
    return { vertexStage, fragmentStage };
}

juce::String SceneRenderer::create (juce::OpenGLContext& context, juce::OpenGLVersion version,
                                    const ShaderSources& sources)
{
    uploadedScene.reset();
    if (version < juce::OpenGLVersion (3, 2))
        return RendererStatus::versionTooOld;

    shaderProgram = std::make_unique<juce::OpenGLShaderProgram> (context);
    const juce::String header ("#version 150\n");
    if (!shaderProgram->addVertexShader (header + sources.vertex) ||
        !shaderProgram->addFragmentShader (header + sources.fragment) || !shaderProgram->link())
    {
        const auto status = RendererStatus::shaderErrorPrefix + shaderProgram->getLastError();
        shaderProgram.reset();
        return status;
    }

    // Ids made here but not used after a failure are freed when the context closes.
    if (vertexArray == 0)
        glGenVertexArrays (1, &vertexArray);
    if (vertexBuffer == 0)
        glGenBuffers (1, &vertexBuffer);
    if (vertexArray == 0 || vertexBuffer == 0)
    {
        shaderProgram.reset();
        return RendererStatus::noBuffers;
    }

    juce::String status;
    glBindVertexArray (vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    for (auto& attribute : vertexAttributes)
    {
        const auto location = glGetAttribLocation (shaderProgram->getProgramID(), attribute.name);
        if (location < 0)
        {
            status = RendererStatus::missingAttribute;
            shaderProgram.reset();
            break;
        }
        glEnableVertexAttribArray ((GLuint)location);
        glVertexAttribPointer ((GLuint)location, attribute.components, GL_FLOAT, GL_FALSE,
                               (GLsizei)sizeof (SceneVertex), reinterpret_cast<const void*> (attribute.offset));
    }
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    return status;
}

void SceneRenderer::draw (const Scene& scene, double scale)
{
    uploadedScene.reset();
    draw (scene, scale, true);
}

void SceneRenderer::draw (const std::shared_ptr<const Scene>& scene, double scale)
{
    const bool uploaded = uploadedScene.lock() == scene;
    draw (*scene, scale, !uploaded);
    if (!uploaded && shaderProgram != nullptr)
        uploadedScene = scene;
}

void SceneRenderer::draw (const Scene& scene, double scale, bool uploadVertices)
{
    glViewport (0, 0, juce::roundToInt (scene.width * scale), juce::roundToInt (scene.height * scale));

    // The clear ignores the viewport: it covers the whole component, right inset included.
    // Depth and stencil share one buffer; clearing the depth alone would make a software
    // renderer keep every stencil value, reading and rewriting the whole multisampled buffer.
    // Nothing reads the stencil, so it is cleared with the depth in one plain fill.
    glDisable (GL_SCISSOR_TEST);
    glDisable (GL_STENCIL_TEST);
    glDepthMask (GL_TRUE);
    glStencilMask (0xff);
    glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearDepth (1.0);
    glClearStencil (0);
    glClearColor (scene.background.getFloatRed(), scene.background.getFloatGreen(), scene.background.getFloatBlue(),
                  1.0f);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    if (shaderProgram == nullptr)
        return;

    // What covers what follows from the Scene's back-to-front order alone. Nothing in the
    // frame writes depth, so against the depth just cleared to 1 a test could reject no
    // fragment inside the clip volume (the near and far planes clip without it); yet a
    // software renderer would read the multisampled depth for every sample. So it is off.
    glEnable (GL_BLEND);
    glBlendEquation (GL_FUNC_ADD);
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable (GL_CULL_FACE);
    glDisable (GL_DEPTH_TEST);

    shaderProgram->use();
    shaderProgram->setUniformMat4 ("projection", scene.projection.data(), 1, GL_FALSE);
    shaderProgram->setUniform ("emissiveCover", emissiveLightCovers (scene.background) ? 1.0f : 0.0f);

    const auto bytes = scene.vertices.size() * sizeof (SceneVertex);
    glBindVertexArray (vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    if (uploadVertices)
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr)bytes, scene.vertices.data(), GL_STREAM_DRAW);
    glDrawArrays (GL_TRIANGLES, 0, (GLsizei)(bytes / sizeof (SceneVertex)));

    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glUseProgram (0);
    glDisable (GL_BLEND);
}

void SceneRenderer::release()
{
    uploadedScene.reset();
    shaderProgram.reset();
    if (vertexBuffer != 0)
        glDeleteBuffers (1, &vertexBuffer);
    if (vertexArray != 0)
        glDeleteVertexArrays (1, &vertexArray);
    vertexBuffer = 0;
    vertexArray = 0;
}

} // namespace quenbarrow
