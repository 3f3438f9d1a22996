#include "platform/anim/ClipPlayer.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"

namespace chuchu {

namespace {

// Takes the object's value as the new base unless it still holds what we wrote.
template <class C, class V> void refreshBase(C& ch, const V& current) {
    if (!ch.present || !ch.written || !(*ch.written == current)) ch.base = current;
    ch.present = true;
}

}  // namespace

void ClipPlayer::addClip(const std::string& name, TransformClip clip, GameObject& owner) {
    owner_ = &owner;
    Bound bound;
    for (const TransformTrack& track : clip.tracks) {
        GameObject* target = track.path.empty() ? &owner : owner.findChildOrNull(track.path);
        if (!target)
            throw DataError("clip \"" + name + "\": no child \"" + track.path + "\" under \"" + owner.path() + "\"");
        std::size_t index = targets_.size();
        for (std::size_t i = 0; i < targets_.size(); ++i)
            if (targets_[i].id == target->id()) index = i;
        if (index == targets_.size()) targets_.push_back(Target{target->id(), {}, {}, {}});
        bound.targets.push_back(index);
    }
    bound.clip = std::move(clip);
    clips_[name] = std::move(bound);
}

const TransformClip* ClipPlayer::clipOrNull(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second.clip;
}

bool ClipPlayer::start(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return false;
    restoreUndriven(current_, &it->second);
    current_ = &it->second;
    currentName_ = name;
    time_ = 0;
    finished_ = false;
    justStarted_ = true;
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
    if (!current_->clip.loop && time_ >= current_->clip.duration) finished_ = true;
}

GameObject* ClipPlayer::liveObjectOrNull(std::uint64_t id) const {
    if (!owner_) return nullptr;
    GameObject* o = owner_->scene().objectByIdOrNull(id);
    for (GameObject* p = o; p; p = p->parent())
        if (p->destroyPending()) return nullptr;
    return o;
}

void ClipPlayer::sample() {
    const TransformClip& clip = current_->clip;
    const double t = clipTime(clip, time_);
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const TransformTrack& track = clip.tracks[i];
        Target& target = targets_[current_->targets[i]];
        GameObject* o = liveObjectOrNull(target.id);
        if (!o) continue;
        if (!track.position.empty()) {
            refreshBase(target.position, o->localPosition());
            const Vec3 v = track.position.sample(t, clip.interpolation);
            o->setLocalPosition(clip.relative ? target.position.base + v : v);
            target.position.written = o->localPosition();
        }
        if (!track.rotation.empty()) {
            refreshBase(target.rotation, o->localRotation());
            const Quat q = eulerToQuat(track.rotation.sample(t, clip.interpolation));
            o->setLocalRotation(clip.relative ? target.rotation.base * q : q);
            target.rotation.written = o->localRotation();
        }
        if (!track.scale.empty()) {
            refreshBase(target.scale, o->localScale());
            const Vec3 v = track.scale.sample(t, clip.interpolation);
            o->setLocalScale(clip.relative ? target.scale.base * v : v);
            target.scale.written = o->localScale();
        }
    }
}

void ClipPlayer::restoreUndriven(const Bound* from, const Bound* to) {
    if (!from) return;
    auto drives = [&](std::size_t target, int channel) {
        for (std::size_t i = 0; i < to->clip.tracks.size(); ++i) {
            if (to->targets[i] != target) continue;
            const TransformTrack& tr = to->clip.tracks[i];
            if ((channel == 0 && !tr.position.empty()) || (channel == 1 && !tr.rotation.empty()) ||
                (channel == 2 && !tr.scale.empty()))
                return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < from->clip.tracks.size(); ++i) {
        const std::size_t index = from->targets[i];
        Target& target = targets_[index];
        GameObject* o = liveObjectOrNull(target.id);
        if (!o) continue;
        // Only what this clip still holds goes back: game code's own moves stay.
        if (target.position.written && !drives(index, 0)) {
            if (*target.position.written == o->localPosition()) o->setLocalPosition(target.position.base);
            target.position.written.reset();
        }
        if (target.rotation.written && !drives(index, 1)) {
            if (*target.rotation.written == o->localRotation()) o->setLocalRotation(target.rotation.base);
            target.rotation.written.reset();
        }
        if (target.scale.written && !drives(index, 2)) {
            if (*target.scale.written == o->localScale()) o->setLocalScale(target.scale.base);
            target.scale.written.reset();
        }
    }
}

}  // namespace chuchu
