#pragma once
// A navigation element with a back button: every opening gives the back button one handler,
// which goes back in the navigation history.

#include "menu/NavigationElement.h"

namespace Quillomb::Menu {

class BackButtonNavigationElement : public NavigationElement {
  public:
    Engine::Ref<Engine::Button> backButton;

    void Open() override;

  protected:
    void Reopen() override;

  private:
    void WireBack();
};

}  // namespace Quillomb::Menu
