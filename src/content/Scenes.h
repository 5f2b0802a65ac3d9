#pragma once
// The "menu" and "game" scenes, built in code: every object, component and reference that a
// scene editor would have set.

#include <filesystem>

#include "ads/StoreLinks.h"
#include "content/DataAssets.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace Quillomb::Content {

/// The scene values of "scenes.json".
struct SceneValues {
    /// Default of the stored setting "appodealAppKeyAndroid".
    std::string appodealAppKeyAndroid;
    float scoresMultilplier = 1;
    /// Game seconds within which score reports continue a combo.
    float comboCooldown = 2;
    float popupSpeed = 1;
    int popupPrepared = 0;
    float popupXpSpeed = 1;
    int popupXpPrepared = 0;
    Engine::Color xpColor;
    /// Number of one-shot audio sources (at least 1).
    int soundSources = 1;
    float ambientVolume = 1;
    /// Real seconds before each bonus offer.
    int secondsBeforeRewardSuggestion = 180;
    /// The free prize's range of coins: minPrize included, maxPrize excluded.
    int minPrize = 1;
    int maxPrize = 2;
    /// The outbound links' addresses (every one https).
    Utils::StoreLinks links;
    /// Another app's identifier for the cross-promotion button, and the fixed web address.
    std::string crossPromoAppId;
    std::string websiteUrl;
    /// The share text of the VK button.
    std::string shareTitle;
    std::string shareDescription;
};

/// Reads "scenes.json" from `contentDir`. Throws ContentError naming the file and field.
SceneValues LoadSceneValues(const std::filesystem::path& contentDir);

/// Registers the "menu" and "game" scenes with the world's scene manager. Reads the scene values,
/// the clips of "sounds/" and the "worldmap" sprite of the "sprites" bundle now (throws
/// ContentError for bad scene values), and makes the "Popup" and "PopupXp" templates. Each scene
/// starts with the persistent game-data object built from `assets`; "game" also builds the world
/// of "world.json" (read now; throws ContentError), the player's animal in it, and the wildlife
/// and pickups of "species.json" and "items.json" (their templates are made now).
void RegisterScenes(Engine::World& world, const DataAssets& assets,
                    const std::filesystem::path& contentDir);

}  // namespace Quillomb::Content
