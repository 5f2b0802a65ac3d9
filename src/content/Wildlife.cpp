/*
 * Turns species.json and items.json into a checked configuration, the configuration into object
 * templates, and the templates into a scene's live spawners, food buttons and item controller. The
 * order is fixed: LoadWildlifeConfig, then MakeWildlifeContent, then BuildWildlife, which
 * registers the templates with the pool before it creates what spawns from them. Names tie the
 * stages together, since spawners refer to species and items by the names their templates carry.
 * Template lists run parallel to the configuration lists and are matched by index, so neither may
 * be reordered alone. Controllers are filled in while their objects are inactive and switched on
 * last.
 */
#include "content/Wildlife.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/AnimalMotion.h"
#include "content/CoinMesh.h"
#include "content/ContentError.h"
#include "content/ContentReader.h"
#include "content/Effects.h"
#include "content/Family.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "hud/HealthBar.h"
#include "hud/KindMark.h"
#include "hud/PopupController.h"
#include "hud/ThreatMarker.h"
#include "items/CoinItem.h"
#include "items/HealthPackItem.h"
#include "items/ItemController.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "player/PlayerUpgrades.h"
#include "utils/Timer.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/AnimalBotCoward.h"
#include "wildlife/AnimalBotPeasful.h"
#include "wildlife/AnimalLook.h"
#include "wildlife/BotController.h"
#include "wildlife/EatableBot.h"
#include "wildlife/FoodController.h"
#include "wildlife/LevelDependentSpawner.h"

namespace Quillomb::Content {

namespace {

using nlohmann::json;

using Reader = ContentReader;

// `path` is what gets opened, while `file` is the short name that errors report. An empty file is
// no error here; it yields an empty string and is left to the JSON parser.
std::string ReadFile(const std::filesystem::path& path, const std::string& file) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(file, "(root)", "cannot be read at " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads one animal, either an entry of the species list or the mate candidate, and throws at the
// first field that is missing or out of range.
SpeciesConfig ReadSpecies(Reader r) {
    SpeciesConfig s;
    s.name = r.String("name");
    const std::string behaviour = r.String("behaviour");
    if (behaviour == "hostile")
        s.kind = AnimalKind::Hostile;
    else if (behaviour == "coward")
        s.kind = AnimalKind::Coward;
    else if (behaviour == "peaceful")
        s.kind = AnimalKind::Peaceful;
    else
        r.Fail(r.Path("behaviour"), "must be \"hostile\", \"coward\" or \"peaceful\"");
    s.speed = r.Number("speed", 0.1f, 50);
    s.damage = r.Number("damage", 0, 1000);
    s.health = r.Number("health", 0.1f, 100000);
    s.xp = r.Int("xp", 0, 1000000);
    s.coins = r.Int("coins", 0, 1000000);
    s.attackRange = r.Number("attackRange", 0.1f, 100);
    s.pursueRange = r.Number("pursueRange", 0, 500);
    // Read only for cowards. In a hostile or peaceful entry these two fields stay unread, so Done
    // treats them as unknown and refuses them.
    if (s.kind == AnimalKind::Coward) {
        s.dashSeconds = r.Number("dashSeconds", 0, 60);
        s.restSeconds = r.Number("restSeconds", 0, 600);
    }
    s.soundOnGetHit = r.Strings("soundOnGetHit", true);
    s.soundOnDie = r.Strings("soundOnDie", true);
    s.attackSound = r.OptionalString("attackSound");
    s.growlSound = r.OptionalString("growlSound");
    s.groundLayers = r.Strings("groundLayers", false);
    s.waterLayers = r.Strings("waterLayers", true);
    {
        Reader b = r.Object("body");
        s.bodyRadius = b.Number("radius", 0.05f, 10);
        s.bodyHeight = b.Number("height", 0.1f, 20);
        b.Done();
    }
    // Zero is allowed and means the animal gets no carcass volume at all; see MakeAnimalTemplate.
    s.eatableRadius = r.Number("eatableRadius", 0, 20);
    {
        Reader a = r.Object("agent");
        s.acceleration = a.Number("acceleration", 0.1f, 1000);
        s.angularSpeed = a.Number("angularSpeed", 1, 3600);
        s.stoppingDistance = a.Number("stoppingDistance", 0, 10);
        a.Done();
    }
    {
        Reader l = r.Object("look");
        auto body = l.Numbers("body", 3, 0.05f, 20);
        s.look.body = {body[0], body[1], body[2]};
        s.look.headScale = l.Number("headScale", 0, 5);
        s.look.legLength = l.Number("legLength", 0, 5);
        s.look.tail = l.Number("tail", 0, 10);
        s.look.horns = l.Number("horns", 0, 10);
        s.look.color = l.Colour("color");
        s.look.secondaryColor = l.Colour("secondaryColor");
        l.Done();
    }
    // How many copies BuildWildlife asks the pool to prepare when it registers the template; zero
    // is allowed.
    s.prepared = r.Int("prepared", 0, 10000);
    r.Done();
    return s;
}

// `withNames` is true for the animal spawners and false for the mate spawner. Without it the bot
// names and the three safe-start fields are not read: they keep SpawnerConfig's defaults, and
// writing them in the file is a fault.
SpawnerConfig ReadSpawner(Reader r, bool withNames) {
    SpawnerConfig s;
    if (withNames) s.botNames = r.Strings("botNames", false);
    s.maxObjectCount = r.Int("maxObjectCount", 0, 100000);
    s.spawnTime = r.Number("spawnTime", 0.01f, 3600);
    s.spawnMinRadius = r.Number("spawnMinRadius", 0, kMaxContentNumber);
    s.spawnMaxRadius = r.Number("spawnMaxRadius", 0, kMaxContentNumber);
    // Equal radii pass, which puts every spawn on a ring of one distance.
    if (s.spawnMaxRadius < s.spawnMinRadius)
        r.Fail(r.Path("spawnMaxRadius"), "must be at least spawnMinRadius");
    s.spawnDestroyRadius = r.Number("spawnDestroyRadius", 0, kMaxContentNumber);
    // Strictly greater, so there is a gap between the farthest spawn and the removal distance.
    // With a maximum of 60, a destroy radius of 60 is refused and 61 is accepted.
    if (s.spawnDestroyRadius <= s.spawnMaxRadius)
        r.Fail(r.Path("spawnDestroyRadius"), "must be greater than spawnMaxRadius");
    s.raycastLayers = r.Strings("raycastLayers", false);
    s.allowLayers = r.Strings("allowLayers", false);
    if (withNames) {
        s.safeStartSeconds = r.Number("safeStartSeconds", 0, 3600);
        s.safeStartRadius = r.Number("safeStartRadius", 0, kMaxContentNumber);
        s.safeStartDrift = r.Number("safeStartDrift", 0, 100);
    }
    r.Done();
    return s;
}

// An unknown layer name gives a negative number, which is no valid layer for an object; it becomes
// layer 0 without any message.
int LayerOf(Engine::World& world, const char* name) {
    const int layer = Engine::LayerMask::NameToLayer(world, name);
    return layer < 0 ? 0 : layer;
}

// Adds the behaviour component and copies what the three kinds share. The kinds are matched by
// field name at compile time, so a new behaviour class must offer all of these members. Fields
// special to one kind are set by the caller on the returned reference.
template <class Behaviour>
Behaviour& AddBehaviour(Engine::GameObject& go, Engine::World& world, const SpeciesConfig& s) {
    auto& b = go.AddComponent<Behaviour>();
    b.groundMask = Engine::LayerMask::GetMask(world, s.groundLayers, "Wildlife");
    b.waterMask = Engine::LayerMask::GetMask(world, s.waterLayers, "Wildlife");
    b.speed = s.speed;
    b.soundOnGetHit = s.soundOnGetHit;
    b.soundOnDie = s.soundOnDie;
    // With no sound in the file, the behaviour keeps the attack sound it has by default instead of
    // having it blanked.
    if (!s.attackSound.empty()) b.attackSound = s.attackSound;
    b.xp = s.xp;
    b.coins = s.coins;
    b.damage = s.damage;
    b.health = s.health;
    b.attackRangeDist = s.attackRange;
    b.pursueRangeDist = s.pursueRange;
    return b;
}

}  // namespace

// Replaces the species half of `out` and leaves the items alone. The lists are cleared and
// refilled in place, so after a throw `out` is partly filled and must not be used.
void ParseSpecies(WildlifeConfig& out, const std::string& text, const std::string& file) {
    const json root = ParseContentJson(text, file);
    Reader r(file, root, "");
    const json& list = r.Raw("species");
    if (!list.is_array() || list.empty()) r.Fail("species", "must be a non-empty list");
    // One set covers the species and the mate candidate, because templates and spawners are
    // matched by name and a repeated name would be ambiguous.
    std::set<std::string> names;
    out.species.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The index goes into the path so that an error points at the entry: a fault in the third
        // animal is reported under species[2].
        const std::string path = "species[" + std::to_string(i) + "]";
        out.species.push_back(ReadSpecies(Reader(file, list[i], path)));
        if (!names.insert(out.species.back().name).second) r.Fail(path + ".name", "used twice");
    }
    // Read after the whole list, so its name is compared with every species.
    out.mateCandidate = ReadSpecies(r.Object("mateCandidate"));
    if (!names.insert(out.mateCandidate.name).second)
        r.Fail("mateCandidate.name", "is also a species");
    const json& spawners = r.Raw("animalSpawners");
    // Unlike the species list this one may be empty, which gives a scene without animal spawners.
    if (!spawners.is_array()) r.Fail("animalSpawners", "must be a list");
    out.animalSpawners.clear();
    for (std::size_t i = 0; i < spawners.size(); ++i) {
        const std::string path = "animalSpawners[" + std::to_string(i) + "]";
        out.animalSpawners.push_back(ReadSpawner(Reader(file, spawners[i], path), true));
        const auto& botNames = out.animalSpawners.back().botNames;
        // The mate candidate's name is in the set too, so it needs its own test: an animal spawner
        // may name only entries of the species list, and the mate is left to the mate spawner.
        for (std::size_t k = 0; k < botNames.size(); ++k)
            if (!names.count(botNames[k]) || botNames[k] == out.mateCandidate.name)
                r.Fail(path + ".botNames[" + std::to_string(k) + "]", "is no species");
    }
    out.mateSpawner = ReadSpawner(r.Object("mateSpawner"), false);
    r.Done();
}

// Replaces the item half of `out`, by the same rules as ParseSpecies: names are unique, the first
// fault throws, and `out` is unusable after a throw.
void ParseItems(WildlifeConfig& out, const std::string& text, const std::string& file) {
    const json root = ParseContentJson(text, file);
    Reader r(file, root, "");
    const json& list = r.Raw("items");
    if (!list.is_array() || list.empty()) r.Fail("items", "must be a non-empty list");
    std::set<std::string> names;
    out.items.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = "items[" + std::to_string(i) + "]";
        Reader ir(file, list[i], path);
        ItemConfig item;
        item.name = ir.String("name");
        if (!names.insert(item.name).second) ir.Fail(path + ".name", "used twice");
        const std::string kind = ir.String("kind");
        if (kind == "coin")
            item.kind = ItemKind::Coin;
        else if (kind == "healthPack")
            item.kind = ItemKind::HealthPack;
        else
            ir.Fail(path + ".kind", "must be \"coin\" or \"healthPack\"");
        item.radius = ir.Number("radius", 0.05f, 10);
        item.pickupRadius = ir.Number("pickupRadius", 0.05f, 10);
        item.color = ir.Colour("color");
        item.prepared = ir.Int("prepared", 0, 10000);
        ir.Done();
        // Added only after the entry's own Done, so an item with an unknown field never gets into
        // the list.
        out.items.push_back(item);
    }
    Reader s = r.Object("itemSpawner");
    // A reference into `out`, so each value below is stored as soon as it is read.
    ItemSpawnerConfig& c = out.itemSpawner;
    c.bots = s.Strings("bots", false);
    // Checked against the names gathered above, which is why the items have to be read before the
    // spawner.
    for (std::size_t k = 0; k < c.bots.size(); ++k)
        if (!names.count(c.bots[k]))
            s.Fail("itemSpawner.bots[" + std::to_string(k) + "]", "is no item");
    c.maxCount = s.Int("maxCount", 0, 100000);
    c.spawnTime = s.Number("spawnTime", 0.01f, 3600);
    c.spawnMinRadius = s.Number("spawnMinRadius", 0, kMaxContentNumber);
    c.spawnMaxRadius = s.Number("spawnMaxRadius", 0, kMaxContentNumber);
    if (c.spawnMaxRadius < c.spawnMinRadius)
        s.Fail("itemSpawner.spawnMaxRadius", "must be at least spawnMinRadius");
    c.spawnDestroyRadius = s.Number("spawnDestroyRadius", 0, kMaxContentNumber);
    // The same strict gap as in ReadSpawner: equal to the maximum spawn radius is refused.
    if (c.spawnDestroyRadius <= c.spawnMaxRadius)
        s.Fail("itemSpawner.spawnDestroyRadius", "must be greater than spawnMaxRadius");
    c.maskLayers = s.Strings("maskLayers", false);
    s.Done();
    r.Done();
}

// Nothing is caught here. Unlike the theme, wildlife has no built-in fallback at this level, so a
// ContentError from either file reaches the caller.
WildlifeConfig LoadWildlifeConfig(const std::filesystem::path& contentDir) {
    WildlifeConfig c;
    ParseSpecies(c, ReadFile(contentDir / "species.json", "species.json"));
    ParseItems(c, ReadFile(contentDir / "items.json", "items.json"));
    return c;
}

// What the bar's fill says at a glance: red for an animal that attacks, amber for one that
// fights back when hit, green for one that only runs.
Engine::Color BarColor(AnimalKind kind) {
    switch (kind) {
        case AnimalKind::Hostile:
            return {0.85f, 0.12f, 0.1f, 1};
        case AnimalKind::Coward:
            return {0.3f, 0.8f, 0.25f, 1};
        // Peaceful animals come here, as would any kind added without a case of its own.
        default:
            return {0.95f, 0.6f, 0.1f, 1};
    }
}

// The bar over a bot: a dark backing (its renderer tells the bar when a camera sees it) and the
// fill in the colour of the bot's kind on a pivot at its left end, which the bar scales by the
// bot's health, both centred on the bar's origin and drawn unlit so that they read the same in
// sun and shade. Every fill is the one white unit box, sized by its object and coloured by its
// material, so that the fills of all bars are drawn together.
void AddHealthBar(Engine::World& world, Engine::GameObject& bot, const SpeciesConfig& s) {
    // Bars are read close by only.
    constexpr float kBarDistance = 40;
    // Built on the first call and then shared by every bar made later, so its vertices must stay
    // white and unit-sized; anything particular to one bar belongs in the fill's scale or
    // material.
    static const Engine::MeshPtr unitBox = [] {
        Engine::MeshBuilder b;
        b.Box({}, {1, 1, 1}, Engine::Color::white());
        auto mesh = b.Build("HealthBarFill");
        mesh->closed = true;
        return Engine::MeshPtr(mesh);
    }();
    // Seven tenths of the body's width, held between 0.5 and 1.2. A body 1 wide gets a bar of 0.7,
    // one of 0.5 is raised from 0.35 to 0.5, and one of 2 is cut from 1.4 to 1.2.
    const float width = std::clamp(s.look.body.x * 0.7f, 0.5f, 1.2f);
    const float height = width * 0.12f;
    auto unlit = std::make_shared<Engine::Material>("HealthBar");
    unlit->unlit = true;
    Engine::GameObject& bar = world.CreateObject("HealthBar", &bot.transform());
    // Placed from the body height: for an animal 1 high the bar sits at 1.55, and the mark above
    // it, which uses 0.55 in place of 0.35, at 1.75. Change the two together or they may overlap.
    bar.transform().SetLocalPosition({0, s.bodyHeight * 1.2f + 0.35f, 0});
    {
        Engine::MeshBuilder b;
        // The extra size leaves a rim of a fifth of the bar's height on all four sides. The
        // backing is 0.01 deep against the fill's 0.03, so the fill stands out by 0.01 at front
        // and back and the two never share a face.
        b.Box({}, {width + height * 0.4f, height * 1.4f, 0.01f},
              Engine::Color{0.1f, 0.1f, 0.1f, 1});
        auto mesh = b.Build("HealthBarBacking");
        mesh->closed = true;
        auto& r = bar.AddComponent<Engine::MeshRenderer>();
        r.mesh = std::move(mesh);
        r.SetSharedMaterial(unlit);
        r.cullDistance = kBarDistance;
    }
    Engine::GameObject& pivot = world.CreateObject("HealthBarPivot", &bar.transform());
    // The pivot sits at the left end and the fill is moved back by the same half width, so a full
    // bar is centred. Scaling the pivot then shrinks the fill towards the left: with a width of
    // 0.7 and a scale of 0.5 it reaches from -0.35 to 0.
    pivot.transform().SetLocalPosition({-width / 2, 0, 0});
    Engine::GameObject& fill = world.CreateObject("HealthBarFill", &pivot.transform());
    fill.transform().SetLocalPosition({width / 2, 0, 0});
    // The bar's size goes on the fill itself, which leaves the pivot's scale at 1 and free to
    // carry the health fraction.
    fill.transform().SetLocalScale({width, height, 0.03f});
    auto fillMaterial = std::make_shared<Engine::Material>("HealthBarFill");
    fillMaterial->unlit = true;
    fillMaterial->color = BarColor(s.kind);
    auto& r = fill.AddComponent<Engine::MeshRenderer>();
    r.mesh = unitBox;
    r.SetSharedMaterial(fillMaterial);
    r.cullDistance = kBarDistance;
    bar.AddComponent<Game::HealthBar>().pivotTransform = &pivot.transform();
}

// The mark of an animal that attacks: a red cone over its bar, its tip pointing down at the
// animal, drawn unlit so that it reads the same in sun and shade; it turns yellow while the animal
// winds up for a bite. A cone has the same outline from every side, so it needs no turning towards
// the camera.
void AddHostileMarker(Engine::World& world, Engine::GameObject& bot, const SpeciesConfig& s) {
    constexpr float kHeight = 0.55f, kRadius = 0.3f;
    auto unlit = std::make_shared<Engine::Material>("HostileMarker");
    unlit->unlit = true;
    // The colour is baked into the mesh, so changing the marker's state means swapping meshes
    // while one uncoloured material serves all four.
    auto cone = [&](Engine::Color fill, const char* name) {
        Engine::MeshBuilder b;
        // Built standing on its base; the shape's object turns it tip down.
        b.Cone({0, -kHeight, 0}, kRadius, kHeight, fill, 12);
        return b.Build(name);
    };
    Engine::GameObject& marker = world.CreateObject("HostileMarker", &bot.transform());
    // Copied from the animal, so the animal's own layer has to be set before this is called, as
    // MakeAnimalTemplate does.
    marker.layer = bot.layer;
    marker.transform().SetLocalPosition({0, s.bodyHeight * 1.2f + 0.55f, 0});
    Engine::GameObject& shape = world.CreateObject("HostileMarkerShape", &marker.transform());
    shape.layer = bot.layer;
    // The turn belongs to the child, so the marker object itself stays unrotated. The base goes
    // from 0.55 below the marker's origin to 0.55 above it, while the tip stays at the origin.
    shape.transform().SetLocalRotation(Engine::Quaternion::Euler(180, 0, 0));
    auto& r = shape.AddComponent<Engine::MeshRenderer>();
    auto& m = marker.AddComponent<Game::ThreatMarker>();
    m.calmMesh = cone({0.92f, 0.1f, 0.08f, 1}, "HostileMarker");
    m.windUpMesh = cone({1.0f, 0.85f, 0.1f, 1}, "HostileMarkerWindUp");
    // Red-green safe: orange, and white while winding up.
    m.safeCalmMesh = cone({0.9f, 0.6f, 0.0f, 1}, "HostileMarkerSafe");
    m.safeWindUpMesh = cone({1.0f, 1.0f, 1.0f, 1}, "HostileMarkerWindUpSafe");
    // The renderer starts with the calm mesh; the marker component gets a pointer to this renderer
    // so that it can exchange the mesh later.
    r.mesh = m.calmMesh;
    r.SetSharedMaterial(unlit);
    m.shape = &r;
}

// The mark of a peaceful animal (a ball) or a cowardly one (a diamond) over its bar: another shape
// than the hostile's cone, so that the kinds differ without their colours. Unlit like the cone;
// in the red-green safe palette blue for peaceful and reddish purple for cowardly animals.
void AddKindMark(Engine::World& world, Engine::GameObject& bot, const SpeciesConfig& s) {
    auto unlit = std::make_shared<Engine::Material>("KindMark");
    unlit->unlit = true;
    // Anything that is not a coward gets the ball; the caller keeps hostile animals away from
    // here.
    const bool coward = s.kind == AnimalKind::Coward;
    auto shapeOf = [&](Engine::Color fill, const char* name) {
        Engine::MeshBuilder b;
        if (coward)
            b.Box({}, {0.32f, 0.32f, 0.32f}, fill);
        else
            b.Ellipsoid({}, {0.2f, 0.2f, 0.2f}, fill, 12, 8);
        return b.Build(name);
    };
    Engine::GameObject& marker = world.CreateObject("KindMark", &bot.transform());
    marker.layer = bot.layer;
    marker.transform().SetLocalPosition({0, s.bodyHeight * 1.2f + 0.55f, 0});
    Engine::GameObject& shape = world.CreateObject("KindMarkShape", &marker.transform());
    shape.layer = bot.layer;
    // A cube on its corner: a diamond from every side the camera sees it.
    if (coward) shape.transform().SetLocalRotation(Engine::Quaternion::Euler(45, 0, 45));
    auto& r = shape.AddComponent<Engine::MeshRenderer>();
    auto& m = marker.AddComponent<Game::KindMark>();
    // The ordinary mesh takes the same colour as the bar's fill, so bar and mark agree; the second
    // mesh holds the colour of the safe palette.
    m.mesh = shapeOf(BarColor(s.kind), coward ? "CowardMark" : "PeacefulMark");
    m.safeMesh = coward ? shapeOf({0.8f, 0.47f, 0.65f, 1}, "CowardMarkSafe")
                        : shapeOf({0.0f, 0.45f, 0.7f, 1}, "PeacefulMarkSafe");
    r.mesh = m.mesh;
    r.SetSharedMaterial(unlit);
    m.shape = &r;
}

// Builds the complete animal that the pool copies: movement, animation, body, look, bar, mark,
// carcass volume and behaviour. The layer comes first because the marks copy it, and the behaviour
// comes last because the carcass and the animation link need to point at it. The world creates the
// template; the reference returned here does not own it.
Engine::GameObject& MakeAnimalTemplate(Engine::World& world, const SpeciesConfig& s) {
    Engine::GameObject& go = world.CreateTemplate(s.name);
    go.layer = LayerOf(world, "animals");
    auto& agent = go.AddComponent<Engine::NavMeshAgent>();
    agent.SetSpeed(s.speed);
    agent.SetAcceleration(s.acceleration);
    agent.SetAngularSpeed(s.angularSpeed);
    agent.SetStoppingDistance(s.stoppingDistance);
    agent.SetRadius(s.bodyRadius);
    agent.SetHeight(s.bodyHeight);
    auto& animator = go.AddComponent<Engine::Animator>();
    // Nothing reads the writes of thousands of wild animals back: they keep no history.
    animator.historyCapacity = 0;
    animator.AddParameter("Speed", Engine::AnimatorParameterType::Float);
    animator.AddParameter("Attack", Engine::AnimatorParameterType::Trigger);
    animator.AddParameter("RandAttack", Engine::AnimatorParameterType::Int);
    animator.AddParameter("Death", Engine::AnimatorParameterType::Trigger);
    AddMotionStates(animator, true);
    // Completed in two later places: its body once the collider exists, and its bot in the switch
    // at the end. Each case there has to set the bot.
    auto& motion = go.AddComponent<AnimatorHealth>();
    go.AddComponent<Utils::Timer>();
    auto& body = go.AddComponent<Engine::CapsuleCollider>();
    body.SetRadius(s.bodyRadius);
    // A capsule can't be shorter than its two round ends. With a radius of 0.5 and a body height
    // of 0.6 the collider becomes 1 high, while the navigation agent keeps 0.6.
    body.SetHeight(std::max(s.bodyHeight, 2 * s.bodyRadius));
    body.SetCenter({0, s.bodyHeight / 2, 0});
    motion.body = &body;
    auto& look = go.AddComponent<Game::AnimalLook>();
    look.body = s.look.body;
    look.headScale = s.look.headScale;
    look.legLength = s.look.legLength;
    look.tail = s.look.tail;
    look.horns = s.look.horns;
    look.color = s.look.color;
    look.secondaryColor = s.look.secondaryColor;
    // The species name also serves as the look's art name, so renaming a species in the file
    // changes this too.
    look.art = s.name;
    AddHealthBar(world, go, s);
    if (s.kind == AnimalKind::Hostile)
        AddHostileMarker(world, go, s);
    else
        AddKindMark(world, go, s);
    // Stays null for an animal without a carcass volume, so every case below tests it before
    // linking.
    Game::EatableBot* eatable = nullptr;
    if (s.eatableRadius > 0) {
        Engine::GameObject& part = world.CreateObject("Eatable", &go.transform());
        // A layer of its own that meets the player but no animal body: otherwise every animal
        // would sit in its own carcass volume (and its neighbours'), a contact tested every
        // step that nothing listens to.
        const int eatableLayer = Engine::LayerMask::NameToLayer(world, "eatable");
        // When the project has no "eatable" layer the volume falls back to "triggers", and to
        // layer 0 if that is missing as well.
        part.layer = eatableLayer >= 0 ? eatableLayer : LayerOf(world, "triggers");
        auto& volume = part.AddComponent<Engine::SphereCollider>();
        volume.SetIsTrigger(true);
        volume.SetRadius(s.eatableRadius);
        volume.SetCenter({0, s.bodyHeight / 2, 0});
        eatable = &part.AddComponent<Game::EatableBot>();
    }
    // EatableBot has a separate pointer for each behaviour class, and just the one matching the
    // kind is set. A new kind needs a case here as well as a word in ReadSpecies.
    switch (s.kind) {
        case AnimalKind::Hostile: {
            auto& b = AddBehaviour<Game::AnimalBot>(go, world, s);
            // Only the hostile behaviour takes the growl here; for the other two kinds the field
            // is read from the file but not passed on.
            if (!s.growlSound.empty()) b.growlSound = s.growlSound;
            if (eatable) eatable->anBot = &b;
            motion.bot = &b;
            break;
        }
        case AnimalKind::Coward: {
            auto& b = AddBehaviour<Game::AnimalBotCoward>(go, world, s);
            b.dashSeconds = s.dashSeconds;
            b.restSeconds = s.restSeconds;
            if (eatable) eatable->cowBot = &b;
            motion.bot = &b;
            break;
        }
        case AnimalKind::Peaceful: {
            auto& b = AddBehaviour<Game::AnimalBotPeasful>(go, world, s);
            if (eatable) eatable->peBot = &b;
            motion.bot = &b;
            break;
        }
    }
    AddAnimalEffects(go, s.bodyHeight);
    return go;
}

// Two radii are at work: `pickupRadius` sizes the trigger the player touches, `radius` sizes what
// is seen. The trigger's centre is raised by the visible radius above the object's origin.
Engine::GameObject& MakeItemTemplate(Engine::World& world, const ItemConfig& item) {
    Engine::GameObject& go = world.CreateTemplate(item.name);
    go.layer = LayerOf(world, "items");
    auto& volume = go.AddComponent<Engine::SphereCollider>();
    volume.SetIsTrigger(true);
    volume.SetRadius(item.pickupRadius);
    volume.SetCenter({0, item.radius, 0});
    if (item.kind == ItemKind::Coin) {
        AddCoinLook(go, item.radius, item.color);
        go.AddComponent<Game::CoinItem>();
    } else {
        auto& look = go.AddComponent<Game::AnimalLook>();
        // The health pack borrows the animal look as a plain body. A radius of 0.3 gives 0.6 along
        // each axis, and the zeroes below remove the head, legs and tail.
        look.body = {2 * item.radius, 2 * item.radius, 2 * item.radius};
        look.headScale = look.legLength = look.tail = 0;
        look.color = look.secondaryColor = item.color;
        go.AddComponent<Game::HealthPackItem>();
    }
    return go;
}

// Makes the part that doesn't depend on one scene's player or canvas. The result keeps the
// configuration together with the templates, because BuildWildlife needs both.
std::shared_ptr<WildlifeContent> MakeWildlifeContent(Engine::World& world, WildlifeConfig config) {
    auto content = std::make_shared<WildlifeContent>();
    // Moved first, so everything below must read `content->config`; the parameter no longer holds
    // the lists.
    content->config = std::move(config);
    // One template for each species, in order. BuildWildlife relies on this to pair template i
    // with the prepared count of species i.
    for (const auto& s : content->config.species)
        content->animalTemplates.emplace_back(&MakeAnimalTemplate(world, s));
    // The mate candidate is built by the family's own template function, so changes to
    // MakeAnimalTemplate do not reach it.
    content->mateTemplate = &MakeFamilyTemplate(world, content->config.mateCandidate,
                                                content->config.mateCandidate.name, false);
    for (const auto& i : content->config.items)
        content->itemTemplates.emplace_back(&MakeItemTemplate(world, i));
    return content;
}

namespace {

template <class S>
S& MakeSpawner(Engine::World& world, const std::string& name, const SpawnerConfig& c,
               Game::PopupController* popup) {
    Engine::GameObject& go = world.CreateObject(name);
    // Left inactive on return, so the spawner doesn't start before the caller has set the names it
    // spawns. The caller must then activate it, or nothing appears.
    go.SetActive(false);
    auto& s = go.AddComponent<S>();
    s.maxObjectCount = c.maxObjectCount;
    s.spawnTime = c.spawnTime;
    s.spawnMinRadius = c.spawnMinRadius;
    s.spawnMaxRadius = c.spawnMaxRadius;
    s.spawnDestroyRadius = c.spawnDestroyRadius;
    s.popup = popup;
    s.raycastMask = Engine::LayerMask::GetMask(world, c.raycastLayers, "Wildlife");
    s.allowToSpawnMask = Engine::LayerMask::GetMask(world, c.allowLayers, "Wildlife");
    // For the mate spawner these three were never read from the file, so what is copied are the
    // defaults of SpawnerConfig.
    s.safeStartSeconds = c.safeStartSeconds;
    s.safeStartRadius = c.safeStartRadius;
    s.safeStartDrift = c.safeStartDrift;
    // The animals' own layer: none is placed where the camera would show it appear.
    s.drawnLayer = LayerOf(world, "animals");
    return s;
}

// A square button at the lower right: its sprite over a solid colour, and its text below the
// middle, so it reads the same with or without the sprite.
Engine::Button& FoodButton(Engine::World& world, Engine::Transform* canvas, const char* name,
                           const char* sprite, const char* textKey, Engine::Color color,
                           Engine::Vector2 position) {
    Engine::GameObject& go = world.CreateObject(name, canvas);
    auto& rect = go.AddComponent<Engine::RectTransform>();
    // Both anchors are the canvas's lower right corner, so a negative x moves left. The two
    // buttons are placed at -320 and -160 with a side of 140, which leaves 20 units between them.
    rect.anchorMin = rect.anchorMax = {1, 0};
    rect.anchoredPosition = position;
    rect.sizeDelta = {140, 140};
    auto& image = go.AddComponent<Engine::Image>();
    image.sprite = sprite;
    image.color = color;
    auto& button = go.AddComponent<Engine::Button>();
    button.targetGraphic = &image;
    Engine::GameObject& labelObject = world.CreateObject("Text", &go.transform());
    auto& labelRect = labelObject.AddComponent<Engine::RectTransform>();
    labelRect.anchorMin = {0, 0};
    // The label spans the button's full width and its lower 45 percent, 63 of the 140 units. The
    // zero size delta below means nothing is added to the span of the anchors.
    labelRect.anchorMax = {1, 0.45f};
    labelRect.sizeDelta = {};
    auto& label = labelObject.AddComponent<Engine::Text>();
    Engine::TextService& texts = world.Service<Engine::TextService>();
    // Looked up once while building; this code does not renew the label if the language changes
    // later.
    label.text = texts.Get(textKey);
    label.font = texts.FontName();
    label.fontSize = 28;
    label.alignment = Engine::TextAnchor::MiddleCenter;
    // The label lies over the button's picture; as a raycast target it could take the press meant
    // for the button.
    label.raycastTarget = false;
    go.SetActive(false);  // shown while a carcass is within reach
    return button;
}

}  // namespace

WildlifeObjects BuildWildlife(Engine::World& world, const WildlifeContent& content,
                              const WildlifeSceneRefs& refs) {
    auto& pool = world.Service<Engine::ObjectPool>();
    const WildlifeConfig& config = content.config;
    // Registration comes before any spawner is activated, so the templates are known to the pool
    // when the first spawn is asked for. A template that no longer exists is skipped, and the
    // index still matches the species.
    for (std::size_t i = 0; i < content.animalTemplates.size(); ++i)
        if (const Engine::GameObject* t = content.animalTemplates[i].get())
            pool.Register(*t, config.species[i].prepared);
    if (const Engine::GameObject* t = content.mateTemplate.get())
        pool.Register(*t, config.mateCandidate.prepared);
    for (std::size_t i = 0; i < content.itemTemplates.size(); ++i)
        if (const Engine::GameObject* t = content.itemTemplates[i].get())
            pool.Register(*t, config.items[i].prepared);

    WildlifeObjects out;
    // The food controller first: carcasses report to it through the hub.
    {
        Engine::GameObject& go = world.CreateObject("FoodController", refs.canvas);
        // Inactive until both buttons, the player and the game's link to it are set, so it never
        // runs half connected.
        go.SetActive(false);
        auto& food = go.AddComponent<Game::FoodController>();
        auto& pick = FoodButton(world, refs.canvas, "PickUpFoodButton", "pickUpFood", "PickUpFood",
                                Engine::Color(0.45f, 0.3f, 0.15f, 0.95f), {-320, 120});
        auto& eat = FoodButton(world, refs.canvas, "EatFoodButton", "eatFood", "EatFood",
                               Engine::Color(0.7f, 0.2f, 0.15f, 0.95f), {-160, 120});
        food.pickUpFoodBtn = &pick;
        food.eatFoodBtn = &eat;
        food.player = refs.player;
        food.playerUpgrades = refs.playerUpgrades;
        // The game state is optional; without it the controller still works from its own
        // references but is not entered there.
        if (refs.game) refs.game->foodController = &food;
        go.SetActive(true);
        out.foodController = &food;
        out.pickUpButton = &pick;
        out.eatButton = &eat;
    }
    for (std::size_t i = 0; i < config.animalSpawners.size(); ++i) {
        // Numbered from 1, so the first entry of the file becomes BotController1.
        auto& s = MakeSpawner<Game::BotController>(world, "BotController" + std::to_string(i + 1),
                                                   config.animalSpawners[i], refs.popup);
        s.botNames = config.animalSpawners[i].botNames;
        s.gameObject().SetActive(true);
        out.animalSpawners.emplace_back(&s);
    }
    {
        auto& s = MakeSpawner<Game::LevelDependentSpawner>(world, "LevelDependentSpawner",
                                                           config.mateSpawner, refs.popup);
        // Has to be the mate candidate's name, the one its template was made and registered under.
        s.consortName = config.mateCandidate.name;
        s.gameObject().SetActive(true);
        out.mateSpawner = &s;
    }
    {
        // Built by hand because its fields differ from MakeSpawner's, such as a single mask in
        // place of two, but with the same order: inactive, fill, activate.
        Engine::GameObject& go = world.CreateObject("ItemController");
        go.SetActive(false);
        auto& items = go.AddComponent<Game::ItemController>();
        const ItemSpawnerConfig& c = config.itemSpawner;
        items.bots = c.bots;
        items.maxCount = c.maxCount;
        items.spawnTime = c.spawnTime;
        items.spawnMinRadius = c.spawnMinRadius;
        items.spawnMaxRadius = c.spawnMaxRadius;
        items.spawnDestroyRadius = c.spawnDestroyRadius;
        items.mask = Engine::LayerMask::GetMask(world, c.maskLayers, "Wildlife");
        items.popup = refs.popup;
        // Left unset when the scene passes no player. The cast hands over the player as a plain
        // component, the form this field is given.
        if (refs.player) items.player = static_cast<Engine::Component*>(refs.player);
        go.SetActive(true);
        out.itemController = &items;
    }
    return out;
}

}  // namespace Quillomb::Content
