#include "PlayCommand.h"

#include <ostream>

#include "content/ContentError.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/ContentFolder.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/render/Rendering.h"
#include "engine/storage/Settings.h"
#include "engine/window/Window.h"

namespace Quillomb::App {

int RunPlay(const Options& options, const Engine::DataFolder& folder, std::ostream& out,
            std::ostream& err) {
    Engine::World world(options.seed.value_or(1));
    world.log().SetEcho(true);
    std::string error;
    if (!folder.Ensure(&error)) {
        err << "quillomb: " << error << "\n";
        return static_cast<int>(ExitCode::Failure);
    }
    world.EmplaceService<Engine::DataFolder>(folder);
    world.EmplaceService<Engine::Settings>(world.log(), folder.Path());
    const std::string content = Engine::ContentFolder();
    world.EmplaceService<Engine::TextService>(world.log(), content + "/locale");
    world.Service<Engine::Input>();
    world.Service<Engine::Audio>();
    try {
        const Content::DataAssets assets = Content::LoadDataAssets(content);
        Content::RegisterScenes(world, assets, content);
    } catch (const Content::ContentError& e) {
        err << "quillomb: content error: " << e.what() << "\n";
        return static_cast<int>(ExitCode::Failure);
    }
    const std::string scene = options.scene.value_or("menu");
    if (!world.scenes().HasScene(scene)) {
        err << "quillomb: there is no scene '" << scene << "'\n";
        return static_cast<int>(ExitCode::Usage);
    }

    SceneLook look(world);
    Engine::Window window(world);
    Engine::WindowOptions wo;
    wo.frames = options.frames;
    wo.screenshot = options.screenshot.value_or("");
    // A counted run is for tests and pictures: it may go without a display.
    wo.allowOffscreen = options.frames > 0;
    if (!window.Open(wo, error)) {
        err << "quillomb: " << error << "\n";
        return static_cast<int>(ExitCode::Failure);
    }
    out << "quillomb " << QUILLOMB_VERSION << ": " << window.glDescription() << " on "
        << window.videoDriver() << "\n";
    world.scenes().LoadScene(scene);
    const int status = window.Run();
    world.Service<Engine::Settings>().Save();
    if (status == 0 && options.screenshot)
        out << "screenshot written to " << *options.screenshot << "\n";
    return status;
}

}  // namespace Quillomb::App
