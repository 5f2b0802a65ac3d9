/*
 * Builds the settings' controls and access panels and adds the gamepad and shortcut components to
 * a scene. A builder's work ends when it returns: it creates the widgets and leaves pointers to
 * them in the components that use them afterwards. SubPanel and ValueRow make the parts both
 * settings panels share, while ColumnsByOrientation keeps placing the controls rows as the scene
 * runs. Child names matter, since the close buttons are looked up again by the name SubPanel gave
 * them.
 */
#include "content/ControlsScreen.h"

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/UIFocus.h"
#include "menu/ButtonShortcut.h"
#include "menu/MenuFitter.h"
#include "menu/PadControls.h"
#include "play/PadRumble.h"
#include "settings/AccessSettings.h"
#include "settings/ControlsList.h"
#include "settings/KeyBindings.h"

namespace Quillomb::Content {

namespace {

using Menu::Settings::AccessSettings;
using Menu::Settings::KeyBindings;

// A solid panel over the settings with its title and close button.
GameObject& SubPanel(SceneBuilder& b, Transform& settingsPanel, const char* name,
                     const char* titleKey) {
    GameObject& panel = b.Panel(settingsPanel, name, false);
    StylePanel(b.Theme(), *panel.GetComponent<Engine::Image>(), PanelKind::Window);
    b.KeyLabel(panel.transform(), "Title", titleKey, kTop, {0, -70}, {900, 70}, TextRole::Heading,
               TextTone::Heading);
    // BuildControlsScreens finds this button again by the name "CloseButton". Under another name
    // its lookups would be skipped without a fault, and pressing the button would no longer hide
    // the panel.
    b.Button(panel.transform(), "CloseButton", "Close", kCenter, {0, -290}, {300, 60},
             ButtonKind::Close);
    return panel;
}

// A caption and a button showing the value, at `at`.
std::pair<Engine::Button*, Engine::Text*> ValueRow(SceneBuilder& b, Transform& panel,
                                                   const std::string& name,
                                                   const std::string& captionKey, Vector2 at) {
    // The two parts fit the 560 units of the row: the caption spans -275 to 15 and the button 30
    // to 270, measured from the row's centre.
    GameObject& row = b.Ui(panel, name, kCenter, at, {560, 56});
    auto& caption = b.KeyLabel(row.transform(), "Caption", captionKey, kCenter, {-130, 0},
                               {290, 52}, TextRole::Small);
    caption.alignment = Engine::TextAnchor::MiddleRight;
    caption.raycastTarget = false;
    auto& button = b.Button(row.transform(), "KeyButton", "", kCenter, {150, 0}, {240, 52});
    // The button's own text is taken as its first child, so a button built with something else in
    // front of its text would break this.
    Engine::Text* value = button.gameObject()
                              .transform()
                              .children()
                              .front()
                              ->gameObject()
                              .GetComponent<Engine::Text>();
    // The value is written by code, not looked up by a key, so a localizer on this text is
    // switched off lest it write over the value.
    if (auto* localized = value->gameObject().GetComponent<Engine::LocalizedText>())
        localized->SetEnabled(false);
    return {&button, value};
}

// Places the controls list's rows by the screen's orientation: two columns on a wide screen,
// one on an upright one.
class ColumnsByOrientation : public Engine::Behaviour {
  public:
    struct Item {
        Engine::Ref<Engine::RectTransform> rect;
        Vector2 landscape, portrait;
    };
    std::vector<Item> items;

  protected:
    // Moves the rows on the first update and then only when the orientation changes. An item added
    // later would wait for the next change to be placed.
    void Update() override {
        const bool wide = Menu::MenuFitter::IsInLandscape(world());
        if (placed_ && wide == wide_) return;
        placed_ = true;
        wide_ = wide;
        for (const Item& item : items)
            if (Engine::RectTransform* r = item.rect.get())
                r->anchoredPosition = wide ? item.landscape : item.portrait;
    }

  private:
    // wide_ starts true, so without placed_ a first wide frame would count as already laid out.
    bool placed_ = false, wide_ = true;
};

}  // namespace

// Makes the buttons first, then the two panels, and adds the click listeners last, because those
// need the finished panels.
void BuildControlsScreens(SceneBuilder& b, Transform& settingsPanel, float y) {
    auto& openControls =
        b.Button(settingsPanel, "ControlsButton", "Controls", kCenter, {-170, y}, {300, 56});
    auto& openAccess =
        b.Button(settingsPanel, "AccessButton", "Access", kCenter, {170, y}, {300, 56});

    GameObject& controls = SubPanel(b, settingsPanel, "ControlsPanel", "Controls");
    auto& list = controls.AddComponent<Menu::Settings::ControlsList>();
    auto& columns = controls.AddComponent<ColumnsByOrientation>();
    // Wide: six rows on the left, five and Reset on the right. Upright: one column.
    const auto landscape = [](std::size_t i) {
        // Row 7, for example, is the second on the right: x 300, y 190 - 66 * 1 = 124.
        return Vector2{i < 6 ? -300.0f : 300.0f, 190.0f - 66.0f * static_cast<float>(i % 6)};
    };
    const auto portrait = [](std::size_t i) {
        return Vector2{0, 400.0f - 62.0f * static_cast<float>(i)};
    };
    for (std::size_t i = 0; i < KeyBindings::kCount; ++i) {
        // The index is cast straight to an action, so the enum's values must run from 0 to kCount
        // - 1 without gaps.
        const auto& info = KeyBindings::InfoOf(static_cast<KeyBindings::Action>(i));
        auto [button, key] =
            ValueRow(b, controls.transform(), std::string("Row_") + std::string(info.id),
                     std::string(info.label), landscape(i));
        list.rows[i] = {button, key};
        // ValueRow returns only the button and its text, so the row is reached as the button's
        // parent. Moving the row takes the caption along.
        columns.items.push_back(
            {button->transform().parent()->gameObject().GetComponent<Engine::RectTransform>(),
             landscape(i), portrait(i)});
    }
    if (Transform* close = controls.transform().Find("CloseButton"))
        list.closeButton = close->gameObject().GetComponent<Engine::Button>();
    // Takes the sixth place on the right, y -140, and x 450 puts it under the key buttons (300 +
    // 150). A twelfth action would land on the same line, so adding one means moving Reset here
    // and in its upright place below.
    list.resetButton = &b.Button(controls.transform(), "ResetButton", "Reset", kCenter,
                                 {450, 190 - 66 * 5}, {240, 52});
    // Upright, Reset stands where a row of index 11 would, at y 400 - 62 * 11 = -282, again under
    // the key buttons, now at x 150. Close follows one step and 20 units lower, at -364.
    columns.items.push_back({list.resetButton->gameObject().GetComponent<Engine::RectTransform>(),
                             {450, 190 - 66 * 5},
                             {150, 400 - 62 * 11}});
    if (Transform* close = controls.transform().Find("CloseButton"))
        columns.items.push_back({close->gameObject().GetComponent<Engine::RectTransform>(),
                                 {0, -290},
                                 {0, 400 - 62 * 12 - 20}});

    GameObject& access = SubPanel(b, settingsPanel, "AccessPanel", "Access");
    auto& rows = access.AddComponent<Menu::Settings::AccessRows>();
    // The number of rows comes from AccessRows itself, and index i must match setting i. One
    // column fits both orientations, so these rows need no ColumnsByOrientation: they start at y
    // 150 and go down by 80.
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        const auto s = static_cast<AccessSettings::Setting>(i);
        auto [button, value] = ValueRow(
            b, access.transform(), std::string(AccessSettings::Key(s)) + "Row",
            std::string(AccessSettings::Caption(s)), {0, 150.0f - 80.0f * static_cast<float>(i)});
        rows.rows[i] = {button, value};
    }

    // The listeners run long after this function has returned, so they capture plain pointers by
    // value. They do not keep the panels alive.
    GameObject* controlsPanel = &controls;
    GameObject* accessPanel = &access;
    openControls.onClick.AddListener([controlsPanel] { controlsPanel->SetActive(true); });
    openAccess.onClick.AddListener([accessPanel] { accessPanel->SetActive(true); });
    for (GameObject* panel : {controlsPanel, accessPanel}) {
        Transform* close = panel->transform().Find("CloseButton");
        if (!close) continue;
        close->gameObject().GetComponent<Engine::Button>()->onClick.AddListener(
            [panel] { panel->SetActive(false); });
    }
}

void BuildPadControls(SceneBuilder& b, Engine::Button* pauseButton, bool menu) {
    // Over every window, not taking the pointer.
    GameObject& root = b.Waiting("PadControls");
    root.AddComponent<Engine::RectTransform>();
    auto& notices = root.AddComponent<Engine::Canvas>();
    notices.sortingOrder = 500;
    notices.referenceResolution = {1920, 1080};
    notices.matchWidthOrHeight = 0.5f;
    auto& label = b.Label(root.transform(), "PadNotice", "", kTop, {0, -225}, {1350, 75});
    label.raycastTarget = false;
    auto& pad = root.AddComponent<Menu::PadControls>();
    pad.notice = &label;
    pad.pauseButton = pauseButton;
    // True for a scene without play; in a play scene the flag stays off.
    pad.navigateWhileRunning = menu;
}

void BuildShortcuts(World& world, std::array<Engine::Button*, 3> buttons, Game::Player* player) {
    GameObject& go = world.CreateObject("Shortcuts");
    const char* names[] = {KeyBindings::kEatButton, KeyBindings::kTakeButton,
                           KeyBindings::kMapButton};
    // names runs parallel to buttons. Skipping a null one keeps the index, so with no take button
    // the map button still gets kMapButton.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        auto& shortcut = go.AddComponent<Menu::ButtonShortcut>();
        shortcut.button = buttons[i];
        shortcut.inputButton = names[i];
    }
    // Added once, outside the loop, so the rumble is there even when all three buttons are null.
    go.AddComponent<Game::PadRumble>().player = player;
}

}  // namespace Quillomb::Content
