/*
 * Exercises a four-column tree list through Qt Test against the real shown widget. The fixture
 * adds three checked rows and waits until the window is exposed, and each test then drives the
 * tree's viewport with synthetic mouse, key and drag events. Every row keeps all its column texts
 * in column 0 as tab-ended fields, so the helpers read cells through CellText. They find click
 * points from the style's own sub-element rects rather than from fixed offsets. Several tests grab
 * the viewport as an image and compare pixel colours with palette roles, so layout has to settle
 * before any sampling.
 */
#include "converter/skin/column_tree_ctrl.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "converter/skin/column_tree_ctrl_cells.h"
#include "converter/skin/column_tree_ctrl_row_text.h"

namespace {

// The list as the main window sets it up: four columns, checked top-level rows.
class ColumnTreeTest : public testing::Test {
protected:
    // The widths 220 + 90 + 90 + 90 = 490 fit inside the 640 px list, so no horizontal bar shows
    // at first; tests shrink the list to force one. Only columns 0 and 1 get text, which leaves
    // cells 2 and 3 empty.
    void SetUp() override {
        list_.resize(640, 300);
        list_.AddColumn(0, ColumnAlign::Left, 220, QStringLiteral("Source"));
        list_.AddColumn(1, ColumnAlign::Left, 90, QStringLiteral("Length"));
        list_.AddColumn(2, ColumnAlign::Center, 90, QStringLiteral("Start Time"));
        list_.AddColumn(3, ColumnAlign::Right, 90, QStringLiteral("End Time"));
        Tree()->setRootIsDecorated(false);
        for (const char* name : {"one.wav", "two.mp3", "three.ogg"}) {
            auto* row = new QTreeWidgetItem(Tree());
            list_.SetCellText(row, 0, QString::fromUtf8(name));
            list_.SetCellText(row, 1, QStringLiteral("00:01:00"));
            row->setCheckState(0, Qt::Checked);
            rows_.push_back(row);
        }
        list_.show();
        // Geometry queries, clicks and grabs all need a shown, laid-out viewport, so the fixture
        // stops the test if the window is never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    }

    // The inner tree that holds the rows; hit tests, clicks and grabs all go to it or its
    // viewport.
    CCustomTreeChildCtrl* Tree() const { return list_.GetTree(); }
    QRect CellRect(QTreeWidgetItem* row, int column) const {
        return Tree()->visualRect(Tree()->indexFromItem(row, column));
    }
    // Builds the style option for cell 0 as it would be painted: palette and state from the tree,
    // the cell's visual rect, then PrepareOption for the per-index features such as the check box.
    // The text is only cell 0's field, not the whole tab-joined row string, so the text sub-rect
    // is measured on the label that is actually drawn.
    QStyleOptionViewItem OptionOf(QTreeWidgetItem* row) const {
        QStyleOptionViewItem option;
        option.initFrom(Tree());
        const QModelIndex index = Tree()->indexFromItem(row, 0);
        option.rect = Tree()->visualRect(index);
        Tree()->Cells()->PrepareOption(&option, index);
        option.text = CColumnTreeCtrl::CellText(row, 0);
        return option;
    }
    // Asks the tree's style where a part of cell 0 (check box or text) lies, in viewport
    // coordinates.
    QRect SubRect(QTreeWidgetItem* row, QStyle::SubElement element) const {
        const QStyleOptionViewItem option = OptionOf(row);
        return Tree()->style()->subElementRect(element, &option, Tree());
    }
    // Points on a row: on cell 0's text, past that text inside column 0, in column 2.
    QPoint OnText(QTreeWidgetItem* row) const {
        // 3 px in from the left edge of the text rect lands on the label itself; the cell's
        // vertical centre keeps the point inside the row.
        return QPoint(SubRect(row, QStyle::SE_ItemViewItemText).left() + 3,
                      CellRect(row, 0).center().y());
    }
    // 10 px in from the right edge of the 220 px column is well past a short name such as
    // "one.wav", yet still inside column 0.
    QPoint PastText(QTreeWidgetItem* row) const {
        return QPoint(CellRect(row, 0).right() - 10, CellRect(row, 0).center().y());
    }
    QPoint InColumn(QTreeWidgetItem* row, int column) const {
        return CellRect(row, column).center();
    }
    // Clicks go to the viewport with no modifiers, because the tree takes mouse positions in
    // viewport coordinates.
    void Click(const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Tree()->viewport(), button, {}, at);
    }

    CColumnTreeCtrl list_;
    // Pointers to the rows the tree owns and deletes; the vector only lets tests reach the rows in
    // their order.
    std::vector<QTreeWidgetItem*> rows_;
};

TEST_F(ColumnTreeTest, ColumnsKeepTheirWidthsAlignmentAndHeadings) {
    EXPECT_EQ(list_.ColumnCount(), 4);
    // 220 + 90 + 90 + 90 = 490.
    EXPECT_EQ(list_.TotalWidth(), 490);
    EXPECT_EQ(Tree()->firstColumnWidth, 220);
    EXPECT_EQ(list_.ColumnFormat(2), ColumnAlign::Center);
    EXPECT_EQ(list_.ColumnFormat(3), ColumnAlign::Right);
    EXPECT_EQ(Tree()->headerItem()->text(3), QStringLiteral("End Time"));
    EXPECT_EQ(list_.ScrollX(), 0);

    CColumnTreeCtrl other;
    // A negative index is refused with -1 and adds nothing, so "a" becomes the first column.
    EXPECT_EQ(other.AddColumn(-1, ColumnAlign::Left, 50, QStringLiteral("x")), -1);
    EXPECT_EQ(other.AddColumn(0, ColumnAlign::Left, 120, QStringLiteral("a")), 0);
    // Past the end appends; inserting shifts the later headings.
    EXPECT_EQ(other.AddColumn(7, ColumnAlign::Right, 60, QStringLiteral("c")), 1);
    EXPECT_EQ(other.AddColumn(1, ColumnAlign::Center, 70, QStringLiteral("b")), 1);
    EXPECT_EQ(other.GetTree()->headerItem()->text(1), QStringLiteral("b"));
    EXPECT_EQ(other.GetTree()->headerItem()->text(2), QStringLiteral("c"));
    EXPECT_EQ(other.ColumnFormat(2), ColumnAlign::Right);
    EXPECT_EQ(other.ColumnWidth(1), 70);
    EXPECT_EQ(other.TotalWidth(), 250);
    // Fills the list up to kMaxColumns, each add returning the index it asked for.
    for (int i = 3; i < CColumnTreeCtrl::kMaxColumns; ++i)
        EXPECT_EQ(other.AddColumn(i, ColumnAlign::Left, 10, QStringLiteral("n")), i);
    // Once the count has reached kMaxColumns, a further add returns -1 and the count stays at the
    // limit.
    EXPECT_EQ(other.AddColumn(16, ColumnAlign::Left, 10, QStringLiteral("too many")), -1);
    EXPECT_EQ(other.ColumnCount(), CColumnTreeCtrl::kMaxColumns);
}

TEST_F(ColumnTreeTest, RowTextKeepsOneTabEndedFieldPerColumn) {
    QTreeWidgetItem* row = rows_[0];
    // Four columns give four tab-ended fields. The empty cells 2 and 3 are still present as bare
    // tabs, and CellText on such a field gives a null QString.
    EXPECT_EQ(row->text(0), QStringLiteral("one.wav\t00:01:00\t\t\t"));
    EXPECT_EQ(CColumnTreeCtrl::CellText(row, 1), QStringLiteral("00:01:00"));
    EXPECT_EQ(CColumnTreeCtrl::CellText(row, 3), QString());

    // A short text is filled out; fields past the last column are dropped.
    struct Case {
        const char* before;
        int column;
        const char* text;
        const char* after;
    } cases[] = {
        {"name", 2, "x", "name\t\tx\t\t"},
        {"a\tb\tc\td\te\tf\t", 1, "B", "a\tB\tc\td\t"},
        {"", 3, "end", "\t\t\tend\t"},
        {"a\tb\t", 0, "odd\tname", "odd name\tb\t\t\t"},
    };
    // Each case traced: "name" set at column 2 pads to "name", "", "x", "" with every field
    // tab-ended. Six fields are cut to four. An empty row is built out to column 3. A tab inside
    // the new text becomes a space so it cannot split the field.
    for (const Case& c : cases) {
        row->setText(0, QString::fromUtf8(c.before));
        list_.SetCellText(row, c.column, QString::fromUtf8(c.text));
        EXPECT_EQ(row->text(0), QString::fromUtf8(c.after)) << c.before;
    }
    // Asking for field 5 of a two-field string gives a null QString rather than failing.
    EXPECT_EQ(CellOfRowText(QStringLiteral("a\tb"), 5), QString());
}

TEST_F(ColumnTreeTest, FirstColumnNeverGoesBelowItsMinimum) {
    QHeaderView* header = list_.GetHeader();
    header->resizeSection(0, 150);
    EXPECT_EQ(list_.ColumnWidth(0), 150);
    // 99 is refused outright: the section goes back to its previous 150, not up to some minimum.
    // Together with the accepted 100 below, this brackets the minimum for column 0.
    header->resizeSection(0, 99);
    EXPECT_EQ(header->sectionSize(0), 150);
    EXPECT_EQ(list_.ColumnWidth(0), 150);
    EXPECT_EQ(Tree()->firstColumnWidth, 150);
    header->resizeSection(0, 100);
    EXPECT_EQ(list_.ColumnWidth(0), 100);
    // Other columns may go as narrow as the user likes.
    header->resizeSection(1, 5);
    EXPECT_EQ(list_.ColumnWidth(1), 5);
    // 100 + 5 + 90 + 90 = 285.
    EXPECT_EQ(list_.TotalWidth(), 100 + 5 + 90 + 90);

    // Dragging the divider with the mouse: too far is refused, the width stays.
    QWidget* headerArea = header->viewport();
    // The last pixel of section 0 in header viewport coordinates, where a press grabs the divider.
    const int divider = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(headerArea, Qt::LeftButton, {}, QPoint(divider, y));
    // Dragging 60 left from 100 would leave 40, below the minimum, so the drag is dropped and the
    // width stays 100.
    QTest::mouseMove(headerArea, QPoint(divider - 60, y));
    QTest::mouseRelease(headerArea, Qt::LeftButton, {}, QPoint(divider - 60, y));
    EXPECT_EQ(header->sectionSize(0), 100);
    QTest::mousePress(headerArea, Qt::LeftButton, {}, QPoint(divider, y));
    // Dragging 40 right is allowed: 100 + 40 = 140.
    QTest::mouseMove(headerArea, QPoint(divider + 40, y));
    QTest::mouseRelease(headerArea, Qt::LeftButton, {}, QPoint(divider + 40, y));
    EXPECT_EQ(header->sectionSize(0), 140);
}

// Without full-row select only the check box and cell 0's text count as the label. With it, any
// point on a row counts, even right of all the columns. Empty space below the last row never
// counts.
TEST_F(ColumnTreeTest, HitRuleDependsOnFullRowSelect) {
    QTreeWidgetItem* row = rows_[1];
    const QRect check = SubRect(row, QStyle::SE_ItemViewItemCheckIndicator);
    // 20 px under the last row's bottom, inside the 300 px list but on no row.
    const QPoint below(50, CellRect(rows_.back(), 0).bottom() + 20);
    struct Case {
        const char* where;
        QPoint at;
        bool hitLabel;
        bool hitFullRow;
    } cases[] = {
        {"check box", check.center(), true, true},
        {"cell 0 text", OnText(row), true, true},
        {"column 0 past the text", PastText(row), false, true},
        {"column 1", InColumn(row, 1), false, true},
        {"column 3", InColumn(row, 3), false, true},
        {"right of all columns", QPoint(600, CellRect(row, 0).center().y()), false, true},
        {"below the rows", below, false, false},
    };
    // Each point is checked in both modes, with the mode reset before every check.
    for (const Case& c : cases) {
        Tree()->SetFullRowSelect(false);
        EXPECT_EQ(Tree()->LabelHitTest(c.at), c.hitLabel) << c.where;
        Tree()->SetFullRowSelect(true);
        EXPECT_EQ(Tree()->LabelHitTest(c.at), c.hitFullRow) << c.where << " (full row)";
    }
}

TEST_F(ColumnTreeTest, NarrowListScrollsHeaderAndCellsTogether) {
    // The 490 px of columns fit into the 640 px list; at 300 px they do not, and the bar appears.
    EXPECT_FALSE(Tree()->horizontalScrollBar()->isVisible());
    list_.resize(300, 200);
    QCoreApplication::processEvents();
    QScrollBar* bar = Tree()->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The range ends where the last column's right edge meets the viewport's right edge.
    EXPECT_EQ(bar->maximum(), list_.TotalWidth() - Tree()->viewport()->width());
    EXPECT_EQ(bar->singleStep(), 15);

    QTreeWidgetItem* row = rows_[0];
    const QPoint textBefore = OnText(row);
    // The header's offset has to follow the bar's value so the headings stay over their cells.
    bar->setValue(60);
    EXPECT_EQ(list_.ScrollX(), 60);
    EXPECT_EQ(list_.GetHeader()->offset(), 60);
    // The label moved left with the columns; the hit rule follows it.
    EXPECT_EQ(OnText(row), textBefore - QPoint(60, 0));
    EXPECT_TRUE(Tree()->LabelHitTest(OnText(row)));
    // After a 60 px scroll the label point sits at textBefore.x - 60, so this point is 220 px to
    // its right, beyond column 0's width and outside the label.
    EXPECT_FALSE(Tree()->LabelHitTest(textBefore + QPoint(220 - 60, 0)));
}

TEST_F(ColumnTreeTest, AListTooShortForHeaderAndBarShowsNoHorizontalBar) {
    QScrollBar* bar = Tree()->horizontalScrollBar();
    const int barHeight = Tree()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Tree());
    // Header height plus bar thickness: the smallest height at which both fit, with no room left
    // for rows.
    const int least = list_.HeaderHeight() + barHeight;
    // Columns wider than the list throughout.
    for (const auto& [height, shown] :
         {std::pair{least + 40, true}, std::pair{least - 1, false}, std::pair{least, true}}) {
        list_.resize(300, height);
        // Lets the resize and the tree's re-layout run before the bar's visibility is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->isVisible(), shown) << height;
    }
}

// Ctrl+click and Ctrl+Space on the only selected row must leave it selected and current, and emit
// no further selectionChanged, so the count stays at 1.
TEST_F(ColumnTreeTest, CtrlOnTheSelectedRowKeepsItSelected) {
    QSignalSpy selection(&list_, &CColumnTreeCtrl::selectionChanged);
    Click(OnText(rows_[1]));
    ASSERT_EQ(Tree()->selectedItems(), QList<QTreeWidgetItem*>{rows_[1]});
    ASSERT_EQ(selection.count(), 1);

    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, OnText(rows_[1]));
    EXPECT_EQ(Tree()->selectedItems(), QList<QTreeWidgetItem*>{rows_[1]});
    QTest::keyClick(Tree(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Tree()->selectedItems(), QList<QTreeWidgetItem*>{rows_[1]});
    EXPECT_EQ(Tree()->currentItem(), rows_[1]);
    EXPECT_EQ(selection.count(), 1);

    // Ctrl+click on another row still moves the selection there.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, OnText(rows_[2]));
    EXPECT_EQ(Tree()->selectedItems(), QList<QTreeWidgetItem*>{rows_[2]});
    EXPECT_EQ(selection.count(), 2);
}

// Without full-row select, a click in column 2 only takes focus. The current row and the selection
// signal are untouched.
TEST_F(ColumnTreeTest, ClickOutsideTheLabelOnlyFocusesTheTree) {
    Tree()->setCurrentItem(rows_[0]);
    Tree()->clearFocus();
    QSignalSpy selection(&list_, &CColumnTreeCtrl::selectionChanged);
    Click(InColumn(rows_[2], 2));
    EXPECT_TRUE(Tree()->hasFocus());
    EXPECT_EQ(Tree()->currentItem(), rows_[0]);
    EXPECT_EQ(selection.count(), 0);

    Click(OnText(rows_[2]));
    EXPECT_EQ(Tree()->currentItem(), rows_[2]);
    ASSERT_EQ(selection.count(), 1);
    // selectionChanged carries the newly selected item as its first argument.
    EXPECT_EQ(selection.at(0).at(0).value<QTreeWidgetItem*>(), rows_[2]);

    // In full-row select the same click in column 2 selects the row.
    Tree()->SetFullRowSelect(true);
    Click(InColumn(rows_[0], 2));
    EXPECT_EQ(Tree()->currentItem(), rows_[0]);
    EXPECT_EQ(selection.count(), 2);
    // Also right of the last column.
    Click(QPoint(600, CellRect(rows_[1], 0).center().y()));
    EXPECT_EQ(Tree()->currentItem(), rows_[1]);
    EXPECT_EQ(Tree()->selectedItems(), QList<QTreeWidgetItem*>{rows_[1]});
}

// Clicking the check box toggles it and also makes the row current. rows_[0] staying checked shows
// only the clicked row changed.
TEST_F(ColumnTreeTest, CheckBoxClickTogglesAndSelectsTheRow) {
    QTreeWidgetItem* row = rows_[1];
    const QPoint box = SubRect(row, QStyle::SE_ItemViewItemCheckIndicator).center();
    Click(box);
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Tree()->currentItem(), row);
    Click(box);
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_EQ(rows_[0]->checkState(0), Qt::Checked);
}

TEST_F(ColumnTreeTest, NotificationsReachTheOwner) {
    QSignalSpy rightClicks(&list_, &CColumnTreeCtrl::rightClicked);
    QSignalSpy keys(&list_, &CColumnTreeCtrl::keyDown);
    QSignalSpy doubles(&list_, &CColumnTreeCtrl::doubleClicked);
    QSignalSpy deleted(&list_, &CColumnTreeCtrl::itemDeleted);

    Tree()->setCurrentItem(rows_[0]);
    // A right click names a place but leaves the selection alone.
    Click(OnText(rows_[2]), Qt::RightButton);
    ASSERT_EQ(rightClicks.count(), 1);
    // The reported point is global: the viewport click position mapped to the screen.
    EXPECT_EQ(rightClicks.at(0).at(0).toPoint(), Tree()->viewport()->mapToGlobal(OnText(rows_[2])));
    EXPECT_EQ(Tree()->currentItem(), rows_[0]);

    QTest::keyClick(Tree(), Qt::Key_Delete);
    ASSERT_EQ(keys.count(), 1);
    // keyDown carries the Qt key code as an int.
    EXPECT_EQ(keys.at(0).at(0).toInt(), int(Qt::Key_Delete));

    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, InColumn(rows_[1], 1));
    // A double click off the label emits nothing; on the label it emits with the row's item.
    EXPECT_EQ(doubles.count(), 0);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, OnText(rows_[1]));
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(0).value<QTreeWidgetItem*>(), rows_[1]);

    // Removing a row with children reports the children first; clearing reports the rest.
    std::vector<QString> gone;
    // The slot reads each deleted item's cell 0 while it is reported, so the item must still be
    // readable at that point.
    QObject::connect(&list_, &CColumnTreeCtrl::itemDeleted, [&](QTreeWidgetItem* item) {
        gone.push_back(CColumnTreeCtrl::CellText(item, 0));
    });
    auto* child = new QTreeWidgetItem(rows_[1]);
    list_.SetCellText(child, 0, QStringLiteral("child"));
    // Deleting the row reports its child first and then the row: "child", then "two.mp3".
    delete rows_[1];
    EXPECT_EQ(gone, (std::vector<QString>{QStringLiteral("child"), QStringLiteral("two.mp3")}));
    Tree()->clear();
    // clear() reports the two remaining rows: 2 + 2 = 4, and the earlier spy sees the same 4.
    EXPECT_EQ(gone.size(), 4u);
    EXPECT_EQ(deleted.count(), 4);
}

// Each channel must lie within 15 of the target and alpha is ignored, which absorbs small shading
// differences in the style's drawing.
bool Near(QRgb pixel, const QColor& colour) {
    const QColor c(pixel);
    return std::abs(c.red() - colour.red()) < 16 && std::abs(c.green() - colour.green()) < 16 &&
           std::abs(c.blue() - colour.blue()) < 16;
}

TEST_F(ColumnTreeTest, SelectionIsHighlightedOnCellZeroUnlessFullRow) {
    QTreeWidgetItem* row = rows_[0];
    Tree()->setCurrentItem(row);
    Tree()->clearFocus();  // no focus frame over the colours
    // The highlight group depends on whether the window is active, because the palette may differ
    // between the two.
    const QColor highlight = Tree()->palette().color(
        Tree()->isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    // Sampling 2 px below the row's top keeps clear of the label's glyphs, so the pixel shows the
    // cell's fill.
    const int y = CellRect(row, 0).top() + 2;
    const QPoint behindText(OnText(row).x(), y);
    const QPoint pastText(PastText(row).x(), y);
    const QPoint column2(CellRect(row, 2).left() + 3, y);

    QImage shot = Tree()->viewport()->grab().toImage();
    EXPECT_TRUE(Near(shot.pixel(behindText), highlight));
    // Without full-row select only the text area of cell 0 is filled; past the text and in column
    // 2 the base shows through.
    EXPECT_FALSE(Near(shot.pixel(pastText), highlight));
    EXPECT_FALSE(Near(shot.pixel(column2), highlight));

    Tree()->SetFullRowSelect(true);
    shot = Tree()->viewport()->grab().toImage();
    EXPECT_TRUE(Near(shot.pixel(pastText), highlight));
    EXPECT_TRUE(Near(shot.pixel(column2), highlight));
}

// For 11, 13 and 17 px fonts, the rows of column 0 and column 2 must each be at least the font's
// line spacing plus 2 px.
TEST_F(ColumnTreeTest, RowsAreTallEnoughForTheirFont) {
    // Descenders and underscores must not be cut: "a3_good_then_broken.flac".
    for (int pixels : {11, 13, 17}) {
        QFont font = Tree()->font();
        font.setPixelSize(pixels);
        Tree()->setFont(font);
        // Gives the tree a chance to re-lay out its rows for the new font before their rects are
        // measured.
        QCoreApplication::processEvents();
        const int line = QFontMetrics(font).lineSpacing();
        EXPECT_GE(CellRect(rows_[1], 0).height(), line + 2) << pixels << " px";
        EXPECT_GE(CellRect(rows_[1], 2).height(), line + 2) << pixels << " px";
    }
}

TEST_F(ColumnTreeTest, SelectedRowStandsOutInEverySkin) {
    // The skins' own palettes: Default's selection is a pale tint on white.
    struct Case {
        const char* skin;
        QColor base, text, highlight, highlightedText;
    };
    const Case cases[] = {
        {"Default", QColor(255, 255, 255), QColor(36, 38, 42), QColor(214, 228, 251),
         QColor(36, 38, 42)},
        {"Dark", QColor(26, 28, 32), QColor(232, 236, 237), QColor(90, 58, 34), Qt::white},
    };
    // Full-row select, so column 2 of the current row is filled with the highlight and can be
    // compared with the unselected row below it.
    Tree()->SetFullRowSelect(true);
    Tree()->setCurrentItem(rows_[1]);
    Tree()->clearFocus();
    for (const Case& c : cases) {
        QPalette palette = Tree()->palette();
        // Both groups are set because the grab may render as active or inactive.
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Base, c.base);
            palette.setColor(group, QPalette::Text, c.text);
            palette.setColor(group, QPalette::Highlight, c.highlight);
            palette.setColor(group, QPalette::HighlightedText, c.highlightedText);
        }
        Tree()->setPalette(palette);
        const QImage shot = Tree()->viewport()->grab().toImage();
        const int x = CellRect(rows_[1], 2).left() + 3;
        const QColor selected = shot.pixelColor(x, CellRect(rows_[1], 2).top() + 2);
        const QColor plain = shot.pixelColor(x, CellRect(rows_[2], 2).top() + 2);
        // Same x in column 2, one row selected and one plain: the two fills must differ by at
        // least kMinSelectionContrast.
        EXPECT_GE(ContrastRatio(selected, plain), kMinSelectionContrast) << c.skin;
        // Its text still reads: the text pixels differ clearly from the fill.
        const QRect cell = CellRect(rows_[1], 1);
        // Scans column 1's centre line (the "00:01:00" text) for the pixel most unlike the fill.
        // It starts at 1, so a line with no differing pixels fails the 4.5 check.
        double best = 1;
        for (int px = cell.left(); px < cell.right(); ++px)
            best = std::max(best, ContrastRatio(shot.pixelColor(px, cell.center().y()), selected));
        EXPECT_GE(best, 4.5) << c.skin;
    }
}

// In fill mode column 0 takes the spare width: the last section ends exactly at the viewport's
// right edge and firstColumnWidth follows.
TEST_F(ColumnTreeTest, FirstColumnTakesTheFreeWidth) {
    list_.SetFirstColumnFillsWidth(true);
    QCoreApplication::processEvents();
    QHeaderView* header = list_.GetHeader();
    // The last column ends at the right edge: no empty heading beside it.
    EXPECT_EQ(header->sectionViewportPosition(3) + header->sectionSize(3),
              Tree()->viewport()->width());
    EXPECT_EQ(Tree()->firstColumnWidth, list_.ColumnWidth(0));
    // A narrow list keeps the width the column was given, and scrolls.
    list_.resize(300, 300);
    QCoreApplication::processEvents();
    // A list too narrow for the columns keeps column 0 at its given 220 and scrolls instead of
    // squeezing it.
    EXPECT_EQ(list_.ColumnWidth(0), 220);
    EXPECT_TRUE(Tree()->horizontalScrollBar()->isVisible());
    // Enough rows for a vertical bar: the column gives it room.
    for (int i = 0; i < 40; ++i) new QTreeWidgetItem(Tree(), QStringList{QStringLiteral("x\t")});
    list_.resize(640, 300);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Tree()->verticalScrollBar()->isVisible());
    EXPECT_EQ(header->sectionViewportPosition(3) + header->sectionSize(3),
              Tree()->viewport()->width());
    EXPECT_FALSE(Tree()->horizontalScrollBar()->isVisible());
}

TEST_F(ColumnTreeTest, ScrollBarHandleShowsWhereTheViewIs) {
    // Sixty extra rows in a 220 px list make sure the vertical bar shows with a handle much
    // shorter than the groove.
    for (int i = 0; i < 60; ++i) new QTreeWidgetItem(Tree(), QStringList{QStringLiteral("x\t")});
    list_.resize(640, 220);
    QCoreApplication::processEvents();
    QScrollBar* bar = Tree()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The handle is the run of pixels down the bar's middle that differ from
    // the groove at its ends.
    auto handleRun = [&](const QImage& shot, QColor groove) {
        int first = -1, last = -1;
        for (int y = 0; y < shot.height(); ++y) {
            // Pixels down the bar's middle that differ from the groove colour by a contrast of at
            // least 1.3 count as handle.
            if (ContrastRatio(shot.pixelColor(shot.width() / 2, y), groove) < 1.3) continue;
            if (first < 0) first = y;
            last = y;
        }
        return std::pair{first, last};
    };
    for (const bool dark : {false, true}) {
        QPalette palette = Tree()->palette();
        palette.setColor(QPalette::Base, dark ? QColor(26, 28, 32) : Qt::white);
        palette.setColor(QPalette::Text, dark ? QColor(232, 236, 237) : QColor(36, 38, 42));
        Tree()->setPalette(palette);
        QCoreApplication::processEvents();
        // At the maximum the handle sits at the bottom, so the groove is sampled at the top pixel.
        // The handle must start below the middle and reach within 6 px of the end.
        bar->setValue(bar->maximum());
        QImage shot = bar->grab().toImage();
        const QColor groove = shot.pixelColor(shot.width() / 2, 0);
        auto [first, last] = handleRun(shot, groove);
        ASSERT_GE(first, 0) << "no handle to see, dark " << dark;
        EXPECT_GT(first, shot.height() / 2) << "dark " << dark;
        EXPECT_GE(last, shot.height() - 6) << "dark " << dark;
        bar->setValue(0);
        shot = bar->grab().toImage();
        std::tie(first, last) =
            handleRun(shot, shot.pixelColor(shot.width() / 2, shot.height() - 1));
        EXPECT_LE(first, 5) << "dark " << dark;
        EXPECT_LT(last, shot.height() / 2) << "dark " << dark;
    }
}

TEST_F(ColumnTreeTest, DroppedLocalFilesReachTheTargetOnePathAtATime) {
    std::vector<std::string> received;
    list_.SetDropTarget([&](const std::string& path) { received.push_back(path); });
    QMimeData data;
    // Three local files and one remote URL. The remote one must be skipped, and the local paths
    // must arrive in order with blanks, quotes, "$" and non-ASCII letters kept.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/a b.wav")),
                  QUrl(QStringLiteral("https://example.org/remote.mp3")),
                  QUrl::fromLocalFile(QStringLiteral("/music/$price 'quoted'.ogg")),
                  QUrl::fromLocalFile(QStringLiteral("/music/Grüße -1.flac"))});
    // Dropped over the rows: the events find their way up to the list.
    QWidget* rows = Tree()->viewport();
    const QPointF at(100, 30);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    // Sent to the viewport rather than the list: the drag enter and the drop have to travel up to
    // the list that holds the target.
    QCoreApplication::sendEvent(rows, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(rows, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(received, (std::vector<std::string>{"/music/a b.wav", "/music/$price 'quoted'.ogg",
                                                  "/music/Grüße -1.flac"}));

    // Without a target the drop is left to the window beneath.
    CColumnTreeCtrl bare;
    QDragEnterEvent refused(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&bare, &refused);
    // A list with no drop target leaves the drag enter unaccepted, so the window beneath can take
    // the drop.
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(ColumnTreeTest, DisablingTheListDisablesItsParts) {
    list_.setEnabled(false);
    EXPECT_FALSE(Tree()->isEnabled());
    EXPECT_FALSE(list_.GetHeader()->isEnabled());
    const QImage shot = Tree()->viewport()->grab().toImage();
    const QColor buttonFace = Tree()->palette().color(QPalette::Active, QPalette::Button);
    // x = 600 lies right of the 490 px of columns, outside every cell. While disabled that area is
    // expected in the active Button colour.
    EXPECT_EQ(QColor(shot.pixel(600, 5)), buttonFace);
}

}  // namespace
