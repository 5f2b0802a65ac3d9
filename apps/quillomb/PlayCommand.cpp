#include "PlayCommand.h"

#include <ostream>

#include "content/ContentError.h"
#include "content/DataAssets.h"
#include "engine/app/ContentFolder.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/Settings.h"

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
    try {
        Content::LoadDataAssets(content);
    } catch (const Content::ContentError& e) {
        err << "quillomb: content error: " << e.what() << "\n";
        return static_cast<int>(ExitCode::Failure);
    }
    out << "quillomb " << QUILLOMB_VERSION
        << ": the world is not built yet; see quillomb --help for what works today.\n";
    world.Quit();
    world.Service<Engine::Settings>().Save();
    return 0;
}

}  // namespace Quillomb::App
