#include "content/FamilyPortraits.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Selectables.h"
#include "family/ConsortFamily.h"

namespace Quillomb::Content {

namespace {

// Until a member has been filmed, its portrait is the bundle's picture of its kind.
void Fallback(Engine::Rendering& rendering, const char* name, const char* icon) {
    if (rendering.FindSprite(name)) return;
    if (Engine::SpritePtr source = rendering.FindSprite(icon))
        rendering.AddSprite(
            std::make_shared<Engine::Sprite>(name, source->texture(), source->rect()));
}

}  // namespace

void FamilyPortraits::Awake() {
    auto& rendering = world().Service<Engine::Rendering>();
    Fallback(rendering, kConsortSprite, "consortAvatar");
    Fallback(rendering, kBabySprite, "babyAvatar");
    // One camera for both, as the player's portrait camera frames the player's head.
    Engine::GameObject& cameraObject = world().CreateObject("FamilyPortraitCamera", &transform());
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.fieldOfView = 34;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 120;
    camera.SetEnabled(false);
    camera_ = &camera;
}

void FamilyPortraits::Start() {
    if (!openButton) return;
    const Engine::Ref<FamilyPortraits> self(this);
    listener_ = openButton->onClick.AddListener([self] {
        if (self) self->TakePortraits();
    });
    listening_ = true;
}

void FamilyPortraits::OnDestroy() {
    if (openButton && listening_) openButton->onClick.RemoveListener(listener_);
}

void FamilyPortraits::TakePortraits() {
    TakePortrait("Consort", kConsortSprite);
    TakePortrait("Baby", kBabySprite);
}

bool FamilyPortraits::TakePortrait(const std::string& memberName, const std::string& sprite) {
    Engine::Camera* camera = camera_.get();
    if (!camera) return false;
    const Engine::GameObject* member = nullptr;
    for (auto* m : world().FindObjectsOfType<Family::ConsortFamily>())
        if (m->gameObject().name == memberName) {
            member = &m->gameObject();
            break;
        }
    if (!member) return false;
    // In front of the head, a little to the left, as the player's portrait camera stands; the
    // member's own scale keeps a baby's head in the picture.
    const Engine::Transform& body = member->transform();
    Engine::Transform& eye = camera->transform();
    eye.SetPosition(body.TransformPoint({0.5f, 1.1f, 1.85f}));
    eye.LookAt(body.TransformPoint({0, 0.8f, 0.6f}));

    auto& rendering = world().Service<Engine::Rendering>();
    camera->SetEnabled(true);
    auto target = std::make_shared<Engine::RenderTexture>(kSize, kSize, 24);
    camera->targetTexture = target;
    auto picture = std::make_shared<Engine::Texture2D>(sprite, kSize, kSize);
    rendering.RenderCamera(*camera);
    const Engine::RenderTexturePtr previous = rendering.activeRenderTexture();
    rendering.SetActiveRenderTexture(target);
    rendering.ReadPixels(*picture, {0, 0, static_cast<float>(kSize), static_cast<float>(kSize)}, 0,
                         0);
    camera->targetTexture = nullptr;
    rendering.SetActiveRenderTexture(previous);
    target->Release();
    camera->SetEnabled(false);
    rendering.Apply(*picture);
    // By name: every card showing this sprite shows the new picture.
    rendering.AddSprite(std::make_shared<Engine::Sprite>(sprite, picture));
    return true;
}

}  // namespace Quillomb::Content
