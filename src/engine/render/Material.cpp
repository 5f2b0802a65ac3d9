/*
 * Keeps a material's textures in a table by property name; setting null removes the entry, so a
 * stored property holds a real texture and lookups answer nullptr for the rest.
 */
#include "engine/render/Material.h"

namespace Engine {

void Material::SetTexture(std::string_view property, TexturePtr texture) {
    if (!texture) {
        if (auto it = textures_.find(property); it != textures_.end()) textures_.erase(it);
        return;
    }
    textures_.insert_or_assign(std::string(property), std::move(texture));
}

TexturePtr Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

}  // namespace Engine
