#include "converter/engine/probe/cover_picture.h"

#include "converter/engine/encoder/encoder_command.h"
#include "converter/engine/encoder/encoder_run.h"
#include "converter/engine/probe/media_probe.h"

namespace engine {

std::optional<std::string> ReadCoverPicture(const std::string& path, std::stop_token stop) {
    // The encoder would wait for ever on a pipe without a writer.
    if (IsNonRegularFile(path)) return std::nullopt;
    std::string picture;
    EncoderRun run;
    run.args = {"-nostdin", "-v", "error", "-i", EncoderPathArgument(path), "-map", "0:v:0",
                "-frames:v", "1",
                // At most 240 x 240, the picture's own proportions kept.
                "-vf", "scale=240:240:force_original_aspect_ratio=decrease", "-f", "image2pipe",
                "-vcodec", "png", "-"};
    run.stop = std::move(stop);
    // The output is the picture alone: the encoder's messages would spoil it.
    run.discardErrors = true;
    run.onOutput = [&picture](std::string_view bytes) {
        picture.append(bytes);
        return EncoderAnswer::kGoOn;
    };
    if (!RunEncoder(run).ExitedWell()) return std::nullopt;
    return picture;
}

}  // namespace engine
