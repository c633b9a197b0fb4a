#pragma once

// Where a task's output goes below the output folder: the source's folder
// structure, a name made from its tags, or simply its own name; and what to do
// when an output of that name exists already. One implementation for the
// window and the command-line converter.

#include <string>
#include <string_view>

#include "converter/engine/task/media_record.h"

namespace engine {

enum class ExistingOutput {
    kAddNumber,  // the new output gets the next free "(n)" name
    kSkip,       // the task is left out: nothing is converted
};

struct OutputNaming {
    // Below the output folder, the source's folders relative to the folder it
    // was added with (CMediaRecord::addedFolder); files added singly go to the
    // output folder itself.
    bool keepFolders = false;
    // Fields in braces, '/' between folders; empty: the source's own name.
    std::string pattern;
    ExistingOutput whenExists = ExistingOutput::kAddNumber;
};

// The pattern fields and what stands in for a missing value.
inline constexpr std::string_view kUnknownArtist = "Unknown Artist";
inline constexpr std::string_view kUnknownAlbum = "Unknown Album";

// The output's path below the output folder, without extension, e.g.
// "Artist/Album/03 Title". Fields: {artist} (the album artist when there is no
// artist, else "Unknown Artist"), {album} ("Unknown Album"), {title} (the
// source's name), {track} (two digits at least; empty when unknown), {disc},
// {year}, {genre}, {name} (the source's file name without extension). A brace
// that opens no known field stays as it is.
// Every value and every path component is made safe: '/', '\', NUL and
// control characters become '_', blanks and dots at a component's start and
// blanks at its end go, empty components are left out, and each component is
// cut to at most 200 bytes (whole UTF-8 characters). The result therefore
// never starts with '/', never holds a "." or ".." component and never names
// anything outside the output folder. With no folders kept and an empty
// pattern it is the task's title, unchanged (a file's own name; a track's
// title is made a VisibleName, text/utf8_text.h, when the track is read).
std::string OutputRelativeName(const OutputNaming& naming, const CMediaRecord& task);

// True when the pattern uses a field that comes from the tags.
bool PatternUsesTags(std::string_view pattern);

// The first "{...}" of the pattern that names no field, e.g. "{artst}";
// empty when every field is known.
std::string UnknownPatternField(std::string_view pattern);

// Why a name pattern cannot be used; both front ends refuse such a pattern
// before a batch rather than let OutputRelativeName rewrite it.
struct PatternFault {
    enum class Kind {
        kNone,
        kUnknownField,  // `field`: the first "{...}" that names no field (UnknownPatternField)
        kFromRoot,      // it starts with '/': outputs stay below the output folder
        kParentFolder,  // one of its folders is "..": outputs stay inside the output folder
    };
    Kind kind = Kind::kNone;
    std::string field{};
};
PatternFault CheckNamePattern(std::string_view pattern);

// The pattern's fields as a user is shown them: "{artist} {album} ... {name}".
std::string PatternFieldsText();

// One path component made safe as described above ("" when nothing is left).
std::string SafeNameComponent(std::string_view text);

}  // namespace engine
