#include "platform/render/MeshLibrary.h"

namespace chuchu {

namespace {
std::map<std::string, std::shared_ptr<MeshData>>& meshes() {
    static std::map<std::string, std::shared_ptr<MeshData>> m;
    return m;
}
}  // namespace

void MeshLibrary::add(const std::string& name, std::shared_ptr<MeshData> mesh) { meshes()[name] = std::move(mesh); }

std::shared_ptr<const MeshData> MeshLibrary::findOrNull(const std::string& name) {
    auto it = meshes().find(name);
    return it == meshes().end() ? nullptr : it->second;
}

void MeshLibrary::remove(const std::string& name) { meshes().erase(name); }

}  // namespace chuchu
