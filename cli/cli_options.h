#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

// What the command line asks for. Values that depend on the chosen profile
// (sample rate, channels, bitrate, codec, volume) are kept as typed and checked
// against the profile's own choices once it is loaded.
struct CliOptions {
    std::optional<std::string> profile;
    std::optional<std::string> outputFolder;
    std::optional<std::string> trimStart;
    std::optional<std::string> trimEnd;
    std::optional<std::string> sampleRate;
    std::optional<std::string> channels;
    std::optional<std::string> bitrate;
    std::optional<std::string> codec;
    std::optional<std::string> volume;
    std::optional<int> jobs;                 // files converted at once; default: one per processor
    std::optional<std::string> namePattern;  // --name: outputs named from the tags
    std::optional<std::string> existing;     // --existing: "rename" or "skip"
    std::optional<std::string> fromList;     // --from-list: a file of paths, "-" for stdin
    std::optional<std::string> lease;        // --lease: seconds before a silent claim is taken over
    bool keepFolders = false;                // --keep-folders
    bool nulSeparated = false;               // -0: the list's names end with NUL
    bool json = false;                       // --json: one JSON line per file on stdout
    bool probe = false;                      // probe every file before it converts
    int loudness = 0;                        // even loudness target in LUFS (-23, -16, -14); 0: off
    bool loudnessAlbum = false;              // one gain for each cue sheet and each folder of files
    bool replayGainOnly = false;             // FLAC outputs: ReplayGain tags instead of a gain
    bool noCover = false;                    // leave the sources' cover pictures out of the outputs
    bool listProfiles = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> files;  // files and folders

    bool SkipExisting() const { return existing == "skip"; }
    // --lease in seconds; nothing when not given (or not whole seconds from 1
    // to a day, which ParseCliOptions refuses).
    std::optional<int> LeaseSeconds() const;
};

// The most files --jobs may convert at once.
inline constexpr int kMaxJobs = 64;

struct ParseResult {
    CliOptions options;
    std::string error;  // empty when the command line is usable
};

// Reads argv[1..]. Long options take their value as "--name VALUE" or
// "--name=VALUE", short ones as "-p VALUE" or "-pVALUE". Everything after "--"
// is a file, so a file whose name starts with '-' can be given that way; a lone
// "-" is a file too.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText(const std::string& programName);

}  // namespace cli
