/*
 * Lets the base class open or reopen the element first, then wires its back button afresh.
 */
#include "menu/BackButtonNavigationElement.h"

#include "menu/NavigationController.h"

namespace Quillomb::Menu {

void BackButtonNavigationElement::Open() {
    NavigationElement::Open();
    WireBack();
}

void BackButtonNavigationElement::Reopen() {
    NavigationElement::Reopen();
    WireBack();
}

void BackButtonNavigationElement::WireBack() {
    if (!backButton) return;
    // Clearing first keeps reopenings from stacking handlers, which would make one click go back
    // several steps.
    backButton->onClick.RemoveAllListeners();
    backButton->onClick.AddListener([] { NavigationController::GoBack(); });
}

}  // namespace Quillomb::Menu
