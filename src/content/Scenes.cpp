#include "content/Scenes.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdBreakScreen.h"
#include "ads/AdController.h"
#include "ads/AppodealAd.h"
#include "content/ContentError.h"
#include "content/GameDataObject.h"
#include "content/Player.h"
#include "content/Wildlife.h"
#include "content/World.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/i18n/TextService.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/ThirdPersonCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "hud/GUIComboCounter.h"
#include "hud/GUITextFadeOut.h"
#include "hud/GameMessage.h"
#include "hud/HUDController.h"
#include "hud/Popup.h"
#include "hud/PopupController.h"
#include "hud/TextMesh.h"
#include "menu/MapController.h"
#include "menu/Menu.h"
#include "play/GameOverState.h"
#include "play/GameState.h"
#include "play/GameTimeController.h"
#include "play/PauseState.h"
#include "play/SceneLoader.h"
#include "settings/SoundController.h"
#include "settings/StreamingAssetsController.h"
#include "utils/MainThreadDispatcher.h"

namespace Quillomb::Content {

namespace {

using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
using Engine::World;
using nlohmann::json;

constexpr const char* kFile = "scenes.json";

// --- scene values ---------------------------------------------------------------------------

[[noreturn]] void Fail(const std::string& field, const std::string& problem) {
    throw ContentError(kFile, field, problem);
}

const json& Field(const json& node, const std::string& path, const std::string& key) {
    if (!node.is_object()) Fail(path, "must be an object");
    auto it = node.find(key);
    if (it == node.end()) Fail(path + "." + key, "is missing");
    return *it;
}

float Number(const json& node, const std::string& path, const std::string& key) {
    const json& v = Field(node, path, key);
    if (!v.is_number()) Fail(path + "." + key, "must be a number");
    return v.get<float>();
}

int Count(const json& node, const std::string& path, const std::string& key, int min) {
    const json& v = Field(node, path, key);
    if (!v.is_number_integer()) Fail(path + "." + key, "must be a whole number");
    const auto value = v.get<std::int64_t>();
    if (value < min || value > 1000)
        Fail(path + "." + key, "must be between " + std::to_string(min) + " and 1000");
    return static_cast<int>(value);
}

// --- UI building ----------------------------------------------------------------------------

struct Anchors {
    Vector2 min{0.5f, 0.5f}, max{0.5f, 0.5f};
};
constexpr Anchors kStretch{{0, 0}, {1, 1}};
constexpr Anchors kCenter{};
constexpr Anchors kTop{{0.5f, 1}, {0.5f, 1}};
constexpr Anchors kTopRight{{1, 1}, {1, 1}};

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

    Engine::Text& Label(Transform& parent, const std::string& name, const std::string& text,
                        Anchors anchors, Vector2 position = {}, Vector2 size = {300, 40},
                        int fontSize = 24) {
        auto& label = Ui(parent, name, anchors, position, size).AddComponent<Engine::Text>();
        label.text = text;
        label.font = Texts().FontName();
        label.fontSize = fontSize;
        label.alignment = Engine::TextAnchor::MiddleCenter;
        return label;
    }

    Engine::Button& Button(Transform& parent, const std::string& name, const std::string& textKey,
                           Anchors anchors, Vector2 position, Vector2 size = {240, 60}) {
        GameObject& go = Ui(parent, name, anchors, position, size);
        auto& background = go.AddComponent<Engine::Image>();
        background.color = Engine::Color(0.15f, 0.2f, 0.15f, 0.9f);
        auto& button = go.AddComponent<Engine::Button>();
        button.targetGraphic = &background;
        auto& label = Label(go.transform(), "Text", Texts().Get(textKey), kStretch, {}, {});
        label.raycastTarget = false;
        return button;
    }

    /// A full-screen panel with a dimmed backdrop.
    GameObject& Panel(Transform& parent, const std::string& name, bool active) {
        GameObject& go = Ui(parent, name, kStretch);
        go.AddComponent<Engine::Image>().color = Engine::Color(0, 0, 0, 0.6f);
        go.SetActive(active);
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

    /// The loading screen and its progress bar.
    Data::Levels::SceneLoader& Loader(Transform& canvas) {
        GameObject& screen = Panel(canvas, "LoadingScreen", false);
        screen.GetComponent<Engine::Image>()->color = Engine::Color(0, 0, 0, 1);
        Label(screen.transform(), "LoadingText", Texts().Get("Loading"), kCenter, {0, 60});
        auto& bar = Ui(screen.transform(), "LoadingProgress", kCenter, {0, -20}, {600, 24})
                        .AddComponent<Engine::Image>();
        bar.type = Engine::Image::Type::Filled;
        bar.fillMethod = Engine::Image::FillMethod::Horizontal;
        bar.SetFillAmount(0);
        auto& loader = Waiting("SceneLoader").AddComponent<Data::Levels::SceneLoader>();
        loader.loading = screen;
        loader.loadingProgress = &bar;
        return loader;
    }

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

// --- the HUD's bars and counters --------------------------------------------------------------

constexpr Anchors kTopLeft{{0, 1}, {0, 1}};
constexpr Anchors kBottomStretch{{0, 0}, {1, 0}};

struct HudWidgets {
    Engine::Image* healthIcon = nullptr;
    Engine::Image* healthBar = nullptr;
    Engine::Image* energyIcon = nullptr;
    Engine::RectTransform* energyParent = nullptr;
    Engine::Image* energyBar = nullptr;
    Engine::RectTransform* xpFill = nullptr;
    Engine::Text* coins = nullptr;
    Engine::Text* food = nullptr;
    Engine::Text* totalScores = nullptr;
    GameObject* comboHit = nullptr;
    Engine::Image* comboHitImage = nullptr;
    Engine::Text* comboText = nullptr;
    Engine::Text* comboTextStatic = nullptr;

    void WireHud(Game::HUDController& hud) const {
        hud.healthIconImage = healthIcon;
        hud.healthNormalSprite = "healthIcon";
        hud.healthInvincibleSprite = "healthInvincibleIcon";
        hud.energyIconImage = energyIcon;
        hud.energyParentRectTransform = energyParent;
        hud.energyIconImageWarningColor = Engine::Color(1, 0.25f, 0.15f, 1);
        hud.energyNormalSprite = "energyIcon";
        hud.energyInfiniteSprite = "energyInfiniteIcon";
        hud.xpBottomImageRectTransform = xpFill;
        hud.foodText = food;
        hud.coinsText = coins;
        hud.healthImage = healthBar;
        hud.energyImage = energyBar;
    }
    void WireCombo(Game::GUIComboCounter& combo, float cooldown) const {
        combo.totalScores = totalScores;
        combo.comboTextStatic = comboTextStatic;
        combo.comboCooldown = cooldown;
        combo.comboText = comboText;
        combo.comboHitGameobject = comboHit;
        combo.comboHitImage = comboHitImage;
    }
};

// A bar of `size` at `position` (top left anchored): a dark frame and a fill of `color` that
// empties from the right.
Engine::Image& HudBar(SceneBuilder& b, Transform& parent, const std::string& name, Vector2 position,
                      Vector2 size, Engine::Color color) {
    GameObject& frame = b.Ui(parent, name, kTopLeft, position, size);
    frame.AddComponent<Engine::Image>().color = Engine::Color(0, 0, 0, 0.5f);
    auto& fill = b.Ui(frame.transform(), "Fill", kStretch).AddComponent<Engine::Image>();
    fill.color = color;
    fill.type = Engine::Image::Type::Filled;
    fill.fillMethod = Engine::Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    return fill;
}

// Health and energy with their icons, coins and food at the top left; the XP bar along the
// bottom; the running score and the combo display at the top right, under the pause button.
HudWidgets BuildHudWidgets(SceneBuilder& b, Transform& hud) {
    HudWidgets w;
    w.healthIcon =
        &b.Ui(hud, "HealthIcon", kTopLeft, {60, -70}, {56, 56}).AddComponent<Engine::Image>();
    w.healthIcon->color = Engine::Color(0.95f, 0.3f, 0.3f, 1);
    w.healthIcon->raycastTarget = false;
    w.healthBar =
        &HudBar(b, hud, "HealthBar", {270, -70}, {320, 30}, Engine::Color(0.85f, 0.15f, 0.15f, 1));
    GameObject& energyParent = b.Ui(hud, "EnergyIconParent", kTopLeft, {60, -140}, {56, 56});
    w.energyParent = energyParent.GetComponent<Engine::RectTransform>();
    // White at rest: the low-energy warning tints it and returns it to white.
    w.energyIcon =
        &b.Ui(energyParent.transform(), "EnergyIcon", kStretch).AddComponent<Engine::Image>();
    w.energyIcon->raycastTarget = false;
    w.energyBar =
        &HudBar(b, hud, "EnergyBar", {270, -140}, {320, 30}, Engine::Color(0.95f, 0.8f, 0.2f, 1));
    auto icon = [&](const std::string& name, Vector2 position, Engine::Color color) {
        auto& image = b.Ui(hud, name, kTopLeft, position, {36, 36}).AddComponent<Engine::Image>();
        image.color = color;
        image.raycastTarget = false;
    };
    icon("CoinIcon", {60, -205}, Engine::Color(1, 0.85f, 0.1f, 1));
    w.coins = &b.Label(hud, "CoinsText", "0", kTopLeft, {160, -205}, {140, 40}, 30);
    icon("FoodIcon", {60, -255}, Engine::Color(0.6f, 0.35f, 0.2f, 1));
    w.food = &b.Label(hud, "FoodText", "0", kTopLeft, {160, -255}, {140, 40}, 30);

    GameObject& xpBar = b.Ui(hud, "XpBar", kBottomStretch, {0, 10}, {-40, 16});
    xpBar.AddComponent<Engine::Image>().color = Engine::Color(0, 0, 0, 0.5f);
    GameObject& xpFill = b.Ui(xpBar.transform(), "XpFill", kStretch);
    auto& xpImage = xpFill.AddComponent<Engine::Image>();
    xpImage.color = Engine::Color(0.3f, 0.6f, 1, 1);
    xpImage.raycastTarget = false;
    w.xpFill = xpFill.GetComponent<Engine::RectTransform>();
    w.xpFill->anchorMax = {0, 1};

    w.totalScores = &b.Label(hud, "TotalScores", "0", kTopRight, {-150, -120}, {260, 50}, 36);
    w.comboHit = &b.Ui(hud, "ComboHit", kTopRight, {-150, -180}, {260, 56});
    w.comboHitImage = &w.comboHit->AddComponent<Engine::Image>();
    w.comboHitImage->color = Engine::Color(0.15f, 0.2f, 0.15f, 0.9f);
    w.comboHitImage->raycastTarget = false;
    w.comboTextStatic = &b.Label(w.comboHit->transform(), "ComboTextStatic", b.Texts().Get("Combo"),
                                 kCenter, {-40, 0}, {160, 50}, 28);
    w.comboText =
        &b.Label(w.comboHit->transform(), "ComboText", "", kCenter, {80, 0}, {80, 50}, 32);
    for (Engine::Text* label : {w.comboTextStatic, w.comboText})
        label->raycastTarget = false;
    return w;
}

// What both scene builders share for the World's life.
struct SceneContent {
    DataAssets assets;
    SceneValues values;
    WorldConfig world;
    std::shared_ptr<WildlifeContent> wildlife;
    std::vector<Engine::AudioClipPtr> clips;
    Engine::SpritePtr worldMap;
    Engine::Ref<GameObject> popupTemplate;
    Engine::Ref<GameObject> popupXpTemplate;
};

void BuildMenu(World& world, const SceneContent& content) {
    CreateGameDataObject(world, content.assets);
    SceneBuilder b(world);
    Transform& canvas = b.Canvas().transform();
    GameObject& mainMenu = b.Ui(canvas, "MainMenu", kStretch);
    b.Label(mainMenu.transform(), "Title", "Quillomb", kTop, {0, -120}, {800, 120}, 72);
    auto& play = b.Button(mainMenu.transform(), "PlayButton", "Play", kCenter, {0, 40});
    auto& openSettings =
        b.Button(mainMenu.transform(), "SettingsButton", "Settings", kCenter, {0, -60});
    GameObject& settingsPanel = b.Panel(canvas, "SettingsPanel", false);
    b.Label(settingsPanel.transform(), "Title", b.Texts().Get("Settings"), kTop, {0, -80});
    auto& closeSettings =
        b.Button(settingsPanel.transform(), "CloseSettingsButton", "Close", kCenter, {0, -200});
    auto& loader = b.Loader(canvas);

    auto& menu = b.Waiting("Menu").AddComponent<Menu::Menu>();
    menu.playButton = &play;
    menu.settingsObject = settingsPanel;
    menu.settings = &openSettings;
    menu.closeSettings = &closeSettings;
    menu.loader = &loader;
    b.Activate();
}

void BuildGame(World& world, const SceneContent& content) {
    const SceneValues& values = content.values;
    CreateGameDataObject(world, content.assets);
    SceneBuilder b(world);

    // Persistent helpers: the first copy of each survives, later ones destroy themselves.
    b.Waiting("MainThreadDispatcher").AddComponent<Utils::MainThreadDispatcher>();

    GameObject& cameraObject = world.CreateObject("GameCamera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 12, -12});
    cameraObject.transform().LookAt({0, 0, 0});
    // Just beyond where the fog hides everything (420 m).
    cameraObject.AddComponent<Engine::Camera>().farClipPlane = 450;
    auto& rig = cameraObject.AddComponent<Engine::ThirdPersonCamera>();

    // The canvas and its screens.
    Transform& canvas = b.Canvas().transform();
    GameObject& hudPanel = b.Ui(canvas, "HUD", kStretch);
    auto& timerText =
        b.Label(hudPanel.transform(), "LevelTimerText", "", kTop, {0, -50}, {200, 60}, 40);
    auto& pauseButton =
        b.Button(hudPanel.transform(), "PauseButton", "Pause", kTopRight, {-90, -50}, {140, 60});
    HudWidgets widgets = BuildHudWidgets(b, hudPanel.transform());

    GameObject& pauseScreen = b.Panel(canvas, "PauseScreen", true);
    b.Label(pauseScreen.transform(), "Title", b.Texts().Get("Paused"), kTop, {0, -120}, {600, 80},
            48);
    auto& continueButton =
        b.Button(pauseScreen.transform(), "ContinueButton", "Continue", kCenter, {0, 80});
    auto& continueButton2 = b.Button(pauseScreen.transform(), "ContinueButton2", "Close", kTopRight,
                                     {-90, -50}, {140, 60});
    auto& settingsButton =
        b.Button(pauseScreen.transform(), "SettingsButton", "Settings", kCenter, {0, -20});
    auto& pauseMenuButton =
        b.Button(pauseScreen.transform(), "MenuButton", "Menu", kCenter, {0, -120});
    GameObject& settingsPanel = b.Panel(pauseScreen.transform(), "SettingsPanel", false);
    auto& settingsClose =
        b.Button(settingsPanel.transform(), "CloseSettingsButton", "Close", kCenter, {0, -200});

    GameObject& gameOverScreen = b.Panel(canvas, "GameOverScreen", true);
    b.Label(gameOverScreen.transform(), "Title", b.Texts().Get("GameOver"), kTop, {0, -160},
            {800, 100}, 64);
    auto& gameOverMenu =
        b.Button(gameOverScreen.transform(), "MenuButton", "Menu", kCenter, {-160, -40});
    auto& restart =
        b.Button(gameOverScreen.transform(), "RestartButton", "Restart", kCenter, {160, -40});

    GameObject& messageWindow = b.Panel(canvas, "MessageWindow", false);
    GameObject& messageObject =
        b.Ui(messageWindow.transform(), "MessageObject", kCenter, {}, {900, 500});
    messageObject.AddComponent<Engine::Image>().color = Engine::Color(0.1f, 0.12f, 0.1f, 0.95f);
    messageObject.SetActive(false);
    auto& messageText =
        b.Label(messageObject.transform(), "MessageText", "", kTop, {0, -120}, {820, 160}, 32);
    auto& shortText = b.Label(messageObject.transform(), "ShortDescriptionText", "", kCenter,
                              {0, -40}, {820, 80}, 24);
    auto& messageClose =
        b.Button(messageObject.transform(), "CloseButton", "Continue", kCenter, {0, -180});
    auto& messageClose2 = b.Button(messageObject.transform(), "CloseButton2", "Close", kTopRight,
                                   {-60, -40}, {80, 60});

    GameObject& notice = b.Ui(canvas, "FadeNotice", kTop, {0, -160}, {900, 60});
    notice.SetActive(false);
    auto& noticeText = b.Label(notice.transform(), "Text", "", kStretch, {}, {}, 30);

    GameObject& mapScreen = b.Panel(canvas, "MapScreen", false);
    auto& mapImage = b.Ui(mapScreen.transform(), "MapScreenshot", kCenter, {}, {1024, 1024})
                         .AddComponent<Engine::Image>();
    mapImage.preserveAspect = true;

    GameObject& adWindow = b.Panel(canvas, "AdBreakWindow", true);
    auto& adWarning =
        b.Label(adWindow.transform(), "ShowAdWarningText", "", kCenter, {0, 60}, {900, 80}, 36);
    auto& countdown =
        b.Label(adWindow.transform(), "CountdownText", "", kCenter, {0, -40}, {300, 80}, 48);

    auto& loader = b.Loader(canvas);

    // The controllers.
    auto& time = b.Waiting("GameTimeController").AddComponent<Game::GameTimeController>();
    // The HUD wakes once the player exists, so that it follows the player's vitals from the start.
    GameObject& hudObject = world.CreateObject("HUDController");
    hudObject.SetActive(false);
    auto& hud = hudObject.AddComponent<Game::HUDController>();
    hud.levelTimerText = &timerText;
    widgets.WireHud(hud);
    auto& combo = b.Waiting("GUIComboCounter").AddComponent<Game::GUIComboCounter>();
    widgets.WireCombo(combo, values.comboCooldown);
    auto& adBreak = b.Waiting("AdBreakScreen").AddComponent<Ad::AdBreakScreen>();
    adBreak.timeController = &time;
    adBreak.window = adWindow;
    adBreak.showAdWarningText = &adWarning;
    adBreak.countdownText = &countdown;

    auto& game = b.Waiting("GameState").AddComponent<Game::GameState>();
    game.hud = &hud;
    game.adBreak = &adBreak;
    game.scoresMultilplier = values.scoresMultilplier;

    auto& pause = b.Waiting("PauseState").AddComponent<Game::PauseState>();
    pause.openPauseMenuButton = &pauseButton;
    pause.menuButton = &pauseMenuButton;
    pause.continueButton = &continueButton;
    pause.continueButton2 = &continueButton2;
    pause.sceneLoader = &loader;
    pause.gamePauseScreen = pauseScreen;
    pause.timeController = &time;
    pause.settingsButton = &settingsButton;
    pause.settingsButtonClose = &settingsClose;
    pause.settings = settingsPanel;

    auto& gameOver = b.Waiting("GameOverState").AddComponent<Game::GameOverState>();
    gameOver.game = &game;
    gameOver.menuButton = &gameOverMenu;
    gameOver.restartButton = &restart;
    gameOver.sceneLoader = &loader;
    gameOver.gameOverScreen = gameOverScreen;
    gameOver.gameTime = &time;

    auto& message = b.Waiting("GameMessage").AddComponent<Game::GameMessage>();
    message.messageObject = messageObject;
    message.messageText = &messageText;
    message.shortDescriptionText = &shortText;
    message.closeButton = &messageClose;
    message.closeButton2 = &messageClose2;
    message.timeController = &time;
    message.window = messageWindow;

    auto& fade = b.Waiting("GUITextFadeOut").AddComponent<Game::GUITextFadeOut>();
    fade.textUI = &noticeText;
    fade.objectToFade = notice;

    auto& popups = b.Waiting("PopupController").AddComponent<Game::PopupController>();
    popups.gameCamera = &cameraObject.transform();
    auto& pool = world.Service<Engine::ObjectPool>();
    if (content.popupTemplate)
        pool.Register(Game::PopupController::kPopupTemplate, *content.popupTemplate,
                      values.popupPrepared);
    if (content.popupXpTemplate)
        pool.Register(Game::PopupController::kPopupXpTemplate, *content.popupXpTemplate,
                      values.popupXpPrepared);

    auto& map = b.Waiting("MapController").AddComponent<Game::MapController>();
    map.mapScreenshot = &mapImage;

    GameObject& soundObject = b.Waiting("SoundController");
    auto& sound = soundObject.AddComponent<Sound::SoundController>();
    for (int i = 0; i < values.soundSources; ++i)
        sound.sources.emplace_back(
            &world.CreateObject("Source" + std::to_string(i), &soundObject.transform())
                 .AddComponent<Engine::AudioSource>());
    auto& ambient =
        world.CreateObject("Ambient", &soundObject.transform()).AddComponent<Engine::AudioSource>();
    ambient.loop = true;
    ambient.volume = values.ambientVolume;
    sound.ambientSource = &ambient;

    auto& media = b.Waiting("StreamingAssetsController")
                      .AddComponent<AssetBundles::StreamingAssetsController>();
    media.soundController = &sound;
    media.mapController = &map;
    media.audioClips = content.clips;
    media.mapSprite = content.worldMap;

    auto& ads = b.Waiting("AppodealAd").AddComponent<Ad::AppodealAd>();
    ads.APPODEAL_APP_KEY_ANDROID = values.appodealAppKeyAndroid;
    b.Waiting("AdController").AddComponent<Ad::AdController>();

    b.Activate();

    // The open world and the player's animal in it; the camera follows the player.
    const WorldInfo info = BuildWorld(world, content.world);
    const PlayerObjects player = BuildPlayer(world, info, &time, &game);
    hud.player = player.player;
    hudObject.SetActive(true);
    if (content.wildlife) {
        WildlifeSceneRefs refs;
        refs.canvas = &hudPanel.transform();
        refs.popup = &popups;
        refs.game = &game;
        refs.player = player.player.get();
        refs.playerUpgrades = player.upgrades.get();
        BuildWildlife(world, *content.wildlife, refs);
    }
    if (player.object) rig.target = &player.object->transform();
    // Hills and trees between the camera and the player pull the camera in.
    rig.obstacleMask = info.groundMask | (info.propsLayer >= 0 ? 1 << info.propsLayer : 0);
}

void MakePopupTemplates(World& world, SceneContent& content) {
    const SceneValues& values = content.values;
    GameObject& popup = world.CreateTemplate(Game::PopupController::kPopupTemplate);
    auto& text = world.CreateObject("Text", &popup.transform()).AddComponent<Game::TextMesh>();
    auto& p = popup.AddComponent<Game::Popup>();
    p.speed = values.popupSpeed;
    p.textMesh = &text;
    content.popupTemplate = popup;

    GameObject& xp = world.CreateTemplate(Game::PopupController::kPopupXpTemplate);
    auto& xpText = world.CreateObject("Text", &xp.transform()).AddComponent<Game::TextMesh>();
    GameObject& icon = world.CreateObject("Icon", &xp.transform());
    icon.transform().SetLocalPosition({-0.4f, 0, 0});
    auto& iconSprite = icon.AddComponent<Game::SpriteRenderer>();
    iconSprite.sprite = "xpIcon";
    auto& px = xp.AddComponent<Game::PopupXp>();
    px.speed = values.popupXpSpeed;
    px.textMesh = &xpText;
    px.spriteRenderer = &iconSprite;
    px.xpColor = values.xpColor;
    content.popupXpTemplate = xp;
}

}  // namespace

SceneValues LoadSceneValues(const std::filesystem::path& contentDir) {
    const std::string path = (contentDir / kFile).string();
    std::ifstream in(path);
    if (!in) throw ContentError(kFile, "(file)", "cannot be read from " + path);
    json root;
    try {
        root = json::parse(in);
    } catch (const json::exception& e) {
        throw ContentError(kFile, "(file)", std::string("is not valid JSON: ") + e.what());
    }
    SceneValues v;
    const json& ads = Field(root, "", "ads");
    const json& key = Field(ads, "ads", "appodealAppKeyAndroid");
    if (!key.is_string() || key.get<std::string>().empty())
        Fail("ads.appodealAppKeyAndroid", "must be a text that is not empty");
    v.appodealAppKeyAndroid = key.get<std::string>();
    const json& game = Field(root, "", "game");
    v.scoresMultilplier = Number(game, "game", "scoresMultilplier");
    v.comboCooldown = Number(game, "game", "comboCooldown");
    if (!(v.comboCooldown > 0 && v.comboCooldown <= 60))
        Fail("game.comboCooldown", "must be above 0 and at most 60 seconds");
    const json& popup = Field(root, "", "popup");
    v.popupSpeed = Number(popup, "popup", "speed");
    v.popupPrepared = Count(popup, "popup", "prepared", 0);
    const json& xp = Field(root, "", "popupXp");
    v.popupXpSpeed = Number(xp, "popupXp", "speed");
    v.popupXpPrepared = Count(xp, "popupXp", "prepared", 0);
    const json& color = Field(xp, "popupXp", "xpColor");
    if (!color.is_array() || color.size() != 4)
        Fail("popupXp.xpColor", "must be four numbers (r, g, b, a)");
    float c[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!color[i].is_number()) Fail("popupXp.xpColor", "must be four numbers (r, g, b, a)");
        c[i] = color[i].get<float>();
    }
    v.xpColor = Engine::Color(c[0], c[1], c[2], c[3]);
    const json& sound = Field(root, "", "sound");
    v.soundSources = Count(sound, "sound", "sources", 1);
    v.ambientVolume = Number(sound, "sound", "ambientVolume");
    return v;
}

void RegisterScenes(World& world, const DataAssets& assets,
                    const std::filesystem::path& contentDir) {
    auto content = std::make_shared<SceneContent>();
    content->assets = assets;
    content->values = LoadSceneValues(contentDir);
    content->world = LoadWorldConfig(contentDir);
    // The animal templates take their layers from the table, so it is named first.
    ApplyLayers(world, content->world);
    content->wildlife = MakeWildlifeContent(world, LoadWildlifeConfig(contentDir));
    content->clips = world.Service<Engine::Audio>().LoadClips((contentDir / "sounds").string());
    if (auto bundle = world.Service<Engine::Assets>().LoadBundleFromFile(
            (contentDir / "StreamingAssets" / "sprites").string())) {
        content->worldMap = bundle->LoadSprite("worldmap");
        bundle->Unload();
    }
    MakePopupTemplates(world, *content);
    world.scenes().RegisterScene("menu", [content](World& w) { BuildMenu(w, *content); });
    world.scenes().RegisterScene("game", [content](World& w) { BuildGame(w, *content); });
}

}  // namespace Quillomb::Content
