/*
 * Builds a ConversionPlan and derives its output paths: the folder with its trailing slash and,
 * for a task, the target name before any "(n)".
 */
#include "converter/engine/batch/conversion_plan.h"

#include <utility>

#include "converter/engine/output/output_folders.h"
#include "presetlib/record_text.h"

namespace engine {

CMediaRecord* ConversionPlan::Task(int number) const {
    // Numbers are 1-based: 1 gives tasks[0], while 0 or a number past the end gives nullptr.
    if (number < 1 || number > static_cast<int>(tasks.size())) return nullptr;
    return tasks[static_cast<std::size_t>(number - 1)];
}

ConversionPlan MakeConversionPlan(std::vector<CMediaRecord*> tasks, std::string outputFolder,
                                  const ProfileRecord& profile) {
    ConversionPlan plan;
    plan.tasks = std::move(tasks);
    plan.outputFolder = std::move(outputFolder);
    plan.profile = profile;
    return plan;
}

std::string OutputFolderPath(const ConversionPlan& plan) {
    return FolderWithSlash(plan.outputFolder);
}

std::string OutputTarget(const ConversionPlan& plan, const CMediaRecord& task) {
    // For example, folder "out", relative name "a/b" and format text "mp3" give "out/a/b.mp3".
    return OutputFolderPath(plan) + OutputRelativeName(plan.naming, task) + "." +
           FieldText(plan.profile.format);
}

}  // namespace engine
