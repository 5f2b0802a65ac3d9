/*
 * Ties a button to placing an item near the player. Start fills in the label, looks up the player
 * and hides the button until ActivateCanvas shows it. A press runs OnClick, which picks a spot,
 * places the copy, reports the item and plays the sound; OnDestroy takes the handler off again.
 */
#include "quests/QuestCanvasInstantiate.h"

#include "engine/i18n/TextService.h"
#include "engine/physics/Physics.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "quests/QuestContentSteps.h"

namespace Quillomb::Data::Levels {

void QuestCanvasInstantiate::Start() {
    if (buttonText) {
        const auto& texts = world().Service<Engine::TextService>();
        buttonText->text = texts.Get(localizationText);
        buttonText->font = texts.FontName();
    }
    if (Game::GameState* hub = Game::GameState::instance())
        if (Game::Player* p = hub->player.get()) player = &p->transform();
    if (button) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &QuestCanvasInstantiate::OnClick);
        button->gameObject().SetActive(false);
    }
}

void QuestCanvasInstantiate::OnDestroy() {
    // A button that outlives this component (one that is not part of its content) keeps no
    // handler into it, and no longer shows.
    if (Engine::Button* b = button.get()) {
        b->onClick.RemoveListener(this, &QuestCanvasInstantiate::OnClick);
        b->gameObject().SetActive(false);
    }
}

void QuestCanvasInstantiate::ActivateCanvas(bool activate) {
    if (button) button->gameObject().SetActive(activate);
}

void QuestCanvasInstantiate::OnClick() {
    Engine::Transform* p = player.get();
    if (!p) return;
    // The sideways offset varies where the item lands. With r = -0.5 the ray starts 1 m ahead, 0.5
    // m to the left and 1.8 m up, so it reaches 18.2 m below the player's position.
    const float r = world().random().Range(-1.0f, 1.0f);
    const Engine::Vector3 origin =
        p->position() + p->forward() * 1.0f + p->right() * r + Engine::Vector3::up() * 1.8f;
    const auto hit = world().Service<Engine::Physics>().Raycast(origin, Engine::Vector3{0, -1, 0},
                                                                kRayLength, mask);
    const Engine::GameObject* original = instantiateObj.get();
    // With a template but no ground below, the press has no effect and can be repeated. Without a
    // template the item is reported whether or not the ray hit.
    if (!hit && original) return;
    if (hit && original) {
        const float angle = world().random().Range(0.0f, 180.0f);
        world().Instantiate(*original, hit->point, Engine::Quaternion::Euler(0, angle, 0));
    }
    if (Game::GameState* hub = Game::GameState::instance()) hub->GotItem(itemName);
    PlayQuestSound(soundOnInstantiate);
}

}  // namespace Quillomb::Data::Levels
