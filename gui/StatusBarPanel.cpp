#include "StatusBarPanel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace corvel::gui {
namespace {

// The space around the text inside the panel's frame.
constexpr int kPadding = 4;

}  // namespace

StatusBarPanel::StatusBarPanel(int nominalWidth, QWidget* parent) : QLabel(parent), nominalWidth_(nominalWidth) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

QSize StatusBarPanel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    // Whole pixels above the exact advance, so that the text is not cut by a fraction of one.
    const int needed = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1 + 2 * kPadding;
    // An empty panel takes no room of its own.
    hint.setWidth(text().isEmpty() ? 0 : std::max(needed, nominalWidth_));
    return hint;
}

QSize StatusBarPanel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    hint.setWidth(
        std::min(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("0\u2026")) + 2 * kPadding));
    return hint;
}

QString StatusBarPanel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, contentsRect().width() - 2 * kPadding));
}

void StatusBarPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(kPadding, 0, -kPadding, 0);
    style()->drawItemText(&painter, area, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), palette(), isEnabled(),
                          ShownText(), foregroundRole());
}

bool StatusBarPanel::event(QEvent* e) {
    // The whole text of a cut panel shows under the mouse.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (Elided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

}  // namespace corvel::gui
