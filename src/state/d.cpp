/*
 * Gives the numbered message fields of d an index, so that loops can clear them and publish them
 * to scripts. One pointer table serves the slot lookup, the reset and the field registration.
 */
#include "state/d.h"

#include "platform/script/ScriptHooks.h"

#include <array>
#include <cstdio>

namespace {
// Slot n sits at index n - 1, so the order must follow the field numbers.
const std::array<std::string*, 25> kSlots = {
    &d::texto01, &d::texto02, &d::texto03, &d::texto04, &d::texto05, &d::texto06, &d::texto07,
    &d::texto08, &d::texto09, &d::texto10, &d::texto11, &d::texto12, &d::texto13, &d::texto14,
    &d::texto15, &d::texto16, &d::texto17, &d::texto18, &d::texto19, &d::texto20, &d::texto21,
    &d::texto22, &d::texto23, &d::texto24, &d::texto25};
}  // namespace

std::string* d::textoOrNull(int n) {
    if (n < 1 || n > int(kSlots.size())) return nullptr;
    return kSlots[n - 1];
}

void d::resetToProgramStart() {
    idiomaTipo.clear();
    rateit = 0;
    nivelMax = 0;
    nivel = 0;
    for (std::string* slot : kSlots) slot->clear();
}

namespace {
using chuchu::ScriptHooks;
using chuchu::ScriptValue;

// The run-wide fields read in play scripts and the trace as "d.NAME".
bool registraCampos() {
    ScriptHooks::addField("d.idiomaTipo", [] { return ScriptValue::string(d::idiomaTipo); });
    ScriptHooks::addField("d.rateit", [] { return ScriptValue::number(d::rateit); });
    ScriptHooks::addField("d.nivelMax", [] { return ScriptValue::number(d::nivelMax); });
    ScriptHooks::addField("d.nivel", [] { return ScriptValue::number(d::nivel); });
    for (int n = 1; n <= int(kSlots.size()); ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "d.texto%02d", n);
        // The reader captures the field's address, not its text, so a script sees what a loader
        // writes later. For n = 7 the name is "d.texto07" and the slot is kSlots[6].
        const std::string* slot = kSlots[n - 1];
        ScriptHooks::addField(name, [slot] { return ScriptValue::string(*slot); });
    }
    return true;
}
const bool fieldsRegistered = registraCampos();
}  // namespace
