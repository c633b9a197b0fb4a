/*
 * Hands the media library a file through its own read and seek callbacks, not by name. The
 * constructor wraps the descriptor from platform::OpenRegularFile in an AVIOContext whose opaque
 * pointer is this object, so the object must outlive every user of Context().
 */
#include "converter/engine/probe/probe_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/regular_file.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace engine {
namespace {

// The library's own buffer for a local file.
constexpr int kBufferBytes = 32768;

}  // namespace

ProbeInput::ProbeInput(const std::string& path, int64_t budgetBytes, ShouldEnd shouldEnd)
    : budget_(budgetBytes), shouldEnd_(std::move(shouldEnd)) {
    fd_ = platform::OpenRegularFile(path);
    if (fd_ < 0) {
        openError_ = AVERROR(errno);
        return;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer != nullptr) {
        context_ = avio_alloc_context(buffer, kBufferBytes, 0, this, Read, nullptr, Seek);
    }
    // If either allocation fails, the constructor ends here. A buffer that the context never took
    // is freed at once, which leaves Context() null and OpenError() ENOMEM.
    if (context_ == nullptr) {
        av_free(buffer);
        openError_ = AVERROR(ENOMEM);
    }
}

ProbeInput::~ProbeInput() {
    // The context may swap its buffer while reading, so the buffer freed is its current one, not
    // the one allocated; avio_context_free does not free it.
    if (context_ != nullptr) av_freep(&context_->buffer);
    avio_context_free(&context_);
    if (fd_ >= 0) close(fd_);
}

int ProbeInput::Read(void* opaque, uint8_t* buffer, int size) {
    auto* input = static_cast<ProbeInput*>(opaque);
    if (input->shouldEnd_ && input->shouldEnd_()) return AVERROR_EXIT;
    // Example: with a 64 MiB budget, 8,864 bytes left and a 32768-byte request, 8,864 bytes are
    // read. The next call finds nothing left, marks the budget spent and reports end of file.
    const int64_t left = input->budget_ - input->bytesRead_;
    if (left <= 0) {
        input->budgetSpent_ = true;
        return AVERROR_EOF;
    }
    const auto wanted = static_cast<std::size_t>(std::min<int64_t>(size, left));
    ssize_t got = 0;
    do {
        got = read(input->fd_, buffer, wanted);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return AVERROR(errno);
    if (got == 0) return AVERROR_EOF;
    input->bytesRead_ += got;
    return static_cast<int>(got);
}

int64_t ProbeInput::Seek(void* opaque, int64_t offset, int whence) {
    const auto* input = static_cast<const ProbeInput*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat status;
        return fstat(input->fd_, &status) == 0 ? static_cast<int64_t>(status.st_size)
                                               : AVERROR(errno);
    }
    const off_t at = lseek(input->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

}  // namespace engine
