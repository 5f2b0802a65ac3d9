#pragma once
// Puts the chosen look onto the in-game animal: skin, hat, spot pattern and body values, then
// takes its portrait.

#include <memory>
#include <vector>

#include "customization/CustomizationData.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "wildlife/AnimalLook.h"

namespace Engine {
class Camera;
class RawImage;
}  // namespace Engine

namespace Quillomb::Menu::Customization {

class AnimalBody;

class PlayerCustomization : public Engine::Behaviour {
  public:
    /// The portrait's size, pixels a side.
    static constexpr int kAvatarSize = 200;
    /// The sprite name under which the latest portrait is drawn (the HUD, the family screen).
    static constexpr const char* kAvatarSprite = "playerPortrait";

    /// Shows the portrait.
    Engine::Ref<Engine::RawImage> avatar;
    /// Films the animal for the portrait; kept disabled between portraits.
    Engine::Ref<Engine::Camera> cameraAvatar;
    /// The body: its look carries the skin's colours, the hat and the spots.
    Engine::Ref<AnimalBody> playerSkinnedMeshRenderer;

    std::shared_ptr<CustomizationData> data;
    /// The last portrait (owned here; each portrait replaces it).
    Engine::TexturePtr playerTexture;

    /// Applies the whole look: the worn skin, hat and spot pattern, the body values and the
    /// build of the player's sex (its record's gender); the
    /// look of every family member (FamilyCustomization) follows. The portrait is taken on the
    /// next frame, once the renderer has drawn the new look.
    void SetCustomization();

    /// Gives the body the colours of skin `skinCurrentIndex`.
    static void ApplySkin(const std::vector<Skin>& skins, int skinCurrentIndex,
                          Game::AnimalLook& playerSkinMaterial);
    /// Hides `item`; if entry `index` exists and has a material, shows it again with a new copy
    /// of that material (never the catalogue's own). The look is marked changed.
    static void ApplySkinModification(const std::vector<Dress>& list, int index,
                                      Game::AnimalLook& look, Game::AnimalLook::Worn& item);
    /// Sets every body value as the weight of its blend shape.
    void SetAllBlendShapes(const CustomizationData::Phenotype& phenotype);
    void SetBlendShape(int blendShape, int value);
    /// Renders the portrait through `camera` now (see kAvatarSize and kAvatarSprite).
    void SetupAvatar(Engine::Camera& camera);

    /// The thirteen values in the order of the blend shapes.
    static std::array<int, 13> Values(const CustomizationData::Phenotype& phenotype);
    /// Applies `data`'s whole look (skin, hat, spots, body values) to `body`.
    static void ApplyLook(const CustomizationData& data, AnimalBody& body);

  protected:
    void Awake() override;
    void Start() override;

  private:
    Engine::Routine PortraitNextFrame();
    Engine::RoutineHandle portrait_;
};

}  // namespace Quillomb::Menu::Customization
