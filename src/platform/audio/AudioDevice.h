#pragma once
// The OpenAL output: one device and context, a buffer per clip, and sources.
// Engine-internal: game code never sees it (it uses AudioSource).

#include "platform/audio/ClipLibrary.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace chuchu {

class AudioDevice {
public:
    // The system's default output; null with `why` set when there is none.
    static std::unique_ptr<AudioDevice> openDefault(std::string& why);
    // A device that mixes only when asked (render), for tests: deterministic and
    // faster than real time.
    static std::unique_ptr<AudioDevice> openLoopback(int sampleRate, std::string& why);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Forgets the buffers of a library that has since been reloaded. Clips are
    // uploaded one by one when first played.
    void uploadClips(const ClipLibrary& library);
    // A source playing the clip from its start with these settings; 0 when OpenAL
    // has no source left (the voice is then silent).
    unsigned startSource(const SynthClip& clip, float gain, float pitch, bool loop);
    void update(unsigned source, float gain, float pitch, bool loop);
    void pause(unsigned source);
    void resume(unsigned source);
    bool stopped(unsigned source);
    void release(unsigned source);

    // Loopback only: mixes `frames` sample frames, mono (stereo output is averaged).
    std::vector<float> render(int frames);
    const std::string& name() const { return name_; }

private:
    AudioDevice() = default;
    bool makeCurrent();
    // The clip's buffer, uploaded on first use; 0 when OpenAL refuses it.
    unsigned bufferFor(const SynthClip& clip);
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    bool loopback_ = false;
    bool loopbackFloat_ = true;
    int loopbackChannels_ = 1;
    std::string name_;
    std::uint64_t uploaded_ = 0;
    std::map<std::string, unsigned> buffers_;
};

}  // namespace chuchu
