// libFuzzer target of the scene loader: any bytes must load as a scene or give a
// DataError, never crash, hang or touch memory it does not own. A scene that loads
// is run for a few frames as well.
//   fuzz_scene_loader NEW_FOLDER tests/fixtures/core/bad_scenes -max_total_time=60
// (new inputs are written into the first folder: keep it out of the source tree)
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = chuchu::Log::setQuiet(true);
    (void)quiet;
    chuchu::Log::clearCaptured();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto scene = chuchu::SceneLoader::loadText(text, "fuzz.json", "fuzz");
        chuchu::Engine engine;
        engine.adoptScene(std::move(scene));
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 30.0f);
    } catch (const chuchu::DataError&) {
    }
    return 0;
}
