#pragma once
// Pieces for the front end's panels built in code over a loaded scene (the grown-up
// check, the grown-up corner): elements, labels, and the binding of what was made.

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiText.h"

#include <memory>
#include <string>
#include <vector>

namespace piezas {

template <class T> T& agrega(chuchu::GameObject& o, const char* tipo) {
    return static_cast<T&>(o.addComponent(std::make_unique<T>(), tipo));
}

inline chuchu::GameObject& elemento(chuchu::GameObject& padre, const std::string& nombre, chuchu::Vec2 pos,
                                    chuchu::Vec2 size) {
    chuchu::GameObject& o = padre.addChild(nombre);
    o.setLocalPosition({pos.x, pos.y, 0.0f});
    agrega<chuchu::UiElement>(o, "UiElement").setSize(size);
    return o;
}

// A label with no outline, for text on a light card.
inline chuchu::UiText& texto(chuchu::GameObject& o, float tam, chuchu::Color color) {
    auto& t = agrega<chuchu::UiText>(o, "UiText");
    t.fontSize = tam;
    t.color = color;
    t.outline = chuchu::Color{1, 1, 1, 0};
    return t;
}

// The canvas that holds `o` (or its parent when there is none).
inline chuchu::GameObject* canvasDe(chuchu::GameObject& o) {
    for (chuchu::GameObject* p = o.parent(); p; p = p->parent())
        if (p->componentOrNull<chuchu::Canvas>()) return p;
    return o.parent();
}

// Parts made after the scene was loaded are bound here: every component under `raiz`.
inline void enlaza(chuchu::GameObject& raiz) {
    std::vector<chuchu::Component*> partes;
    raiz.scene().forEachObject([&](chuchu::GameObject& o) {
        for (chuchu::GameObject* p = &o; p; p = p->parent())
            if (p == &raiz) {
                for (const auto& c : o.components()) partes.push_back(c.get());
                break;
            }
    });
    for (chuchu::Component* c : partes) c->initialize();
}

namespace detalle {
inline void marcaFoco(chuchu::GameObject& o, const chuchu::GameObject* foco) {
    for (const auto& hijo : o.children()) {
        if (hijo->name() == "GUIfoco") hijo->setActive(&o == foco);
        else marcaFoco(*hijo, foco);
    }
}
}  // namespace detalle

// Keys and pads move a focus over the buttons under `area` (UiInput::setFocusArea);
// a thick amber frame just inside the focused button shows where it is.
inline void muestraFoco(chuchu::GameObject& area) {
    chuchu::GameObject* foco = chuchu::UiInput::of(area.scene()).focusedOrNull(area.scene());
    if (foco && !foco->findChildOrNull("GUIfoco")) {
        const chuchu::Vec2 size = foco->component<chuchu::UiElement>().getSize();
        constexpr float kGrueso = 8;
        chuchu::GameObject& marco = elemento(*foco, "GUIfoco", {0, 0}, size);
        const chuchu::Vec2 lados[4][2] = {{{0, (size.y - kGrueso) / 2}, {size.x, kGrueso}},
                                          {{0, -(size.y - kGrueso) / 2}, {size.x, kGrueso}},
                                          {{-(size.x - kGrueso) / 2, 0}, {kGrueso, size.y}},
                                          {{(size.x - kGrueso) / 2, 0}, {kGrueso, size.y}}};
        for (int i = 0; i < 4; ++i)
            agrega<chuchu::UiImage>(elemento(marco, "GUIfocoLado" + std::to_string(i), lados[i][0], lados[i][1]),
                                    "UiImage")
                .color = chuchu::Color{0.98f, 0.62f, 0.05f, 1};
        enlaza(marco);
    }
    detalle::marcaFoco(area, foco);
}

}  // namespace piezas
