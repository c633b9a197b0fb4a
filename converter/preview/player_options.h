#pragma once

// The option fields from which the player's command line is built, with the
// values they have before anybody sets them.

#include <cstdint>
#include <string>

namespace preview {

struct PlayerOptions {
    std::string playerPath;  // full path of the player program
    int64_t windowId = 0;    // native window the player draws into
    int32_t processPriority =
        2;  // 0 idle, 1 below normal, 2 normal, 3 above normal, 4 high, 5 realtime
    bool subtitleAutoload = false;  // load subtitle files found beside the media
    std::string subtitleFont;       // passed only with subtitleAutoload
    int32_t subtitleCodePage = 0;   // 1..24 select a code page; anything else passes none
    int32_t videoOutput = 0;  // 1 null, 2/3 DirectX, 4 OpenGL, 5 OpenGL 2, 6 Direct3D, else none
    int32_t audioOutput = 0;  // 1 null, 2 DirectSound, 3 waveOut, else none
    int32_t brightness = 0;   // picture adjustments; 0 passes nothing
    int32_t contrast = 0;
    int32_t hue = 0;
    int32_t saturation = 0;
    std::string extraOptions;   // free option text; split at blanks outside double quotes
    std::string mediaArgument;  // the file to play, one argument whatever it holds
};

}  // namespace preview
