#pragma once
// The OpenGL backend: draws the frames of the Rendering service with OpenGL 3.3 core or
// OpenGL ES 3.0 (the same shaders with another version line). Functions are loaded through a
// loader the window gives (SDL_GL_GetProcAddress); a context must be current on the calling
// thread for the backend's whole life.
//
// Meshes are flat shaded by one directional light plus ambient, with their vertex colours times
// the material colour, and fade into the fog colour with distance. Transparent items are blended
// by alpha without writing depth. Meshes and textures are uploaded once and kept while their
// owners live (meshes by id; textures by identity and revision).

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace Engine {

class Log;

class GlBackend : public RenderBackend {
  public:
    using ProcLoader = void* (*)(const char* name);

    /// Loads the functions and builds the shaders; ok() tells whether it worked (the reason is
    /// logged). `es` selects the OpenGL ES 3.0 shader dialect.
    GlBackend(Log& log, ProcLoader loader, bool es);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    bool ok() const;
    /// "OpenGL <version> (<renderer>)" of the context.
    std::string description() const;

    void BeginFrame(int width, int height) override;
    void DrawPass(const CameraPass& pass) override;
    void ClearScreen(Color color) override;
    void DrawUi(const UiDrawList& list) override;
    void EndFrame() override;
    /// Waits until the driver has carried out every command given so far (glFinish). Runs
    /// that draw without waiting for the screen call it every few frames, so that a software
    /// driver does not pile up frames in memory.
    void Finish();
    bool ReadScreen(std::vector<std::uint8_t>& out, int& width, int& height) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
