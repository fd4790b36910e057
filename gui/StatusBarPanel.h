#pragma once

#include <QLabel>
#include <QString>

namespace corvel::gui {

// A panel of the main window's status bar. It asks for the width of its whole
// text (at least `nominalWidth`, so that a count that grows by a digit does
// not shift its neighbours), but takes less when the bar is short of room:
// then it shows the text cut with an ellipsis, and the whole text as its tool
// tip. So no text of a panel, however long, widens the window or moves the
// splitter, and a cut number never passes for a whole one. text() stays the
// whole text.
class StatusBarPanel : public QLabel {
    Q_OBJECT
  public:
    explicit StatusBarPanel(int nominalWidth, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as it is painted at the present width.
    QString ShownText() const;
    bool Elided() const { return ShownText() != text(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int nominalWidth_;
};

}  // namespace corvel::gui
