/*
 * Feeds SDL's key and game-controller events to the scene's UiInput as named presses and releases.
 * The constructor starts the subsystem and adds the extra mappings, and handle() then opens and
 * closes pads as SDL reports them coming and going. Key and button events pass straight through by
 * name, while axis motion goes through axis(), which remembers which halves are pressed so that a
 * stream of positions becomes single presses and releases.
 */
#include "platform/ui/DeviceInput.h"

#include "platform/app/Log.h"
#include "platform/app/Preferences.h"
#include "platform/ui/InputMap.h"
#include "platform/ui/UiInput.h"

#include <SDL.h>

#include <string>
#include <system_error>

namespace chuchu {

// An empty path when there is no preferences file to sit beside; the constructor takes that as no
// extra mappings.
std::filesystem::path DeviceInput::userMappingsFile() {
    const std::filesystem::path prefs = Preferences::fileOrEmpty();
    return prefs.empty() ? std::filesystem::path() : prefs.parent_path() / "gamecontrollerdb.txt";
}

DeviceInput::DeviceInput(const std::filesystem::path& mappings) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // No pads then; the keys still play.
        Log::dev(std::string("game controllers: ") + SDL_GetError());
        return;
    }
    // Set only once SDL has started, so the destructor never quits a subsystem that this object
    // did not start.
    started_ = true;
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    if (!mappings.empty() && std::filesystem::is_regular_file(mappings, ec)) {
        if (SDL_GameControllerAddMappingsFromFile(mappings.string().c_str()) < 0)
            Log::dataError(mappings.string() + ": not a game-controller mapping file (" + SDL_GetError() + ")");
    }
}

DeviceInput::~DeviceInput() {
    // Pads are closed first, while the subsystem that owns them is still running.
    for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool DeviceInput::handle(const SDL_Event& e, Scene& scene) {
    UiInput& input = UiInput::of(scene);
    switch (e.type) {
    case SDL_KEYDOWN:
        // A repeat is dropped but still reported as handled.
        if (!e.key.repeat) input.keyDown(scene, SDL_GetKeyName(e.key.keysym.sym));
        return true;
    case SDL_KEYUP:
        input.keyUp(scene, SDL_GetKeyName(e.key.keysym.sym));
        return true;
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is a device index here; SDL may report a pad twice (at start-up).
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) {
            Log::dev(std::string("game controller: ") + SDL_GetError());
            return true;
        }
        const std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // SDL counts the openings of a pad, so the second one must be closed again or the single
        // close on removal would leave it open.
        if (pads_.count(id)) SDL_GameControllerClose(pad);  // opened twice: one reference is enough
        else pads_[id] = pad;
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        const std::int32_t id = e.cdevice.which;  // an instance id here
        // This releases what the pad held, so its axis halves below are simply forgotten, with no
        // padUp for them.
        input.padGone(scene, id);
        for (auto it = halves_.begin(); it != halves_.end();)
            it = it->first.first == id ? halves_.erase(it) : std::next(it);
        auto it = pads_.find(id);
        if (it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
        if (!name) return true;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) input.padDown(scene, e.cbutton.which, name);
        else input.padUp(scene, e.cbutton.which, name);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        axis(scene, e.caxis.which, e.caxis.axis, e.caxis.value);
        return true;
    default:
        return false;
    }
}

// Between the two thresholds a half keeps its state. With "leftx" at 20000 the travel is 0.61 and
// "leftx+" goes down; at 12000 (0.37) it stays down; at 9000 (0.27) it comes up.
void DeviceInput::axis(Scene& scene, std::int32_t pad, int axis, int value) {
    const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(axis));
    if (!name) return;
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    UiInput& input = UiInput::of(scene);
    // A trigger is one half (0 to 32767); a stick is two, "-" (left, up) and "+".
    for (int half = 0; half < (trigger ? 1 : 2); ++half) {
        // SDL's axes run from -32768 to 32767, so each side has its own divisor and both reach
        // exactly 1. The half pointing the other way gets a negative travel, which releases it if
        // it was held.
        const float travel = trigger ? float(value) / 32767.0f
                             : half == 0 ? -float(value) / 32768.0f
                                         : float(value) / 32767.0f;
        const std::string inputName = trigger ? std::string(name) : std::string(name) + (half == 0 ? "-" : "+");
        bool& held = halves_[{pad, axis * 2 + half}];
        if (!held && travel >= InputMap::kPressAt) {
            held = true;
            input.padDown(scene, pad, inputName);
        } else if (held && travel < InputMap::kReleaseAt) {
            held = false;
            input.padUp(scene, pad, inputName);
        }
    }
}

}  // namespace chuchu
