/*
 * Stores the given sprite and passes its name, empty for null, to the image.
 */
#include "menu/MapController.h"

namespace Quillomb::Game {

void MapController::SetMapSprite(Engine::SpritePtr mapSprite) {
    mapSprite_ = std::move(mapSprite);
    if (mapScreenshot) mapScreenshot->sprite = mapSprite_ ? mapSprite_->name() : std::string();
}

}  // namespace Quillomb::Game
