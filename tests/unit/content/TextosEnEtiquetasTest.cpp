// Every catalogue text of every language (and every text of the grown-up corner),
// laid out in the label of the shipped scene that shows it, the way the renderer draws it on a 1280 x 720 screen: no
// missing character, no letter outside the label, not shrunk to a fraction of its
// size, the label inside its panel, and Japanese lines broken where kinsoku allows.

#include "frontend/Ajustes.h"
#include "frontend/RinconAdultos.h"
#include "frontend/TextosAdultos.h"
#include "platform/ui/InputMap.h"
#include "frontend/menu.h"
#include "platform/app/Preferences.h"
#include "platform/render/FontChain.h"
#include "platform/render/Image.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiText.h"
#include "state/d.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace chuchu;

namespace {

struct IdiomaCatalogo {
    const char* nombre;  // the system language that selects it
    void (d::*carga)();
};

const std::vector<IdiomaCatalogo> kIdiomasCatalogo = {
    {"English", &d::leeDatosEnglish},        {"Spanish", &d::leeDatosSpanish},
    {"Russian", &d::leeDatosRuso},           {"French", &d::leeDatosFrances},
    {"Portuguese", &d::leeDatosPortugues},   {"German", &d::leeDatosAleman},
    {"Japanese", &d::leeDatosJapones},       {"ChineseSimplified", &d::leeDatosChinoSimplificado},
    {"ChineseTraditional", &d::leeDatosChinoTradicional}, {"Italian", &d::leeDatosItaliano},
    {"Indonesian", &d::leeDatosIndonesio},
};

// A message slot, with what the game adds after it ("Level" + " 7").
struct Texto {
    Texto(int n, std::string detras = "") : slot(n), cola(std::move(detras)) {}
    // A text that is no catalogue's.
    explicit Texto(std::string texto) : fijo(std::move(texto)) {}
    int slot = 0;
    std::string cola;
    std::string fijo;
    std::string valor() const { return slot ? *d::textoOrNull(slot) + cola : fijo; }
};

struct Etiqueta {
    const char* escena;
    const char* nombre;
    std::vector<Texto> textos;
};

std::vector<Etiqueta> etiquetas() {
    const std::vector<Texto> titulo = {{1}, {13, " 7"}, {14}, {4}};
    const std::vector<Texto> segunda = {{3}, {15}};
    const std::vector<Texto> tarea = {{5}, {8}, {9}, {12}, {16}, {17}, {18}, {19}};
    std::vector<Etiqueta> out = {
        {"menu", "mensajeCarga", {{2}}},
        {"escena01", "txtAyuda", {{6}, {7}, {10}, {11}}},
        {"escena01", "textEnganches", {Texto("L-1-2")}},
        {"escena02", "textEnganches", {Texto("3-2-1-L")}},
        {"escena02", "textTime", {Texto("160"), Texto("-1")}},
        {"zrate", "GUImensaje1a", {{20}}},
        {"zrate", "GUImensaje1b", {{21}}},
        {"zrate", "GUImensaje2a", {{22}}},
        {"zrate", "GUImensaje2b", {{23}}},
    };
    for (const char* escena : {"escena01", "escena02"}) {
        out.push_back({escena, "mensaje1I", titulo});
        out.push_back({escena, "mensaje2I", segunda});
        out.push_back({escena, "mensaje3I", tarea});
    }
    return out;
}

// Kinsoku: what never starts a line, what never ends one.
bool empiezaMal(const std::u32string& s) {
    static const std::u32string nunca = U"、。，．！？）」』ーっゃゅょァィゥェォッャュョぁぃぅぇぉ";
    return !s.empty() && nunca.find(s.front()) != std::u32string::npos;
}
bool terminaMal(const std::u32string& s) {
    static const std::u32string nunca = U"（「『";
    return !s.empty() && nunca.find(s.back()) != std::u32string::npos;
}

std::u32string u32(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + std::size_t(k) < s.size(); ++k) cp = (cp << 6) | (s[i + std::size_t(k)] & 0x3F);
        out.push_back(cp);
        i += std::size_t(n);
    }
    return out;
}

bool esCjk(char32_t c) { return c >= 0x3000 && c <= 0x9FFF; }

// Letters (not their outline) drawn outside the label's box, in the room kept for the outline.
int tintaFuera(const Image& img, int pad) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const bool dentro = x >= pad && x < img.width - pad && y >= pad && y < img.height - pad;
            if (!dentro && img.pixel(x, y)[3] > 8) ++n;
        }
    return n;
}

bool dentroDe(const PixelRect& a, const PixelRect& b) {
    return a.x0 >= b.x0 - 0.5f && a.y0 >= b.y0 - 0.5f && a.x1 <= b.x1 + 0.5f && a.y1 <= b.y1 + 0.5f;
}

// Lays out each text in the label `o` of `escena` as the renderer would and checks
// that it fits; in the first language also that the label stays inside its panel
// and clear of the pictures beside it.
void revisaEtiqueta(Scene& escena, GameObject& o, const std::vector<std::string>& textos, HanStyle han,
                    bool primera, const std::string& idioma) {
    // Labels the game shows later (the help bubble) are laid out as if shown.
    for (GameObject* p = &o; p; p = p->parent()) p->setActive(true);
    const std::vector<UiNode> nodos = UiLayout::build(escena);
    const UiNode* nodo = UiLayout::findOrNull(nodos, &o);
    ASSERT_TRUE(nodo) << escena.name() << "/" << o.name();
    const UiNode* panel = UiLayout::findOrNull(nodos, o.parent());
    const UiText& ui = o.component<UiText>();
    TextLabel label = TextLabel::of(ui, *nodo, han);
    // The letters alone: whatever of them falls outside the box is an overflow.
    label.style.outline.a = 0;
    if (primera && panel && o.parent()->componentOrNull<UiImage>()) {
        EXPECT_TRUE(dentroDe(nodo->screenBounds(), panel->screenBounds()))
            << escena.name() << "/" << o.name() << " reaches out of its panel";
    }
    // Nor may it run into a picture beside it, unless that picture lies wholly behind it.
    for (const UiNode& otro : nodos) {
        const auto* imagen = otro.object->componentOrNull<UiImage>();
        if (!primera || otro.object == &o || otro.object->parent() != o.parent() || !otro.drawn || !imagen ||
            imagen->color.a <= 0 || dentroDe(nodo->screenBounds(), otro.screenBounds()))
            continue;
        EXPECT_TRUE(otro.screenBounds().intersect(nodo->screenBounds()).empty())
            << escena.name() << "/" << o.name() << " runs into " << otro.object->name();
    }
    for (const std::string& texto : textos) {
        const std::string donde = idioma + " " + escena.name() + "/" + o.name() + ": \"" + texto + "\"";
        const TextLayout layout = label.layout(texto);
        EXPECT_EQ(layout.missingGlyphs, 0) << donde;
        EXPECT_LE(layout.width(), float(label.width) + 0.5f) << donde;
        EXPECT_LE(layout.height(), float(label.height) + 0.5f) << donde;
        EXPECT_GE(layout.pixelSize, label.style.pixelSize * 0.5f) << donde << " shrunk too far";
        const Image img = TextLayouter::draw(layout, label.style, label.width, label.height, label.pad);
        EXPECT_EQ(tintaFuera(img, label.pad), 0) << donde << " draws outside its label";
        if (layout.lines.size() < 2) continue;
        for (const TextLine& l : layout.lines) {
            const std::u32string s = u32(l.text);
            EXPECT_FALSE(empiezaMal(s)) << donde << " line \"" << l.text << "\"";
            EXPECT_FALSE(terminaMal(s)) << donde << " line \"" << l.text << "\"";
            EXPECT_FALSE(s.size() == 1 && esCjk(s[0])) << donde << " leaves \"" << l.text << "\" alone";
        }
    }
}

}  // namespace

TEST(TextosEnEtiquetas, EveryCatalogueTextFitsItsLabelInEveryLanguage) {
    UiScreen::setSize(Vec2(1280, 720));
    std::map<std::string, std::unique_ptr<Scene>> escenas;
    d catalogo;
    for (const IdiomaCatalogo& idioma : kIdiomasCatalogo) {
        (catalogo.*idioma.carga)();
        const HanStyle han = FontChain::hanStyleForLanguage(idioma.nombre);
        for (const Etiqueta& e : etiquetas()) {
            std::unique_ptr<Scene>& escena = escenas[e.escena];
            if (!escena) escena = SceneLoader::load(e.escena);
            std::vector<std::string> textos;
            for (const Texto& t : e.textos) textos.push_back(t.valor());
            revisaEtiqueta(*escena, escena->find(e.nombre), textos, han, &idioma == &kIdiomasCatalogo.front(), idioma.nombre);
        }
    }
}

// The grown-up corner over the menu, in every language and in each of its states:
// switches on and off, both "start again" questions, both notices, every language's name.
TEST(TextosEnEtiquetas, EveryGrownUpCornerTextFitsItsLabelInEveryLanguage) {
    UiScreen::setSize(Vec2(1280, 720));
    Preferences::openInMemory();
    d::resetToProgramStart();
    std::unique_ptr<Scene> escena = SceneLoader::load("menu");
    escena->find("SCRIPTS").component<menu>().onStart();
    RinconAdultos& rincon = escena->find("GUIrincon").component<RinconAdultos>();
    rincon.onStart();
    GameObject& panel = escena->find("GUIrinconPanel");
    std::vector<std::string> nombresIdiomas;
    for (int i = 0; i < ajustes::kNumIdiomas; ++i) nombresIdiomas.push_back(ajustes::idiomasDelJuego()[i].nombrePropio);
    for (const IdiomaCatalogo& idioma : kIdiomasCatalogo) {
        d::idiomaTipo = idioma.nombre;
        const HanStyle han = FontChain::hanStyleForLanguage(idioma.nombre);
        const bool primera = &idioma == &kIdiomasCatalogo.front();
        // Each label with every text it shows: taken from the card in each state.
        std::map<GameObject*, std::vector<std::string>> vistos;
        auto anota = [&] {
            rincon.muestra();
            escena->forEachObject([&](GameObject& o) {
                const auto* t = o.componentOrNull<UiText>();
                for (GameObject* p = &o; t && p; p = p->parent())
                    if (p == &panel) {
                        if (!t->text.empty()) vistos[&o].push_back(t->text);
                        break;
                    }
            });
        };
        anota();
        rincon.cambiaVoz();
        rincon.cambiaPistas();
        rincon.cambiaPantalla();
        rincon.abreNiveles();
        anota();
        rincon.empiezaDeNuevo();
        anota();
        rincon.confirmaSi();
        anota();
        rincon.confirmaSi();
        anota();
        // The page of keys names every row of the input table in the language on show.
        rincon.abreTeclas();
        anota();
        rincon.cierraTeclas();
        for (const InputRow& fila : InputMap::rows()) {
            EXPECT_NE(accionAdulta(fila.what, idiomaDeTextos(idioma.nombre)), nullptr)
                << idioma.nombre << ": \"" << fila.what << "\"";
            // A pad input is shown as printed on the pad, never by its name in the table.
            for (std::string_view p : fila.pad)
                EXPECT_NE(nombreMando(p, idiomaDeTextos(idioma.nombre)), p) << idioma.nombre << ": " << p;
        }
        rincon.cambiaVoz();
        rincon.cambiaPistas();
        rincon.cambiaPantalla();
        GameObject* idiomaElegido = &escena->find("GUIrinconIdioma");
        for (const std::string& n : nombresIdiomas) vistos[idiomaElegido].push_back(n);
        ASSERT_GE(vistos.size(), 20u);
        for (auto& [o, textos] : vistos) revisaEtiqueta(*escena, *o, textos, han, primera, idioma.nombre);
    }
}
