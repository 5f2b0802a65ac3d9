/*
 * Binds the button once, in Start; later changes to url do not reach it.
 */
#include "ads/OpenURL.h"

#include "ads/ShareRefs.h"

namespace Quillomb::Utils {

void OpenURL::Start() {
    Utilites::ShareRefs::SetUpButton(button.get(), url);
}

}  // namespace Quillomb::Utils
