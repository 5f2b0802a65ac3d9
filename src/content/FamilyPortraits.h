#pragma once
// The family screen's portraits of the consort and of the babies: pictures of the animals
// themselves, taken as the player's portrait is (a camera in front of the head, rendered once),
// each time the screen opens, and drawn under sprite names of their own. Until an animal has
// been filmed its name shows the heart or the paw of the sprites bundle.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class Camera;
class GameObject;
}  // namespace Engine

namespace Quillomb::Content {

class FamilyPortraits : public Engine::Behaviour {
  public:
    static constexpr const char* kConsortSprite = "consortPortrait";
    static constexpr const char* kBabySprite = "babyPortrait";
    /// Pixels a side.
    static constexpr int kSize = 200;

    /// Opens the family screen: the portraits are taken as it opens.
    Engine::Ref<Engine::Button> openButton;

    /// Films the first family member called `memberName` ("Consort", "Baby") into the sprite
    /// `sprite`; false when there is none.
    bool TakePortrait(const std::string& memberName, const std::string& sprite);
    /// Both portraits.
    void TakePortraits();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::Ref<Engine::Camera> camera_;
    Engine::EventToken listener_{};
    bool listening_ = false;
};

}  // namespace Quillomb::Content
