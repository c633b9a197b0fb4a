/*
 * Implements a selection box with a label, an icon area and a hidden CComboTree drop-down. Two
 * statics, openComboBox and suppressReopen, hold the process-wide drop-down state. Presses and the
 * Up and Down keys go through ToggleDropDown, which opens the tree above the box, closes it, or
 * only leaves the closed-by-focus state. The tree reports its hiding through DropDownHidden, which
 * posts CloseRequest to end that state later. Thumbnails live in images_, and the parallel
 * pendingPaths_ marks each one still to be read with a non-null path; Image reads them lazily and
 * ApplyImage turns them into item icons.
 */
#include "converter/skin/tree_combo_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidgetItem>

#include "converter/skin/tree_combo_box_thumbnail.h"

CTreeComboBox* CTreeComboBox::openComboBox = nullptr;
bool CTreeComboBox::suppressReopen = false;

namespace {

QPixmap BlankImage() {
    QPixmap blank(kThumbnailSide, kThumbnailSide);
    blank.fill(Qt::transparent);
    return blank;
}

}  // namespace

CTreeComboBox::CTreeComboBox(QWidget* parent, const QString& caption)
    : QWidget(parent), font_(QStringLiteral("Arial"), 9) {
    // Constructing any box resets the shared state, so whichever box was recorded as open is
    // forgotten.
    openComboBox = nullptr;
    suppressReopen = false;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);

    label_ = new CComboStatic(this);
    label_->setFont(font_);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    iconArea_ = new CComboStatic(this);
    iconArea_->setFont(font_);
    iconArea_->setAlignment(Qt::AlignCenter);
    PlaceChildren();

    // For example "Red, Green" shows as "Red" and "Green" on two lines.
    QString text = caption;
    text.replace(QStringLiteral(", "), QStringLiteral("\n"));
    label_->setText(text);
    label_->UpdateTooltip();

    tree_ = new CComboTree(this);
    tree_->hide();
}

CTreeComboBox::~CTreeComboBox() {
    // Clearing the pointer keeps the static state from naming a destroyed box.
    if (openComboBox == this) openComboBox = nullptr;
    // The drop-down goes first, while the box it reports to is still whole.
    delete tree_;
    tree_ = nullptr;
}

QSize CTreeComboBox::sizeHint() const {
    // For example, a font height of 14 gives 24, and a height of 20 gives 30.
    const int height = std::max(24, fontMetrics().height() + 10);
    return QSize(240, height);
}

void CTreeComboBox::PlaceChildren() {
    const int w = width();
    const int h = height();
    // The label starts right of the 26-pixel icon area and stops 18 pixels short of the right
    // edge; a 240-wide box gives a 194-wide label. Sizes clamp at 0 for a tiny box.
    label_->setGeometry(28, 3, std::max(0, w - 18 - 28), std::max(0, h - 2 - 3));
    iconArea_->setGeometry(2, 2, 26, std::max(0, h - 2 - 2));
}

void CTreeComboBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceChildren();
}

void CTreeComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    if (IsDroppedDown()) option.state |= QStyle::State_On;
    if (mouseDown) option.state |= QStyle::State_Sunken;
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}

QString CTreeComboBox::LabelText() const {
    return label_->text();
}

void CTreeComboBox::SetLabelText(const QString& text) {
    label_->setText(text);
    label_->UpdateTooltip();
}

QPixmap CTreeComboBox::IconPixmap() const {
    return iconArea_->pixmap();
}

QPixmap CTreeComboBox::Image(int index) const {
    // A negative or too-large index, such as an item without a picture, gives a null pixmap.
    if (index < 0 || index >= images_.size()) return QPixmap();
    // A pending path is read once and then replaced by a null string, so later calls return the
    // cached pixmap.
    if (!pendingPaths_.at(index).isNull()) {
        const QImage thumbnail = LoadThumbnail(pendingPaths_.at(index));
        images_[index] = thumbnail.isNull() ? QPixmap() : QPixmap::fromImage(thumbnail);
        pendingPaths_[index] = QString();
    }
    return images_.at(index);
}

// Index 0 starts a new list; a larger index only grows both vectors together. For example, size 3
// and index 5 give size 6, with slots 3 and 4 null and not pending.
void CTreeComboBox::ResetImages(int index) {
    if (index == 0) {
        images_.clear();
        pendingPaths_.clear();
    }
    if (images_.size() <= index) {
        images_.resize(index + 1);
        pendingPaths_.resize(index + 1);
    }
}

void CTreeComboBox::AddImage(const QString& picturePath, int index) {
    if (index < 0) return;
    ResetImages(index);
    const QImage thumbnail = LoadThumbnail(picturePath);
    images_[index] = thumbnail.isNull() ? QPixmap() : QPixmap::fromImage(thumbnail);
    pendingPaths_[index] = QString();
    // Items may have been added before their picture.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (CComboTree::ItemImage(*it) == index) ApplyImage(*it);
}

void CTreeComboBox::AddImageLater(const QString& picturePath, int index) {
    if (index < 0) return;
    ResetImages(index);
    images_[index] = QPixmap();
    // An empty path stays pending too: it is a picture that does not load.
    pendingPaths_[index] = picturePath.isNull() ? QStringLiteral("") : picturePath;
}

void CTreeComboBox::LoadPendingImages() {
    bool anyPending = false;
    // When nothing is pending, this returns early and leaves the items' icons untouched.
    for (const QString& path : pendingPaths_) anyPending = anyPending || !path.isNull();
    if (!anyPending) return;
    // Every picture is read first, so that ApplyImage then finds none pending and sets real icons.
    for (int i = 0; i < images_.size(); ++i) Image(i);
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) ApplyImage(*it);
}

void CTreeComboBox::ApplyImage(QTreeWidgetItem* item) {
    const int index = CComboTree::ItemImage(item);
    // A picture not read yet gets its icon when the drop-down first opens; the
    // blank one holds its place meanwhile.
    const bool pending =
        index >= 0 && index < pendingPaths_.size() && !pendingPaths_.at(index).isNull();
    // Skipping Image() here keeps a pending picture from being read just because its item was
    // added.
    const QPixmap image = pending ? QPixmap() : Image(index);
    // A missing picture keeps its place, so the texts stay in line.
    item->setIcon(0, QIcon(image.isNull() ? BlankImage() : image));
}

QTreeWidgetItem* CTreeComboBox::AddItem(QTreeWidgetItem* parent, const QString& text,
                                        int imageIndex) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, text);
    // The image index is stored on the item before ApplyImage looks it up.
    item->setData(0, Qt::UserRole + 1, imageIndex);
    ApplyImage(item);
    return item;
}

void CTreeComboBox::ExpandGroups() {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree_->topLevelItem(i);
        if (group->childCount() > 0) group->setExpanded(true);
    }
}

QPixmap CTreeComboBox::MakeItemBitmap(int imageIndex) const {
    QPixmap bitmap(kThumbnailSide, kThumbnailSide);
    // A null image leaves a plain white square.
    bitmap.fill(Qt::white);
    const QPixmap image = Image(imageIndex);
    if (!image.isNull()) {
        QPainter painter(&bitmap);
        painter.drawPixmap(0, 0, image);
    }
    return bitmap;
}

void CTreeComboBox::ShowItemImage(int imageIndex) {
    iconArea_->setPixmap(MakeItemBitmap(imageIndex));
}

// Only the children of top-level items are compared; group texts never match.
int CTreeComboBox::SelectByText(const QString& text) {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree_->topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j) {
            QTreeWidgetItem* item = group->child(j);
            if (item->text(0) != text) continue;
            ShowAsChosen(item);
            return 1;
        }
    }
    // When the first group has no children, child(0) is null and nothing is chosen.
    QTreeWidgetItem* first =
        tree_->topLevelItemCount() > 0 ? tree_->topLevelItem(0)->child(0) : nullptr;
    if (first) ShowAsChosen(first);
    return 0;
}

void CTreeComboBox::ShowAsChosen(QTreeWidgetItem* item) {
    tree_->setCurrentItem(item);
    tree_->SetLastChosenItem(item);
    SetLabelText(item->text(0));
    ShowItemImage(CComboTree::ItemImage(item));
}

void CTreeComboBox::HideDropDown() {
    // This acts on whichever box is open, which need not be this one.
    if (!openComboBox) return;
    CTreeComboBox* open = openComboBox;
    // The pointer is cleared before the tree hides, so the hide report reaching DropDownHidden
    // finds no match and returns: an explicit close never enters closed-by-focus.
    openComboBox = nullptr;
    open->mouseDown = false;
    open->tree_->hide();
    open->update();
}

void CTreeComboBox::DropDownHidden(CTreeComboBox* box) {
    if (openComboBox != box) return;
    // Closed by focus until the close request comes round: a press on the box
    // that is still on its way was the one that closed the drop-down.
    openComboBox = nullptr;
    box->mouseDown = false;
    box->update();
    // Queuing the call makes it run only after events already waiting, such as the press that
    // closed the drop-down.
    QMetaObject::invokeMethod(box, &CTreeComboBox::CloseRequest, Qt::QueuedConnection);
}

void CTreeComboBox::CloseRequest() {
    // Back to closed, so the next press opens the drop-down again; one opened
    // meanwhile stays open.
    if (!openComboBox) suppressReopen = false;
}

void CTreeComboBox::ToggleDropDown() {
    if (openComboBox) {
        HideDropDown();
        // Closing by a press on the box leaves the state plainly closed, so the next press opens
        // it again.
        suppressReopen = false;
        return;
    }
    // In the closed-by-focus state, this toggle is the swallowed press; it only returns the state
    // to closed.
    if (suppressReopen) {
        suppressReopen = false;
        return;
    }
    // The drop-down opens upward: its bottom edge meets the box's top edge.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // For example, with the box's top at global y 500 and a height of 360, the tree spans y 140 to
    // 500.
    tree_->setGeometry(topLeft.x(), topLeft.y() - dropHeight, width(), dropHeight);
    tree_->HighlightCaret();
    // Pending pictures are read just before the tree first shows, so its items never appear blank.
    LoadPendingImages();
    openComboBox = this;
    // Staying set while open means that a focus loss, reported through DropDownHidden, leaves
    // closed-by-focus behind.
    suppressReopen = true;
    // The release of the press that opened it goes to the drop-down.
    mouseDown = false;
    tree_->show();
    tree_->setFocus(Qt::PopupFocusReason);
    update();
}

void CTreeComboBox::ChooseCaretItem() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    SetLabelText(item->text(0));
    if (openComboBox) HideDropDown();
    // Choosing the item leaves the state plainly closed, so the next press on the box opens the
    // drop-down again.
    suppressReopen = false;
    ShowItemImage(CComboTree::ItemImage(item));
    emit chosen();
}

void CTreeComboBox::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to QWidget unchanged and never toggle the drop-down.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    mouseDown = true;
    ToggleDropDown();
}

void CTreeComboBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click toggles as a second press would, so a fast pair of clicks opens and then
    // closes the drop-down.
    mousePressEvent(event);
}

void CTreeComboBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    event->accept();
    mouseDown = false;
    update();
}

void CTreeComboBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->accept();
            ToggleDropDown();
            return;
        case Qt::Key_Space:
            // Space is consumed so it neither opens the drop-down nor reaches the parent.
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void CTreeComboBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A disabled box keeps no drop-down on screen.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && IsDroppedDown()) tree_->hide();
}

void CTreeComboBox::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nor does a hidden one (also when its window is hidden).
    if (IsDroppedDown()) tree_->hide();
}

void CTreeComboBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Opening the drop-down hands it the keyboard; that is no reason to close it.
    if (event->reason() == Qt::PopupFocusReason) return;
    if (IsDroppedDown()) tree_->hide();
}
