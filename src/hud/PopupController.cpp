/*
 * Takes a copy of a template from the object pool, lets its popup component set itself up and
 * float, and lists the copy in `popups` until Release takes it out and gives it back. Plain texts
 * need a Popup on the template, icon texts a PopupXp.
 */
#include "hud/PopupController.h"

#include <algorithm>

#include "engine/pool/ObjectPool.h"
#include "hud/Popup.h"

namespace Quillomb::Game {

void PopupController::Show(Engine::Vector3 position, const std::string& text, Engine::Color color,
                           float time, float freezeTime) {
    Engine::GameObject* copy = world().Service<Engine::ObjectPool>().Acquire(kPopupTemplate);
    if (!copy) return;  // the pool logged it
    auto* popup = copy->GetComponent<Popup>();
    if (!popup) {
        world().log().Error(std::string("PopupController: the \"") + kPopupTemplate +
                            "\" template has no Popup");
        // The copy is not in `popups` yet, so it goes straight back to the pool; otherwise nothing
        // here would hold it and it would never be reused.
        world().Service<Engine::ObjectPool>().Release(*copy);
        return;
    }
    popup->Show(*this, position, text, color, time, freezeTime);
    popups.emplace_back(copy);
}

void PopupController::ShowXp(Engine::Vector3 position, const std::string& text, float time,
                             float freezeTime) {
    ShowIconPopup(kPopupXpTemplate, position, text, time, freezeTime);
}

void PopupController::ShowCoins(Engine::Vector3 position, const std::string& text, float time,
                                float freezeTime) {
    ShowIconPopup(kPopupCoinTemplate, position, text, time, freezeTime);
}

// Shared path of the XP and coin popups, which differ only in the template name. No colour is
// passed, because the template's own `xpColor` supplies it.
void PopupController::ShowIconPopup(const char* name, Engine::Vector3 position,
                                    const std::string& text, float time, float freezeTime) {
    Engine::GameObject* copy = world().Service<Engine::ObjectPool>().Acquire(name);
    if (!copy) return;
    auto* popup = copy->GetComponent<PopupXp>();
    if (!popup) {
        world().log().Error(std::string("PopupController: the \"") + name +
                            "\" template has no PopupXp");
        world().Service<Engine::ObjectPool>().Release(*copy);
        return;
    }
    popup->ShowXp(*this, position, text, time, freezeTime);
    popups.emplace_back(copy);
}

// An object that is not in `popups` is still handed to the pool; the list is only a record of what
// is shown.
void PopupController::Release(Engine::GameObject& gameobj) {
    auto it = std::find(popups.begin(), popups.end(), Engine::Ref<Engine::GameObject>(&gameobj));
    if (it != popups.end()) popups.erase(it);
    world().Service<Engine::ObjectPool>().Release(gameobj);
}

}  // namespace Quillomb::Game
