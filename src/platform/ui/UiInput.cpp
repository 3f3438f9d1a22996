/*
 * Turns touches, keys and pad inputs into presses and releases of the scene's buttons. Pointers
 * and named inputs remember the ids of the buttons they pressed, and both go through one count of
 * holds per button, so a button goes down with its first holder and comes up with its last. Going
 * down builds the layout afresh and looks for a button that a finger could reach; going up uses
 * only the remembered ids, so it works whatever the screen has become since. Scripted touches pass
 * the same reach test and then act as pointers.
 */
#include "platform/ui/UiInput.h"

#include "platform/ui/InputMap.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace chuchu {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What a pad's inputs are held under: "pad3:" + the input's name.
std::string padSource(std::int32_t pad) { return "pad" + std::to_string(pad) + ":"; }

// The button a touch target belongs to: itself or the nearest parent with a button
// (a label or a picture on a button presses the button).
UiButton* owningButtonOrNull(GameObject* o) {
    for (; o; o = o->parent())
        if (auto* b = o->componentOrNull<UiButton>()) return b;
    return nullptr;
}

}  // namespace

// Counts the holders of a button and presses it only for the first. With the Up key and a pad's
// "dpup" on one button the count goes 1, 2, 1, 0: press() runs at the first step and release() at
// the last.
void UiInput::hold(Scene& scene, std::uint64_t id) {
    if (holds_[id]++ > 0) return;
    if (GameObject* o = scene.objectByIdOrNull(id))
        if (auto* b = o->componentOrNull<UiButton>()) b->press();
}

void UiInput::letGo(Scene& scene, std::uint64_t id) {
    auto it = holds_.find(id);
    if (it == holds_.end()) return;
    if (--it->second > 0) return;
    // The entry goes before release() runs its bindings, so a new hold made from one of them
    // starts again from zero. A button destroyed meanwhile is not found by its id and is skipped.
    holds_.erase(it);
    // Released even when the button was hidden meanwhile: a held pedal must come up.
    if (GameObject* o = scene.objectByIdOrNull(id))
        if (auto* b = o->componentOrNull<UiButton>()) b->release();
}

// Presses the button under the point and returns it, or null when the touch lands on none; a touch
// that lands on none is not remembered, so its lift does nothing.
UiButton* UiInput::pointerDown(Scene& scene, std::int64_t pointer, Vec2 screenPoint) {
    // A pointer that goes down twice without lifting first lets go of its earlier button, whose
    // hold would otherwise never end.
    if (pointers_.count(pointer)) pointerUp(scene, pointer);
    ++touches_;
    const std::vector<UiNode> nodes = UiLayout::build(scene);
    const UiNode* top = UiLayout::topTouchTargetOrNull(nodes, screenPoint);
    if (!top) return nullptr;
    UiButton* button = owningButtonOrNull(top->object);
    if (!button) return nullptr;
    // The owning button must itself be laid out and drawn (not hidden, not switched off).
    const UiNode* bn = UiLayout::findOrNull(nodes, &button->object());
    if (!bn || !bn->drawn) return nullptr;
    const std::uint64_t id = button->object().id();
    // Recorded before the press, so that a binding which calls releaseAll() finds this pointer
    // too.
    pointers_[pointer] = id;
    hold(scene, id);
    return button;
}

void UiInput::pointerUp(Scene& scene, std::int64_t pointer) {
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    const std::uint64_t id = it->second;
    pointers_.erase(it);
    letGo(scene, id);
}

// The lower-cased name serves both as the source ("key:up" for "Up") and as the key looked for in
// the buttons' own "keys" lists. Pads pass an empty own key and so work through the table alone.
void UiInput::keyDown(Scene& scene, const std::string& keyName) {
    const std::string key = lower(keyName);
    inputDown(scene, "key:" + key, InputMap::controlsForKey(key), key);
}

void UiInput::keyUp(Scene& scene, const std::string& keyName) { inputUp(scene, "key:" + lower(keyName)); }

void UiInput::padDown(Scene& scene, std::int32_t pad, const std::string& padInput) {
    const std::string input = lower(padInput);
    inputDown(scene, padSource(pad) + input, InputMap::controlsForPad(input), "");
}

void UiInput::padUp(Scene& scene, std::int32_t pad, const std::string& padInput) {
    inputUp(scene, padSource(pad) + lower(padInput));
}

void UiInput::padGone(Scene& scene, std::int32_t pad) {
    // The colon ends the number, so "pad1:" does not also match the inputs of pad 10.
    const std::string prefix = padSource(pad);
    std::vector<std::string> held;
    for (const auto& [source, ids] : inputs_)
        if (source.compare(0, prefix.size(), prefix) == 0) held.push_back(source);
    // Works from a copy of the names, because inputUp() erases from the map that the loop above
    // walks.
    for (const std::string& source : held) inputUp(scene, source);
}

// Presses the buttons for one input and remembers them under its source. Every reachable button
// that lists the key itself is pressed, but of each list from the table only the one nearest the
// middle of its clip window.
void UiInput::inputDown(Scene& scene, const std::string& source,
                        const std::vector<std::vector<std::string>>& controls, const std::string& ownKey) {
    // A source that is already down is ignored until inputUp() frees it.
    if (inputs_.count(source)) return;
    ++touches_;
    std::vector<std::uint64_t> pressed;
    auto add = [&](std::uint64_t id) {
        if (std::find(pressed.begin(), pressed.end(), id) == pressed.end()) pressed.push_back(id);
    };
    // Per list of controls: the best candidate so far and its distance from its window's middle.
    std::vector<std::optional<std::pair<std::uint64_t, float>>> best(controls.size());
    const std::vector<UiNode> nodes = UiLayout::build(scene);
    static const std::string kFocus = "@focus:";
    // Focus controls name no scene object and are handled apart: moves return 0 and press nothing,
    // while "press" gives the id of the focused button.
    for (const auto& list : controls)
        for (const std::string& c : list)
            if (c.compare(0, kFocus.size(), kFocus) == 0)
                if (const std::uint64_t id = focusAction(scene, nodes, c.substr(kFocus.size()))) add(id);
    for (const UiNode& n : nodes) {
        auto* b = n.object->componentOrNull<UiButton>();
        if (!b) continue;
        const bool bound = !ownKey.empty() && std::any_of(b->keys.begin(), b->keys.end(),
                                                          [&](const std::string& k) { return lower(k) == ownKey; });
        std::vector<std::size_t> lists;
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (std::find(controls[i].begin(), controls[i].end(), n.object->name()) != controls[i].end())
                lists.push_back(i);
        if (!bound && lists.empty()) continue;
        // A key or a pad stands for a finger on the button: it works only where a finger
        // could reach it (a start button on a panel slid off screen must not start the level).
        std::string why;
        if (!reachable(nodes, *n.object, *b, why)) continue;
        if (bound) add(n.object->id());
        const Vec2 c = n.centreOnScreen();
        const Vec2 middle((n.clip.x0 + n.clip.x1) / 2, (n.clip.y0 + n.clip.y1) / 2);
        const float away = glm::length(c - middle);
        // The strict comparison leaves a tie with the button laid out first. With level buttons 30
        // and 400 pixels from the middle, the one at 30 wins.
        for (std::size_t i : lists)
            if (!best[i] || away < best[i]->second) best[i] = std::make_pair(n.object->id(), away);
    }
    for (const auto& candidate : best)
        if (candidate) add(candidate->first);
    // An input that pressed nothing is not recorded, so its release is ignored and it can be tried
    // again at once.
    if (pressed.empty()) return;
    inputs_[source] = pressed;
    for (std::uint64_t id : pressed) hold(scene, id);
}

// Naming the same area again keeps the focus where it is; another area, or null for none, clears
// it.
void UiInput::setFocusArea(Scene& scene, GameObject* area) {
    const std::uint64_t id = area ? area->id() : 0;
    if (id == focusArea_) return;
    focusArea_ = id;
    focused_ = 0;
    (void)scene;
}

GameObject* UiInput::focusedOrNull(Scene& scene) {
    GameObject* area = focusArea_ ? scene.objectByIdOrNull(focusArea_) : nullptr;
    if (!area || !area->activeInHierarchy() || !focused_) return nullptr;
    return scene.objectByIdOrNull(focused_);
}

// Moves the focus or, for "press", returns the id of the button to press; 0 means there is nothing
// to press. The focus stays within reachable buttons below the area, and the area's own object
// does not count as one.
std::uint64_t UiInput::focusAction(Scene& scene, const std::vector<UiNode>& nodes, const std::string& action) {
    GameObject* area = focusArea_ ? scene.objectByIdOrNull(focusArea_) : nullptr;
    if (!area || !area->activeInHierarchy()) return 0;
    // The buttons under the area that a finger could press now, in the order they are laid out.
    std::vector<const UiNode*> candidates;
    // Stays null when the focused button is gone or can no longer be reached, which counts as a
    // lost focus.
    const UiNode* current = nullptr;
    for (const UiNode& n : nodes) {
        auto* b = n.object->componentOrNull<UiButton>();
        if (!b) continue;
        bool under = false;
        for (GameObject* p = n.object->parent(); p && !under; p = p->parent()) under = p == area;
        std::string why;
        if (!under || !reachable(nodes, *n.object, *b, why)) continue;
        candidates.push_back(&n);
        if (n.object->id() == focused_) current = &n;
    }
    if (candidates.empty()) return 0;
    // The first move or press after the focus was lost only shows where it is.
    if (!current) {
        focused_ = candidates.front()->object->id();
        return 0;
    }
    if (action == "press") return focused_;
    // The nearest button that way: a step straight ahead counts for less than one aside,
    // and a button whose side lies across from the focused one's is not aside at all
    // (from a small "+" down to the wide switch below it).
    const bool across = action == "up" || action == "down";
    // Screen y grows downwards, so up and left are the negative directions.
    const float way = action == "up" || action == "left" ? -1.0f : 1.0f;
    const Vec2 from = current->centreOnScreen();
    const PixelRect fromBox = current->screenBounds();
    const UiNode* next = nullptr;
    float nextScore = 0;
    for (const UiNode* n : candidates) {
        const Vec2 d = n->centreOnScreen() - from;
        const float ahead = (across ? d.y : d.x) * way;
        // Leaves out the focused button itself, buttons behind it and those level with it to
        // within a pixel.
        if (ahead <= 1) continue;
        const PixelRect box = n->screenBounds();
        const float gap = across ? std::max({0.0f, box.x0 - fromBox.x1, fromBox.x0 - box.x1})
                                 : std::max({0.0f, box.y0 - fromBox.y1, fromBox.y0 - box.y1});
        // Going down from a button centred at (100, 100) and 40 wide, one of that width at (100,
        // 300) scores 200. Another at (200, 200) is nearer but has a gap of 60, so it scores 100 +
        // 120 + 10 = 230 and loses.
        const float score = ahead + 2 * gap + 0.1f * std::abs(across ? d.x : d.y);
        if (!next || score < nextScore) {
            next = n;
            nextScore = score;
        }
    }
    // With nothing that way the focus stays put; it does not wrap round.
    if (next) focused_ = next->object->id();
    return 0;
}

// Lets go of exactly what the source pressed, even if those buttons have since moved or been
// covered. The ids are copied out and the entry erased before any binding runs.
void UiInput::inputUp(Scene& scene, const std::string& source) {
    auto it = inputs_.find(source);
    if (it == inputs_.end()) return;
    const std::vector<std::uint64_t> ids = it->second;
    inputs_.erase(it);
    for (std::uint64_t id : ids) letGo(scene, id);
}

// Tells whether a finger on the middle of the object would press the wanted button, and if not
// puts the reason in `why`. Only the centre is tested, so a button partly covered elsewhere still
// counts as reachable.
bool UiInput::reachable(const std::vector<UiNode>& nodes, GameObject& o, const UiButton& wanted, std::string& why) {
    const std::string& control = o.name();
    const UiNode* node = UiLayout::findOrNull(nodes, &o);
    if (!node || !node->drawn || !o.activeInHierarchy()) {
        why = "\"" + control + "\" is hidden";
        return false;
    }
    const Vec2 c = node->centreOnScreen();
    const Vec2 screen = UiScreen::size();
    if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y || !node->clip.contains(c)) {
        why = "\"" + control + "\" is off screen";
        return false;
    }
    const UiNode* top = UiLayout::topTouchTargetOrNull(nodes, c);
    // Compares owning buttons rather than objects, so a label or picture lying on the button does
    // not count as covering it.
    if (!top || owningButtonOrNull(top->object) != &wanted) {
        why = "\"" + control + "\" is covered" + (top ? " by \"" + top->object->name() + "\"" : std::string());
        return false;
    }
    return true;
}

// Lets go of every pointer and input. The keys are gathered first because pointerUp() and
// inputUp() erase from the maps being walked.
void UiInput::releaseAll(Scene& scene) {
    std::vector<std::int64_t> ps;
    for (const auto& [p, id] : pointers_) ps.push_back(p);
    for (std::int64_t p : ps) pointerUp(scene, p);
    std::vector<std::string> held;
    for (const auto& [source, ids] : inputs_) held.push_back(source);
    for (const std::string& source : held) inputUp(scene, source);
    // These pointers were lifted with the rest above; a later scripted release then reports that
    // the control is not being pressed.
    scriptTouches_.clear();
}

// Presses or releases a control by name for a script, returning false with the reason in `why` on
// failure. A release needs no layout, so it works even after the control has been hidden.
bool UiInput::touchControl(Scene& scene, const std::string& control, bool down, std::string& why) {
    if (!down) {
        auto it = scriptTouches_.find(control);
        if (it == scriptTouches_.end()) {
            why = "\"" + control + "\" is not being pressed";
            return false;
        }
        const std::int64_t pointer = it->second;
        scriptTouches_.erase(it);
        pointerUp(scene, pointer);
        return true;
    }
    GameObject* o = scene.findOrNull(control);
    if (!o) {
        why = "no control \"" + control + "\" in scene \"" + scene.name() + "\"";
        return false;
    }
    UiButton* wanted = owningButtonOrNull(o);
    if (!wanted) {
        why = "\"" + control + "\" is not a button";
        return false;
    }
    const std::vector<UiNode> nodes = UiLayout::build(scene);
    if (!reachable(nodes, *o, *wanted, why)) return false;
    // The lookup cannot be null here, since reachable() has just found the same object in the same
    // nodes.
    const Vec2 c = UiLayout::findOrNull(nodes, o)->centreOnScreen();
    if (scriptTouches_.count(control)) {
        why = "\"" + control + "\" is already pressed";
        return false;
    }
    // Each scripted touch takes a new number, counting down, so several controls can be held at
    // once.
    const std::int64_t pointer = nextScriptPointer_--;
    if (!pointerDown(scene, pointer, c)) {
        why = "\"" + control + "\" took no touch";
        return false;
    }
    scriptTouches_[control] = pointer;
    return true;
}

}  // namespace chuchu
