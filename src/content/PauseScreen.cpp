/*
 * Assembles the pause screen from the builder's parts and returns references to the buttons, the
 * screen and its settings panel; it attaches no click actions itself, so the caller has to connect
 * them.
 */
#include "content/PauseScreen.h"

#include "content/Icons.h"
#include "content/SettingsScreen.h"
#include "engine/ui/UIFocus.h"

namespace Quillomb::Content {

PauseScreenObjects BuildPauseScreen(SceneBuilder& b, Transform& canvas) {
    PauseScreenObjects out;
    GameObject& screen = b.Panel(canvas, "PauseScreen", true);
    Transform& s = screen.transform();
    // The window's frame behind its parts, which stay children of the screen.
    b.Frame(s, "PauseWindow", PanelKind::Window, kCenter, {0, 60}, {660, 560})
        .GetComponent<Engine::Image>()
        ->raycastTarget = false;
    b.Label(s, "Title", b.Texts().Get("Paused"), kCenter, {-80, 265}, {400, 80}, TextRole::Heading,
            TextTone::Heading);
    // Sits inside the frame's upper-right corner: the frame reaches x 330 and y 340, the button x
    // 300 and y 301. Its left edge at 130 clears the title, which ends at 120.
    out.closeButton =
        &b.Button(s, "ContinueButton2", "Close", kCenter, {215, 265}, {170, 72}, ButtonKind::Close);
    out.continueButton = &b.Button(s, "ContinueButton", "Continue", kCenter, {0, 130}, {360, 80},
                                   ButtonKind::Primary);
    // Marks Continue as the place where UI focus starts.
    out.continueButton->gameObject().AddComponent<Engine::UIFocusStart>();
    out.settingsButton = &b.Button(s, "SettingsButton", "Settings", kCenter, {0, 20}, {360, 80});
    out.menuButton = &b.Button(s, "MenuButton", "Menu", kCenter, {0, -90}, {360, 80});
    AddButtonIcon(b, *out.settingsButton, "settingsIcon");

    // Made after the window's parts, so that as a later sibling it is drawn over them.
    GameObject& settingsPanel = b.Panel(s, "SettingsPanel", false);
    out.settingsClose = &b.Button(settingsPanel.transform(), "CloseSettingsButton", "Close",
                                  kCenter, {0, -200}, {240, 72}, ButtonKind::Close);
    b.Label(settingsPanel.transform(), "Title", b.Texts().Get("Settings"), kCenter, {0, 370},
            {800, 80}, TextRole::Heading, TextTone::Heading);
    BuildSettingsScreen(b, settingsPanel.transform());
    out.screen = screen;
    out.settingsPanel = settingsPanel;
    return out;
}

}  // namespace Quillomb::Content
