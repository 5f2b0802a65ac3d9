/*
 * Takes the button from its own object and does nothing without one.
 */
#include "ads/RateApp.h"

#include "ads/ShareRefs.h"

namespace Quillomb::Utils {

void RateApp::Start() {
    Utilites::ShareRefs::SetUpButton(GetComponent<Engine::Button>(), links.StorePage());
}

}  // namespace Quillomb::Utils
