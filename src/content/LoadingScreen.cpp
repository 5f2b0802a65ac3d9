#include "content/LoadingScreen.h"

#include "engine/ui/Canvas.h"

namespace Quillomb::Content {

Data::Levels::SceneLoader& BuildLoadingScreen(SceneBuilder& b) {
    GameObject& canvasObject = b.Canvas();
    canvasObject.name = "LoadingCanvas";
    // Above the scene's own canvases, and above the next scene's while it is being built.
    canvasObject.GetComponent<Engine::Canvas>()->sortingOrder = 1000;
    Transform& canvas = canvasObject.transform();

    GameObject& screen = b.Panel(canvas, "LoadingScreen", false);
    screen.GetComponent<Engine::Image>()->color = Engine::Color(0.05f, 0.08f, 0.06f, 1);
    b.Label(screen.transform(), "Title", "Quillomb", kCenter, {0, 160}, {900, 140}, 96);
    b.Label(screen.transform(), "LoadingText", b.Texts().Get("Loading"), kCenter, {0, 30},
            {600, 60}, 36);
    GameObject& frame = b.Ui(screen.transform(), "ProgressFrame", kCenter, {0, -50}, {640, 40});
    frame.AddComponent<Engine::Image>().color = Engine::Color(0, 0, 0, 0.6f);
    auto& bar = b.Ui(frame.transform(), "LoadingProgress", kStretch, {}, {-12, -12})
                    .AddComponent<Engine::Image>();
    bar.color = Engine::Color(0.45f, 0.8f, 0.35f, 1);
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
