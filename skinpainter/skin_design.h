#pragma once

// What one skin looks like: its colours and where every control of the main
// window goes. Every rectangle here is where the control ends up on screen; the
// writer adds the window's own start-up shifts (profile row 10 up, output row 5
// up) back when it writes SkinSetting.xml.

#include <QColor>
#include <QRect>
#include <QString>
#include <QVector>

// The main window and the parts of it that no skin can move.
inline constexpr int kWindowWidth = 860;
inline constexpr int kWindowHeight = 530;
// The player draws into this area; its idle picture is 2 pixels larger and centred.
inline const QRect kPreviewScreen(564, 110, 277, 216);
inline constexpr int kIdlePictureWidth = 279;
inline constexpr int kIdlePictureHeight = 218;
// The title static is moved here by the window, keeping the size the skin gives.
inline constexpr int kTitleLeft = 32;
inline constexpr int kTitleTop = 6;

struct SkinPalette {
    bool dark = false;
    // Title band and window body.
    QColor bandTop, bandBottom, bandLine, bandHighlight, bandGlyph, bandGlyphHover;
    QColor bodyTop, bodyBottom, windowEdge;
    // Raised panels (the card behind the rows) and sunken wells (lists, boxes).
    QColor cardTop, cardBottom, cardBorder, cardHighlight;
    QColor wellFill, wellBorder, wellShadow, wellEdgeLight;
    // Text drawn into pictures.
    QColor text, mutedText;
    // Ordinary raised buttons.
    QColor buttonTop, buttonBottom, buttonBorder, buttonHighlight, buttonText;
    // The primary action and the slider's filled part.
    QColor accentTop, accentBottom, accentBorder, accentHighlight, accentText, accentGlyph;
    QColor stop;
    // The light plate under the window's own dark time text.
    QColor plateTop, plateBottom, plateBorder;
    // The preview screen at rest.
    QColor screenTop, screenBottom, screenGlyph, screenText;
    // The seek slider's groove.
    QColor grooveFill, grooveBorder, thumbTop, thumbBottom, thumbBorder;
    // Suggested colours for the plain controls (list, picker, edit box, push buttons).
    QColor base, baseText, highlight, highlightText, plainButton, plainButtonText;
};

enum class ButtonLook {
    Raised,     // ordinary raised button on the body
    Primary,    // the accent button (Start)
    Flat,       // a band button: only a glyph until the pointer is over it
    FlatClose,  // the close button: red under the pointer
    Outline,    // a band button with a faint outline (the news button)
};

enum class Glyph {
    None,
    Plus,
    Minus,
    Play,
    Stop,
    Help,
    Theme,
    Sparkle,
    Minimise,
    Close,
    Disc,
    Sliders,
    ArrowRight
};

struct ButtonDesign {
    int id = 0;
    QString file;
    QRect rect;
    ButtonLook look = ButtonLook::Raised;
    Glyph glyph = Glyph::None;
    QString label;
    bool hidden = false;
    // Glyph in the accent colour (else in the button's text colour).
    bool accentGlyph = false;
};

// How the profile and output rows are labelled. The window paints its labels in
// near-black: Plain keeps them (on a light surface); Caption folds them away and
// the skin draws its own caption above each field instead (on a dark surface).
enum class LabelBed { Plain, Caption };

struct SkinLayout {
    int bandHeight = 40;
    QRect icon;
    QRect title;  // only its size counts: the window moves it to (kTitleLeft, kTitleTop)
    QVector<ButtonDesign> buttons;
    QRect taskWell;    // the sunken frame; the list sits 2 pixels inside it
    QRect seekSlider;  // left and top; the size comes from the channel picture
    int sliderWidth = 277;
    QRect timePlate;
    // Label rectangles: the label itself (Plain) or the caption drawn (Caption).
    QRect profileLabel, picker, settings;
    QRect outputLabel, outputBox, browse, open;
    LabelBed labelBed = LabelBed::Plain;
    QRect card;  // a raised panel behind the rows, or empty
    QString listHeading, previewHeading;
    QRect listHeadingRect, previewHeadingRect;
};

struct SkinDesign {
    QString name;
    SkinPalette palette;
    SkinLayout layout;
};

SkinDesign DefaultSkin();
SkinDesign DarkSkin();
