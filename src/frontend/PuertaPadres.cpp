#include "frontend/PuertaPadres.h"

#include "platform/time/Random.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace {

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

int lugarUnidad(int unidad) {
    const auto* it = std::find(std::begin(kUnidades), std::end(kUnidades), unidad);
    return static_cast<int>(it - std::begin(kUnidades));
}

std::vector<int> numerosValidos() {
    std::vector<int> todos;
    for (int dec = kDecenaMin; dec <= kDecenaMax; ++dec)
        for (int u : kUnidades) todos.push_back(dec * 10 + u);
    return todos;
}

}  // namespace

bool PuertaPadres::numeroValido(int n) {
    const int dec = n / 10;
    return n > 0 && dec >= kDecenaMin && dec <= kDecenaMax && lugarUnidad(n % 10) < 7;
}

std::string PuertaPadres::enLetras(int n, Idioma idioma) {
    assert(numeroValido(n) && "the gate asks only for numbers it can spell");
    const int dec = n / 10 - kDecenaMin;
    const int uni = lugarUnidad(n % 10);
    auto junto = [&](const Palabras& p, const char* entre) {
        return std::string(p.decenas[dec]) + entre + p.unidades[uni];
    };
    switch (idioma) {
        case Idioma::English: return junto(kIngles, "-");
        case Idioma::Spanish: return dec == 0 ? kVeintiEspanol[uni] : junto(kEspanol, " y ");
        case Idioma::Italiano: return junto(kItaliano, "");
        case Idioma::French: return junto(kFrances, "-");
        case Idioma::Portuguese: return junto(kPortugues, " e ");
        case Idioma::German: return std::string(kAleman.unidades[uni]) + "und" + kAleman.decenas[dec];
        case Idioma::Russian: return junto(kRuso, " ");
        case Idioma::Indonesio: return junto(kIndonesio, " ");
        case Idioma::Japanese:
        case Idioma::ChinoSimplificado:
        case Idioma::ChinoTradicional: return junto(kHan, "");
    }
    return junto(kIngles, "-");
}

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
    std::vector<int> bolsa = numerosValidos();
    const auto saca = [&bolsa](int n) {
        const auto it = std::find(bolsa.begin(), bolsa.end(), n);
        if (it != bolsa.end()) bolsa.erase(it);
    };
    PreguntaPadres p;
    p.objetivo = bolsa[static_cast<std::size_t>(chuchu::Random::range(0, static_cast<int>(bolsa.size())))];
    saca(p.objetivo);

    // The same digits the other way round ("45" for "54") are the first decoy, so that
    // knowing the shapes of the digits is not enough.
    std::vector<int> numeros = {p.objetivo};
    const int vuelta = (p.objetivo % 10) * 10 + p.objetivo / 10;
    if (vuelta != p.objetivo && numeroValido(vuelta)) {
        numeros.push_back(vuelta);
        saca(vuelta);
    }
    while (numeros.size() < 4) {
        const int n = bolsa[static_cast<std::size_t>(chuchu::Random::range(0, static_cast<int>(bolsa.size())))];
        numeros.push_back(n);
        saca(n);
    }
    for (int i = 3; i > 0; --i) std::swap(numeros[static_cast<std::size_t>(i)],
                                          numeros[static_cast<std::size_t>(chuchu::Random::range(0, i + 1))]);
    std::copy(numeros.begin(), numeros.end(), p.numeros.begin());
    p.texto = pregunta(p.objetivo, idioma);
    return p;
}
