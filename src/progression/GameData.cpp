#include "progression/GameData.h"

namespace Quillomb::Data {

bool GameData::IsMobilePlatform() {
    // The desktop build is the only platform so far; the app service's flag replaces this.
    return false;
}

}  // namespace Quillomb::Data
