#include "converter/preview/player_command_line.h"

#include <array>

namespace preview {
namespace {

// The preview screen is 277 by 216 pixels: the picture is scaled to its width
// and padded to its height.
constexpr const char* kPictureFilter = "scale=277:-2,expand=277:216";

}  // namespace

std::string VideoOutputList(int videoOutput) {
    // The player tries the list in order and takes the first output that opens;
    // a trailing x11 keeps a picture on any X server (Xvfb has neither Xv nor a
    // usable OpenGL for every window).
    switch (videoOutput) {
        case 1:
            return "null";
        case 2:  // DirectX overlay: the X video extension is its counterpart
        case 3:  // DirectX without acceleration
        case 6:  // Direct3D
            return "xv,gl,x11";
        case 4:
            return "gl,xv,x11";
        case 5:  // OpenGL 2: the tiled OpenGL output is the nearest
            return "gl_tiled,gl,xv,x11";
        default:
            return "";
    }
}

std::string AudioOutputList(int audioOutput) {
    switch (audioOutput) {
        case 1:
            return "null";
        case 2:  // DirectSound: the sound server, else the sound card, else
                 // silence, so that a sound file still plays (and its time runs)
                 // on a machine without either. Letting the player try every
                 // output it knows (JACK, NAS, SDL...) held the start back by
                 // seconds there.
            return "pulse,alsa,null";
        case 3:  // waveOut: the sound card itself
            return "alsa";
        default:
            return "";
    }
}

int NiceValueOf(int processPriority, bool* needsPrivilege) {
    if (needsPrivilege) *needsPrivilege = false;
    switch (processPriority) {
        case 0:
            return 19;
        case 1:
            return 10;
        case 3:
        case 4:
        case 5:
            // A negative nice value needs privileges an ordinary user lacks.
            if (needsPrivilege) *needsPrivilege = true;
            return 0;
        default:
            return 0;
    }
}

std::string SubtitleCodePageName(int subtitleCodePage) {
    static const std::array<const char*, 24> kNames = {
        "Unicode",     "UTF-8",      "ISO-8859-1", "ISO-8859-15", "ISO-8859-2", "ISO-8859-3",
        "ISO-8859-4",  "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",  "ISO-8859-9", "ISO-8859-13",
        "ISO-8859-14", "ISO-8859-8", "KOI8-R",     "KOI8-U/RU",   "CP936",      "BIG5",
        "SHIFT-JIS",   "CP949",      "CP874",      "CP1251",      "CP1250",     "CP1256"};
    if (subtitleCodePage < 1 || subtitleCodePage > 24) return "";
    return kNames[static_cast<size_t>(subtitleCodePage - 1)];
}

std::vector<std::string> SplitOptionText(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inQuotes = false;
    bool inWord = false;
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            inWord = true;  // "" is an empty argument of its own
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::vector<std::string> BuildCommandLine(const PlayerOptions& options) {
    std::vector<std::string> args;
    args.push_back("-wid");
    args.push_back(std::to_string(options.windowId));
    // The priority class is applied to the running child as a nice value:
    // this player rejects "-priority" and would not start.
    for (const char* fixed : {"-quiet", "-slave", "-identify", "-colorkey", "0x10", "-nokeepaspect",
                              "-vf-add", kPictureFilter}) {
        args.push_back(fixed);
    }
    args.push_back(options.subtitleAutoload ? "-autosub" : "-noautosub");
    if (options.subtitleAutoload) {
        args.push_back("-font");
        args.push_back(options.subtitleFont);
    }
    const std::string codePage = SubtitleCodePageName(options.subtitleCodePage);
    if (!codePage.empty()) {
        args.push_back("-subcp");
        args.push_back(codePage);
    }
    const std::string video = VideoOutputList(options.videoOutput);
    if (video.empty()) {
        args.push_back("-novideo");
    } else {
        args.push_back("-vo");
        args.push_back(video);
    }
    const std::string audio = AudioOutputList(options.audioOutput);
    if (audio.empty()) {
        args.push_back("-nosound");
    } else {
        args.push_back("-ao");
        args.push_back(audio);
    }
    const std::pair<const char*, int32_t> adjustments[] = {{"-brightness", options.brightness},
                                                           {"-contrast", options.contrast},
                                                           {"-hue", options.hue},
                                                           {"-saturation", options.saturation}};
    for (const auto& [name, value] : adjustments) {
        if (value == 0) continue;
        args.push_back(name);
        args.push_back(std::to_string(value));
    }
    for (std::string& word : SplitOptionText(options.extraOptions)) args.push_back(std::move(word));
    // Everything after "--" is a file to the player, so a path that begins with
    // '-' is never read as an option.
    if (!options.mediaArgument.empty()) {
        args.push_back("--");
        args.push_back(options.mediaArgument);
    }
    return args;
}

}  // namespace preview
