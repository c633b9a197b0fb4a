// The two shipped skins. Margins and gaps keep to an 8-pixel grid where the
// fixed preview screen (564, 110, 277 x 216) allows; the right column is lined
// up with the preview's 4-pixel bezel (560 to 844).

#include "skinpainter/skin_design.h"

namespace {

// The chrome of the title band, shared by both skins: the icon and title on the
// left, the news, skin and help buttons, a divider, then minimise and close.
void AddBandButtons(SkinLayout& layout) {
    // The icon is 20 pixels high at y 10, leaving 10 above and 10 below in the 40-pixel band.
    layout.icon = QRect(8, 10, 20, 20);
    layout.title = QRect(0, 0, 360, 28);
    // Fields follow ButtonDesign order: id, file, rect, look, glyph, label, hidden, accentGlyph.
    // Each button is 24 high at y 8, leaving 8 pixels of the band above and below. News ends at
    // 680, 8 pixels before Skins; Skins and Help sit 4 apart; the 20 pixels from 756 to 776 hold
    // the divider; Close ends at 844. Because += appends, a second call would add all five buttons
    // again.
    layout.buttons += {
        {1045, "BtnNews.bmp", QRect(576, 8, 104, 24), ButtonLook::Outline, Glyph::Sparkle,
         "What's new", false, true},
        {1005,
         "BtnSkins.bmp",
         QRect(688, 8, 32, 24),
         ButtonLook::Flat,
         Glyph::Theme,
         {},
         false,
         false},
        {1004,
         "BtnHelp.bmp",
         QRect(724, 8, 32, 24),
         ButtonLook::Flat,
         Glyph::Help,
         {},
         false,
         false},
        {1039,
         "BtnMinimise.bmp",
         QRect(776, 8, 32, 24),
         ButtonLook::Flat,
         Glyph::Minimise,
         {},
         false,
         false},
        {1041,
         "BtnClose.bmp",
         QRect(812, 8, 32, 24),
         ButtonLook::FlatClose,
         Glyph::Close,
         {},
         false,
         false},
    };
}

void AddTransport(SkinLayout& layout) {
    // The slider starts 16 pixels under the preview screen, whose bottom is at 110 + 216 = 326,
    // and lines up with the screen's left edge at 564.
    layout.seekSlider = QRect(564, 342, 277, 12);
    // The buttons start 8 pixels below the slider (342 + 12 + 8 = 362). Play spans 564 to 604 with
    // its glyph in the accent colour, and Stop spans 608 to 648.
    layout.buttons += {
        {1014,
         "BtnPlay.bmp",
         QRect(564, 362, 40, 30),
         ButtonLook::Raised,
         Glyph::Play,
         {},
         false,
         true},
        {1015,
         "BtnStop.bmp",
         QRect(608, 362, 40, 30),
         ButtonLook::Raised,
         Glyph::Stop,
         {},
         false,
         false},
    };
    // The plate starts 8 pixels after Stop, fills to 844, and matches the buttons' top and
    // 30-pixel height.
    layout.timePlate = QRect(656, 362, 188, 30);
}

}  // namespace

// A light body under a dark band, with the list on the left and the rows in a raised card beneath
// it.
SkinDesign DefaultSkin() {
    SkinDesign skin;
    skin.name = "Default";
    SkinPalette& p = skin.palette;
    p.dark = false;
    p.bandTop = QColor(0x34, 0x38, 0x3f);
    p.bandBottom = QColor(0x2a, 0x2d, 0x33);
    p.bandLine = QColor(0x1c, 0x1e, 0x22);
    p.bandHighlight = QColor(0x46, 0x4b, 0x54);
    p.bandGlyph = QColor(0xc4, 0xc8, 0xcf);
    p.bandGlyphHover = QColor(0xff, 0xff, 0xff);
    p.bodyTop = QColor(0xee, 0xec, 0xe8);
    p.bodyBottom = QColor(0xe4, 0xe1, 0xdc);
    p.windowEdge = QColor(0x7d, 0x79, 0x73);
    p.cardTop = QColor(0xf8, 0xf7, 0xf4);
    p.cardBottom = QColor(0xf1, 0xef, 0xeb);
    p.cardBorder = QColor(0xcc, 0xc7, 0xbf);
    p.cardHighlight = QColor(0xff, 0xff, 0xff);
    p.wellFill = QColor(0xff, 0xff, 0xff);
    p.wellBorder = QColor(0xb4, 0xaf, 0xa7);
    p.wellShadow = QColor(0x40, 0x38, 0x30);
    p.wellEdgeLight = QColor(0xfa, 0xf9, 0xf7);
    p.text = QColor(0x24, 0x26, 0x2a);
    p.mutedText = QColor(0x86, 0x82, 0x7b);
    p.buttonTop = QColor(0xfb, 0xfa, 0xf8);
    p.buttonBottom = QColor(0xea, 0xe8, 0xe3);
    p.buttonBorder = QColor(0xb9, 0xb4, 0xac);
    p.buttonHighlight = QColor(0xff, 0xff, 0xff);
    p.buttonText = QColor(0x2a, 0x2c, 0x31);
    p.accentTop = QColor(0x3f, 0x82, 0xf0);
    p.accentBottom = QColor(0x2b, 0x68, 0xd6);
    p.accentBorder = QColor(0x1f, 0x52, 0xae);
    p.accentHighlight = QColor(0x74, 0xa6, 0xf7);
    p.accentText = QColor(0xff, 0xff, 0xff);
    p.accentGlyph = QColor(0x2b, 0x6c, 0xdf);
    p.stop = QColor(0xd6, 0x45, 0x3b);
    p.plateTop = QColor(0xe3, 0xe9, 0xef);
    p.plateBottom = QColor(0xd9, 0xe0, 0xe8);
    p.plateBorder = QColor(0xa9, 0xb2, 0xbd);
    p.screenTop = QColor(0x1d, 0x20, 0x25);
    p.screenBottom = QColor(0x13, 0x15, 0x18);
    p.screenGlyph = QColor(0x56, 0x5c, 0x66);
    p.screenText = QColor(0x86, 0x8c, 0x96);
    p.grooveFill = QColor(0xcf, 0xcb, 0xc5);
    p.grooveBorder = QColor(0xa8, 0xa3, 0x9b);
    p.thumbTop = QColor(0xff, 0xff, 0xff);
    p.thumbBottom = QColor(0xe9, 0xe7, 0xe3);
    p.thumbBorder = QColor(0x8e, 0x89, 0x81);
    p.base = QColor(0xff, 0xff, 0xff);
    // These lines copy fields set above, so they must come after them; because QColor assignment
    // copies the value, a later change to p.text would not reach baseText.
    p.baseText = p.text;
    p.highlight = QColor(0xd6, 0xe4, 0xfb);
    p.highlightText = p.text;
    p.plainButton = p.buttonBottom;
    p.plainButtonText = p.buttonText;

    SkinLayout& l = skin.layout;
    AddBandButtons(l);
    // Four 120-pixel buttons sit 8 apart from 16 to 520, and Add DVD and Options are hidden. Start
    // spans 428 to 494, from the top of the profile row to the bottom of the output row.
    l.buttons += {
        {1000, "BtnAdd.bmp", QRect(16, 56, 120, 36), ButtonLook::Raised, Glyph::Plus, "Add Files",
         false, true},
        {1002, "BtnRemove.bmp", QRect(144, 56, 120, 36), ButtonLook::Raised, Glyph::Minus, "Remove",
         false, false},
        {1001, "BtnAddDisc.bmp", QRect(272, 56, 120, 36), ButtonLook::Raised, Glyph::Disc,
         "Add DVD", true, false},
        {1019, "BtnOptions.bmp", QRect(400, 56, 120, 36), ButtonLook::Raised, Glyph::Sliders,
         "Options", true, false},
        {1017, "BtnStart.bmp", QRect(560, 428, 284, 66), ButtonLook::Primary, Glyph::ArrowRight,
         "Start", false, false},
    };
    AddTransport(l);
    // The well ends at 106 + 286 = 392, level with the transport buttons. The card begins 16
    // pixels lower and ends at 514, 16 pixels above the window's bottom.
    l.taskWell = QRect(16, 106, 528, 286);
    l.card = QRect(16, 408, 528, 106);
    l.labelBed = LabelBed::Plain;
    // The rows sit 20 pixels inside the card: the profile row at 428, the output row 10 pixels
    // below it at 466. Settings and Open end at 528, 16 pixels inside the card's right edge at
    // 544.
    l.profileLabel = QRect(32, 428, 56, 28);
    l.picker = QRect(96, 428, 352, 28);
    l.settings = QRect(456, 428, 72, 28);
    l.outputLabel = QRect(32, 466, 56, 28);
    l.outputBox = QRect(96, 466, 280, 28);
    l.browse = QRect(384, 466, 64, 28);
    l.open = QRect(456, 466, 72, 28);
    l.previewHeading = "PREVIEW";
    l.previewHeadingRect = QRect(562, 72, 280, 24);
    return skin;
}

// A dark body with the rows above the list, each with its own caption instead of the window's
// label.
SkinDesign DarkSkin() {
    SkinDesign skin;
    skin.name = "Dark";
    SkinPalette& p = skin.palette;
    p.dark = true;
    p.bandTop = QColor(0x1a, 0x1c, 0x20);
    p.bandBottom = QColor(0x15, 0x16, 0x19);
    p.bandLine = QColor(0x0b, 0x0c, 0x0e);
    p.bandHighlight = QColor(0x2a, 0x2d, 0x33);
    p.bandGlyph = QColor(0xa9, 0xaf, 0xb8);
    p.bandGlyphHover = QColor(0xff, 0xff, 0xff);
    p.bodyTop = QColor(0x27, 0x2a, 0x30);
    p.bodyBottom = QColor(0x21, 0x23, 0x28);
    p.windowEdge = QColor(0x08, 0x09, 0x0a);
    p.cardTop = QColor(0x2f, 0x33, 0x3a);
    p.cardBottom = QColor(0x2a, 0x2d, 0x33);
    p.cardBorder = QColor(0x16, 0x18, 0x1b);
    p.cardHighlight = QColor(0x3d, 0x42, 0x4a);
    p.wellFill = QColor(0x1a, 0x1c, 0x20);
    p.wellBorder = QColor(0x0e, 0x0f, 0x11);
    p.wellShadow = QColor(0x00, 0x00, 0x00);
    p.wellEdgeLight = QColor(0x34, 0x38, 0x3f);
    p.text = QColor(0xe8, 0xea, 0xed);
    p.mutedText = QColor(0x86, 0x8d, 0x98);
    p.buttonTop = QColor(0x3a, 0x3e, 0x46);
    p.buttonBottom = QColor(0x31, 0x35, 0x3c);
    p.buttonBorder = QColor(0x12, 0x13, 0x16);
    p.buttonHighlight = QColor(0x4c, 0x52, 0x5b);
    p.buttonText = QColor(0xe8, 0xea, 0xed);
    p.accentTop = QColor(0xf3, 0x8a, 0x3a);
    p.accentBottom = QColor(0xde, 0x6c, 0x1e);
    p.accentBorder = QColor(0x8e, 0x3f, 0x0c);
    p.accentHighlight = QColor(0xfa, 0xb2, 0x78);
    p.accentText = QColor(0xff, 0xff, 0xff);
    p.accentGlyph = QColor(0xf2, 0x8c, 0x3c);
    p.stop = QColor(0xe8, 0x5a, 0x4f);
    // The window paints its time in near-black: it sits on an amber display.
    p.plateTop = QColor(0xf0, 0xd3, 0x9a);
    p.plateBottom = QColor(0xe4, 0xc2, 0x80);
    p.plateBorder = QColor(0x0c, 0x0d, 0x0f);
    p.screenTop = QColor(0x14, 0x15, 0x18);
    p.screenBottom = QColor(0x0c, 0x0d, 0x0f);
    p.screenGlyph = QColor(0x4a, 0x4f, 0x58);
    p.screenText = QColor(0x7a, 0x81, 0x8c);
    p.grooveFill = QColor(0x15, 0x17, 0x1a);
    p.grooveBorder = QColor(0x0a, 0x0b, 0x0d);
    p.thumbTop = QColor(0xf2, 0xf3, 0xf5);
    p.thumbBottom = QColor(0xcf, 0xd3, 0xd9);
    p.thumbBorder = QColor(0x0a, 0x0b, 0x0d);
    // The list base reuses the well's fill, so the list matches the frame it sits inside.
    p.base = p.wellFill;
    p.baseText = p.text;
    p.highlight = QColor(0x5a, 0x3a, 0x22);
    p.highlightText = QColor(0xff, 0xff, 0xff);
    p.plainButton = p.buttonBottom;
    p.plainButtonText = p.buttonText;

    // The rows on top of the list, each field under its caption, Add and Remove
    // above the preview, Start at the bottom right.
    SkinLayout& l = skin.layout;
    AddBandButtons(l);
    // Add and Remove fill the right column above the preview: 560 + 138 = 698, an 8-pixel gap,
    // then 706 + 138 = 844. The hidden pair sits at 392 + 8 = 400, and Start ends at 514.
    l.buttons += {
        {1000, "BtnAdd.bmp", QRect(560, 56, 138, 36), ButtonLook::Raised, Glyph::Plus, "Add Files",
         false, true},
        {1002, "BtnRemove.bmp", QRect(706, 56, 138, 36), ButtonLook::Raised, Glyph::Minus, "Remove",
         false, false},
        {1001, "BtnAddDisc.bmp", QRect(560, 400, 138, 36), ButtonLook::Raised, Glyph::Disc,
         "Add DVD", true, false},
        {1019, "BtnOptions.bmp", QRect(706, 400, 138, 36), ButtonLook::Raised, Glyph::Sliders,
         "Options", true, false},
        {1017, "BtnStart.bmp", QRect(560, 450, 284, 64), ButtonLook::Primary, Glyph::ArrowRight,
         "Start", false, false},
    };
    AddTransport(l);
    l.labelBed = LabelBed::Caption;
    // After a switch to this skin the window leaves the rows 10 and 5 pixels
    // lower: the output caption stays clear of the profile row even then.
    l.profileLabel = QRect(16, 48, 200, 14);
    l.picker = QRect(16, 64, 432, 28);
    l.settings = QRect(456, 64, 88, 28);
    l.outputLabel = QRect(16, 106, 200, 14);
    l.outputBox = QRect(16, 122, 344, 28);
    l.browse = QRect(368, 122, 80, 28);
    l.open = QRect(456, 122, 88, 28);
    // The well starts 16 pixels below the output row (122 + 28 + 16 = 166) and ends at 514, level
    // with Start. Settings and Open reach its right edge at 544.
    l.taskWell = QRect(16, 166, 528, 348);
    return skin;
}
