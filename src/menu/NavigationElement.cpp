/*
 * Opens and closes one window: the buttons and other elements call Open, which may first close
 * everything through NavigationController, then shows the window and its companions and raises the
 * event.
 */
#include "menu/NavigationElement.h"

#include "menu/NavigationController.h"

namespace Quillomb::Menu {

void NavigationElement::Awake() {
    Engine::Ref<NavigationElement> self(this);
    for (const auto& button : openButtons)
        if (button)
            button->onClick.AddListener([self] {
                if (self) self->Open();
            });
}

void NavigationElement::Open() {
    Show(true);
}

void NavigationElement::Reopen() {
    Show(false);
}

void NavigationElement::Show(bool record) {
    Engine::Ref<NavigationElement> self(this);
    if (closeAllOtherWindows) {
        // This closes the present element too if it is listed, so it must come before the window
        // is shown.
        NavigationController::CloseAllNavigationElements();
        if (record) NavigationController::SetActiveNavigationElement(*this);
    }
    if (element) element->SetActive(true);
    // A copy: an element opened here may change what this one lists.
    const auto others = otherNavigationElementsToOpen;
    for (const auto& other : others)
        if (other) other->Open();
    // Opening the others may have destroyed this element, hence the check through the reference.
    if (self) ElementOpened.Raise();
}

void NavigationElement::Close() {
    if (!element) return;
    // Read before hiding, since afterwards it would be false.
    const bool wasShown = element->activeInHierarchy();
    element->SetActive(false);
    if (wasShown) ElementClosed.Raise();
}

}  // namespace Quillomb::Menu
