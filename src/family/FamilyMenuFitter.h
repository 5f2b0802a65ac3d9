#pragma once
// The family screen's fitter: lays the screen's entries out for portrait or landscape.

#include "engine/core/Ref.h"
#include "menu/MenuFitter.h"

namespace Quillomb::Family {
class FamilyInfoController;
}

class FamilyMenuFitter : public Quillomb::Menu::MenuFitter {
  public:
    /// Looked up on the same object on first use.
    Engine::Ref<Quillomb::Family::FamilyInfoController> familyInfoController;

    void FitMenuToPortrait() override;
    void FitMenuToLandscape() override;

  private:
    Quillomb::Family::FamilyInfoController* Controller();
};
