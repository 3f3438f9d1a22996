#pragma once
// Ogg Vorbis files (the spoken texts, made at build time by tools/voces): decoding
// to the mono 16-bit samples the audio device takes.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace chuchu {

struct DecodedSound {
    std::vector<std::int16_t> samples;  // mono; a stereo file is averaged
    int sampleRate = 0;                 // 0 when the file could not be read
};

// The whole file; a missing or broken file gives no samples and one log line.
DecodedSound decodeOggVorbisFile(const std::filesystem::path& file);
std::vector<std::int16_t> decodeOggVorbis(const std::filesystem::path& file);

}  // namespace chuchu
