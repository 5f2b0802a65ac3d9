#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdBreakScreen.h"
#include "ads/AdController.h"
#include "ads/AppodealAd.h"
#include "ads/RewardedVideoScreen.h"
#include "ads/StatRewardController.h"
#include "content/AltCharacter.h"
#include "content/ContentError.h"
#include "content/ControlsScreen.h"
#include "content/CustomizationScreen.h"
#include "content/GameDataObject.h"
#include "content/GameOverScreen.h"
#include "content/HudScreen.h"
#include "content/Icons.h"
#include "content/MapScreen.h"
#include "content/MessageWindow.h"
#include "content/Navigation.h"
#include "content/OrientationFitting.h"
#include "content/PauseScreen.h"
#include "content/Player.h"
#include "content/Props.h"
#include "content/QuestContent.h"
#include "content/QuestScreens.h"
#include "content/RewardScreens.h"
#include "content/SceneBuilder.h"
#include "content/SettingsScreen.h"
#include "content/ShopScreen.h"
#include "content/TouchControls.h"
#include "content/TutorialScreens.h"
#include "content/Wildlife.h"
#include "content/World.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/i18n/TextService.h"
#include "engine/physics/Layers.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraOrbitInput.h"
#include "engine/render/ThirdPersonCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/UIFocus.h"
#include "family/FamilyInfoController.h"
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

// What the build steps of the game scene hand on to each other. Nothing of the scene runs
// between the steps (the World holds a scene being built still), so the screens' parts made by
// the first step are all there for the later ones.
struct GameBuild {
    explicit GameBuild(World& world) : b(world) {}
    SceneBuilder b;
    Engine::Ref<GameObject> canvas, hudPanel, hudObject;
    Engine::Ref<Engine::ThirdPersonCamera> rig;
    Engine::Ref<Game::GameTimeController> time;
    Engine::Ref<Game::GameState> game;
    Engine::Ref<Game::HUDController> hud;
    Engine::Ref<Game::GameOverState> gameOver;
    Engine::Ref<Game::PopupController> popups;
    Engine::Ref<Game::GUITextFadeOut> fade;
    Engine::Ref<Game::MapController> map;
    RewardScreens rewards;
    QuestScreens questScreens;
    MessageWindowObjects messageWindow;
    WorldInfo info;
    PlayerObjects player;
    WildlifeObjects wildlife;
    FamilyObjects family;
};

// The canvas with the HUD and every window, the controllers and the sound.
void BuildScreens(GameBuild& g, World& world, const SceneContent& content) {
    SceneBuilder& b = g.b;
    const SceneValues& values = content.values;
    CreateGameDataObject(world, content.assets);

    // Persistent helpers: the first copy of each survives, later ones destroy themselves.
    b.Waiting("MainThreadDispatcher").AddComponent<Utils::MainThreadDispatcher>();

    GameObject& cameraObject = world.CreateObject("GameCamera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 12, -12});
    cameraObject.transform().LookAt({0, 0, 0});
    // Just beyond where the fog hides everything (420 m).
    cameraObject.AddComponent<Engine::Camera>().farClipPlane = 450;
    g.rig = &cameraObject.AddComponent<Engine::ThirdPersonCamera>();
    cameraObject.AddComponent<Engine::CameraOrbitInput>();

    // The canvas and its screens.
    Transform& canvas = b.Canvas().transform();
    BuildTouchControls(b, canvas);
    GameObject& hudPanel = b.Ui(canvas, "HUD", kStretch);
    auto& timerText = b.Label(hudPanel.transform(), "LevelTimerText", "", kTop, {0, -50}, {200, 60},
                              TextRole::Heading);
    auto& pauseButton =
        b.Button(hudPanel.transform(), "PauseButton", "Pause", kTopRight, {-120, -50}, {210, 72});
    HudWidgets widgets = BuildHudWidgets(b, hudPanel.transform());

    const PauseScreenObjects pauseScreen = BuildPauseScreen(b, canvas);
    AddButtonIcon(b, pauseButton, "pauseIcon");

    const GameOverScreenObjects gameOverScreen = BuildGameOverScreen(b, canvas);

    GameObject& notice = b.Ui(canvas, "FadeNotice", kTop, {0, -160}, {900, 60});
    notice.SetActive(false);
    auto& noticeText = b.Label(notice.transform(), "Text", "", kStretch, {}, {}, TextRole::Body);

    GameObject& adWindow = b.Panel(canvas, "AdBreakWindow", true);
    auto& adWarning = b.Label(adWindow.transform(), "ShowAdWarningText", "", kCenter, {0, 60},
                              {900, 80}, TextRole::Body);
    auto& countdown = b.Label(adWindow.transform(), "CountdownText", "", kCenter, {0, -40},
                              {300, 80}, TextRole::Heading);

    auto& loader = b.Loader(canvas);

    // The controllers.
    auto& time = b.Waiting("GameTimeController").AddComponent<Game::GameTimeController>();
    const MessageWindowObjects messageWindow = BuildMessageWindow(b, canvas, time);
    BuildShopScreen(b, content, canvas, hudPanel.transform(), time);
    const RewardScreens rewards = BuildRewardScreens(b, content, canvas, hudPanel.transform());
    const QuestScreens questScreens = BuildQuestScreens(b, canvas, hudPanel.transform(), time);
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
    pause.menuButton = pauseScreen.menuButton;
    pause.continueButton = pauseScreen.continueButton;
    pause.continueButton2 = pauseScreen.closeButton;
    pause.sceneLoader = &loader;
    pause.gamePauseScreen = pauseScreen.screen;
    pause.timeController = &time;
    pause.settingsButton = pauseScreen.settingsButton;
    pause.settingsButtonClose = pauseScreen.settingsClose;
    pause.settings = pauseScreen.settingsPanel;

    auto& gameOver = b.Waiting("GameOverState").AddComponent<Game::GameOverState>();
    gameOver.game = &game;
    gameOverScreen.Wire(gameOver);
    gameOver.sceneLoader = &loader;
    gameOver.gameTime = &time;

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
    if (content.popupCoinTemplate)
        pool.Register(Game::PopupController::kPopupCoinTemplate, *content.popupCoinTemplate,
                      values.popupXpPrepared);

    auto& map = BuildMapScreen(b, content, canvas, hudPanel.transform(), time);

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
    ads.videoScreen = rewards.video;
    auto& adController = b.Waiting("AdController").AddComponent<Ad::AdController>();
    if (rewards.offer) adController.rewardOffer = &rewards.offer->gameObject();

    BuildBackKey(b, canvas, pauseButton);
    BuildPadControls(b, &pauseButton, false);
    BuildGameFitting(b, canvas, hudPanel.transform());
    b.Activate();

    g.canvas = &canvas.gameObject();
    // Not drawn while the rest of the scene is built behind the loading screen: it shows, and
    // takes clicks, with the whole scene.
    canvas.gameObject().GetComponent<Engine::Canvas>()->SetEnabled(false);
    g.hudPanel = hudPanel;
    g.hudObject = hudObject;
    g.time = &time;
    g.game = &game;
    g.hud = &hud;
    g.gameOver = &gameOver;
    g.popups = &popups;
    g.fade = &fade;
    g.map = &map;
    g.rewards = rewards;
    g.questScreens = questScreens;
    g.messageWindow = messageWindow;
}

// The open world and the player's animal in it.
void BuildPlayerAndCustomization(GameBuild& g, World& world, const SceneContent& content) {
    const PlayerObjects player = BuildPlayer(world, g.info, g.time.get(), g.game.get());
    g.player = player;
    g.hud->player = player.player;
    g.gameOver->player = player.player;
    Transform& canvas = g.canvas->transform();
    if (player.object) {
        BuildCustomization(g.b, content, canvas, g.hudPanel->transform(), *g.time, *player.object);
        // The customization menu is built after the other windows were fitted.
        FitWindowsInsideScreen(canvas);
    }
    if (g.rewards.offer) g.rewards.offer->player = player.player;
    g.hudObject->SetActive(true);
}

void BuildAnimals(GameBuild& g, World& world, const SceneContent& content) {
    if (!content.wildlife) return;
    WildlifeSceneRefs refs;
    refs.canvas = &g.hudPanel->transform();
    refs.popup = g.popups.get();
    refs.game = g.game.get();
    refs.player = g.player.player.get();
    refs.playerUpgrades = g.player.upgrades.get();
    g.wildlife = BuildWildlife(world, *content.wildlife, refs);
}

void BuildQuestsAndFamily(GameBuild& g, World& world, const SceneContent& content) {
    if (content.quests && content.questTemplates && content.assets.levelData) {
        QuestSceneRefs refs;
        refs.game = g.game.get();
        refs.player = g.player.player.get();
        refs.wildlife = content.wildlife.get();
        refs.screens = g.questScreens;
        BuildQuests(world, *content.quests, *content.questTemplates, *content.assets.levelData,
                    g.info, refs);
    }
    if (content.family && g.wildlife.mateSpawner)
        g.family = BuildFamily(
            world, *content.family,
            {&g.canvas->transform(), &g.hudPanel->transform(), g.fade.get(), g.time.get()});
}

// The tutorial, the map's icons, the props and the alternate character; the camera follows
// the player.
void BuildTheRest(GameBuild& g, World& world, const SceneContent& content) {
    const PlayerObjects& player = g.player;
    TutorialSceneRefs tutorialRefs;
    tutorialRefs.canvas = &g.canvas->transform();
    tutorialRefs.hud = &g.hudPanel->transform();
    tutorialRefs.message = g.messageWindow;
    tutorialRefs.time = g.time.get();
    if (player.object) tutorialRefs.player = &player.object->transform();
    if (g.family.screen) {
        tutorialRefs.familyButton = g.family.screen->openButton.get();
        tutorialRefs.familyCloseButton = g.family.screen->closeButton.get();
    }
    tutorialRefs.eatButton = g.wildlife.eatButton.get();
    tutorialRefs.pickUpButton = g.wildlife.pickUpButton.get();
    BuildTutorialScreens(world, tutorialRefs);
    BuildShortcuts(
        world, {g.wildlife.eatButton.get(), g.wildlife.pickUpButton.get(), g.map->openButton.get()},
        player.player.get());
    AddMapIcons(world, *g.map, g.info, player);
    Engine::ThirdPersonCamera& rig = *g.rig;
    if (player.object) rig.target = &player.object->transform();
    if (content.props) BuildProps(world, *content.props, g.info);
    if (content.character)
        BuildAltCharacter(world, *content.character, g.info,
                          {&g.hudPanel->transform(), &rig, player.player.get()});
    // Hills pull the camera in; trunks, rocks, tree crowns, animals and the family members'
    // camera volumes between it and the player are faded instead.
    rig.obstacleMask = g.info.groundMask;
    rig.fadeMask = (g.info.propsLayer >= 0 ? 1 << g.info.propsLayer : 0) |
                   (g.info.foliageLayer >= 0 ? 1 << g.info.foliageLayer : 0) |
                   Engine::LayerMask::GetMask(world, {"animals", "seeThrough"});
}

}  // namespace

std::vector<Engine::SceneManager::Builder> GameSceneSteps(
    std::shared_ptr<const SceneContent> content) {
    // One build at a time: a new load of the scene starts again from the first step.
    auto g = std::make_shared<std::unique_ptr<GameBuild>>();
    std::vector<Engine::SceneManager::Builder> steps;
    steps.push_back([g, content](World& w) {
        *g = std::make_unique<GameBuild>(w);
        BuildScreens(**g, w, *content);
    });
    steps.push_back([g, content](World& w) { (*g)->info = BuildWorld(w, content->world); });
    steps.push_back([g, content](World& w) { BuildPlayerAndCustomization(**g, w, *content); });
    steps.push_back([g, content](World& w) { BuildAnimals(**g, w, *content); });
    steps.push_back([g, content](World& w) { BuildQuestsAndFamily(**g, w, *content); });
    steps.push_back([g, content](World& w) {
        BuildTheRest(**g, w, *content);
        if ((*g)->canvas) (*g)->canvas->GetComponent<Engine::Canvas>()->SetEnabled(true);
        g->reset();
    });
    return steps;
}

}  // namespace Quillomb::Content
