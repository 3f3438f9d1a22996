/*
 * Plays one clip at a time on an owner and its children, easing from one clip into the next.
 * addClip resolves track paths to shared targets, start picks the clip and records where the blend
 * begins, and each advance moves the time and samples the pose. For every channel a target
 * remembers the base value it had without animation and the value last written, and comparing that
 * with the object's present value shows whether game code has moved it since.
 */
#include "platform/anim/ClipPlayer.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace chuchu {

namespace {

// Takes the object's value as the new base unless it still holds what we wrote.
template <class C, class V> void refreshBase(C& ch, const V& current) {
    // Suppose a relative clip adds 2 to a base of 10, so the object reads 12. If it still reads 12
    // next time, the base stays 10; taking 12 as the base would make it creep further every frame.
    // If game code has set 15, the base becomes 15.
    if (!ch.present || !ch.written || !(*ch.written == current)) ch.base = current;
    ch.present = true;
}

Vec3 mix(const Vec3& a, const Vec3& b, float w) { return a + (b - a) * w; }
Quat mix(const Quat& a, const Quat& b, float w) { return glm::slerp(a, b, w); }

// Writes one channel of the current clip: the clip's value, eased from where the
// previous clip left it while the blend lasts.
template <class V, class Get, class Set>
void writeChannel(auto& ch, const V& value, float w, Get get, Set set) {
    // Must come before set, which for a relative clip builds on the base refreshed here.
    refreshBase(ch, get());
    V out = value;
    if (ch.from && w < 1) out = mix(*ch.from, value, w);
    else ch.from.reset();
    set(out);
    // Read back rather than copied from out: a relative setter combines out with the base, and the
    // later test for equality is exact.
    ch.written = get();
}

}  // namespace

void ClipPlayer::addClip(const std::string& name, TransformClip clip, GameObject& owner) {
    owner_ = &owner;
    Bound bound;
    for (const TransformTrack& track : clip.tracks) {
        GameObject* target = track.path.empty() ? &owner : owner.findChildOrNull(track.path);
        if (!target)
            throw DataError("clip \"" + name + "\": no child \"" + track.path + "\" under \"" + owner.path() + "\"");
        // One past the end stands for "not found". Clips that move the same object share one
        // target, and with it the base and written values that blending relies on.
        std::size_t index = targets_.size();
        for (std::size_t i = 0; i < targets_.size(); ++i)
            if (targets_[i].id == target->id()) index = i;
        if (index == targets_.size()) targets_.push_back(Target{target->id(), {}, {}, {}});
        bound.targets.push_back(index);
    }
    bound.clip = std::move(clip);
    clips_[name] = std::move(bound);
}

bool ClipPlayer::start(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return false;
    const Bound* previous = current_;
    current_ = &it->second;
    currentName_ = name;
    time_ = 0;
    finished_ = false;
    justStarted_ = true;
    // The first clip has nothing to ease from and starts at full weight. After that a negative
    // blend selects the default.
    blend_ = previous ? (current_->clip.blend >= 0 ? current_->clip.blend : defaultBlend_) : 0;
    // Has to run before sample, which overwrites the pose the blend starts from.
    beginBlend(previous, current_);
    sample();
    return true;
}

void ClipPlayer::advance(double dt) {
    if (!current_ || finished_) return;
    if (justStarted_) {
        // The frame that started the clip shows its first pose.
        justStarted_ = false;
    } else {
        time_ += dt;
    }
    sample();
    // A blend longer than the clip delays the end: with a duration of 0.1 and a blend of 0.2 it
    // finishes at 0.2, when the easing is complete. The test follows sample, so the last pose has
    // been written.
    if (!current_->clip.loop && time_ >= std::max(current_->clip.duration, blend_)) finished_ = true;
}

float ClipPlayer::blendWeight() const {
    if (blend_ <= 0 || time_ >= blend_) return 1;
    const float u = float(time_ / blend_);
    // Smoothstep, flat at both ends: 0.05 s into a 0.2 s blend, u is 0.25 and the weight about
    // 0.16.
    return u * u * (3 - 2 * u);
}

GameObject* ClipPlayer::liveObjectOrNull(std::uint64_t id) const {
    if (!owner_) return nullptr;
    GameObject* o = owner_->scene().objectByIdOrNull(id);
    // An object under a parent that is about to be destroyed counts as gone too.
    for (GameObject* p = o; p; p = p->parent())
        if (p->destroyPending()) return nullptr;
    return o;
}

void ClipPlayer::sample() {
    const TransformClip& clip = current_->clip;
    const double t = clipTime(clip, time_);
    const float w = blendWeight();
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const TransformTrack& track = clip.tracks[i];
        Target& target = targets_[current_->targets[i]];
        GameObject* o = liveObjectOrNull(target.id);
        if (!o) continue;
        // A channel without keys is not written here, which leaves it to game code or to the
        // return step below.
        if (!track.position.empty()) {
            const Vec3 v = track.position.sample(t, clip.interpolation);
            writeChannel(
                target.position, v, w, [&] { return o->localPosition(); },
                [&](const Vec3& p) { o->setLocalPosition(clip.relative ? target.position.base + p : p); });
        }
        if (!track.rotation.empty()) {
            const Quat q = eulerToQuat(track.rotation.sample(t, clip.interpolation));
            // The offset is multiplied on the right of the base, so a relative rotation turns
            // about the object's own axes.
            writeChannel(
                target.rotation, q, w, [&] { return o->localRotation(); },
                [&](const Quat& r) { o->setLocalRotation(clip.relative ? target.rotation.base * r : r); });
        }
        if (!track.scale.empty()) {
            const Vec3 v = track.scale.sample(t, clip.interpolation);
            writeChannel(
                target.scale, v, w, [&] { return o->localScale(); },
                [&](const Vec3& s) { o->setLocalScale(clip.relative ? target.scale.base * s : s); });
        }
    }
    sampleReturning(w);
}

// For a relative clip `from` is kept as an offset, so that it eases like the keys do.
void ClipPlayer::beginBlend(const Bound* from, const Bound* to) {
    for (Target& t : targets_) {
        t.position.from.reset(), t.rotation.from.reset(), t.scale.from.reset();
        t.position.returning = t.rotation.returning = t.scale.returning = false;
    }
    if (!from) return;
    const bool relative = to->clip.relative;
    // Tells whether a clip has keys for a target's channel: 0 is position, 1 rotation, 2 scale.
    auto drives = [&](const Bound* b, std::size_t target, int channel) {
        for (std::size_t i = 0; i < b->clip.tracks.size(); ++i) {
            if (b->targets[i] != target) continue;
            const TransformTrack& tr = b->clip.tracks[i];
            if ((channel == 0 && !tr.position.empty()) || (channel == 1 && !tr.rotation.empty()) ||
                (channel == 2 && !tr.scale.empty()))
                return true;
        }
        return false;
    };
    for (std::size_t index = 0; index < targets_.size(); ++index) {
        Target& target = targets_[index];
        GameObject* o = liveObjectOrNull(target.id);
        if (!o) continue;
        // What the old clip still holds (game code has not moved it since).
        const bool heldP = target.position.written && *target.position.written == o->localPosition();
        // A channel that is no longer held gets no starting value, so the new clip takes it over
        // at full weight instead of easing.
        const bool heldR = target.rotation.written && *target.rotation.written == o->localRotation();
        const bool heldS = target.scale.written && *target.scale.written == o->localScale();
        if (drives(to, index, 0)) {
            // With the object at 12 on a base of 10, a relative clip starts from 2. Halfway to a
            // keyed offset of 5 it is at 3.5, which the setter turns into 13.5.
            if (heldP) target.position.from = relative ? o->localPosition() - target.position.base : o->localPosition();
        } else if (heldP && drives(from, index, 0)) {
            // The old clip moved this channel and the new one does not, so it eases back to its
            // base.
            target.position.from = o->localPosition();
            target.position.returning = true;
        }
        if (drives(to, index, 1)) {
            if (heldR)
                target.rotation.from =
                    relative ? glm::inverse(target.rotation.base) * o->localRotation() : o->localRotation();
        } else if (heldR && drives(from, index, 1)) {
            target.rotation.from = o->localRotation();
            target.rotation.returning = true;
        }
        if (drives(to, index, 2)) {
            if (heldS) {
                const Vec3 b = target.scale.base;
                const Vec3 s = o->localScale();
                // Scale offsets are factors: 3 on a base of 2 gives 1.5. A zero base component
                // uses 1 to avoid dividing by zero.
                target.scale.from = relative ? Vec3(b.x != 0 ? s.x / b.x : 1, b.y != 0 ? s.y / b.y : 1,
                                                    b.z != 0 ? s.z / b.z : 1)
                                             : s;
            }
        } else if (heldS && drives(from, index, 2)) {
            target.scale.from = o->localScale();
            target.scale.returning = true;
        }
    }
}

// Eases the channels that the current clip leaves alone back to their base. Both ends are absolute
// values here, even when the clip is relative.
void ClipPlayer::sampleReturning(float w) {
    for (Target& target : targets_) {
        if (!target.position.returning && !target.rotation.returning && !target.scale.returning) continue;
        GameObject* o = liveObjectOrNull(target.id);
        if (!o) continue;
        auto step = [&](auto& ch, auto get, auto set) {
            if (!ch.returning) return;
            if (!ch.written || !(*ch.written == get())) {
                // Game code took the object over: it keeps it.
                ch.returning = false;
                // Forgetting the written value makes the next clip on this channel take the
                // object's present value as its base.
                ch.written.reset();
                return;
            }
            // With no blend the weight is 1 from the start, so the channel snaps to its base in
            // the first sample.
            if (w >= 1) {
                set(ch.base);
                ch.returning = false;
                ch.written.reset();
                return;
            }
            set(mix(*ch.from, ch.base, w));
            ch.written = get();
        };
        step(target.position, [&] { return o->localPosition(); }, [&](const Vec3& v) { o->setLocalPosition(v); });
        step(target.rotation, [&] { return o->localRotation(); }, [&](const Quat& q) { o->setLocalRotation(q); });
        step(target.scale, [&] { return o->localScale(); }, [&](const Vec3& v) { o->setLocalScale(v); });
    }
}

}  // namespace chuchu
