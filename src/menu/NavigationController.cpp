/*
 * Holds the window list and history that elements use through static calls: an exclusive opening
 * closes the listed elements and pushes itself, and going back pops the top and reopens the one
 * below.
 */
#include "menu/NavigationController.h"

namespace Quillomb::Menu {

void NavigationController::Awake() {
    // Set before the start element opens, because closing the others does nothing without a
    // current controller.
    current_ = this;
    allNavigationElements.clear();
    for (NavigationElement* e : world().FindObjectsOfType<NavigationElement>())
        allNavigationElements.emplace_back(e);
    elementCallStack.clear();
    if (startElement) startElement->Open();
}

void NavigationController::OnDestroy() {
    // A controller already replaced by a later one must not clear the later one's lists.
    if (current_.get() != this) return;
    current_ = nullptr;
    allNavigationElements.clear();
    elementCallStack.clear();
}

void NavigationController::CloseAllNavigationElements() {
    if (!current_) return;
    const auto all = allNavigationElements;
    for (const auto& e : all)
        if (e) e->Close();
}

void NavigationController::SetActiveNavigationElement(NavigationElement& navigationElement) {
    elementCallStack.emplace_back(&navigationElement);
}

NavigationElement* NavigationController::BackMenuElement() {
    // Entries of destroyed elements do not count.
    std::erase_if(elementCallStack, [](const auto& e) { return !e; });
    // With A, B in the history, B is removed and A is returned but stays on top.
    if (elementCallStack.size() < 2) return nullptr;
    elementCallStack.pop_back();
    return elementCallStack.back().get();
}

bool NavigationController::GoBack() {
    NavigationElement* previous = BackMenuElement();
    if (!previous) return false;
    previous->Reopen();
    return true;
}

}  // namespace Quillomb::Menu
