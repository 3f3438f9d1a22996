/*
 * Decodes a whole Ogg Vorbis file with vorbisfile and averages its channels into one. A file that
 * cannot be opened is logged and gives no samples and a rate of 0.
 */
#include "platform/audio/OggVorbis.h"

#include "platform/app/Log.h"

#include <vorbis/vorbisfile.h>


namespace chuchu {

DecodedSound decodeOggVorbisFile(const std::filesystem::path& file) {
    DecodedSound out;
    OggVorbis_File vf;
    if (ov_fopen(file.string().c_str(), &vf) != 0) {
        Log::dataError(file.string() + ": not a readable Ogg Vorbis file; that text stays silent");
        return out;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    const int channels = info ? info->channels : 0;
    if (channels < 1) {
        ov_clear(&vf);
        Log::dataError(file.string() + ": no sound channels; that text stays silent");
        return out;
    }
    out.sampleRate = int(info->rate);
    std::vector<std::int16_t> block(4096 * std::size_t(channels));
    int section = 0;
    for (;;) {
        // Asks for little-endian, signed 16-bit samples. The count returned is in bytes over all
        // channels: 4096 bytes of stereo are 1024 frames.
        const long bytes = ov_read(&vf, reinterpret_cast<char*>(block.data()), int(block.size() * 2), 0, 2, 1, &section);
        // A hole is a gap in the data that decoding can continue after; other errors end the loop
        // and keep what was decoded.
        if (bytes == OV_HOLE) continue;
        if (bytes <= 0) break;
        const long frames = bytes / 2 / channels;
        for (long f = 0; f < frames; ++f) {
            int sum = 0;
            for (int c = 0; c < channels; ++c) sum += block[std::size_t(f * channels + c)];
            out.samples.push_back(std::int16_t(sum / channels));
        }
    }
    ov_clear(&vf);
    return out;
}

std::vector<std::int16_t> decodeOggVorbis(const std::filesystem::path& file) {
    return decodeOggVorbisFile(file).samples;
}

}  // namespace chuchu
