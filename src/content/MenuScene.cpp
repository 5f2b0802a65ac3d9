/*
 * Puts the main menu together: the world behind it, the logo, the buttons, the settings panel and
 * the loader. The widgets are built first and then handed by pointer to one menu component, which
 * waits until the builder activates it at the very end. Helpers from other screens add the links,
 * navigation and pad controls to the same canvas or builder, so much of the order here follows
 * from what each one takes as an argument.
 */
#include "content/ControlsScreen.h"
#include "content/CustomizationScreen.h"
#include "content/GameDataObject.h"
#include "content/Icons.h"
#include "content/LinkButtons.h"
#include "content/MenuWorld.h"
#include "content/Navigation.h"
#include "content/OrientationFitting.h"
#include "content/SceneBuilder.h"
#include "content/SettingsScreen.h"
#include "engine/app/Application.h"
#include "engine/ui/UIFocus.h"
#include "menu/Menu.h"
#include "play/SceneLoader.h"

namespace Quillomb::Content {

void BuildMenu(World& world, const SceneContent& content) {
    CreateGameDataObject(world, content.assets);
    // The game's world behind the menu, the camera circling the start. Not in the browser: drawn
    // by a software renderer there, it slows the page so far that taps on the menu are lost.
    if (world.Service<Engine::Application>().platform() != Engine::RuntimePlatform::WebGL)
        BuildMenuWorld(world, content);
    SceneBuilder b(world);
    Transform& canvas = b.Canvas().transform();
    GameObject& mainMenu = b.Ui(canvas, "MainMenu", kStretch);
    Transform& m = mainMenu.transform();
    // The title as a logo: the game's name large on a plate, with the paw.
    GameObject& logo = b.Frame(m, "Logo", PanelKind::HudBacking, kTop, {0, -190}, {900, 250});
    logo.GetComponent<Engine::Image>()->raycastTarget = false;
    // Centred 50 units right of the plate's middle to leave room for the paw at the left end.
    auto& title = b.Label(logo.transform(), "Title", "Quillomb", kCenter, {50, 0}, {700, 200},
                          TextRole::Title, TextTone::Heading);
    // BuildLoadingScreen doubles the title size in the same way; change both together, or the logo
    // will differ between the two screens.
    title.fontSize = b.Theme().type.title * 2;
    title.raycastTarget = false;
    auto& paw = b.Ui(logo.transform(), "LogoIcon", kLeftMiddle, {130, 0}, {150, 150})
                    .AddComponent<Engine::Image>();
    paw.sprite = "playerAvatar";
    paw.color = b.Theme().colours.heading;
    paw.preserveAspect = true;
    paw.raycastTarget = false;

    // Playing first: Play and Customize large, side by side; then Settings and Quit.
    auto& play =
        b.Button(m, "PlayButton", "Play", kCenter, {-190, 60}, {360, 110}, ButtonKind::Primary);
    AddButtonIcon(b, play, "playIcon");
    auto& openSettings =
        b.Button(m, "SettingsButton", "Settings", kCenter, {-190, -100}, {360, 84});
    auto& quit = b.Button(m, "QuitButton", "Quit", kCenter, {190, -100}, {360, 84});
    AddButtonIcon(b, quit, "quitIcon");
    BuildLinkButtons(b, content, m);
    GameObject& settingsPanel = b.Panel(canvas, "SettingsPanel", false);
    b.Label(settingsPanel.transform(), "Title", b.Texts().Get("Settings"), kCenter, {0, 370},
            {800, 80}, TextRole::Heading, TextTone::Heading);
    auto& closeSettings = b.Button(settingsPanel.transform(), "CloseSettingsButton", "Close",
                                   kCenter, {0, -200}, {240, 72}, ButtonKind::Close);
    BuildSettingsScreen(b, settingsPanel.transform());
    AddButtonIcon(b, openSettings, "settingsIcon");
    // The loading screen gets a canvas of its own, with sorting order 1000, and does not become a
    // child of the one passed here. The loader has to exist before the customize button and the
    // menu, which both take it.
    auto& loader = b.Loader(canvas);
    auto& customize = BuildMenuCustomizeButton(b, mainMenu.transform(), loader);
    // Overrides the button's own placing so that it pairs with Play: Play spans -370 to -10 and
    // this one 10 to 370, at the same height. The size is set before the icon is added, because
    // the icon's side is a share of the button's height.
    if (auto* rect = customize.GetComponent<Engine::RectTransform>()) {
        rect->anchoredPosition = {190, 60};
        rect->sizeDelta = {360, 110};
    }
    StyleButton(b.Theme(), customize, ButtonKind::Primary);
    AddButtonIcon(b, customize, "customizeIcon");

    // Created waiting, so that the fields below are filled in before the component starts.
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
    // Stays last: the waiting objects, the loader and the menu among them, start from here with
    // their references set.
    b.Activate();
}

}  // namespace Quillomb::Content
