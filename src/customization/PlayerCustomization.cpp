/*
 * Turns the saved customization choices into an animal's visible look and a portrait sprite. The
 * data is taken from GameData in Awake and applied in Start; SetCustomization can be called again
 * after a change. It writes colours and worn items into the body's AnimalLook, sends the body
 * values as blend shape weights, makes the family members follow, and schedules the portrait for
 * the next frame. The static methods hold no state, so ApplyLook can dress other bodies with the
 * same rules.
 */
#include "customization/PlayerCustomization.h"

#include "customization/AnimalBody.h"
#include "customization/FamilyCustomization.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Graphics.h"
#include "progression/GameData.h"
#include "progression/SkillData.h"

namespace Quillomb::Menu::Customization {

void PlayerCustomization::Awake() {
    if (const Data::GameData* hub = Data::GameData::Instance()) data = hub->customiztionData;
}

void PlayerCustomization::Start() {
    SetCustomization();
}

// The position in the array is the blend shape index: eyes is 0, ears 3 and legsBackThick 12.
// Reordering entries would send values to the wrong shapes, and the loops over kBlendShapeCount
// need that count to be at most 13.
std::array<int, 13> PlayerCustomization::Values(const CustomizationData::Phenotype& p) {
    return {p.eyes,         p.face1,          p.face2,        p.ears, p.bellyThin,
            p.bellyFat,     p.back,           p.neckThin,     p.tail, p.legsFrontThin,
            p.legsBackThin, p.legsFrontThick, p.legsBackThick};
}

// A body without a look is left untouched, weights included. The build set by SetFemale is not
// changed here.
void PlayerCustomization::ApplyLook(const CustomizationData& data, AnimalBody& body) {
    Game::AnimalLook* look = body.Look();
    if (!look) return;
    ApplySkin(data.skins, data.skinCurrentIndex, *look);
    ApplySkinModification(data.magic, data.magicCurrentIndex, *look, look->hat);
    ApplySkinModification(data.spots, data.spotCurrentIndex, *look, look->spots);
    const auto values = Values(data.phenotype);
    for (int i = 0; i < AnimalBody::kBlendShapeCount; ++i)
        body.SetBlendShapeWeight(i, static_cast<float>(values[static_cast<std::size_t>(i)]));
}

void PlayerCustomization::SetCustomization() {
    // Without data nothing further happens: the family is not updated and no portrait is
    // scheduled.
    if (!data) {
        world().log().Warning("PlayerCustomization: no customization data");
        return;
    }
    if (AnimalBody* body = playerSkinnedMeshRenderer.get()) {
        if (Game::AnimalLook* look = body->Look()) {
            ApplySkin(data->skins, data->skinCurrentIndex, *look);
            ApplySkinModification(data->magic, data->magicCurrentIndex, *look, look->hat);
            ApplySkinModification(data->spots, data->spotCurrentIndex, *look, look->spots);
        }
    }
    // Outside the look check above, so the weights are set even when the body has no look.
    SetAllBlendShapes(data->phenotype);
    if (AnimalBody* body = playerSkinnedMeshRenderer.get()) {
        const Data::GameData* hub = Data::GameData::Instance();
        const auto record = hub && hub->skillData ? hub->skillData->GetPlayerStats() : nullptr;
        // A missing hub, skill data or player record counts as not female.
        body->SetFemale(record && record->gender == Skills::SkillData::Gender::Female);
    }
    // Members read the look from GameData rather than from this object's data, so a change must be
    // in the shared data before this point.
    for (FamilyCustomization* member : world().FindObjectsOfType<FamilyCustomization>())
        member->Apply();
    // Several calls before the next frame leave one pending portrait, because each call stops the
    // routine started by the one before.
    if (cameraAvatar && gameObject().activeInHierarchy()) {
        // Retaken, not updated: a new portrait once the renderer has drawn this look.
        StopRoutine(portrait_);
        portrait_ = StartRoutine(PortraitNextFrame());
    }
}

Engine::Routine PlayerCustomization::PortraitNextFrame() {
    co_await Engine::NextFrame{};
    // The reference is resolved only after the wait, as the camera may have gone in the meantime.
    if (Engine::Camera* camera = cameraAvatar.get()) SetupAvatar(*camera);
}

void PlayerCustomization::ApplySkin(const std::vector<Skin>& skins, int skinCurrentIndex,
                                    Game::AnimalLook& playerSkinMaterial) {
    // A saved index beyond the catalogue (an edited or damaged save) keeps the colours.
    if (skinCurrentIndex < 0 || static_cast<std::size_t>(skinCurrentIndex) >= skins.size()) return;
    const Skin& skin = skins[static_cast<std::size_t>(skinCurrentIndex)];
    playerSkinMaterial.color = skin.color;
    playerSkinMaterial.secondaryColor = skin.secondaryColor;
    playerSkinMaterial.MarkChanged();
}

void PlayerCustomization::ApplySkinModification(const std::vector<Dress>& list, int index,
                                                Game::AnimalLook& look,
                                                Game::AnimalLook::Worn& item) {
    // Hidden first, so an index out of range or an entry without a material ends as wearing
    // nothing. With three entries, index 2 is the last that can show; -1 and 3 both hide the item.
    // ApplySkin differs: there a bad index keeps what was set.
    item.shown = false;
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
        const Dress& entry = list[static_cast<std::size_t>(index)];
        if (entry.materialAsset) {
            item.shown = true;
            item.material = std::make_shared<Engine::Material>(*entry.materialAsset);
        }
    }
    // Marked in the hidden case too, since taking an item off is also a change.
    look.MarkChanged();
}

void PlayerCustomization::SetAllBlendShapes(const CustomizationData::Phenotype& phenotype) {
    const auto values = Values(phenotype);
    for (int i = 0; i < AnimalBody::kBlendShapeCount; ++i)
        SetBlendShape(i, values[static_cast<std::size_t>(i)]);
}

void PlayerCustomization::SetBlendShape(int blendShape, int value) {
    if (AnimalBody* body = playerSkinnedMeshRenderer.get())
        body->SetBlendShapeWeight(blendShape, static_cast<float>(value));
}

void PlayerCustomization::SetupAvatar(Engine::Camera& camera) {
    auto& rendering = world().Service<Engine::Rendering>();
    camera.SetEnabled(true);
    // The target lives only for this call, while playerTexture keeps the pixels afterwards.
    auto target = std::make_shared<Engine::RenderTexture>(kAvatarSize, kAvatarSize, 24);
    camera.targetTexture = target;
    playerTexture = std::make_shared<Engine::Texture2D>("PlayerAvatar", kAvatarSize, kAvatarSize);
    rendering.RenderCamera(camera);
    // Remembered so that the render target in use before the portrait can be put back below.
    const Engine::RenderTexturePtr previous = rendering.activeRenderTexture();
    rendering.SetActiveRenderTexture(target);
    rendering.ReadPixels(*playerTexture,
                         {0, 0, static_cast<float>(kAvatarSize), static_cast<float>(kAvatarSize)},
                         0, 0);
    // Detached from the camera and from the rendering service before Release, so neither still
    // points at the released target.
    camera.targetTexture = nullptr;
    rendering.SetActiveRenderTexture(previous);
    target->Release();
    camera.SetEnabled(false);
    rendering.Apply(*playerTexture);
    // By name, so that each portrait replaces the last one wherever it is shown.
    rendering.AddSprite(std::make_shared<Engine::Sprite>(kAvatarSprite, playerTexture));
    if (avatar) avatar->texture = kAvatarSprite;
}

}  // namespace Quillomb::Menu::Customization
