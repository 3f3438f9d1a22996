#pragma once
// tiraConvoy: the train the level asks for as a strip of pictures, for children who
// cannot read "1-L-2-3" yet: the wagons with their numbers and colours, the locomotive
// and an arrow for the way the train runs. It reads the composition text the level
// wrote on "textEnganches" (the cars from the rear to the front, so the strip shows
// the same order) and lights each car once it is coupled in its place beside the
// locomotive. A car coupled beyond the strip's ends, one the level does not want
// there, is drawn at its place outside the strip, reddened and wobbling. It builds its
// pictures as children of its own UI element.

#include "platform/behaviour/Behaviour.h"
#include "state/g.h"

#include <cstdint>
#include <string>
#include <vector>

class tiraConvoy : public chuchu::Behaviour {
public:
    // Data field "altura": the height of a car's picture, canvas units.
    float altura = 56;

    void onFrame() override;

    // The cars of a composition text, left to right as written: "1-L-2-3" gives
    // "w01", "w00", "w02", "w03". Empty for a text that does not name a train.
    static std::vector<std::string> cochesDeTexto(const std::string& texto);
    // For each car of the strip, whether the train list holds it at its place: as far
    // from the locomotive, on the same side, as the strip shows it.
    static std::vector<bool> enSuSitio(const std::vector<std::string>& tira, const g::ListaTrenes& trenes, int iTrenes);

    // The cars of the train that stand beyond the strip's ends, each with its place
    // counted in strip entries (-1: just left of the strip; tira.size(): just right).
    struct Sobrante {
        std::string coche;
        int lugar;
        bool operator==(const Sobrante&) const = default;
    };
    static std::vector<Sobrante> sobrantes(const std::vector<std::string>& tira, const g::ListaTrenes& trenes,
                                           int iTrenes);

    std::vector<std::string> requiredNames() const override { return {"textEnganches"}; }

private:
    void construye(const std::vector<std::string>& coches);
    void pinta(float dt);
    void colocaSobrantes(const std::vector<Sobrante>& sobrantes);
    float xDe(int lugar) const;

    std::string texto_;
    std::vector<std::string> coches_;
    std::vector<std::uint64_t> dibujos_;  // one picture per car, ids of child objects
    std::vector<bool> encendidos_;
    std::vector<float> saltos_;  // seconds left of a lit car's little hop
    std::vector<Sobrante> sobrantes_;
    std::vector<std::uint64_t> dibujosSobrantes_;
    float vaiven_ = 0;  // seconds, for the wobble of the cars too many
};
