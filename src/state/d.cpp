#include "state/d.h"

#include <array>

namespace {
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
