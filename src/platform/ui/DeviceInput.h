#pragma once
// Keys and game controllers, as SDL reports them, on the buttons of the scene
// (through UiInput and the game's table, InputMap). Game controllers come and go at
// any moment: a pad plugged in is opened and plays at once, a pad pulled out lets go
// of whatever it held, and nothing else changes. Pads are read through SDL's
// game-controller mappings: the database built into SDL, SDL_GAMECONTROLLERCONFIG
// (or _FILE), and a "gamecontrollerdb.txt" beside the preferences file when there is one.
// A trigger or half a stick presses beyond InputMap::kPressAt of its travel and
// releases below InputMap::kReleaseAt, so that a shaky thumb does not flicker.

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>

union SDL_Event;
struct _SDL_GameController;

namespace chuchu {

class Scene;

class DeviceInput {
public:
    // Starts SDL's game-controller subsystem; the pads already plugged in are
    // reported by SDL as added, like any other. `mappings`: an extra mapping file,
    // read when it exists.
    explicit DeviceInput(const std::filesystem::path& mappings = {});
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Takes a key or game-controller event to the scene; false for any other event.
    // Key repeats are dropped.
    bool handle(const SDL_Event& e, Scene& scene);
    int padCount() const { return int(pads_.size()); }

    // The mapping file read beside the preferences.
    static std::filesystem::path userMappingsFile();

private:
    void axis(Scene& scene, std::int32_t pad, int axis, int value);

    bool started_ = false;
    std::map<std::int32_t, _SDL_GameController*> pads_;  // instance id -> open pad
    std::map<std::pair<std::int32_t, int>, bool> halves_;  // (pad, axis * 2 + half) -> pressed
};

}  // namespace chuchu
