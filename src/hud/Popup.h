#pragma once
// A pooled floating text: stands still for its freeze time, then rises along its own up
// direction and fades out, facing the popup controller's camera, and goes back to the pool.

#include <string>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "hud/TextMesh.h"

namespace Quillomb::Game {

class PopupController;

class Popup : public Engine::Behaviour {
  public:
    /// Rising speed, world units per game second.
    float speed = 1.0f;
    Engine::Ref<TextMesh> textMesh;
    Engine::Ref<PopupController> controller;

    /// Places the popup at world `position` with `text` in `color` and starts floating.
    void Show(PopupController& controller, Engine::Vector3 position, const std::string& text,
              Engine::Color color, float time, float freezeTime);

    void OnCloned(const Engine::CloneMap& map) override { map.Remap(textMesh); }

  protected:
    void OnEnable() override;
    void Begin(PopupController& owner, Engine::Vector3 position, const std::string& text,
               Engine::Color color, float time, float freezeTime);
    /// Sets the opacity of what fades (the text; PopupXp adds its icon).
    virtual void ApplyOpacity(Engine::Color color, float opacity);

  private:
    Engine::Routine FloatAndFade(Engine::Color color, float time, float freezeTime);
    void ReleaseSelf();
};

class PopupXp : public Popup {
  public:
    /// The icon beside the text, faded with it.
    Engine::Ref<SpriteRenderer> spriteRenderer;
    Engine::Color xpColor{1, 1, 1, 1};

    /// As Popup::Show, in `xpColor`.
    void ShowXp(PopupController& controller, Engine::Vector3 position, const std::string& text,
                float time, float freezeTime);

    void OnCloned(const Engine::CloneMap& map) override {
        Popup::OnCloned(map);
        map.Remap(spriteRenderer);
    }

  protected:
    void ApplyOpacity(Engine::Color color, float opacity) override;
};

}  // namespace Quillomb::Game
