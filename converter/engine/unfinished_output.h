#pragma once

// The encoder never writes under a final name. It writes into a hidden file
// that the worker created for it alone in the output folder, and only a
// complete file is moved to its name, without ever replacing anything there.
// A file of another program or of another batch can thus never be overwritten
// or deleted by us, whatever appears under the output name meanwhile.
//
// An unfinished file is named
//   .quillon-unfinished-<process id>-<number>-<host>-<title>.<extension>
// so a user sees what it is, and a later batch can tell whether its owner
// still runs; the extension is the final one, so the encoder still chooses
// the format by the name.
//
// Threads: every function may run on several threads (and processes) at once.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::string_view kUnfinishedPrefix = ".quillon-unfinished-";

// Creates an empty unfinished file in `folder` (ending in '/', or empty for the
// current folder) with O_CREAT|O_EXCL, so it is ours alone. Returns its path;
// empty, with the reason in `error`, when the folder does not allow it.
std::string CreateUnfinishedFile(const std::string& folder, const std::string& title,
                                 const std::string& extension, std::string* error);

// Moves the finished file `unfinished` to `wanted`, or when that name is taken
// (also when it is taken while we try) to the next free "(n)" name of
// `wanted`; never replaces anything. Returns the name the file got; empty, with
// the reason in `error`, when it could not be moved (it then stays where it was).
std::string PublishOutput(const std::string& unfinished, const std::string& wanted,
                          std::string* error);

// Moves the finished file `unfinished` to exactly `wanted`, never replacing
// anything: 0 on success, else the errno (EEXIST when the name is taken, and
// then the file stays where it was).
int PublishOutputAt(const std::string& unfinished, const std::string& wanted);

// Removes the unfinished files in `folder` whose owner, a process of this
// machine, no longer runs (killed, power cut). Files of running processes and
// anything else are left alone. Returns the paths it removed.
std::vector<std::string> RemoveAbandonedUnfinished(const std::string& folder);

// The ways PublishOutput moves a file, each refusing an existing `to`: 0 on
// success, else the errno (EEXIST when `to` is taken). Exposed for tests: the
// fallbacks run only on file systems that lack the faster way.
namespace move_methods {
int RenameNoReplace(const std::string& from, const std::string& to);
int LinkThenUnlink(const std::string& from, const std::string& to);
int ReserveThenRename(const std::string& from, const std::string& to);
}  // namespace move_methods

}  // namespace engine
