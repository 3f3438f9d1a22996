/*
 * Mirrors the voices of a scene's AudioWorld onto OpenAL sources once per frame. A voice's handle
 * links the two: zero means it has no source, and audio() fills it in when one starts. Sources of
 * voices that ended by themselves move to a draining list, shared by all the methods, and are
 * released once the device reports them stopped. The output may still be opening on a worker, so
 * device() joins that worker before the pointer is used. The end of the file registers the module
 * and two script functions.
 */
#include "platform/audio/AudioModule.h"

#include "platform/app/Log.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Speech.h"
#include "platform/script/ScriptHooks.h"

#include <algorithm>

namespace chuchu {

AudioModule::AudioModule(Output output, int loopbackRate) {
    ClipLibrary& library = ClipLibrary::instance();
    library.ensureLoaded();
    // Off the path to the first frame: a clip asked for before the worker made it is made then.
    if (output != Output::Silent) library.synthesizeInBackground();
    // Serves the outputs opened right here. The worker writes to the member whySilent_ instead,
    // since it may still run after this local is gone.
    std::string why;
    if (output == Output::Device) {
#ifdef __EMSCRIPTEN__
        device_ = AudioDevice::openDefault(why);
#else
        // Opening the system's output takes tens of milliseconds (the sound server, its
        // threads): a worker does it while the window opens.
        opening_ = std::async(std::launch::async, [this] { return AudioDevice::openDefault(whySilent_); });
        return;
#endif
    } else if (output == Output::Loopback) {
        device_ = AudioDevice::openLoopback(loopbackRate, why);
    } else {
        why = "headless";
    }
    if (device_) device_->uploadClips(library);
    else Log::dev("audio: silent (" + why + ")");
}

// Calling device() joins the worker first, which matters even with nothing to release: the worker
// writes whySilent_, and that member is destroyed before the future that would wait for it.
AudioModule::~AudioModule() {
    if (!device()) return;
    for (unsigned s : draining_) device_->release(s);
}

// get() blocks until the worker is done and leaves the future invalid, so the block runs once;
// later calls just return the pointer, null when there is no output.
AudioDevice* AudioModule::device() {
    if (opening_.valid()) {
        device_ = opening_.get();
        if (device_) device_->uploadClips(ClipLibrary::instance());
        else Log::dev("audio: silent (" + whySilent_ + ")");
    }
    return device_.get();
}

AudioDevice* AudioModule::deviceOrNull() { return device(); }

void AudioModule::releaseAll(Scene& scene) {
    device();
    AudioWorld* world = scene.serviceOrNull<AudioWorld>();
    if (world) {
        world->stopAll();
        for (Voice& v : world->voices()) {
            if (device_) device_->release(v.handle);
            // sweep() keeps a voice while its handle is nonzero, so clearing it is what lets the
            // list empty.
            v.handle = 0;
        }
        world->sweep();
    }
    if (device_)
        for (unsigned s : draining_) device_->release(s);
    draining_.clear();
}

// Between scenes no source holds a buffer: the moment to pick up reloaded clips.
// The device still opening picks them up when it is joined.
void AudioModule::sceneLoaded(Scene&) {
    if (!opening_.valid() && device_) device_->uploadClips(ClipLibrary::instance());
}

void AudioModule::sceneUnloading(Scene& scene) { releaseAll(scene); }

// The flag makes repeated idle frames pause the sources once, until audio() resumes them. Voice
// positions stand still too, as advance() is not called here.
void AudioModule::idle(Scene& scene) {
    if (pausedOnDevice_ || !device()) return;
    pausedOnDevice_ = true;
    if (AudioWorld* world = scene.serviceOrNull<AudioWorld>())
        for (const Voice& v : world->voices()) device_->pause(v.handle);
    for (unsigned s : draining_) device_->pause(s);
}

void AudioModule::audio(Scene& scene, float frameDt) {
    AudioWorld* world = scene.serviceOrNull<AudioWorld>();
    device();
    if (device_ && pausedOnDevice_) {
        pausedOnDevice_ = false;
        if (world)
            for (const Voice& v : world->voices()) device_->resume(v.handle);
        for (unsigned s : draining_) device_->resume(s);
    }
    if (device_) {
        // The predicate releases the source it tests. remove_if calls it exactly once per element,
        // so no source is released twice.
        draining_.erase(std::remove_if(draining_.begin(), draining_.end(),
                                       [&](unsigned s) {
                                           if (!device_->stopped(s)) return false;
                                           device_->release(s);
                                           return true;
                                       }),
                        draining_.end());
    }
    if (!world) return;
    // Advancing first lets a voice that reaches its end in this frame be handed over in the loop
    // below, not a frame later.
    world->advance(frameDt);
    for (Voice& v : world->voices()) {
        if (!device_) {
            v.handle = 0;
            continue;
        }
        if (v.done) {
            // Ended before it ever got a source, for example played and stopped within one frame.
            if (!v.handle) continue;
            if (v.stoppedByCall) device_->release(v.handle);
            else draining_.push_back(v.handle);  // the last few milliseconds still play
            v.handle = 0;
            continue;
        }
        // With volume 0.8, group gain 0.5 and speech playing, the gain is 0.8 × 0.5 × 0.25 = 0.1.
        const float gain = AudioWorld::gainOf(v) * world->duckOf(v), pitch = AudioWorld::pitchOf(v);
        const bool loop = AudioWorld::loops(v);
        // A start that returns 0 leaves the handle at 0, so the next frame tries again.
        if (!v.handle) v.handle = device_->startSource(*v.clip, gain, pitch, loop);
        else device_->update(v.handle, gain, pitch, loop);
    }
    world->sweep();
}

namespace {

const bool registered = ModuleRegistry::addModule("audio", 40, [](const EngineSettings& s) {
    return std::make_unique<AudioModule>(s.headless ? AudioModule::Output::Silent : AudioModule::Output::Device);
});

const bool heardHook = ScriptHooks::addFunction(
    "heard", [](Scene& scene, const std::string& clip, std::string& why) -> std::optional<ScriptValue> {
        ClipLibrary& library = ClipLibrary::instance();
        library.ensureLoaded();
        // Clips that failed to load pass this check and count like the others; a name nobody
        // defined is an error for the script, not a zero.
        if (!library.mayName(clip) && !Speech::isSpeechClipName(clip)) {
            why = "no sound clip \"" + clip + "\"";
            return std::nullopt;
        }
        const AudioWorld* world = scene.serviceOrNull<AudioWorld>();
        return ScriptValue::number(world ? world->heard(clip) : 0);
    });

// The gain of a mixer group, as the next frame gives it to every source of the group.
const bool gainHook = ScriptHooks::addFunction(
    "gain", [](Scene&, const std::string& group, std::string&) -> std::optional<ScriptValue> {
        return ScriptValue::number(AudioWorld::groupGain(group));
    });

}  // namespace

}  // namespace chuchu
