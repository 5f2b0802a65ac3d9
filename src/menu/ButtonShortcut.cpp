/*
 * Polls the key each frame and turns it into a click once the button and the time scale allow it.
 */
#include "menu/ButtonShortcut.h"

#include "engine/input/Input.h"

namespace Quillomb::Menu {

void ButtonShortcut::Update() {
    Engine::Button* b = button.get();
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return;
    if (world().time().timeScale() == 0) return;
    if (world().Service<Engine::Input>().GetButtonDown(inputButton)) b->Click();
}

}  // namespace Quillomb::Menu
