/*
 * Draws the textured world with OpenGL: standard, cutout, terrain and water surfaces, a sky made
 * of five pictures, and a shadow map that these surfaces and programs of other owners can read.
 * RenderShadowMap comes first in a pass, since it leaves the map, its matrix and the active flag
 * that Draw and BindShadow hand to the shaders. Meshes and textures are uploaded when a draw first
 * needs them and stamped with a frame counter, which EndFrame advances and uses to drop idle ones.
 * If the constructor cannot load or link everything, ok() stays false and the drawing calls return
 * at once.
 */
#include "engine/render/GlWorldPaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/DrawBatches.h"

namespace Engine {

namespace {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLchar = char;
using GLsizeiptr = std::ptrdiff_t;

// Numbers fixed by the GL standard, needed here because no GL header is included.
constexpr GLenum WGL_DEPTH_BUFFER_BIT = 0x100;
constexpr GLenum WGL_TRIANGLES = 0x0004, WGL_UNSIGNED_INT = 0x1405, WGL_UNSIGNED_BYTE = 0x1401,
                 WGL_FLOAT = 0x1406;
constexpr GLenum WGL_DEPTH_TEST = 0x0B71, WGL_CULL_FACE = 0x0B44, WGL_POLYGON_OFFSET_FILL = 0x8037;
constexpr GLenum WGL_LEQUAL = 0x0203, WGL_NONE = 0;
constexpr GLenum WGL_ARRAY_BUFFER = 0x8892, WGL_ELEMENT_ARRAY_BUFFER = 0x8893,
                 WGL_STATIC_DRAW = 0x88E4;
constexpr GLenum WGL_FRAGMENT_SHADER = 0x8B30, WGL_VERTEX_SHADER = 0x8B31,
                 WGL_COMPILE_STATUS = 0x8B81, WGL_LINK_STATUS = 0x8B82;
constexpr GLenum WGL_TEXTURE_2D = 0x0DE1, WGL_TEXTURE0 = 0x84C0, WGL_RGBA = 0x1908,
                 WGL_RGBA8 = 0x8058, WGL_TEXTURE_MIN_FILTER = 0x2801,
                 WGL_TEXTURE_MAG_FILTER = 0x2800, WGL_LINEAR = 0x2601,
                 WGL_LINEAR_MIPMAP_NEAREST = 0x2701, WGL_TEXTURE_WRAP_S = 0x2802,
                 WGL_TEXTURE_WRAP_T = 0x2803, WGL_CLAMP_TO_EDGE = 0x812F, WGL_REPEAT = 0x2901,
                 WGL_UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum WGL_DEPTH_COMPONENT = 0x1902, WGL_DEPTH_COMPONENT24 = 0x81A6,
                 WGL_UNSIGNED_INT_TYPE = 0x1405, WGL_TEXTURE_COMPARE_MODE = 0x884C,
                 WGL_TEXTURE_COMPARE_FUNC = 0x884D, WGL_COMPARE_REF_TO_TEXTURE = 0x884E;
constexpr GLenum WGL_FRAMEBUFFER = 0x8D40, WGL_DEPTH_ATTACHMENT = 0x8D00,
                 WGL_FRAMEBUFFER_COMPLETE = 0x8CD5;

// One list feeds both the pointer members of GlW and their loading, so the two cannot drift apart.
// The types have to match GL's own signatures, because Load casts each pointer without a check.
#define QUILLOMB_GLW_FUNCTIONS(X)                                                        \
    X(void, Viewport, GLint, GLint, GLsizei, GLsizei)                                    \
    X(void, Clear, GLbitfield)                                                           \
    X(void, Enable, GLenum)                                                              \
    X(void, Disable, GLenum)                                                             \
    X(void, DepthMask, GLboolean)                                                        \
    X(void, DepthFunc, GLenum)                                                           \
    X(void, ColorMask, GLboolean, GLboolean, GLboolean, GLboolean)                       \
    X(void, PolygonOffset, GLfloat, GLfloat)                                             \
    X(void, GetIntegerv, GLenum, GLint*)                                                 \
    X(GLuint, CreateShader, GLenum)                                                      \
    X(void, ShaderSource, GLuint, GLsizei, const GLchar* const*, const GLint*)           \
    X(void, CompileShader, GLuint)                                                       \
    X(void, GetShaderiv, GLuint, GLenum, GLint*)                                         \
    X(void, GetShaderInfoLog, GLuint, GLsizei, GLsizei*, GLchar*)                        \
    X(void, DeleteShader, GLuint)                                                        \
    X(GLuint, CreateProgram)                                                             \
    X(void, AttachShader, GLuint, GLuint)                                                \
    X(void, LinkProgram, GLuint)                                                         \
    X(void, GetProgramiv, GLuint, GLenum, GLint*)                                        \
    X(void, GetProgramInfoLog, GLuint, GLsizei, GLsizei*, GLchar*)                       \
    X(void, DeleteProgram, GLuint)                                                       \
    X(void, UseProgram, GLuint)                                                          \
    X(GLint, GetUniformLocation, GLuint, const GLchar*)                                  \
    X(void, UniformMatrix4fv, GLint, GLsizei, GLboolean, const GLfloat*)                 \
    X(void, Uniform4f, GLint, GLfloat, GLfloat, GLfloat, GLfloat)                        \
    X(void, Uniform3f, GLint, GLfloat, GLfloat, GLfloat)                                 \
    X(void, Uniform2f, GLint, GLfloat, GLfloat)                                          \
    X(void, Uniform1f, GLint, GLfloat)                                                   \
    X(void, Uniform1i, GLint, GLint)                                                     \
    X(void, GenVertexArrays, GLsizei, GLuint*)                                           \
    X(void, BindVertexArray, GLuint)                                                     \
    X(void, DeleteVertexArrays, GLsizei, const GLuint*)                                  \
    X(void, GenBuffers, GLsizei, GLuint*)                                                \
    X(void, BindBuffer, GLenum, GLuint)                                                  \
    X(void, BufferData, GLenum, GLsizeiptr, const void*, GLenum)                         \
    X(void, DeleteBuffers, GLsizei, const GLuint*)                                       \
    X(void, VertexAttribPointer, GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) \
    X(void, EnableVertexAttribArray, GLuint)                                             \
    X(void, DrawElements, GLenum, GLsizei, GLenum, const void*)                          \
    X(void, DrawArrays, GLenum, GLint, GLsizei)                                          \
    X(void, GenTextures, GLsizei, GLuint*)                                               \
    X(void, BindTexture, GLenum, GLuint)                                                 \
    X(void, DeleteTextures, GLsizei, const GLuint*)                                      \
    X(void, TexImage2D, GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,   \
      const void*)                                                                       \
    X(void, TexParameteri, GLenum, GLenum, GLint)                                        \
    X(void, GenerateMipmap, GLenum)                                                      \
    X(void, ActiveTexture, GLenum)                                                       \
    X(void, PixelStorei, GLenum, GLint)                                                  \
    X(void, GenFramebuffers, GLsizei, GLuint*)                                           \
    X(void, BindFramebuffer, GLenum, GLuint)                                             \
    X(void, DeleteFramebuffers, GLsizei, const GLuint*)                                  \
    X(void, FramebufferTexture2D, GLenum, GLenum, GLenum, GLuint, GLint)                 \
    X(void, DrawBuffers, GLsizei, const GLenum*)                                         \
    X(void, ReadBuffer, GLenum)                                                          \
    X(GLenum, CheckFramebufferStatus, GLenum)

// The GL functions as pointers, null until Load fills them. Load returns the name of the first
// function the loader does not know, or an empty string when all are present; the constructor
// makes no GL call unless it is empty.
struct GlW {
#define QUILLOMB_GLW_MEMBER(ret, name, ...) ret (*name)(__VA_ARGS__) = nullptr;
    QUILLOMB_GLW_FUNCTIONS(QUILLOMB_GLW_MEMBER)
#undef QUILLOMB_GLW_MEMBER

    std::string Load(GlWorldPaths::ProcLoader loader) {
// A missing function returns from Load itself, so the pointers after it in the list stay null.
#define QUILLOMB_GLW_LOAD(ret, name, ...)                              \
    name = reinterpret_cast<ret (*)(__VA_ARGS__)>(loader("gl" #name)); \
    if (!name) return "gl" #name;
        QUILLOMB_GLW_FUNCTIONS(QUILLOMB_GLW_LOAD)
#undef QUILLOMB_GLW_LOAD
        return {};
    }
};

// Position, normal, colour, texture coordinates: 12 floats a vertex.
const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
#ifdef WATER
    // A slow swell: two crossing waves a few centimetres high.
    w.y += 0.05 * sin(w.x * 0.35 + uTime * 1.3) + 0.04 * sin(w.z * 0.5 - uTime * 1.1);
#endif
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

// Goes between the shadow code and a surface's own main: Shade calls ShadowFactor, which has to be
// declared before it, and the surfaces call Shade and Fog. uLightDir points the way the light
// travels, so it is negated to face the sun. A shadow dims the sun's part and leaves the ambient
// light. With uFog = (50, 150, 1) a point 100 away becomes half fog colour; a third component of 0
// switches the fog off.
const char* kLighting = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uTint;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform float uTime;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
vec3 Shade(vec3 albedo, vec3 n) {
    float d = max(dot(n, -uLightDir), 0.0) * ShadowFactor(vWorld, n);
    return albedo * (uAmbient + uLightColor * d);
}
vec3 Fog(vec3 c) {
    float dist = length(vWorld - uCamPos);
    float f = uFog.z * clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return mix(c, uFogColor, f);
}
)";

// At opacity 1 no pixel is dropped, since the largest threshold is 15.5/16; at 0.25 four of every
// sixteen remain. In the CUTOUT variant lod is worked out from the texels one pixel steps over: 4
// texels give 0.5 * log2(16) = 2, and alpha is multiplied by 1 + 0.35 * 2 = 1.7, so 0.3 passes the
// test as 0.51. The normal is turned round on back faces, so that thin sheets such as leaves are
// lit from both sides.
const char* kTexturedFragment = R"(
uniform sampler2D uMain;
uniform float uOpacity;
// A faded item leaves out the pixels of a fixed 4 x 4 pattern (as the backend's own program).
float Threshold() {
    const float m[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                  3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 p = ivec2(gl_FragCoord.xy) & 3;
    return (m[p.y * 4 + p.x] + 0.5) / 16.0;
}
void main() {
    if (Threshold() >= uOpacity) discard;
    vec4 base = texture(uMain, vUv) * vColor * uTint;
#ifdef CUTOUT
    // Smaller mipmaps average the leaves' alpha away: raise it with the level, so that far
    // crowns keep their leaves.
    vec2 texels = vUv * vec2(textureSize(uMain, 0));
    float lod = 0.5 * log2(max(max(dot(dFdx(texels), dFdx(texels)), dot(dFdy(texels), dFdy(texels))), 1.0));
    if (base.a * (1.0 + 0.35 * lod) < 0.5) discard;
    base.a = 1.0;
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    fragColor = vec4(Fog(Shade(base.rgb, n)), base.a);
}
)";

// The ground: four textures weighted by the vertex colour, rock by what they leave. Detail 1
// and up map the rock onto steep sides from the side and vary the grass over tens of metres;
// detail 2 adds a fine layer near the camera.
const char* kTerrainFragment = R"(
uniform sampler2D uGrass;
uniform sampler2D uForest;
uniform sampler2D uDirt;
uniform sampler2D uSand;
uniform sampler2D uRock;
uniform int uDetail;
void main() {
    vec3 n = normalize(vNormal);
    vec2 p = vWorld.xz;
    vec4 w = clamp(vColor, 0.0, 1.0);
    float rock = clamp(1.0 - (w.r + w.g + w.b + w.a), 0.0, 1.0);
    // The pictures are lit photographs: toned down so that the sun does not wash them out.
    // Grounds of no weight here are not sampled (most of the land is grass alone).
    vec3 c = vec3(0.0);
    if (w.r > 0.004) c += texture(uGrass, p / 7.0).rgb * w.r;
    if (w.g > 0.004) c += texture(uForest, p / 6.0).rgb * w.g;
    if (w.b > 0.004) c += texture(uDirt, p / 6.0).rgb * w.b;
    if (w.a > 0.004) c += texture(uSand, p / 6.0).rgb * (w.a * 0.72);
    if (rock > 0.004) {
        vec3 r;
        if (uDetail > 0) {
            vec3 a = abs(n);
            a /= (a.x + a.y + a.z);
            r = texture(uRock, vWorld.zy / 9.0).rgb * a.x + texture(uRock, p / 9.0).rgb * a.y +
                texture(uRock, vWorld.xy / 9.0).rgb * a.z;
        } else {
            r = texture(uRock, p / 9.0).rgb;
        }
        c += r * rock;
    }
    if (uDetail > 0) {
        // Large patches of lighter and darker ground break up the tiling.
        float v = texture(uGrass, p / 83.0).g + texture(uDirt, p / 61.0 + 0.37).g;
        c *= 0.8 + 0.45 * v;
    }
    if (uDetail > 1) {
        float dist = length(vWorld - uCamPos);
        float near = 1.0 - smoothstep(12.0, 40.0, dist);
        if (near > 0.0) {
            // The main ground of the spot, sampled again at a finer scale.
            vec3 fine = w.r >= max(max(w.g, w.b), max(w.a, rock)) ? texture(uGrass, p / 1.7).rgb
                      : w.g >= max(w.b, max(w.a, rock))          ? texture(uForest, p / 1.5).rgb
                      : w.b >= max(w.a, rock)                    ? texture(uDirt, p / 1.5).rgb
                      : w.a >= rock                              ? texture(uSand, p / 1.5).rgb
                                                                 : texture(uRock, p / 2.2).rgb;
            c = mix(c, c * (0.55 + fine * 0.9), near * 0.6);
        }
    }
    fragColor = vec4(Fog(Shade(c * uTint.rgb * 0.8, n)), 1.0);
}
)";

// The water: colour by depth, waves from two scrolling normal maps, the sky's light on the
// waves, and a band of foam breaking along the shore.
const char* kWaterFragment = R"(
uniform sampler2D uNormal;
uniform vec3 uSkyColor;
void main() {
    float depth = vColor.a;
    vec2 p = vWorld.xz;
    vec3 n1 = texture(uNormal, p / 11.0 + vec2(uTime * 0.021, uTime * 0.013)).rgb * 2.0 - 1.0;
    vec3 n2 = texture(uNormal, p / 7.0 - vec2(uTime * 0.017, -uTime * 0.024)).rgb * 2.0 - 1.0;
    vec3 n = normalize(vec3(n1.x + n2.x, 6.0, n1.y + n2.y));
    vec3 toEye = normalize(uCamPos - vWorld);
    vec3 deep = vec3(0.05, 0.2, 0.3), shallow = vec3(0.18, 0.45, 0.5);
    vec3 c = mix(shallow, deep, clamp(depth / 3.5, 0.0, 1.0)) * uTint.rgb;
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
    c = mix(c, uSkyColor, 0.15 + 0.55 * fresnel);
    vec3 h = normalize(toEye - uLightDir);
    float spec = pow(max(dot(n, h), 0.0), 90.0) * ShadowFactor(vWorld, vec3(0.0, 1.0, 0.0));
    c = c * (uAmbient + uLightColor * 0.55) + uLightColor * spec * 0.8;
    float wave = 0.5 + 0.5 * sin(depth * 9.0 - uTime * 1.6 + n1.x * 2.0);
    float foam = (1.0 - smoothstep(0.0, 0.45, depth)) * (0.55 + 0.45 * wave);
    c = mix(c, vec3(0.92, 0.95, 0.95), clamp(foam, 0.0, 1.0) * 0.75);
    float alpha = mix(0.45, 0.9, clamp(depth / 2.5, 0.0, 1.0));
    alpha = max(alpha, foam * 0.8) * smoothstep(-0.15, 0.05, depth);
    fragColor = vec4(Fog(c), alpha * uTint.a);
}
)";

// Makes one triangle that covers the whole view from the vertex number alone: vertices 0, 1 and 2
// land on (-1, -1), (3, -1) and (-1, 3), so no vertex buffer is needed. Depth 1 puts it on the far
// plane. vDir is the world direction through the pixel; it is left unnormalised because it has to
// be interpolated linearly across the triangle.
const char* kSkyVertex = R"(
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vDir = uForward + uRight * p.x + uUp * p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Picks the face by the largest component of the direction and projects the direction onto it: on
// the right face (1, 0.5, 0) gives s = 0.5 and t = 0.5 - 0.25 = 0.25, with t growing downwards. No
// picture is needed below, since directions with d.y at or under 0 come out as pure fog colour;
// the sky fades in up to d.y = 0.22. The 1e-4 keeps FaceUv from dividing by zero.
const char* kSkyFragment = R"(
uniform sampler2D uFront;
uniform sampler2D uBack;
uniform sampler2D uRightFace;
uniform sampler2D uLeftFace;
uniform sampler2D uTop;
uniform vec3 uFogColor;
in vec3 vDir;
out vec4 fragColor;
// (s, t) on a face seen along `f`, with `r` to the right and `u` up.
vec2 FaceUv(vec3 d, vec3 f, vec3 r, vec3 u) {
    float k = 1.0 / max(dot(d, f), 1e-4);
    return vec2(0.5 + 0.5 * dot(d, r) * k, 0.5 - 0.5 * dot(d, u) * k);
}
void main() {
    vec3 d = normalize(vDir);
    vec3 a = abs(d);
    vec3 c;
    if (a.y >= a.x && a.y >= a.z && d.y > 0.0) {
        c = texture(uTop, FaceUv(d, vec3(0, 1, 0), vec3(1, 0, 0), vec3(0, 0, -1))).rgb;
    } else if (a.x >= a.z) {
        c = d.x > 0.0 ? texture(uRightFace, FaceUv(d, vec3(1, 0, 0), vec3(0, 0, -1), vec3(0, 1, 0))).rgb
                      : texture(uLeftFace, FaceUv(d, vec3(-1, 0, 0), vec3(0, 0, 1), vec3(0, 1, 0))).rgb;
    } else {
        c = d.z > 0.0 ? texture(uFront, FaceUv(d, vec3(0, 0, 1), vec3(1, 0, 0), vec3(0, 1, 0))).rgb
                      : texture(uBack, FaceUv(d, vec3(0, 0, -1), vec3(-1, 0, 0), vec3(0, 1, 0))).rgb;
    }
    fragColor = vec4(mix(uFogColor, c, smoothstep(0.0, 0.22, d.y)), 1.0);
}
)";

// Locations 0 and 3 are the ones Upload gives to position and texture coordinates. The caller's
// plain meshes go through this shader too, so their vertex arrays need the position at location 0.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

// The colour goes nowhere, since the shadow framebuffer has no colour buffer; what counts is the
// depth, and in the CUTOUT variant the discard that lets light through the gaps between leaves.
// Without CUTOUT the texture is not read, so none has to be bound.
const char* kDepthFragment = R"(
uniform sampler2D uMain;
in vec2 vUv;
out vec4 fragColor;
void main() {
#ifdef CUTOUT
    if (texture(uMain, vUv).a < 0.5) discard;
#endif
    fragColor = vec4(1.0);
}
)";

}  // namespace

// Returns 1 for full sun and less in shadow. The point is moved 0.06 along its normal, so that a
// surface does not shade itself, and then mapped from -1..1 to 0..1; outside the map or beyond its
// far end it counts as lit. Four comparisons around the point are averaged to soften the edge.
// With all four blocked well inside the map the result is mix(1, 0, 0.8) = 0.2, so a fifth of the
// sun remains. ES gives shadow samplers no default precision, hence the first lines.
const char* const GlWorldPaths::kShadowReceiveGlsl = R"(
#ifdef GL_ES
precision highp sampler2DShadow;
#endif
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec2 uShadowOn;
float ShadowFactor(vec3 world, vec3 normal) {
    if (uShadowOn.x < 0.5) return 1.0;
    vec4 p = uShadowMatrix * vec4(world + normal * 0.06, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float t = uShadowOn.y;
    float s = texture(uShadowMap, vec3(c.xy + vec2(-t, -t), c.z)) +
              texture(uShadowMap, vec3(c.xy + vec2(t, -t), c.z)) +
              texture(uShadowMap, vec3(c.xy + vec2(-t, t), c.z)) +
              texture(uShadowMap, vec3(c.xy + vec2(t, t), c.z));
    // Fade out towards the edge of the map instead of ending in a line.
    vec2 e = min(c.xy, 1.0 - c.xy);
    float edge = smoothstep(0.0, 0.08, min(e.x, e.y));
    return mix(1.0, s * 0.25, edge * 0.8);
}
)";

// Builds the orthographic matrix that looks along the light at a square of side 2 * radius around
// center. Its rows are the light's right, up and forward axes, scaled so that the box fills -1 to
// 1. radius is divided by, so it has to be above 0; RenderShadowMap passes at least 1.
Matrix4 ShadowLightMatrix(Vector3 center, float radius, Vector3 lightDirection, int mapSize) {
    Vector3 f = lightDirection.normalized();
    // A result far shorter than unit length is no usable direction and is replaced by straight
    // down.
    if (f.sqrMagnitude() < 0.5f) f = {0, -1, 0};
    // The helper must not be parallel to the light, or the cross product would vanish. A light
    // within about 8 degrees of vertical therefore uses z instead of y.
    const Vector3 helper = std::abs(f.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    const Vector3 r = Vector3::Cross(helper, f).normalized();
    const Vector3 u = Vector3::Cross(f, r);
    // Centre in light space, snapped to whole texels across the light.
    const float texel = 2 * radius / static_cast<float>(std::max(mapSize, 1));
    float cx = Vector3::Dot(center, r), cy = Vector3::Dot(center, u);
    const float cz = Vector3::Dot(center, f);
    // Moving the box by whole texels keeps the edges of still shadows from shimmering as the
    // camera moves. With radius 64 and a map of 1024 a texel is 0.125, so cx = 10.3 becomes 82 *
    // 0.125 = 10.25.
    cx = std::floor(cx / texel) * texel;
    cy = std::floor(cy / texel) * texel;
    // Depth reaches well above the box (tall trees and hills cast into it) and a radius beyond.
    const float nearZ = cz - radius * 3, farZ = cz + radius;
    Matrix4 m;
    const Vector3 rows[3] = {r, u, f};
    const float scale[3] = {1 / radius, 1 / radius, 2 / (farZ - nearZ)};
    // Together with the scale this maps nearZ to -1 and farZ to 1. With radius 64 and cz = 0 the
    // range is -192 to 64: the scale is 2 / 256, the offset 128 / 256 = 0.5, and z = -192 gives
    // -1.5 + 0.5 = -1.
    const float offset[3] = {-cx / radius, -cy / radius, -(farZ + nearZ) / (farZ - nearZ)};
    for (int i = 0; i < 3; ++i) {
        m.at(i, 0) = rows[i].x * scale[i];
        m.at(i, 1) = rows[i].y * scale[i];
        m.at(i, 2) = rows[i].z * scale[i];
        m.at(i, 3) = offset[i];
    }
    // This last row keeps w at 1, as a parallel projection needs, so depth in the map grows evenly
    // along the light.
    m.at(3, 0) = m.at(3, 1) = m.at(3, 2) = 0;
    m.at(3, 3) = 1;
    return m;
}

struct GlWorldPaths::Impl {
    Log& log;
    GlW gl;
    bool es = false;
    bool ok = false;
    // Raised by EndFrame, so everything used between two EndFrame calls carries the same stamp.
    long long frame = 0;

    // A program that looks each uniform up by name once and remembers the location. A name the
    // program does not use is remembered as -1, and GL ignores writes there. So Uniforms can send
    // the same set to each surface program, although the terrain, for one, has no use for uTime.
    struct Program {
        GLuint id = 0;
        std::unordered_map<std::string, GLint> uniforms;
        GLint U(GlW& g, const char* name) {
            auto it = uniforms.find(name);
            if (it != uniforms.end()) return it->second;
            return uniforms[name] = g.GetUniformLocation(id, name);
        }
    };
    Program textured, cutout, terrain, water, sky, depth, depthCutout;

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        long long used = 0;
    };
    // Keyed by mesh id. A cached entry is not compared with the mesh again, so changed data needs
    // a new id to reach the GPU while the entry lives.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    struct GpuTexture {
        // Does not keep the texture alive. An expired owner marks an entry whose address may since
        // have been given to another texture.
        std::weak_ptr<const Texture2D> owner;
        GLuint id = 0;
        long long used = 0;
    };
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    // Bound where a material has no texture; multiplying by white leaves vertex colour and tint as
    // they are.
    GLuint white = 0;
    // Drawing needs a vertex array bound, even one without attributes (the sky's).
    GLuint emptyVao = 0;

    // The shadow map (1 x 1 and unused until a pass asks for one).
    GLuint shadowFbo = 0, shadowTex = 0;
    // Side length in texels that shadowTex was last given.
    int shadowSize = 0;
    // True when the map holds the shadows of the last pass given to RenderShadowMap; the shaders
    // see it as uShadowOn.x.
    bool shadowActive = false;
    Matrix4 lightViewProj;
    // Pairs of token and callback, called in the order they were added.
    std::vector<std::pair<int, ShadowCaster>> casters;
    int nextCaster = 1;

    explicit Impl(Log& l) : log(l) {}

    // The version line has to open the source, so the body comes without one and brings its own
    // defines. The precision line gives both stages the same float precision, which ES demands of
    // a uniform declared in both, such as uTime. On failure the driver's message is logged and 0
    // returned.
    GLuint Compile(GLenum type, const std::string& body) {
        const std::string source =
            std::string(es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") +
            body;
        GLuint s = gl.CreateShader(type);
        const char* text = source.c_str();
        gl.ShaderSource(s, 1, &text, nullptr);
        gl.CompileShader(s);
        GLint status = 0;
        gl.GetShaderiv(s, WGL_COMPILE_STATUS, &status);
        if (!status) {
            char info[1024] = {};
            gl.GetShaderInfoLog(s, sizeof info, nullptr, info);
            log.Error(std::string("OpenGL shader does not compile: ") + info);
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    }

    // Links two sources into p and tells whether it worked. After a failure p.id is 0, and the
    // constructor leaves ok false.
    bool Link(Program& p, const std::string& vs, const std::string& fs) {
        GLuint v = Compile(WGL_VERTEX_SHADER, vs), f = Compile(WGL_FRAGMENT_SHADER, fs);
        if (!v || !f) return false;
        p.id = gl.CreateProgram();
        gl.AttachShader(p.id, v);
        gl.AttachShader(p.id, f);
        gl.LinkProgram(p.id);
        // Still attached, the shaders are merely marked for deletion here and go away with the
        // program.
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        GLint status = 0;
        gl.GetProgramiv(p.id, WGL_LINK_STATUS, &status);
        if (!status) {
            char info[1024] = {};
            gl.GetProgramInfoLog(p.id, sizeof info, nullptr, info);
            log.Error(std::string("OpenGL program does not link: ") + info);
            gl.DeleteProgram(p.id);
            p.id = 0;
            return false;
        }
        return true;
    }

    // Builds the program of one lit surface kind. The defines go in front of both stages, since
    // WATER changes the vertex shader and CUTOUT the fragment shader, and the shadow code precedes
    // the lighting that calls it.
    bool LinkSurface(Program& p, const char* defines, const char* fragment) {
        const std::string lit = std::string(kShadowReceiveGlsl) + kLighting;
        return Link(p, std::string(defines) + kWorldVertex, std::string(defines) + lit + fragment);
    }

    // Returns the mesh's GPU copy, uploading it the first time. An invalid mesh or one without
    // indices gives null and is not cached, and the callers then skip the item. The result points
    // into the map, whose elements stay put when others are added; Collect is what removes them.
    GpuMesh* Upload(const Mesh& mesh) {
        auto it = meshes.find(mesh.id());
        if (it != meshes.end()) {
            it->second.used = frame;
            return &it->second;
        }
        if (!mesh.IsValid() || mesh.indices.empty()) return nullptr;
        std::vector<float> data;
        data.reserve(mesh.positions.size() * 12);
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vector3 p = mesh.positions[i];
            // An absent stream gets a neutral value for each vertex: a normal pointing up here,
            // then white and default texture coordinates.
            const Vector3 n = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
            const Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
            const Vector2 uv = mesh.uvs.empty() ? Vector2{} : mesh.uvs[i];
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
        }
        GpuMesh g;
        gl.GenVertexArrays(1, &g.vao);
        // Bound before the index buffer, because the vertex array keeps that binding; a draw then
        // needs to bind the vertex array alone.
        gl.BindVertexArray(g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.BindBuffer(WGL_ARRAY_BUFFER, g.vbo);
        gl.BufferData(WGL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                      data.data(), WGL_STATIC_DRAW);
        gl.GenBuffers(1, &g.ibo);
        gl.BindBuffer(WGL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl.BufferData(WGL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                      mesh.indices.data(), WGL_STATIC_DRAW);
        const GLsizei stride = 12 * sizeof(float);
        // Floats per attribute, for locations 0 to 3 of the world's vertex shader. The running
        // offset is 0, 3, 6 and 10 floats, or 0, 12, 24 and 40 bytes. The sizes have to add up to
        // the 12 of the stride and follow the order of the insert above.
        const int sizes[4] = {3, 3, 4, 2};
        std::size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            gl.VertexAttribPointer(a, sizes[a], WGL_FLOAT, 0, stride,
                                   reinterpret_cast<const void*>(offset * sizeof(float)));
            gl.EnableVertexAttribArray(a);
            offset += static_cast<std::size_t>(sizes[a]);
        }
        gl.BindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh.indices.size());
        g.used = frame;
        return &(meshes[mesh.id()] = g);
    }

    // Textures of the world repeat and have mipmaps.
    GLuint TextureOf(const TexturePtr& tex) {
        if (!tex) return white;
        GpuTexture& g = textures[tex.get()];
        // Entries are found by address, and an address can be reused once its texture is gone, so
        // the owner is compared too. A stale entry keeps its GL name and gets the new picture.
        const bool stale = g.owner.expired() || g.owner.lock() != tex;
        if (g.id && !stale) {
            g.used = frame;
            return g.id;
        }
        if (!g.id) gl.GenTextures(1, &g.id);
        gl.BindTexture(WGL_TEXTURE_2D, g.id);
        // The rows follow one another without padding, whatever alignment earlier uploads left
        // set.
        gl.PixelStorei(WGL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(WGL_TEXTURE_2D, 0, static_cast<GLint>(WGL_RGBA8), tex->width(), tex->height(),
                      0, WGL_RGBA, WGL_UNSIGNED_BYTE, tex->pixels().data());
        gl.GenerateMipmap(WGL_TEXTURE_2D);
        // Trilinear filtering costs a software rasteriser twice the samples for little to see.
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_MIN_FILTER, WGL_LINEAR_MIPMAP_NEAREST);
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_MAG_FILTER, WGL_LINEAR);
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_WRAP_S, WGL_REPEAT);
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_WRAP_T, WGL_REPEAT);
        g.owner = tex;
        g.used = frame;
        return g.id;
    }

    // Binds a texture to a unit and points the named sampler at it. The uniform goes to the
    // program in use, so p has to be current. The unit stays active afterwards.
    void Bind(Program& p, const char* name, int unit, GLuint texture) {
        gl.ActiveTexture(WGL_TEXTURE0 + static_cast<GLenum>(unit));
        gl.BindTexture(WGL_TEXTURE_2D, texture);
        gl.Uniform1i(p.U(gl, name), unit);
    }

    // Gives the depth texture the wanted size and attaches it to the framebuffer; false means
    // there is nothing to draw shadows into. A map that already has the size is kept. Size 1 makes
    // the texture alone: the surface programs declare a shadow sampler, which needs a depth
    // texture behind it even when shadows are off.
    bool MakeShadowMap(int size) {
        if (shadowSize == size && shadowFbo) return true;
        if (!shadowTex) gl.GenTextures(1, &shadowTex);
        gl.BindTexture(WGL_TEXTURE_2D, shadowTex);
        gl.TexImage2D(WGL_TEXTURE_2D, 0, static_cast<GLint>(WGL_DEPTH_COMPONENT24), size, size, 0,
                      WGL_DEPTH_COMPONENT, WGL_UNSIGNED_INT_TYPE, nullptr);
        // With the comparison mode set below, linear filtering lets the hardware blend
        // neighbouring comparison results, which smooths the shadow's edge.
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_MIN_FILTER, WGL_LINEAR);
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_MAG_FILTER, WGL_LINEAR);
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_WRAP_S, WGL_CLAMP_TO_EDGE);
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_WRAP_T, WGL_CLAMP_TO_EDGE);
        // sampler2DShadow needs this mode: a lookup gives 1 where the point's depth is at most the
        // stored one, and 0 where something nearer to the light was drawn.
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_COMPARE_MODE,
                         static_cast<GLint>(WGL_COMPARE_REF_TO_TEXTURE));
        gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(WGL_LEQUAL));
        shadowSize = size;
        if (size <= 1) return true;  // the stand-in bound while no pass has a map
        if (!shadowFbo) gl.GenFramebuffers(1, &shadowFbo);
        gl.BindFramebuffer(WGL_FRAMEBUFFER, shadowFbo);
        gl.FramebufferTexture2D(WGL_FRAMEBUFFER, WGL_DEPTH_ATTACHMENT, WGL_TEXTURE_2D, shadowTex,
                                0);
        const GLenum none = WGL_NONE;
        // There is no colour attachment, so colour writing and reading are switched off; desktop
        // OpenGL 3.3 would otherwise count the framebuffer as incomplete.
        gl.DrawBuffers(1, &none);
        gl.ReadBuffer(WGL_NONE);
        const bool complete =
            gl.CheckFramebufferStatus(WGL_FRAMEBUFFER) == WGL_FRAMEBUFFER_COMPLETE;
        gl.BindFramebuffer(WGL_FRAMEBUFFER, 0);
        if (!complete) {
            log.Error("OpenGL: the shadow map could not be made; drawing without shadows");
            gl.DeleteFramebuffers(1, &shadowFbo);
            shadowFbo = 0;
            return false;
        }
        return true;
    }

    // Sends what the lit shaders share to p, which has to be the program in use. The light
    // direction is normalised here because Shade takes its dot product with the normal as a
    // cosine.
    void Uniforms(Program& p, const CameraPass& pass, const Matrix4& viewProj) {
        const Vector3 l = pass.lightDirection.normalized();
        gl.UniformMatrix4fv(p.U(gl, "uViewProj"), 1, 0, viewProj.m.data());
        gl.Uniform3f(p.U(gl, "uLightDir"), l.x, l.y, l.z);
        gl.Uniform3f(p.U(gl, "uLightColor"), pass.lightColor.r, pass.lightColor.g,
                     pass.lightColor.b);
        gl.Uniform3f(p.U(gl, "uAmbient"), pass.ambient.r, pass.ambient.g, pass.ambient.b);
        gl.Uniform3f(p.U(gl, "uCamPos"), pass.position.x, pass.position.y, pass.position.z);
        gl.Uniform3f(p.U(gl, "uFogColor"), pass.fog.color.r, pass.fog.color.g, pass.fog.color.b);
        gl.Uniform3f(p.U(gl, "uFog"), pass.fog.start, pass.fog.end, pass.fog.enabled ? 1.0f : 0.0f);
        gl.Uniform1f(p.U(gl, "uTime"), pass.environment.time);
    }

    // Hands the shadow map to the program in use, with shadows off too: left at its default unit
    // 0, the shadow sampler would share a unit with an ordinary sampler, which GL refuses at draw
    // time. kShadowUnit therefore has to differ from units 0 to 4, which the surface textures
    // take.
    void SetShadow(Program& p) {
        gl.ActiveTexture(WGL_TEXTURE0 + kShadowUnit);
        gl.BindTexture(WGL_TEXTURE_2D, shadowTex);
        gl.ActiveTexture(WGL_TEXTURE0);
        gl.Uniform1i(p.U(gl, "uShadowMap"), kShadowUnit);
        gl.UniformMatrix4fv(p.U(gl, "uShadowMatrix"), 1, 0, lightViewProj.m.data());
        // The second value is the sampling offset in texture coordinates, three quarters of a
        // texel: for a map of 1024 it is about 0.00073.
        gl.Uniform2f(p.U(gl, "uShadowOn"), shadowActive ? 1.0f : 0.0f,
                     0.75f / static_cast<float>(std::max(shadowSize, 1)));
    }

    // Frees meshes unused for more than 120 frames, and textures likewise or once their owner is
    // gone. EndFrame runs this every 60 frames, so an entry last used in frame 0 is kept at 120
    // and freed at 180.
    void Collect() {
        constexpr long long kKeepFrames = 120;
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.used > kKeepFrames) {
                // The GL objects go first, since erasing the entry loses their names.
                gl.DeleteVertexArrays(1, &it->second.vao);
                gl.DeleteBuffers(1, &it->second.vbo);
                gl.DeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.used > kKeepFrames || it->second.owner.expired()) {
                gl.DeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Programs keyed by GL id, for BindShadow on programs of other owners.
    std::unordered_map<GLuint, Program> foreign;
};

GlWorldPaths::GlWorldPaths(Log& log, ProcLoader loader, bool es)
    : impl_(std::make_unique<Impl>(log)) {
    Impl& m = *impl_;
    m.es = es;
    if (const std::string missing = m.gl.Load(loader); !missing.empty()) {
        log.Error("OpenGL function " + missing + " is missing");
        return;
    }
    // The chain stops at the first program that fails and builds none after it. The sky and the
    // two depth programs use Link directly, as they need neither the lighting nor the shadow code.
    bool ok = m.LinkSurface(m.textured, "", kTexturedFragment) &&
              m.LinkSurface(m.cutout, "#define CUTOUT\n", kTexturedFragment) &&
              m.LinkSurface(m.terrain, "", kTerrainFragment) &&
              m.LinkSurface(m.water, "#define WATER\n", kWaterFragment) &&
              m.Link(m.sky, kSkyVertex, kSkyFragment) &&
              m.Link(m.depth, kDepthVertex, kDepthFragment) &&
              m.Link(m.depthCutout, std::string("#define CUTOUT\n") + kDepthVertex,
                     std::string("#define CUTOUT\n") + kDepthFragment);
    if (!ok) return;
    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    m.gl.GenTextures(1, &m.white);
    m.gl.BindTexture(WGL_TEXTURE_2D, m.white);
    m.gl.TexImage2D(WGL_TEXTURE_2D, 0, static_cast<GLint>(WGL_RGBA8), 1, 1, 0, WGL_RGBA,
                    WGL_UNSIGNED_BYTE, whitePixel);
    m.gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_MIN_FILTER, WGL_LINEAR);
    m.gl.TexParameteri(WGL_TEXTURE_2D, WGL_TEXTURE_MAG_FILTER, WGL_LINEAR);
    m.gl.GenVertexArrays(1, &m.emptyVao);
    // Makes the 1 x 1 depth texture that SetShadow binds until a pass renders a real map.
    m.MakeShadowMap(1);
    m.ok = true;
}

GlWorldPaths::~GlWorldPaths() {
    Impl& m = *impl_;
    if (!m.ok) return;
    // Lifts the frame counter by 2^40, so that Collect sees every entry as idle and frees it.
    m.frame += 1LL << 40;
    m.Collect();
    for (Impl::Program* p :
         {&m.textured, &m.cutout, &m.terrain, &m.water, &m.sky, &m.depth, &m.depthCutout})
        m.gl.DeleteProgram(p->id);
    m.gl.DeleteTextures(1, &m.white);
    m.gl.DeleteVertexArrays(1, &m.emptyVao);
    if (m.shadowTex) m.gl.DeleteTextures(1, &m.shadowTex);
    if (m.shadowFbo) m.gl.DeleteFramebuffers(1, &m.shadowFbo);
}

bool GlWorldPaths::ok() const {
    return impl_->ok;
}

// Draws the pass's casters into the depth map as seen from the light; plain supplies vertex arrays
// for items this class does not handle. Afterwards framebuffer 0 is bound, colour writes are on
// and polygon offset is off. The viewport stays at the map's size and face culling stays disabled,
// so whatever draws next has to set those itself.
void GlWorldPaths::RenderShadowMap(const CameraPass& pass, const PlainMeshSource& plain) {
    Impl& m = *impl_;
    // Cleared first, so that each early return leaves the pass without shadows instead of with the
    // map of an earlier one.
    m.shadowActive = false;
    if (!m.ok || pass.environment.shadow.mapSize <= 0) return;
    // A positive size is brought into the range 256 to 4096: 100 becomes 256 and 8192 becomes
    // 4096.
    const int size = std::clamp(pass.environment.shadow.mapSize, 256, 4096);
    if (!m.MakeShadowMap(size)) return;
    GlW& gl = m.gl;
    // The box: a sphere half the shadow distance across, centred that far ahead of the camera
    // along its view (what the camera looks at most), so that it also holds the camera itself.
    const float radius = std::max(pass.environment.shadow.distance * 0.5f, 1.0f);
    // Row 2 of the view matrix is the camera's forward axis in the world. If it has almost no
    // length, z is used instead.
    Vector3 forward{pass.view.at(2, 0), pass.view.at(2, 1), pass.view.at(2, 2)};
    forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3{0, 0, 1};
    // With a shadow distance of 80 the radius is 40 and the centre lies 32 ahead, so the sphere
    // reaches from 8 behind the camera to 72 in front of it.
    const Vector3 center = pass.position + forward * (radius * 0.8f);
    m.lightViewProj = ShadowLightMatrix(center, radius, pass.lightDirection, size);

    gl.BindFramebuffer(WGL_FRAMEBUFFER, m.shadowFbo);
    gl.Viewport(0, 0, size, size);
    gl.ColorMask(0, 0, 0, 0);
    // glClear obeys the depth mask, so depth writing has to be on before the map is cleared.
    gl.DepthMask(1);
    gl.Clear(WGL_DEPTH_BUFFER_BIT);
    gl.Enable(WGL_DEPTH_TEST);
    gl.DepthFunc(WGL_LEQUAL);
    // Both sides of a triangle are drawn, so open or thin meshes block the light whichever way
    // they face.
    gl.Disable(WGL_CULL_FACE);
    gl.Enable(WGL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light, more on slanted faces, so that lit
    // surfaces do not fall into their own shadow.
    gl.PolygonOffset(1.5f, 3.0f);
    const float reach = radius * 1.5f;
    Impl::Program* current = nullptr;
    for (const DrawItem& item : pass.items) {
        if (!item.castsShadow || !item.mesh || item.transparent) continue;
        const Surface surface = item.material ? item.material->surface : Surface::Standard;
        // The ground and the water receive shadows but cast none.
        if (surface == Surface::Terrain || surface == Surface::Water) continue;
        // Only what stands near the box.
        const Bounds& b = item.mesh->bounds();
        const Vector3 at = item.model.MultiplyPoint3x4(b.center);
        // World size of the bounds: the half diagonal times the largest diagonal entry of the
        // matrix. The factor is at least 1, so a rotation that shrinks those entries does not
        // bring the extent below the unscaled size.
        const float extent = b.extents.magnitude() *
                             std::max({std::abs(item.model.at(0, 0)), std::abs(item.model.at(1, 1)),
                                       std::abs(item.model.at(2, 2)), 1.0f});
        // With radius 40 the reach is 60: a mesh of extent 5 is drawn with its centre 64 away and
        // skipped at 70.
        if ((at - center).magnitude() - extent > reach) continue;
        const bool cut = surface == Surface::Cutout;
        GLuint vao = 0;
        GLsizei count = 0;
        // Items with a surface of their own use the vertex arrays made here, the others the
        // caller's. Those need 32-bit indices too, as the draw call below reads them that way.
        if (Handles(item)) {
            Impl::GpuMesh* g = m.Upload(*item.mesh);
            if (!g) continue;
            vao = g->vao;
            count = g->count;
        } else {
            const PlainMesh pm = plain(*item.mesh);
            vao = pm.vao;
            count = pm.count;
        }
        if (!vao) continue;
        Impl::Program& p = cut ? m.depthCutout : m.depth;
        // A program keeps its uniforms, so the light's matrix is sent at a switch of program and
        // not for each item.
        if (current != &p) {
            current = &p;
            gl.UseProgram(p.id);
            gl.UniformMatrix4fv(p.U(gl, "uViewProj"), 1, 0, m.lightViewProj.m.data());
        }
        if (cut) m.Bind(p, "uMain", 0, m.TextureOf(item.material->mainTexture()));
        gl.UniformMatrix4fv(p.U(gl, "uModel"), 1, 0, item.model.m.data());
        gl.BindVertexArray(vao);
        gl.DrawElements(WGL_TRIANGLES, count, WGL_UNSIGNED_INT, nullptr);
    }
    gl.BindVertexArray(0);
    // The callbacks draw into the same map with the framebuffer bound, depth test on and colour
    // off. They must not add or remove casters, since that would change the vector being walked.
    for (auto& [token, caster] : m.casters)
        caster(m.lightViewProj);
    gl.Disable(WGL_POLYGON_OFFSET_FILL);
    gl.ColorMask(1, 1, 1, 1);
    gl.BindFramebuffer(WGL_FRAMEBUFFER, 0);
    // Set at the end: from here to the next call the surface programs sample this map.
    m.shadowActive = true;
}

// Fills the view with the sky, testing depth without writing it. A pass without a complete sky
// draws nothing here.
void GlWorldPaths::DrawSky(const CameraPass& pass) {
    Impl& m = *impl_;
    const auto& sky = pass.environment.sky;
    if (!m.ok || !sky || !sky->complete()) return;
    GlW& gl = m.gl;
    // The view's axes in the world, scaled to the edges of the view.
    const float sx = pass.projection.at(0, 0), sy = pass.projection.at(1, 1);
    if (sx == 0 || sy == 0) return;
    // In a perspective matrix these two entries are one over the tangent of half the view angle,
    // so dividing by them stretches the axes to the edges of the view: with sx = 0.75 the right
    // edge lies at forward plus 1.33 times the right axis.
    const Vector3 right = Vector3{pass.view.at(0, 0), pass.view.at(0, 1), pass.view.at(0, 2)} / sx;
    const Vector3 up = Vector3{pass.view.at(1, 0), pass.view.at(1, 1), pass.view.at(1, 2)} / sy;
    const Vector3 forward{pass.view.at(2, 0), pass.view.at(2, 1), pass.view.at(2, 2)};
    Impl::Program& p = m.sky;
    gl.UseProgram(p.id);
    gl.Uniform3f(p.U(gl, "uRight"), right.x, right.y, right.z);
    gl.Uniform3f(p.U(gl, "uUp"), up.x, up.y, up.z);
    gl.Uniform3f(p.U(gl, "uForward"), forward.x, forward.y, forward.z);
    gl.Uniform3f(p.U(gl, "uFogColor"), pass.fog.color.r, pass.fog.color.g, pass.fog.color.b);
    m.Bind(p, "uFront", 0, m.TextureOf(sky->front));
    m.Bind(p, "uBack", 1, m.TextureOf(sky->back));
    m.Bind(p, "uRightFace", 2, m.TextureOf(sky->right));
    m.Bind(p, "uLeftFace", 3, m.TextureOf(sky->left));
    m.Bind(p, "uTop", 4, m.TextureOf(sky->top));
    gl.ActiveTexture(WGL_TEXTURE0);
    gl.DepthMask(0);
    // The sky lies at depth 1, which is also what a cleared depth buffer holds by default, so the
    // test has to accept equal depths.
    gl.DepthFunc(WGL_LEQUAL);
    gl.BindVertexArray(m.emptyVao);
    gl.DrawArrays(WGL_TRIANGLES, 0, 3);
    gl.BindVertexArray(0);
    // Switched on again for the draws that follow and for the next clearing of the depth buffer.
    gl.DepthMask(1);
}

void GlWorldPaths::DrawGround(const CameraPass& pass) {
    // Near to far, so that the depth test spares the pixels that nearer ground already covers
    // (on rolling hills most of the farther ground is behind the nearer).
    std::vector<std::pair<float, const DrawItem*>> ground;
    for (const DrawItem& item : pass.items)
        if (IsGround(item)) {
            const Vector3 at = item.model.MultiplyPoint3x4(item.mesh->bounds().center);
            // The squared distance sorts in the same order as the distance and saves a square
            // root.
            ground.emplace_back((at - pass.position).sqrMagnitude(), &item);
        }
    std::sort(ground.begin(), ground.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, item] : ground)
        Draw(pass, *item);
}

// Accepts opaque, unfaded terrain, which hides what lies behind it and so gains from being drawn
// near to far. Material and mesh are checked first, since DrawGround reads the mesh without asking
// again.
bool GlWorldPaths::IsGround(const DrawItem& item) {
    return item.material && item.mesh && item.material->surface == Surface::Terrain &&
           !item.transparent && item.opacity >= 1;
}

// Draw and RenderShadowMap both go by this answer. Draw reads item.mesh and item.material straight
// after it, so it has to be false when either is null.
bool GlWorldPaths::Handles(const DrawItem& item) const {
    return HasOwnSurface(item);
}

// Draws one item with the program of its surface. Uniforms, shadow and textures are set anew for
// each item, so no state has to carry over from the item before. Blending, depth test and culling
// are left as the caller set them.
void GlWorldPaths::Draw(const CameraPass& pass, const DrawItem& item) {
    Impl& m = *impl_;
    if (!m.ok || !Handles(item)) return;
    Impl::GpuMesh* g = m.Upload(*item.mesh);
    if (!g) return;
    GlW& gl = m.gl;
    const Material& mat = *item.material;
    Impl::Program* p = &m.textured;
    switch (mat.surface) {
        case Surface::Standard:
            p = &m.textured;
            break;
        case Surface::Cutout:
            p = &m.cutout;
            break;
        case Surface::Terrain:
            p = &m.terrain;
            break;
        case Surface::Water:
            p = &m.water;
            break;
    }
    // Has to come before the uniforms, which GL writes into the program in use.
    gl.UseProgram(p->id);
    m.Uniforms(*p, pass, pass.projection * pass.view);
    m.SetShadow(*p);
    gl.UniformMatrix4fv(p->U(gl, "uModel"), 1, 0, item.model.m.data());
    gl.Uniform4f(p->U(gl, "uTint"), item.color.r, item.color.g, item.color.b, item.color.a);
    switch (mat.surface) {
        case Surface::Standard:
        case Surface::Cutout:
            m.Bind(*p, "uMain", 0, m.TextureOf(mat.mainTexture()));
            // The standard and cutout surfaces fade by dithering; the terrain and water shaders
            // have no uOpacity.
            gl.Uniform1f(p->U(gl, "uOpacity"), item.opacity);
            break;
        case Surface::Terrain:
            m.Bind(*p, "uGrass", 0, m.TextureOf(mat.GetTexture("_Grass")));
            m.Bind(*p, "uForest", 1, m.TextureOf(mat.GetTexture("_Forest")));
            m.Bind(*p, "uDirt", 2, m.TextureOf(mat.GetTexture("_Dirt")));
            m.Bind(*p, "uSand", 3, m.TextureOf(mat.GetTexture("_Sand")));
            m.Bind(*p, "uRock", 4, m.TextureOf(mat.GetTexture("_Rock")));
            gl.Uniform1i(p->U(gl, "uDetail"), pass.environment.groundDetail);
            break;
        case Surface::Water: {
            m.Bind(*p, "uNormal", 0, m.TextureOf(mat.GetTexture("_Normal")));
            // The waves reflect the fog colour, the same colour the sky fades to at the horizon,
            // so distant water blends into it.
            const Color s = pass.fog.color;
            gl.Uniform3f(p->U(gl, "uSkyColor"), s.r, s.g, s.b);
            break;
        }
    }
    gl.ActiveTexture(WGL_TEXTURE0);
    gl.BindVertexArray(g->vao);
    gl.DrawElements(WGL_TRIANGLES, g->count, WGL_UNSIGNED_INT, nullptr);
    gl.BindVertexArray(0);
}

// Hands the shadow map to a program of another owner, which has to declare the uniforms of
// kShadowReceiveGlsl. The caller makes the program current first, since the uniforms go to the one
// in use.
void GlWorldPaths::BindShadow(unsigned program) {
    Impl& m = *impl_;
    if (!m.ok) return;
    Impl::Program& p = m.foreign[program];
    p.id = program;
    m.SetShadow(p);
}

// The matrix of the last map rendered. A pass without shadows leaves it as it was, so it applies
// to the current pass only while shadowMapActive() is true.
const Matrix4& GlWorldPaths::lightViewProjection() const {
    return impl_->lightViewProj;
}

bool GlWorldPaths::shadowMapActive() const {
    return impl_->shadowActive;
}

// Tokens count up from 1 and are not handed out again after a removal, so an old token does not
// hit a newer caster.
int GlWorldPaths::AddShadowCaster(ShadowCaster caster) {
    const int token = impl_->nextCaster++;
    impl_->casters.emplace_back(token, std::move(caster));
    return token;
}

// A token that is not in the list removes nothing, so removing the same one twice changes nothing
// further.
void GlWorldPaths::RemoveShadowCaster(int token) {
    std::erase_if(impl_->casters, [token](const auto& c) { return c.first == token; });
}

// To be called once a frame and not once a pass, since the idle time of meshes and textures is
// counted in these calls.
void GlWorldPaths::EndFrame() {
    Impl& m = *impl_;
    ++m.frame;
    if (m.ok && m.frame % 60 == 0) m.Collect();
}

}  // namespace Engine
