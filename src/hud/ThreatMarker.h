#pragma once
// The mark over a hostile animal: a child object of the bot (named "HostileMarker" by the scene)
// whose shape, a red cone pointing down at the animal, is shown while the bot lives. Beyond
// `nearDistance` from the main camera it grows with the distance, so that it keeps the size on
// screen it has there, up to `farDistance`; while the bot winds up for a bite it pulses and
// shows `windUpMesh`.

#include "engine/core/World.h"
#include "engine/render/Mesh.h"

namespace Engine {
class MeshRenderer;
}

namespace Quillomb::Game {

class AnimalBot;

class ThreatMarker : public Engine::Behaviour {
  public:
    /// The renderer of the shape (a child of the marker) and its two looks.
    Engine::Ref<Engine::MeshRenderer> shape;
    Engine::MeshPtr calmMesh, windUpMesh;
    /// The two looks in the red-green safe palette (the colour-vision setting); when absent the
    /// normal ones are used.
    Engine::MeshPtr safeCalmMesh, safeWindUpMesh;
    /// Metres from the camera up to which the marker keeps its built size, and beyond which it
    /// grows no more.
    float nearDistance = 10;
    float farDistance = 60;
    /// Pulses per game second while the bot winds up.
    float pulseRate = 6;

    /// The bot on the parent object (taken on the first frame).
    Engine::Ref<AnimalBot> bot;

    /// The marker's scale for a camera `distance` metres away (before any pulse).
    float ScaleFor(float distance) const;
    /// Shows the marker while the bot lives, hides it on its carcass.
    void Refresh();

  protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnCloned(const Engine::CloneMap& map) override;

  private:
    float pulse_ = 0;
};

}  // namespace Quillomb::Game
