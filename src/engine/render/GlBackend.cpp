/*
 * Draws frames through OpenGL functions found at run time: camera passes go to the screen or to a
 * render texture, and UI triangles go on top. BeginFrame advances the frame number and stores the
 * screen size, DrawPass and DrawUi then draw, and EndFrame publishes the counts and now and then
 * frees idle GPU copies. Meshes, textures and targets are copied to the GPU on first use and kept
 * in maps that compare a revision or a size to tell when a copy is out of date. Ground, sky,
 * shadows, textured surfaces and skinned models are passed on to GlWorldPaths and GlSkinned, which
 * change GL state too.
 */
#include "engine/render/GlBackend.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/render/DrawBatches.h"
#include "engine/render/GlSkinned.h"
#include "engine/render/GlWorldPaths.h"

namespace Engine {

namespace {

// The few OpenGL types, constants and functions the backend uses (no GL header needed).
using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLchar = char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;
using GLubyte = unsigned char;

// These values are handed to the driver unchanged, so each must equal the number the OpenGL
// standard gives that name.
constexpr GLenum GL_DEPTH_BUFFER_BIT = 0x100, GL_COLOR_BUFFER_BIT = 0x4000;
constexpr GLenum GL_TRIANGLES = 0x0004, GL_UNSIGNED_INT = 0x1405, GL_UNSIGNED_BYTE = 0x1401,
                 GL_FLOAT = 0x1406;
constexpr GLenum GL_DEPTH_TEST = 0x0B71, GL_BLEND = 0x0BE2, GL_CULL_FACE = 0x0B44, GL_BACK = 0x0405,
                 GL_CW = 0x0900;
constexpr GLenum GL_SRC_ALPHA = 0x0302, GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_LEQUAL = 0x0203;
constexpr GLenum GL_ARRAY_BUFFER = 0x8892, GL_ELEMENT_ARRAY_BUFFER = 0x8893,
                 GL_STATIC_DRAW = 0x88E4, GL_STREAM_DRAW = 0x88E0;
constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30, GL_VERTEX_SHADER = 0x8B31, GL_COMPILE_STATUS = 0x8B81,
                 GL_LINK_STATUS = 0x8B82;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1, GL_TEXTURE0 = 0x84C0, GL_RGBA = 0x1908, GL_RGBA8 = 0x8058,
                 GL_TEXTURE_MIN_FILTER = 0x2801, GL_TEXTURE_MAG_FILTER = 0x2800, GL_LINEAR = 0x2601,
                 GL_TEXTURE_WRAP_S = 0x2802, GL_TEXTURE_WRAP_T = 0x2803, GL_CLAMP_TO_EDGE = 0x812F,
                 GL_UNPACK_ALIGNMENT = 0x0CF5, GL_PACK_ALIGNMENT = 0x0D05;
constexpr GLenum GL_FRAMEBUFFER = 0x8D40, GL_RENDERBUFFER = 0x8D41, GL_COLOR_ATTACHMENT0 = 0x8CE0,
                 GL_DEPTH_ATTACHMENT = 0x8D00, GL_DEPTH_COMPONENT24 = 0x81A6,
                 GL_DEPTH_COMPONENT16 = 0x81A5, GL_FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum GL_VERSION = 0x1F02, GL_RENDERER = 0x1F01;

// One row per function: return type, name without the gl prefix, then the parameter types. Gl
// expands the table twice, once into pointer members and once into the code that loads them, so a
// new row is enough to add a function. It also makes that function required, because one failed
// lookup keeps the whole backend from becoming ok.
#define QUILLOMB_GL_FUNCTIONS(X)                                                         \
    X(void, Viewport, GLint, GLint, GLsizei, GLsizei)                                    \
    X(void, ClearColor, GLfloat, GLfloat, GLfloat, GLfloat)                              \
    X(void, Clear, GLbitfield)                                                           \
    X(void, Finish)                                                                      \
    X(void, Enable, GLenum)                                                              \
    X(void, Disable, GLenum)                                                             \
    X(void, BlendFunc, GLenum, GLenum)                                                   \
    X(void, DepthMask, GLboolean)                                                        \
    X(void, DepthFunc, GLenum)                                                           \
    X(const GLubyte*, GetString, GLenum)                                                 \
    X(GLuint, CreateShader, GLenum)                                                      \
    X(void, ShaderSource, GLuint, GLsizei, const GLchar* const*, const GLint*)           \
    X(void, CompileShader, GLuint)                                                       \
    X(void, GetShaderiv, GLuint, GLenum, GLint*)                                         \
    X(void, GetShaderInfoLog, GLuint, GLsizei, GLsizei*, GLchar*)                        \
    X(void, DeleteShader, GLuint)                                                        \
    X(GLuint, CreateProgram)                                                             \
    X(void, AttachShader, GLuint, GLuint)                                                \
    X(void, BindAttribLocation, GLuint, GLuint, const GLchar*)                           \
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
    X(void, DrawElementsInstanced, GLenum, GLsizei, GLenum, const void*, GLsizei)        \
    X(void, VertexAttribDivisor, GLuint, GLuint)                                         \
    X(void, CullFace, GLenum)                                                            \
    X(void, FrontFace, GLenum)                                                           \
    X(void, GenTextures, GLsizei, GLuint*)                                               \
    X(void, BindTexture, GLenum, GLuint)                                                 \
    X(void, DeleteTextures, GLsizei, const GLuint*)                                      \
    X(void, TexImage2D, GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,   \
      const void*)                                                                       \
    X(void, TexParameteri, GLenum, GLenum, GLint)                                        \
    X(void, ActiveTexture, GLenum)                                                       \
    X(void, PixelStorei, GLenum, GLint)                                                  \
    X(void, ReadPixels, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)           \
    X(void, GenFramebuffers, GLsizei, GLuint*)                                           \
    X(void, BindFramebuffer, GLenum, GLuint)                                             \
    X(void, DeleteFramebuffers, GLsizei, const GLuint*)                                  \
    X(void, FramebufferTexture2D, GLenum, GLenum, GLenum, GLuint, GLint)                 \
    X(GLenum, CheckFramebufferStatus, GLenum)                                            \
    X(void, GenRenderbuffers, GLsizei, GLuint*)                                          \
    X(void, BindRenderbuffer, GLenum, GLuint)                                            \
    X(void, DeleteRenderbuffers, GLsizei, const GLuint*)                                 \
    X(void, RenderbufferStorage, GLenum, GLenum, GLsizei, GLsizei)                       \
    X(void, FramebufferRenderbuffer, GLenum, GLenum, GLenum, GLuint)

// The table of loaded functions. The pointers start as null and are set by Load in table order, so
// after a failed Load those from the missing one onwards are still null and must not be called.
struct Gl {
#define QUILLOMB_GL_MEMBER(ret, name, ...) ret (*name)(__VA_ARGS__) = nullptr;
    QUILLOMB_GL_FUNCTIONS(QUILLOMB_GL_MEMBER)
#undef QUILLOMB_GL_MEMBER

    // The name of the first function that could not be loaded, or empty.
    std::string Load(GlBackend::ProcLoader loader) {
// The #name operator joins on to "gl", so the Viewport row looks up "glViewport". The return
// leaves Load at the first null pointer.
#define QUILLOMB_GL_LOAD(ret, name, ...)                               \
    name = reinterpret_cast<ret (*)(__VA_ARGS__)>(loader("gl" #name)); \
    if (!name) return "gl" #name;
        QUILLOMB_GL_FUNCTIONS(QUILLOMB_GL_LOAD)
#undef QUILLOMB_GL_LOAD
        return {};
    }
};

// The attribute locations here must agree with the pointers set in Upload: 0 to 2 advance per
// vertex, 3 to 8 per instance. Tint and opacity are the same for all vertices of an instance, so
// they are passed on flat, without interpolation. There is no version line because Compile puts it
// in front.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
// Per instance: the model matrix by columns, the material's colour and the opacity.
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iTint;
layout(location = 8) in float iOpacity;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out vec4 vTint;
flat out float vOpacity;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(model) * aNormal;
    vColor = aColor;
    vTint = iTint;
    vOpacity = iOpacity;
    gl_Position = uViewProj * w;
}
)";

// ShadowFactor is not defined here; the prelude given to Link has to supply it. Fog blends by
// distance: with start 50, end 150 and fog on, a point 100 away gets (100 - 50) / 100 = 0.5 of the
// fog colour. Unlit items skip both light and fog. In the dither table an entry k gives the
// threshold (k + 0.5) / 16, so opacity 0.5 drops entries 8 to 15, half of the pixels, while
// opacity 1 drops none.
const char* kMeshFragment = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform float uUnlit;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
flat in vec4 vTint;
flat in float vOpacity;
out vec4 fragColor;
// A 4 x 4 ordered-dither threshold for the pixel: a faded item (drawn by the program built
// with DITHER) leaves out the pixels whose threshold is at or above its opacity, the same ones
// every frame (no sorting, no blending). The other items are drawn by a program without the
// discard, which keeps the driver's early depth test.
float Threshold() {
    const float m[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                  3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 p = ivec2(gl_FragCoord.xy) & 3;
    return (m[p.y * 4 + p.x] + 0.5) / 16.0;
}
void main() {
#ifdef DITHER
    if (Threshold() >= vOpacity) discard;
#endif
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDir), 0.0) * ShadowFactor(vWorld, n);
    vec4 base = vColor * vTint;
    vec3 lit = base.rgb * (uAmbient + uLightColor * d);
    float dist = length(vWorld - uCamPos);
    float f = uFog.z * clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = uUnlit > 0.5 ? base : vec4(mix(lit, uFogColor, f), base.a);
}
)";

// Turns pixel positions into clip space with the origin at the bottom left: on an 800 x 600 screen
// (0, 0) becomes (-1, -1), (400, 300) becomes (0, 0) and (800, 600) becomes (1, 1). The division
// needs a screen size above zero, which BeginFrame guarantees.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is multiplied by the vertex colour, so a batch without a texture can use the same
// program with a white pixel bound.
const char* kUiFragment = R"(
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

}  // namespace

// Holds the GL state behind the public class. The structs below keep bare GL names and have no
// destructors, so dropping one from a map frees nothing on the GPU; Collect, FreeTarget and the
// backend's destructor make the delete calls, and these need the GL context to be current.
struct GlBackend::Impl {
    Log& log;
    Gl gl;
    // Chooses the shader header in Compile, so it has to be set before the first Link.
    bool es = false;
    // Becomes true as the constructor's last step. The methods that draw or read pixels return
    // early while it is false, so past that check they can rely on the programs, buffers and
    // helper objects being there.
    bool ok = false;
    struct MeshProgram {
        GLuint id = 0;
        // Uniform locations, looked up once after linking. The constructor fills them by position
        // in a braced list, so the order here and there must stay the same.
        GLint viewProj, lightDir, lightColor, ambient, camPos, fogColor, fog, unlit;
    };
    // [0] draws items as they are, [1] faded ones (see Threshold in the shader).
    MeshProgram mesh[2];
    GLuint uiProgram = 0;
    GLint uiScreen = -1, uiTex = -1;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0, white = 0;
    // The per-instance data of the batch being drawn (see DrawBatches.h).
    GLuint instanceVbo = 0;
    // Kept between batches so that its memory is reused; DrawPass clears and refills it for each
    // batch of plain items.
    std::vector<float> instanceData;
    // Sixteen floats for the model matrix, four for the colour and one for the opacity: 16 + 4 + 1
    // = 21, or 84 bytes per instance. The attribute offsets in Upload and the order of the inserts
    // in DrawPass both depend on this layout.
    static constexpr int kInstanceFloats = 21;
    // The counts of the frame in progress. BeginFrame resets them and EndFrame copies them to
    // lastFrame, so readers of lastFrame see whole frames.
    FrameStats counting;
    int width = 1, height = 1;
    // The clock for the caches: each entry stores the frame in which it was last used, and Collect
    // compares the two.
    long long frame = 0;

    // The GPU copy of one mesh. The revision is that of the mesh when its arrays were last copied;
    // a different one makes Upload fill the buffers again.
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        long long used = 0;
        std::uint64_t revision = 0;
    };
    // Keyed by the mesh's id and not by its address, so no pointer to a mesh is kept here.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    // The GPU copy of one texture. The weak pointer does not keep the texture alive; it shows
    // whether the address used as the key still belongs to the same object.
    struct GpuTexture {
        std::weak_ptr<const Texture2D> owner;
        std::uint64_t revision = 0;
        GLuint id = 0;
        long long used = 0;
    };
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    // The framebuffer made for a render texture, with the size and depth bits it was made for.
    // BindTarget builds it anew when any of the three changes.
    struct GpuTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0, depthBits = 0;
        long long used = 0;
    };
    // The pointer serves as a key and is not followed, since its render texture may be gone by the
    // time Collect walks the map.
    std::unordered_map<const RenderTexture*, GpuTarget> targets;
    std::unique_ptr<GlSkinned> skinned;

    // Textured surfaces, ground, water, sky and the shadow map.
    std::unique_ptr<GlWorldPaths> world;

    explicit Impl(Log& l) : log(l) {}

    // Builds the source as version header, defines, then body, as GLSL wants the #version line
    // ahead of everything else. The ES header also sets a float precision, because ES fragment
    // shaders have no default one. Returns 0 after logging the driver's message when the shader
    // does not compile.
    GLuint Compile(GLenum type, const char* body, const char* defines) {
        const std::string source =
            std::string(es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") +
            defines + body;
        GLuint s = gl.CreateShader(type);
        const char* text = source.c_str();
        gl.ShaderSource(s, 1, &text, nullptr);
        gl.CompileShader(s);
        GLint status = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &status);
        if (!status) {
            char info[1024] = {};
            gl.GetShaderInfoLog(s, sizeof info, nullptr, info);
            log.Error(std::string("OpenGL shader does not compile: ") + info);
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    }

    // Both stages get the defines, but only the fragment stage gets the prelude, which comes after
    // the defines and before the body so that the body can call its functions. Returns 0 if either
    // stage or the link fails, with the reason logged.
    GLuint Link(const char* vs, const char* fs, const char* defines = "",
                const char* fragmentPrelude = "") {
        GLuint v = Compile(GL_VERTEX_SHADER, vs, defines),
               f = Compile(GL_FRAGMENT_SHADER, fs,
                           (std::string(defines) + fragmentPrelude).c_str());
        if (!v || !f) return 0;
        GLuint p = gl.CreateProgram();
        gl.AttachShader(p, v);
        gl.AttachShader(p, f);
        gl.LinkProgram(p);
        // A shader deleted while attached is only marked; it lives until its program is deleted.
        // So the program alone has to be kept and freed.
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        GLint status = 0;
        gl.GetProgramiv(p, GL_LINK_STATUS, &status);
        if (!status) {
            char info[1024] = {};
            gl.GetProgramInfoLog(p, sizeof info, nullptr, info);
            log.Error(std::string("OpenGL program does not link: ") + info);
            gl.DeleteProgram(p);
            return 0;
        }
        return p;
    }

    // The mesh's arrays into `g`'s buffers (interleaved position, normal, colour).
    void Fill(GpuMesh& g, const Mesh& mesh, GLenum usage) {
        // Ten floats, or 40 bytes, per vertex. A mesh without normals gets up vectors and one
        // without colours gets white, which leaves the item's tint unchanged. An array that is not
        // empty is read at each vertex index, so it needs an entry for every position.
        std::vector<float> data;
        data.reserve(mesh.positions.size() * 10);
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vector3 p = mesh.positions[i];
            const Vector3 n = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
            const Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
        }
        // The vertex array must be bound before the index buffer, because the index buffer binding
        // is stored in whichever vertex array is bound. Unbinding it at the end keeps later index
        // buffer binds from changing this mesh.
        gl.BindVertexArray(g.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                      data.data(), usage);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                      mesh.indices.data(), usage);
        gl.BindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh.indices.size());
    }

    // Returns the GPU copy of the mesh, making or refilling it if needed, or null when a new or
    // changed mesh is invalid or has no indices. The pointer leads into the map: adding other
    // meshes does not move it, but it is dead once Collect erases the entry. Each successful call
    // also marks the mesh as used in this frame, which keeps it from being collected.
    GpuMesh* Upload(const Mesh& mesh) {
        auto it = meshes.find(mesh.id());
        if (it != meshes.end() && it->second.revision == mesh.revision) {
            it->second.used = frame;
            return &it->second;
        }
        if (!mesh.IsValid() || mesh.indices.empty()) return nullptr;
        if (it != meshes.end()) {
            // Refilled in place: the same buffers take the new arrays.
            it->second.used = frame;
            // Only the buffer contents are replaced. The buffer names stay the same, so the
            // attribute pointers stored in the vertex array still hold and need no second setup.
            // The usage hint changes to stream because a mesh that changed once may change again.
            it->second.revision = mesh.revision;
            Fill(it->second, mesh, GL_STREAM_DRAW);
            return &it->second;
        }
        GpuMesh g;
        gl.GenVertexArrays(1, &g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.GenBuffers(1, &g.ibo);
        g.revision = mesh.revision;
        Fill(g, mesh, GL_STATIC_DRAW);
        // Fill left no vertex array bound, so it is bound again to store the attribute layout:
        // position at byte 0, normal at byte 12 and colour at byte 24 of each 40-byte vertex.
        gl.BindVertexArray(g.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const GLsizei stride = 10 * sizeof(float);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, 0, stride, reinterpret_cast<const void*>(0));
        gl.VertexAttribPointer(1, 3, GL_FLOAT, 0, stride,
                               reinterpret_cast<const void*>(3 * sizeof(float)));
        gl.VertexAttribPointer(2, 4, GL_FLOAT, 0, stride,
                               reinterpret_cast<const void*>(6 * sizeof(float)));
        for (GLuint a = 0; a < 3; ++a)
            gl.EnableVertexAttribArray(a);
        // Attributes 3 to 8 come from the instance buffer, one set per instance.
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // VertexAttribPointer stores the array buffer bound at the time of the call, so every
        // mesh's vertex array refers to the one shared instance buffer. That buffer must therefore
        // exist before the first upload and keep its name; DrawPass replaces just its contents.
        const GLsizei instanceStride = kInstanceFloats * sizeof(float);
        for (GLuint a = 3; a <= 8; ++a) {
            const GLint size = a == 8 ? 1 : 4;
            // Attribute 3 starts at byte 0, attribute 4 at byte 16, the colour in 7 at byte 64 and
            // the opacity in 8 at byte 80, where a single float completes the 84 bytes.
            gl.VertexAttribPointer(a, size, GL_FLOAT, 0, instanceStride,
                                   reinterpret_cast<const void*>((a - 3) * 4 * sizeof(float)));
            gl.EnableVertexAttribArray(a);
            // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
            gl.VertexAttribDivisor(a, 1);
        }
        gl.BindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh.indices.size());
        g.used = frame;
        return &(meshes[mesh.id()] = g);
    }

    // Returns the GL texture for `tex`, uploading it when it is new or its revision differs. The
    // revision comes from the caller, so a changed picture is noticed only if the number passed
    // here changes with it. On the cached path nothing is bound, which is why the caller binds the
    // result itself.
    GLuint TextureOf(const std::shared_ptr<const Texture2D>& tex, std::uint64_t revision) {
        // White leaves the vertex colour as it is when the UI shader multiplies the two.
        if (!tex) return white;
        GpuTexture& g = textures[tex.get()];
        // The key is an address, and a new texture can be allocated where a freed one used to be.
        // The owner check catches that even if the revisions happen to match. A fresh entry has an
        // empty owner, so it counts as stale too.
        const bool stale = g.owner.expired() || g.owner.lock() != tex;
        if (g.id && !stale && g.revision == revision) {
            g.used = frame;
            return g.id;
        }
        if (!g.id) gl.GenTextures(1, &g.id);
        gl.BindTexture(GL_TEXTURE_2D, g.id);
        // Rows are read without padding, whatever alignment was set earlier.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA8), tex->width(), tex->height(),
                      0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
        // No mipmaps are uploaded, and OpenGL's default minifying filter needs them; without this
        // line the texture would be incomplete and could not be sampled properly.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g.owner = tex;
        g.revision = revision;
        g.used = frame;
        return g.id;
    }

    // Leaves the framebuffer of `rt` bound and returns true, building it first if there is none or
    // its size or depth has changed. On failure the screen is bound again and false is returned.
    bool BindTarget(RenderTexture& rt) {
        GpuTarget& t = targets[&rt];
        t.used = frame;
        if (t.fbo && t.w == rt.width() && t.h == rt.height() && t.depthBits == rt.depth()) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            return true;
        }
        // Does nothing for a new entry, whose names are still 0; otherwise it frees the
        // attachments of the old size.
        FreeTarget(t);
        t.w = rt.width();
        t.h = rt.height();
        t.depthBits = rt.depth();
        gl.GenFramebuffers(1, &t.fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl.GenTextures(1, &t.color);
        gl.BindTexture(GL_TEXTURE_2D, t.color);
        // The null pointer reserves storage without filling it.
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA8), t.w, t.h, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        // Exactly 16 asks for a 16-bit depth buffer and any other positive value for a 24-bit one.
        // At 0 there is no depth buffer, and the depth test then passes for every pixel.
        if (t.depthBits > 0) {
            gl.GenRenderbuffers(1, &t.depth);
            gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
            gl.RenderbufferStorage(GL_RENDERBUFFER,
                                   t.depthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                                   t.w, t.h);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                       t.depth);
        }
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log.Error("OpenGL: a render texture could not be made");
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        return true;
    }

    void FreeTarget(GpuTarget& t) {
        if (t.fbo) gl.DeleteFramebuffers(1, &t.fbo);
        if (t.color) gl.DeleteTextures(1, &t.color);
        if (t.depth) gl.DeleteRenderbuffers(1, &t.depth);
        // Zeroed names let BindTarget build into the same entry and make a second call harmless.
        t.fbo = t.color = t.depth = 0;
    }

    // Frees what was not used for a while (its owner is most likely gone).
    void Collect() {
        // EndFrame calls this every 60 frames, so an idle entry is freed 121 to 180 frames after
        // its last use. One last used in frame 59 goes in frame 180, but one last used in frame 60
        // has waited just 120 frames by then and stays until frame 240.
        constexpr long long kKeepFrames = 120;
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.used > kKeepFrames) {
                gl.DeleteVertexArrays(1, &it->second.vao);
                gl.DeleteBuffers(1, &it->second.vbo);
                gl.DeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            // Textures can go early, since their weak pointer tells when the owner is gone. Meshes
            // and targets have no such link and have to wait out the idle time.
            if (frame - it->second.used > kKeepFrames || it->second.owner.expired()) {
                gl.DeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = targets.begin(); it != targets.end();) {
            if (frame - it->second.used > kKeepFrames) {
                FreeTarget(it->second);
                it = targets.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Loads the functions, then makes the programs, buffers and helpers. Any early return leaves ok
// false, and the object then exists but draws nothing. The GL context must already be current.
GlBackend::GlBackend(Log& log, ProcLoader loader, bool es) : impl_(std::make_unique<Impl>(log)) {
    Impl& m = *impl_;
    m.es = es;
    if (const std::string missing = m.gl.Load(loader); !missing.empty()) {
        log.Error("OpenGL function " + missing + " is missing");
        return;
    }
    m.world = std::make_unique<GlWorldPaths>(log, loader, es);
    if (!m.world->ok()) return;
    // Two programs from the same source: only the second has DITHER defined and so contains the
    // discard. The shadow prelude supplies the ShadowFactor function that the fragment shader
    // calls.
    m.mesh[0].id = m.Link(kMeshVertex, kMeshFragment, "", GlWorldPaths::kShadowReceiveGlsl);
    m.mesh[1].id =
        m.Link(kMeshVertex, kMeshFragment, "#define DITHER\n", GlWorldPaths::kShadowReceiveGlsl);
    m.uiProgram = m.Link(kUiVertex, kUiFragment);
    m.skinned = std::make_unique<GlSkinned>(log, loader, es);
    if (!m.mesh[0].id || !m.mesh[1].id || !m.uiProgram) return;
    for (Impl::MeshProgram& p : m.mesh) {
        auto u = [&](const char* name) { return m.gl.GetUniformLocation(p.id, name); };
        // The order follows MeshProgram's fields. A uniform that the driver optimised away gives
        // -1, which the glUniform calls silently ignore.
        p = {p.id,         u("uViewProj"), u("uLightDir"), u("uLightColor"), u("uAmbient"),
             u("uCamPos"), u("uFogColor"), u("uFog"),      u("uUnlit")};
    }
    // Made before any mesh can be uploaded, because Upload stores this buffer's name in each
    // vertex array.
    m.gl.GenBuffers(1, &m.instanceVbo);
    m.uiScreen = m.gl.GetUniformLocation(m.uiProgram, "uScreen");
    m.uiTex = m.gl.GetUniformLocation(m.uiProgram, "uTex");
    m.gl.GenVertexArrays(1, &m.uiVao);
    m.gl.BindVertexArray(m.uiVao);
    m.gl.GenBuffers(1, &m.uiVbo);
    m.gl.GenBuffers(1, &m.uiIbo);
    // Bound while the UI vertex array is bound, so the array remembers the index buffer and,
    // through the pointers below, the vertex buffer. DrawUi then only has to bind the array and
    // refill both buffers.
    m.gl.BindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    m.gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
    const GLsizei stride = sizeof(UiVertex);
    // The offsets are taken from UiVertex itself, so fields may be moved, but the component counts
    // of 2, 2 and 4 floats must still fit their types.
    m.gl.VertexAttribPointer(0, 2, GL_FLOAT, 0, stride,
                             reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    m.gl.VertexAttribPointer(1, 2, GL_FLOAT, 0, stride,
                             reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    m.gl.VertexAttribPointer(2, 4, GL_FLOAT, 0, stride,
                             reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    for (GLuint a = 0; a < 3; ++a)
        m.gl.EnableVertexAttribArray(a);
    m.gl.BindVertexArray(0);
    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    m.gl.GenTextures(1, &m.white);
    m.gl.BindTexture(GL_TEXTURE_2D, m.white);
    m.gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA8), 1, 1, 0, GL_RGBA,
                    GL_UNSIGNED_BYTE, whitePixel);
    m.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    m.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m.ok = true;
}

// Needs the GL context to be current. The helpers are reset here explicitly so that they go at a
// fixed point among the delete calls, instead of later with impl_.
GlBackend::~GlBackend() {
    Impl& m = *impl_;
    if (!m.ok) return;
    // The jump is far beyond the 120 frames Collect allows, so one call empties all three maps.
    m.frame += 1LL << 40;  // everything counts as unused
    m.Collect();
    m.skinned.reset();
    for (const Impl::MeshProgram& p : m.mesh)
        m.gl.DeleteProgram(p.id);
    m.gl.DeleteProgram(m.uiProgram);
    m.gl.DeleteVertexArrays(1, &m.uiVao);
    m.gl.DeleteBuffers(1, &m.uiVbo);
    m.gl.DeleteBuffers(1, &m.uiIbo);
    m.gl.DeleteBuffers(1, &m.instanceVbo);
    m.gl.DeleteTextures(1, &m.white);
    m.world.reset();
}

bool GlBackend::ok() const {
    return impl_->ok;
}

// Depends on the GetString pointer and not on ok, so it can still name the driver when a later
// function was missing or a shader failed. A null answer from the driver becomes "?".
std::string GlBackend::description() const {
    if (!impl_->gl.GetString) return "OpenGL (not loaded)";
    auto str = [&](GLenum e) {
        const GLubyte* s = impl_->gl.GetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + str(GL_VERSION) + " (" + str(GL_RENDERER) + ")";
}

void GlBackend::BeginFrame(int width, int height) {
    Impl& m = *impl_;
    // Makes no GL calls, so it needs no ok check. A minimised window may report a size of 0;
    // raising it to 1 keeps the UI shader from dividing by zero and the read-back buffers from
    // being empty.
    ++m.frame;
    m.counting = {};
    m.width = std::max(width, 1);
    m.height = std::max(height, 1);
}

void GlBackend::ClearScreen(Color c) {
    Impl& m = *impl_;
    if (!m.ok) return;
    m.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m.gl.Viewport(0, 0, m.width, m.height);
    // glClear obeys the depth mask, so with depth writes off the depth buffer would keep its old
    // contents.
    m.gl.DepthMask(1);
    m.gl.ClearColor(c.r, c.g, c.b, 1);
    m.gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws one camera: shadow map, clear, ground, solid items, sky, then see-through items. With a
// target, the picture is also copied back into the render texture's pixels. Leaves blending, the
// depth test and culling off and depth writes on.
void GlBackend::DrawPass(const CameraPass& pass) {
    Impl& m = *impl_;
    if (!m.ok) return;
    Gl& gl = m.gl;
    // Comes before the pass binds its own framebuffer and viewport, which replace whatever is
    // bound here. The callback goes through Upload, so the shadow map and the main drawing share
    // one copy of each mesh; a mesh that can't be uploaded gives an empty PlainMesh.
    m.world->RenderShadowMap(pass, [&m](const Mesh& mesh) {
        const Impl::GpuMesh* g = m.Upload(mesh);
        return g ? GlWorldPaths::PlainMesh{g->vao, g->count} : GlWorldPaths::PlainMesh{};
    });
    int w = m.width, h = m.height;
    if (pass.target) {
        if (!m.BindTarget(*pass.target)) return;
        w = pass.target->width();
        h = pass.target->height();
    } else {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    gl.Viewport(0, 0, w, h);
    gl.DepthMask(1);
    // Colour and depth are cleared separately, so a pass that clears only depth draws over the
    // picture of an earlier pass. On the screen the alpha is forced to 1, while a target keeps the
    // alpha the pass asks for.
    GLbitfield clear = 0;
    if (pass.clearColor) {
        gl.ClearColor(pass.clear.r, pass.clear.g, pass.clear.b, pass.target ? pass.clear.a : 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) gl.Clear(clear);

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    // Vectors are columns, so the view is applied first and the projection second. The matrix goes
    // to the shader untransposed, which means Matrix4 stores its values column by column.
    const Matrix4 viewProj = pass.projection * pass.view;
    const Vector3 l = pass.lightDirection.normalized();
    const Impl::MeshProgram* current = nullptr;
    // Sets the program and the values that stay the same for the whole pass, but only when the
    // program changes. `current` must be set to null after anything else may have bound a program,
    // or the next plain batch would be drawn with the wrong one.
    auto use = [&](const Impl::MeshProgram& p) {
        if (current == &p) return;
        current = &p;
        gl.UseProgram(p.id);
        gl.UniformMatrix4fv(p.viewProj, 1, 0, viewProj.m.data());
        gl.Uniform3f(p.lightDir, l.x, l.y, l.z);
        gl.Uniform3f(p.lightColor, pass.lightColor.r, pass.lightColor.g, pass.lightColor.b);
        gl.Uniform3f(p.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
        gl.Uniform3f(p.camPos, pass.position.x, pass.position.y, pass.position.z);
        gl.Uniform3f(p.fogColor, pass.fog.color.r, pass.fog.color.g, pass.fog.color.b);
        gl.Uniform3f(p.fog, pass.fog.start, pass.fog.end, pass.fog.enabled ? 1.0f : 0.0f);
        m.world->BindShadow(p.id);
    };
    // The ground first (near to far). The items come sorted: the solid ones as they are, then
    // the faded solid ones, then the transparent ones far to near; each batch of plain items is
    // one instanced draw. The sky goes behind the solid items (only the pixels they left are
    // shaded) and in front of nothing see-through.
    bool blending = false, culling = false, sky = !pass.clearColor;
    const auto drawSky = [&] {
        if (sky) return;
        sky = true;
        if (culling) {
            gl.Disable(GL_CULL_FACE);
            culling = false;
        }
        m.world->DrawSky(pass);
        current = nullptr;
    };
    m.world->DrawGround(pass);
    // Passes the frame number along, the same clock that EndFrame later gives to the skinned
    // models' Collect.
    m.skinned->BeginPass(pass, m.frame);
    for (const DrawBatch& batch : BatchItems(pass.items)) {
        // The first item speaks for its batch in mesh, culling, program and unlit setting, so
        // items grouped together must agree on these. Only the matrix, colour and opacity are read
        // item by item.
        const DrawItem& first = pass.items[batch.first];
        // The first transparent batch triggers the sky, while blending is still off. Later calls
        // return at once.
        if (first.transparent) drawSky();
        // DrawGround has already drawn these.
        if (GlWorldPaths::IsGround(first)) continue;
        if (first.skinned) {
            // A skinned model is a batch of its own, drawn with its own program and both faces.
            if (culling) {
                gl.Disable(GL_CULL_FACE);
                culling = false;
            }
            m.skinned->Draw(first);
            current = nullptr;
            ++m.counting.draws;
            continue;
        }
        // Turned on once and left on, which works because the transparent items come last. With
        // depth writes off, see-through surfaces do not hide one another, while the depth test
        // still hides them behind solid ones.
        if (first.transparent && !blending) {
            gl.Enable(GL_BLEND);
            gl.DepthMask(0);
            blending = true;
        }
        if (first.transparent) {
            // Additive items carry their colour premultiplied by its alpha.
            if (first.additive)
                gl.BlendFunc(GL_ONE, GL_ONE);
            else
                gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (m.world->Handles(first)) {
            // Textured, cut-out and water surfaces: their own programs, one item at a time.
            if (culling) {
                gl.Disable(GL_CULL_FACE);
                culling = false;
            }
            for (std::size_t i = batch.first; i < batch.first + batch.count; ++i)
                m.world->Draw(pass, pass.items[i]);
            current = nullptr;
            // These items and skinned models add to the draw count but not to the triangle count;
            // only plain batches and the UI add to both.
            m.counting.draws += static_cast<int>(batch.count);
            continue;
        }
        Impl::GpuMesh* g = m.Upload(*first.mesh);
        if (!g) continue;
        // `culling` mirrors the GL state, so the calls are made only on a change. Every branch
        // that turns culling off must update it as well, or this test would skip a needed call.
        if (first.cullBack != culling) {
            if (first.cullBack) {
                // Space is left-handed (x right, y up, z forward) while OpenGL's window space
                // is right-handed: a triangle counter-clockwise seen from outside in the world
                // reaches the screen clockwise.
                gl.Enable(GL_CULL_FACE);
                gl.FrontFace(GL_CW);
                gl.CullFace(GL_BACK);
            } else {
                gl.Disable(GL_CULL_FACE);
            }
            culling = first.cullBack;
        }
        // Phase 1 takes the dithering program. Solid and transparent items share the other one, so
        // a transparent item's opacity value has no effect there and its alpha decides the blend.
        const Impl::MeshProgram& p = m.mesh[DrawPhaseOf(first) == 1 ? 1 : 0];
        use(p);
        gl.Uniform1f(p.unlit, first.unlit ? 1.0f : 0.0f);
        auto& data = m.instanceData;
        // Clearing keeps the memory. Each item then adds 16 matrix floats, 4 for the colour and 1
        // for the opacity, so a batch of 3 items fills 63 floats, or 252 bytes.
        data.clear();
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const DrawItem& item = pass.items[i];
            data.insert(data.end(), item.model.m.begin(), item.model.m.end());
            data.insert(data.end(),
                        {item.color.r, item.color.g, item.color.b, item.color.a, item.opacity});
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                      data.data(), GL_STREAM_DRAW);
        gl.BindVertexArray(g->vao);
        gl.DrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr,
                                 static_cast<GLsizei>(batch.count));
        ++m.counting.draws;
        // Three indices make a triangle: 36 indices drawn for 5 instances count as 12 x 5 = 60.
        m.counting.triangles +=
            static_cast<long long>(g->count / 3) * static_cast<long long>(batch.count);
    }
    if (culling) gl.Disable(GL_CULL_FACE);
    // Draws the sky in a pass that had no transparent items; otherwise it is already done.
    drawSky();
    gl.BindVertexArray(0);
    // Depth writes must be back on, or the next depth clear would have no effect.
    gl.DepthMask(1);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);

    if (pass.target) {
        RenderTexture& rt = *pass.target;
        // Copies the picture to main memory, which makes the CPU wait until the GPU has drawn it,
        // so a pass with a target costs more than its drawing alone.
        auto& px = rt.MutablePixels();
        px.resize(static_cast<std::size_t>(w) * h * 4);
        // Rows are written without padding, matching the w * h * 4 bytes reserved.
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // OpenGL's rows run bottom to top; ours top to bottom.
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        std::vector<std::uint8_t> tmp(row);
        // Swaps rows from the outside inwards and stops at the middle. With a height of 5, rows 0
        // and 4 and rows 1 and 3 change places, and row 2 stays.
        for (int y = 0; y < h / 2; ++y) {
            std::uint8_t* a = px.data() + static_cast<std::size_t>(y) * row;
            std::uint8_t* b = px.data() + static_cast<std::size_t>(h - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
        // Called once the rows are in their final order, so the texture is not marked before its
        // pixels are complete.
        rt.MarkRendered();
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Draws the UI on the screen over whatever is there, with no depth test, so a later batch covers
// an earlier one. All batches share one vertex and one index buffer, filled once per call. Does
// nothing for an empty list.
void GlBackend::DrawUi(const UiDrawList& list) {
    Impl& m = *impl_;
    if (!m.ok || list.empty()) return;
    Gl& gl = m.gl;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, m.width, m.height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.UseProgram(m.uiProgram);
    gl.Uniform2f(m.uiScreen, static_cast<float>(m.width), static_cast<float>(m.height));
    // The sampler reads texture unit 0, so that unit must be the active one when the textures are
    // bound in the loop.
    gl.Uniform1i(m.uiTex, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(m.uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                  list.vertices.data(), GL_STREAM_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                  list.indices.data(), GL_STREAM_DRAW);
    for (const UiBatch& b : list.batches) {
        if (b.indexCount == 0) continue;
        // TextureOf may upload and bind on the way; binding its result here covers the cached
        // case, where it binds nothing.
        gl.BindTexture(GL_TEXTURE_2D, m.TextureOf(b.texture, b.revision));
        // The last argument is a byte offset into the index buffer: a batch starting at index 6
        // begins at byte 24.
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(b.firstIndex * sizeof(std::uint32_t)));
        ++m.counting.draws;
        m.counting.triangles += b.indexCount / 3;
    }
    gl.BindVertexArray(0);
    gl.Disable(GL_BLEND);
}

// Publishes the frame's counts, so it belongs after the last draw. Cleaning up on every 60th frame
// saves walking the maps each time.
void GlBackend::EndFrame() {
    lastFrame = impl_->counting;
    if (impl_->ok && impl_->frame % 60 == 0) {
        impl_->Collect();
        impl_->skinned->Collect(impl_->frame);
    }
    // Tested on its own and not through ok, because `world` stays null if the functions could not
    // be loaded but may exist when a later step failed.
    if (impl_->world) impl_->world->EndFrame();
}

// Blocks until the GPU has completed all commands issued so far.
void GlBackend::Finish() {
    if (impl_->ok) impl_->gl.Finish();
}

// Copies the screen into `out` as RGBA bytes, top row first, using the size given to BeginFrame.
// Returns false and leaves the arguments untouched when the backend is not ok. Like the read-back
// in DrawPass, it waits for the GPU.
bool GlBackend::ReadScreen(std::vector<std::uint8_t>& out, int& width, int& height) {
    Impl& m = *impl_;
    if (!m.ok) return false;
    width = m.width;
    height = m.height;
    out.resize(static_cast<std::size_t>(width) * height * 4);
    m.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    m.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // The same row swap as in DrawPass, since OpenGL delivers the bottom row first.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = out.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = out.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(b == a ? tmp.data() : a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Blending also changes the alpha stored in the framebuffer, so without this an image made
    // from `out` could show see-through spots. Alpha is every fourth byte, starting at 3.
    for (std::size_t i = 3; i < out.size(); i += 4)
        out[i] = 255;  // the screen is opaque
    return true;
}

}  // namespace Engine
