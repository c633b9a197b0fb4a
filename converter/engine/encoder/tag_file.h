#pragma once

// The tags the worker chooses for an output (a cue-sheet track's own) reach the
// encoder in a metadata file it reads as a second input ("-f ffmetadata -i
// <file>"), not as arguments: an argument has a size limit, a file has none.

#include <cstddef>
#include <string>
#include <vector>

#include "converter/engine/task/media_record.h"

namespace engine {

// A tag value longer than this is cut (at a UTF-8 character): no player shows
// more, and a sheet's 200 KB title is a mistake, not a title.
inline constexpr std::size_t kMaxTagValueBytes = 32 * 1024;

// A value that was cut, for the log.
struct CutTag {
    std::string key;
    std::size_t bytes = 0;  // its length before the cut
};

// The tags a track hands the encoder: its own, without the embedded sheet
// ("cuesheet") and without empty values, each value at most kMaxTagValueBytes.
// `cut` (may be null) lists the values that were cut.
MediaTags TagsForEncoder(const CMediaRecord& task, std::vector<CutTag>* cut = nullptr);

// The text of a metadata file holding `tags`: the ";FFMETADATA1" header, then
// one "key=value" line each, with '=', ';', '#', '\' and line breaks escaped
// by a '\' as the format asks.
std::string MetadataFileText(const MediaTags& tags);

// A metadata file of the system's temporary folder, readable by this user
// alone; removed when the object ends.
class TagFile {
public:
    TagFile() = default;
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;
    ~TagFile();

    // Writes `text` to a new file (an earlier one is removed first). False,
    // with the system's reason in `error`, when it cannot be written.
    bool Write(const std::string& text, std::string* error);

    // The file; empty until written.
    const std::string& Path() const { return path_; }

private:
    void Remove();

    std::string path_;
};

}  // namespace engine
