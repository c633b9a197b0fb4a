// The worker with a naming choice, against a stand-in encoder, run through the
// runner with one job: outputs in folders below the output folder, and outputs
// that exist already.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch_run.h"
#include "converter/engine/probe/media_probe.h"
#include "engine_test_support.h"
#include "platform/program_folder.h"

namespace engine {
namespace {

using enginetest::FilesIn;
using enginetest::InstallFakeCoder;
using enginetest::RunRecorder;

class NamingWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        out_ = temp_.Path() + "out";
        std::filesystem::create_directories(out_);
        task_.sourcePath = temp_.Path() + "music/Band/Album/a.wav";
        task_.title = "a";
        task_.addedFolder = temp_.Path() + "music";
        plan_ = MakeConversionPlan({&task_}, out_, enginetest::MakeProfile());
        // Writes the output; `ran` tells that it ran.
        Coder("echo data > \"$out\"\n");
    }
    void TearDown() override { platform::SetProgramFolder(""); }

    void Coder(const std::string& body) {
        InstallFakeCoder(temp_.Path(),
                         "for a; do out=$a; done\ntouch '" + temp_.Path() + "ran'\n" + body);
    }
    bool EncoderRan() const { return enginetest::FileExists(temp_.Path() + "ran"); }
    // Runs the plan through the runner; the task's result.
    TaskResult Convert() {
        RunRecorder recorder;
        enginetest::RunOneJob(plan_, recorder);
        calls_ = recorder.Calls();
        const std::vector<TaskResult> results = recorder.Results();
        if (results.size() != 1) {
            ADD_FAILURE() << results.size() << " tasks ended";
            return {};
        }
        return results[0];
    }

    TempFolder temp_;
    std::string out_;
    CMediaRecord task_{"", "00:00:04"};
    ConversionPlan plan_;
    std::vector<std::string> calls_;  // what the last run told
};

TEST_F(NamingWorkerTest, KeptFoldersAreMadeBelowTheOutputFolder) {
    plan_.naming.keepFolders = true;
    const TaskResult result = Convert();
    EXPECT_EQ(result.status, TaskStatus::kDone);
    EXPECT_FALSE(result.skipped);
    EXPECT_EQ(task_.outputPath, out_ + "/Band/Album/a.mp3");
    EXPECT_EQ(ReadFile(task_.outputPath), "data\n");
    EXPECT_EQ(FilesIn(out_ + "/Band/Album"), std::vector<std::string>{"a.mp3"});

    // A file where a folder should go fails the task, and leaves that file alone.
    plan_.naming.keepFolders = false;
    plan_.naming.pattern = "{name}/x";
    WriteFile(out_ + "/a", "not a folder");
    const TaskResult blocked = Convert();
    EXPECT_EQ(blocked.status, TaskStatus::kEncoderFailed);
    EXPECT_EQ(blocked.cause, FailureCause::kCannotCreateFolder);
    EXPECT_EQ(blocked.causeDetail.path, out_ + "/a");
    EXPECT_EQ(ReadFile(out_ + "/a"), "not a folder");
}

TEST_F(NamingWorkerTest, AnExistingOutputIsSkippedOrNumbered) {
    WriteFile(out_ + "/a.mp3", "earlier");
    plan_.naming.whenExists = ExistingOutput::kSkip;
    const TaskResult skipped = Convert();
    EXPECT_EQ(skipped.status, TaskStatus::kDone);
    EXPECT_TRUE(skipped.skipped);
    EXPECT_FALSE(EncoderRan());
    EXPECT_EQ(task_.outputPath, out_ + "/a.mp3");
    EXPECT_EQ(ReadFile(out_ + "/a.mp3"), "earlier");
    EXPECT_EQ(calls_, (std::vector<std::string>{"started", "ended", "finished"}));
    EXPECT_NE(
        enginetest::ReadLog(temp_.Path()).find("Skipped, the output exists: [" + out_ + "/a.mp3]"),
        std::string::npos);

    plan_.naming.whenExists = ExistingOutput::kAddNumber;
    const TaskResult numbered = Convert();
    EXPECT_FALSE(numbered.skipped);
    EXPECT_EQ(task_.outputPath, out_ + "/a(1).mp3");
    EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"a(1).mp3", "a.mp3"}));
}

TEST_F(NamingWorkerTest, AnOutputPublishedMeanwhileByAnotherRunIsKept) {
    // Another machine finishes the same file while this one converts it.
    plan_.naming.whenExists = ExistingOutput::kSkip;
    Coder("echo ours > \"$out\"\necho theirs > '" + out_ + "/a.mp3'\n");
    const TaskResult result = Convert();
    EXPECT_EQ(result.status, TaskStatus::kDone);
    EXPECT_TRUE(result.skipped);
    EXPECT_TRUE(EncoderRan());
    EXPECT_EQ(ReadFile(out_ + "/a.mp3"), "theirs\n");
    EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"a.mp3"});  // no unfinished file left
}

}  // namespace
}  // namespace engine
