/*
 * Runs one background preload of skin pictures and lets loaders take its results. The constructor
 * resets a process-wide map and starts a thread that lists the files, records each as pending,
 * then decodes them one by one. TakePreloadedPicture waits until the list is known and its entry
 * is settled, then moves the picture out. One mutex guards all shared state, and the condition
 * variable is notified after the listing and after each decode. The destructor stops the thread,
 * joins it, then drops whatever is left.
 */
#include "converter/skin/picture_preload.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "converter/skin/image_file.h"

namespace {

// What the running preload has announced and decoded. A listed picture without
// a value is still being decoded.
struct Shared {
    // Guards every field below; `changed` is notified whenever `listed` or any entry changes.
    std::mutex mutex;
    std::condition_variable changed;
    bool active = false;  // a preload runs or holds pictures
    bool listed = false;  // its files are known
    std::map<QString, std::optional<CBitmapEx>> pictures;
};

Shared& State() {
    static Shared shared;
    return shared;
}

}  // namespace

// The state is marked active before the thread starts, so a taker that calls right after
// construction waits for the listing instead of returning nothing.
CPicturePreload::CPicturePreload(std::function<std::vector<QString>()> listFiles) {
    Shared& shared = State();
    {
        std::lock_guard lock(shared.mutex);
        shared.active = true;
        shared.listed = false;
        shared.pictures.clear();
    }
    m_thread = std::thread([this, listFiles = std::move(listFiles), &shared] {
        const std::vector<QString> files = listFiles();
        {
            std::lock_guard lock(shared.mutex);
            // A path listed twice gets one entry, and only the first decode to finish fills it.
            for (const QString& file : files) shared.pictures.emplace(file, std::nullopt);
            shared.listed = true;
        }
        shared.changed.notify_all();
        for (const QString& file : files) {
            // A stopped preload still settles every listed picture, so no taker waits on.
            CBitmapEx picture = m_stop ? CBitmapEx() : DecodeImageFile(file);
            {
                std::lock_guard lock(shared.mutex);
                const auto entry = shared.pictures.find(file);
                // The entry can be gone: with a duplicate path, the first decode may already have
                // been taken and erased when the second finishes.
                if (entry != shared.pictures.end() && !entry->second)
                    entry->second = std::move(picture);
            }
            shared.changed.notify_all();
        }
    });
}

// Joining first lets every listed entry settle, so takers still waiting wake before the map is
// cleared.
CPicturePreload::~CPicturePreload() {
    m_stop = true;
    m_thread.join();
    Shared& shared = State();
    std::lock_guard lock(shared.mutex);
    shared.active = false;
    shared.pictures.clear();
}

std::vector<QString> CPicturePreload::Untaken() const {
    Shared& shared = State();
    std::unique_lock lock(shared.mutex);
    // The paths come back in the map's sorted order, not the listing order, and include entries
    // still being decoded.
    shared.changed.wait(lock, [&shared] { return shared.listed; });
    std::vector<QString> files;
    for (const auto& [file, picture] : shared.pictures) files.push_back(file);
    return files;
}

std::optional<CBitmapEx> TakePreloadedPicture(const QString& path) {
    Shared& shared = State();
    std::unique_lock lock(shared.mutex);
    // With no preload, it returns at once and the caller reads the file itself.
    if (!shared.active) return std::nullopt;
    shared.changed.wait(lock, [&shared] { return shared.listed; });
    auto entry = shared.pictures.find(path);
    if (entry == shared.pictures.end()) return std::nullopt;
    // The entry is looked up again on each wake because another taker may have erased it, which
    // would leave the old iterator dangling.
    shared.changed.wait(lock, [&] {
        entry = shared.pictures.find(path);
        return entry == shared.pictures.end() || entry->second.has_value();
    });
    if (entry == shared.pictures.end()) return std::nullopt;
    std::optional<CBitmapEx> picture = std::move(entry->second);
    shared.pictures.erase(entry);
    return picture;
}
