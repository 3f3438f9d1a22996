#include "platform/behaviour/Sequence.h"

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace chuchu {

namespace {
// The scene time at which the running step was resumed; waits count from it.
double g_stepTime = 0;
// Resumption tolerates the rounding of summed frame durations (90 frames of 1/30 s).
constexpr double kTimeSlack = 1e-6;

// An object destroyed in this frame (itself or a parent) is gone for its sequences,
// though it is freed only at the end of the step.
bool going(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->destroyPending()) return true;
    return false;
}
}  // namespace

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

void WaitAwaiter::await_suspend(Sequence::Handle h) const noexcept {
    h.promise().resumeAt = g_stepTime + seconds;
}

void SequenceRunner::start(Component& owner, Sequence sequence, double now) {
    if (sequence.done()) return;
    const std::uint64_t serial = nextSerial_++;
    entries_.push_back({&owner, std::move(sequence), serial});
    // The first step runs at once. Run it through the handle: the vector may grow
    // (a step can start another sequence), so no reference to the entry is kept.
    Sequence::Handle h = entries_.back().sequence.handle();
    const double saved = g_stepTime;
    g_stepTime = now;
    h.resume();
    g_stepTime = saved;
    if (!resuming_) prune();
}

void SequenceRunner::resumeDue(double now) {
    resuming_ = true;
    // Resume in start order; entries started during this pass are appended and wait
    // for the next one. Nothing is erased while resuming, so indices stay valid (the
    // vector may grow during a step: no reference to an entry is held across it).
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].sequence.done() || going(entries_[i].owner->object())) continue;
        Sequence::Handle h = entries_[i].sequence.handle();
        if (h.promise().resumeAt > now + kTimeSlack) continue;
        g_stepTime = now;
        h.resume();
    }
    resuming_ = false;
    prune();
}

void SequenceRunner::endOwnedBy(const Component& owner) {
    for (auto& e : entries_)
        if (e.owner == &owner) e.sequence = Sequence();
    if (!resuming_) prune();
}

void SequenceRunner::endAll() {
    for (auto& e : entries_) e.sequence = Sequence();
    entries_.clear();
}

void SequenceRunner::prune() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.sequence.done(); }),
                   entries_.end());
}

}  // namespace chuchu
