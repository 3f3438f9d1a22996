#pragma once
// The speaker button beside a message panel, a help bubble or the rating prompt:
// the game says aloud, in the player's language, the catalogue texts its labels
// show. It speaks by itself whenever those texts change while it is shown (the
// task when a level opens, the outcome when it ends, the bubble when it appears, the
// prompt), once per change, again whenever the child presses it, and again when a hint
// starts (a child who is stuck hears the help of the shown panel or bubble once more).

#include "platform/behaviour/Behaviour.h"

#include <string>
#include <vector>

class altavoz : public chuchu::Behaviour {
public:
    // The text labels read aloud, in reading order.
    std::vector<std::string> etiquetas;

    void onStart() override;
    void onFrame() override;
    void shutdown() override;
    std::vector<std::string> requiredNames() const override { return etiquetas; }

    // Bound to the press of the speaker button: says the texts again.
    virtual void pulsacion();

private:
    std::vector<std::string> textos() const;
    // What was said by itself last, so that nothing is said twice unasked.
    std::vector<std::string> dicho_;
};
