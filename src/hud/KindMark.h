#pragma once
// The mark over a peaceful or cowardly animal (the hostile one's is ThreatMarker): a child object
// of the bot whose shape tells the animal's kind whatever the colours (a ball over peaceful
// animals, a diamond over cowardly ones), shown while the bot lives. Its colour follows the
// player's colour-vision setting: `mesh` in the normal palette, `safeMesh` in the red-green safe
// one. Beyond `nearDistance` from the main camera it grows with the distance, up to `farDistance`,
// as the hostile mark does.

#include "engine/core/World.h"
#include "engine/render/Mesh.h"

namespace Engine {
class MeshRenderer;
}

namespace Quillomb::Game {

class AnimalBotBase;

class KindMark : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::MeshRenderer> shape;
    Engine::MeshPtr mesh, safeMesh;
    float nearDistance = 10;
    float farDistance = 60;
    /// The bot on the parent object (taken on the first frame).
    Engine::Ref<AnimalBotBase> bot;

    /// Shows the mark while the bot lives.
    void Refresh();

  protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnCloned(const Engine::CloneMap& map) override;
};

}  // namespace Quillomb::Game
