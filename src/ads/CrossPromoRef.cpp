/*
 * Wires the button once, in Start, to the store page for playMarketBundle.
 */
#include "ads/CrossPromoRef.h"

#include "ads/ShareRefs.h"

namespace Quillomb::Utils {

void CrossPromoRef::Start() {
    Utilites::ShareRefs::SetUpButton(button.get(), links.StorePage(playMarketBundle));
}

}  // namespace Quillomb::Utils
