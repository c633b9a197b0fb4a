/*
 * Parses the command line's arguments into CliOptions and builds the help text. Options are looked
 * up in two tables: value options store their text in an optional string member, and flags set a
 * bool member, both through pointers to members. --jobs/-j and --loudness are parsed here by hand
 * as numbers. ParseCommandLine walks the arguments once, then checks how the options combine. It
 * returns at the first error, with its message and the options filled so far.
 */
#include "cli/cli_options.h"

#include <array>
#include <charconv>

#include "converter/engine/loudness/loudness.h"
#include "converter/engine/output/output_naming.h"

namespace cli {
namespace {

struct ValueOption {
    const char* longName;
    char shortName;  // 0: long form only
    // The value is stored as raw text. Checks such as --existing's allowed words run only after
    // the whole loop.
    std::optional<std::string> CliOptions::*field;
};

// The lookup is linear and the first match wins. An option needs one entry here and a member in
// CliOptions.
constexpr std::array kValueOptions{
    ValueOption{"profile", 'p', &CliOptions::profile},
    ValueOption{"output", 'o', &CliOptions::outputFolder},
    ValueOption{"start", 0, &CliOptions::trimStart},
    ValueOption{"end", 0, &CliOptions::trimEnd},
    ValueOption{"sample-rate", 0, &CliOptions::sampleRate},
    ValueOption{"channels", 0, &CliOptions::channels},
    ValueOption{"bitrate", 0, &CliOptions::bitrate},
    ValueOption{"codec", 0, &CliOptions::codec},
    ValueOption{"volume", 0, &CliOptions::volume},
    ValueOption{"name", 0, &CliOptions::namePattern},
    ValueOption{"existing", 0, &CliOptions::existing},
    ValueOption{"from-list", 0, &CliOptions::fromList},
    ValueOption{"lease", 0, &CliOptions::lease},
};

struct FlagOption {
    const char* longName;
    char shortName;
    bool CliOptions::*field;
};

// Flags are looked up before value options, so a name in both tables would act as a flag.
constexpr std::array kFlagOptions{
    FlagOption{"list-profiles", 0, &CliOptions::listProfiles},
    FlagOption{"probe", 0, &CliOptions::probe},
    FlagOption{"loudness-album", 0, &CliOptions::loudnessAlbum},
    FlagOption{"replaygain-only", 0, &CliOptions::replayGainOnly},
    FlagOption{"no-cover", 0, &CliOptions::noCover},
    FlagOption{"quiet", 'q', &CliOptions::quiet},
    FlagOption{"help", 'h', &CliOptions::help},
    FlagOption{"version", 0, &CliOptions::version},
    FlagOption{"keep-folders", 0, &CliOptions::keepFolders},
    FlagOption{"null", '0', &CliOptions::nulSeparated},
    FlagOption{"json", 0, &CliOptions::json},
};

// A day: a claim silent for longer is surely abandoned.
constexpr int kMaxLeaseSeconds = 86400;

// A nonzero shortName matches on the short name alone, otherwise on the long name. So "-p" finds
// profile, while "-s" finds nothing, because entries with 0 never equal a nonzero letter.
const ValueOption* FindValueOption(const std::string& longName, char shortName) {
    for (const auto& option : kValueOptions) {
        if (shortName != 0 ? option.shortName == shortName : longName == option.longName) {
            return &option;
        }
    }
    return nullptr;
}

// Matches the same way as FindValueOption, over the flag table.
const FlagOption* FindFlagOption(const std::string& longName, char shortName) {
    for (const auto& option : kFlagOptions) {
        if (shortName != 0 ? option.shortName == shortName : longName == option.longName) {
            return &option;
        }
    }
    return nullptr;
}

// The name pattern's fields in the help's second column: the first one beside
// "fields:", the others on the next line.
std::string HelpPatternFields() {
    // The first space is replaced with a line break plus 25 spaces, which lines the rest up under
    // the help's second column.
    std::string fields = engine::PatternFieldsText();
    fields.replace(fields.find(' '), 1, "\n                         ");
    return fields;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    CliOptions& options = result.options;
    // Stores the message and returns a copy of result, with the options as parsed so far.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // Everything after "--" is a file, even a name that starts with '-'.
            options.files.insert(options.files.end(), args.begin() + i + 1, args.end());
            break;
        }
        // A lone "-" and any argument not starting with '-' are files.
        if (arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }

        const bool isLong = arg[1] == '-';
        std::string longName;
        char shortName = 0;
        std::optional<std::string> inlineValue;
        std::string shown;  // the option as the user wrote it, for messages
        if (isLong) {
            longName = arg.substr(2);
            // "--profile=Name" splits at the first '=' into "profile" and "Name", so a value may
            // itself contain '='.
            if (auto eq = longName.find('='); eq != std::string::npos) {
                inlineValue = longName.substr(eq + 1);
                longName.resize(eq);
            }
            shown = "--" + longName;
        } else {
            shortName = arg[1];
            // Text after the letter is the value: "-pName" sets the profile to "Name". "-qh" is -q
            // with the value "h", so it fails with "option -q takes no value".
            if (arg.size() > 2) inlineValue = arg.substr(2);
            shown = std::string("-") + shortName;
        }

        if (const FlagOption* flag = FindFlagOption(longName, shortName)) {
            if (inlineValue) return fail("option " + shown + " takes no value");
            options.*(flag->field) = true;
            continue;
        }
        // Neither --jobs nor --loudness is in a table; both are recognised here. --loudness has no
        // short form.
        const bool isJobs = isLong ? longName == "jobs" : shortName == 'j';
        const bool isLoudness = isLong && longName == "loudness";
        const ValueOption* valueOption = FindValueOption(longName, shortName);
        if (valueOption == nullptr && !isJobs && !isLoudness) {
            return fail("unknown option " + shown);
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) return fail("option " + shown + " needs a value");
            // The next argument is taken whatever it looks like, so "-o -q" sets the output folder
            // to "-q".
            inlineValue = args[++i];
        }
        if (isJobs) {
            int jobs = 0;
            const std::string& text = *inlineValue;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
            // The whole text must parse: "4x" stops before 'x', and " 4" or "+4" are not accepted
            // by from_chars. Numbers outside 1..kMaxJobs fail too.
            if (error != std::errc() || end != text.data() + text.size() || jobs < 1 ||
                jobs > kMaxJobs) {
                return fail("option " + shown + " needs a number from 1 to " +
                            std::to_string(kMaxJobs));
            }
            options.jobs = jobs;
            continue;
        }
        if (isLoudness) {
            int lufs = 0;
            const std::string& text = *inlineValue;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), lufs);
            // 0 is refused here because options.loudness == 0 stands for no target (see the check
            // after the loop). IsLoudnessTarget decides the rest.
            if (error != std::errc() || end != text.data() + text.size() || lufs == 0 ||
                !engine::IsLoudnessTarget(lufs)) {
                return fail("option " + shown + " takes -23, -16 or -14 (LUFS)");
            }
            options.loudness = lufs;
            continue;
        }
        // A repeated value option keeps its last value.
        options.*(valueOption->field) = *inlineValue;
    }
    // These checks run after all arguments, so option order does not matter. For example,
    // "--loudness-album --loudness -16" passes.
    if ((options.loudnessAlbum || options.replayGainOnly) && options.loudness == 0) {
        return fail(std::string(options.loudnessAlbum ? "--loudness-album" : "--replaygain-only") +
                    " needs --loudness");
    }

    // Only the exact words "rename" and "skip" pass.
    if (options.existing && *options.existing != "rename" && *options.existing != "skip") {
        return fail("option --existing takes \"rename\" or \"skip\"");
    }
    // "120" passes. "0", "86401" and "2m" fail.
    if (options.lease && !options.LeaseSeconds()) {
        return fail("option --lease takes whole seconds from 1 to " +
                    std::to_string(kMaxLeaseSeconds));
    }
    if (options.nulSeparated && !options.fromList) return fail("option -0 needs --from-list");
    // --help, --version, --list-profiles and --from-list need no files on the command line.
    if (!options.help && !options.version && !options.listProfiles && options.files.empty() &&
        !options.fromList) {
        return fail("no input files");
    }
    return result;
}

// Gives nullopt both when lease is unset and when its text is not whole seconds in
// 1..kMaxLeaseSeconds. After a successful parse, a set lease is always valid.
std::optional<int> CliOptions::LeaseSeconds() const {
    if (!lease) return std::nullopt;
    int seconds = 0;
    const auto [end, error] =
        std::from_chars(lease->data(), lease->data() + lease->size(), seconds);
    const bool whole = error == std::errc() && end == lease->data() + lease->size();
    if (!whole || seconds < 1 || seconds > kMaxLeaseSeconds) return std::nullopt;
    return seconds;
}

std::string UsageText(const std::string& programName) {
    // programName opens the first line, and the name pattern's fields are spliced into the --name
    // entry by HelpPatternFields.
    return "Usage: " + programName +
           " [options] FILE|FOLDER...\n"
           "Converts media files to audio files with one of the program's profiles.\n"
           "A folder stands for every media file below it (hidden ones left out).\n"
           "\n"
           "  -p, --profile NAME     profile to use (exact name; see --list-profiles);\n"
           "                         default: the last profile of the program, else the first\n"
           "  -o, --output DIR       output folder, made if missing; default: the program's\n"
           "                         output folder, else \"Quillon Audio Outputs\" in Documents\n"
           "      --start HH:MM:SS   convert from this time on (every file)\n"
           "      --end HH:MM:SS     convert up to this time (every file)\n"
           "      --sample-rate HZ   one of the profile's sample rates\n"
           "      --channels N       one of the profile's channel counts\n"
           "      --bitrate KBITS    one of the profile's bitrates\n"
           "      --codec NAME       one of the profile's audio codecs\n"
           "      --volume PERCENT   25, 50, 75, 100, 150, 200, 250, 300 or 400\n"
           "  -j, --jobs N           convert N files at once (default: one per processor;\n"
           "                         1 converts them one after another)\n"
           "      --loudness LUFS    even loudness: -23, -16 or -14 LUFS, true peaks under\n"
           "                         -1 dBTP (a measuring pass before each conversion)\n"
           "      --loudness-album   one gain for all tracks of a cue sheet and all files\n"
           "                         of one folder, so an album keeps its differences\n"
           "      --replaygain-only  FLAC outputs keep their samples and get ReplayGain tags\n"
           "      --probe            check every file with the encoder before it converts\n"
           "                         (always done with --start, --end or a --name with tags)\n"
           "      --no-cover         leave the sources' cover pictures out of the new files\n"
           "      --keep-folders     keep the folders below each given folder in the output\n"
           "      --name PATTERN     name outputs from their tags, e.g.\n"
           "                         \"{artist}/{album}/{track} {title}\"; fields: " +
           HelpPatternFields() +
           "\n"
           "      --existing WHAT    when an output exists: rename (add a number, the\n"
           "                         default) or skip (convert nothing for that file; runs\n"
           "                         sharing the output folder split the files between them)\n"
           "      --lease SECONDS    with skip: another machine's claim on an output whose\n"
           "                         heartbeat stood still this long is taken over\n"
           "                         (default 120)\n"
           "      --from-list FILE   read the files to convert from FILE, one a line\n"
           "                         (\"-\": standard input)\n"
           "  -0, --null             the list's names end with NUL (find -print0)\n"
           "      --json             one JSON object a line on standard output for each\n"
           "                         file as it ends: source, output, status (converted,\n"
           "                         failed, skipped, converted by another run), reason,\n"
           "                         seconds\n"
           "      --list-profiles    list the profiles by group and exit\n"
           "  -q, --quiet            print errors only\n"
           "  -h, --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "A .cue file converts its tracks, one output each; so does a FLAC file that\n"
           "holds a cue sheet.\n"
           "Use -- before file names that start with '-'.\n"
           "Exit status: 0 all converted or skipped, 1 some failed or were rejected,\n"
           "2 usage error, 3 all converted but some ended early (their input ended before\n"
           "the length it announced; the output is kept), 130 interrupted.\n";
}

}  // namespace cli
