#pragma once

// The encoder's own word on its version, for the about box.

#include <string>

namespace engine {

// What the encoder says of its own version.
struct EncoderVersion {
    enum class Answer { kGiven, kNotStarted, kSilent };
    Answer answer = Answer::kNotStarted;
    // The first line of its version report ("ffmpeg version 5.1.6-0+deb12u1 ..."),
    // blanks trimmed; empty when it gave none.
    std::string firstLine;
};

// Asks the encoder ("-version"), waiting at most 3 s for its answer.
EncoderVersion ReadEncoderVersion();

}  // namespace engine
