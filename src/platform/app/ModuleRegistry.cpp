/*
 * Keeps two process-wide tables, module factories and named tools, filled by registration calls.
 * Installing walks a sorted copy of the factories and hands each non-null module to the engine.
 */
#include "platform/app/ModuleRegistry.h"

#include <algorithm>
#include <map>

namespace chuchu {

namespace {
struct Entry {
    std::string name;
    int order;
    ModuleRegistry::Factory factory;
};
// A function-local static is built on first use, so registrars running during static
// initialisation in other source files find the list ready whatever their order.
std::vector<Entry>& modules() {
    static std::vector<Entry> list;
    return list;
}
std::map<std::string, ModuleRegistry::Tool>& tools() {
    static std::map<std::string, ModuleRegistry::Tool> map;
    return map;
}
std::vector<Entry> sorted() {
    std::vector<Entry> list = modules();
    // Stable, so modules of equal order keep their registration order.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    return list;
}
}  // namespace

bool ModuleRegistry::addModule(std::string name, int order, Factory factory) {
    modules().push_back({std::move(name), order, std::move(factory)});
    return true;
}

void ModuleRegistry::installAll(Engine& engine) {
    for (const Entry& e : sorted())
        if (auto m = e.factory(engine.settings())) engine.addModule(std::move(m));
}

// The order of `names` has no effect, and a name nobody registered is passed over silently.
void ModuleRegistry::install(Engine& engine, const std::vector<std::string>& names) {
    for (const Entry& e : sorted())
        if (std::find(names.begin(), names.end(), e.name) != names.end())
            if (auto m = e.factory(engine.settings())) engine.addModule(std::move(m));
}

bool ModuleRegistry::addTool(std::string name, Tool tool) {
    tools()[std::move(name)] = std::move(tool);
    return true;
}

const ModuleRegistry::Tool* ModuleRegistry::toolOrNull(const std::string& name) {
    auto it = tools().find(name);
    return it == tools().end() ? nullptr : &it->second;
}

}  // namespace chuchu
