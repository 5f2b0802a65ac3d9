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

    GameObject& pauseScreen = b.Panel(canvas, "PauseScreen", true);
    b.Frame(pauseScreen.transform(), "PauseWindow", PanelKind::Window, kCenter, {0, 30},
            {620, 520});
    b.Label(pauseScreen.transform(), "Title", b.Texts().Get("Paused"), kCenter, {0, 210}, {560, 80},
            TextRole::Heading, TextTone::Heading);
    auto& continueButton = b.Button(pauseScreen.transform(), "ContinueButton", "Continue", kCenter,
                                    {0, 90}, {360, 84}, ButtonKind::Primary);
    continueButton.gameObject().AddComponent<Engine::UIFocusStart>();
    auto& continueButton2 = b.Button(pauseScreen.transform(), "ContinueButton2", "Close", kTopRight,
                                     {-120, -50}, {210, 72}, ButtonKind::Close);
    auto& settingsButton = b.Button(pauseScreen.transform(), "SettingsButton", "Settings", kCenter,
                                    {0, -20}, {360, 84});
    auto& pauseMenuButton =
        b.Button(pauseScreen.transform(), "MenuButton", "Menu", kCenter, {0, -130}, {360, 84});
    GameObject& settingsPanel = b.Panel(pauseScreen.transform(), "SettingsPanel", false);
    auto& settingsClose = b.Button(settingsPanel.transform(), "CloseSettingsButton", "Close",
                                   kCenter, {0, -200}, {240, 72}, ButtonKind::Close);
    b.Label(settingsPanel.transform(), "Title", b.Texts().Get("Settings"), kCenter, {0, 370},
            {800, 80}, TextRole::Heading, TextTone::Heading);
    BuildSettingsScreen(b, settingsPanel.transform());
    AddButtonIcon(b, settingsButton, "settingsIcon");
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

    // The open world and the player's animal in it; the camera follows the player.
    const WorldInfo info = BuildWorld(world, content.world);
    const PlayerObjects player = BuildPlayer(world, info, &time, &game);
    hud.player = player.player;
    gameOver.player = player.player;
    if (player.object) {
        BuildCustomization(b, content, canvas, hudPanel.transform(), time, *player.object);
        // The customization menu is built after the other windows were fitted.
        FitWindowsInsideScreen(canvas);
    }
    if (rewards.offer) rewards.offer->player = player.player;
    hudObject.SetActive(true);
    WildlifeObjects wildlife;
    if (content.wildlife) {
        WildlifeSceneRefs refs;
        refs.canvas = &hudPanel.transform();
        refs.popup = &popups;
        refs.game = &game;
        refs.player = player.player.get();
        refs.playerUpgrades = player.upgrades.get();
        wildlife = BuildWildlife(world, *content.wildlife, refs);
    }
    if (content.quests && content.questTemplates && content.assets.levelData) {
        QuestSceneRefs refs;
        refs.game = &game;
        refs.player = player.player.get();
        refs.wildlife = content.wildlife.get();
        refs.screens = questScreens;
        BuildQuests(world, *content.quests, *content.questTemplates, *content.assets.levelData,
                    info, refs);
    }
    FamilyObjects family;
    if (content.family && wildlife.mateSpawner)
        family =
            BuildFamily(world, *content.family, {&canvas, &hudPanel.transform(), &fade, &time});
    TutorialSceneRefs tutorialRefs;
    tutorialRefs.canvas = &canvas;
    tutorialRefs.hud = &hudPanel.transform();
    tutorialRefs.message = messageWindow;
    tutorialRefs.time = &time;
    if (player.object) tutorialRefs.player = &player.object->transform();
    if (family.screen) {
        tutorialRefs.familyButton = family.screen->openButton.get();
        tutorialRefs.familyCloseButton = family.screen->closeButton.get();
    }
    tutorialRefs.eatButton = wildlife.eatButton.get();
    tutorialRefs.pickUpButton = wildlife.pickUpButton.get();
    BuildTutorialScreens(world, tutorialRefs);
    BuildShortcuts(world,
                   {wildlife.eatButton.get(), wildlife.pickUpButton.get(), map.openButton.get()},
                   player.player.get());
    AddMapIcons(world, map, info, player);
    if (player.object) rig.target = &player.object->transform();
    if (content.props) BuildProps(world, *content.props, info);
    if (content.character)
        BuildAltCharacter(world, *content.character, info,
                          {&hudPanel.transform(), &rig, player.player.get()});
    // Hills pull the camera in; trunks, rocks, tree crowns, animals and the family members'
    // camera volumes between it and the player are faded instead.
    rig.obstacleMask = info.groundMask;
    rig.fadeMask = (info.propsLayer >= 0 ? 1 << info.propsLayer : 0) |
                   (info.foliageLayer >= 0 ? 1 << info.foliageLayer : 0) |
                   Engine::LayerMask::GetMask(world, {"animals", "seeThrough"});
}

}  // namespace Quillomb::Content
