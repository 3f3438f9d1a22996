#pragma once
// The animated components of one scene, advanced by the "anim" module after each
// frame's behaviours, sequences and GUI hooks (before layout and rendering).

#include "platform/scene/Scene.h"

#include <vector>

namespace chuchu {

class Animation;
class Animator;

class AnimationSet : public SceneService {
public:
    void add(Animation* a);
    void add(Animator* a);
    void remove(Animation* a);
    void remove(Animator* a);

    // Advances every live component by dt; components added or removed meanwhile
    // are safe (the walk is over a copy and skips the removed ones).
    void advance(double dt);

private:
    std::vector<Animation*> animations_;
    std::vector<Animator*> animators_;
};

}  // namespace chuchu
