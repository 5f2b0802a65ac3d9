/*
 * Keeps one flag, controlling_, for who has the controls, and changes it only in Take and Leave. A
 * click goes through Toggle to one of them, while Update forces Leave when either side is lost and
 * otherwise shows the button by distance and condition.
 */
#include "content/RobotControl.h"

#include <cmath>

#include "character/Character.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/locomotion/AnimalInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ThirdPersonCamera.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "player/Player.h"
#include "player/PlayerInput.h"

namespace Quillomb::Content {

void RobotControl::Start() {
    if (Engine::Button* b = button.get()) b->onClick.AddListener(this, &RobotControl::Toggle);
    Show(false, kTakeKey);
}

void RobotControl::OnDestroy() {
    if (Engine::Button* b = button.get()) b->onClick.RemoveListener(this, &RobotControl::Toggle);
}

Engine::AnimalInput* RobotControl::AnimalInputOf() const {
    Game::Player* p = player.get();
    return p ? p->gameObject().GetComponent<Engine::AnimalInput>() : nullptr;
}

// False when either character is missing, so callers that test it first may then use both
// references.
bool RobotControl::InRange() const {
    const Game::Character* r = robot.get();
    const Game::Player* p = player.get();
    if (!r || !p) return false;
    const Engine::Vector3 d = r->transform().position() - p->transform().position();
    // Height is ignored: offsets of 1 east, 5 up and 2 north give about 2.24, within the default
    // 3.
    return std::sqrt(d.x * d.x + d.z * d.z) <= range;
}

bool RobotControl::Take() {
    Game::PlayerInput* input = robotInput.get();
    Engine::AnimalInput* animalInput = AnimalInputOf();
    if (controlling_ || !input || !animalInput || !InRange() || player->IsDead() || robot->IsDown())
        return false;
    controlling_ = true;
    // The animal's input goes off before the robot's comes on, so the two never steer at once.
    animalInput->SetEnabled(false);
    input->SetEnabled(true);
    if (Engine::ThirdPersonCamera* cam = camera.get()) cam->target = &robot->transform();
    Show(true, kLeaveKey);
    return true;
}

// Each reference is checked separately, since this also runs after the robot or the animal has
// been destroyed.
void RobotControl::Leave() {
    if (!controlling_) return;
    controlling_ = false;
    if (Game::PlayerInput* input = robotInput.get()) input->SetEnabled(false);
    if (Game::Character* r = robot.get()) {
        // Nothing of the last steering stays behind: the robot stands.
        r->SetHorizontal(0);
        r->SetVertical(0);
        r->SetJump(false);
        r->SetAttack(false);
        // The vertical speed is kept, so a robot left in mid-air goes on falling.
        if (Engine::Rigidbody* body = r->rb.get()) body->SetVelocity({0, body->velocity().y, 0});
    }
    if (Engine::AnimalInput* animalInput = AnimalInputOf()) animalInput->SetEnabled(true);
    if (Engine::ThirdPersonCamera* cam = camera.get())
        if (Game::Player* p = player.get()) cam->target = &p->transform();
    Show(InRange(), kTakeKey);
}

void RobotControl::Toggle() {
    if (controlling_)
        Leave();
    else
        Take();
}

void RobotControl::Update() {
    if (controlling_) {
        if (!robot || !player || player->IsDead() || robot->IsDown()) Leave();
        return;
    }
    const bool near = InRange() && !player->IsDead() && !robot->IsDown();
    // Acts only when visibility changes, which avoids a text lookup every frame.
    if (Engine::Button* b = button.get(); b && b->gameObject().activeSelf() != near)
        Show(near, kTakeKey);
}

void RobotControl::Show(bool visible, const char* key) {
    if (Engine::Text* t = label.get()) t->text = world().Service<Engine::TextService>().Get(key);
    if (Engine::Button* b = button.get()) b->gameObject().SetActive(visible);
}

}  // namespace Quillomb::Content
