#include "content/LoadingScreen.h"

#include "engine/ui/Canvas.h"

namespace Quillomb::Content {

Data::Levels::SceneLoader& BuildLoadingScreen(SceneBuilder& b) {
    GameObject& canvasObject = b.Canvas();
    canvasObject.name = "LoadingCanvas";
    // Above the scene's own canvases, and above the next scene's while it is being built.
    canvasObject.GetComponent<Engine::Canvas>()->sortingOrder = 1000;
    Transform& canvas = canvasObject.transform();

    GameObject& screen = b.Frame(canvas, "LoadingScreen", PanelKind::Window, kStretch);
    // The window's colour, opaque: the next scene is built behind it.
    screen.GetComponent<Engine::Image>()->color.a = 1;
    screen.SetActive(false);
    auto& title = b.Label(screen.transform(), "Title", "Quillomb", kCenter, {0, 150}, {1000, 140},
                          TextRole::Title, TextTone::Heading);
    // The game's name twice the title size: the same logo as the main menu's.
    title.fontSize = b.Theme().type.title * 2;
    b.Label(screen.transform(), "LoadingText", b.Texts().Get("Loading"), kCenter, {0, 20},
            {700, 60});
    GameObject& frame = b.Ui(screen.transform(), "ProgressFrame", kCenter, {0, -60}, {700, 44});
    frame.AddComponent<Engine::Image>().color = b.Theme().colours.barTrack;
    auto& bar = b.Ui(frame.transform(), "LoadingProgress", kStretch, {}, {-12, -12})
                    .AddComponent<Engine::Image>();
    bar.color = b.Theme().colours.progress;
    bar.type = Engine::Image::Type::Filled;
    bar.fillMethod = Engine::Image::FillMethod::Horizontal;
    bar.raycastTarget = false;
    bar.SetFillAmount(0);

    auto& loader = b.Waiting("SceneLoader").AddComponent<Data::Levels::SceneLoader>();
    loader.loading = screen;
    loader.loadingProgress = &bar;
    return loader;
}

}  // namespace Quillomb::Content

namespace Quillomb::Content {

Data::Levels::SceneLoader& SceneBuilder::Loader(Transform&) {
    return BuildLoadingScreen(*this);
}

}  // namespace Quillomb::Content
