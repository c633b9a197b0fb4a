#pragma once

#include <sys/types.h>

namespace platform {

// What a child is started with: the program's path and argv, the descriptors
// that become its standard input, output and error, and the close-on-exec
// pipe end that carries the errno of a failed start.
struct ChildSetup {
    const char* path = nullptr;
    char* const* argv = nullptr;
    int input = -1;
    int output = -1;
    int errors = -1;
    int execReport = -1;
};

// Starts the child in a process group of its own, with no signal blocked,
// every signal at its default action but ignored ones (SIGPIPE at its default
// too), only the three standard descriptors (and the report pipe until exec),
// and SIGKILL due when the calling thread or our process ends. Returns its id
// once it has run exec or given up (then the errno is in the report pipe), or
// -1 with errno set when no child could be made. Internal to the library.
pid_t StartChild(const ChildSetup& setup);

}  // namespace platform
