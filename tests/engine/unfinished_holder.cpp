// Stands for a running task of another process: creates an unfinished file in
// the folder given, prints its path, and holds it until its input ends.

#include <cstdio>
#include <string>

#include "converter/engine/output/unfinished_output.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string error;
    const engine::UnfinishedFile file =
        engine::CreateUnfinishedFile(argv[1], "held", "mp3", &error);
    if (file.Empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", file.Path().c_str());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
