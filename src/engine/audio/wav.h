#pragma once
// 16-bit PCM WAV files of clips, so generated sounds can be listened to outside the game.
#include "engine/audio/clip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The whole file: RIFF header and 16-bit little-endian samples, the clip's channels.
std::vector<std::uint8_t> encode_wav(const AudioClip& clip);
/// Writes encode_wav(clip) to path; logs and returns false when the file cannot be written.
bool write_wav(const AudioClip& clip, const std::string& path);

}  // namespace engine
