// Cost of one physics step (forces and drag, Bullet, rails, contacts) for the
// game's load (a locomotive pushing three wagons, ten scenery bodies) and for a
// hundred railed cars.

#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace chuchu;

namespace {

namespace fs = std::filesystem;

// A data folder of its own: a long oval and the car prefab.
fs::path benchData() {
    // The static is initialised by the lambda on the first call only, so both benchmarks, and the
    // repeated calls the library makes to settle on an iteration count, share one folder written
    // once per process.
    static const fs::path root = [] {
        const fs::path dir = fs::temp_directory_path() / "chuchu-physics-bench";
        fs::create_directories(dir / "layouts");
        fs::create_directories(dir / "prefabs");
        // The stream is a temporary that closes at the end of the statement, so the layout is
        // complete on disk before anything loads it. The oval closes on itself: 200 out along z =
        // 0, a half turn of radius 30 to z = -60, 100 + 60 + 40 = 200 back, and a second half turn
        // to A. The rise of 3 is undone by the -3 after it, so the ends also meet in height.
        std::ofstream(dir / "layouts" / "oval.json") << R"({
          "nodes": [{"id": "A", "position": [0, 0, 0], "heading": 90}],
          "segments": [
            {"id": "n", "from": "A", "to": "S", "pieces": [{"straight": 200}]},
            {"id": "e", "from": "S", "to": "B", "pieces": [{"curve": 30, "angle": 180, "turn": "right"}, {"straight": 100},
                                                   {"straight": 60, "rise": 3}, {"straight": 40, "rise": -3}]},
            {"id": "w", "from": "B", "to": "A", "pieces": [{"curve": 30, "angle": 180, "turn": "right"}]},
            {"id": "siding", "from": "S", "to": "E", "pieces": [{"curve": 80, "angle": 8, "turn": "left"}, {"straight": 30}]}],
          "switches": [{"node": "S", "number": 1, "trunk": "n",
                        "branches": [{"segment": "e", "route": "agujas1Recta"}, {"segment": "siding", "route": "agujas1Curva"}]}],
          "markers": [{"name": "tC1", "segment": "n", "distance": 180, "length": 2},
                      {"name": "Metafinal", "segment": "n", "distance": 20, "length": 3}]})";
        // The 90 degree turn lays the car's 3.0 long z side along x, the way the straights run.
        // Cars are placed 4 apart, which leaves a gap of 1 between neighbouring boxes.
        std::ofstream(dir / "prefabs" / "car.json") << R"({"name": "car", "rotation": [0, 90, 0],
          "components": [{"type": "RigidBody", "mass": 1, "drag": 0.5}, {"type": "BoxCollider", "size": [1.4, 1.2, 3.0]},
                         {"type": "RailCar", "bogieSpacing": 2.0}],
          "children": [{"name": "pilotoF", "position": [0, -0.4, 1.6]}, {"name": "pilotoT", "position": [0, -0.4, -1.6]}]})";
        return dir;
    }();
    return root;
}

std::string carAt(int i, float x, float z) {
    return R"({"prefab": "car", "name": "w)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) +
           R"(, 0.87, )" + std::to_string(z) + "]}";
}

// A physics-only engine with its scene built from text. The data root must be set before the scene
// loads, because the "oval" layout and the "car" prefab exist only in the bench folder. At least
// one car is needed: with none, the pusher would be looked up as "w-1".
struct Layout {
    Engine engine;
    Layout(int cars, int sceneryBodies) {
        setDataRoot(benchData());
        ModuleRegistry::install(engine, {"physics"});
        std::string objects = R"({"name": "ground", "position": [0, -1.5, 0], "components": [{"type": "BoxCollider", "size": [800, 1, 800]}]},
                                 {"name": "track", "components": [{"type": "TrackLayout", "layout": "oval"}]})";
        for (int i = 0; i < cars; ++i) {
            // Along the north straight, then the south one (z = -60, running -x).
            const float at = 4.0f * float(i);
            // The leading comma relies on the ground and track entries coming first. Car 47 has at
            // = 188 and stands at x = 193 on the north straight; car 48 has at = 192 and starts
            // the south one, at x = 195 - 2 = 193.
            objects += "," + (at < 190 ? carAt(i, 5 + at, 0) : carAt(i, 195 - (at - 190), -60));
        }
        for (int i = 0; i < sceneryBodies; ++i)
            objects += R"(,{"name": "sheep)" + std::to_string(i) + R"(", "position": [)" + std::to_string(10 + 6 * i) +
                       R"(, 0.5, 12], "components": [{"type": "RigidBody", "layer": "scenery", "mass": 30},
                                                     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.2, "axis": "z"}]})";
        engine.adoptScene(SceneLoader::loadText("{\"objects\": [" + objects + "]}", "bench.json", "bench"));
        // One step is taken here, outside the timing, because the first step of a scene builds its
        // physics world.
        world().step(0.02f);
        // The last car on the north straight is the heavy pusher.
        pusher = &engine.scene().find("w" + std::to_string(std::min(cars, 48) - 1)).component<RigidBody>();
        pusher->setMass(200);
        pusher->setDrag(0);
    }
    PhysicsWorld& world() { return engine.scene().service<PhysicsWorld>(); }
    void step() {
        // The push is given only below speed 6. Above it the pusher coasts without drag of its
        // own, so the cars keep moving without speeding up endlessly.
        if (glm::length(pusher->velocity()) < 6.0f) pusher->addRelativeForce({0, 0, 3000});
        world().step(0.02f);
    }
    // Not owned: it points into the scene held by engine, and is set at the end of the
    // constructor, before any call of step().
    RigidBody* pusher = nullptr;
};

void BM_GameLoadStep(benchmark::State& state) {
    Layout layout(4, 10);
    for (int i = 0; i < 100; ++i) layout.step();  // under way
    for (auto _ : state) layout.step();
}
BENCHMARK(BM_GameLoadStep)->Unit(benchmark::kMicrosecond);

void BM_HundredRailedCarsStep(benchmark::State& state) {
    Layout layout(100, 0);
    // 100 steps of 0.02 are 2 simulated seconds, run before the timed loop so that it measures
    // cars in motion rather than the start.
    for (int i = 0; i < 100; ++i) layout.step();
    for (auto _ : state) layout.step();
}
BENCHMARK(BM_HundredRailedCarsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
