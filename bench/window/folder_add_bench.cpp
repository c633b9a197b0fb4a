// Usage: folder_add_bench [FILES] [FOLDERS] [ROUNDS]
// Adds whole folders to the task list the window's way (one add of the folder,
// as "Add Folder..." or a drop does), with the probe inside the program:
//   flat: one folder of FILES media files (hard links to a 30 s MP3, OGG and
//         M4A file, names of their own);
//   tree: FOLDERS folders in two levels (folders of 100 folders), one media
//         file in each.
// For each run: the wall time until the last row is in (Start's wait ends),
// and the longest stall of the interface thread: the longest gap between two
// ticks of a 5 ms timer, or between the add and the first tick. Prints every
// run and the medians, with the machine's load before the first round, and
// the longest stall of the same timer over 3 s with nothing to do: what the
// machine's load alone costs, as a baseline.
// BENCH_PROBE=stand-in answers every probe at once with a fixed length: what
// is left is the cost of the walk and of the list itself.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/stall_meter.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/shell/dialogs/shell_message.h"
#include "converter/shell/tasks/task_list_pane.h"
#include "converter/skin/column_tree_ctrl.h"
#include "platform/program_folder.h"

namespace {

namespace fs = std::filesystem;

struct Figures {
    qint64 wallMs = 0;
    qint64 stallMs = 0;
    int rows = 0;
};

Figures AddFolder(const std::string& folder) {
    CColumnTreeCtrl list;
    list.resize(800, 600);
    list.show();
    static const bool standIn = qgetenv("BENCH_PROBE") == "stand-in";
    CTaskListPane pane(&list, nullptr, nullptr,
                       standIn ? ProbeWorkers::ProbeFn([](const std::string&, std::stop_token) {
                           engine::ProbeOutcome outcome;
                           outcome.verdict = engine::ProbeVerdict::kLength;
                           outcome.length = "00:00:30";
                           return ProbeAnswer(outcome);
                       })
                               : EngineProbe());
    pane.SetUp();
    StallMeter meter;
    QElapsedTimer wall;
    meter.Start();
    wall.start();
    pane.AddPaths({folder});
    // The window's own event loop, left when the last row is in (as Start waits).
    if (pane.IsProbing()) {
        QEventLoop loop;
        pane.WhenIdle([&loop] { loop.quit(); });
        loop.exec();
    }
    const qint64 wallMs = wall.elapsed();
    return {wallMs, meter.Stop(), pane.RowCount()};
}

qint64 IdleStall() {
    StallMeter meter;
    meter.Start();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return meter.Stop();
}

qint64 Median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Load() {
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

bool MakeSources(const QString& coder, const std::string& folder) {
    const std::pair<const char*, const char*> sources[] = {
        {"src.mp3", "libmp3lame"}, {"src.ogg", "libvorbis"}, {"src.m4a", "aac"}};
    for (const auto& [name, codec] : sources) {
        QProcess make;
        make.start(coder, {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=30", "-c:a",
                           codec, QString::fromStdString(folder + "/" + name)});
        if (!make.waitForFinished(60000) || make.exitCode() != 0) return false;
    }
    return true;
}

// The i-th media file: a hard link to one of the three sources.
void Link(const std::string& sources, const std::string& path, int i) {
    static const char* const extensions[] = {"mp3", "ogg", "m4a"};
    const std::string extension = extensions[i % 3];
    fs::create_hard_link(sources + "/src." + extension, path + "." + extension);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, atoi(argv[1])) : 50000;
    const int folders = argc > 2 ? std::max(100, atoi(argv[2])) : 5000;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 1;
    platform::SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    if (engine::LoadedInProcessProbe() == nullptr) {
        std::fprintf(stderr, "the probe inside the program cannot be loaded\n");
        return 1;
    }
    // A box of the add (none is expected) is told here instead of waiting for OK.
    SetMessageHandler([](QWidget*, const ShellMessage& message) {
        std::fprintf(stderr, "box: %s\n", message.text.left(200).toLocal8Bit().constData());
    });

    QTemporaryDir temp;
    const std::string root = temp.path().toStdString();
    if (!MakeSources(QCoreApplication::applicationDirPath() + "/codecs/coder", root)) {
        std::fprintf(stderr, "the encoder made no test file\n");
        return 1;
    }
    const std::string flat = root + "/flat";
    fs::create_directory(flat);
    for (int i = 0; i < files; ++i) Link(root, flat + "/track " + std::to_string(i), i);
    const std::string tree = root + "/tree";
    for (int i = 0; i < folders; ++i) {
        const std::string folder =
            tree + "/group " + std::to_string(i / 100) + "/album " + std::to_string(i % 100);
        fs::create_directories(folder);
        Link(root, folder + "/01 track", i);
    }

    std::printf("flat: %d files in one folder; tree: %d folders with one file each; load %s\n",
                files, folders, Load().c_str());
    std::vector<qint64> flatWall, flatStall, treeWall, treeStall, idleStall;
    for (int round = 1; round <= rounds; ++round) {
        const Figures f = AddFolder(flat);
        const Figures t = AddFolder(tree);
        idleStall.push_back(IdleStall());
        std::printf(
            "round %d: flat %7lld ms wall, %5lld ms longest stall, %6d rows | tree %7lld ms "
            "wall, %5lld ms longest stall, %6d rows | idle %4lld ms longest stall\n",
            round, f.wallMs, f.stallMs, f.rows, t.wallMs, t.stallMs, t.rows, idleStall.back());
        std::fflush(stdout);
        flatWall.push_back(f.wallMs);
        flatStall.push_back(f.stallMs);
        treeWall.push_back(t.wallMs);
        treeStall.push_back(t.stallMs);
    }
    std::printf(
        "median: flat %lld ms wall, %lld ms longest stall; tree %lld ms wall, %lld ms longest "
        "stall; idle %lld ms longest stall; load after %s\n",
        Median(flatWall), Median(flatStall), Median(treeWall), Median(treeStall), Median(idleStall),
        Load().c_str());
    return 0;
}
