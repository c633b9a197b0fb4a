// The bitmap button, driven through its window like a real pointer: frames by
// state, the shape cut from the key colour, and when a click reaches the owner.

#include "converter/skin/bmp_button.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "test_pictures.h"

namespace {

constexpr int kButtonId = 1014;
// One colour per frame of the four-frame strip, in strip order: normal, hover, pressed, disabled.
// The tests read the shown state by comparing the button's middle pixel against these.
const std::array<QRgb, 4> kFrameColors = {qRgb(40, 80, 160), qRgb(70, 130, 220), qRgb(20, 40, 90),
                                          qRgb(128, 128, 128)};

class BmpButtonTest : public ::testing::Test {
protected:
    // Places the 40 x 20 button at (20, 20) in a 200 x 100 host, the size of one frame of the
    // strip. It waits for exposure so the synthetic mouse events reach a real window, then parks
    // the pointer off the button so each test starts in the normal state.
    void SetUp() override {
        m_host.resize(200, 100);
        m_button = new CBmpButton(&m_host, kButtonId);
        m_button->setGeometry(20, 20, 40, 20);
        m_button->SetPicture(CBitmapEx(FourFrameStrip(40, 20, kFrameColors)));
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
        MoveTo(kAway);
    }

    // Events go to the host's QWindow, so Qt delivers them to whatever widget lies under the
    // point, mask included, as with real pointer input.
    QWindow* Window() { return m_host.windowHandle(); }
    void MoveTo(QPoint point) { QTest::mouseMove(Window(), point); }
    void Press(QPoint point) { QTest::mousePress(Window(), Qt::LeftButton, {}, point); }
    void Release(QPoint point) { QTest::mouseRelease(Window(), Qt::LeftButton, {}, point); }

    // What the button shows in the middle of its frame.
    QRgb Shown() { return m_button->grab().toImage().pixel(20, 10); }

    // Host coordinates: kInside is (20 + 20, 20 + 10), the button's middle, and kCorner is button
    // pixel (1, 1).
    static constexpr QPoint kInside{40, 30};
    static constexpr QPoint kAway{150, 80};
    static constexpr QPoint kCorner{21, 21};  // a key pixel of every frame

    QWidget m_host;
    CBmpButton* m_button = nullptr;
};

TEST_F(BmpButtonTest, FramesFollowThePointerAndTheButton) {
    // CurrentFrame counts from 1, so frame 1 shows kFrameColors[0] and frame 2 is the hover frame.
    EXPECT_EQ(m_button->CurrentFrame(), 1);
    EXPECT_EQ(Shown(), kFrameColors[0]);

    MoveTo(kInside);
    EXPECT_TRUE(m_button->IsHover());
    EXPECT_EQ(Shown(), kFrameColors[1]);

    Press(kInside);
    EXPECT_EQ(Shown(), kFrameColors[2]);

    MoveTo(kAway);  // pressed, pointer off: normal look
    EXPECT_EQ(m_button->CurrentFrame(), 1);
    MoveTo(kInside);  // back on: pressed look again
    EXPECT_EQ(Shown(), kFrameColors[2]);

    Release(kInside);
    EXPECT_EQ(m_button->CurrentFrame(), 1);  // hover waits for the next move
    // A one-pixel move that stays on the button is enough to bring the hover frame back.
    MoveTo(kInside + QPoint(1, 0));
    EXPECT_EQ(m_button->CurrentFrame(), 2);

    // Disabling shows the fourth frame at once, without any pointer event.
    m_button->setEnabled(false);
    EXPECT_EQ(Shown(), kFrameColors[3]);
}

TEST_F(BmpButtonTest, ClickOnlyWhenReleasedOverTheButton) {
    // Each emission is recorded with its arguments; the first argument is the id given at
    // construction.
    QSignalSpy clicks(m_button, &CBmpButton::clicked);
    MoveTo(kInside);
    Press(kInside);
    Release(kInside);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), kButtonId);

    // Press inside, release outside: no click is emitted and the pressed state is dropped.
    MoveTo(kInside);
    Press(kInside);
    MoveTo(kAway);
    Release(kAway);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(m_button->IsPressed());
}

TEST_F(BmpButtonTest, DoubleClickIsOneClick) {
    QSignalSpy clicks(m_button, &CBmpButton::clicked);
    MoveTo(kInside);
    // The double click must yield one click, not two.
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, kInside);
    EXPECT_EQ(clicks.count(), 1);
    // A later single click counts again.
    MoveTo(kInside);
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(BmpButtonTest, KeyColouredPixelsAreNotPartOfTheButton) {
    // Corners (255, 16, 255) are cut like magenta; (255, 17, 255) is not a key.
    QImage strip = FourFrameStrip(40, 20, kFrameColors, qRgb(255, 16, 255));
    // frame * 40 + 10 puts the near-key pixel at button pixel (10, 0) in each of the four 40-wide
    // frames, so every frame keeps it in its shape.
    for (int frame = 0; frame < 4; ++frame) strip.setPixel(frame * 40 + 10, 0, qRgb(255, 17, 255));
    m_button->SetPicture(CBitmapEx(strip));
    // Mask points are in button coordinates; (1, 1) and (38, 18) are cut corners, and (20, 10) is
    // the middle.
    EXPECT_FALSE(m_button->mask().contains(QPoint(1, 1)));
    EXPECT_FALSE(m_button->mask().contains(QPoint(38, 18)));
    EXPECT_TRUE(m_button->mask().contains(QPoint(10, 0)));
    EXPECT_TRUE(m_button->mask().contains(QPoint(20, 10)));

    // The pointer over a cut corner is not over the button.
    QSignalSpy clicks(m_button, &CBmpButton::clicked);
    // Over a cut corner the event goes to the host, so the button neither hovers nor clicks.
    MoveTo(kCorner);
    EXPECT_FALSE(m_button->IsHover());
    Press(kCorner);
    Release(kCorner);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(BmpButtonTest, TheShapeFollowsTheFrame) {
    // The pressed frame has its left quarter cut away.
    QImage strip = FourFrameStrip(40, 20, kFrameColors);
    // Columns 80 to 89 are the left quarter of the third, pressed frame, which starts at 2 * 40.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) strip.setPixel(80 + x, y, kMagenta);
    m_button->SetPicture(CBitmapEx(strip));
    // The mask is taken from the frame on show: the normal frame keeps (5, 10), pressing swaps in
    // the cut frame, and releasing restores it.
    EXPECT_TRUE(m_button->mask().contains(QPoint(5, 10)));
    MoveTo(kInside);
    Press(kInside);
    EXPECT_FALSE(m_button->mask().contains(QPoint(5, 10)));
    Release(kInside);
    EXPECT_TRUE(m_button->mask().contains(QPoint(5, 10)));
}

TEST_F(BmpButtonTest, CheckButtonShowsItsCheckStateNotItsClicks) {
    QSignalSpy clicks(m_button, &CBmpButton::clicked);
    // As a check button it still hovers to frame 2, but once checked it shows the pressed frame
    // whether or not the pointer is on it.
    m_button->SetButtonKind(CBmpButton::kCheckButton);
    MoveTo(kInside);
    EXPECT_EQ(m_button->CurrentFrame(), 2);
    m_button->SetCheck(true);
    EXPECT_EQ(Shown(), kFrameColors[2]);
    MoveTo(kAway);
    EXPECT_EQ(Shown(), kFrameColors[2]);

    // A click is reported; the check state is the owner's to change.
    MoveTo(kInside);
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(clicks.count(), 1);
    // The click leaves the check state as it was; only SetCheck changes it, here back to frame 1.
    EXPECT_TRUE(m_button->GetCheck());
    m_button->SetCheck(false);
    EXPECT_EQ(m_button->CurrentFrame(), 1);
}

TEST_F(BmpButtonTest, WithoutAPictureItShowsAndTakesNothing) {
    QSignalSpy clicks(m_button, &CBmpButton::clicked);
    // An empty CBitmapEx removes the picture, and the button then lets mouse events pass through
    // to the host.
    m_button->SetPicture(CBitmapEx());
    EXPECT_TRUE(m_button->testAttribute(Qt::WA_TransparentForMouseEvents));
    MoveTo(kInside);
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(BmpButtonTest, WithoutAPictureTheKeyboardCannotReachIt) {
    QSignalSpy clicks(m_button, &CBmpButton::clicked);
    // A second focusable widget gives Tab somewhere to start from.
    auto* other = new QLineEdit(&m_host);
    other->setGeometry(80, 20, 60, 20);
    other->show();
    // Widgets take focus only in an active window, so the test waits for activation before setting
    // focus.
    m_host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    m_button->setFocus();
    ASSERT_TRUE(m_button->hasFocus());

    // Losing the picture gives the focus away; Tab passes the button by.
    m_button->SetPicture(CBitmapEx());
    EXPECT_FALSE(m_button->hasFocus());
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    EXPECT_FALSE(m_button->hasFocus());
    // Space sent straight to the button still gives no click.
    QTest::keyClick(m_button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);

    // With a picture again it is a button like any other.
    m_button->SetPicture(CBitmapEx(FourFrameStrip(40, 20, kFrameColors)));
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    EXPECT_TRUE(m_button->hasFocus());
    QTest::keyClick(m_button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(BmpButtonTest, CaptionIsDrawnInTheStateColourOnlyWhenThereIsText) {
    CBmpButton::Caption caption;
    caption.fontSize = 16;
    caption.bold = true;
    caption.colors = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 0),
                      QColor(0, 255, 255)};
    // The state colours are in frame order; with empty text none of them may appear anywhere in
    // the grab.
    m_button->SetCaption(caption);  // colours, but no text
    for (const QColor& color : caption.colors)
        EXPECT_EQ(CountPixelsNear(m_button->grab().toImage(), color, 60), 0);

    caption.text = QStringLiteral("MMM");
    m_button->SetCaption(caption);
    // Red is the normal-state colour; more than 5 pixels near it mean the text was drawn.
    EXPECT_GT(CountPixelsNear(m_button->grab().toImage(), QColor(255, 0, 0), 60), 5);
    MoveTo(kInside);
    const QImage hovered = m_button->grab().toImage();
    // On hover the text is drawn wholly in green, leaving no red pixel.
    EXPECT_GT(CountPixelsNear(hovered, QColor(0, 255, 0), 60), 5);
    EXPECT_EQ(CountPixelsNear(hovered, QColor(255, 0, 0), 60), 0);
}

TEST_F(BmpButtonTest, SpaceClicksAndThePointerIsAHand) {
    QSignalSpy clicks(m_button, &CBmpButton::clicked);
    // Space on the focused button clicks it as a pointer click would.
    m_button->setFocus();
    QTest::keyClick(m_button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(m_button->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
