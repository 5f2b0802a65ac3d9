#pragma once
// The menu navigation: collects every navigation element of the scene when it is created,
// opens the start element, and keeps the history of exclusively opened elements so that going
// back returns to the previous one. The history and the element list are shared by all
// controllers; the latest created one sets them.

#include <vector>

#include "engine/core/World.h"
#include "menu/NavigationElement.h"

namespace Quillomb::Menu {

class NavigationController : public Engine::Behaviour {
  public:
    /// Opened when the controller is created.
    Engine::Ref<NavigationElement> startElement;

    /// Every element found when the latest controller was created.
    static inline std::vector<Engine::Ref<NavigationElement>> allNavigationElements;
    /// The history of exclusively opened elements, the current one last.
    static inline std::vector<Engine::Ref<NavigationElement>> elementCallStack;

    /// Close() on every element; does nothing before a controller exists.
    static void CloseAllNavigationElements();
    /// Pushes `navigationElement` on the history.
    static void SetActiveNavigationElement(NavigationElement& navigationElement);
    /// Removes the current element from the history and returns the one below it (null when
    /// there is none; the history is then left as it was).
    static NavigationElement* BackMenuElement();
    /// Goes back: the element below the current one becomes current again and opens. Does
    /// nothing (false) with fewer than two elements in the history.
    static bool GoBack();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static inline Engine::Ref<NavigationController> current_;
};

}  // namespace Quillomb::Menu
