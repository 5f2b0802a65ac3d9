#pragma once
// Materials: a colour, named textures ("_MainTex" is the main one) and whether the surface is
// see-through. Materials are shared through MaterialPtr; a renderer that needs its own copy makes
// one (Renderer::material()), and `std::make_shared<Material>(other)` copies one explicitly. A
// copy shares the texture objects but not the table, so changing a copy's textures or colour
// never changes the original.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Texture2D.h"
#include "engine/math/Math.h"
#include "engine/render/RenderEnvironment.h"

namespace Engine {

class Material {
  public:
    static constexpr std::string_view kMainTex = "_MainTex";

    explicit Material(std::string materialName = "Default", Color materialColor = Color::white())
        : name(std::move(materialName)), color(materialColor) {}

    std::string name;
    /// Multiplies the vertex colours (and the main texture when the renderer draws one).
    Color color = Color::white();
    /// Drawn after the solid surfaces, blended by alpha, without writing depth.
    bool transparent = false;
    /// Drawn in its own colours whatever the light (markers, bars): no shading, no fog.
    bool unlit = false;
    /// Drawn see-through, its colour added to what is behind it (glows, sparkles); implies
    /// `transparent`.
    bool additive = false;
    /// How the backend shades it (RenderEnvironment.h): plain, textured, cut out, ground, water.
    Surface surface = Surface::Standard;
    /// Whether it casts a shadow in the sun's shadow map (solid surfaces only).
    bool castsShadow = true;

    /// Sets texture property `property` (nullptr removes it).
    void SetTexture(std::string_view property, TexturePtr texture);
    /// The texture of `property`, or nullptr.
    TexturePtr GetTexture(std::string_view property) const;
    bool HasTexture(std::string_view property) const { return GetTexture(property) != nullptr; }
    TexturePtr mainTexture() const { return GetTexture(kMainTex); }
    void SetMainTexture(TexturePtr texture) { SetTexture(kMainTex, std::move(texture)); }

  private:
    std::map<std::string, TexturePtr, std::less<>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace Engine
