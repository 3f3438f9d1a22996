/*
 * Plays synthesised clips through OpenAL, either on the default output or on a loopback device
 * whose mix render() returns as samples. startSource() fetches the clip's buffer, filling it on
 * first use, and returns a source id that the caller passes to the other calls and finally to
 * release(). An id of 0 means that nothing started, and the calls taking an id accept it. OpenAL
 * works on the current context, so the methods make this device's context current before touching
 * sources or buffers.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL (WebAudio) has no loopback devices, nor their header.
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#include <AL/efx.h>
#endif

#include <algorithm>

namespace chuchu {

namespace {

#ifndef __EMSCRIPTEN__
// The game's sounds go straight out, through no effect: without the auxiliary sends
// (two by default) OpenAL Soft keeps 0.75 MiB less for its voices.
constexpr ALCint kNoSends[] = {ALC_MAX_AUXILIARY_SENDS, 0};
#endif

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::openDefault(std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no audio output device";
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    ALCcontext* context = alcCreateContext(device, nullptr);
#else
    // Attributes are key and value pairs closed by a single 0.
    const ALCint attrs[] = {kNoSends[0], kNoSends[1], 0};
    ALCcontext* context = alcCreateContext(device, attrs);
#endif
    if (!context) {
        why = "the audio device refused a context";
        alcCloseDevice(device);
        return nullptr;
    }
    // From here the object owns both handles, so a failure below needs no clean-up by hand: its
    // destructor destroys the context and closes the device.
    std::unique_ptr<AudioDevice> out(new AudioDevice());
    out->device_ = device;
    out->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->name_ = name ? name : "default";
    if (!out->makeCurrent()) {
        why = "the audio context could not be made current";
        return nullptr;
    }
    return out;
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(int sampleRate, std::string& why) {
#ifdef __EMSCRIPTEN__
    (void)sampleRate;
    why = "OpenAL has no loopback devices in the browser";
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "OpenAL has no loopback devices";
        return nullptr;
    }
    // Loopback entry points belong to an extension, so they are looked up at run time.
    auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (!openLoop || !supported) {
        why = "OpenAL loopback functions are missing";
        return nullptr;
    }
    ALCdevice* device = openLoop(nullptr);
    if (!device) {
        why = "no loopback device";
        return nullptr;
    }
    std::unique_ptr<AudioDevice> out(new AudioDevice());
    out->device_ = device;
    out->loopback_ = true;
    out->name_ = "loopback";
    // Mono float is preferred because render() returns just that. If it is refused the channels
    // become stereo, and if stereo float is refused too the type becomes 16-bit; render() converts
    // according to the two fields set here.
    ALCint channels = ALC_MONO_SOFT, type = ALC_FLOAT_SOFT;
    if (!supported(device, sampleRate, channels, type)) {
        channels = ALC_STEREO_SOFT;
        out->loopbackChannels_ = 2;
    }
    if (!supported(device, sampleRate, channels, type)) {
        type = ALC_SHORT_SOFT;
        out->loopbackFloat_ = false;
    }
    const ALCint attrs[] = {ALC_FREQUENCY, sampleRate, ALC_FORMAT_CHANNELS_SOFT, channels,
                            ALC_FORMAT_TYPE_SOFT, type, kNoSends[0], kNoSends[1], 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        why = "the loopback device refused a context";
        alcCloseDevice(device);
        // Already closed above; without the null the destructor would close it a second time.
        out->device_ = nullptr;
        return nullptr;
    }
    out->context_ = context;
    if (!out->makeCurrent()) {
        why = "the loopback context could not be made current";
        return nullptr;
    }
    return out;
#endif
}

// The order matters: buffers are deleted while their context is current, the context is detached
// before it is destroyed, and the device closes last because it cannot close while it still has a
// context.
AudioDevice::~AudioDevice() {
    if (context_ && makeCurrent()) {
        for (const auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    }
    if (context_) {
        if (alcGetCurrentContext() == ctx(context_)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx(context_));
    }
    if (device_) alcCloseDevice(dev(device_));
}

bool AudioDevice::makeCurrent() {
    if (!context_) return false;
    if (alcGetCurrentContext() == ctx(context_)) return true;
    return alcMakeContextCurrent(ctx(context_)) == ALC_TRUE;
}

// Uploads nothing itself: when the library's generation has changed it drops the old buffers, and
// bufferFor() fills new ones as clips are started. With an unchanged generation it does nothing.
void AudioDevice::uploadClips(const ClipLibrary& library) {
    if (!makeCurrent() || uploaded_ == library.generation()) return;
    uploaded_ = library.generation();
    // Buffers still attached to sources cannot go; a reload only happens between scenes.
    for (const auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    buffers_.clear();
}

// Returns the buffer cached under the clip's name, or makes one. A failure gives 0 and is not
// cached, so the next start of that clip tries again.
unsigned AudioDevice::bufferFor(const SynthClip& clip) {
    if (auto it = buffers_.find(clip.name); it != buffers_.end()) return it->second;
    // Clears any earlier error, so that the check below speaks for alGenBuffers alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto pcm = clip.pcm();
    // The size is in bytes: 1000 mono samples of 16 bits make 2000.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm->data(), ALsizei(pcm->size() * sizeof(std::int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.name] = buffer;
    // OpenAL copies the samples: the clip's own go, and are made again for a device
    // opened later (one back after it was lost, or the clips reloaded).
    clip.releasePcm();
    return buffer;
}

unsigned AudioDevice::startSource(const SynthClip& clip, float gain, float pitch, bool loop) {
    if (!makeCurrent()) return 0;
    const unsigned buffer = bufferFor(clip);
    if (!buffer) return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Sounds of the game are not placed in space: every source sits on the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    // A rolloff of 0 turns off attenuation by distance.
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    // Set before playing, so the first samples already have the right gain and pitch.
    update(source, gain, pitch, loop);
    alSourcePlay(source);
    return source;
}

void AudioDevice::update(unsigned source, float gain, float pitch, bool loop) {
    if (!source || !makeCurrent()) return;
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioDevice::pause(unsigned source) {
    if (source && makeCurrent()) alSourcePause(source);
}

void AudioDevice::resume(unsigned source) {
    if (!source || !makeCurrent()) return;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Only a paused source is played: alSourcePlay would restart a playing one from its beginning
    // and replay one that had finished.
    if (state == AL_PAUSED) alSourcePlay(source);
}

// A source of 0, or a context that cannot be made current, counts as stopped, so a sound that
// failed to start looks finished. A paused source does not.
bool AudioDevice::stopped(unsigned source) {
    if (!source || !makeCurrent()) return true;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED || state == AL_INITIAL;
}

void AudioDevice::release(unsigned source) {
    if (!source || !makeCurrent()) return;
    alSourceStop(source);
    // Detaching the buffer is only allowed once the source has stopped, and it frees the buffer
    // for deletion later.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
}

// Advances the loopback mix by `frames` and returns one mono float per frame, averaging the
// channels. The result is empty for an ordinary device, a count of 0 or less, or a missing render
// function.
std::vector<float> AudioDevice::render(int frames) {
    std::vector<float> out;
    if (!loopback_ || frames <= 0 || !makeCurrent()) return out;
#ifndef __EMSCRIPTEN__
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(dev(device_), "alcRenderSamplesSOFT"));
    if (!renderSamples) return out;
    // Frames are not samples: 480 stereo frames need 960 raw values but give 480 results.
    const std::size_t n = std::size_t(frames) * std::size_t(loopbackChannels_);
    out.resize(std::size_t(frames));
    if (loopbackFloat_) {
        std::vector<float> raw(n);
        renderSamples(dev(device_), raw.data(), frames);
        for (std::size_t i = 0; i < out.size(); ++i) {
            float s = 0;
            for (int c = 0; c < loopbackChannels_; ++c) s += raw[i * loopbackChannels_ + c];
            out[i] = s / float(loopbackChannels_);
        }
    } else {
        std::vector<std::int16_t> raw(n);
        renderSamples(dev(device_), raw.data(), frames);
        for (std::size_t i = 0; i < out.size(); ++i) {
            float s = 0;
            // Scales 16-bit samples to the range -1 to just under 1: 16384 becomes 0.5, and with 0
            // in the other channel the frame averages 0.25.
            for (int c = 0; c < loopbackChannels_; ++c) s += raw[i * loopbackChannels_ + c] / 32768.0f;
            out[i] = s / float(loopbackChannels_);
        }
    }
#endif
    return out;
}

}  // namespace chuchu
