/*
 * Builds and runs a card that asks for a two-digit number written in words and then calls one of
 * two destinations. construye() makes the objects once and leaves them hidden; abre() stores the
 * question and the destinations and shows the card. The keys all lead to teclea(), which judges
 * when the second digit arrives, and cierra() hides the card before it runs the destination
 * chosen. The spelling functions are static and depend on the word tables being in the same order
 * as kUnidades and the tens from 2 to 6.
 */
#include "frontend/PuertaPadres.h"

#include "frontend/PiezasUi.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/time/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "state/d.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

namespace {

// The initialiser does the work: the constant is there so that the registration runs during static
// initialisation. The empty function adds no fields to the table.
const bool registered = chuchu::registerComponent<PuertaPadres>("PuertaPadres", [](chuchu::FieldTable<PuertaPadres>&) {});
// construye() writes these same names into the onPress of its buttons, as "tecla" plus the digit
// and as "cancela", so a name changed here has to change there too.
const bool registeredOps = chuchu::registerOperations<PuertaPadres>("PuertaPadres", {
    {"tecla0", &PuertaPadres::tecla0}, {"tecla1", &PuertaPadres::tecla1}, {"tecla2", &PuertaPadres::tecla2},
    {"tecla3", &PuertaPadres::tecla3}, {"tecla4", &PuertaPadres::tecla4}, {"tecla5", &PuertaPadres::tecla5},
    {"tecla6", &PuertaPadres::tecla6}, {"tecla7", &PuertaPadres::tecla7}, {"tecla8", &PuertaPadres::tecla8},
    {"tecla9", &PuertaPadres::tecla9}, {"cancela", &PuertaPadres::cancela},
});

// The check's look, in canvas units: a dimmed screen, a light card, big keys in
// bright toy colours and a cancel button in the card's corner.
const chuchu::Color kFondo{0.08f, 0.1f, 0.2f, 0.85f};
const chuchu::Color kTarjeta{1.0f, 0.97f, 0.88f, 1.0f};
const chuchu::Color kTinta{0.15f, 0.15f, 0.25f, 1.0f};
const chuchu::Color kColoresTeclas[4] = {
    {0.95f, 0.45f, 0.35f, 1}, {0.35f, 0.7f, 0.95f, 1}, {0.5f, 0.8f, 0.4f, 1}, {0.98f, 0.78f, 0.3f, 1}};

using piezas::agrega;
using piezas::elemento;
using piezas::texto;

// The order matters: a digit's place here is its index in each `unidades` array, so 7 is at 5 and
// 9, with 8 left out, at 6.
constexpr int kUnidades[] = {2, 3, 4, 5, 6, 7, 9};
constexpr int kDecenaMin = 2;
constexpr int kDecenaMax = 6;

// Indexed by tens - 2 and by the units' place in kUnidades.
struct Palabras {
    const char* decenas[5];
    const char* unidades[7];
};

const Palabras kIngles = {{"twenty", "thirty", "forty", "fifty", "sixty"},
                          {"two", "three", "four", "five", "six", "seven", "nine"}};
const Palabras kEspanol = {{"veinti", "treinta", "cuarenta", "cincuenta", "sesenta"},
                           {"dos", "tres", "cuatro", "cinco", "seis", "siete", "nueve"}};
// "tré" carries its accent because the units here only end a compound, as in "ventitré"; the word
// alone has none.
const Palabras kItaliano = {{"venti", "trenta", "quaranta", "cinquanta", "sessanta"},
                            {"due", "tré", "quattro", "cinque", "sei", "sette", "nove"}};
const Palabras kFrances = {{"vingt", "trente", "quarante", "cinquante", "soixante"},
                           {"deux", "trois", "quatre", "cinq", "six", "sept", "neuf"}};
const Palabras kPortugues = {{"vinte", "trinta", "quarenta", "cinquenta", "sessenta"},
                             {"dois", "três", "quatro", "cinco", "seis", "sete", "nove"}};
const Palabras kAleman = {{"zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig"},
                          {"zwei", "drei", "vier", "fünf", "sechs", "sieben", "neun"}};
const Palabras kRuso = {{"двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят"},
                        {"два", "три", "четыре", "пять", "шесть", "семь", "девять"}};
const Palabras kIndonesio = {{"dua puluh", "tiga puluh", "empat puluh", "lima puluh", "enam puluh"},
                             {"dua", "tiga", "empat", "lima", "enam", "tujuh", "sembilan"}};
// Japanese and both Chinese scripts share the numerals.
const Palabras kHan = {{"二十", "三十", "四十", "五十", "六十"}, {"二", "三", "四", "五", "六", "七", "九"}};

// The Spanish twenties are one word each, some with an accent.
const char* const kVeintiEspanol[] = {"veintidós", "veintitrés", "veinticuatro", "veinticinco",
                                      "veintiséis", "veintisiete", "veintinueve"};

// A digit that is not in the list gives 7, one past the last index. numeroValido() tests for that
// value, and the word tables must not be indexed with it.
int lugarUnidad(int unidad) {
    const auto* it = std::find(std::begin(kUnidades), std::end(kUnidades), unidad);
    return static_cast<int>(it - std::begin(kUnidades));
}

// Five tens by seven units make 35 numbers, in rising order from 22 to 69.
std::vector<int> numerosValidos() {
    std::vector<int> todos;
    for (int dec = kDecenaMin; dec <= kDecenaMax; ++dec)
        for (int u : kUnidades) todos.push_back(dec * 10 + u);
    return todos;
}

}  // namespace

// 47 passes: its tens digit is 4 and its 7 has place 5. 48 fails because 8 has no place in
// kUnidades, and 71 fails on its tens.
bool PuertaPadres::numeroValido(int n) {
    const int dec = n / 10;
    return n > 0 && dec >= kDecenaMin && dec <= kDecenaMax && lugarUnidad(n % 10) < 7;
}

// The number must pass numeroValido(). The assert is gone when NDEBUG is defined, and the indexes
// below are used unchecked, so keeping to that is the caller's part.
std::string PuertaPadres::enLetras(int n, Idioma idioma) {
    assert(numeroValido(n) && "the gate asks only for numbers it can spell");
    // Both digits become table indexes: 47 gives dec 2 and uni 5, which are "forty" and "seven".
    const int dec = n / 10 - kDecenaMin;
    const int uni = lugarUnidad(n % 10);
    auto junto = [&](const Palabras& p, const char* entre) {
        return std::string(p.decenas[dec]) + entre + p.unidades[uni];
    };
    switch (idioma) {
        case Idioma::English: return junto(kIngles, "-");
        // A dec of 0 means the twenties, taken whole from their own list: 22 is "veintidós". From
        // thirty on the two words are joined, so 47 is "cuarenta y siete".
        case Idioma::Spanish: return dec == 0 ? kVeintiEspanol[uni] : junto(kEspanol, " y ");
        case Idioma::Italiano: return junto(kItaliano, "");
        case Idioma::French: return junto(kFrances, "-");
        case Idioma::Portuguese: return junto(kPortugues, " e ");
        // German says the units first: 47 is "siebenundvierzig".
        case Idioma::German: return std::string(kAleman.unidades[uni]) + "und" + kAleman.decenas[dec];
        case Idioma::Russian: return junto(kRuso, " ");
        case Idioma::Indonesio: return junto(kIndonesio, " ");
        // The numerals follow each other with nothing between them: 47 is "四十七".
        case Idioma::Japanese:
        case Idioma::ChinoSimplificado:
        case Idioma::ChinoTradicional: return junto(kHan, "");
    }
    return junto(kIngles, "-");
}

// The sentence and the number switch on the same language, and both fall back to English for a
// value outside the enumeration, so the two cannot end up in different languages.
std::string PuertaPadres::pregunta(int n, Idioma idioma) {
    const std::string num = enLetras(n, idioma);
    switch (idioma) {
        case Idioma::English: return "For grown-ups: tap the number " + num;
        case Idioma::Spanish: return "Para adultos: toca el número " + num;
        case Idioma::Italiano: return "Per gli adulti: tocca il numero " + num;
        case Idioma::French: return "Pour les adultes : touchez le nombre " + num;
        case Idioma::Portuguese: return "Para adultos: toque no número " + num;
        case Idioma::German: return "Für Erwachsene: Tippe auf die Zahl " + num;
        case Idioma::Russian: return "Для взрослых: нажмите на число " + num;
        case Idioma::Indonesio: return "Untuk orang dewasa: ketuk angka " + num;
        case Idioma::Japanese: return "保護者の方へ：数字の「" + num + "」をタップしてください";
        case Idioma::ChinoSimplificado: return "家长专用：请点击数字" + num;
        case Idioma::ChinoTradicional: return "家長專用：請點擊數字" + num;
    }
    return "For grown-ups: tap the number " + num;
}

PreguntaPadres PuertaPadres::nueva(Idioma idioma) {
    const std::vector<int> todos = numerosValidos();
    PreguntaPadres p;
    // Draws a place in the list and not a number between 22 and 69, so 28 or 30 cannot come up and
    // one draw is enough.
    p.objetivo = todos[static_cast<std::size_t>(chuchu::Random::range(0, static_cast<int>(todos.size())))];
    p.texto = pregunta(p.objetivo, idioma);
    return p;
}

// The component belongs to the new "GUIpuerta" object, so the returned reference is good only as
// long as that object lives. One card serves many questions: abre() just refills it.
PuertaPadres& PuertaPadres::construye(chuchu::GameObject& junto) {
    // With neither a canvas nor a parent above `junto`, the card becomes an object at the top of
    // the scene.
    chuchu::GameObject* padre = piezas::canvasDe(junto);
    // Last child of the canvas: drawn over the whole screen, and it covers its buttons.
    chuchu::GameObject& puerta = padre ? padre->addChild("GUIpuerta") : junto.scene().createObject("GUIpuerta");
    // Much larger than the card, so that the dimmed background reaches far beyond it on all sides.
    agrega<chuchu::UiElement>(puerta, "UiElement").setSize({10000, 10000});
    agrega<chuchu::UiImage>(puerta, "UiImage").color = kFondo;
    PuertaPadres& yo = agrega<PuertaPadres>(puerta, "PuertaPadres");

    chuchu::GameObject& tarjeta = elemento(puerta, "GUIpuertaTarjeta", {0, 0}, {1000, 560});
    agrega<chuchu::UiImage>(tarjeta, "UiImage").color = kTarjeta;
    texto(elemento(tarjeta, "GUIpuertaPregunta", {-50, 195}, {820, 120}), 40, kTinta);
    // The digits typed so far, "4 _" after a 4, where the grown-up sees them.
    chuchu::GameObject& tecleado = elemento(tarjeta, "GUIpuertaTecleado", {0, 82}, {260, 110});
    agrega<chuchu::UiImage>(tecleado, "UiImage").color = chuchu::Color{1, 1, 1, 1};
    texto(tecleado, 56, kTinta);

    // Two rows of five keys, 1 to 5 and 6 to 9 then 0, as big as a child's fingertip.
    const std::string ruta = puerta.path() + "/PuertaPadres.";
    for (int i = 0; i < 10; ++i) {
        // Puts the 0 last: i 0 gives 1, i 8 gives 9 and i 9 gives 0.
        const int cifra = (i + 1) % 10;
        const std::string n = std::to_string(cifra);
        // Columns are 160 apart and keys 140 wide, which leaves 20 between them. The key 8 has i
        // 7, so it stands in the third column of the lower row, at x 0 and y -190.
        chuchu::GameObject& tecla =
            elemento(tarjeta, "GUIpuertaTecla" + n, {-320.0f + 160.0f * float(i % 5), i < 5 ? -45.0f : -190.0f},
                     {140, 120});
        agrega<chuchu::UiImage>(tecla, "UiImage").color = kColoresTeclas[i % 4];
        texto(tecla, 72, kTinta).setText(n);
        // For the 4 this is the path of the card's object followed by "/PuertaPadres.tecla4".
        agrega<chuchu::UiButton>(tecla, "UiButton").onPress = {ruta + "tecla" + n};
    }
    chuchu::GameObject& cerrar = elemento(tarjeta, "GUIpuertaNO", {430, 210}, {100, 100});
    agrega<chuchu::UiImage>(cerrar, "UiImage").color = chuchu::Color{0.85f, 0.85f, 0.85f, 1};
    texto(cerrar, 60, kTinta).setText("X");
    agrega<chuchu::UiButton>(cerrar, "UiButton").onPress = {ruta + "cancela"};

    // Made after the scene was loaded, so these parts are bound here.
    puerta.setActive(false);
    piezas::enlaza(puerta);
    return yo;
}

// The language is read at each opening, so a change made since the card was built shows in the
// next question.
void PuertaPadres::abre(Destino siAcierta, Destino siFalla) {
    abre(nueva(idiomaDeTextos(d::idiomaTipo)), std::move(siAcierta), std::move(siFalla));
}

void PuertaPadres::abre(const PreguntaPadres& pregunta, Destino siAcierta, Destino siFalla) {
    pregunta_ = pregunta;
    // teclea() judges by the length of this string, so a digit left from an earlier question would
    // make the first key press end the new one.
    tecleado_.clear();
    siAcierta_ = std::move(siAcierta);
    siFalla_ = std::move(siFalla);
    // The path repeats the names given in construye(); the pointer is used at once, so those names
    // must stay the same.
    object().findChildOrNull("GUIpuertaTarjeta/GUIpuertaPregunta")->component<chuchu::UiText>().setText(pregunta_.texto);
    muestraTecleado();
    object().setActive(true);
    // Keys and pads move over the keypad, so that a pad alone can answer.
    chuchu::UiInput::of(object().scene()).setFocusArea(object().scene(), &object());
}

// Runs each frame because keys or a pad may have moved the focus since the last one.
void PuertaPadres::onFrame() { piezas::muestraFoco(object()); }

// The object's own active flag is the only record of the card being open, so whatever hides the
// object also closes the question.
bool PuertaPadres::abierta() const { return object().activeSelf(); }

void PuertaPadres::tecla0() { teclea(0); }
void PuertaPadres::tecla1() { teclea(1); }
void PuertaPadres::tecla2() { teclea(2); }
void PuertaPadres::tecla3() { teclea(3); }
void PuertaPadres::tecla4() { teclea(4); }
void PuertaPadres::tecla5() { teclea(5); }
void PuertaPadres::tecla6() { teclea(6); }
void PuertaPadres::tecla7() { teclea(7); }
void PuertaPadres::tecla8() { teclea(8); }
void PuertaPadres::tecla9() { teclea(9); }

// To the caller a cancel is the same as a wrong answer. The test makes a press that arrives after
// the card has closed do nothing, so an opening runs one destination at most.
void PuertaPadres::cancela() {
    if (abierta()) cierra(siFalla_);
}

// For the target 47, a 4 leaves "4" and the card waits; a 7 then makes "47", which equals the
// target as text and passes. There is no key to take a digit back: a 7 and then a 4 fail as soon
// as the 4 is in.
void PuertaPadres::teclea(int cifra) {
    if (!abierta()) return;
    // `cifra` must be 0 to 9: the digit characters follow each other, so '0' + 4 is '4'.
    tecleado_ += char('0' + cifra);
    muestraTecleado();
    if (tecleado_.size() < std::size_t(kCifras)) return;
    cierra(tecleado_ == std::to_string(pregunta_.objetivo) ? siAcierta_ : siFalla_);
}

void PuertaPadres::muestraTecleado() {
    std::string linea;
    for (int i = 0; i < kCifras; ++i) {
        if (i) linea += ' ';
        // A place not yet typed shows as an underscore, so a fresh question reads "_ _".
        linea += std::size_t(i) < tecleado_.size() ? tecleado_[std::size_t(i)] : '_';
    }
    object().findChildOrNull("GUIpuertaTarjeta/GUIpuertaTecleado")->component<chuchu::UiText>().setText(linea);
}

// The card is hidden and the focus area released before the destination runs. A destination may
// open another panel and set a focus area of its own, as the grown-up corner does, and releasing
// it afterwards would undo that.
void PuertaPadres::cierra(const Destino& destino) {
    object().setActive(false);
    chuchu::UiInput::of(object().scene()).setFocusArea(object().scene(), nullptr);
    // The destination may end the scene; a copy keeps it alive while it runs.
    const Destino ahora = destino;
    // Calling an empty std::function throws, so a caller that wants nothing done may pass an empty
    // one.
    if (ahora) ahora();
}
