#include "content/ControlsScreen.h"
#include "content/CustomizationScreen.h"
#include "content/GameDataObject.h"
#include "content/Icons.h"
#include "content/LinkButtons.h"
#include "content/Navigation.h"
#include "content/OrientationFitting.h"
#include "content/SceneBuilder.h"
#include "content/SettingsScreen.h"
#include "engine/ui/UIFocus.h"
#include "menu/Menu.h"
#include "play/SceneLoader.h"

namespace Quillomb::Content {

void BuildMenu(World& world, const SceneContent& content) {
    CreateGameDataObject(world, content.assets);
    SceneBuilder b(world);
    Transform& canvas = b.Canvas().transform();
    GameObject& mainMenu = b.Ui(canvas, "MainMenu", kStretch);
    b.Label(mainMenu.transform(), "Title", "Quillomb", kTop, {0, -120}, {800, 120},
            TextRole::Title);
    auto& play = b.Button(mainMenu.transform(), "PlayButton", "Play", kCenter, {0, 40});
    auto& openSettings =
        b.Button(mainMenu.transform(), "SettingsButton", "Settings", kCenter, {0, -60});
    auto& quit = b.Button(mainMenu.transform(), "QuitButton", "Quit", kCenter, {0, -160});
    BuildLinkButtons(b, content, mainMenu.transform());
    GameObject& settingsPanel = b.Panel(canvas, "SettingsPanel", false);
    b.Label(settingsPanel.transform(), "Title", b.Texts().Get("Settings"), kCenter, {0, 370},
            {800, 80}, TextRole::Heading, TextTone::Heading);
    auto& closeSettings = b.Button(settingsPanel.transform(), "CloseSettingsButton", "Close",
                                   kCenter, {0, -200}, {240, 72}, ButtonKind::Close);
    BuildSettingsScreen(b, settingsPanel.transform());
    AddButtonIcon(b, openSettings, "settingsIcon");
    auto& loader = b.Loader(canvas);
    BuildMenuCustomizeButton(b, mainMenu.transform(), loader);

    auto& menu = b.Waiting("Menu").AddComponent<Menu::Menu>();
    menu.playButton = &play;
    menu.settingsObject = settingsPanel;
    menu.settings = &openSettings;
    menu.closeSettings = &closeSettings;
    menu.loader = &loader;
    menu.quitButton = &quit;
    BuildMenuNavigation(b, canvas, mainMenu, settingsPanel, openSettings, closeSettings);
    BuildBrowserScreens(b, canvas, false);
    BuildPadControls(b, nullptr, true);
    play.gameObject().AddComponent<Engine::UIFocusStart>();
    FitWindowsInsideScreen(canvas);
    b.Activate();
}

}  // namespace Quillomb::Content
