/*
 * Turns props.json into breakable objects standing in the world, in three steps. Parsing checks
 * the text and resolves each placement's kind name to an index, MakePropsContent() adds the
 * template of the break effect, and BuildProps() registers that template with the object pool and
 * creates the props. The effect's name ties the last two together: the pool and every Destructible
 * must use the same one.
 */
#include "content/Props.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/BreakBurst.h"
#include "content/ContentError.h"
#include "content/ContentReader.h"
#include "content/Effects.h"
#include "content/World.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/pool/ObjectPool.h"
#include "items/Destructible.h"

namespace Quillomb::Content {

using json = nlohmann::json;

PropsConfig ParsePropsConfig(const std::string& text, const std::string& file) {
    const json root = ParseContentJson(text, file);
    ContentReader r(file, root, "");
    PropsConfig c;
    c.layer = r.String("layer");
    c.tag = r.String("tag");
    {
        ContentReader fx = r.Object("effect");
        c.effectName = fx.String("name");
        c.effectPrepared = fx.Int("prepared", 0, 100);
        c.effectSeconds = fx.Number("seconds", 0.1f, 5);
        fx.Done();
    }
    // Kinds are read before props, because each placement is looked up among them. The order of
    // the two arrays in the file itself does not matter.
    r.Array("kinds", [&](ContentReader& k) {
        PropKind kind;
        kind.name = k.String("name");
        // Placements refer to kinds by name, so a repeated name would make that reference
        // ambiguous.
        for (const PropKind& other : c.kinds)
            if (other.name == kind.name) k.Fail(k.Path("name"), "names a kind twice");
        const std::string shape = k.String("shape");
        if (shape == "box")
            kind.shape = PropKind::Shape::Box;
        else if (shape == "capsule")
            kind.shape = PropKind::Shape::Capsule;
        else
            k.Fail(k.Path("shape"), "must be box or capsule");
        const auto size = k.Numbers("size", 3, 0.05f, 10);
        kind.size = {size[0], size[1], size[2]};
        kind.color = k.Colour("color");
        c.kinds.push_back(std::move(kind));
    });
    r.Array(
        "props",
        [&](ContentReader& p) {
            PropPlacement placement;
            const std::string kind = p.String("kind");
            // One past the last index stands for "not found": with three kinds, a value still at 3
            // after the loop means that no name matched.
            placement.kind = c.kinds.size();
            for (std::size_t i = 0; i < c.kinds.size(); ++i)
                if (c.kinds[i].name == kind) placement.kind = i;
            if (placement.kind == c.kinds.size())
                p.Fail(p.Path("kind"), "names no kind of \"kinds\"");
            const auto at = p.Numbers("at", 2, -10000, 10000);
            placement.at = {at[0], at[1]};
            placement.turn = p.Number("turn", -360, 360);
            c.props.push_back(placement);
        },
        true);
    r.Done();
    return c;
}

PropsConfig LoadPropsConfig(const std::filesystem::path& contentDir) {
    const std::filesystem::path path = contentDir / "props.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path.string(), "(file)", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return ParsePropsConfig(text.str(), path.string());
}

std::shared_ptr<PropsContent> MakePropsContent(Engine::World& world, PropsConfig config) {
    auto content = std::make_shared<PropsContent>();
    content->config = std::move(config);
    // The name is read from `content`, since `config` has already been moved from.
    Engine::GameObject& fx = world.CreateTemplate(content->config.effectName);
    fx.AddComponent<BreakBurst>().seconds = content->config.effectSeconds;
    AddSplinters(fx);
    content->effectTemplate = &fx;
    return content;
}

Engine::GameObject& BuildProps(Engine::World& world, const PropsContent& content,
                               const WorldInfo& info) {
    const PropsConfig& config = content.config;
    // If the template is gone, the props are still built, but this call registers no effect for
    // them.
    if (const Engine::GameObject* fx = content.effectTemplate.get())
        world.Service<Engine::ObjectPool>().Register(config.effectName, *fx, config.effectPrepared);
    int layer = Engine::LayerMask::NameToLayer(world, config.layer);
    if (layer < 0) {
        world.log().Warning("BuildProps: no layer \"" + config.layer + "\"");
        layer = 0;
    }
    Engine::GameObject& root = world.CreateObject("Props");
    std::vector<int> counts(config.kinds.size(), 0);
    for (const PropPlacement& p : config.props) {
        // The index is used unchecked; ParsePropsConfig() sets it, and a config put together by
        // hand must keep it within `kinds`.
        const PropKind& kind = config.kinds[p.kind];
        // Placements are offsets from the start point, so the props move along with it; the second
        // number of `at` runs along z.
        const float x = info.startPoint.x + p.at.x, z = info.startPoint.z + p.at.y;
        std::string name = kind.name;
        // The cast to unsigned char matters: toupper() is undefined for the negative values a
        // plain char can hold.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        // Counted before the water test, so a prop left out still uses up its number: if the
        // second "crate" falls in water, the world holds Crate1 and Crate3. The others keep their
        // names, and the warning names the right entry.
        name += std::to_string(++counts[p.kind]);
        if (info.IsWater(x, z)) {
            world.log().Warning("BuildProps: " + name + " would stand in water; left out");
            continue;
        }
        Engine::GameObject& go = world.CreateObject(name, &root.transform());
        // Kept inactive until the collider, the effect name and the spot are filled in, so that no
        // component wakes half set.
        go.SetActive(false);
        go.layer = layer;
        go.tag = config.tag;
        go.transform().SetPosition({x, info.HeightAt(x, z), z});
        go.transform().SetRotation(Engine::Quaternion::Euler(0, p.turn, 0));
        if (kind.shape == PropKind::Shape::Box) {
            auto& box = go.AddComponent<Engine::BoxCollider>();
            box.SetSize(kind.size);
            // The object's origin is on the ground, so the collider is raised by half its height:
            // a box 1 m high is centred at 0.5 and its underside rests at 0.
            box.SetCenter({0, kind.size.y * 0.5f, 0});
        } else {
            auto& capsule = go.AddComponent<Engine::CapsuleCollider>();
            // For a capsule, `size.x` is the diameter and `size.y` the full height; `size.z` has
            // no effect on the collider. A size of 0.6 by 1 gives a radius of 0.3.
            capsule.SetRadius(kind.size.x * 0.5f);
            capsule.SetHeight(kind.size.y);
            capsule.SetCenter({0, kind.size.y * 0.5f, 0});
        }
        go.AddComponent<Game::Destructible>().fxName = config.effectName;
        auto& spot = go.AddComponent<PropSpot>();
        spot.kind = kind.name;
        spot.shape = kind.shape;
        spot.size = kind.size;
        spot.color = kind.color;
        // Read back after placing, so it holds the final position, ground height included.
        spot.start = go.transform().position();
        go.SetActive(true);
    }
    return root;
}

}  // namespace Quillomb::Content
