#pragma once

// A media file's cover picture, read through the encoder.

#include <optional>
#include <stop_token>
#include <string>

namespace engine {

// The file's first picture stream (an attached cover) as the bytes of one PNG,
// at most 240 x 240 with the picture's own proportions kept. Nothing when the
// encoder fails (no picture stream, a file it cannot read), cannot start, or
// the stop ends it. Runs on the calling thread, for as long as the encoder does.
std::optional<std::string> ReadCoverPicture(const std::string& path, std::stop_token stop);

}  // namespace engine
