// The "anim" module: advances the scene's clips and animator states once per frame.
#include "platform/anim/AnimationSet.h"
#include "platform/app/ModuleRegistry.h"

#include <memory>

namespace chuchu {

namespace {

class AnimModule : public EngineModule {
public:
    void afterFrame(Scene& scene, float frameDt) override {
        if (auto* set = scene.serviceOrNull<AnimationSet>()) set->advance(frameDt);
    }
};

const bool registered = ModuleRegistry::addModule(
    "anim", 30, [](const EngineSettings&) { return std::make_unique<AnimModule>(); });

}  // namespace

}  // namespace chuchu
