#include "converter/engine/input/media_extensions.h"

namespace engine {

const std::vector<std::string>& ReadableMediaExtensions() {
    // Every one names a format the encoder (ffmpeg) has a reader for.
    static const std::vector<std::string> extensions = {
        // Video and general containers.
        "avi", "mpg", "mpeg", "mp4", "m4v", "wmv", "asf", "rm", "rmvb", "mov", "qt", "mkv", "webm",
        "flv", "mod", "tod", "dvr-ms", "ms-dvr", "3gp", "3g2", "mts", "m2ts", "ts", "tp", "trp",
        "dv", "nut", "nsv", "dat", "vob", "ogv",
        // Audio.
        "mp3", "mp2", "mp1", "mpga", "ogg", "oga", "opus", "spx", "wav", "w64", "aiff", "aif",
        "aifc", "caf", "au", "snd", "voc", "aac", "m4a", "m4b", "m4r", "wma", "flac", "ape", "wv",
        "mpc", "tta", "tak", "shn", "ac3", "eac3", "dts", "mlp", "thd", "amr", "awb", "gsm", "g722",
        "g723", "sln", "ra", "mka", "weba", "dsf", "dff", "8svx", "iff", "oma", "aa3", "vqf", "qcp",
        // Tracker modules (the encoder plays them through libopenmpt).
        "xm", "it", "s3m", "mtm", "669", "stm", "ult", "far"};
    return extensions;
}

}  // namespace engine
