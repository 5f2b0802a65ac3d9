#pragma once
// What the scene builders share: UI building helpers and the content both scenes are built from.
// Each screen or subsystem of a scene has a builder file of its own (MenuScene.cpp,
// GameScene.cpp, HudScreen.cpp, ...); they meet here.

#include <memory>
#include <string>
#include <vector>

#include "content/DataAssets.h"
#include "content/Family.h"
#include "content/Scenes.h"
#include "content/UiTheme.h"
#include "content/Wildlife.h"
#include "content/World.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/math/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "play/SceneLoader.h"

namespace Quillomb::Content {

using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
using Engine::World;

struct QuestContentConfig;
struct QuestTemplates;
struct PropsContent;
struct AltCharacterConfig;

struct Anchors {
    Vector2 min{0.5f, 0.5f}, max{0.5f, 0.5f};
};
constexpr Anchors kStretch{{0, 0}, {1, 1}};
constexpr Anchors kCenter{};
constexpr Anchors kTop{{0.5f, 1}, {0.5f, 1}};
constexpr Anchors kTopRight{{1, 1}, {1, 1}};
constexpr Anchors kLeftMiddle{{0, 0.5f}, {0, 0.5f}};
constexpr Anchors kRightMiddle{{1, 0.5f}, {1, 0.5f}};
constexpr Anchors kBottomLeft{{0, 0}, {0, 0}};
constexpr Anchors kBottomRight{{1, 0}, {1, 0}};

// Objects a builder makes inactive so that their components see every reference set before
// they wake; activated in order at the end.
class SceneBuilder {
  public:
    explicit SceneBuilder(World& world) : world_(world) {}

    World& world() { return world_; }

    GameObject& Ui(Transform& parent, const std::string& name, Anchors anchors,
                   Vector2 position = {}, Vector2 size = {}) {
        GameObject& go = world_.CreateObject(name, &parent);
        auto& rect = go.AddComponent<Engine::RectTransform>();
        rect.anchorMin = anchors.min;
        rect.anchorMax = anchors.max;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return go;
    }

    /// The look of every screen (content/theme.json; the built-in one until it is loaded).
    const UiTheme& Theme() { return world_.Service<UiTheme>(); }

    /// A label in the theme's size for `role` and colour for `tone`, its text centred.
    Engine::Text& Label(Transform& parent, const std::string& name, const std::string& text,
                        Anchors anchors, Vector2 position = {}, Vector2 size = {300, 40},
                        TextRole role = TextRole::Body, TextTone tone = TextTone::Normal) {
        auto& label = Ui(parent, name, anchors, position, size).AddComponent<Engine::Text>();
        label.text = text;
        label.font = Texts().FontName();
        StyleText(Theme(), label, role, tone);
        label.alignment = Engine::TextAnchor::MiddleCenter;
        return label;
    }

    /// A label showing the text of `key`, kept in the current language (Engine::LocalizedText):
    /// for labels of templates, which the scene's localisation pass does not see, and whose
    /// copies must speak the language of the moment they are shown.
    Engine::Text& KeyLabel(Transform& parent, const std::string& name, const std::string& key,
                           Anchors anchors, Vector2 position = {}, Vector2 size = {300, 40},
                           TextRole role = TextRole::Body, TextTone tone = TextTone::Normal) {
        auto& label = Label(parent, name, Texts().Get(key), anchors, position, size, role, tone);
        Engine::Localize(label, key);
        return label;
    }

    /// A button in the theme's style of `kind`: a sliced panel that changes with its state and
    /// a label ("Text") showing the text of `textKey`.
    Engine::Button& Button(Transform& parent, const std::string& name, const std::string& textKey,
                           Anchors anchors, Vector2 position, Vector2 size = {240, 72},
                           ButtonKind kind = ButtonKind::Secondary) {
        GameObject& go = Ui(parent, name, anchors, position, size);
        auto& background = go.AddComponent<Engine::Image>();
        auto& button = go.AddComponent<Engine::Button>();
        button.targetGraphic = &background;
        auto& label = Label(go.transform(), "Text", Texts().Get(textKey), kStretch, {}, {});
        label.raycastTarget = false;
        Engine::Localize(label, textKey);
        StyleButton(Theme(), button, kind);
        return button;
    }

    /// A full-screen panel with a dimmed backdrop.
    GameObject& Panel(Transform& parent, const std::string& name, bool active) {
        GameObject& go = Ui(parent, name, kStretch);
        StylePanel(Theme(), go.AddComponent<Engine::Image>(), PanelKind::Backdrop);
        go.SetActive(active);
        return go;
    }

    /// A framed panel of `kind` (a window, a card, a HUD backing) at `position` in `parent`.
    GameObject& Frame(Transform& parent, const std::string& name, PanelKind kind, Anchors anchors,
                      Vector2 position = {}, Vector2 size = {}) {
        GameObject& go = Ui(parent, name, anchors, position, size);
        StylePanel(Theme(), go.AddComponent<Engine::Image>(), kind);
        return go;
    }

    GameObject& Canvas() {
        GameObject& go = world_.CreateObject("Canvas");
        auto& canvas = go.AddComponent<Engine::Canvas>();
        canvas.referenceResolution = {1920, 1080};
        // Halfway between width and height: a portrait screen keeps readable texts.
        canvas.matchWidthOrHeight = 0.5f;
        go.AddComponent<Engine::RectTransform>();
        return go;
    }

    /// The loading screen and its progress bar (LoadingScreen.cpp). It lies on a canvas of its
    /// own, drawn over `canvas` and every other.
    Data::Levels::SceneLoader& Loader(Transform& canvas);

    /// A root object kept inactive until Activate().
    GameObject& Waiting(const std::string& name) {
        GameObject& go = world_.CreateObject(name);
        go.SetActive(false);
        waiting_.emplace_back(go);
        return go;
    }

    void Activate() {
        for (auto& go : waiting_)
            if (go) go->SetActive(true);
        waiting_.clear();
    }

    Engine::TextService& Texts() { return world_.Service<Engine::TextService>(); }

  private:
    World& world_;
    std::vector<Engine::Ref<GameObject>> waiting_;
};

/// What the scene builders share for the World's life.
struct SceneContent {
    DataAssets assets;
    SceneValues values;
    WorldConfig world;
    std::shared_ptr<WildlifeContent> wildlife;
    std::shared_ptr<FamilyContent> family;
    std::vector<Engine::AudioClipPtr> clips;
    Engine::SpritePtr worldMap;
    Engine::Ref<GameObject> popupTemplate;
    Engine::Ref<GameObject> popupXpTemplate;
    Engine::Ref<GameObject> popupCoinTemplate;
    Engine::Ref<GameObject> upgradeRowTemplate;
    Engine::Ref<GameObject> upgradePipTemplate;
    std::shared_ptr<QuestContentConfig> quests;
    /// Made by the first "game" build, kept for the World's life.
    std::shared_ptr<QuestTemplates> questTemplates;
    /// The knockable props and the alternate character.
    std::shared_ptr<PropsContent> props;
    std::shared_ptr<AltCharacterConfig> character;
};

/// The "menu" scene.
void BuildMenu(Engine::World& world, const SceneContent& content);
/// The "game" scene, in build steps: the screens and controllers, the world, the player, the
/// animals, the quests and the family, the rest. A load through the loading screen builds one a
/// frame.
std::vector<Engine::SceneManager::Builder> GameSceneSteps(
    std::shared_ptr<const SceneContent> content);

}  // namespace Quillomb::Content
