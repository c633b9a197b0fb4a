// Progress figures from a time position, and the figures of a task of a plan.

#include <gtest/gtest.h>

#include <cmath>

#include "converter/engine/batch/task_progress.h"
#include "engine_test_support.h"

namespace engine {
namespace {

TEST(ComputeProgressTest, Figures) {
    const struct {
        int32_t clip;
        double position;
        uint32_t elapsed;
        int current, count;
        int64_t remaining;
        int file, batch;
    } cases[] = {
        {100, 25, 10000, 1, 4, 30000, 25, 6},
        {100, 25, 10000, 2, 4, 30000, 25, 31},
        {100, 0, 10000, 1, 1, 0, 0, 0},
        // A little beyond the clip: the file figure passes 100, nothing is left.
        {100, 102.5, 40000, 1, 1, 0, 102, 100},
        // Far beyond its probed length (VBR without a header) a file still
        // counts only its own share of the batch.
        {100, 400, 40000, 1, 4, 0, 400, 25},
        {100, 400, 40000, 2, 4, 0, 400, 50},
        {100, 100, 40000, 3, 3, 0, 100, 100},
        // The encoder's first position can be a little below zero.
        {100, -0.02, 50, 1, 2, 0, 0, 0},
        // Unknown or empty clip length: no percentage and no remaining time.
        {0, 12.5, 5000, 2, 4, -1, -1, 25},
        {-145, 12.5, 5000, 1, 1, -1, -1, 0},
        // A position so small that the clip is an infinite multiple of it, at the
        // very start, or no number at all: nothing is known to remain.
        {100, 1e-310, 0, 1, 1, 0, 0, 0},
        {100, std::nan(""), 3000, 2, 2, 0, 0, 50},
    };
    for (const auto& c : cases) {
        const ProgressFigures figures =
            ComputeProgress(c.clip, c.position, c.elapsed, c.current, c.count);
        EXPECT_EQ(figures.elapsedMs, c.elapsed) << c.clip << " " << c.position;
        EXPECT_EQ(figures.remainingMs, c.remaining) << c.clip << " " << c.position;
        EXPECT_EQ(figures.filePercent, c.file) << c.clip << " " << c.position;
        EXPECT_EQ(figures.batchPercent, c.batch) << c.clip << " " << c.position;
    }
}

// The batch figure is the formula (file % / 100 + current - 1) * 100 / count,
// truncated; it is computed in whole percentages. Over every file figure and
// place in batches of up to 12 tasks both give the same value, where the
// formula is taken exactly (a double may land just below a whole number:
// 0.29 * 100 is 28.999..., which the formula means as 29).
TEST(ComputeProgressTest, BatchFigureIsTheFormulasValue) {
    for (int count = 1; count <= 12; ++count) {
        for (int current = 1; current <= count; ++current) {
            for (int file = 0; file <= 100; ++file) {
                const double formula = (file / 100.0 + (current - 1)) * 100.0 / count;
                const int expected = static_cast<int>(std::trunc(formula + 1e-9));
                const ProgressFigures figures = ComputeProgress(100, file, 1000, current, count);
                ASSERT_EQ(figures.filePercent, file);
                ASSERT_EQ(figures.batchPercent, expected)
                    << file << "% of " << current << "/" << count;
            }
        }
    }
}

TEST(ReportProgressTest, StandInLengthGivesNoRemainingTime) {
    // The probe's "00:05:00" for an unknown length is no length to count with,
    // unless the user's own end time sets the clip.
    CMediaRecord task("/a.mka", "00:05:00");
    task.lengthUnknown = true;
    const ConversionPlan plan = MakeConversionPlan({&task}, "/out", enginetest::MakeProfile());
    enginetest::RecordingObserver observer;
    ReportTaskProgress(plan, 1, 0, 30, 10000, observer);
    task.trimEnd = "00:01:00";
    ReportTaskProgress(plan, 1, 0, 30, 10000, observer);
    const auto progresses = observer.Progresses();
    ASSERT_EQ(progresses.size(), 2u);
    EXPECT_EQ(progresses[0].elapsedMs, 10000);
    EXPECT_EQ(progresses[0].remainingMs, -1);
    EXPECT_EQ(progresses[0].filePercent, -1);
    EXPECT_EQ(progresses[1].remainingMs, 10000);
    EXPECT_EQ(progresses[1].filePercent, 50);
}

TEST(ReportProgressTest, UsesTheClipOfTheTaskItIsTold) {
    CMediaRecord first("/a.wav", "00:01:40");
    CMediaRecord second("/b.wav", "00:10:00");
    second.trimEnd = "00:01:40";  // clip 100 s
    const ConversionPlan plan =
        MakeConversionPlan({&first, &second}, "/out", enginetest::MakeProfile());
    enginetest::RecordingObserver observer;
    ReportTaskProgress(plan, 2, 0, 25, 10000, observer);
    const auto progresses = observer.Progresses();
    ASSERT_EQ(progresses.size(), 1u);
    EXPECT_EQ(progresses[0].remainingMs, 30000);
    EXPECT_EQ(progresses[0].filePercent, 25);
    EXPECT_EQ(progresses[0].batchPercent, 62);
}

}  // namespace
}  // namespace engine
