// Usage: probe_add_bench [FILES] [ROUNDS] [PROBES_AT_ONCE]
// Adds FILES short media files to the task list, ROUNDS times each way, in turn:
//   inside:   the window's way, probes on probe threads (one per core), rows in
//             adding order, each probe reading the file in this process;
//   external: the same, each probe asking the encoder (its report on the file);
//   serial:   (only with BENCH_SERIAL=1) every file probed on the interface
//             thread, one after the other.
// For each run: the wall time until the last row is in, and the longest stall
// of the interface thread (the longest gap between two ticks of a 5 ms timer,
// or between the add and the first tick). Prints every run and the medians.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "bench/stall_meter.h"
#include "converter/engine/probe/media_probe.h"
#include "converter/shell/tasks/task_list_pane.h"
#include "converter/skin/column_tree_ctrl.h"
#include "platform/program_folder.h"

namespace {

struct Figures {
    qint64 wallMs = 0;
    qint64 stallMs = 0;
    qint64 probeMs = 0;  // the probes' own durations, summed
};

// The engine's probe, timed: in this process or by the encoder.
std::atomic<qint64> probeNs{0};
engine::ProbeOutcome TimedProbe(const std::string& path, bool external) {
    QElapsedTimer clock;
    clock.start();
    engine::ProbeOutcome result =
        external ? engine::ProbeMediaExternally(path) : engine::ProbeMediaFully(path);
    probeNs += clock.nsecsElapsed();
    return result;
}

int parallel = ProbeWorkers::DefaultParallel();

Figures RunParallel(const QStringList& paths, bool external) {
    CColumnTreeCtrl list;
    CTaskListPane pane(
        &list, nullptr, nullptr,
        [external](const std::string& path, std::stop_token) { return TimedProbe(path, external); },
        parallel);
    pane.SetUp();
    StallMeter meter;
    QElapsedTimer wall;
    probeNs = 0;
    meter.Start();
    wall.start();
    pane.AddFiles(paths);
    // The window's own event loop, left when the last row is in (as Start waits).
    if (pane.IsProbing()) {
        QEventLoop loop;
        pane.WhenIdle([&loop] { loop.quit(); });
        loop.exec();
    }
    Figures figures{wall.elapsed(), meter.Stop(), probeNs / 1000000};
    if (pane.RowCount() != paths.size()) std::fprintf(stderr, "parallel: rows missing\n");
    return figures;
}

Figures RunSerial(const QStringList& paths) {
    CColumnTreeCtrl list;
    CTaskListPane pane(&list, nullptr, nullptr);
    pane.SetUp();
    StallMeter meter;
    QElapsedTimer wall;
    probeNs = 0;
    meter.Start();
    wall.start();
    QCoreApplication::processEvents();
    // The whole add on the interface thread: nothing else runs meanwhile.
    for (const QString& path : paths) {
        const std::string text = TimedProbe(QFile::encodeName(path).toStdString(), true).length;
        auto* row = new QTreeWidgetItem(list.GetTree());
        list.SetCellText(row, 0, path);
        list.SetCellText(row, 1, QString::fromStdString(text));
    }
    QCoreApplication::processEvents();
    return {wall.elapsed(), meter.Stop(), probeNs / 1000000};
}

qint64 Median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    if (argc > 3) parallel = std::max(1, atoi(argv[3]));
    const QString coder = QCoreApplication::applicationDirPath() + "/codecs/coder";
    platform::SetProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    if (qgetenv("QUILLON_PROBE") == "external" || engine::LoadedInProcessProbe() == nullptr) {
        std::fprintf(stderr, "the probe inside the program cannot be loaded\n");
        return 1;
    }

    QTemporaryDir folder;
    const QString first = folder.filePath("tone 0.wav");
    QProcess make;
    make.start(coder, {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=2", first});
    if (!make.waitForFinished(60000) || make.exitCode() != 0) {
        std::fprintf(stderr, "the encoder made no test file\n");
        return 1;
    }
    QStringList paths{first};
    for (int i = 1; i < files; ++i) {
        const QString copy = folder.filePath(QStringLiteral("tone %1.wav").arg(i));
        QFile::copy(first, copy);
        paths << copy;
    }

    const bool serial = qgetenv("BENCH_SERIAL") == "1";
    std::printf("%d files of 2 s, %d rounds, %d probes at once\n", files, rounds, parallel);
    std::vector<qint64> wallI, stallI, wallE, stallE, wallS, stallS;
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        // In turn, so that a drift of the machine's speed touches each way.
        const Figures i = RunParallel(paths, false);
        const Figures e = RunParallel(paths, true);
        std::printf(
            "round %d: inside %6lld ms wall, %5lld ms longest stall, %6lld ms in probes "
            "| external %6lld ms wall, %5lld ms longest stall, %6lld ms in probes",
            round, i.wallMs, i.stallMs, i.probeMs, e.wallMs, e.stallMs, e.probeMs);
        wallI.push_back(i.wallMs);
        stallI.push_back(i.stallMs);
        wallE.push_back(e.wallMs);
        stallE.push_back(e.stallMs);
        ratios.push_back(static_cast<double>(e.wallMs) / std::max<qint64>(1, i.wallMs));
        if (serial) {
            const Figures s = RunSerial(paths);
            std::printf(" | serial %6lld ms wall, %6lld ms longest stall", s.wallMs, s.stallMs);
            wallS.push_back(s.wallMs);
            stallS.push_back(s.stallMs);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "median: inside %lld ms wall, %lld ms longest stall; external %lld ms wall, %lld ms "
        "longest stall; wall external/inside %.2fx\n",
        Median(wallI), Median(stallI), Median(wallE), Median(stallE), ratios[ratios.size() / 2]);
    if (serial) {
        std::printf(
            "serial (external, on the interface thread): %lld ms wall, %lld ms longest stall\n",
            Median(wallS), Median(stallS));
    }
    return 0;
}
