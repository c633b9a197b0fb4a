// The worker with a naming choice, against a stand-in encoder, run through the
// runner: outputs in folders below the output folder, outputs that exist
// already, and sources of a batch that share an output name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "batch_run.h"
#include "converter/engine/batch/parallel_runner.h"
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
        // The added folder is music, so the folders kept below it for this source are Band/Album.
        task_.addedFolder = temp_.Path() + "music";
        plan_ = MakeConversionPlan({&task_}, out_, enginetest::MakeProfile());
        // Writes the output; `ran` tells that it ran.
        Coder("echo data > \"$out\"\n");
    }
    // Resets the program folder after every test, so a folder set during one test does not carry
    // into the next.
    void TearDown() override { platform::SetProgramFolder(""); }

    // The script first sets out to its last argument, which is where the tests expect the output.
    // It then touches the ran mark in the temp folder, and only after that runs body.
    void Coder(const std::string& body) {
        InstallFakeCoder(temp_.Path(),
                         "for a; do out=$a; done\ntouch '" + temp_.Path() + "ran'\n" + body);
    }
    // The mark is never removed within a test, so this tells whether any run so far started the
    // script.
    bool EncoderRan() const { return enginetest::FileExists(temp_.Path() + "ran"); }
    // Runs the plan through the runner; the task's result.
    TaskResult Convert() {
        // A new recorder is made for each run, so calls_ and the results hold only this run's
        // reports.
        RunRecorder recorder;
        enginetest::RunOneJob(plan_, recorder);
        calls_ = recorder.Calls();
        const std::vector<TaskResult> results = recorder.Results();
        // The plan has one task, so any other count is a failure. The empty TaskResult returned
        // then makes the caller's checks fail instead of reading past the vector.
        if (results.size() != 1) {
            ADD_FAILURE() << results.size() << " tasks ended";
            return {};
        }
        return results[0];
    }

    TempFolder temp_;
    std::string out_;
    // Made with an empty source path and a four-second length. SetUp fills in the path before the
    // plan is built from it.
    CMediaRecord task_{"", "00:00:04"};
    // Built once in SetUp. A test may change its naming between Convert calls, and each run uses
    // the naming as it then stands.
    ConversionPlan plan_;
    std::vector<std::string> calls_;  // what the last run told
};

// With folders kept, the source's place below music (Band/Album) is made again below out. The
// output name takes the profile's .mp3 extension.
TEST_F(NamingWorkerTest, KeptFoldersAreMadeBelowTheOutputFolder) {
    plan_.naming.keepFolders = true;
    const TaskResult result = Convert();
    EXPECT_EQ(result.status, TaskStatus::kDone);
    EXPECT_FALSE(result.skipped);
    EXPECT_EQ(task_.outputPath, out_ + "/Band/Album/a.mp3");
    EXPECT_EQ(ReadFile(task_.outputPath), "data\n");
    // Only the output is left in that folder, so nothing unfinished stays beside it.
    EXPECT_EQ(FilesIn(out_ + "/Band/Album"), std::vector<std::string>{"a.mp3"});

    // A file where a folder should go fails the task, and leaves that file alone.
    plan_.naming.keepFolders = false;
    // The pattern turns the source's name into a folder holding a file x, so out/a has to be a
    // folder.
    plan_.naming.pattern = "{name}/x";
    // A plain file already at out/a makes that folder impossible to create.
    WriteFile(out_ + "/a", "not a folder");
    const TaskResult blocked = Convert();
    EXPECT_EQ(blocked.status, TaskStatus::kEncoderFailed);
    EXPECT_EQ(blocked.cause, FailureCause::kCannotCreateFolder);
    // The cause names the file that is in the way, not the output that was wanted.
    EXPECT_EQ(blocked.causeDetail.path, out_ + "/a");
    EXPECT_EQ(ReadFile(out_ + "/a"), "not a folder");
}

TEST_F(NamingWorkerTest, AnExistingOutputIsSkippedOrNumbered) {
    // A file already sits at out/a.mp3 before any run.
    WriteFile(out_ + "/a.mp3", "earlier");
    plan_.naming.whenExists = ExistingOutput::kSkip;
    const TaskResult skipped = Convert();
    EXPECT_EQ(skipped.status, TaskStatus::kDone);
    EXPECT_TRUE(skipped.skipped);
    // Skipping happens before the encoder starts, so the ran mark never appears.
    EXPECT_FALSE(EncoderRan());
    EXPECT_EQ(task_.outputPath, out_ + "/a.mp3");
    EXPECT_EQ(ReadFile(out_ + "/a.mp3"), "earlier");
    // A skipped task still gets its start and end reports, and the batch then reports its finish.
    EXPECT_EQ(calls_, (std::vector<std::string>{"started", "ended", "finished"}));
    // The log names the kept file in brackets.
    EXPECT_NE(
        enginetest::ReadLog(temp_.Path()).find("Skipped, the output exists: [" + out_ + "/a.mp3]"),
        std::string::npos);

    // With the same plan and the same existing file, numbering picks the first free name,
    // a(1).mp3, and the earlier file stays.
    plan_.naming.whenExists = ExistingOutput::kAddNumber;
    const TaskResult numbered = Convert();
    EXPECT_FALSE(numbered.skipped);
    EXPECT_EQ(task_.outputPath, out_ + "/a(1).mp3");
    EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"a(1).mp3", "a.mp3"}));
}

TEST_F(NamingWorkerTest, AnOutputPublishedMeanwhileByAnotherRunIsKept) {
    // Another machine finishes the same file while this one converts it.
    plan_.naming.whenExists = ExistingOutput::kSkip;
    // The script writes its own output to $out, then puts another file straight at out/a.mp3, as a
    // run that finished first would.
    Coder("echo ours > \"$out\"\necho theirs > '" + out_ + "/a.mp3'\n");
    const TaskResult result = Convert();
    EXPECT_EQ(result.status, TaskStatus::kDone);
    // Finding the name taken when publishing counts as skipped, even though the encoder ran. The
    // other file's content is the one kept.
    EXPECT_TRUE(result.skipped);
    EXPECT_TRUE(EncoderRan());
    EXPECT_EQ(ReadFile(out_ + "/a.mp3"), "theirs\n");
    EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"a.mp3"});  // no unfinished file left
}

// A batch whose sources share output names: a 2-disc album named by its tags
// (both discs open with "01 Intro"), or two "01 Intro" files converted flat.
class SharedNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        out_ = temp_.Path() + "out";
        std::filesystem::create_directories(out_);
        // The script writes its third argument, the source path, into the output, so each output
        // shows which source made it.
        InstallFakeCoder(temp_.Path(), "for a; do out=$a; done\necho \"$3\" > \"$out\"\n");
    }
    void TearDown() override { platform::SetProgramFolder(""); }

    void AddSource(const std::string& path, const MediaTags& tags) {
        // Every source lies under the temp folder with a four-second length. The title is the
        // path's stem, e.g. 01 Intro for CD1/01 Intro.flac.
        auto record = std::make_unique<CMediaRecord>(temp_.Path() + path, "00:00:04");
        record->title = std::filesystem::path(path).stem();
        record->tags = tags;
        records_.push_back(std::move(record));
    }
    // Makes six sources in list order, from CD1/01 Intro.flac to CD2/03 Sleep.flac. Both discs'
    // first track has the title Intro and track 1, so the album pattern gives both the name 01
    // Intro.
    void AddTwoDiscAlbum() {
        const char* titles[2][3] = {{"Intro", "Rise", "Fall"}, {"Intro", "Wake", "Sleep"}};
        for (int disc = 1; disc <= 2; ++disc) {
            for (int track = 1; track <= 3; ++track) {
                const std::string title = titles[disc - 1][track - 1];
                // The track tag is written as 1, 2 and 3, yet the names expected later start with
                // 01, 02 and 03.
                AddSource("CD" + std::to_string(disc) + "/0" + std::to_string(track) + " " + title +
                              ".flac",
                          {{"artist", "Band"},
                           {"album", "Album"},
                           {"disc", std::to_string(disc)},
                           {"track", std::to_string(track)},
                           {"title", title}});
            }
        }
    }
    // Runs every source with `jobs` at once; what became of each, in list order.
    std::vector<OutcomeKind> Convert(ExistingOutput whenExists, const std::string& pattern,
                                     int jobs) {
        std::vector<CMediaRecord*> tasks;
        for (const auto& record : records_) tasks.push_back(record.get());
        ConversionPlan plan = MakeConversionPlan(tasks, out_, enginetest::MakeProfile());
        plan.naming = {false, pattern, whenExists};
        RunRecorder recorder;
        // A new runner is made for each call. Its outcomes come back in list order, whichever task
        // finished first.
        ParallelRunner runner(plan, recorder);
        EXPECT_TRUE(runner.Start(jobs));
        EXPECT_EQ(runner.Wait(), BatchStep::kCompleted);
        std::vector<OutcomeKind> kinds;
        for (const TaskOutcome& outcome : runner.Outcomes()) kinds.push_back(outcome.kind);
        return kinds;
    }
    // The sources whose output is in `folder` (the stand-in encoder writes the source's path).
    std::vector<std::string> SourcesIn(const std::string& folder) {
        std::vector<std::string> sources;
        for (const std::string& name : FilesIn(folder)) {
            // Each file holds a source path plus the newline echo added. The newline is dropped
            // and the temp folder prefix is cut off.
            std::string source = ReadFile(folder + "/" + name);
            if (!source.empty()) source.pop_back();
            sources.push_back(source.substr(temp_.Path().size()));
        }
        // Sorted, so the check does not depend on which output got which name.
        std::sort(sources.begin(), sources.end());
        return sources;
    }

    TempFolder temp_;
    std::string out_;
    std::vector<std::unique_ptr<CMediaRecord>> records_;
};

// Runs both choices for an existing output, each with one job and with three. Names shared inside
// the batch never cause a skip, because nothing existed before the batch.
TEST_F(SharedNamesTest, EverySourceHasItsOutputWithOrWithoutSkipping) {
    const std::string album = "{artist}/{album}/{track} {title}";
    for (const ExistingOutput whenExists : {ExistingOutput::kSkip, ExistingOutput::kAddNumber}) {
        for (const int jobs : {1, 3}) {
            SCOPED_TRACE(testing::Message()
                         << "skip " << (whenExists == ExistingOutput::kSkip) << ", jobs " << jobs);
            // out is emptied each round, so a skip round never finds the previous round's outputs.
            std::filesystem::remove_all(out_);
            std::filesystem::create_directories(out_);
            records_.clear();
            AddTwoDiscAlbum();
            EXPECT_EQ(Convert(whenExists, album, jobs),
                      std::vector<OutcomeKind>(6, OutcomeKind::kConverted));
            // In list order, disc 1's intro comes first and keeps 01 Intro.mp3. Disc 2's intro
            // gets 01 Intro(1).mp3.
            EXPECT_EQ(FilesIn(out_ + "/Band/Album"),
                      (std::vector<std::string>{"01 Intro(1).mp3", "01 Intro.mp3", "02 Rise.mp3",
                                                "02 Wake.mp3", "03 Fall.mp3", "03 Sleep.mp3"}));
            EXPECT_EQ(ReadFile(out_ + "/Band/Album/01 Intro(1).mp3"),
                      temp_.Path() + "CD2/01 Intro.flac\n");

            // Removing Band leaves only this pass's flat outputs in out for SourcesIn.
            std::filesystem::remove_all(out_ + "/Band");
            records_.clear();
            // Two untagged sources share the name 01 Intro.wav in folders a and b, and they are
            // named with an empty pattern.
            AddSource("a/01 Intro.wav", {});
            AddSource("b/01 Intro.wav", {});
            EXPECT_EQ(Convert(whenExists, "", jobs),
                      std::vector<OutcomeKind>(2, OutcomeKind::kConverted));
            // Each source has its own output, whichever name it got.
            EXPECT_EQ(SourcesIn(out_),
                      (std::vector<std::string>{"a/01 Intro.wav", "b/01 Intro.wav"}));
        }
    }
}

TEST_F(SharedNamesTest, SkippingLeavesOnlyWhatWasThereBeforeTheBatch) {
    AddTwoDiscAlbum();
    const std::string album = "{artist}/{album}/{track} {title}";
    // The first run, with two jobs, makes all six outputs.
    ASSERT_EQ(Convert(ExistingOutput::kSkip, album, 2),
              std::vector<OutcomeKind>(6, OutcomeKind::kConverted));
    // The same batch again: every output is there, nothing is made twice.
    EXPECT_EQ(Convert(ExistingOutput::kSkip, album, 2),
              std::vector<OutcomeKind>(6, OutcomeKind::kSkipped));
    // The skipped second run leaves exactly the six files from the first run.
    EXPECT_EQ(FilesIn(out_ + "/Band/Album").size(), 6u);
    // Disc 2's intro went missing: only it is converted again, under its own name.
    std::filesystem::remove(out_ + "/Band/Album/01 Intro(1).mp3");
    const std::vector<OutcomeKind> third = Convert(ExistingOutput::kSkip, album, 2);
    EXPECT_EQ(std::count(third.begin(), third.end(), OutcomeKind::kSkipped), 5);
    // Index 3 is disc 2's intro, since disc 1's three tracks come first. It gets 01 Intro(1).mp3
    // again, because 01 Intro.mp3 exists and belongs to disc 1's skipped intro.
    EXPECT_EQ(third[3], OutcomeKind::kConverted);
    EXPECT_EQ(ReadFile(out_ + "/Band/Album/01 Intro(1).mp3"), temp_.Path() + "CD2/01 Intro.flac\n");
    // No new number was taken, so the folder still holds six files.
    EXPECT_EQ(FilesIn(out_ + "/Band/Album").size(), 6u);
}

}  // namespace
}  // namespace engine
