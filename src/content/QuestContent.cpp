/*
 * Reads the quest content file into per-level lists of pieces and a list of givers, then turns
 * them into world objects. Parsing checks field by field and yields plain configuration; building
 * walks that configuration, sets each spot on ground that can be reached from the start point, and
 * makes one or more templates per piece. The templates go into a QuestTemplates that the caller
 * keeps, so a later build reuses them and renews what belongs to the scene: the givers, the
 * controller, the arrow and the links to the screens. Scene objects are wired while inactive and
 * switched on at the end.
 */
#include "content/QuestContent.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "content/AnimalMotion.h"
#include "content/ContentError.h"
#include "content/ContentReader.h"
#include "content/Effects.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "engine/terrain/TerrainGenerator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "items/Destroyer.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "quests/ActiveArrowTarget.h"
#include "quests/DefaultArrowTarget.h"
#include "quests/QuestAnimalPlacer.h"
#include "quests/QuestArrow.h"
#include "quests/QuestBotFollower.h"
#include "quests/QuestCanvasInstantiate.h"
#include "quests/QuestCollectItem.h"
#include "quests/QuestController.h"
#include "quests/QuestDestroyItem.h"
#include "quests/QuestDestroyer.h"
#include "quests/QuestFinish.h"
#include "quests/QuestGUIController.h"
#include "quests/QuestGiver.h"
#include "quests/QuestOnTriggerActivateObject.h"
#include "quests/QuestPointReached.h"
#include "quests/RaceContestant.h"
#include "quests/RacePoint.h"
#include "quests/RaceQuest.h"
#include "quests/RestoreEnergy.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::Content {

namespace {

using Piece = QuestPieceConfig;
using Reader = ContentReader;
using Engine::Vector3;

// Reads an offset from the start point: the first number is metres along x, the second metres
// along z, although it ends up in the `y` of the Vector2. Reachable::At later turns it into a
// world position.
Engine::Vector2 Point2(Reader& r, const std::string& key) {
    const auto v = r.Numbers(key, 2, -2000, 2000);
    return {v[0], v[1]};
}

// Reads a non-empty list of offsets. An empty list is refused here, so pieces that use this reader
// have at least one spot by the time MakePiece loops over them.
std::vector<Engine::Vector2> Points(Reader& r, const std::string& key) {
    const auto& raw = r.Raw(key);
    if (!raw.is_array() || raw.empty()) r.Fail(r.Path(key), "must be a list of [x, z] points");
    std::vector<Engine::Vector2> out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto& p = raw[i];
        // The type is tested before the value is taken, because asking the JSON library for a
        // double from a string or a list would throw its own error, without the path of the field.
        auto within = [](const nlohmann::json& n) {
            return n.is_number() && std::abs(n.get<double>()) <= 2000;
        };
        // The size test has to stand before `p[0]` and `p[1]`, as the conditions are evaluated
        // left to right. The index goes into the path, so a bad third entry of "at" is reported
        // with "[2]" after it.
        if (!p.is_array() || p.size() != 2 || !within(p[0]) || !within(p[1]))
            r.Fail(r.Path(key) + "[" + std::to_string(i) + "]",
                   "must be [x, z], each between -2000 and 2000");
        out.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return out;
}

// Reads "type" first and then just the fields of that type, leaving the rest of the Piece at its
// defaults. MakePiece switches on the same type, so a field it uses for a kind must be read in
// that kind's branch here. A new kind needs a branch in both functions and its name in the error
// text below.
Piece ReadPiece(Reader& e) {
    Piece p;
    const std::string type = e.String("type");
    // The fields shared by the two item kinds, which differ in the type alone. It writes to `p` by
    // reference, so it must be called after the type is known and before `p` is returned.
    auto item = [&] {
        p.itemName = e.String("itemName");
        p.sound = e.String("sound");
        p.color = e.Colour("color");
        p.at = Points(e, "at");
    };
    if (type == "collectItem") {
        p.type = Piece::Type::CollectItem;
        item();
    } else if (type == "destroyItem") {
        p.type = Piece::Type::DestroyItem;
        item();
    } else if (type == "destroyer") {
        p.type = Piece::Type::Destroyer;
    } else if (type == "point" || type == "finish") {
        p.type = type == "point" ? Piece::Type::Point : Piece::Type::Finish;
        // A single spot is stored as a list of one, which is what lets MakePiece take
        // `p.at.front()` without a test for emptiness.
        p.at = {Point2(e, "at")};
        p.radius = e.Number("radius", 0.5f, 50);
    } else if (type == "itemButton") {
        p.type = Piece::Type::ItemButton;
        p.itemName = e.String("itemName");
        p.sound = e.String("sound");
        p.label = e.String("label");
        p.at = {Point2(e, "at")};
        p.radius = e.Number("radius", 0.5f, 50);
        p.color = e.Colour("color");
    } else if (type == "energy") {
        p.type = Piece::Type::Energy;
        p.at = {Point2(e, "at")};
    } else if (type == "animal") {
        p.type = Piece::Type::Animal;
        p.species = e.String("species");
        p.at = {Point2(e, "at")};
        e.Bool("arrow");
    } else if (type == "companion") {
        p.type = Piece::Type::Companion;
        p.species = e.String("species");
        p.speed = e.Number("speed", 0.1f, 30);
        p.at = {Point2(e, "at")};
    } else if (type == "race") {
        p.type = Piece::Type::Race;
        p.start = Point2(e, "start");
        p.turn = e.Number("turn", -360, 360);
        p.checkpoints = Points(e, "checkpoints");
        p.radius = e.Number("radius", 0.5f, 50);
        // The reader passed in stands on one contestant's object, so the fields are read from `c`,
        // not from `e`. The order in the file is kept and becomes the order of the start places in
        // the race.
        e.Array("contestants", [&](Reader& c) {
            Piece::Contestant contestant;
            contestant.species = c.String("species");
            contestant.speed = c.Number("speed", 0.1f, 30);
            contestant.at = Point2(c, "at");
            p.contestants.push_back(std::move(contestant));
        });
    } else {
        e.Fail(e.Path("type"),
               "must be one of collectItem, destroyItem, destroyer, point, finish, itemButton, "
               "energy, animal, companion, race");
    }
    return p;
}

// The dry ground that can be walked to from the start point: grid points above the water
// level joined by steps no steeper than an animal climbs. Spots are placed on it.
class Reachable {
  public:
    // Flood fill over the terrain grid from the start point's cell, with an explicit stack in
    // place of recursion so that a large map cannot exhaust the call stack. With no terrain, or a
    // grid under 2 by 2, `data_` stays null and At gives back the asked spot unmoved.
    explicit Reachable(const WorldInfo& info) : info_(info) {
        const Engine::TerrainData* t = info.data.get();
        if (!t || t->columns < 2 || t->rows < 2) return;
        // Must be set before the call to Cell below, which reads the grid's origin and cell size
        // through it.
        data_ = t;
        reached_.assign(static_cast<std::size_t>(t->columns) * t->rows, 0);
        const auto [c0, r0] = Cell(info.startPoint.x, info.startPoint.z);
        std::vector<int> open{r0 * t->columns + c0};
        // The start cell counts as reached without a test of its height, so the fill has a seed
        // even where the start point lies low or on the border.
        reached_[static_cast<std::size_t>(open.back())] = 1;
        // The greatest height difference between neighbouring points, 0.7 of the spacing, a slope
        // of about 35 degrees. With points 2 m apart a step may rise or fall 1.4 m.
        const float maxStep = 0.7f * t->cellSize.x;
        while (!open.empty()) {
            const int i = open.back();
            open.pop_back();
            // Undoes the index `r * columns + c`: in a grid 100 columns wide, 305 is column 5 of
            // row 3.
            const int c = i % t->columns, r = i / t->columns;
            const float h = t->HeightAtGrid(c, r);
            const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                const int nc = c + dc[k], nr = r + dr[k];
                // Leaves out the outermost row and column on each side. It also keeps the index in
                // range, so it has to come before the lookups in `reached_` and in the height
                // grid.
                if (nc < 1 || nr < 1 || nc >= t->columns - 1 || nr >= t->rows - 1) continue;
                const int n = nr * t->columns + nc;
                if (reached_[static_cast<std::size_t>(n)]) continue;
                // The step is measured from the cell just left, not from the start point, so a
                // hill of any height can be reached as long as it rises gently. With water at 10
                // m, a neighbour at 10.4 m is refused and one at 10.6 m passes if the step is
                // small enough.
                const float nh = t->HeightAtGrid(nc, nr);
                // Off the shore by a margin, and no cliff between.
                if (nh < t->waterLevel() + 0.5f || std::abs(nh - h) > maxStep) continue;
                // Marked when pushed, not when popped, so a cell enters the stack at most once and
                // the loop ends.
                reached_[static_cast<std::size_t>(n)] = 1;
                open.push_back(n);
            }
        }
    }

    /// The reachable ground nearest to start + offset (the ground there when nothing is known).
    Vector3 At(Engine::Vector2 offset) const {
        // The offset's `y` is the distance along z; the height comes from the ground at the end.
        const float x0 = info_.startPoint.x + offset.x, z0 = info_.startPoint.z + offset.y;
        if (!data_) return {x0, info_.HeightAt(x0, z0), z0};
        const auto [c0, r0] = Cell(x0, z0);
        // Searches square rings of growing size round the wanted cell and takes the first reached
        // one. Ring 0 is the cell itself, so even a good spot moves to its grid point: with origin
        // 0 and 2 m spacing, x = 7.3 becomes 8. Within a ring the lowest row wins, then the lowest
        // column, so a corner can be chosen before a slightly closer side.
        for (int ring = 0; ring < 200; ++ring)
            for (int dr = -ring; dr <= ring; ++dr)
                for (int dc = -ring; dc <= ring; ++dc) {
                    // Keeps to the edge of the square, since its inside was searched by the
                    // smaller rings: ring 2 looks at 16 of its 25 cells.
                    if (std::max(std::abs(dc), std::abs(dr)) != ring) continue;
                    const int c = c0 + dc, r = r0 + dr;
                    // The centre is inside the grid but a ring may reach past its edge, so this
                    // test must precede the lookup.
                    if (c < 0 || r < 0 || c >= data_->columns || r >= data_->rows) continue;
                    if (!reached_[static_cast<std::size_t>(r * data_->columns + c)]) continue;
                    const float x = data_->origin.x + static_cast<float>(c) * data_->cellSize.x;
                    const float z = data_->origin.z + static_cast<float>(r) * data_->cellSize.y;
                    return {x, info_.HeightAt(x, z), z};
                }
        // No reached cell within 199 rings: the spot is used as asked, on whatever ground is
        // there.
        return {x0, info_.HeightAt(x0, z0), z0};
    }

  private:
    // The grid point nearest to a world position. Positions off the map are clamped to the border,
    // so the result can be used as an index at once. `cellSize.y` is the spacing along z.
    std::pair<int, int> Cell(float x, float z) const {
        const int c = static_cast<int>(std::lround((x - data_->origin.x) / data_->cellSize.x));
        const int r = static_cast<int>(std::lround((z - data_->origin.z) / data_->cellSize.y));
        return {std::clamp(c, 0, data_->columns - 1), std::clamp(r, 0, data_->rows - 1)};
    }

    // Borrowed, like the terrain pointer below, so a Reachable must not outlive the WorldInfo it
    // was made from. BuildQuests keeps it on the stack for the length of one build.
    const WorldInfo& info_;
    const Engine::TerrainData* data_ = nullptr;
    std::vector<char> reached_;
};

// Hangs a mesh on a child object of its own, so the look can be shifted by `at`, in the parent's
// space, without moving the parent's pivot or trigger.
void Mesh(Engine::World& world, Transform& parent, const std::string& name, Engine::MeshPtr mesh,
          Vector3 at = {}) {
    GameObject& go = world.CreateObject(name, &parent);
    go.transform().SetLocalPosition(at);
    go.AddComponent<Engine::MeshRenderer>().mesh = std::move(mesh);
}

// Adds a sphere trigger whose centre is `up` metres above the pivot. The raised centre narrows its
// reach at ground level: radius 5 with `up` 1 covers about 4.9 m there, and radius 0.5 with `up` 1
// spans 0.5 to 1.5 m above the pivot.
Engine::SphereCollider& Trigger(GameObject& go, float radius, float up = 0.5f) {
    auto& volume = go.AddComponent<Engine::SphereCollider>();
    volume.SetIsTrigger(true);
    volume.SetRadius(radius);
    volume.SetCenter({0, up, 0});
    return volume;
}

// Null when there is no wildlife or no species of that name; Look accepts null. The pointer leads
// into the wildlife configuration's own list, so use it at once and do not store it.
const SpeciesConfig* Species(const WildlifeContent* wildlife, const std::string& name) {
    if (!wildlife) return nullptr;
    for (const auto& s : wildlife->config.species)
        if (s.name == name) return &s;
    return nullptr;
}

// The ready animal template of that name, or null. Empty references in the list are passed over.
// An unknown species is not reported here; the placer then simply gets a null template.
Engine::GameObject* AnimalTemplate(const WildlifeContent* wildlife, const std::string& name) {
    if (!wildlife) return nullptr;
    for (const auto& t : wildlife->animalTemplates)
        if (t && t->name == name) return t.get();
    return nullptr;
}

// Gives an animal its animation and its appearance. Without a species the animator, gait and look
// are still added, and the look keeps its default measures and colours.
void Look(GameObject& go, const SpeciesConfig* s) {
    // Its legs go with its agent.
    AddMotionStates(go.AddComponent<Engine::Animator>(), false);
    go.AddComponent<AgentGait>();
    auto& look = go.AddComponent<Game::AnimalLook>();
    if (!s) return;
    look.body = s->look.body;
    look.headScale = s->look.headScale;
    look.legLength = s->look.legLength;
    look.tail = s->look.tail;
    look.horns = s->look.horns;
    look.color = s->look.color;
    look.secondaryColor = s->look.secondaryColor;
    look.art = s->name;
}

Engine::NavMeshAgent& Agent(GameObject& go, float speed) {
    auto& agent = go.AddComponent<Engine::NavMeshAgent>();
    agent.SetSpeed(speed);
    agent.SetAcceleration(8);
    agent.SetAngularSpeed(360);
    agent.SetStoppingDistance(0.5f);
    agent.SetRadius(0.4f);
    agent.SetHeight(1);
    return agent;
}

// The item-placing button, on a screen canvas of the area's own: each copy of the area
// carries its button and takes it along when the quest's content goes. The canvas is laid out
// like the game's and drawn under it, so that the game's windows cover the button.
void PlaceButton(Engine::World& world, GameObject& area,
                 Data::Levels::QuestCanvasInstantiate& canvas) {
    GameObject& screen = world.CreateObject("QuestPlaceCanvas", &area.transform());
    auto& layout = screen.AddComponent<Engine::Canvas>();
    layout.referenceResolution = {1920, 1080};
    layout.matchWidthOrHeight = 0.5f;
    layout.sortingOrder = -1;
    screen.AddComponent<Engine::RectTransform>();
    GameObject& buttonObject = world.CreateObject("QuestPlaceButton", &screen.transform());
    auto& rect = buttonObject.AddComponent<Engine::RectTransform>();
    // Both anchors sit in the bottom right corner, so the button keeps its distance from that
    // corner whatever the screen's shape. On the 1920 by 1080 reference the offset puts it at x
    // 1720, 260 above the bottom edge.
    rect.anchorMin = rect.anchorMax = {1, 0};
    rect.anchoredPosition = {-200, 260};
    rect.sizeDelta = {240, 80};
    auto& image = buttonObject.AddComponent<Engine::Image>();
    image.color = Engine::Color(0.15f, 0.35f, 0.15f, 0.9f);
    auto& button = buttonObject.AddComponent<Engine::Button>();
    button.targetGraphic = &image;
    GameObject& labelObject = world.CreateObject("Text", &buttonObject.transform());
    auto& labelRect = labelObject.AddComponent<Engine::RectTransform>();
    labelRect.anchorMin = {0, 0};
    labelRect.anchorMax = {1, 1};
    auto& label = labelObject.AddComponent<Engine::Text>();
    label.fontSize = 28;
    label.alignment = Engine::TextAnchor::MiddleCenter;
    // The label covers the button, so it must not catch the pointer itself; the image beneath is
    // the button's target.
    label.raycastTarget = false;
    // Hidden from the start. The canvas component receives the button and its label below, which
    // is how later code gets at them.
    buttonObject.SetActive(false);
    canvas.button = &button;
    canvas.buttonText = &label;
}

// The templates of one piece, appended to `out`.
void MakePiece(Engine::World& world, const Piece& p, const Reachable& ground,
               const WildlifeContent* wildlife, const std::string& prefix,
               std::vector<Engine::Ref<GameObject>>& out) {
    const int triggers = Engine::LayerMask::NameToLayerOrDefault(world, "triggers", "BuildQuests");
    const int items = Engine::LayerMask::NameToLayerOrDefault(world, "items", "BuildQuests");
    switch (p.type) {
        case Piece::Type::CollectItem:
        case Piece::Type::DestroyItem: {
            const bool knock = p.type == Piece::Type::DestroyItem;
            int n = 0;
            // One template per spot, numbered from 1, so the second stone of the first level is
            // "Quest1Stone2". Each carries its own item component with the same name, sound and
            // colour.
            for (const auto& at : p.at) {
                GameObject& go =
                    world.CreateTemplate(prefix + (knock ? "Stone" : "Item") + std::to_string(++n));
                go.layer = items;
                go.transform().SetPosition(ground.At(at));
                Trigger(go, knock ? 1.0f : 1.3f);
                if (knock)
                    Mesh(world, go.transform(), "Look",
                         Engine::Shapes::Box({0.8f, 0.6f, 0.8f}, p.color));
                else
                    Mesh(world, go.transform(), "Look", Engine::Shapes::Sphere(0.35f, p.color),
                         {0, 0.5f, 0});
                go.AddComponent<Data::Levels::DefaultArrowTarget>();
                if (knock) {
                    auto& item = go.AddComponent<Data::Levels::QuestDestroyItem>();
                    item.itemName = p.itemName;
                    item.soundOnCollect = p.sound;
                    item.popupColor = p.color;
                } else {
                    auto& item = go.AddComponent<Data::Levels::QuestCollectItem>();
                    item.itemName = p.itemName;
                    item.soundOnCollect = p.sound;
                    item.popupColor = p.color;
                }
                out.emplace_back(go);
            }
            return;
        }
        // No position is set, as this piece has no spot in the configuration.
        case Piece::Type::Destroyer: {
            GameObject& go = world.CreateTemplate(prefix + "Destroyer");
            go.layer = Engine::LayerMask::NameToLayerOrDefault(world, "destroyer", "BuildQuests");
            go.tag = "Destroyer";
            Trigger(go, 0.9f);
            go.AddComponent<Data::Levels::QuestDestroyer>();
            // The same volume knocks the world's props out of the way.
            go.AddComponent<Game::Destroyer>();
            out.emplace_back(go);
            return;
        }
        case Piece::Type::Point:
        case Piece::Type::Finish: {
            GameObject& go =
                world.CreateTemplate(prefix + (p.type == Piece::Type::Point ? "Point" : "Finish"));
            go.layer = triggers;
            go.transform().SetPosition(ground.At(p.at.front()));
            Trigger(go, p.radius, 1);
            Mesh(world, go.transform(), "Look",
                 Engine::Shapes::Box({0.4f, 6, 0.4f}, Engine::Color(1, 0.8f, 0.1f, 1)));
            // The offset of 0.9 is half the post's width plus half the flag's, 0.2 + 0.7, so the
            // flag starts at the post's edge.
            Mesh(world, go.transform(), "Flag",
                 Engine::Shapes::Box({1.4f, 0.9f, 0.1f}, Engine::Color(0.9f, 0.2f, 0.1f, 1)),
                 {0.9f, 5, 0});
            go.AddComponent<Data::Levels::ActiveArrowTarget>();
            if (p.type == Piece::Type::Point)
                go.AddComponent<Data::Levels::QuestPointReached>();
            else
                go.AddComponent<Data::Levels::QuestFinish>();
            out.emplace_back(go);
            return;
        }
        case Piece::Type::ItemButton: {
            GameObject& go = world.CreateTemplate(prefix + "PlantArea");
            go.layer = triggers;
            go.transform().SetPosition(ground.At(p.at.front()));
            Trigger(go, p.radius, 1);
            Mesh(world, go.transform(), "Look",
                 Engine::Shapes::Ellipsoid({p.radius, 0.05f, p.radius},
                                           Engine::Color(0.45f, 0.3f, 0.15f, 1)));
            go.AddComponent<Data::Levels::ActiveArrowTarget>().distanceDrawArrow = p.radius;
            auto& canvas = go.AddComponent<Data::Levels::QuestCanvasInstantiate>();
            canvas.soundOnInstantiate = p.sound;
            // The mask wants a bit, not a layer number: layer 8 gives 256.
            canvas.mask =
                1 << Engine::LayerMask::NameToLayerOrDefault(world, "ground", "BuildQuests");
            canvas.itemName = p.itemName;
            canvas.localizationText = p.label;
            // A second template, for the object to be placed. It is not appended to `out`, so it
            // does not become one of the level's own pieces and is reached through
            // `instantiateObj`.
            GameObject& sapling = world.CreateTemplate(prefix + "Planted");
            Mesh(world, sapling.transform(), "Look", Engine::Shapes::Cone(0.4f, 1.6f, p.color));
            canvas.instantiateObj = sapling;
            PlaceButton(world, go, canvas);
            go.AddComponent<Data::Levels::QuestOnTriggerActivateObject>().canvas = &canvas;
            out.emplace_back(go);
            return;
        }
        case Piece::Type::Energy: {
            GameObject& go = world.CreateTemplate(prefix + "Energy");
            go.layer = triggers;
            go.transform().SetPosition(ground.At(p.at.front()));
            Trigger(go, 1.3f);
            Mesh(world, go.transform(), "Look",
                 Engine::Shapes::Sphere(0.45f, Engine::Color(0, 1, 1, 1)), {0, 0.6f, 0});
            go.AddComponent<Data::Levels::RestoreEnergy>();
            out.emplace_back(go);
            return;
        }
        case Piece::Type::Animal: {
            GameObject& go = world.CreateTemplate(prefix + "Animal");
            go.transform().SetPosition(ground.At(p.at.front()));
            // The piece itself has no look or collider: it marks the spot and names the animal to
            // use there.
            go.AddComponent<Data::Levels::QuestAnimalPlacer>().animalTemplate =
                AnimalTemplate(wildlife, p.species);
            out.emplace_back(go);
            return;
        }
        case Piece::Type::Companion: {
            GameObject& go = world.CreateTemplate(prefix + "Companion");
            go.layer = Engine::LayerMask::NameToLayerOrDefault(world, "animals", "BuildQuests");
            go.transform().SetPosition(ground.At(p.at.front()));
            Agent(go, p.speed);
            Look(go, Species(wildlife, p.species));
            go.AddComponent<Data::Levels::QuestBotFollower>();
            out.emplace_back(go);
            return;
        }
        case Piece::Type::Race: {
            GameObject& root = world.CreateTemplate(prefix + "Race");
            // The root has to be placed before its children. They are given world positions, and
            // moving the root afterwards would carry them off their ground.
            root.transform().SetPosition(ground.At(p.start));
            auto& race = root.AddComponent<Data::Levels::RaceQuest>();
            GameObject& start = world.CreateObject("PlayerStart", &root.transform());
            start.transform().SetPosition(ground.At(p.start));
            start.transform().SetRotation(Engine::Quaternion::Euler(0, p.turn, 0));
            race.playerStartPos = &start.transform();
            int n = 0;
            for (const auto& at : p.checkpoints) {
                GameObject& cp =
                    world.CreateObject("Checkpoint" + std::to_string(++n), &root.transform());
                cp.layer = triggers;
                cp.transform().SetPosition(ground.At(at));
                Trigger(cp, p.radius, 1);
                const Engine::Color gate(0.2f, 0.6f, 1, 1);
                // The gate is as wide as the trigger: with radius 4 the posts stand at -4 and 4
                // and the bar is 8 long. Checkpoints are not turned, so the gates lie along the x
                // axis.
                Mesh(world, cp.transform(), "PostLeft", Engine::Shapes::Box({0.3f, 3, 0.3f}, gate),
                     {-p.radius, 0, 0});
                Mesh(world, cp.transform(), "PostRight", Engine::Shapes::Box({0.3f, 3, 0.3f}, gate),
                     {p.radius, 0, 0});
                Mesh(world, cp.transform(), "Bar",
                     Engine::Shapes::Box({2 * p.radius, 0.3f, 0.3f}, gate), {0, 3, 0});
                // Appended in the order of the file, which makes that order the order of the
                // race's points.
                race.points.emplace_back(&cp.AddComponent<Data::Levels::RacePoint>());
            }
            n = 0;
            for (const auto& c : p.contestants) {
                ++n;
                GameObject& place =
                    world.CreateObject("ContestantStart" + std::to_string(n), &root.transform());
                // The start place is an object apart from the animal, so it stays put when the
                // animal runs. `contestantPos` and `contestants` are filled in the same pass and
                // must stay parallel: entry i of one belongs to entry i of the other.
                place.transform().SetPosition(ground.At(c.at));
                place.transform().SetRotation(Engine::Quaternion::Euler(0, p.turn, 0));
                race.contestantPos.emplace_back(&place.transform());
                GameObject& animal =
                    world.CreateObject("Contestant_" + c.species, &root.transform());
                animal.layer =
                    Engine::LayerMask::NameToLayerOrDefault(world, "animals", "BuildQuests");
                animal.transform().SetPosition(ground.At(c.at));
                auto& agent = Agent(animal, c.speed);
                Look(animal, Species(wildlife, c.species));
                auto& contestant = animal.AddComponent<Data::Levels::RaceContestant>();
                contestant.agent = &agent;
                race.contestants.emplace_back(&contestant);
            }
            out.emplace_back(root);
            return;
        }
    }
}

// Builds one giver and returns it inactive, with its parts already linked to the QuestGiver
// component. The caller must activate it.
GameObject& MakeGiver(Engine::World& world, const QuestGiverConfig& g, const Reachable& ground,
                      Data::Levels::QuestController& controller) {
    GameObject& go = world.CreateObject(g.name);
    go.SetActive(false);
    go.layer = Engine::LayerMask::NameToLayerOrDefault(world, "triggers", "BuildQuests");
    go.transform().SetPosition(ground.At(g.at));
    auto& trigger = Trigger(go, 2.5f, 1);
    GameObject& body = world.CreateObject("Body", &go.transform());
    // The turn is applied to the body and not to the root, so the trigger, marker and glows are
    // unaffected by it. The camera therefore has to work out the facing for itself.
    body.transform().SetLocalEulerAngles({0, g.turn, 0});
    auto& look = body.AddComponent<Game::AnimalLook>();
    look.body = {1.0f, 0.9f, 0.6f};
    look.headScale = 0.55f;
    look.legLength = 0.5f;
    look.tail = 0.3f;
    look.color = Engine::Color(0.45f, 0.42f, 0.4f, 1);
    look.secondaryColor = Engine::Color(0.9f, 0.9f, 0.85f, 1);
    // The quest givers are old goats.
    look.art = "goat";
    GameObject& marker = world.CreateObject("Marker", &go.transform());
    marker.transform().SetLocalPosition({0, 4.2f, 0});
    marker.transform().SetLocalEulerAngles({180, 0, 0});
    marker.AddComponent<Engine::MeshRenderer>().mesh =
        Engine::Shapes::Cone(0.5f, 1.2f, Engine::Color(1, 0.85f, 0.1f, 1));
    GameObject& glow = AddQuestGlow(go, "Glow", false);
    glow.transform().SetLocalPosition({0, 0.3f, 0});
    GameObject& glow2 = AddQuestGlow(go, "Glow2", true);
    glow2.transform().SetLocalPosition({0, 0.1f, 0});
    GameObject& cameraObject = world.CreateObject("GiverCamera", &go.transform());
    // Degrees to radians. A turn of 0 faces along +z and a turn of 90 along +x, so the camera
    // stands 3 m in front of the giver at a height of 1.4 m and looks slightly down at it.
    const float yaw = g.turn * 0.0174533f;
    const Vector3 facing{std::sin(yaw), 0, std::cos(yaw)};
    cameraObject.transform().SetPosition(go.transform().position() + facing * 3.0f +
                                         Vector3{0, 1.4f, 0});
    cameraObject.transform().LookAt(go.transform().position() + Vector3{0, 0.7f, 0});
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.farClipPlane = 60;
    // Off until needed, so that it does not compete with the game's own camera; the giver gets a
    // pointer to it.
    camera.SetEnabled(false);
    auto& giver = go.AddComponent<Data::Levels::QuestGiver>();
    giver.giverCamera = &camera;
    giver.questGiverTrigger = &trigger;
    giver.billBoard = marker;
    giver.glowFxParticles = glow;
    giver.glowFxParticles2 = glow2;
    giver.giverGuyTransform = &body.transform();
    giver.questController = &controller;
    return go;
}

}  // namespace

QuestContentConfig ParseQuestContent(const std::string& text, const std::string& file) {
    const nlohmann::json root = ParseContentJson(text, file, "(file)");
    Reader r(file, root, "");
    QuestContentConfig config;
    r.Array("givers", [&](Reader& g) {
        QuestGiverConfig giver;
        giver.name = g.String("name");
        giver.at = Point2(g, "at");
        giver.turn = g.Number("turn", -360, 360);
        config.givers.push_back(std::move(giver));
    });
    if (config.givers.size() < 4) r.Fail("givers", "needs at least four givers");
    const auto& levels = r.Raw("levels");
    if (!levels.is_array()) r.Fail("levels", "must be an array");
    // The levels are walked by index so that errors can say which level and piece is at fault. A
    // level with an empty list still gets its entry, because BuildQuests matches levels by
    // position.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string path = "levels[" + std::to_string(i) + "]";
        Reader level(file, levels[i], path);
        std::vector<QuestPieceConfig> pieces;
        const auto& content = level.Raw("content");
        if (!content.is_array()) level.Fail(level.Path("content"), "must be an array");
        for (std::size_t j = 0; j < content.size(); ++j) {
            Reader piece(file, content[j], level.Path("content") + "[" + std::to_string(j) + "]");
            pieces.push_back(ReadPiece(piece));
            // Comes after ReadPiece, once the fields belonging to the piece's type have been read.
            piece.Done();
        }
        config.levels.push_back(std::move(pieces));
    }
    return config;
}

// Reads the whole file into memory before parsing. A file that cannot be opened throws here;
// faults in the text are thrown by the parser, with the full path as the file's name.
QuestContentConfig LoadQuestContent(const std::filesystem::path& contentDir) {
    const auto file = contentDir / "quests.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "(file)", "cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    return ParseQuestContent(text.str(), file.string());
}

QuestObjects BuildQuests(Engine::World& world, const QuestContentConfig& config,
                         QuestTemplates& templates, Data::Levels::LevelData& levels,
                         const WorldInfo& info, const QuestSceneRefs& refs) {
    QuestObjects out;
    const Reachable ground(info);
    // The templates are made on the first call and reused after that, so their spots stay those
    // found on the first call's terrain, and a different `config` later changes the givers but not
    // the pieces.
    if (!templates.made) {
        templates.levels.resize(config.levels.size());
        for (std::size_t i = 0; i < config.levels.size(); ++i)
            for (const auto& piece : config.levels[i])
                MakePiece(world, piece, ground, refs.wildlife, "Quest" + std::to_string(i + 1),
                          templates.levels[i]);
        templates.made = true;
    }
    // Runs on each call, not just the first, since the level data passed in may be new. Levels are
    // paired by index up to the shorter list; surplus entries on either side and null levels are
    // left alone.
    for (std::size_t i = 0; i < templates.levels.size() && i < levels.levels.size(); ++i)
        if (levels.levels[i]) levels.levels[i]->levelPrefabs = templates.levels[i];

    // References from the templates into this scene's screens.
    for (auto& list : templates.levels)
        for (auto& t : list) {
            GameObject* go = t.get();
            if (!go) continue;
            // Renewed on each build because the templates outlast the scene: without this a race
            // would keep the countdown text of an earlier scene. The root and its children are
            // both searched.
            for (auto* race : go->GetComponentsInChildren<Data::Levels::RaceQuest>(true))
                race->countdownText = refs.screens.raceCountdown;
        }

    GameObject& controllerObject = world.CreateObject("QuestController");
    // Kept inactive until its references are set, so that its components do not begin work with
    // empty fields. The arrow's object and the givers are handled the same way.
    controllerObject.SetActive(false);
    auto& controller = controllerObject.AddComponent<Data::Levels::QuestController>();
    GameObject& arrowObject = world.CreateObject("QuestArrowController");
    arrowObject.SetActive(false);
    auto& arrow = arrowObject.AddComponent<Data::Levels::QuestArrow>();
    // Without a player there is no arrow model, and `arrowTransform` keeps its default.
    if (refs.player) {
        GameObject& model = world.CreateObject("QuestArrow", &refs.player->transform());
        model.transform().SetLocalPosition({0, 2.6f, 0});
        GameObject& cone = world.CreateObject("Look", &model.transform());
        // Lays the cone along the z axis. The shift of -0.6 is half its length of 1.2, so the
        // model turns about the cone's middle.
        cone.transform().SetLocalEulerAngles({90, 0, 0});
        cone.transform().SetLocalPosition({0, 0, -0.6f});
        cone.AddComponent<Engine::MeshRenderer>().mesh =
            Engine::Shapes::Cone(0.35f, 1.2f, Engine::Color(1, 0.3f, 0.1f, 1));
        model.SetActive(false);
        arrow.arrowTransform = &model.transform();
    }
    controller.questGUI = refs.screens.gui;
    controller.questArrow = &arrow;
    if (refs.game) refs.game->questController = &controller;
    for (const auto& g : config.givers) {
        GameObject& giver = MakeGiver(world, g, ground, controller);
        out.givers.emplace_back(giver.GetComponent<Data::Levels::QuestGiver>());
    }
    // Switched on after the last giver has been made, and in a fixed order: givers, arrow,
    // controller. When the controller becomes active, the objects it works with are already active
    // and linked.
    for (auto& giver : out.givers)
        if (auto* gv = giver.get()) gv->gameObject().SetActive(true);
    arrowObject.SetActive(true);
    controllerObject.SetActive(true);
    out.controller = &controller;
    out.arrow = &arrow;
    return out;
}

}  // namespace Quillomb::Content
