#pragma once

#include <QColor>
#include <QWidget>
#include <string_view>

#include "app/MessageLog.h"

class QAction;
class QLabel;
class QTextEdit;

namespace corvel::gui {

// The message viewer (texts::kMessageViewerTitle): a window that stays on top
// of the program and collects coloured messages, one per line with an empty
// line between two, under a status line with the count. At most one exists
// per main window; closing it destroys it, so the next message opens a fresh
// window with the count at 0.
class MessageViewer : public QWidget {
    Q_OBJECT
  public:
    explicit MessageViewer(QWidget* owner);

    // Appends the message: a text that is blank after trimming adds nothing
    // (the status line is still brought up to date).
    void Append(const QString& text, const QColor& colour, bool bold);
    int Count() const { return count_; }
    QTextEdit* Text() const { return text_; }
    QLabel* Status() const { return status_; }
    QAction* CloseAction() const { return close_; }
    QAction* CopyAction() const { return copy_; }
    QAction* SelectAllAction() const { return selectAll_; }

    // The viewer of the owner's window, nullptr when none is open.
    static MessageViewer* Find(QWidget* owner);

  private:
    QTextEdit* text_ = nullptr;
    QLabel* status_ = nullptr;
    QAction* close_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* selectAll_ = nullptr;
    int count_ = 0;
};

// Shows a message in the owner window's viewer, which is created when there
// is none; a caption that is not empty becomes the window's caption. The
// viewer comes to the front.
MessageViewer* ShowMessageInViewer(QWidget* owner, std::string_view caption, std::string_view text,
                                   const QColor& colour, bool bold = false);

// The engine's message sink on the viewer of a window: what an operation's
// journal reports (warnings and errors as they happen) goes there.
class ViewerMessageSink : public TMessageSink {
  public:
    explicit ViewerMessageSink(QWidget* owner) : owner_(owner) {}
    void ShowMessage(std::string_view caption, std::string_view text, TMessageColour colour, bool bold) override;

  private:
    QWidget* owner_;
};

}  // namespace corvel::gui
