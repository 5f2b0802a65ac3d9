#pragma once
// The mate candidate, on the candidate's (and the family consort's) object template. While the
// player has no consort it shows its marker effect and offers the make-family button to a
// player who walks into its volume; MakeFamilyConsort turns it into the family's consort. When
// a consort record exists already, it is the consort being placed at the start of a play and
// turns itself on its first frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "progression/SkillData.h"

namespace Engine {
class GameObject;
}

namespace Quillomb::Family {

class FamilyController;

class Consort : public Engine::Behaviour {
  public:
    /// The candidate's marker effect (a child of the template).
    Engine::Ref<Engine::GameObject> fx;
    Engine::Ref<FamilyController> family;

    Consort() = default;
    Consort(const Consort& other) : Behaviour(other), fx(other.fx) {}

    /// Makes this object the family's consort with the record `stats`: it gets the member
    /// components, leaves its spawner for good and drops its marker and this component.
    void MakeFamilyConsort(Skills::SkillData::CharacterPtr stats);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void Start() override;
    void OnEnable() override { playerCollidersInside_ = 0; }

  private:
    // The player's body and its attack volumes each enter and leave on their own: the button
    // shows while any of them is inside.
    int playerCollidersInside_ = 0;
};

}  // namespace Quillomb::Family
