/*
 * Draws animated meshes by skinning their vertices in the vertex shader. The constructor loads the
 * GL functions and links a plain and a dithered program, BeginPass stores the camera pass and
 * frame number, and Draw uploads what the item needs and issues one indexed draw. Uploaded models
 * and textures sit in two caches, stamped with the frame of their last use, and Collect frees
 * those left idle. BeginPass has to come before Draw, which reads camera, light and fog from the
 * stored pass. When a function is missing or a program fails, ok() stays false and Draw does
 * nothing.
 */
#include "engine/render/GlSkinned.h"

#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/log/Log.h"

namespace Engine {

namespace {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLboolean = unsigned char;
using GLchar = char;
using GLsizeiptr = std::ptrdiff_t;

// The values are written out because the functions come through a loader and no GL header is
// included; they have to equal the numbers fixed by the GL standard.
constexpr GLenum GL_TRIANGLES = 0x0004, GL_UNSIGNED_SHORT = 0x1403, GL_UNSIGNED_BYTE = 0x1401,
                 GL_FLOAT = 0x1406;
constexpr GLenum GL_ARRAY_BUFFER = 0x8892, GL_ELEMENT_ARRAY_BUFFER = 0x8893,
                 GL_STATIC_DRAW = 0x88E4;
constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30, GL_VERTEX_SHADER = 0x8B31, GL_COMPILE_STATUS = 0x8B81,
                 GL_LINK_STATUS = 0x8B82;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1, GL_TEXTURE0 = 0x84C0, GL_RGBA = 0x1908, GL_RGBA8 = 0x8058,
                 GL_TEXTURE_MIN_FILTER = 0x2801, GL_TEXTURE_MAG_FILTER = 0x2800, GL_LINEAR = 0x2601,
                 GL_LINEAR_MIPMAP_LINEAR = 0x2703, GL_TEXTURE_WRAP_S = 0x2802,
                 GL_TEXTURE_WRAP_T = 0x2803, GL_REPEAT = 0x2901, GL_UNPACK_ALIGNMENT = 0x0CF5;

// Each entry gives the return type, the name without its gl prefix and the argument types. The
// list is expanded once into function pointers and once into the code that loads them, so a new GL
// call needs one new entry here and nothing else.
#define QUILLOMB_GLS_FUNCTIONS(X)                                                        \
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
    X(void, Uniform4fv, GLint, GLsizei, const GLfloat*)                                  \
    X(void, Uniform4f, GLint, GLfloat, GLfloat, GLfloat, GLfloat)                        \
    X(void, Uniform3f, GLint, GLfloat, GLfloat, GLfloat)                                 \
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
    X(void, GenerateMipmap, GLenum)                                                      \
    X(void, ActiveTexture, GLenum)                                                       \
    X(void, PixelStorei, GLenum, GLint)

// Table of GL entry points, null until Load has run. Load asks for them in list order and stops at
// the first one the loader does not know, returning its full name; an empty string means that all
// are set. After a failed load the later pointers are still null, so nothing may be called through
// the table.
struct GlS {
#define QUILLOMB_GLS_MEMBER(ret, name, ...) ret (*name)(__VA_ARGS__) = nullptr;
    QUILLOMB_GLS_FUNCTIONS(QUILLOMB_GLS_MEMBER)
#undef QUILLOMB_GLS_MEMBER
    std::string Load(GlSkinned::ProcLoader loader) {
// The name is turned into text and joined to the prefix, so CreateShader is looked up as
// glCreateShader. The return leaves Load itself.
#define QUILLOMB_GLS_LOAD(ret, name, ...)                              \
    name = reinterpret_cast<ret (*)(__VA_ARGS__)>(loader("gl" #name)); \
    if (!name) return "gl" #name;
        QUILLOMB_GLS_FUNCTIONS(QUILLOMB_GLS_LOAD)
#undef QUILLOMB_GLS_LOAD
        return {};
    }
};

// Bone gets the index as a float, rounds it and multiplies by 3 to find the first row: index 7
// reads uBones[21] to uBones[23]. GLSL builds a matrix from columns, so the rows go in as columns
// and are then transposed. The weights are not normalised here, so they have to add up to 1 or the
// mesh is distorted.
const char* kSkinnedVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aBones;
layout(location = 4) in vec4 aWeights;
uniform vec4 uBones[BONE_ROWS];
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
mat4 Bone(float index) {
    int i = int(index + 0.5) * 3;
    return transpose(mat4(uBones[i], uBones[i + 1], uBones[i + 2], vec4(0.0, 0.0, 0.0, 1.0)));
}
void main() {
    mat4 skin = Bone(aBones.x) * aWeights.x + Bone(aBones.y) * aWeights.y +
                Bone(aBones.z) * aWeights.z + Bone(aBones.w) * aWeights.w;
    vec4 w = uModel * (skin * vec4(aPos, 1.0));
    vWorld = w.xyz;
    vNormal = mat3(uModel) * (mat3(skin) * aNormal);
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

// With DITHER defined, opacity is shown by leaving pixels out: Threshold gives each pixel of a 4 x
// 4 block its own level from 1/32 to 31/32, and the pixel goes when its level reaches uOpacity. At
// 0.5 that drops 8 of 16 pixels. uFog holds start, end and an on/off factor; with start 50 and end
// 150, a point 100 away is half fog colour. The 0.001 keeps the division defined when start equals
// end.
const char* kSkinnedFragment = R"(
uniform sampler2D uSkin;
uniform sampler2D uSpots;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uTint;
uniform float uTintStrength;
uniform vec4 uSpotsColor;
uniform float uSpotsRepeat;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform float uOpacity;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
float Threshold() {
    const float m[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                  3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 p = ivec2(gl_FragCoord.xy) & 3;
    return (m[p.y * 4 + p.x] + 0.5) / 16.0;
}
// How much of the sun reaches this point: where a shadow map is looked up once the backend
// binds one.
float ShadowFactor(vec3 world) {
    return 1.0;
}
void main() {
#ifdef DITHER
    if (Threshold() >= uOpacity) discard;
#endif
    vec4 coat = texture(uSkin, vUv);
    // The tint keeps the coat's shading and markings but gives it the tint's colour.
    float shade = dot(coat.rgb, vec3(0.3, 0.59, 0.11));
    vec3 tinted = clamp(shade * 1.7 * uTint.rgb, 0.0, 1.0);
    vec3 base = mix(coat.rgb * uTint.rgb, tinted, uTintStrength);
    float spots = texture(uSpots, vUv * uSpotsRepeat).a * uSpotsColor.a;
    base = mix(base, uSpotsColor.rgb * (0.55 + 0.6 * shade), spots);
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDir), 0.0) * ShadowFactor(vWorld);
    vec3 lit = base * (uAmbient + uLightColor * d);
    float dist = length(vWorld - uCamPos);
    float f = uFog.z * clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, f), uTint.a);
}
)";

}  // namespace

struct GlSkinned::Impl {
    Log& log;
    GlS gl;
    bool es = false;
    bool ok = false;
    // One linked program with its uniform locations. These have no starting value until the
    // constructor fills them. A uniform that the program does not use, such as uOpacity without
    // DITHER, gets -1, and GL ignores writes to that location.
    struct Program {
        GLuint id = 0;
        GLint bones, model, viewProj, skin, spots, lightDir, lightColor, ambient, tint,
            tintStrength, spotsColor, spotsRepeat, camPos, fogColor, fog, opacity;
    };
    Program program[2];  // [1] faded (dithered)
    // One-pixel fallbacks: white leaves the coat's colour to the tint, and clear has alpha 0, so a
    // missing pattern adds nothing.
    GLuint white = 0, clear = 0;
    struct GpuModel {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        // Frame of the last draw that used this entry; Collect measures the idle time from it.
        long long used = 0;
    };
    // Keyed by the model's id. A cached entry is not compared with the model again, so changed
    // data needs a new id to be uploaded while the entry lives.
    std::unordered_map<std::uint64_t, GpuModel> models;
    struct GpuTexture {
        // Weak, so that the cache does not keep a texture alive. It also tells the cached texture
        // from a later one allocated at the same address, which the raw pointer used as key
        // cannot.
        std::weak_ptr<const Texture2D> owner;
        GLuint id = 0;
        long long used = 0;
    };
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    long long frame = 0;
    // Borrowed from the caller of BeginPass: the pass has to outlive the draws made with it.
    const CameraPass* pass = nullptr;
    // Scratch space for the bone rows, kept between draws so that its memory is reused.
    std::vector<float> rows;

    explicit Impl(Log& l) : log(l) {}

    // Joins version line, defines and body and compiles them; on failure the driver's message is
    // logged and 0 returned. The version line has to open the source, which is why the shader
    // texts carry none. OpenGL ES has no default float precision in fragment shaders, so its
    // variant states one.
    GLuint Compile(GLenum type, const char* body, const std::string& defines) {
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
            log.Error(std::string("OpenGL skinned shader does not compile: ") + info);
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    }

    // Compiles both stages with the same defines and links them. Returns 0 when a stage or the
    // link fails, and the constructor then leaves ok false.
    GLuint Link(const std::string& defines) {
        GLuint v = Compile(GL_VERTEX_SHADER, kSkinnedVertex, defines),
               f = Compile(GL_FRAGMENT_SHADER, kSkinnedFragment, defines);
        if (!v || !f) return 0;
        GLuint p = gl.CreateProgram();
        gl.AttachShader(p, v);
        gl.AttachShader(p, f);
        gl.LinkProgram(p);
        // A deleted shader lives on while it is attached, so the program keeps its stages and they
        // go away together with it.
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        GLint status = 0;
        gl.GetProgramiv(p, GL_LINK_STATUS, &status);
        if (!status) {
            char info[1024] = {};
            gl.GetProgramInfoLog(p, sizeof info, nullptr, info);
            log.Error(std::string("OpenGL skinned program does not link: ") + info);
            gl.DeleteProgram(p);
            return 0;
        }
        return p;
    }

    GLuint OnePixel(const unsigned char (&rgba)[4]) {
        GLuint id = 0;
        gl.GenTextures(1, &id);
        gl.BindTexture(GL_TEXTURE_2D, id);
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA8), 1, 1, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, rgba);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return id;
    }

    // Returns the model's GPU copy, made on first use and stamped with the current frame either
    // way. A model without vertices or indices gives null and no cache entry, and Draw skips it.
    // The pointer stays valid while other models are added, since unordered_map does not move its
    // elements, but Collect may end it.
    GpuModel* Upload(const SkinnedModel& m) {
        auto it = models.find(m.id());
        if (it != models.end()) {
            it->second.used = frame;
            return &it->second;
        }
        if (m.vertices.empty() || m.indices.empty()) return nullptr;
        // One vertex as GL reads it: eight floats, then four bone indices and four weights of a
        // byte each, 40 bytes in all.
        struct Packed {
            float pos[3], normal[3], uv[2];
            std::uint8_t bones[4], weights[4];
        };
        std::vector<Packed> data(m.vertices.size());
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            const SkinnedVertex& v = m.vertices[i];
            data[i] = {{v.position.x, v.position.y, v.position.z},
                       {v.normal.x, v.normal.y, v.normal.z},
                       {v.uv.x, v.uv.y},
                       {v.bones[0], v.bones[1], v.bones[2], v.bones[3]},
                       {v.weights[0], v.weights[1], v.weights[2], v.weights[3]}};
        }
        GpuModel g;
        gl.GenVertexArrays(1, &g.vao);
        // Has to be bound first: the vertex array records the index buffer and the attribute
        // pointers that are set while it is bound.
        gl.BindVertexArray(g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Packed)),
                      data.data(), GL_STATIC_DRAW);
        gl.GenBuffers(1, &g.ibo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        // Indices are 16 bits wide, which has to agree with GL_UNSIGNED_SHORT in Draw.
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint16_t)),
                      m.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(Packed);
        // With a vertex buffer bound, GL takes this pointer argument as a byte offset into the
        // buffer.
        auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
        gl.VertexAttribPointer(0, 3, GL_FLOAT, 0, stride, at(offsetof(Packed, pos)));
        gl.VertexAttribPointer(1, 3, GL_FLOAT, 0, stride, at(offsetof(Packed, normal)));
        gl.VertexAttribPointer(2, 2, GL_FLOAT, 0, stride, at(offsetof(Packed, uv)));
        // Not normalised: byte 7 arrives in the shader as 7.0, which Bone turns back into an
        // index.
        gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, 0, stride, at(offsetof(Packed, bones)));
        // Normalised: 255 arrives as 1.0, so the four bytes have to add up to 255 for a full
        // weight.
        gl.VertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, 1, stride, at(offsetof(Packed, weights)));
        for (GLuint a = 0; a < 5; ++a)
            gl.EnableVertexAttribArray(a);
        gl.BindVertexArray(0);
        g.count = static_cast<GLsizei>(m.indices.size());
        g.used = frame;
        return &(models[m.id()] = g);
    }

    // Textures of skinned models repeat (the pattern layer tiles) and are mipmapped.
    GLuint TextureOf(const std::shared_ptr<const Texture2D>& tex, GLuint fallback) {
        if (!tex) return fallback;
        // A new entry starts with id 0 and falls through to the upload. So does an entry whose
        // address now belongs to another texture; it keeps its GL name and gets the new picture.
        GpuTexture& g = textures[tex.get()];
        if (g.id && !g.owner.expired() && g.owner.lock() == tex) {
            g.used = frame;
            return g.id;
        }
        if (!g.id) gl.GenTextures(1, &g.id);
        gl.BindTexture(GL_TEXTURE_2D, g.id);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA8), tex->width(), tex->height(),
                      0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
        // The mipmap filter set below needs the smaller levels; without them the texture would be
        // incomplete.
        gl.GenerateMipmap(GL_TEXTURE_2D);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        g.owner = tex;
        g.used = frame;
        return g.id;
    }
};

GlSkinned::GlSkinned(Log& log, ProcLoader loader, bool es) : impl_(std::make_unique<Impl>(log)) {
    Impl& m = *impl_;
    m.es = es;
    if (const std::string missing = m.gl.Load(loader); !missing.empty()) {
        log.Error("OpenGL function " + missing + " is missing (skinned models are not drawn)");
        return;
    }
    // The shader's array size comes from kMaxBones, so the shader and the check in Draw share one
    // limit.
    const std::string rows = "#define BONE_ROWS " + std::to_string(kMaxBones * 3) + "\n";
    m.program[0].id = m.Link(rows);
    m.program[1].id = m.Link(rows + "#define DITHER\n");
    if (!m.program[0].id || !m.program[1].id) return;
    for (Impl::Program& p : m.program) {
        auto u = [&](const char* name) { return m.gl.GetUniformLocation(p.id, name); };
        // The values are assigned by position, so their order has to match the fields of Program.
        p = {p.id,
             u("uBones"),
             u("uModel"),
             u("uViewProj"),
             u("uSkin"),
             u("uSpots"),
             u("uLightDir"),
             u("uLightColor"),
             u("uAmbient"),
             u("uTint"),
             u("uTintStrength"),
             u("uSpotsColor"),
             u("uSpotsRepeat"),
             u("uCamPos"),
             u("uFogColor"),
             u("uFog"),
             u("uOpacity")};
    }
    const unsigned char white[4] = {255, 255, 255, 255}, clear[4] = {0, 0, 0, 0};
    m.white = m.OnePixel(white);
    m.clear = m.OnePixel(clear);
    m.ok = true;
}

GlSkinned::~GlSkinned() {
    Impl& m = *impl_;
    if (!m.ok) return;
    // A frame number 2^40 ahead makes every cached entry count as idle, so Collect frees them all.
    Collect(m.frame + (1LL << 40));
    for (const Impl::Program& p : m.program)
        m.gl.DeleteProgram(p.id);
    m.gl.DeleteTextures(1, &m.white);
    m.gl.DeleteTextures(1, &m.clear);
}

bool GlSkinned::ok() const {
    return impl_->ok;
}

void GlSkinned::BeginPass(const CameraPass& pass, long long frame) {
    impl_->pass = &pass;
    impl_->frame = frame;
}

// Checks the item, uploads what is missing, then sets the uniforms afresh, since the program may
// have served another item or pass in between. An item that fails a check is skipped without a
// message.
void GlSkinned::Draw(const DrawItem& item) {
    Impl& m = *impl_;
    if (!m.ok || !m.pass || !item.skinned || !item.skinned->model || !item.skinned->bones) return;
    const SkinnedDraw& s = *item.skinned;
    const std::vector<Matrix4>& bones = *s.bones;
    // Vertices index the shader's array by the model's bone numbers, so a pose with another bone
    // count, or with more bones than the array holds, is not drawn.
    if (bones.size() != s.model->bones.size() || bones.size() > kMaxBones) return;
    Impl::GpuModel* g = m.Upload(*s.model);
    if (!g) return;
    GlS& gl = m.gl;
    const CameraPass& pass = *m.pass;
    // Faded items take the dithered program. Full ones keep the program without discard, which
    // lets the driver test depth before shading.
    const Impl::Program& p = m.program[item.opacity < 1 ? 1 : 0];
    gl.UseProgram(p.id);
    const Matrix4 viewProj = pass.projection * pass.view;
    const Vector3 l = pass.lightDirection.normalized();
    // The 0 means no transpose, so m has to hold the matrix column by column.
    gl.UniformMatrix4fv(p.viewProj, 1, 0, viewProj.m.data());
    gl.UniformMatrix4fv(p.model, 1, 0, item.model.m.data());
    gl.Uniform3f(p.lightDir, l.x, l.y, l.z);
    gl.Uniform3f(p.lightColor, pass.lightColor.r, pass.lightColor.g, pass.lightColor.b);
    gl.Uniform3f(p.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
    gl.Uniform3f(p.camPos, pass.position.x, pass.position.y, pass.position.z);
    gl.Uniform3f(p.fogColor, pass.fog.color.r, pass.fog.color.g, pass.fog.color.b);
    gl.Uniform3f(p.fog, pass.fog.start, pass.fog.end, pass.fog.enabled ? 1.0f : 0.0f);
    gl.Uniform4f(p.tint, item.color.r, item.color.g, item.color.b, item.color.a);
    gl.Uniform1f(p.tintStrength, s.tintStrength);
    gl.Uniform4f(p.spotsColor, s.spotsColor.r, s.spotsColor.g, s.spotsColor.b,
                 s.spots ? s.spotsColor.a : 0.0f);
    gl.Uniform1f(p.spotsRepeat, s.spotsRepeat);
    gl.Uniform1f(p.opacity, item.opacity);
    // Rows 0..2 of each bone's matrix.
    m.rows.resize(bones.size() * 12);
    // Bone 2, row 1, column 3 goes to 2 * 12 + 1 * 4 + 3 = 31. The fourth row is not sent; the
    // shader puts 0 0 0 1 in its place.
    for (std::size_t b = 0; b < bones.size(); ++b)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m.rows[b * 12 + static_cast<std::size_t>(r * 4 + c)] = bones[b].at(r, c);
    gl.Uniform4fv(p.bones, static_cast<GLsizei>(bones.size() * 3), m.rows.data());
    // The unit is chosen before TextureOf runs, because an upload binds its texture to the active
    // unit. Unit 0 comes last and so stays active.
    gl.ActiveTexture(GL_TEXTURE0 + 1);
    gl.BindTexture(GL_TEXTURE_2D, m.TextureOf(s.spots, m.clear));
    gl.Uniform1i(p.spots, 1);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, m.TextureOf(s.skin, m.white));
    gl.Uniform1i(p.skin, 0);
    gl.BindVertexArray(g->vao);
    gl.DrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_SHORT, nullptr);
    gl.BindVertexArray(0);
}

// Takes over the frame number, then walks both caches. An entry goes once it has been unused for
// more than 120 frames: last used in frame 100, it survives Collect(220) and is freed by
// Collect(221).
void GlSkinned::Collect(long long frame) {
    Impl& m = *impl_;
    m.frame = frame;
    if (!m.ok) return;
    constexpr long long kKeepFrames = 120;
    for (auto it = m.models.begin(); it != m.models.end();) {
        if (frame - it->second.used > kKeepFrames) {
            m.gl.DeleteVertexArrays(1, &it->second.vao);
            m.gl.DeleteBuffers(1, &it->second.vbo);
            m.gl.DeleteBuffers(1, &it->second.ibo);
            it = m.models.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m.textures.begin(); it != m.textures.end();) {
        // A texture whose owner is gone is freed without waiting, as no draw can ask for it again.
        if (frame - it->second.used > kKeepFrames || it->second.owner.expired()) {
            m.gl.DeleteTextures(1, &it->second.id);
            it = m.textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
