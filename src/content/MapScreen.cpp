#include "content/MapScreen.h"

#include <cmath>

#include "content/Family.h"
#include "content/HudScreen.h"
#include "content/Icons.h"
#include "content/Player.h"
#include "content/World.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "menu/MapController.h"
#include "menu/MapObject.h"
#include "menu/MapObjectRotation.h"
#include "menu/MapScrollView.h"
#include "play/GameTimeController.h"
#include "quests/QuestGiver.h"

namespace Quillomb::Content {

namespace {

// The world picture spans this many canvas units across, so the map shows a part of the world
// at a time and scrolls.
constexpr float kContentSize = 3000;
// The map camera stands this far above the icons: far enough that the icons' heights (a few
// tens of metres apart, with the ground) move them on the map by well under a metre.
constexpr float kCameraAboveIcons = 50000;
constexpr int kCameraPixels = 512;

const char* const kLayerName = "mapIcons";

// An icon over `target`: a MapObject on a child of it (so it leaves with a pooled copy) and a
// small flat marker on the map layer that the map camera sees. With `turning`, the marker is a
// child of its own that keeps itself turned toward the map view.
void AddIcon(World& world, GameObject& target, const char* sprite, Engine::Color color, float size,
             bool turning) {
    if (target.transform().Find("MapIcon")) return;  // templates outlive the scene
    const int layer = world.Service<Engine::Layers>().NameToLayer(kLayerName);
    GameObject& go = world.CreateObject("MapIcon", &target.transform());
    auto& icon = go.AddComponent<Game::MapObject>();
    icon.target = &target.transform();
    icon.sprite = sprite;
    icon.color = color;
    icon.size = size;
    GameObject* marker = &go;
    if (turning) {
        marker = &world.CreateObject("Marker", &go.transform());
        marker->AddComponent<Game::MapObjectRotation>();
    }
    auto& renderer = marker->AddComponent<Engine::MeshRenderer>();
    renderer.mesh = Engine::Shapes::Plane(4, 4, color);
    if (layer >= 0) {
        go.layer = layer;
        marker->layer = layer;
    }
}

}  // namespace

Game::MapController& BuildMapScreen(SceneBuilder& b, const SceneContent& content, Transform& canvas,
                                    Transform& hud, Game::GameTimeController& time) {
    auto& open = b.Button(hud, "MapButton", "Map", kTopRight, {-120, -445}, {210, 72});
    AddButtonIcon(b, open, "mapIcon");

    GameObject& screen = b.Panel(canvas, "MapScreen", false);
    screen.GetComponent<Engine::Image>()->color = b.Theme().colours.mapBackground;
    GameObject& window = b.Ui(screen.transform(), "MapWindow", kStretch);
    GameObject& view = b.Ui(window.transform(), "ScrollView", kStretch);
    // Catches drags anywhere on the view.
    view.AddComponent<Engine::Image>().color = Engine::Color(0, 0, 0, 0);
    GameObject& scrolled =
        b.Ui(view.transform(), "Content", {{0, 1}, {0, 1}}, {}, {kContentSize, kContentSize});
    auto* contentRect = scrolled.GetComponent<Engine::RectTransform>();
    contentRect->pivot = {0, 1};
    auto& picture =
        b.Ui(scrolled.transform(), "MapScreenshot", kStretch).AddComponent<Engine::Image>();
    picture.raycastTarget = false;
    GameObject& icons = b.Ui(scrolled.transform(), "Icons", kStretch);
    auto& drag = view.AddComponent<Game::MapScrollView>();
    drag.content = contentRect;
    auto& close = b.Button(window.transform(), "CloseButton", "Close", kTopRight, {-120, -50},
                           {210, 72}, ButtonKind::Close);

    auto& map = b.Waiting("MapController").AddComponent<Game::MapController>();
    map.mapGameobject = screen;
    map.mapRect = window.GetComponent<Engine::RectTransform>();
    map.openButton = &open;
    map.closeButton = &close;
    map.time = &time;
    map.content = contentRect;
    map.skrollView = view.GetComponent<Engine::RectTransform>();
    map.mapScreenshot = &picture;
    map.iconLayer = icons.GetComponent<Engine::RectTransform>();

    GameObject& cameraObject = b.world().CreateObject("MapCamera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.clearFlags = Engine::Camera::ClearFlags::SolidColor;
    camera.backgroundColor = Engine::Color(0, 0, 0, 0);
    camera.SetEnabled(false);
    map.renderCamera = &camera;

    if (content.wildlife)
        for (const auto& animal : content.wildlife->animalTemplates)
            if (animal)
                AddIcon(b.world(), *animal, "mapAnimal", b.Theme().colours.mapAnimal, 24, false);
    if (content.family)
        for (const auto& member : {content.family->consortTemplate, content.family->babyTemplate})
            if (member)
                AddIcon(b.world(), *member, "mapFamily", b.Theme().colours.mapFamily, 32, false);
    return map;
}

void AddMapIcons(World& world, Game::MapController& map, const WorldInfo& info,
                 const PlayerObjects& player) {
    const UiTheme& theme = world.Service<UiTheme>();
    const int layer = world.Service<Engine::Layers>().NameToLayer(kLayerName);
    if (layer >= 0)
        for (GameObject* tagged : {world.Find("GameCamera")})
            if (tagged)
                if (auto* camera = tagged->GetComponent<Engine::Camera>())
                    camera->cullingMask &= ~(1 << layer);

    if (Engine::Camera* camera = map.renderCamera.get(); camera && info.data) {
        const Engine::TerrainData& t = *info.data;
        const float spanX = (t.columns - 1) * t.cellSize.x;
        const float spanZ = (t.rows - 1) * t.cellSize.y;
        const float iconPlane = t.waterLevel() + Game::MapObject::kHeight;
        const float height = iconPlane + kCameraAboveIcons;
        camera->transform().SetPosition(
            {t.origin.x + spanX * 0.5f, height, t.origin.z + spanZ * 0.5f});
        // Looking straight down, north (+z) up in the picture.
        camera->transform().SetRotation(Engine::Quaternion::Euler(90, 0, 0));
        constexpr float kRadToDeg = 57.29578f;
        camera->fieldOfView = 2 * std::atan(spanZ * 0.5f / kCameraAboveIcons) * kRadToDeg;
        camera->farClipPlane = kCameraAboveIcons * 2;
        camera->boundedByQuality = false;
        camera->nearClipPlane = 1;
        if (layer >= 0) camera->cullingMask = 1 << layer;
        const int pixelsZ =
            std::max(1, static_cast<int>(std::lround(kCameraPixels * spanZ / spanX)));
        camera->targetTexture = std::make_shared<Engine::RenderTexture>(kCameraPixels, pixelsZ);
    }

    if (player.object)
        AddIcon(world, *player.object, "mapPlayer", theme.colours.mapPlayer, 44, false);
    for (auto* giver : world.FindObjectsOfType<Data::Levels::QuestGiver>(true))
        AddIcon(world, giver->gameObject(), "mapQuestGiver", theme.colours.coins, 40, true);
}

}  // namespace Quillomb::Content
