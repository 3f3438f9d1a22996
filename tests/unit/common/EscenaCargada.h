#pragma once
// A shipped scene loaded headless with the game's state as at program start, at a
// level of choice (0: none) with every level open, as the tests of the real scenes need it.

#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "state/d.h"
#include "state/g.h"

#include <memory>
#include <string>

namespace chuchu {

class EscenaCargada {
public:
    explicit EscenaCargada(const std::string& nombre, int nivel = 0) {
        g::resetToProgramStart();
        d::resetToProgramStart();
        d::nivel = nivel;
        d::nivelMax = 8;
        EngineSettings ajustes;
        ajustes.headless = true;
        engine_ = std::make_unique<Engine>(ajustes);
        ModuleRegistry::installAll(*engine_);
        cargada_ = engine_->loadSceneNow(nombre, error_);
    }
    bool cargada() const { return cargada_; }
    const std::string& error() const { return error_; }
    Scene& scene() { return engine_->scene(); }
    Engine& engine() { return *engine_; }

private:
    std::unique_ptr<Engine> engine_;
    std::string error_;
    bool cargada_ = false;
};

}  // namespace chuchu
