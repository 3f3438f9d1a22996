#pragma once
// The "audio" module (order 40): starts the clips' synthesis on a worker, opens the
// output (on a worker too, while the window opens; the first frame's sounds wait for
// it after the frame is shown), and after each frame mirrors every scene voice onto an OpenAL source
// (volume, pitch, looping). While the engine is paused the sources pause; when a
// scene unloads everything it played stops. With no device (or --headless) it is
// silent, says so in one log line, and keeps the bookkeeping (AudioWorld).

#include "platform/app/Engine.h"
#include "platform/audio/AudioDevice.h"

#include <future>
#include <memory>
#include <vector>

namespace chuchu {

class AudioModule : public EngineModule {
public:
    enum class Output { Device, Loopback, Silent };
    explicit AudioModule(Output output, int loopbackRate = 44100);
    ~AudioModule() override;

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void audio(Scene& scene, float frameDt) override;
    void idle(Scene& scene) override;

    // Waits for the output to be open.
    AudioDevice* deviceOrNull();

private:
    void releaseAll(Scene& scene);
    // The device, once the worker opening it is done (it is joined here, at first use).
    AudioDevice* device();
    std::future<std::unique_ptr<AudioDevice>> opening_;
    std::string whySilent_;
    std::unique_ptr<AudioDevice> device_;
    // Sources of ended voices left to play out their last milliseconds.
    std::vector<unsigned> draining_;
    bool pausedOnDevice_ = false;
};

}  // namespace chuchu
