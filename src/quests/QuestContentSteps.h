#pragma once
// Steps the quest content components share.

#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace Engine {
class Collider;
class Component;
}  // namespace Engine
namespace Quillomb::Game {
class PopupController;
}

namespace Quillomb::Data::Levels {

/// The collider's object has a tag containing "Player".
bool IsPlayer(const Engine::Collider& other);
/// The collider's object has a tag containing `word`.
bool TagContains(const Engine::Collider& other, std::string_view word);
/// What a taken item does: its object's arrow target goes inactive, "+1" pops up at it in
/// `color` (2 s, no freeze), the hub hears GotItem(itemName) and `sound` plays (volume and pitch
/// 1).
void ReportItem(Engine::Component& item, const std::string& itemName, const std::string& sound,
                Engine::Color color, Game::PopupController* popup);
/// Plays `sound` at volume 1 and pitch 1 when there is a sound controller and a name.
void PlayQuestSound(const std::string& sound);

}  // namespace Quillomb::Data::Levels
