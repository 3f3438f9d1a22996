#pragma once
// The game's sound clips, described in data/audio/clips.json and read when the
// game starts. Samples are synthesized on first use and kept until an audio device
// holds its own copy. With an audio device a worker thread makes them all in the
// background from start-up (tens of milliseconds), so that neither the first frame nor
// the first sound waits; a headless run, which only keeps the books, never pays for them.

#include "platform/audio/ClipSynth.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace chuchu {

struct SynthClip {
    std::string name;
    int sampleRate = 44100;
    bool loop = false;
    double duration = 0;  // seconds at pitch 1
    ClipDescription description;
    // Set for a clip recorded in an Ogg Vorbis file (the spoken texts): decoded on first use.
    std::filesystem::path oggFile;

    // Mono 16-bit samples, synthesized (or decoded) on the first call, and again on the
    // first call after releasePcm (from any thread; a second caller waits for the first).
    std::shared_ptr<const std::vector<std::int16_t>> pcm() const;
    // Makes the samples unless they were made before: a clip let go is not made again
    // before something asks for it.
    void prepare() const;
    // Lets the samples go once the audio device holds its own copy of them.
    void releasePcm() const;
    bool holdsPcm() const;

private:
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const std::vector<std::int16_t>> pcm_;
    mutable bool made_ = false;
};

class ClipLibrary {
public:
    static ClipLibrary& instance();
    ~ClipLibrary();

    // Synthesizes the clips of data/audio/clips.json on the first call; later calls do nothing.
    void ensureLoaded();
    // Replaces every clip by those of a file or a text. A clip with bad data stays
    // silent, with one log line naming the file and the clip's key; a file that
    // cannot be read at all makes every clip silent, with one line naming the file
    // (and the key where the JSON broke). False when nothing could be read.
    bool loadFile(const std::filesystem::path& file);
    bool loadText(const std::string& text, const std::string& label);

    std::shared_ptr<const SynthClip> findOrNull(const std::string& name) const;
    // Whether scene data may name this clip: one the file describes (even one left
    // silent for bad data), or any name when no clip could be read.
    bool mayName(const std::string& name) const;
    std::vector<std::string> names() const;
    bool empty() const { return clips_.empty(); }
    // Bumped by every load, so that a device knows to upload the clips again.
    std::uint64_t generation() const { return generation_; }
    // Starts synthesizing every clip of the library on a worker thread and returns at once.
    void synthesizeInBackground();

private:
    void stopWorker();
    std::map<std::string, std::shared_ptr<const SynthClip>> clips_;
    std::set<std::string> silent_;
    std::uint64_t generation_ = 0;
    bool tried_ = false;
    std::thread worker_;
    std::atomic<bool> stopWorker_{false};
};

}  // namespace chuchu
