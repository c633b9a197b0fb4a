/*
 * Integer ids for the main window's controls and its one accelerator command. The window looks its
 * controls up by these ids, and its buttonClicked signal carries them. Each part wired to that
 * signal compares the id with these constants and acts only on its own.
 */
#pragma once

// Control ids of the main window (dialog resource 102) and its commands.
namespace ControlId {
inline constexpr int kAdd = 1000;
inline constexpr int kAddDvd = 1001;
inline constexpr int kRemove = 1002;
inline constexpr int kHelp = 1004;
inline constexpr int kSkinOptions = 1005;
inline constexpr int kTaskList = 1006;
inline constexpr int kSubtitleBox = 1007;
inline constexpr int kAudioTrackBox = 1008;
inline constexpr int kHiddenCombo = 1009;
inline constexpr int kSettings = 1010;
inline constexpr int kOutputEdit = 1011;
inline constexpr int kBrowse = 1012;
inline constexpr int kOpen = 1013;
inline constexpr int kPlay = 1014;
inline constexpr int kStop = 1015;
inline constexpr int kTrackBar = 1016;
inline constexpr int kStart = 1017;
inline constexpr int kProfilePicker = 1018;
inline constexpr int kOptions = 1019;
inline constexpr int kTimeLabel = 1023;
inline constexpr int kSubtitleLabel = 1028;
inline constexpr int kAudioTrackLabel = 1029;
inline constexpr int kProfileLabel = 1030;
inline constexpr int kOutputLabel = 1031;
inline constexpr int kMinimise = 1039;
inline constexpr int kHiddenStatic = 1040;
inline constexpr int kClose = 1041;
inline constexpr int kTitle = 1042;
inline constexpr int kIcon = 1043;
inline constexpr int kOffer = 1045;
inline constexpr int kSeekSlider = 1046;
}  // namespace ControlId

// Commands that come from the accelerator table rather than from a control.
namespace CommandId {
// The window's key filter compares AcceleratorCommand(key) with this value, emits helpCommand on a
// match and consumes the key.
inline constexpr int kHelpKey = 32778;  // F1
}
