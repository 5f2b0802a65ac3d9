#pragma once
// A backing panel behind a HUD text that shows only while the text does: the text's owner
// switches the text on and off, the backing follows it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"

namespace Quillomb::Content {

class TextBacking : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::Image> backing;

  protected:
    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }
    void OnCloned(const Engine::CloneMap& map) override;

  private:
    void Follow();
};

}  // namespace Quillomb::Content
