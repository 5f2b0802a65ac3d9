#include "engine/render/GlBackend.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "engine/log/Log.h"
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

constexpr GLenum GL_DEPTH_BUFFER_BIT = 0x100, GL_COLOR_BUFFER_BIT = 0x4000;
constexpr GLenum GL_TRIANGLES = 0x0004, GL_UNSIGNED_INT = 0x1405, GL_UNSIGNED_BYTE = 0x1401,
                 GL_FLOAT = 0x1406;
constexpr GLenum GL_DEPTH_TEST = 0x0B71, GL_BLEND = 0x0BE2, GL_CULL_FACE = 0x0B44;
constexpr GLenum GL_SRC_ALPHA = 0x0302, GL_ONE_MINUS_SRC_ALPHA = 0x0303;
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

struct Gl {
#define QUILLOMB_GL_MEMBER(ret, name, ...) ret (*name)(__VA_ARGS__) = nullptr;
    QUILLOMB_GL_FUNCTIONS(QUILLOMB_GL_MEMBER)
#undef QUILLOMB_GL_MEMBER

    // The name of the first function that could not be loaded, or empty.
    std::string Load(GlBackend::ProcLoader loader) {
#define QUILLOMB_GL_LOAD(ret, name, ...)                               \
    name = reinterpret_cast<ret (*)(__VA_ARGS__)>(loader("gl" #name)); \
    if (!name) return "gl" #name;
        QUILLOMB_GL_FUNCTIONS(QUILLOMB_GL_LOAD)
#undef QUILLOMB_GL_LOAD
        return {};
    }
};

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uTint;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform float uUnlit;
uniform float uOpacity;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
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
    if (Threshold() >= uOpacity) discard;
#endif
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDir), 0.0) * ShadowFactor(vWorld, n);
    vec4 base = vColor * uTint;
    vec3 lit = base.rgb * (uAmbient + uLightColor * d);
    float dist = length(vWorld - uCamPos);
    float f = uFog.z * clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = uUnlit > 0.5 ? base : vec4(mix(lit, uFogColor, f), base.a);
}
)";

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

struct GlBackend::Impl {
    Log& log;
    Gl gl;
    bool es = false;
    bool ok = false;
    struct MeshProgram {
        GLuint id = 0;
        GLint model, viewProj, lightDir, lightColor, ambient, tint, camPos, fogColor, fog, unlit,
            opacity;
    };
    // [0] draws items as they are, [1] faded ones (see Threshold in the shader).
    MeshProgram mesh[2];
    GLuint uiProgram = 0;
    GLint uiScreen = -1, uiTex = -1;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0, white = 0;
    int width = 1, height = 1;
    long long frame = 0;

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        long long used = 0;
    };
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    struct GpuTexture {
        std::weak_ptr<const Texture2D> owner;
        std::uint64_t revision = 0;
        GLuint id = 0;
        long long used = 0;
    };
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    struct GpuTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0, depthBits = 0;
        long long used = 0;
    };
    std::unordered_map<const RenderTexture*, GpuTarget> targets;

    // Textured surfaces, ground, water, sky and the shadow map.
    std::unique_ptr<GlWorldPaths> world;

    explicit Impl(Log& l) : log(l) {}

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

    GpuMesh* Upload(const Mesh& mesh) {
        auto it = meshes.find(mesh.id());
        if (it != meshes.end()) {
            it->second.used = frame;
            return &it->second;
        }
        if (!mesh.IsValid() || mesh.indices.empty()) return nullptr;
        std::vector<float> data;
        data.reserve(mesh.positions.size() * 10);
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vector3 p = mesh.positions[i];
            const Vector3 n = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
            const Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
        }
        GpuMesh g;
        gl.GenVertexArrays(1, &g.vao);
        gl.BindVertexArray(g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                      data.data(), GL_STATIC_DRAW);
        gl.GenBuffers(1, &g.ibo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                      mesh.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 10 * sizeof(float);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, 0, stride, reinterpret_cast<const void*>(0));
        gl.VertexAttribPointer(1, 3, GL_FLOAT, 0, stride,
                               reinterpret_cast<const void*>(3 * sizeof(float)));
        gl.VertexAttribPointer(2, 4, GL_FLOAT, 0, stride,
                               reinterpret_cast<const void*>(6 * sizeof(float)));
        for (GLuint a = 0; a < 3; ++a)
            gl.EnableVertexAttribArray(a);
        gl.BindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh.indices.size());
        g.used = frame;
        return &(meshes[mesh.id()] = g);
    }

    GLuint TextureOf(const std::shared_ptr<const Texture2D>& tex, std::uint64_t revision) {
        if (!tex) return white;
        GpuTexture& g = textures[tex.get()];
        const bool stale = g.owner.expired() || g.owner.lock() != tex;
        if (g.id && !stale && g.revision == revision) {
            g.used = frame;
            return g.id;
        }
        if (!g.id) gl.GenTextures(1, &g.id);
        gl.BindTexture(GL_TEXTURE_2D, g.id);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA8), tex->width(), tex->height(),
                      0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g.owner = tex;
        g.revision = revision;
        g.used = frame;
        return g.id;
    }

    bool BindTarget(RenderTexture& rt) {
        GpuTarget& t = targets[&rt];
        t.used = frame;
        if (t.fbo && t.w == rt.width() && t.h == rt.height() && t.depthBits == rt.depth()) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            return true;
        }
        FreeTarget(t);
        t.w = rt.width();
        t.h = rt.height();
        t.depthBits = rt.depth();
        gl.GenFramebuffers(1, &t.fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl.GenTextures(1, &t.color);
        gl.BindTexture(GL_TEXTURE_2D, t.color);
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA8), t.w, t.h, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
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
        t.fbo = t.color = t.depth = 0;
    }

    // Frees what was not used for a while (its owner is most likely gone).
    void Collect() {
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

GlBackend::GlBackend(Log& log, ProcLoader loader, bool es) : impl_(std::make_unique<Impl>(log)) {
    Impl& m = *impl_;
    m.es = es;
    if (const std::string missing = m.gl.Load(loader); !missing.empty()) {
        log.Error("OpenGL function " + missing + " is missing");
        return;
    }
    m.world = std::make_unique<GlWorldPaths>(log, loader, es);
    if (!m.world->ok()) return;
    m.mesh[0].id = m.Link(kMeshVertex, kMeshFragment, "", GlWorldPaths::kShadowReceiveGlsl);
    m.mesh[1].id =
        m.Link(kMeshVertex, kMeshFragment, "#define DITHER\n", GlWorldPaths::kShadowReceiveGlsl);
    m.uiProgram = m.Link(kUiVertex, kUiFragment);
    if (!m.mesh[0].id || !m.mesh[1].id || !m.uiProgram) return;
    for (Impl::MeshProgram& p : m.mesh) {
        auto u = [&](const char* name) { return m.gl.GetUniformLocation(p.id, name); };
        p = {p.id,          u("uModel"),  u("uViewProj"), u("uLightDir"), u("uLightColor"),
             u("uAmbient"), u("uTint"),   u("uCamPos"),   u("uFogColor"), u("uFog"),
             u("uUnlit"),   u("uOpacity")};
    }
    m.uiScreen = m.gl.GetUniformLocation(m.uiProgram, "uScreen");
    m.uiTex = m.gl.GetUniformLocation(m.uiProgram, "uTex");
    m.gl.GenVertexArrays(1, &m.uiVao);
    m.gl.BindVertexArray(m.uiVao);
    m.gl.GenBuffers(1, &m.uiVbo);
    m.gl.GenBuffers(1, &m.uiIbo);
    m.gl.BindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    m.gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
    const GLsizei stride = sizeof(UiVertex);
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

GlBackend::~GlBackend() {
    Impl& m = *impl_;
    if (!m.ok) return;
    m.frame += 1LL << 40;  // everything counts as unused
    m.Collect();
    for (const Impl::MeshProgram& p : m.mesh)
        m.gl.DeleteProgram(p.id);
    m.gl.DeleteProgram(m.uiProgram);
    m.gl.DeleteVertexArrays(1, &m.uiVao);
    m.gl.DeleteBuffers(1, &m.uiVbo);
    m.gl.DeleteBuffers(1, &m.uiIbo);
    m.gl.DeleteTextures(1, &m.white);
    m.world.reset();
}

bool GlBackend::ok() const {
    return impl_->ok;
}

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
    ++m.frame;
    m.width = std::max(width, 1);
    m.height = std::max(height, 1);
}

void GlBackend::ClearScreen(Color c) {
    Impl& m = *impl_;
    if (!m.ok) return;
    m.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m.gl.Viewport(0, 0, m.width, m.height);
    m.gl.DepthMask(1);
    m.gl.ClearColor(c.r, c.g, c.b, 1);
    m.gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlBackend::DrawPass(const CameraPass& pass) {
    Impl& m = *impl_;
    if (!m.ok) return;
    Gl& gl = m.gl;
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
    const Matrix4 viewProj = pass.projection * pass.view;
    const Vector3 l = pass.lightDirection.normalized();
    const Impl::MeshProgram* current = nullptr;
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
    // The solid items as they are, then the faded solid ones, then the transparent ones in
    // their order (far to near).
    bool blending = false;
    m.world->DrawGround(pass);
    for (int phase = 0; phase < 3; ++phase) {
        // The sky behind the solid items (only the pixels they left are shaded), in front of
        // nothing see-through.
        if (phase == 2 && pass.clearColor) {
            m.world->DrawSky(pass);
            current = nullptr;
        }
        for (const DrawItem& item : pass.items) {
            const bool faded = item.opacity < 1;
            if (phase != (item.transparent ? 2 : faded ? 1 : 0) || !item.mesh) continue;
            if (phase == 2 && !blending) {
                gl.Enable(GL_BLEND);
                gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                gl.DepthMask(0);
                blending = true;
            }
            if (GlWorldPaths::IsGround(item)) continue;
            if (m.world->Handles(item)) {
                m.world->Draw(pass, item);
                current = nullptr;
                continue;
            }
            Impl::GpuMesh* g = m.Upload(*item.mesh);
            if (!g) continue;
            const Impl::MeshProgram& p = m.mesh[faded ? 1 : 0];
            use(p);
            gl.UniformMatrix4fv(p.model, 1, 0, item.model.m.data());
            gl.Uniform4f(p.tint, item.color.r, item.color.g, item.color.b, item.color.a);
            gl.Uniform1f(p.unlit, item.unlit ? 1.0f : 0.0f);
            gl.Uniform1f(p.opacity, item.opacity);
            gl.BindVertexArray(g->vao);
            gl.DrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
        }
    }
    gl.BindVertexArray(0);
    gl.DepthMask(1);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);

    if (pass.target) {
        RenderTexture& rt = *pass.target;
        auto& px = rt.MutablePixels();
        px.resize(static_cast<std::size_t>(w) * h * 4);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // OpenGL's rows run bottom to top; ours top to bottom.
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        std::vector<std::uint8_t> tmp(row);
        for (int y = 0; y < h / 2; ++y) {
            std::uint8_t* a = px.data() + static_cast<std::size_t>(y) * row;
            std::uint8_t* b = px.data() + static_cast<std::size_t>(h - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
        rt.MarkRendered();
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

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
        gl.BindTexture(GL_TEXTURE_2D, m.TextureOf(b.texture, b.revision));
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(b.firstIndex * sizeof(std::uint32_t)));
    }
    gl.BindVertexArray(0);
    gl.Disable(GL_BLEND);
}

void GlBackend::EndFrame() {
    if (impl_->ok && impl_->frame % 60 == 0) impl_->Collect();
    if (impl_->world) impl_->world->EndFrame();
}

void GlBackend::Finish() {
    if (impl_->ok) impl_->gl.Finish();
}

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
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = out.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = out.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(b == a ? tmp.data() : a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (std::size_t i = 3; i < out.size(); i += 4)
        out[i] = 255;  // the screen is opaque
    return true;
}

}  // namespace Engine
