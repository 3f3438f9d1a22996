/*
 * Keeps one process-wide table of shared meshes by name, with no lock of its own; a mesh taken out
 * of it lives on while another holder still has its pointer.
 */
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

void MeshLibrary::removeIfSame(const std::string& name, const MeshData* mesh) {
    auto it = meshes().find(name);
    if (it != meshes().end() && it->second.get() == mesh) meshes().erase(it);
}

void MeshData::releaseArrays() {
    // Swapping with an empty temporary hands it the storage, freed as the statement ends; clear()
    // would keep the capacity.
    std::vector<Vec3>().swap(positions);
    std::vector<Vec3>().swap(normals);
    std::vector<Color>().swap(colors);
    std::vector<std::uint32_t>().swap(indices);
}

}  // namespace chuchu
