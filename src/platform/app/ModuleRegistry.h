#pragma once
// Subsystems and command-line tools register themselves here (from their own
// layer, by a static registrar), so that main() and tests build an engine with
// every subsystem without naming them.
//
//   static const bool reg = chuchu::ModuleRegistry::addModule("physics", 10,
//       [](const chuchu::EngineSettings& s) { return std::make_unique<PhysicsModule>(); });
//   static const bool tool = chuchu::ModuleRegistry::addTool("map", &runMapTool);

#include "platform/app/Engine.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace chuchu {

// Thrown by a module factory that cannot start its part in this mode (a window with
// no display): one line for the user. main() prints it and exits with status 2.
struct ModuleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ToolArgs {
    std::vector<std::string> args;  // the values that follow the tool's flag
    int level = 0;                  // --level N, 0 when absent
};

class ModuleRegistry {
public:
    using Factory = std::function<std::unique_ptr<EngineModule>(const EngineSettings&)>;
    using Tool = std::function<int(const ToolArgs&)>;

    // Modules are added to an engine in increasing `order` (physics before UI
    // before rendering before audio). A factory may return null (nothing to add
    // in this mode, e.g. no window when headless).
    static bool addModule(std::string name, int order, Factory factory);
    // Adds every registered module to the engine. A factory's ModuleError passes through.
    static void installAll(Engine& engine);
    // Adds the named modules only (tests that want physics but no window).
    static void install(Engine& engine, const std::vector<std::string>& names);

    static bool addTool(std::string name, Tool tool);
    static const Tool* toolOrNull(const std::string& name);
};

}  // namespace chuchu
