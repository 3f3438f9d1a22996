#pragma once
// Plays named transform clips on an object and its children: the engine part of
// Animation and Animator.
//
// Time: a clip started during a frame shows its pose at t = 0 at once and at the
// end of that frame; each later frame advances it by the frame's duration and
// samples it at that exact time, so the same frames give the same poses.
// Objects are kept by id: a child destroyed mid-clip is skipped, never touched.
// When a clip gives way to another, every channel it moved that the new one does
// not move goes back to its pose without the animation (unless game code has moved
// it since); over the new clip's blend time both ease from the pose the old clip
// left. A relative channel adds to the pose game code gives the object.

#include "platform/anim/TransformClip.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace chuchu {

class GameObject;

class ClipPlayer {
public:
    // Seconds of easing between clips whose data gives no "blend".
    void setDefaultBlend(double seconds) { defaultBlend_ = seconds; }
    // Resolves the clip's tracks under `owner`; throws DataError for a missing child.
    void addClip(const std::string& name, TransformClip clip, GameObject& owner);
    bool hasClip(const std::string& name) const { return clips_.count(name) != 0; }

    // Starts a clip from its start, replacing the one playing. Unknown names: false.
    bool start(const std::string& name);
    // Advances the playing clip by dt seconds and writes the pose.
    void advance(double dt);

    // A clip is running (a once clip that reached its end is not).
    bool playing() const { return current_ != nullptr && !finished_; }
    bool finished() const { return current_ != nullptr && finished_; }
    // The clip started last ("" before any).
    const std::string& currentName() const { return currentName_; }
    double time() const { return time_; }

private:
    template <class V> struct Channel {
        bool present = false;  // the object had been seen
        V base{};              // the pose without the animation
        std::optional<V> written;
        std::optional<V> from;  // where the blend into the current clip starts
        bool returning = false;  // going back to base: the current clip does not drive it
    };
    struct Target {
        std::uint64_t id = 0;
        Channel<Vec3> position, scale;
        Channel<Quat> rotation;
    };
    struct Bound {
        TransformClip clip;
        std::vector<std::size_t> targets;  // per track
    };

    void sample();
    void beginBlend(const Bound* from, const Bound* to);
    void sampleReturning(float w);
    // 0 at the start of a blend, 1 once it is over (or when there is none).
    float blendWeight() const;
    GameObject* liveObjectOrNull(std::uint64_t id) const;

    GameObject* owner_ = nullptr;
    std::map<std::string, Bound> clips_;
    std::vector<Target> targets_;
    const Bound* current_ = nullptr;
    std::string currentName_;
    double time_ = 0;
    double blend_ = 0, defaultBlend_ = 0;
    bool justStarted_ = false;
    bool finished_ = false;
};

}  // namespace chuchu
