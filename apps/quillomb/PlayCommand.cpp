#include "PlayCommand.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "content/ContentError.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/ContentFolder.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/locomotion/Animal.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Rendering.h"
#include "engine/storage/Settings.h"
#include "engine/terrain/Terrain.h"
#include "engine/window/Window.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::App {

namespace {

constexpr Engine::Color kPlayerColor{0.86f, 0.45f, 0.16f, 1};
constexpr Engine::Color kPlayerSecondary{0.95f, 0.88f, 0.78f, 1};

Engine::MeshRenderer& AddLook(Engine::World& world, Engine::GameObject& parent, const char* name,
                              Engine::MeshPtr mesh, Engine::MaterialPtr material = nullptr) {
    Engine::GameObject& look = world.CreateObject(name, &parent.transform());
    look.layer = parent.layer;
    auto& r = look.AddComponent<Engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    if (material) r.SetSharedMaterial(std::move(material));
    return r;
}

bool HasRenderer(const Engine::GameObject& go) {
    return go.GetComponentInChildren<Engine::Renderer>(true) != nullptr;
}

void DressTerrain(Engine::World& world, Engine::Terrain& terrain) {
    const auto& data = terrain.data();
    if (!data || data->columns < 2) return;
    Engine::GameObject& go = terrain.gameObject();
    const Engine::TerrainData& t = *data;
    const int step = t.columns * t.rows > 400000 ? 2 : 1;
    AddLook(world, go, "GroundLook", Engine::Shapes::TerrainGround(t, step));

    // Trees and rocks in one mesh, in coordinates relative to the terrain object.
    Engine::MeshBuilder props;
    const Engine::Color trunk{0.42f, 0.3f, 0.2f, 1}, leaves{0.16f, 0.38f, 0.18f, 1},
        stone{0.52f, 0.5f, 0.47f, 1};
    const Engine::Vector3 origin = go.transform().position();
    for (const Engine::TerrainProp& p : t.trees) {
        props.transform = Engine::Matrix4::TRS(
            p.position - origin, Engine::Quaternion::Euler(0, p.yaw, 0), Engine::Vector3::one());
        const float h = p.height, r = p.radius;
        props.Cylinder({}, r, h * 0.35f, trunk, 5);
        props.Cone({0, h * 0.28f, 0}, std::max(r * 5, h * 0.28f), h * 0.45f, leaves, 7);
        props.Cone({0, h * 0.6f, 0}, std::max(r * 3.6f, h * 0.2f), h * 0.4f, leaves, 7);
    }
    for (const Engine::TerrainProp& p : t.rocks) {
        props.transform = Engine::Matrix4::TRS(
            p.position - origin, Engine::Quaternion::Euler(0, p.yaw, 0), Engine::Vector3::one());
        props.Ellipsoid({0, p.radius * 0.2f, 0}, {p.radius, p.radius * 0.7f, p.radius * 0.85f},
                        stone, 6, 4);
    }
    if (props.vertexCount() > 0) AddLook(world, go, "PropsLook", props.Build("Props"));

    const float sizeX = static_cast<float>(t.columns - 1) * t.cellSize.x;
    const float sizeZ = static_cast<float>(t.rows - 1) * t.cellSize.y;
    auto water =
        std::make_shared<Engine::Material>("Water", Engine::Color{0.2f, 0.45f, 0.75f, 0.7f});
    water->transparent = true;
    auto& surface = AddLook(world, go, "WaterLook",
                            Engine::Shapes::Plane(sizeX, sizeZ, Engine::Color::white()), water);
    surface.transform().SetPosition(
        {origin.x + sizeX * 0.5f, t.waterLevel(), origin.z + sizeZ * 0.5f});
}

Engine::QuadrupedShape ShapeOf(const Game::AnimalLook& look) {
    Engine::QuadrupedShape s;
    s.body = {look.body.z, look.body.y, look.body.x};  // the look gives length, height, width
    s.headScale = look.headScale;
    s.legLength = look.legLength;
    s.tail = look.tail;
    s.horns = look.horns;
    s.color = look.color;
    s.secondaryColor = look.secondaryColor;
    return s;
}

}  // namespace

SceneLook::SceneLook(Engine::World& world) : world_(world) {
    dressHook_ = world_.AddFrameHook(Engine::FramePhase::Render, [this] { Dress(); });
    followHook_ = world_.AddFrameHook(Engine::FramePhase::Tweens, [this] {
        Follow(static_cast<float>(world_.time().unscaledDeltaTime()));
    });
}

SceneLook::~SceneLook() {
    world_.RemoveFrameHook(dressHook_);
    world_.RemoveFrameHook(followHook_);
}

void SceneLook::Dress() {
    for (Engine::Terrain* t : world_.FindObjectsOfType<Engine::Terrain>(true))
        if (!HasRenderer(t->gameObject())) DressTerrain(world_, *t);
    for (Game::AnimalLook* look : world_.FindObjectsOfType<Game::AnimalLook>(true))
        if (!HasRenderer(look->gameObject()))
            AddLook(world_, look->gameObject(), "BodyLook",
                    Engine::Shapes::Quadruped(ShapeOf(*look)));
    for (Engine::Animal* animal : world_.FindObjectsOfType<Engine::Animal>(true)) {
        Engine::GameObject& go = animal->gameObject();
        if (go.GetComponent<Game::AnimalLook>() || HasRenderer(go)) continue;
        Engine::QuadrupedShape s;
        s.body = {0.45f, 0.9f, 1.3f};  // width, height, length
        s.tail = 0.55f;
        s.color = kPlayerColor;
        s.secondaryColor = kPlayerSecondary;
        AddLook(world_, go, "BodyLook", Engine::Shapes::Quadruped(s));
    }
    for (Engine::GameObject* go : world_.FindGameObjectsWithTag("MainCamera"))
        if (!go->GetComponent<Engine::Camera>()) {
            auto& cam = go->AddComponent<Engine::Camera>();
            cam.farClipPlane = 600;
        }
    if (world_.FindObjectsOfType<Engine::Light>(true).empty()) {
        Engine::GameObject& sun = world_.CreateObject("Sun");
        sun.transform().SetRotation(Engine::Quaternion::Euler(50, -35, 0));
        sun.AddComponent<Engine::Light>();
        world_.DontDestroyOnLoad(sun);
    }
}

void SceneLook::Follow(float seconds) {
    Engine::Camera* cam = Engine::Camera::main(world_);
    Engine::GameObject* player = world_.FindWithTag("Player");
    if (!cam || !player) return;
    for (const auto& c : cam->gameObject().components())
        if (c->IsAlive() && c.get() != cam) return;  // someone else moves this camera
    const Engine::Transform& target = player->transform();
    Engine::Vector3 back = target.forward();
    back.y = 0;
    back = back.sqrMagnitude() > 1e-4f ? back.normalized() : Engine::Vector3::forward();
    const Engine::Vector3 wanted = target.position() - back * 8.5f + Engine::Vector3{0, 4.5f, 0};
    Engine::Transform& t = cam->transform();
    const float k = 1 - std::exp(-4 * std::max(seconds, 0.0f));
    t.SetPosition(Engine::Vector3::Lerp(t.position(), wanted, k));
    t.LookAt(target.position() + Engine::Vector3{0, 1.2f, 0});
}

int RunPlay(const Options& options, const Engine::DataFolder& folder, std::ostream& out,
            std::ostream& err) {
    Engine::World world(options.seed.value_or(1));
    world.log().SetEcho(true);
    std::string error;
    if (!folder.Ensure(&error)) {
        err << "quillomb: " << error << "\n";
        return static_cast<int>(ExitCode::Failure);
    }
    world.EmplaceService<Engine::DataFolder>(folder);
    world.EmplaceService<Engine::Settings>(world.log(), folder.Path());
    const std::string content = Engine::ContentFolder();
    world.EmplaceService<Engine::TextService>(world.log(), content + "/locale");
    world.Service<Engine::Input>();
    world.Service<Engine::Audio>();
    try {
        const Content::DataAssets assets = Content::LoadDataAssets(content);
        Content::RegisterScenes(world, assets, content);
    } catch (const Content::ContentError& e) {
        err << "quillomb: content error: " << e.what() << "\n";
        return static_cast<int>(ExitCode::Failure);
    }
    const std::string scene = options.scene.value_or("menu");
    if (!world.scenes().HasScene(scene)) {
        err << "quillomb: there is no scene '" << scene << "'\n";
        return static_cast<int>(ExitCode::Usage);
    }

    SceneLook look(world);
    Engine::Window window(world);
    Engine::WindowOptions wo;
    wo.frames = options.frames;
    wo.screenshot = options.screenshot.value_or("");
    // A counted run is for tests and pictures: it may go without a display.
    wo.allowOffscreen = options.frames > 0;
    if (!window.Open(wo, error)) {
        err << "quillomb: " << error << "\n";
        return static_cast<int>(ExitCode::Failure);
    }
    out << "quillomb " << QUILLOMB_VERSION << ": " << window.glDescription() << " on "
        << window.videoDriver() << "\n";
    world.scenes().LoadScene(scene);
    const int status = window.Run();
    world.Service<Engine::Settings>().Save();
    if (status == 0 && options.screenshot)
        out << "screenshot written to " << *options.screenshot << "\n";
    return status;
}

}  // namespace Quillomb::App
