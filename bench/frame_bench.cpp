// Cost of one engine frame on a scene of 1,000 objects, 200 of them carrying a
// behaviour (a spinner turning its object each frame), with and without a timed
// sequence per behaviour. Prints Google Benchmark's figures; no threshold.
#include "platform/app/Engine.h"
#include "platform/app/SampleBlinker.h"
#include "platform/app/SampleSpinner.h"
#include "platform/scene/ComponentRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace chuchu;

namespace {

// 1,000 objects: 100 roots of 9 children each; every fifth object spins.
std::unique_ptr<Scene> buildScene(bool withSequences) {
    auto scene = std::make_unique<Scene>("bench");
    int made = 0, behaviours = 0;
    const ComponentType* spinner = ComponentRegistry::instance().findOrNull("SampleSpinner");
    const ComponentType* blinker = ComponentRegistry::instance().findOrNull("SampleBlinker");
    for (int r = 0; r < 100; ++r) {
        GameObject& root = scene->createObject("root" + std::to_string(r));
        root.setLocalPosition({float(r), 0, 0});
        GameObject* parent = &root;
        for (int c = 0; c < 10; ++c) {
            GameObject& o = c == 0 ? root : parent->addChild("o" + std::to_string(made));
            if (c > 0) o.setLocalPosition({0, 0.5f, 0.1f});
            if (made % 5 == 0) {
                o.addComponent(spinner->create(), "SampleSpinner");
                ++behaviours;
            }
            if (withSequences && made % 5 == 1) {
                auto b = blinker->create();
                static_cast<SampleBlinker&>(*b).interval = 0.5f;
                o.addComponent(std::move(b), "SampleBlinker");
            }
            if (c % 3 == 2) parent = &o;
            ++made;
        }
    }
    // Blinkers switch their own object: point each at it.
    scene->forEachObject([](GameObject& o) {
        if (auto* b = o.componentOrNull<SampleBlinker>()) b->target = ObjectRef{o.name(), &o};
    });
    return scene;
}

void frame(benchmark::State& state, bool withSequences) {
    Engine engine;
    engine.adoptScene(buildScene(withSequences));
    for (auto _ : state) engine.frame(1.0f / 30.0f);
    state.counters["objects"] = 1000;
    state.counters["behaviours"] = double(engine.scene().behaviours().size());
    state.counters["sequences"] = double(engine.scene().sequences().running());
}

void BM_Frame1000Objects200Behaviours(benchmark::State& state) { frame(state, false); }
void BM_Frame1000Objects200BehavioursPlus200Sequences(benchmark::State& state) { frame(state, true); }

}  // namespace

BENCHMARK(BM_Frame1000Objects200Behaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame1000Objects200BehavioursPlus200Sequences)->Unit(benchmark::kMicrosecond);
