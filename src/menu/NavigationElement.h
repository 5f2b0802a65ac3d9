#pragma once
// One window of the menu navigation: its window object, the buttons that open it, the elements
// that open together with it, and whether opening it closes every other window first (and
// records it in the navigation history).

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Menu {

class NavigationElement : public Engine::Behaviour {
  public:
    /// The window.
    Engine::Ref<Engine::GameObject> element;
    /// Opened together with this one, in order.
    std::vector<Engine::Ref<NavigationElement>> otherNavigationElementsToOpen;
    /// Each opens this element.
    std::vector<Engine::Ref<Engine::Button>> openButtons;
    /// Opening closes every element first and records this one in the history.
    bool closeAllOtherWindows = false;

    /// Raised at the end of every opening.
    Engine::Event<> ElementOpened;
    /// Raised when a closing hides a window that was shown.
    Engine::Event<> ElementClosed;

    /// Opens the window (see the header comment).
    virtual void Open();
    /// Hides the window.
    void Close();

  protected:
    /// Wires the open buttons.
    void Awake() override;
    /// Opens without recording in the history: going back reopens an element already there.
    virtual void Reopen();

  private:
    friend class NavigationController;
    void Show(bool record);
};

}  // namespace Quillomb::Menu
