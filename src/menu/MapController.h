#pragma once
// The world map screen: a full-screen, scrollable picture of the whole world with icons on it.
// The open button pauses the game, shows the map scrolled so that the player's animal is in the
// middle of the view (as far as the picture reaches: at the world's edge the picture's edge
// stays at the view's edge) and grows the map window from nothing in half a second of real
// time; the close button hides it and resumes the game.
//
// The icons (MapObject) are scene objects high above what they stand for; the top-down map
// camera, enabled only while the map is open, frames the same area as the world picture. Every
// frame the map is open, each icon the camera sees is drawn on the picture where the camera
// sees it (`iconLayer`, stretched over the picture), turned as the icon is turned.

#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Game {

class GameTimeController;

class MapController : public Engine::Behaviour {
  public:
    /// The top-down map camera; enabled only while the map is open.
    Engine::Ref<Engine::Camera> renderCamera;
    /// The map screen.
    Engine::Ref<Engine::GameObject> mapGameobject;
    /// The map window, scaled in when opening.
    Engine::Ref<Engine::RectTransform> mapRect;
    Engine::Ref<Engine::Button> openButton, closeButton;
    Engine::Ref<GameTimeController> time;
    /// The scrolled content (the world picture and its icons); anchored and pivoted at its
    /// upper-left corner inside `skrollView`.
    Engine::Ref<Engine::RectTransform> content;
    /// The visible viewport of the scroll view.
    Engine::Ref<Engine::RectTransform> skrollView;
    /// Shows the world picture.
    Engine::Ref<Engine::Image> mapScreenshot;
    /// The object tagged "Player", found on the first frame.
    Engine::Ref<Engine::Transform> player;
    /// Where the icons are drawn: a rectangle stretched over the picture inside `content`.
    Engine::Ref<Engine::RectTransform> iconLayer;

    /// Sets the world picture (shared; may be null to clear it).
    void SetMapSprite(Engine::SpritePtr mapSprite);
    /// The world picture, or null. Transient.
    const Engine::SpritePtr& MapSprite() const { return mapSprite_; }

    /// Shows or hides the map screen and enables or disables the map camera with it.
    void EnableMap(bool enable);
    /// True while the map screen is shown.
    bool IsOpen() const;
    /// Scrolls `content` so that `player` is in the middle of the viewport, kept so that the
    /// content covers the viewport wherever it is large enough to.
    void AlignMapWithPlayerPosition(Engine::Camera& camera, Engine::Transform& player,
                                    Engine::RectTransform& content);
    /// Waits a frame, then lays every turning icon flat, all facing the same way.
    Engine::Routine FindAllMapBotImagesAndAlign();

    /// What the open and close buttons do.
    void OpenMap();
    void CloseMap();

    /// The drawn icon images, in the order of the last frame (active ones first). Transient.
    const std::vector<Engine::Ref<Engine::Image>>& IconImages() const { return iconImages_; }

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    void DrawIcons();
    Engine::Vector2 CanvasSize() const;

    Engine::SpritePtr mapSprite_;
    std::vector<Engine::Ref<Engine::Image>> iconImages_;
};

}  // namespace Quillomb::Game
