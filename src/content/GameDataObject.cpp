#include "content/GameDataObject.h"

#include "progression/GameData.h"
#include "progression/SaveData.h"

namespace Quillomb::Content {

Engine::GameObject& CreateGameDataObject(Engine::World& world, const DataAssets& assets) {
    auto& go = world.CreateObject("GameData");
    auto& hub = go.AddComponent<Data::GameData>();
    // The hub must hold the assets before SaveData's creation loads into them.
    hub.upgradeData = assets.upgradeData;
    hub.customiztionData = assets.customiztionData;
    hub.moneyData = assets.moneyData;
    hub.levelData = assets.levelData;
    hub.skillData = assets.skillData;
    if (!go.IsAlive()) return go;
    hub.saveData = &go.AddComponent<Data::SaveData>();
    return go;
}

}  // namespace Quillomb::Content
