/*
 * Passes the orientation layouts on to the family screen's controller, which applies them to its
 * entries; without a controller on the object, both calls do nothing.
 */
#include "family/FamilyMenuFitter.h"

#include "engine/core/GameObject.h"
#include "family/FamilyInfoController.h"

Quillomb::Family::FamilyInfoController* FamilyMenuFitter::Controller() {
    if (!familyInfoController)
        familyInfoController = GetComponent<Quillomb::Family::FamilyInfoController>();
    return familyInfoController.get();
}

void FamilyMenuFitter::FitMenuToPortrait() {
    if (auto* c = Controller()) c->FitElementsToPortrait();
}

void FamilyMenuFitter::FitMenuToLandscape() {
    if (auto* c = Controller()) c->FitElementsToLandscape();
}
