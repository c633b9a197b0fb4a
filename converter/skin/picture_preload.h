#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "converter/skin/bitmap_ex.h"

// Pictures decoded ahead of their first use, on a thread of their own, so that
// reading them overlaps the rest of the window's start-up. LoadImageFile hands a
// preloaded picture out once, instead of reading its file; later loads read the
// file again. One preload runs at a time.
class CPicturePreload {
public:
    // `listFiles` runs on the preload's thread and names the files, as
    // LoadImageFile will be given them, in the order they are wanted.
    explicit CPicturePreload(std::function<std::vector<QString>()> listFiles);
    // Stops and waits for the thread; pictures not taken by then are dropped.
    ~CPicturePreload();
    CPicturePreload(const CPicturePreload&) = delete;
    CPicturePreload& operator=(const CPicturePreload&) = delete;

    // The listed files whose pictures have not been taken, once they are known.
    std::vector<QString> Untaken() const;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The preloaded picture of `path`, waiting while it is still being decoded;
// nothing when it was not preloaded or has been taken already.
std::optional<CBitmapEx> TakePreloadedPicture(const QString& path);
