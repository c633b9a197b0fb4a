#pragma once

// The file as the media library reads it during a probe: opened without
// waiting (only a regular file), read through a budget of bytes, and asked
// between reads whether to go on.

#include <cstdint>
#include <functional>
#include <string>

struct AVIOContext;

namespace engine {

class ProbeInput {
public:
    // Asked before every read: true ends the reading (a stop or a deadline).
    using ShouldEnd = std::function<bool()>;

    // Opens `path` for the library; Context() is null when it cannot be
    // opened (OpenError() says why, as an AVERROR) or is not a regular file.
    // Past `budgetBytes` read the file ends for the library, as if there were
    // no more: it decides with what it has read.
    ProbeInput(const std::string& path, int64_t budgetBytes, ShouldEnd shouldEnd);
    ~ProbeInput();
    ProbeInput(const ProbeInput&) = delete;
    ProbeInput& operator=(const ProbeInput&) = delete;

    AVIOContext* Context() const { return context_; }
    int OpenError() const { return openError_; }
    // Bytes handed to the library so far (seeks back read some twice).
    int64_t BytesRead() const { return bytesRead_; }
    bool BudgetSpent() const { return budgetSpent_; }

private:
    static int Read(void* opaque, uint8_t* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    int fd_ = -1;
    int openError_ = 0;
    int64_t budget_ = 0;
    int64_t bytesRead_ = 0;
    bool budgetSpent_ = false;
    ShouldEnd shouldEnd_;
    AVIOContext* context_ = nullptr;
};

}  // namespace engine
