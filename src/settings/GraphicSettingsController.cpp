/*
 * The stored quality index is brought into the range of the engine's level names, made the
 * engine's level and shown as a localised label. Start reads the names and applies the stored
 * level, the arrow buttons go through Step, and a language change redraws only the label.
 * QualityChanged is static, so its handlers hear of changes made by any instance.
 */
#include "settings/GraphicSettingsController.h"

#include "engine/i18n/TextService.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Settings.h"

namespace Quillomb::Menu::Settings {

Engine::Event<> GraphicSettingsController::QualityChanged;

namespace {
// Handlers of one World must not outlive it.
[[maybe_unused]] const bool kResetRegistered = [] {
    Engine::World::AddStaticReset([] { GraphicSettingsController::QualityChanged.Clear(); });
    return true;
}();
}  // namespace

// This is no modulo: with 4 levels, 7 gives 0 and -3 gives 3. Without levels it gives 0.
int GraphicSettingsController::Wrap(int index, int count) {
    if (count <= 0) return 0;
    if (index >= count) return 0;
    if (index < 0) return count - 1;
    return index;
}

void GraphicSettingsController::Start() {
    // The names must be read before the level is set: Wrap takes its count from them, and with an
    // empty list each index would become 0.
    namesQualitySettings = world().Service<Engine::QualitySettings>().names();
    SetQualityLevel(IndexCurrentQuality());
    Engine::Ref<GraphicSettingsController> self(this);
    if (moveRightButton)
        moveRightButton->onClick.AddListener([self] {
            if (self) self->Step(+1);
        });
    if (moveLeftButton)
        moveLeftButton->onClick.AddListener([self] {
            if (self) self->Step(-1);
        });
    languageToken_ = world().Service<Engine::TextService>().LanguageChanged.Add(
        [this] { LocalizationChanged(); });
    subscribed_ = true;
}

void GraphicSettingsController::OnDestroy() {
    // The token is valid only once Start has run, which subscribed_ records.
    if (subscribed_) world().Service<Engine::TextService>().LanguageChanged.Remove(languageToken_);
    subscribed_ = false;
}

int GraphicSettingsController::IndexCurrentQuality() const {
    return world().Service<Engine::Settings>().GetInt(
        kQualityKey, world().Service<Engine::QualitySettings>().GetQualityLevel());
}

void GraphicSettingsController::SetIndexCurrentQuality(int index) {
    auto& settings = world().Service<Engine::Settings>();
    settings.SetInt(kQualityKey, index);
    settings.Save();
}

int GraphicSettingsController::SetQualityLevel(int index) {
    const int wrapped = Wrap(index, static_cast<int>(namesQualitySettings.size()));
    world().Service<Engine::QualitySettings>().SetQualityLevel(wrapped);
    SetCurrentQualityText(wrapped);
    QualityChanged.Raise();
    return wrapped;
}

void GraphicSettingsController::SetCurrentQualityText(int index) {
    if (!textCurrentQuailty || index < 0 || index >= static_cast<int>(namesQualitySettings.size()))
        return;
    const auto& texts = world().Service<Engine::TextService>();
    textCurrentQuailty->text = texts.Get(namesQualitySettings[static_cast<std::size_t>(index)]);
    textCurrentQuailty->font = texts.FontName();
}

void GraphicSettingsController::LocalizationChanged() {
    // Wrapped again here because the stored index may lie outside the levels, for example after
    // their number has changed.
    SetCurrentQualityText(
        Wrap(IndexCurrentQuality(), static_cast<int>(namesQualitySettings.size())));
}

void GraphicSettingsController::Step(int delta) {
    const int i = IndexCurrentQuality();
    // Stored before the level is set, so that handlers of QualityChanged already read the stepped
    // index; it may still be unwrapped then. The second store puts the wrapped one in its place:
    // with 3 levels, from 2 by +1, first 3 and then 0 is stored.
    SetIndexCurrentQuality(i + delta);
    SetIndexCurrentQuality(SetQualityLevel(i + delta));
}

}  // namespace Quillomb::Menu::Settings
