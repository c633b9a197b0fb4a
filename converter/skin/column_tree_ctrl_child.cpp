/*
 * A QTreeWidget that paints through a CColumnTreeCells delegate, draws a grid over each row and
 * filters mouse input through LabelHitTest. A press only reaches the base tree when it lands on
 * the expand button, check box, icon or label text, or, with full-row select, anywhere right of
 * the label start. A refused press sets swallowRelease_ so its matching release is dropped too.
 * The scroll bars are restyled from the palette (deferred while hidden), and the horizontal bar is
 * turned off when the tree is too short. Before rows are removed or the model is reset,
 * itemDeleted is emitted for each affected item, children first.
 */
#include "converter/skin/column_tree_ctrl_child.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "converter/skin/column_tree_ctrl_cells.h"
#include "converter/skin/column_tree_ctrl_row_text.h"
#include "converter/skin/tree_expand_button.h"

namespace {
constexpr int kScrollLineStep = 15;  // pixels per click on a scroll arrow
}

// The delegate is parented to the tree, so it is deleted with it.
CCustomTreeChildCtrl::CCustomTreeChildCtrl(QWidget* parent)
    : QTreeWidget(parent), cells_(new CColumnTreeCells(this)) {
    setItemDelegate(cells_);
    // Per-pixel scrolling makes ScrollX and kScrollLineStep pixel values.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(true);
    // Free width is given to column 0 by CColumnTreeCtrl::FitFirstColumn, not by stretching the
    // last section.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    // Sections may shrink to 0; column 0's floor is enforced by CColumnTreeCtrl instead.
    header()->setMinimumSectionSize(0);
    // A disabled list shows its rows on the button-face colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Disabled, QPalette::Base, pal.color(QPalette::Active, QPalette::Button));
    setPalette(pal);
    StyleScrollBars();
    // These signals come before removal, so the items can still be read when itemDeleted is
    // emitted.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &CCustomTreeChildCtrl::OnRowsAboutToBeRemoved);
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this,
            &CCustomTreeChildCtrl::OnAboutToBeReset);
}

void CCustomTreeChildCtrl::SetFullRowSelect(bool on) {
    fullRowSelect_ = on;
    setAllColumnsShowFocus(on);
    // The delegate reads IsFullRowSelect while painting, so the visible rows are redrawn.
    viewport()->update();
}

QTreeWidgetItem* CCustomTreeChildCtrl::RowAt(int y) const {
    // With no columns there is nowhere to probe, so no row is found.
    if (header()->count() == 0) return nullptr;
    // Any x inside column 0 finds the row, wherever the point lies across it.
    return itemAt(QPoint(header()->sectionViewportPosition(0), y));
}

// Checks in order: expand button, check box, icon, then label text. The label area runs from its
// left edge to 6 pixels past the text: with a label left of 40 and text 60 pixels wide, x from 40
// to 105 hits.
bool CCustomTreeChildCtrl::LabelHitTest(const QPoint& point) const {
    QTreeWidgetItem* item = RowAt(point.y());
    if (!item) return false;
    const QModelIndex index = indexFromItem(item, 0);
    if (IsOnExpandButton(*this, *item, index, point)) return true;

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // The option is built the way the delegate builds it, so the measured rectangles match what is
    // painted.
    cells_->PrepareOption(&option, index);
    // Only cell 0 is measured, not the whole tab-separated row text.
    option.text = CellOfRowText(item->text(0), 0);
    if ((option.features & QStyleOptionViewItem::HasCheckIndicator) &&
        style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this)
            .contains(point))
        return true;
    if ((option.features & QStyleOptionViewItem::HasDecoration) &&
        style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this).contains(point))
        return true;

    const QRect label = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const bool inRow = point.y() >= option.rect.top() && point.y() <= option.rect.bottom();
    if (!inRow || point.x() < label.left()) return false;
    if (fullRowSelect_) return point.x() < viewport()->width();
    // firstColumnWidth is set by CColumnTreeCtrl::RecalcColumns.
    const int firstColumnEnd = header()->sectionViewportPosition(0) + firstColumnWidth;
    if (point.x() >= firstColumnEnd) return false;
    const int textWidth = QFontMetrics(option.font).horizontalAdvance(option.text);
    return point.x() < label.left() + textWidth + 6;
}

void CCustomTreeChildCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // A right click names a row for the owner's menu; it never selects one.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // A left press that misses only takes focus. Its release is swallowed so the base tree
        // never sees half a click.
        if (!LabelHitTest(point)) {
            setFocus(Qt::MouseFocusReason);
            swallowRelease_ = true;
            event->accept();
            return;
        }
        QTreeWidgetItem* item = RowAt(point.y());
        // The current row is set from the row found, since the point may lie outside every cell.
        if (item) setCurrentItem(item);
        if (!indexAt(point).isValid()) {
            // Full-row select, right of the last column: the tree itself would
            // take this for a press on empty space and clear the selection.
            setFocus(Qt::MouseFocusReason);
            swallowRelease_ = true;
            event->accept();
            return;
        }
    }
    // Clearing the flag keeps an earlier miss from eating this press's release; other buttons go
    // straight to the base.
    swallowRelease_ = false;
    QTreeWidget::mousePressEvent(event);
}

void CCustomTreeChildCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        // The release, not the press, reports the right click, with the global position for a
        // menu.
        emit rightClicked(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton && swallowRelease_) {
        swallowRelease_ = false;
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CCustomTreeChildCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // A non-left double click, or one that misses, only takes focus. A left miss also swallows the
    // release that follows.
    if (event->button() != Qt::LeftButton || !LabelHitTest(point)) {
        setFocus(Qt::MouseFocusReason);
        swallowRelease_ = event->button() == Qt::LeftButton;
        event->accept();
        return;
    }
    QTreeWidgetItem* item = RowAt(point.y());
    if (item) setCurrentItem(item);
    // The base handler, which also expands or collapses the row, runs only when the point lies on
    // a cell. The row's double click is emitted either way.
    swallowRelease_ = !indexAt(point).isValid();
    if (!swallowRelease_) QTreeWidget::mouseDoubleClickEvent(event);
    if (item) emit itemDoubleClicked(item);
}

void CCustomTreeChildCtrl::mouseMoveEvent(QMouseEvent* event) {
    // Moves outside the hit area never reach the base tree.
    if (!LabelHitTest(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CCustomTreeChildCtrl::keyPressEvent(QKeyEvent* event) {
    // The owner sees the key before the base tree moves the current row.
    emit keyDown(event->key());
    // The cells' look follows the selection, so the whole tree is redrawn.
    viewport()->update();
    QTreeWidget::keyPressEvent(event);
}

// Draws the base row, then the grid on top in the button colour darkened by darker(112). With
// sections of 100 and 80 starting at x 0, vertical lines fall at x 99 and 179, and the bottom line
// runs from 0 to 179.
void CCustomTreeChildCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QTreeWidget::drawRow(painter, option, index);
    // Grid: a line at the right edge of every column and one along the row's bottom.
    const QHeaderView* head = header();
    if (head->count() == 0) return;
    const QRect row = visualRect(index.siblingAtColumn(0));
    const int left = head->sectionViewportPosition(0);
    int right = left;
    painter->save();
    painter->setPen(palette().color(QPalette::Button).darker(112));
    for (int i = 0; i < head->count(); ++i) {
        right += head->sectionSize(i);
        painter->drawLine(right - 1, row.top(), right - 1, row.bottom());
    }
    painter->drawLine(left, row.bottom(), right - 1, row.bottom());
    painter->restore();
}

void CCustomTreeChildCtrl::updateGeometries() {
    QTreeWidget::updateGeometries();
    // Set after the base has laid out its scroll bars, each time, so one arrow click always moves
    // 15 pixels.
    horizontalScrollBar()->setSingleStep(kScrollLineStep);
}

QItemSelectionModel::SelectionFlags CCustomTreeChildCtrl::selectionCommand(
    const QModelIndex& index, const QEvent* event) const {
    QItemSelectionModel::SelectionFlags command = QTreeWidget::selectionCommand(index, event);
    // Ctrl+click or Ctrl+Space on the selected row would deselect it while it
    // stays current: the list never ends with nothing selected that way.
    if (selectionMode() == SingleSelection && (command & QItemSelectionModel::Deselect) &&
        index.isValid() && selectionModel()->isSelected(index))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void CCustomTreeChildCtrl::resizeEvent(QResizeEvent* event) {
    // The policy is updated before the base lays out the resized view. With a 24-pixel header and
    // 16-pixel bars, a tree under 40 pixels tall gets no horizontal bar.
    UpdateHorizontalBarPolicy();
    QTreeWidget::resizeEvent(event);
}

void CCustomTreeChildCtrl::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    // A new palette gives new mixed colours, so the sheets are rebuilt.
    if (event->type() == QEvent::PaletteChange) StyleScrollBars();
}

void CCustomTreeChildCtrl::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    // Applies the styling that StyleScrollBars put off while the list was hidden.
    if (scrollBarsStale_) StyleScrollBars();
}

void CCustomTreeChildCtrl::StyleScrollBars() {
    // Style sheets are costly to apply; a hidden list's bars wait until it shows.
    scrollBarsStale_ = !isVisible();
    if (scrollBarsStale_) return;
    const QPalette& colours = palette();
    const QColor base = colours.color(QPalette::Active, QPalette::Base);
    const QColor text = colours.color(QPalette::Active, QPalette::Text);
    auto mix = [](const QColor& a, const QColor& b, double share) {
        return QColor::fromRgbF(a.redF() * (1 - share) + b.redF() * share,
                                a.greenF() * (1 - share) + b.greenF() * share,
                                a.blueF() * (1 - share) + b.blueF() * share);
    };
    // Groove, handle and hover mix 6%, 38% and 52% of the text colour into the base. On a white
    // base with black text, the handle is 62% of white in each channel.
    const QColor groove = mix(base, text, 0.06);
    const QColor handle = mix(base, text, 0.38);
    const QColor hover = mix(base, text, 0.52);
    // The bar thickness follows the style's metric, so the sheet keeps the usual size.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QString sheet =
        QStringLiteral(
            "QScrollBar { background: %1; border: none; margin: 0px; }"
            "QScrollBar:vertical { width: %4px; } QScrollBar:horizontal { height: %4px; }"
            "QScrollBar::handle { background: %2; border-radius: 4px; }"
            "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }"
            "QScrollBar::handle:vertical { min-height: 24px; margin: 2px 3px; }"
            "QScrollBar::handle:horizontal { min-width: 24px; margin: 3px 2px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none;"
            " background: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(groove.name(), handle.name(), hover.name(), QString::number(extent));
    verticalScrollBar()->setStyleSheet(sheet);
    horizontalScrollBar()->setStyleSheet(sheet);
}

void CCustomTreeChildCtrl::UpdateHorizontalBarPolicy() {
    const int barHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool room = height() >= header()->sizeHint().height() + barHeight;
    setHorizontalScrollBarPolicy(room ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void CCustomTreeChildCtrl::ReportBranchDeleted(QTreeWidgetItem* item) {
    // Depth first: each child's branch is reported before its parent.
    for (int i = 0; i < item->childCount(); ++i) ReportBranchDeleted(item->child(i));
    emit itemDeleted(item);
}

void CCustomTreeChildCtrl::OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    // first and last are inclusive, as the model signal gives them.
    for (int row = first; row <= last; ++row) {
        if (QTreeWidgetItem* item = itemFromIndex(model()->index(row, 0, parent)))
            ReportBranchDeleted(item);
    }
}

void CCustomTreeChildCtrl::OnAboutToBeReset() {
    // A reset removes everything, so every top-level branch is reported.
    for (int i = 0; i < topLevelItemCount(); ++i) ReportBranchDeleted(topLevelItem(i));
}
