/*
 * Keeps the lists of animated components and advances those whose objects are active and not about
 * to be destroyed. Animations go before animators, so where both drive the same channel the
 * animator writes last.
 */
#include "platform/anim/AnimationSet.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"

#include <algorithm>

namespace chuchu {

namespace {
template <class T> void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T> void removeAll(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
template <class T> void advanceLive(const std::vector<T*>& list, double dt) {
    const std::vector<T*> copy = list;
    for (T* item : copy) {
        // Looks the pointer up by value before using it, because an earlier advance may have
        // removed the component. One added during the walk waits for the next call.
        if (std::find(list.begin(), list.end(), item) == list.end()) continue;
        if (!item->object().activeInHierarchy() || item->object().destroyPending()) continue;
        item->advance(dt);
    }
}
}  // namespace

void AnimationSet::add(Animation* a) { addOnce(animations_, a); }
void AnimationSet::add(Animator* a) { addOnce(animators_, a); }
void AnimationSet::remove(Animation* a) { removeAll(animations_, a); }
void AnimationSet::remove(Animator* a) { removeAll(animators_, a); }

void AnimationSet::advance(double dt) {
    advanceLive(animations_, dt);
    advanceLive(animators_, dt);
}

}  // namespace chuchu
