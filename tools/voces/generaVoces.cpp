// chuchu_voces LECTURAS.json OUTDIR: speaks every text of the message catalogue in
// every language with espeak-ng and writes OUTDIR/<folder>/<key>.ogg (Ogg Vorbis,
// mono) and OUTDIR/<folder>/index.json, which the game reads for the player's
// language only (platform/audio/Speech.h). The keys are the slots ("texto03") and
// the titles of levels 5 to 7 ("nivel5": texto13 and the number). A text that comes
// out empty or near silent fails the build.

#include "frontend/Idiomas.h"
#include "state/d.h"

#include <espeak-ng/speak_lib.h>
#include <nlohmann/json.hpp>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Slower than espeak's default 175 words a minute: the listeners are small children.
constexpr int kWordsPerMinute = 140;
// Vorbis quality: speech at 22 kHz stays clear at the lowest settings.
constexpr float kQuality = 0.0f;
// Below this loudness (RMS of full scale) a text counts as silent.
constexpr double kMinRms = 0.01;
// Output shorter than this counts as silent however loud it is. At 22050 samples a second the
// limit is about 3300 samples.
constexpr double kMinSeconds = 0.15;

// The switch has no default label, so a compiler that checks enum switches can point out a
// language left out. A value that matches no case is spoken with the English voice.
const char* vozDe(Idioma idioma) {
    switch (idioma) {
        case Idioma::English: return "en";
        case Idioma::Spanish: return "es";
        case Idioma::Russian: return "ru";
        case Idioma::French: return "fr";
        // The texts are Brazilian Portuguese ("trem", "Você").
        case Idioma::Portuguese: return "pt-br";
        case Idioma::German: return "de";
        case Idioma::Japanese: return "ja";
        // The plain Mandarin voice reads its own tone numbers aloud as English words.
        case Idioma::ChinoSimplificado:
        case Idioma::ChinoTradicional: return "cmn-latn-pinyin";
        case Idioma::Italiano: return "it";
        case Idioma::Indonesio: return "id";
    }
    return "en";
}

// Where recoge puts the samples. It is set only while habla runs, so only one habla may run at a
// time.
std::vector<std::int16_t>* destino = nullptr;

// espeak-ng hands over a text in several chunks, so each is appended. A null wav marks the end of
// synthesis and adds nothing; returning 0 tells espeak-ng to carry on.
int recoge(short* wav, int n, espeak_EVENT*) {
    if (wav && destino) destino->insert(destino->end(), wav, wav + n);
    return 0;
}

std::vector<std::int16_t> habla(const std::string& texto) {
    std::vector<std::int16_t> out;
    destino = &out;
    // The size counts the closing zero byte as well, hence the + 1.
    espeak_Synth(texto.c_str(), texto.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    // out is a local, so the pointer to it must not outlive this call. A text that gives no
    // samples returns an empty vector, which main rejects as too short.
    destino = nullptr;
    return out;
}

double rms(const std::vector<std::int16_t>& s) {
    double sum = 0;
    // The sum is a double because two squares of -32768 already exceed a 32-bit int. As a scale
    // for the result, a steady level of 328 gives 328 / 32768, just over kMinRms.
    for (std::int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size())) / 32768.0;
}

// True when the text holds a CJK ideograph (kanji), which the Japanese voice cannot read.
bool tieneKanji(const std::string& t) {
    // Writing i + 2 < size, and not size - 2, keeps texts shorter than three bytes from wrapping
    // the unsigned count.
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        // Only the first byte of a three-byte UTF-8 character has the form 1110xxxx, so stepping
        // byte by byte never starts in the middle of one. The bytes E9 A7 85 give 0x9000 + 0x9C0 +
        // 0x05 = 0x99C5, a kanji.
        if ((c & 0xF0) != 0xE0) continue;
        const unsigned cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(t[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(t[i + 2]) & 0x3Fu);
        // Hiragana and katakana lie at U+3040 to U+30FF, below this range, so a kana reading
        // passes.
        if (cp >= 0x4E00 && cp <= 0x9FFF) return true;
    }
    return false;
}

// A line break on a label is a pause when spoken.
std::string paraHablar(std::string t) {
    std::replace(t.begin(), t.end(), '\n', ',');
    return t;
}

// Writes the three Vorbis header packets, then feeds the samples in blocks and stores each Ogg
// page as it fills. why is set only when the result is false. The file is opened first, so a
// refusal by the encoder can leave an empty one behind.
bool encodeOggVorbis(const fs::path& file, const std::vector<std::int16_t>& samples, int sampleRate,
                     float quality, std::string& why) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        why = "cannot write " + file.string();
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        why = "the Vorbis encoder refused the settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number: the same samples give the same file, build after build.
    ogg_stream_init(&os, 20261223);
    ogg_page og;
    ogg_packet op;
    // og only points into memory held by os, so a page has to be written before the stream is
    // asked for the next one.
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(og.header), og.header_len);
        out.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        // Vorbis needs these three packets first and in this order. The flush after them forces
        // out a part-filled page, so that audio starts on a page of its own.
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        while (ogg_stream_flush(&os, &og) != 0) writePage();
    }
    std::size_t at = 0;
    bool eos = false;
    while (!eos) {
        // at never passes the size, so the subtraction cannot wrap. 10000 samples go in as 4096,
        // 4096 and 1808, and the fourth pass gets 0.
        const std::size_t n = std::min<std::size_t>(4096, samples.size() - at);
        if (n == 0) {
            // A count of 0 tells the encoder that the input is over, which lets it finish the last
            // block and mark the end of the stream.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = float(samples[at + i]) / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        // The encoder chooses its own block sizes, so one batch of samples may yield no block or
        // several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    writePage();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything was flushed above; make sure the stream ends.
            while (ogg_stream_flush(&os, &og) != 0) writePage();
            // Ends the loop even when no page carried the end mark; n would stay 0 on every
            // further pass.
            eos = true;
        }
    }
    // Torn down in reverse order of set-up, since the block refers to vd and vd to vi. og and op
    // own no memory and need no clearing.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Stream errors stick, so one check here picks up a failure reported by any of the writes
    // above.
    if (!out) {
        why = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace

// Returns 2 for bad arguments or readings, and 1 for a speech or file failure. Kanji and silent
// clips are counted and skipped so that one run lists them all; a missing voice or a failed encode
// stops at once.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: chuchu_voces LECTURAS.json OUTDIR\n";
        return 2;
    }
    nlohmann::json lecturas;
    try {
        std::ifstream in(argv[1]);
        // A file that cannot be opened reads as empty, and parsing that throws too, so it ends in
        // the same message.
        lecturas = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        std::cerr << argv[1] << ": broken JSON: " << e.what() << "\n";
        return 2;
    }
    // On success this returns the sample rate in Hz, which the durations, the encoder and the
    // index all use. In this mode the audio goes to the callback and not to a loudspeaker.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (rate <= 0) {
        std::cerr << "chuchu_voces: espeak-ng did not start (espeak-ng-data missing?)\n";
        return 1;
    }
    espeak_SetSynthCallback(recoge);
    const fs::path salida = argv[2];
    int fallos = 0;
    std::uintmax_t total = 0;
    for (Idioma idioma : kIdiomas) {
        const std::string carpeta = carpetaDeVoz(idioma);
        if (espeak_SetVoiceByName(vozDe(idioma)) != EE_OK) {
            std::cerr << "chuchu_voces: espeak-ng has no voice \"" << vozDe(idioma) << "\"\n";
            return 1;
        }
        // The last 0 makes this an absolute speed and not a change to the current one.
        espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
        d catalogo;
        // The texts are read below through d itself and not through catalogo, so they are shared
        // between passes. English goes in first and the pass's own language over it; the order
        // matters.
        catalogo.leeDatosEnglish();
        if (idioma != Idioma::English) leeDatos(catalogo, idioma);
        std::vector<std::pair<std::string, std::string>> textos;
        for (int n = 1; n <= 23; ++n) {
            char clave[16];
            // Two digits with a leading zero, so 3 becomes "texto03", the form the readings file
            // must use.
            std::snprintf(clave, sizeof clave, "texto%02d", n);
            textos.emplace_back(clave, *d::textoOrNull(n));
        }
        for (int nivel = 5; nivel <= 7; ++nivel)
            textos.emplace_back("nivel" + std::to_string(nivel), d::texto13 + " " + std::to_string(nivel));

        const fs::path dir = salida / carpeta;
        fs::create_directories(dir);
        nlohmann::json indice = {{"language", carpeta}, {"voice", vozDe(idioma)}, {"clips", nlohmann::json::array()}};
        const nlohmann::json* propias = lecturas.contains(carpeta) ? &lecturas[carpeta] : nullptr;
        for (const auto& [clave, texto] : textos) {
            // A reading from LECTURAS.json changes only what is spoken; the index keeps the
            // catalogue text.
            std::string leido = texto;
            if (propias && propias->contains(clave)) leido = (*propias)[clave].get<std::string>();
            // Checked after the reading is put in, so a kana reading is what clears this error.
            if (idioma == Idioma::Japanese && tieneKanji(leido)) {
                std::cerr << "chuchu_voces: ja " << clave << " \"" << leido
                          << "\" needs its kana reading in lecturas.json (the voice reads no kanji)\n";
                ++fallos;
                continue;
            }
            const std::vector<std::int16_t> muestras = habla(paraHablar(leido));
            const double segundos = double(muestras.size()) / rate;
            if (segundos < kMinSeconds || rms(muestras) < kMinRms) {
                std::cerr << "chuchu_voces: " << carpeta << " " << clave << " \"" << leido
                          << "\" comes out silent (" << segundos << " s)\n";
                ++fallos;
                continue;
            }
            const std::string archivo = clave + ".ogg";
            std::string why;
            if (!encodeOggVorbis(dir / archivo, muestras, rate, kQuality, why)) {
                std::cerr << "chuchu_voces: " << why << "\n";
                return 1;
            }
            // The encoder's stream closed when the function returned, so the size on disk is
            // complete.
            total += fs::file_size(dir / archivo);
            indice["clips"].push_back({{"clip", "voz_" + clave},
                                       {"text", texto},
                                       {"file", archivo},
                                       {"seconds", segundos},
                                       {"sampleRate", rate}});
        }
        // Written even when some clips failed, listing only those that succeeded; the exit code
        // reports the rest.
        std::ofstream(dir / "index.json") << indice.dump(1) << "\n";
    }
    espeak_Terminate();
    std::cout << "chuchu_voces: " << total / 1024 << " KiB of speech in " << kIdiomas.size() << " languages\n";
    // The count is reduced to 1 because exit codes are commonly cut to eight bits, where 256 would
    // read as success.
    return fallos ? 1 : 0;
}
