/*
 * Exercises a combo box whose drop-down is a tree of groups and items, opened as its own window.
 * The fixture writes three solid-colour 20 x 10 BMPs to a temporary folder and registers them as
 * pictures 0 to 2. It builds two groups whose leaf items carry data 10 to 12, expands the groups
 * and quietly selects MP3. The tests drive presses, keys, focus changes and enabling, and check
 * the picked item, the label, the box's icon and the drop-down's visibility. They also check the
 * class-wide OpenComboBox and SuppressReopen, which must be set while a box is open and cleared
 * after every close.
 */
#include "converter/skin/tree_combo_box.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace {

// A window with the box near its bottom (so there would be room below too),
// two groups of items and pictures for them.
class TreeComboTest : public testing::Test {
protected:
    void SetUp() override {
        window_.setGeometry(200, 150, 400, 600);
        // The caption's blank after each comma is expected to become a line break in the label.
        box_ = new CTreeComboBox(&window_, QStringLiteral("First, second, third"));
        box_->setGeometry(30, 500, 300, 24);
        for (int i = 0; i < 3; ++i) {
            QImage picture(20, 10, QImage::Format_RGB32);
            picture.fill(kColours[i]);
            // The pictures live in the QTemporaryDir, which is removed together with the fixture.
            const QString path = QDir(folder_.path()).filePath(QStringLiteral("%1.bmp").arg(i));
            ASSERT_TRUE(picture.save(path, "BMP"));
            box_->AddImage(path, i);
        }
        lossy_ = box_->AddItem(nullptr, QStringLiteral("Lossy"), 0);
        mp3_ = box_->AddItem(lossy_, QStringLiteral("MP3"), 1);
        aac_ = box_->AddItem(lossy_, QStringLiteral("AAC"), 2);
        lossless_ = box_->AddItem(nullptr, QStringLiteral("Lossless"), 0);
        flac_ = box_->AddItem(lossless_, QStringLiteral("FLAC"), 1);
        // Only leaf items get data; the groups keep none.
        CComboTree::SetItemData(mp3_, 10);
        CComboTree::SetItemData(aac_, 11);
        CComboTree::SetItemData(flac_, 12);
        box_->ExpandGroups();
        // Sets the starting caret, label and icon without emitting chosen.
        box_->SelectByText(QStringLiteral("MP3"));
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    CComboTree* Tree() const { return box_->DropDownTree(); }
    QPoint ItemCentre(QTreeWidgetItem* item) const { return Tree()->visualItemRect(item).center(); }
    // (150, 12) is the middle of the 300 x 24 box.
    void PressBox() { QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(150, 12)); }
    void ClickItem(QTreeWidgetItem* item) {
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, ItemCentre(item));
    }
    void Open() {
        PressBox();
        ASSERT_TRUE(box_->IsDroppedDown());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Tree()));
    }
    // A press outside the drop-down, delivered the way the window system does:
    // to the open popup first, then on to the window under the pointer.
    void PressOutsideAt(const QPoint& global) {
        // The press goes to the popup's window in the popup's own coordinates, and the release to
        // the main window at the same global point. This mimics a press the system hands to the
        // open popup before the window under the pointer.
        QWindow* popup = Tree()->windowHandle();
        ASSERT_NE(popup, nullptr);
        QTest::mousePress(popup, Qt::LeftButton, {}, popup->mapFromGlobal(global));
        QTest::mouseRelease(window_.windowHandle(), Qt::LeftButton, {},
                            window_.windowHandle()->mapFromGlobal(global));
        QCoreApplication::processEvents();
    }
    // Closed (once the close request came round): the next press on the box opens it.
    void ExpectClosedAndReopening() {
        // Runs the queued close request first; only after that must the statics be clear and a
        // single press reopen the drop-down.
        QCoreApplication::processEvents();
        EXPECT_FALSE(Tree()->isVisible());
        EXPECT_EQ(CTreeComboBox::OpenComboBox(), nullptr);
        EXPECT_FALSE(CTreeComboBox::SuppressReopen());
        PressBox();
        EXPECT_TRUE(box_->IsDroppedDown());
        EXPECT_TRUE(Tree()->isVisible());
    }

    // Opaque ARGB values; picture i is filled with kColours[i], so a sampled pixel names which
    // picture is showing.
    static constexpr QRgb kColours[3] = {0xFF808080, 0xFF2040C0, 0xFF20A040};
    QTemporaryDir folder_;
    QWidget window_;
    CTreeComboBox* box_ = nullptr;
    QTreeWidgetItem *lossy_, *mp3_, *aac_, *lossless_, *flac_;
};

TEST_F(TreeComboTest, OpensAboveTheBoxWithItsWidthAndDropHeight) {
    for (int height : {CTreeComboBox::kDefaultDropHeight, 255}) {
        box_->SetDropHeight(height);
        Open();
        const QPoint boxTopLeft = box_->mapToGlobal(QPoint(0, 0));
        // The drop-down lines up with the box's left edge and width and sits directly above it,
        // exactly the drop height tall.
        EXPECT_EQ(Tree()->geometry(), QRect(boxTopLeft.x(), boxTopLeft.y() - height, 300, height));
        EXPECT_TRUE(Tree()->isVisible());
        EXPECT_TRUE(Tree()->isWindow());
        EXPECT_EQ(CTreeComboBox::OpenComboBox(), box_);
        EXPECT_TRUE(CTreeComboBox::SuppressReopen());
        // Toggling while open closes it and must clear both statics.
        box_->ToggleDropDown();
        EXPECT_FALSE(Tree()->isVisible());
        EXPECT_EQ(CTreeComboBox::OpenComboBox(), nullptr);
        EXPECT_FALSE(CTreeComboBox::SuppressReopen());
    }
}

TEST_F(TreeComboTest, AClickOnAGroupChoosesNothingAndAnItemChoosesOnce) {
    QSignalSpy chosen(box_, &CTreeComboBox::chosen);
    Open();
    // A group can only be expanded or collapsed: it emits nothing, the drop-down stays open and
    // the label keeps MP3.
    ClickItem(lossless_);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(box_->IsDroppedDown());
    EXPECT_EQ(box_->LabelText(), QStringLiteral("MP3"));

    // The owner reads the caret item when told.
    QTreeWidgetItem* caretWhenTold = nullptr;
    // When chosen fires, the clicked item must already be the tree's current item, so the owner
    // can read it and its data (11 for AAC).
    QObject::connect(box_, &CTreeComboBox::chosen, [&] { caretWhenTold = Tree()->currentItem(); });
    ClickItem(aac_);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(caretWhenTold, aac_);
    EXPECT_EQ(CComboTree::ItemData(caretWhenTold), 11);
    EXPECT_FALSE(Tree()->isVisible());
    EXPECT_EQ(CTreeComboBox::OpenComboBox(), nullptr);
    EXPECT_FALSE(CTreeComboBox::SuppressReopen());
    EXPECT_EQ(box_->LabelText(), QStringLiteral("AAC"));
    EXPECT_EQ(Tree()->LastChosenItem(), aac_);
    // The box shows the item's picture on white: 20 x 10 centred, frame above it.
    const QImage icon = box_->IconPixmap().toImage();
    ASSERT_EQ(icon.size(), QSize(20, 20));
    EXPECT_EQ(icon.pixel(10, 10), kColours[2]);
    EXPECT_EQ(icon.pixel(10, 0), 0xFFC0C0C0u);
    EXPECT_EQ(icon.pixel(10, 3), 0xFFFFFFFFu);

    // The next press opens it again at once.
    PressBox();
    EXPECT_TRUE(box_->IsDroppedDown());
}

TEST_F(TreeComboTest, KeyboardBrowsesButNeverChoosesAndTheCaretGoesBack) {
    QSignalSpy chosen(box_, &CTreeComboBox::chosen);
    Open();
    EXPECT_EQ(Tree()->currentItem(), mp3_);
    // Two Down presses from MP3 go through AAC to the Lossless group.
    QTest::keyClick(Tree(), Qt::Key_Down);
    QTest::keyClick(Tree(), Qt::Key_Down);
    EXPECT_EQ(Tree()->currentItem(), lossless_);
    // Return and Enter neither choose nor close.
    QTest::keyClick(Tree(), Qt::Key_Return);
    QTest::keyClick(Tree(), Qt::Key_Enter);
    EXPECT_TRUE(box_->IsDroppedDown());
    EXPECT_EQ(chosen.count(), 0);

    QTest::keyClick(Tree(), Qt::Key_Escape);
    EXPECT_FALSE(Tree()->isVisible());
    // Escape puts the caret back on the item that was chosen before browsing.
    EXPECT_EQ(Tree()->currentItem(), mp3_);
    EXPECT_EQ(box_->LabelText(), QStringLiteral("MP3"));
    EXPECT_EQ(chosen.count(), 0);
    ExpectClosedAndReopening();
}

TEST_F(TreeComboTest, CaretGoesBackWhenAPressElsewhereClosesTheDropDown) {
    Open();
    // One Up from MP3 lands on its group.
    QTest::keyClick(Tree(), Qt::Key_Up);  // from MP3 up to its group
    EXPECT_EQ(Tree()->currentItem(), lossy_);
    PressOutsideAt(window_.mapToGlobal(QPoint(380, 580)));
    EXPECT_FALSE(Tree()->isVisible());
    EXPECT_EQ(Tree()->currentItem(), mp3_);
    ExpectClosedAndReopening();
}

TEST_F(TreeComboTest, APressElsewhereClosesTheDropDownAndStillReachesItsTarget) {
    auto* button = new QPushButton(QStringLiteral("Add"), &window_);
    button->setGeometry(30, 40, 100, 30);
    auto* edit = new QLineEdit(&window_);
    edit->setGeometry(30, 100, 200, 24);
    button->show();
    edit->show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    QSignalSpy clicked(button, &QPushButton::clicked);

    Open();
    PressOutsideAt(button->mapToGlobal(QPoint(50, 15)));
    EXPECT_FALSE(Tree()->isVisible());
    // The press that closes the drop-down still reaches the button, which counts one click.
    EXPECT_EQ(clicked.count(), 1);
    ExpectClosedAndReopening();

    // A press on an edit box puts the caret there.
    PressOutsideAt(edit->mapToGlobal(QPoint(50, 12)));
    EXPECT_FALSE(Tree()->isVisible());
    // The edit box is the window's focus (the offscreen platform leaves the
    // hidden drop-down the active window, so hasFocus cannot tell).
    EXPECT_EQ(window_.focusWidget(), edit);
    ExpectClosedAndReopening();
}

TEST_F(TreeComboTest, LosingTheFocusToAnotherWindowLeavesItClosed) {
    QWidget other;
    other.setGeometry(700, 150, 200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    Open();
    // Another window becomes active; nothing is clicked.
    other.activateWindow();
    // Polls for up to 100 x 10 ms for the close that follows the other window's activation.
    for (int i = 0; i < 100 && Tree()->isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(Tree()->isVisible());
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    ExpectClosedAndReopening();
}

TEST_F(TreeComboTest, DisablingOrHidingTheBoxClosesTheDropDown) {
    struct Case {
        const char* what;
        std::function<void(bool)> set;  // false takes the box away, true brings it back
    };
    const Case cases[] = {
        {"box disabled", [this](bool on) { box_->setEnabled(on); }},
        {"window disabled", [this](bool on) { window_.setEnabled(on); }},
        {"box hidden", [this](bool on) { box_->setVisible(on); }},
    };
    for (const Case& c : cases) {
        Open();
        // Each way of taking the box away must close the drop-down. Once the box is back it
        // reopens on a press, and the toggle then closes it for the next case.
        c.set(false);
        EXPECT_FALSE(Tree()->isVisible()) << c.what;
        EXPECT_FALSE(box_->IsDroppedDown()) << c.what;
        c.set(true);
        ExpectClosedAndReopening();
        box_->ToggleDropDown();
    }
}

TEST_F(TreeComboTest, TheBoxIsNotLeftLookingPressed) {
    // The release of the opening press goes to the drop-down, never to the box.
    QTest::mousePress(box_, Qt::LeftButton, {}, QPoint(150, 12));
    ASSERT_TRUE(box_->IsDroppedDown());
    EXPECT_FALSE(box_->IsMouseDown());
    QTest::keyClick(Tree(), Qt::Key_Escape);
    EXPECT_FALSE(box_->IsMouseDown());
}

TEST_F(TreeComboTest, APressOnTheBoxWhileOpenClosesWithoutReopening) {
    // The popup sees the press first, closes, and the press then reaches the box.
    Open();
    // The popup closes on the press and the press then reaches the box, which must not open the
    // drop-down again; one more press opens it.
    PressOutsideAt(box_->mapToGlobal(QPoint(150, 12)));
    EXPECT_FALSE(Tree()->isVisible());
    EXPECT_EQ(CTreeComboBox::OpenComboBox(), nullptr);
    EXPECT_FALSE(CTreeComboBox::SuppressReopen());
    PressBox();
    EXPECT_TRUE(box_->IsDroppedDown());

    // The same when the box handles the press before anything else.
    PressBox();
    EXPECT_FALSE(Tree()->isVisible());
    EXPECT_FALSE(CTreeComboBox::SuppressReopen());
}

TEST_F(TreeComboTest, LabelAndKeysOpenTheDropDown) {
    // A click on the box's label opens the drop-down as well.
    auto* label = box_->findChildren<CComboStatic*>().first();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box_->IsDroppedDown());
    box_->ToggleDropDown();

    box_->setFocus();
    // Space leaves the box closed; Down and Up each open it.
    QTest::keyClick(box_, Qt::Key_Space);
    EXPECT_FALSE(box_->IsDroppedDown());
    QTest::keyClick(box_, Qt::Key_Down);
    EXPECT_TRUE(box_->IsDroppedDown());
    box_->ToggleDropDown();
    QTest::keyClick(box_, Qt::Key_Up);
    EXPECT_TRUE(box_->IsDroppedDown());
}

TEST_F(TreeComboTest, SelectByTextChoosesQuietlyWithAFallback) {
    QSignalSpy chosen(box_, &CTreeComboBox::chosen);
    // A match returns 1 and updates the caret, last chosen item, label and icon. FLAC uses picture
    // 1, so its colour is kColours[1].
    EXPECT_EQ(box_->SelectByText(QStringLiteral("FLAC")), 1);
    EXPECT_EQ(Tree()->currentItem(), flac_);
    EXPECT_EQ(Tree()->LastChosenItem(), flac_);
    EXPECT_EQ(box_->LabelText(), QStringLiteral("FLAC"));
    EXPECT_EQ(box_->IconPixmap().toImage().pixel(10, 10), kColours[1]);

    // Groups are not choosable, and the match is exact.
    for (const char* text : {"Lossless", "aac", "AAC ", ""}) {
        // Group names, a different case, a trailing blank and the empty string all return 0 and
        // leave everything on MP3.
        EXPECT_EQ(box_->SelectByText(QString::fromUtf8(text)), 0) << text;
        EXPECT_EQ(Tree()->currentItem(), mp3_);
        EXPECT_EQ(Tree()->LastChosenItem(), mp3_);
        EXPECT_EQ(box_->LabelText(), QStringLiteral("MP3"));
    }
    EXPECT_EQ(chosen.count(), 0);

    CTreeComboBox empty;
    // A box with no items returns 0 and keeps no current item.
    EXPECT_EQ(empty.SelectByText(QStringLiteral("MP3")), 0);
    EXPECT_EQ(empty.DropDownTree()->currentItem(), nullptr);
}

TEST_F(TreeComboTest, GroupsExpandAndItemsKeepTheirPictures) {
    // ExpandGroups opened both groups. Items keep the picture index they were added with, and that
    // picture is shown as their icon.
    EXPECT_TRUE(lossy_->isExpanded());
    EXPECT_TRUE(lossless_->isExpanded());
    EXPECT_EQ(CComboTree::ItemImage(aac_), 2);
    EXPECT_EQ(aac_->icon(0).pixmap(20, 20).toImage().pixel(10, 10), kColours[2]);
    EXPECT_EQ(lossy_->parent(), nullptr);
    EXPECT_EQ(Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(lossy_->child(1), aac_);
}

TEST_F(TreeComboTest, CaptionBlanksAfterCommasBecomeLineBreaks) {
    // Only ", " becomes a line break; a comma without a blank stays as it is.
    CTreeComboBox box(nullptr, QStringLiteral("First, second,third"));
    const QString expected = QStringLiteral("First\nsecond,third");
    EXPECT_EQ(box.LabelText(), expected);
    EXPECT_EQ(box.Caption(), expected);
    EXPECT_EQ(box.findChildren<CComboStatic*>().first()->toolTip(), expected);
    // SetLabelText also replaces the tooltip and the caption.
    box.SetLabelText(QStringLiteral("AAC"));
    EXPECT_EQ(box.findChildren<CComboStatic*>().first()->toolTip(), QStringLiteral("AAC"));
    EXPECT_EQ(box.Caption(), QStringLiteral("AAC"));
}

}  // namespace

// Pictures given for later are read when first needed: the chosen item's at
// once for the closed box, the others for the items when the drop-down opens.
TEST_F(TreeComboTest, PicturesGivenForLaterShowWhereNeeded) {
    // Pictures registered with AddImageLater are loaded on first need rather than at once.
    CTreeComboBox box(&window_);
    box.setGeometry(30, 400, 300, 24);
    const QDir folder(folder_.path());
    for (int i = 0; i < 3; ++i)
        box.AddImageLater(folder.filePath(QStringLiteral("%1.bmp").arg(i)), i);
    // "missing.bmp" is never written, so picture 3 cannot load.
    box.AddImageLater(folder.filePath(QStringLiteral("missing.bmp")), 3);
    QTreeWidgetItem* group = box.AddItem(nullptr, QStringLiteral("Lossy"), 0);
    QTreeWidgetItem* mp3 = box.AddItem(group, QStringLiteral("MP3"), 1);
    QTreeWidgetItem* aac = box.AddItem(group, QStringLiteral("AAC"), 2);
    QTreeWidgetItem* lost = box.AddItem(group, QStringLiteral("Lost"), 3);
    box.ExpandGroups();
    box.SelectByText(QStringLiteral("AAC"));
    box.show();
    // Right after show, the box already shows the chosen AAC's picture, and Image(1) loads picture
    // 1 when asked.
    EXPECT_EQ(box.IconPixmap().toImage().pixel(10, 10), kColours[2]);
    EXPECT_EQ(box.Image(1).toImage().pixel(10, 10), kColours[1]);
    // Image gives a null pixmap for the picture that fails to load.
    EXPECT_TRUE(box.Image(3).isNull());

    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(150, 12));
    ASSERT_TRUE(box.IsDroppedDown());
    // After opening, each item, the group included, shows its own picture.
    for (const auto& [item, colour] :
         {std::pair{group, kColours[0]}, {mp3, kColours[1]}, {aac, kColours[2]}}) {
        EXPECT_EQ(item->icon(0).pixmap(20, 20).toImage().pixel(10, 10), colour)
            << item->text(0).toStdString();
    }
    // A picture that does not load keeps its place, so the texts stay in line.
    EXPECT_FALSE(lost->icon(0).isNull());
    // The failed picture still yields a non-null icon, fully transparent at its centre, so the
    // item keeps a picture-sized space.
    EXPECT_EQ(lost->icon(0).pixmap(20, 20).toImage().pixel(10, 10), qRgba(0, 0, 0, 0));
    box.ToggleDropDown();
}
