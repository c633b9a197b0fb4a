/*
 * Holds the main window's controls as one constant table in dialog units and converts those units
 * to pixels. MainWindowTemplate hands out the table as a span over static storage, so the span
 * stays valid for the whole run. DialogUnitsToPixels converts each edge with Scale, which rounds
 * to the nearest pixel.
 */
#include "converter/shell/window/dialog_template.h"

#include "converter/shell/window/control_ids.h"

namespace {

using K = TemplateKind;
namespace Id = ControlId;

// Entries marked hidden are still created but start invisible; the group box uses kNoId, so it
// never gets a map entry and cannot be found by id.
constexpr TemplateControl kTemplate[] = {
    {Id::kAdd, K::kBmpButton, "Add Video(s)", {7, 23, 85, 25}, false},
    {Id::kAddDvd, K::kBmpButton, "Add DVD", {108, 23, 85, 25}, false},
    {Id::kOptions, K::kBmpButton, "Options", {299, 23, 85, 25}, false},
    {Id::kRemove, K::kBmpButton, "Remove", {211, 23, 85, 25}, false},
    {Id::kOffer, K::kBmpButton, "AD", {391, 25, 50, 14}, false},
    {Id::kSkinOptions, K::kBmpButton, "O", {490, 25, 17, 14}, false},
    {Id::kHelp, K::kBmpButton, "H", {532, 25, 17, 14}, false},
    {Id::kMinimise, K::kBmpButton, "-", {522, 1, 16, 14}, false},
    {Id::kClose, K::kBmpButton, "x", {540, 1, 16, 14}, false},
    {Id::kTitle, K::kColorStatic, "", {22, 4, 212, 8}, false},
    {Id::kIcon, K::kBmpStatic, "ICON", {331, 17, 18, 8}, false},
    {Id::kHiddenStatic, K::kStatic, "MAIN Background", {319, 31, 72, 12}, true},
    {Id::kTaskList, K::kColumnTreeCtrl, "Column TreeCtrl", {7, 65, 354, 176}, false},
    {kNoId, K::kGroupBox, "", {7, 253, 378, 62}, true},
    {Id::kSubtitleLabel, K::kColorStatic, "Subtitle:", {21, 265, 32, 8}, false},
    {Id::kSubtitleBox, K::kComboBox, "", {56, 262, 93, 50}, false},
    {Id::kAudioTrackLabel, K::kColorStatic, "Audio Track:", {178, 265, 54, 8}, false},
    {Id::kAudioTrackBox, K::kComboBox, "", {236, 262, 91, 50}, false},
    {Id::kHiddenCombo, K::kComboBox, "", {56, 260, 271, 71}, true},
    {Id::kProfileLabel, K::kColorStatic, "Profile:", {21, 281, 31, 8}, false},
    {Id::kProfilePicker, K::kTreeComboBox, "", {56, 278, 271, 12}, false},
    {Id::kSettings, K::kPushButton, "Settings", {332, 278, 44, 14}, false},
    {Id::kOutputLabel, K::kColorStatic, "Output:", {21, 297, 31, 8}, false},
    {Id::kOutputEdit, K::kLineEdit, "", {56, 295, 222, 14}, false},
    {Id::kBrowse, K::kPushButton, "Browse...", {279, 295, 48, 14}, false},
    {Id::kOpen, K::kPushButton, "Open", {332, 295, 44, 14}, false},
    {Id::kSeekSlider, K::kBitmapSlider, "", {381, 207, 173, 6}, false},
    {Id::kPlay, K::kBmpButton, "Play", {387, 224, 31, 14}, false},
    {Id::kStop, K::kBmpButton, "Stop", {420, 224, 32, 14}, false},
    {Id::kTimeLabel, K::kColorStatic, "00:00:00 / 00:12:00", {465, 225, 85, 8}, false},
    {Id::kTrackBar, K::kTrackBar, "", {382, 238, 172, 16}, true},
    {Id::kStart, K::kBmpButton, "Start", {405, 264, 125, 36}, false},
};

// Adds half the denominator before the integer division so a non-negative result rounds to
// nearest: Scale(23, 13, 8) = (299 + 4) / 8 = 37.
int Scale(int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
}

}  // namespace

std::span<const TemplateControl> MainWindowTemplate() {
    return kTemplate;
}

QRect DialogUnitsToPixels(const QRect& dialogUnits) {
    const int left = Scale(dialogUnits.left(), 6, 4);
    const int top = Scale(dialogUnits.top(), 13, 8);
    // The far edges are converted as left() + width() rather than right(), which QRect gives as
    // one less. For x 7 and width 85, left = (42 + 2) / 4 = 11 and right = Scale(92) = 138, so the
    // width is 127. A neighbour starting at 92 also gets 138.
    const int right = Scale(dialogUnits.left() + dialogUnits.width(), 6, 4);
    const int bottom = Scale(dialogUnits.top() + dialogUnits.height(), 13, 8);
    return QRect(left, top, right - left, bottom - top);
}
