/*
 * Shows a one-line status band along the bottom of its parent. ShowProgress and ShowFound fill the
 * %1 and %2 of a UiText template and pass the text to ShowText, which places, raises and shows the
 * label. An event filter on the parent re-runs Place on every resize, and paintEvent draws the
 * band and text itself.
 */
#include "converter/shell/tasks/busy_line.h"

#include <QEvent>
#include <QPainter>

#include "converter/shell/dialogs/shell_message.h"

namespace {
constexpr int kHeight = 24;
}

CBusyLine::CBusyLine(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(30, 0, 8, 0);
    // Clicks pass through to the list beneath the band.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    parent->installEventFilter(this);
    hide();
    // Placed while still hidden, so the first ShowText shows it where it belongs.
    Place();
}

void CBusyLine::ShowProgress(int done, int total) {
    QString text = UiText("MainUI", "stReadingFiles");
    text.replace(QStringLiteral("%1"), QString::number(done));
    text.replace(QStringLiteral("%2"), QString::number(total));
    ShowText(text);
}

void CBusyLine::ShowFound(int found) {
    ShowText(
        UiText("MainUI", "stFindingFiles").replace(QStringLiteral("%1"), QString::number(found)));
}

void CBusyLine::ShowText(const QString& text) {
    // setText only when the text changed, so repeated progress calls with the same count do not
    // set it again.
    if (text != this->text()) setText(text);
    Place();
    raise();
    show();
}

bool CBusyLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) Place();
    return QLabel::eventFilter(watched, event);
}

void CBusyLine::Place() {
    const QWidget* owner = parentWidget();
    // One pixel inside the left, right and bottom edges: a 400 by 300 parent gives x 1, y 275,
    // width 398, height 24.
    setGeometry(1, owner->height() - kHeight - 1, owner->width() - 2, kHeight);
}

void CBusyLine::paintEvent(QPaintEvent*) {
    // The list's own highlight colour with a row of dots at the left: the line
    // belongs to the list, not to a system dialog.
    QPainter painter(this);
    const QPalette& colours = palette();
    QColor band = colours.color(QPalette::Highlight);
    band.setAlpha(235);
    painter.fillRect(rect(), band);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor ink = colours.color(QPalette::HighlightedText);
    for (int i = 0; i < 3; ++i) {
        QColor shade = ink;
        // Dot opacities 0.4, 0.7 and 1.0 from left to right, centred at x 10, 16 and 22.
        shade.setAlphaF(0.4 + 0.3 * i);
        painter.setBrush(shade);
        painter.drawEllipse(QPointF(10 + 6 * i, height() / 2.0), 2.2, 2.2);
    }
    painter.setPen(ink);
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}
