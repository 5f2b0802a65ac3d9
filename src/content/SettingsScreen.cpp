#include "content/SettingsScreen.h"

#include "ads/SettingRevokeConsentOnMobile.h"
#include "content/Icons.h"
#include "engine/ui/LocalizedText.h"
#include "settings/GraphicSettingsController.h"
#include "settings/LanguageSettings.h"
#include "settings/SoundSettings.h"

namespace Quillomb::Content {

namespace {

struct Row {
    GameObject* object;
    Engine::Button* left;
    Engine::Button* right;
    Engine::Text* value;
};

// A row at height `y`: the caption on the left, then the left arrow, the value and the right
// arrow.
Row SettingsRow(SceneBuilder& b, Transform& panel, const char* name, const char* captionKey,
                float y) {
    GameObject& row = b.Ui(panel, name, kCenter, {0, y}, {1000, 80});
    Transform& t = row.transform();
    auto& caption = b.Label(t, "Caption", b.Texts().Get(captionKey), kCenter, {-290, 0}, {400, 60},
                            TextRole::Body);
    caption.alignment = Engine::TextAnchor::MiddleRight;
    caption.raycastTarget = false;
    Engine::Localize(caption, captionKey);
    Row r{&row, nullptr, nullptr, nullptr};
    r.left = &IconButton(b, t, "LeftArrow", "arrowLeftIcon", kCenter, {-40, 0}, 70);
    r.value = &b.Label(t, "Value", "", kCenter, {150, 0}, {290, 60}, TextRole::Body);
    r.value->raycastTarget = false;
    r.right = &IconButton(b, t, "RightArrow", "arrowRightIcon", kCenter, {340, 0}, 70);
    return r;
}

}  // namespace

void BuildSettingsScreen(SceneBuilder& b, Transform& panel) {
    // A solid ground under the title, the rows and the close button, so that the screen behind
    // does not show through (in portrait the title sits far above the rows).
    GameObject& window = b.Ui(panel, "SettingsWindow", kStretch);
    auto& ground = window.AddComponent<Engine::Image>();
    StylePanel(b.Theme(), ground, PanelKind::Window);
    ground.color.a = 1;
    window.transform().SetAsFirstSibling();

    const Row quality = SettingsRow(b, panel, "QualityRow", "SettingsQuality", 250);
    auto& graphics = quality.object->AddComponent<Menu::Settings::GraphicSettingsController>();
    graphics.moveLeftButton = quality.left;
    graphics.moveRightButton = quality.right;
    graphics.textCurrentQuailty = quality.value;

    const Row language = SettingsRow(b, panel, "LanguageRow", "SettingsLanguage", 160);
    auto& languages = language.object->AddComponent<Menu::Settings::LanguageSettings>();
    languages.moveLeftButton = language.left;
    languages.moveRightButton = language.right;
    languages.textCurrentState = language.value;

    const Row sound = SettingsRow(b, panel, "SoundRow", "SettingsSound", 70);
    auto& sounds = sound.object->AddComponent<Menu::Settings::SoundSettings>();
    sounds.moveLeftButton = sound.left;
    sounds.moveRightButton = sound.right;
    sounds.textCurrentState = sound.value;

    // The ad consent: its status, the restart hint once revoked, and the revoke button.
    GameObject& consentRow = b.Ui(panel, "ConsentRow", kStretch);
    Transform& c = consentRow.transform();
    auto& status = b.Label(c, "ConsentStatus", "", kCenter, {0, -20}, {800, 50}, TextRole::Body);
    auto& restart = b.Label(c, "ConsentRestart", b.Texts().Get("RestartApp"), kCenter, {0, -60},
                            {800, 40}, TextRole::Small);
    Engine::Localize(restart, "RestartApp");
    auto& revoke =
        b.Button(c, "RevokeConsentButton", "RevokeConsent", kCenter, {0, -115}, {360, 60});
    auto& consent = consentRow.AddComponent<Settings::SettingRevokeConsentOnMobile>();
    consent.revokeConsent = &revoke;
    consent.status = &status;
    consent.statusRestartApp = &restart;
}

}  // namespace Quillomb::Content
