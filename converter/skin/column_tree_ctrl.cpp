/*
 * Wraps a CCustomTreeChildCtrl in a margin-free layout and keeps its own copy of the column widths
 * and alignments. AddColumn writes that copy into the tree's header, and RecalcColumns reads the
 * header's real sizes back after each resize. While applyingColumns_ is set, header resizes made
 * by this code are ignored by OnSectionResized. With first-column fill on, FitFirstColumn widens
 * column 0 whenever the header or the viewport changes size, and never goes below
 * givenFirstWidth_. The tree's notifications are reconnected as the control's own signals, and
 * dropped local files are collected as byte paths and passed to the drop target one at a time.
 */
#include "converter/skin/column_tree_ctrl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVBoxLayout>

#include "converter/skin/column_tree_ctrl_cells.h"
#include "converter/skin/column_tree_ctrl_row_text.h"

namespace {}  // namespace

// Returns the percent-decoded path of a file address as raw bytes. Any address that is not a local
// file gives an empty string, which LocalFilesOf skips.
std::string CColumnTreeCtrl::LocalFileOf(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    // The encoded path keeps the name's own bytes, also those that are not
    // UTF-8; toLocalFile() would replace them and name another file.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

std::vector<std::string> CColumnTreeCtrl::LocalFilesOf(const QMimeData* data) {
    std::vector<std::string> paths;
    // Null data, or data without addresses, gives an empty list, so AcceptsDrop refuses it.
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        std::string path = LocalFileOf(url);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

CColumnTreeCtrl::CColumnTreeCtrl(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    CreateChildren();
}

void CColumnTreeCtrl::CreateChildren() {
    // The constructor already calls this, so any later call returns here and builds nothing twice.
    if (tree_) return;
    tree_ = new CCustomTreeChildCtrl(this);
    // The tree always fills the list, however small the list is made.
    tree_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    // The header starts with no sections, matching the empty columnWidths; AddColumn grows both
    // together.
    tree_->setColumnCount(0);
    tree_->Cells()->SetSubTextIndent(subTextIndent);

    QHeaderView* header = tree_->header();
    // Every section resize, whether from a drag or from code, arrives in OnSectionResized.
    connect(header, &QHeaderView::sectionResized, this, &CColumnTreeCtrl::OnSectionResized);
    // The tree's current cell also moves between columns of one row; only a
    // change of row is a change of selection.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                if (current != previous) emit selectionChanged(current, previous);
            });
    connect(tree_, &QTreeWidget::itemExpanded, this, &CColumnTreeCtrl::itemExpanded);
    connect(tree_, &QTreeWidget::itemCollapsed, this, &CColumnTreeCtrl::itemCollapsed);
    connect(tree_, &CCustomTreeChildCtrl::rightClicked, this, &CColumnTreeCtrl::rightClicked);
    connect(tree_, &CCustomTreeChildCtrl::keyDown, this, &CColumnTreeCtrl::keyDown);
    connect(tree_, &CCustomTreeChildCtrl::itemDeleted, this, &CColumnTreeCtrl::itemDeleted);
    connect(tree_, &CCustomTreeChildCtrl::itemDoubleClicked, this, &CColumnTreeCtrl::doubleClicked);
    // With no columns yet, this sets totalWidth and the tree's firstColumnWidth to 0.
    RecalcColumns();
}

QHeaderView* CColumnTreeCtrl::GetHeader() const {
    return tree_->header();
}

int CColumnTreeCtrl::AddColumn(int index, ColumnAlign align, int width, const QString& heading) {
    // Once kMaxColumns (16) columns exist, each further call fails with -1 and changes nothing.
    if (index < 0 || columnWidths.size() >= kMaxColumns) return -1;
    // An index past the end appends: with 3 columns, index 7 becomes 3. A negative width is stored
    // as 0.
    index = std::min<int>(index, columnWidths.size());
    columnWidths.insert(index, std::max(0, width));
    columnFormats.insert(index, align);
    QVector<QString> headings;
    // The existing headings are read before setColumnCount changes the header.
    for (int i = 0; i < tree_->columnCount(); ++i) headings << tree_->headerItem()->text(i);
    headings.insert(index, heading);

    // Cells stay where they are in the row texts: a new heading only relabels
    // the columns to its right, as the tab-separated rows have no column ids.
    applyingColumns_ = true;
    // The flag set above keeps each resizeSection below out of OnSectionResized. Otherwise it
    // would recalculate and refit in the middle of the loop and take column 0's width as one the
    // user gave.
    tree_->setColumnCount(columnWidths.size());
    for (int i = 0; i < columnWidths.size(); ++i) {
        tree_->headerItem()->setText(i, headings.at(i));
        tree_->headerItem()->setTextAlignment(i, AlignmentOf(columnFormats.at(i)));
        tree_->header()->resizeSection(i, columnWidths.at(i));
    }
    applyingColumns_ = false;
    // The cell painter keeps its own copy of the alignments, so it must get the new order after
    // each insert.
    tree_->Cells()->SetColumnFormats(columnFormats);
    // A new column 0 sets the floor FitFirstColumn keeps: inserted at 0 with width 150,
    // givenFirstWidth_ becomes 150.
    if (index == 0) givenFirstWidth_ = columnWidths.at(0);
    RecalcColumns();
    FitFirstColumn();
    return index;
}

// Copies the header's actual section sizes into columnWidths and sums them into totalWidth. The
// child's firstColumnWidth feeds its label hit test. The loop stops at whichever count is smaller.
void CColumnTreeCtrl::RecalcColumns() {
    QHeaderView* header = tree_->header();
    totalWidth = 0;
    for (int i = 0; i < columnWidths.size() && i < header->count(); ++i) {
        columnWidths[i] = header->sectionSize(i);
        totalWidth += columnWidths[i];
    }
    tree_->firstColumnWidth = columnWidths.isEmpty() ? 0 : columnWidths.at(0);
    tree_->viewport()->update();
}

void CColumnTreeCtrl::OnSectionResized(int column, int oldWidth, int newWidth) {
    if (applyingColumns_) return;
    // With minFirstColumnWidth 100, dragging column 0 from 140 to 90 puts it back to 140 and skips
    // recalculation.
    if (column == 0 && newWidth < minFirstColumnWidth) {
        // The first column keeps its last accepted width.
        tree_->header()->resizeSection(0, oldWidth);
        return;
    }
    // A width dragged by the user becomes the floor that filling never goes below.
    if (column == 0) givenFirstWidth_ = newWidth;
    RecalcColumns();
    FitFirstColumn();
}

void CColumnTreeCtrl::SetFirstColumnFillsWidth(bool fill) {
    // Returning on no change keeps the event filter from being installed twice.
    if (fill == firstColumnFills_) return;
    firstColumnFills_ = fill;
    if (fill) {
        tree_->viewport()->installEventFilter(this);
        FitFirstColumn();
    } else {
        tree_->viewport()->removeEventFilter(this);
    }
}

// Gives column 0 the viewport width not used by the other columns, but never less than
// givenFirstWidth_. Example: viewport 600, columns 1 and 2 at 120 and 80, given width 250, so
// column 0 becomes 400; at viewport 300, 300 minus 200 leaves 100, so column 0 stays 250 and the
// list scrolls.
void CColumnTreeCtrl::FitFirstColumn() {
    QHeaderView* header = tree_->header();
    if (!firstColumnFills_ || header->count() == 0) return;
    int others = 0;
    for (int i = 1; i < header->count(); ++i) others += header->sectionSize(i);
    const int width = std::max(givenFirstWidth_, tree_->viewport()->width() - others);
    // When the width is already right, there is no resize and no repaint.
    if (header->sectionSize(0) == width) return;
    // The flag keeps this filled width from being stored as givenFirstWidth_ by OnSectionResized.
    applyingColumns_ = true;
    header->resizeSection(0, width);
    applyingColumns_ = false;
    RecalcColumns();
}

bool CColumnTreeCtrl::eventFilter(QObject* watched, QEvent* event) {
    // The viewport narrows when the vertical scroll bar comes, and widens when it goes.
    if (watched == tree_->viewport() && event->type() == QEvent::Resize) FitFirstColumn();
    // The event is never consumed, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void CColumnTreeCtrl::SetCellText(QTreeWidgetItem* row, int column, const QString& text) {
    if (!row) return;
    // Column 0's text holds every cell. The header's count is passed so the rewritten text has one
    // field per column.
    row->setText(0, ReplaceCellOfRowText(row->text(0), tree_->header()->count(), column, text));
}

QString CColumnTreeCtrl::CellText(const QTreeWidgetItem* row, int column) {
    return row ? CellOfRowText(row->text(0), column) : QString();
}

int CColumnTreeCtrl::ColumnWidth(int column) const {
    // A column out of range gives width 0 here, and Left alignment in ColumnFormat.
    return column >= 0 && column < columnWidths.size() ? columnWidths.at(column) : 0;
}

ColumnAlign CColumnTreeCtrl::ColumnFormat(int column) const {
    return column >= 0 && column < columnFormats.size() ? columnFormats.at(column)
                                                        : ColumnAlign::Left;
}

int CColumnTreeCtrl::ScrollX() const {
    return tree_->horizontalScrollBar()->value();
}

int CColumnTreeCtrl::HeaderHeight() const {
    return tree_->header()->sizeHint().height();
}

bool CColumnTreeCtrl::AcceptsDrop(const QMimeData* data) const {
    // Without a target, every drag is ignored, so the drop goes on to the window beneath.
    return dropTarget && !LocalFilesOf(data).empty();
}

void CColumnTreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// This is checked on each move as well as on entry.
void CColumnTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
    if (AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CColumnTreeCtrl::dropEvent(QDropEvent* event) {
    if (!AcceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // The paths are taken first: the target may run for a while for each of them.
    const std::vector<std::string> paths = LocalFilesOf(event->mimeData());
    // The target is copied so that a call to SetDropTarget from inside the target cannot destroy
    // the function that is running.
    const FileDropTarget target = dropTarget;
    // The drop is accepted before any path is handed over.
    event->acceptProposedAction();
    for (const std::string& path : paths) target(path);
}
