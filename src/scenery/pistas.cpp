/*
 * Picks the control that would move the game on and pulses its scale. onFrame first compares the
 * touch count with the last one seen: a change ends the hint and restarts the wait. After espera
 * quiet seconds, the snapshot from lee goes through controlesPara and is cut down to the controls
 * on screen. empieza records each control's own scale in latiendo_ and para puts it back, so a
 * hint has to end through para while the scene lives on.
 */
#include "scenery/pistas.h"

#include "frontend/Ajustes.h"

#include "platform/app/App.h"
#include "platform/app/Preferences.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/script/ScriptHooks.h"
#include "platform/time/Time.h"
#include "platform/ui/UiInput.h"
#include "state/g.h"

#include <cmath>

namespace {

const bool registered =
    chuchu::registerComponent<pistas>("pistas", [](chuchu::FieldTable<pistas>& f) { f.add("espera", &pistas::espera); });

// Built on first use, so it is ready whatever order the source files' static objects are
// initialised in.
std::string& actual() {
    static std::string s;
    return s;
}

std::vector<std::function<void(const std::string&)>>& oyentes() {
    static std::vector<std::function<void(const std::string&)>> v;
    return v;
}

const bool hook = chuchu::ScriptHooks::addField("pista", [] { return chuchu::ScriptValue::string(actual()); });

// Closer than this to the destination marker, the brake is what brings the train home.
constexpr float kCercaMeta = 25.0f;
// One gentle beat a second, at most a tenth bigger.
constexpr float kLatido = 1.0f;
constexpr float kCrece = 0.1f;

bool visible(const chuchu::Scene& s, const std::string& nombre) {
    const chuchu::GameObject* o = s.findOrNull(nombre);
    return o && o->activeInHierarchy();
}

}  // namespace

std::vector<std::vector<std::string>> pistas::controlesPara(const Situacion& s) {
    if (s.veredictoVisto) return {{"GUImenu"}};
    if (s.juego == 0 && s.panelEsperando) return {{"GUIjugar"}};
    if (s.juego != 1) return {};
    // The switch buttons are on screen only where the child has a switch to set.
    std::vector<std::vector<std::string>> grupos = {{"GUIderecha", "GUIizquierda"}};
    if (s.parado) grupos.push_back({"GUIpotenciaMas"});
    if (s.cercaMeta) grupos.push_back({"GUIfreno"});
    return grupos;
}

bool pistas::activas() {
    if (chuchu::Preferences::hasKey(ajustes::kPistas)) return ajustes::lee(ajustes::kPistas) != 0;
    return !chuchu::App::scriptedRun();
}

const std::string& pistas::pistaActual() { return actual(); }

void pistas::alEmpezarPista(std::function<void(const std::string&)> oyente) { oyentes().push_back(std::move(oyente)); }

pistas::Situacion pistas::lee() const {
    const chuchu::Scene& s = scene();
    Situacion r;
    r.juego = g::juego;
    r.panelEsperando = visible(s, "mascaraMenu");
    r.veredictoVisto = visible(s, "dibujosVeredicto");
    const bool quieta = g::moveSpeed < 0.1f;
    // Standing also needs the power at 0 or below, so a train that has just been given power but
    // is still under 0.1 gets neither the power hint nor the brake hint.
    r.parado = quieta && g::potencia <= 0;
    const chuchu::GameObject* loco = s.findOrNull("w00");
    const chuchu::GameObject* meta = s.findOrNull("Metafinal");
    r.cercaMeta = !quieta && loco && meta && glm::length(loco->position() - meta->position()) < kCercaMeta;
    return r;
}

void pistas::onStart() {
    activas_ = activas();
    actual().clear();
    toques_ = chuchu::UiInput::of(scene()).touches();
}

// The scene is going: its objects need no scale back, only the script field is cleared.
void pistas::shutdown() {
    latiendo_.clear();
    actual().clear();
}

void pistas::para() {
    // Objects are kept by id, so a control destroyed during its hint is simply skipped.
    for (const auto& [id, escala] : latiendo_)
        if (chuchu::GameObject* o = scene().objectByIdOrNull(id)) o->setLocalScale(escala);
    latiendo_.clear();
    objetivo_.clear();
    actual().clear();
}

void pistas::empieza(const std::vector<std::string>& controles) {
    // The old hint must end before the scales are read below, or a control caught in mid-pulse
    // would have its swollen size recorded as its own.
    para();
    objetivo_ = controles;
    fase_ = 0;
    for (const std::string& nombre : controles) {
        chuchu::GameObject* o = scene().findOrNull(nombre);
        if (!o || !o->activeInHierarchy()) continue;
        latiendo_.emplace_back(o->id(), o->localScale());
        if (!actual().empty()) actual() += ",";
        actual() += nombre;
    }
    for (const auto& oyente : oyentes())
        for (const auto& [id, escala] : latiendo_) oyente(scene().objectByIdOrNull(id)->name());
}

void pistas::onFrame() {
    if (!activas_) return;
    const std::uint64_t toques = chuchu::UiInput::of(scene()).touches();
    if (toques != toques_) {
        toques_ = toques;
        quieto_ = 0;
        para();
        return;
    }
    quieto_ += chuchu::Time::deltaTime();
    if (quieto_ < espera) return;

    // Only controls on screen pulse; a control that went away ends its hint.
    std::vector<std::string> quiere;
    for (const std::vector<std::string>& grupo : controlesPara(lee())) {
        for (const std::string& c : grupo)
            if (visible(scene(), c)) quiere.push_back(c);
        if (!quiere.empty()) break;
    }
    if (quiere.empty()) {
        // quieto_ keeps running here, so a control that appears later gets its hint at once,
        // without another wait.
        if (!latiendo_.empty()) para();
        return;
    }
    // Comparing with objetivo_ lets a running hint keep its phase; restarting it each frame would
    // hold the pulse at its beginning.
    if (quiere != objetivo_) empieza(quiere);

    fase_ += chuchu::Time::deltaTime();
    // f goes from 1 at phase 0 to 1.1 after half a second and back to 1 after a full one. It
    // multiplies the recorded scale, not the current one, so the growth does not build up.
    const float f = 1.0f + kCrece * 0.5f * (1.0f - std::cos(6.2831853f * fase_ / kLatido));
    for (const auto& [id, escala] : latiendo_)
        if (chuchu::GameObject* o = scene().objectByIdOrNull(id)) o->setLocalScale({escala.x * f, escala.y * f, escala.z});
}
