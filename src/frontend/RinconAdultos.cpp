/*
 * Runs a settings panel for grown-ups, reached by holding a button and then answering the
 * PuertaPadres check. onStart() builds the panel and the check once, both hidden; onFrame() times
 * the hold and opens the check, and a right answer calls abre(). The panel's buttons call the
 * registered operations, most of which store or change something and then call muestra(), which
 * rewrites the labels and switches from the current values. Objects are found again by name, so
 * the names given in construye() tie the methods together. The page of keys and the "start again"
 * question are cards laid over the settings.
 */
#include "frontend/RinconAdultos.h"

#include "frontend/Ajustes.h"
#include "frontend/PiezasUi.h"
#include "frontend/menu.h"
#include "frontend/rateit.h"
#include "platform/app/App.h"
#include "platform/app/Preferences.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/script/ScriptHooks.h"
#include "platform/time/Time.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/InputMap.h"
#include "platform/ui/UiImage.h"
#include "state/d.h"

using piezas::agrega;
using piezas::elemento;

namespace {

const bool registered = chuchu::registerComponent<RinconAdultos>("RinconAdultos");
// construye() passes these names to boton() as text, apart from "aprieta" and "suelta", which no
// button made there uses. A name changed here has to change there too.
const bool registeredOps = chuchu::registerOperations<RinconAdultos>("RinconAdultos", {
    {"aprieta", &RinconAdultos::aprieta}, {"suelta", &RinconAdultos::suelta},
    {"musicaMenos", &RinconAdultos::musicaMenos}, {"musicaMas", &RinconAdultos::musicaMas},
    {"efectosMenos", &RinconAdultos::efectosMenos}, {"efectosMas", &RinconAdultos::efectosMas},
    {"cambiaVoz", &RinconAdultos::cambiaVoz}, {"cambiaPistas", &RinconAdultos::cambiaPistas},
    {"idiomaAnterior", &RinconAdultos::idiomaAnterior}, {"idiomaSiguiente", &RinconAdultos::idiomaSiguiente},
    {"cambiaPantalla", &RinconAdultos::cambiaPantalla}, {"abreNiveles", &RinconAdultos::abreNiveles},
    {"empiezaDeNuevo", &RinconAdultos::empiezaDeNuevo}, {"confirmaSi", &RinconAdultos::confirmaSi},
    {"confirmaNo", &RinconAdultos::confirmaNo}, {"valora", &RinconAdultos::valora},
    {"cierra", &RinconAdultos::cierra}, {"abreTeclas", &RinconAdultos::abreTeclas},
    {"cierraTeclas", &RinconAdultos::cierraTeclas},
});

// What the trace and play scripts read: "rincon" 0 shut, 1 the check on show, 2 the
// settings, 3 the page of keys; "foco" the control framed for keys and pads.
struct Visto {
    int estado = 0;
    std::string foco;
};
// A static inside a function is made on first use, so the hooks below can ask for it whatever the
// order of initialisation. Until a corner has run they read 0 and an empty name.
Visto& visto() {
    static Visto v;
    return v;
}
const bool hookEstado =
    chuchu::ScriptHooks::addField("rincon", [] { return chuchu::ScriptValue::number(visto().estado); });
const bool hookFoco = chuchu::ScriptHooks::addField("foco", [] { return chuchu::ScriptValue::string(visto().foco); });

// Calm colours for a grown-up: a dimmed screen, a pale card, quiet blue-grey keys.
const chuchu::Color kFondo{0.1f, 0.14f, 0.22f, 0.88f};
const chuchu::Color kTarjeta{0.95f, 0.96f, 0.98f, 1};
const chuchu::Color kTinta{0.14f, 0.2f, 0.3f, 1};
const chuchu::Color kTecla{0.8f, 0.87f, 0.95f, 1};
const chuchu::Color kEncendido{0.63f, 0.84f, 0.66f, 1};
const chuchu::Color kApagado{0.86f, 0.86f, 0.88f, 1};
const chuchu::Color kCuidado{0.96f, 0.78f, 0.72f, 1};

constexpr float kLetra = 30;
constexpr float kFilaAlto = 70;
// Left column: the settings' names and their controls; right column: the actions.
constexpr float kNombreX = -415, kNombreAncho = 330;
// Positions are the middles of the boxes on a card 1220 wide. Names run from -580 to -250,
// controls from -240 to 60 and actions from 125 to 565, so a wider control soon meets its
// neighbour.
constexpr float kControlX = -90;
constexpr float kAccionX = 345, kAccionAncho = 440;
// Rows are 85 apart and 70 high, which leaves 15 between them. construye() takes them by index:
// the two volumes, voice, hints, language, full screen.
constexpr float kFilas[] = {185, 100, 15, -70, -155, -240};
// The page of keys: one line per action, its keys and its pad inputs in columns.
constexpr float kLineaPrimera = 206, kLineaAlto = 23, kLineaLetra = 17;
// The three columns run from -590 to -30, from -20 to 230 and from 240 to 590, with 10 between
// them.
constexpr float kQueX = -310, kQueAncho = 560;
constexpr float kTeclasX = 105, kTeclasAncho = 250;
constexpr float kMandoX = 415, kMandoAncho = 350;

// One column of a line of the page: the inputs of rows `desde` to `hasta` of the table,
// which share a name; a run of rows reads "0–9", "Keypad 0–9".
// Pad inputs are named as printed on the pad, in the corner's language.
std::string columna(const std::vector<chuchu::InputRow>& filas, std::size_t desde, std::size_t hasta,
                    std::vector<std::string_view> chuchu::InputRow::*entradas, Idioma idioma) {
    // `entradas` points to a member of the row, so the same code reads either the keys or the pad
    // inputs. Only the first and the last row of the run are looked at.
    const auto& primera = filas[desde].*entradas;
    const auto& ultima = filas[hasta].*entradas;
    if (primera.empty()) return "—";
    auto nombre = [&](std::string_view n) {
        // Only pad names are translated; names of keys stay as the table has them.
        return entradas == &chuchu::InputRow::pad ? nombreMando(n, idioma) : std::string(n);
    };
    std::string out;
    for (std::size_t k = 0; k < primera.size(); ++k) {
        if (k) out += ", ";
        const std::string a = nombre(primera[k]);
        out += a;
        // One name is enough for a single row, for an input the last row has no partner for, and
        // for one that is the same in both rows, which would otherwise read as a range from itself
        // to itself.
        if (hasta == desde || k >= ultima.size() || ultima[k] == primera[k]) continue;
        // What the two names share, up to a space ("Keypad "), is written once.
        const std::string b = nombre(ultima[k]);
        std::size_t comun = 0;
        // "Keypad 0" and "Keypad 9" share seven characters up to the space, so comun is 7 and only
        // "9" is added: "Keypad 0–9". Names that share letters but no space are written whole.
        // Cutting just after a space also keeps a UTF-8 character from being split, though the
        // loop compares bytes.
        for (std::size_t c = 0; c < a.size() && c < b.size() && a[c] == b[c]; ++c)
            if (a[c] == ' ') comun = c + 1;
        out += "–";
        out += b.substr(comun);
    }
    return out;
}

}  // namespace

// panel_ is null until construye() has run, and the corner counts as shut until then.
bool RinconAdultos::abierto() const { return panel_ && panel_->activeSelf(); }

void RinconAdultos::onStart() {
    construye();
    // Built after the card, so that the check lies over it.
    puerta_ = &PuertaPadres::construye(object());
}

// A hold cannot begin while the panel or the check is up, so the check is not opened over either.
// The time starts from zero, so several short presses do not add up to a long one.
void RinconAdultos::aprieta() {
    if (abierto() || (puerta_ && puerta_->abierta())) return;
    sosteniendo_ = true;
    sostenido_ = 0;
}

void RinconAdultos::suelta() { sosteniendo_ = false; }

// The state read by scripts is static and outlives the scene, so it is cleared here; otherwise it
// would go on describing a corner that is gone.
RinconAdultos::~RinconAdultos() { visto() = {}; }

void RinconAdultos::onFrame() {
    if (abierto()) piezas::muestraFoco(*panel_);
    // F11 pressed with the card open: its switch follows.
    if (abierto() && pantallaMostrada_ != chuchu::App::fullscreen()) muestra();
    chuchu::Scene& escena = object().scene();
    // The check is tested first because the panel is shut while it shows, which would give 0. The
    // page of keys may keep its active flag after the panel closes, so it is asked only once the
    // panel is known to be open.
    visto().estado = puerta_ && puerta_->abierta() ? 1
                     : !abierto()                 ? 0
                     : escena.find("GUIrinconTeclasCarta").activeSelf() ? 3
                                                                        : 2;
    chuchu::GameObject* foco = chuchu::UiInput::of(escena).focusedOrNull(escena);
    visto().foco = foco ? foco->name() : "";
    // The state above is refreshed before this return, so scripts see it in frames without a hold
    // too.
    if (!sosteniendo_) return;
    sostenido_ += chuchu::Time::deltaTime();
    if (sostenido_ < kSegundosSostenido) return;
    // Cleared before the check opens: with the button still down, the time would stay past the
    // limit and the check would be opened anew on every frame.
    sosteniendo_ = false;
    // A wrong answer or the cancel button leave the corner shut.
    puerta_->abre([this] { abre(); }, [] {});
}

// Needs a parent above this object, since the panel hangs from the canvas or parent that
// canvasDe() finds. Besides the objects it fills rotulos_, acciones_ and mandos_, the lists from
// which muestra() writes the texts that depend on the language. The two covering cards are added
// to the settings card last, so that they lie over its controls.
void RinconAdultos::construye() {
    chuchu::GameObject* canvas = piezas::canvasDe(object());
    chuchu::GameObject& panel = canvas->addChild("GUIrinconPanel");
    panel_ = &panel;
    agrega<chuchu::UiElement>(panel, "UiElement").setSize({10000, 10000});
    agrega<chuchu::UiImage>(panel, "UiImage").color = kFondo;
    chuchu::GameObject& tarjeta = elemento(panel, "GUIrinconTarjeta", {0, 0}, {1220, 680});
    agrega<chuchu::UiImage>(tarjeta, "UiImage").color = kTarjeta;

    const std::string ruta = object().path() + "/RinconAdultos.";
    auto rotulo = [&](chuchu::GameObject& padre, const std::string& nombre, chuchu::Vec2 pos, chuchu::Vec2 size,
                      float letra, TextoAdulto t) -> chuchu::GameObject& {
        chuchu::GameObject& o = elemento(padre, nombre, pos, size);
        piezas::texto(o, letra, kTinta);
        // Cuantos stands for "no fixed text": the label is left out of the list, and its text is
        // set by the caller or by muestra(). Other labels are remembered and written in the
        // current language at each refresh.
        if (t != TextoAdulto::Cuantos) rotulos_.push_back({nombre, t});
        return o;
    };
    // Text, image and button share one object, so a single name is enough for muestra() to change
    // both the words and the colour of a switch.
    auto boton = [&](chuchu::GameObject& padre, const std::string& nombre, chuchu::Vec2 pos, chuchu::Vec2 size,
                     const char* operacion, chuchu::Color color, TextoAdulto t) -> chuchu::GameObject& {
        chuchu::GameObject& o = rotulo(padre, nombre, pos, size, kLetra, t);
        agrega<chuchu::UiImage>(o, "UiImage").color = color;
        agrega<chuchu::UiButton>(o, "UiButton").onPress = {ruta + operacion};
        return o;
    };
    auto nombre = [&](const std::string& n, float y, TextoAdulto t) {
        rotulo(tarjeta, n, {kNombreX, y}, {kNombreAncho, kFilaAlto}, kLetra, t).component<chuchu::UiText>().align =
            "left";
    };

    rotulo(tarjeta, "GUIrinconTitulo", {-90, 285}, {700, 80}, 44, TextoAdulto::Titulo);
    boton(tarjeta, "GUIrinconVolver", {455, 285}, {260, 80}, "cierra", kEncendido, TextoAdulto::Volver);

    // Volumes: minus, the percentage, plus.
    struct Volumen {
        const char* nombre;
        const char* menos;
        const char* mas;
        TextoAdulto t;
    };
    const Volumen volumenes[] = {{"Musica", "musicaMenos", "musicaMas", TextoAdulto::VolumenMusica},
                                 {"Efectos", "efectosMenos", "efectosMas", TextoAdulto::VolumenEfectos}};
    for (int i = 0; i < 2; ++i) {
        const Volumen& v = volumenes[i];
        // The row's word becomes part of the object names: "Musica" gives "GUIrinconMusicaValor",
        // the name muestra() looks for when it writes the percentage.
        const std::string n = std::string("GUIrincon") + v.nombre;
        nombre(n + "Nombre", kFilas[i], v.t);
        boton(tarjeta, n + "Menos", {kControlX - 110, kFilas[i]}, {80, kFilaAlto}, v.menos, kTecla, TextoAdulto::Cuantos)
            .component<chuchu::UiText>()
            .setText("−");
        rotulo(tarjeta, n + "Valor", {kControlX, kFilas[i]}, {120, kFilaAlto}, kLetra, TextoAdulto::Cuantos);
        boton(tarjeta, n + "Mas", {kControlX + 110, kFilas[i]}, {80, kFilaAlto}, v.mas, kTecla, TextoAdulto::Cuantos)
            .component<chuchu::UiText>()
            .setText("+");
    }
    // Switches: one button that says what is set.
    nombre("GUIrinconVozNombre", kFilas[2], TextoAdulto::Voz);
    // Made empty and in the "off" colour; muestra() sets the real words and colour before abre()
    // shows the panel.
    boton(tarjeta, "GUIrinconVoz", {kControlX, kFilas[2]}, {300, kFilaAlto}, "cambiaVoz", kApagado, TextoAdulto::Cuantos);
    nombre("GUIrinconPistasNombre", kFilas[3], TextoAdulto::Pistas);
    boton(tarjeta, "GUIrinconPistas", {kControlX, kFilas[3]}, {300, kFilaAlto}, "cambiaPistas", kApagado,
          TextoAdulto::Cuantos);
    nombre("GUIrinconIdiomaNombre", kFilas[4], TextoAdulto::Idioma);
    boton(tarjeta, "GUIrinconIdiomaAnterior", {kControlX - 120, kFilas[4]}, {60, kFilaAlto}, "idiomaAnterior", kTecla,
          TextoAdulto::Cuantos)
        .component<chuchu::UiText>()
        .setText("<");
    // The arrows end at -180 and begin again at 0, so this label, from -175 to -5, has 5 units to
    // spare on each side.
    rotulo(tarjeta, "GUIrinconIdioma", {kControlX, kFilas[4]}, {170, kFilaAlto}, 26, TextoAdulto::Cuantos);
    boton(tarjeta, "GUIrinconIdiomaSiguiente", {kControlX + 120, kFilas[4]}, {60, kFilaAlto}, "idiomaSiguiente",
          kTecla, TextoAdulto::Cuantos)
        .component<chuchu::UiText>()
        .setText(">");
    nombre("GUIrinconPantallaNombre", kFilas[5], TextoAdulto::PantallaCompleta);
    boton(tarjeta, "GUIrinconPantalla", {kControlX, kFilas[5]}, {300, kFilaAlto}, "cambiaPantalla", kApagado,
          TextoAdulto::Cuantos);

    boton(tarjeta, "GUIrinconAbrirNiveles", {kAccionX, 170}, {kAccionAncho, 90}, "abreNiveles", kTecla,
          TextoAdulto::AbrirNiveles);
    boton(tarjeta, "GUIrinconEmpezar", {kAccionX, 55}, {kAccionAncho, 90}, "empiezaDeNuevo", kCuidado,
          TextoAdulto::EmpezarDeNuevo);
    boton(tarjeta, "GUIrinconValorar", {kAccionX, -60}, {kAccionAncho, 90}, "valora", kTecla, TextoAdulto::Valorar);
    rotulo(tarjeta, "GUIrinconAviso", {kAccionX, -190}, {kAccionAncho, 100}, 28, TextoAdulto::Cuantos);
    boton(tarjeta, "GUIrinconTeclasBoton", {kAccionX, -285}, {kAccionAncho, 80}, "abreTeclas", kTecla,
          TextoAdulto::Teclas);

    // The keys and the pad, straight from the game's input table, one line per action.
    chuchu::GameObject& teclas = elemento(tarjeta, "GUIrinconTeclasCarta", {0, 0}, {1220, 680});
    // As large as the settings card and opaque, so nothing of the settings shows through.
    agrega<chuchu::UiImage>(teclas, "UiImage").color = kTarjeta;
    rotulo(teclas, "GUIrinconTeclasTitulo", {-90, 292}, {700, 70}, 40, TextoAdulto::Teclas);
    boton(teclas, "GUIrinconTeclasVolver", {455, 292}, {260, 70}, "cierraTeclas", kEncendido, TextoAdulto::Atras);
    auto celda = [&](const std::string& n, float x, float y, float ancho, float letra, TextoAdulto t) {
        rotulo(teclas, n, {x, y}, {ancho, kLineaAlto + 8}, letra, t).component<chuchu::UiText>().align = "left";
    };
    const float cabeza = kLineaPrimera + kLineaAlto + 9;
    celda("GUIrinconTeclasCabezaQue", kQueX, cabeza, kQueAncho, 22, TextoAdulto::CabezaQue);
    celda("GUIrinconTeclasCabezaTeclas", kTeclasX, cabeza, kTeclasAncho, 22, TextoAdulto::CabezaTeclas);
    celda("GUIrinconTeclasCabezaMando", kMandoX, cabeza, kMandoAncho, 22, TextoAdulto::CabezaMando);
    const auto& filas = chuchu::InputMap::rows();
    int linea = 0;
    // `i` walks the rows of the table and `linea` the lines on the page, which are fewer when rows
    // share a name. The body moves `i` past the whole run.
    for (std::size_t i = 0; i < filas.size(); ++linea) {
        // Only neighbouring rows join: ten rows in a row with the same `what`, starting at i 4,
        // give j 13, one line, and i 14 for the next.
        std::size_t j = i;
        while (j + 1 < filas.size() && filas[j + 1].what == filas[i].what) ++j;
        const float y = kLineaPrimera - float(linea) * kLineaAlto;
        const std::string n = "GUIrinconTeclasLinea" + std::to_string(linea);
        // These cells do not go into rotulos_, because their words come from the input table and
        // not from a TextoAdulto.
        auto fija = [&](const std::string& objeto, float x, float ancho, const std::string& texto) {
            // A little taller than the line, for a cedilla under it.
            chuchu::GameObject& o = elemento(teclas, objeto, {x, y}, {ancho, kLineaAlto + 3});
            chuchu::UiText& t = piezas::texto(o, kLineaLetra, kTinta);
            t.align = "left";
            t.setText(texto);
        };
        fija(n + "Que", kQueX, kQueAncho, std::string(filas[i].what));
        acciones_.push_back({n + "Que", filas[i].what});
        // The language given here has no effect, as columna() uses it only for pad inputs.
        fija(n + "Teclas", kTeclasX, kTeclasAncho, columna(filas, i, j, &chuchu::InputRow::keys, Idioma::English));
        fija(n + "Mando", kMandoX, kMandoAncho, "");
        // The pad cell is made empty and its run of rows is kept, so that muestra() can write the
        // names again whenever the language changes.
        mandos_.push_back({n + "Mando", i, j});
        i = j + 1;
    }
    teclas.setActive(false);

    // "Start again" asks twice, on a card of its own over the settings.
    chuchu::GameObject& confirma = elemento(tarjeta, "GUIrinconConfirma", {0, 0}, {1220, 680});
    agrega<chuchu::UiImage>(confirma, "UiImage").color = kTarjeta;
    rotulo(confirma, "GUIrinconPregunta", {0, 90}, {900, 180}, 38, TextoAdulto::Cuantos);
    boton(confirma, "GUIrinconSi", {-170, -110}, {280, 100}, "confirmaSi", kCuidado, TextoAdulto::Si);
    boton(confirma, "GUIrinconNo", {170, -110}, {280, 100}, "confirmaNo", kEncendido, TextoAdulto::No);
    confirma.setActive(false);

    panel.setActive(false);
    piezas::enlaza(panel);
}

// Searches the whole scene by name, so the names given in construye() must not be used by other
// objects in it, and the object must hold a UiText.
chuchu::UiText& RinconAdultos::etiqueta(const std::string& nombre) {
    return panel_->scene().find(nombre).component<chuchu::UiText>();
}

// Closing the corner leaves the page of keys or the question as it was under the hidden panel, so
// both are put away here and no half-answered question comes back. The labels are written before
// the panel is shown, so it appears with current values.
void RinconAdultos::abre() {
    pregunta_ = 0;
    aviso_ = TextoAdulto::Cuantos;
    panel_->scene().find("GUIrinconConfirma").setActive(false);
    panel_->scene().find("GUIrinconTeclasCarta").setActive(false);
    muestra();
    panel_->setActive(true);
    chuchu::UiInput::of(panel_->scene()).setFocusArea(panel_->scene(), panel_);
}

// The focus area belongs to the whole scene; without this test, closing a corner already shut
// would take it from another card that is using it.
void RinconAdultos::cierra() {
    if (!abierto()) return;
    panel_->setActive(false);
    chuchu::UiInput::of(panel_->scene()).setFocusArea(panel_->scene(), nullptr);
}

// Writes everything again after any change, since a new language touches nearly every label. It
// reads the stored values and takes none from its callers, so the panel shows what was really
// kept.
void RinconAdultos::muestra() {
    // Remembered for onFrame(), which refreshes the panel when the screen no longer matches it.
    pantallaMostrada_ = chuchu::App::fullscreen();
    const Idioma idioma = idiomaDeTextos(d::idiomaTipo);
    for (const Rotulo& r : rotulos_) etiqueta(r.objeto).setText(textoAdulto(r.texto, idioma));
    for (const Accion& a : acciones_) {
        const char* texto = accionAdulta(a.que, idioma);
        // An action with no translation keeps the text of the input table.
        etiqueta(a.objeto).setText(texto ? texto : std::string(a.que));
    }
    for (const Mandos& m : mandos_)
        etiqueta(m.objeto).setText(columna(chuchu::InputMap::rows(), m.desde, m.hasta, &chuchu::InputRow::pad, idioma));
    for (auto [clave, n] : {std::pair{ajustes::kVolumenMusica, "GUIrinconMusicaValor"},
                            std::pair{ajustes::kVolumenEfectos, "GUIrinconEfectosValor"}})
        etiqueta(n).setText(std::to_string(ajustes::lee(clave)) + " %");
    // The full-screen switch shows the screen as it is: F11, or Escape in a browser, may
    // have changed it since the choice was stored.
    for (auto [si, n] : {std::pair{ajustes::lee(ajustes::kVoz) == 1, "GUIrinconVoz"},
                         std::pair{ajustes::lee(ajustes::kPistas) == 1, "GUIrinconPistas"},
                         std::pair{chuchu::App::fullscreen(), "GUIrinconPantalla"}}) {
        etiqueta(n).setText(textoAdulto(si ? TextoAdulto::Encendido : TextoAdulto::Apagado, idioma));
        panel_->scene().find(n).component<chuchu::UiImage>().color = si ? kEncendido : kApagado;
    }
    // 0 means "as the system", so the languages count from 1 and sit one place lower in the list:
    // a stored 3 shows the entry at index 2.
    const int elegido = ajustes::lee(ajustes::kIdioma);
    etiqueta("GUIrinconIdioma")
        .setText(elegido == 0 ? textoAdulto(TextoAdulto::ComoSistema, idioma)
                              : ajustes::idiomasDelJuego()[elegido - 1].nombrePropio);
    etiqueta("GUIrinconAviso").setText(aviso_ == TextoAdulto::Cuantos ? "" : textoAdulto(aviso_, idioma));
    // With no question pending the text is left alone, as its card is hidden.
    if (pregunta_)
        etiqueta("GUIrinconPregunta")
            .setText(textoAdulto(pregunta_ == 1 ? TextoAdulto::PreguntaEmpezar : TextoAdulto::PreguntaSeguro, idioma));
}

// The value is stored first because aplicaSonido() is given none, and muestra() reads the store
// again.
void RinconAdultos::cambiaVolumen(const char* clave, int paso) {
    ajustes::guarda(clave, ajustes::lee(clave) + paso);
    ajustes::aplicaSonido();
    muestra();
}

// Works for settings that hold 0 or 1: 1 - 1 gives 0 and 1 - 0 gives 1.
void RinconAdultos::cambiaInterruptor(const char* clave) {
    ajustes::guarda(clave, 1 - ajustes::lee(clave));
    ajustes::aplicaSonido();
    muestra();
}

void RinconAdultos::musicaMenos() { cambiaVolumen(ajustes::kVolumenMusica, -ajustes::kPasoVolumen); }
void RinconAdultos::musicaMas() { cambiaVolumen(ajustes::kVolumenMusica, ajustes::kPasoVolumen); }
void RinconAdultos::efectosMenos() { cambiaVolumen(ajustes::kVolumenEfectos, -ajustes::kPasoVolumen); }
void RinconAdultos::efectosMas() { cambiaVolumen(ajustes::kVolumenEfectos, ajustes::kPasoVolumen); }
void RinconAdultos::cambiaVoz() { cambiaInterruptor(ajustes::kVoz); }
void RinconAdultos::cambiaPistas() { cambiaInterruptor(ajustes::kPistas); }
// From the screen as it is, which F11 may have changed, and kept for the next start.
void RinconAdultos::cambiaPantalla() {
    const bool completa = !chuchu::App::fullscreen();
    ajustes::guarda(ajustes::kPantallaCompleta, completa ? 1 : 0);
    chuchu::App::setFullscreen(completa);
    muestra();
}
void RinconAdultos::idiomaAnterior() { cambiaIdioma(-1); }
void RinconAdultos::idiomaSiguiente() { cambiaIdioma(1); }

void RinconAdultos::cambiaIdioma(int paso) {
    // "As the system" and the eleven languages, round and round.
    constexpr int kOpciones = ajustes::kNumIdiomas + 1;
    // Adding kOpciones keeps the sum from going below zero, since % keeps the sign in C++. With
    // twelve options, a step back from 0 gives (0 - 1 + 12) % 12, which is 11, and a step on from
    // 11 gives 0.
    ajustes::guarda(ajustes::kIdioma, (ajustes::lee(ajustes::kIdioma) + paso + kOpciones) % kOpciones);
    d catalogo;
    // The texts are loaded before muestra(), which takes the language from d::idiomaTipo.
    catalogo.cargaIdioma(ajustes::nombreIdioma());
    muestra();
}

// Changes the level in memory and in the preferences together, so that the running game and the
// next start agree.
void RinconAdultos::fijaNivelMax(int nivel) {
    d::nivelMax = nivel;
    // An explicit choice: written as it is, lower or higher than what is stored.
    chuchu::Preferences::setInt("nivelMax", nivel);
    chuchu::Preferences::save();
    // The menu redraws its levels only if this scene has one; elsewhere the stored value is
    // enough.
    if (chuchu::GameObject* o = panel_->scene().findOrNull("SCRIPTS"))
        if (auto* m = o->componentOrNull<menu>()) m->muestraNiveles();
}

void RinconAdultos::abreNiveles() {
    fijaNivelMax(8);
    // The notice stays through later changes, until another takes its place or abre() clears it.
    aviso_ = TextoAdulto::NivelesAbiertos;
    muestra();
}

void RinconAdultos::empiezaDeNuevo() {
    // pregunta_ is 0 with nothing asked, 1 for the first question and 2 for the second.
    pregunta_ = 1;
    panel_->scene().find("GUIrinconConfirma").setActive(true);
    muestra();
}

// The same button answers both questions. The first yes only moves on to the second text; the
// second yes sets the highest level back to 1.
void RinconAdultos::confirmaSi() {
    if (pregunta_ == 1) {
        pregunta_ = 2;
        muestra();
        return;
    }
    // A call with no question pending must not reset the levels.
    if (pregunta_ != 2) return;
    fijaNivelMax(1);
    aviso_ = TextoAdulto::NivelesDesdeUno;
    // Shared with the "no" button for closing the card. Its call to muestra() also writes the
    // notice set just above, so the notice has to come first.
    confirmaNo();
}

// Safe to reach from either question: both are dropped, and the next "start again" begins with the
// first.
void RinconAdultos::confirmaNo() {
    pregunta_ = 0;
    panel_->scene().find("GUIrinconConfirma").setActive(false);
    muestra();
}

void RinconAdultos::valora() {
    // The grown-up passed the check to get here: the same answer as the prompt's "rate".
    d::rateit = 1;
    chuchu::Preferences::setInt("rateit", d::rateit);
    // Saved before the link is opened, so the answer is already kept if the player does not come
    // back to the game.
    chuchu::Preferences::save();
    rateit::abreEnlace(rateit::enlacePropio());
}

// The panel stays open underneath and keeps the focus area, so closing the page leads straight
// back to the settings.
void RinconAdultos::abreTeclas() {
    panel_->scene().find("GUIrinconTeclasCarta").setActive(true);
    muestra();
}

void RinconAdultos::cierraTeclas() { panel_->scene().find("GUIrinconTeclasCarta").setActive(false); }
