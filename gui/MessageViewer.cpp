/*
 * A window that stays on top and collects the messages of one main window. The constructor builds
 * a read-only text with no line wrapping, three actions with shortcuts and a count line. Append
 * adds one coloured message and updates the count. Find looks for a visible viewer among the
 * direct children of the owner's top-level window. ShowMessageInViewer reuses that viewer or
 * creates one, so messages collect in a single window until it is closed. ViewerMessageSink sends
 * the engine's sink calls through ShowMessageInViewer and turns the RGB colour into a QColor.
 */
#include "MessageViewer.h"

#include <QAction>
#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "GuiText.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

// Viewers are parented to the top-level window rather than to the widget passed in. This lets
// Find, which searches only that window's direct children, see a viewer opened from any widget
// inside it. A null owner gives a viewer with no parent, which Find never returns, so each message
// then opens a new window.
QWidget* WindowOf(QWidget* owner) { return owner ? owner->window() : nullptr; }

}  // namespace

// Qt::Window makes this a separate top-level window even though it has a parent.
MessageViewer::MessageViewer(QWidget* owner) : QWidget(WindowOf(owner), Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TFormMsgViewer"));
    // Both the Close action and the title bar's close button destroy the widget through this
    // attribute.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Q(texts::kMessageViewerTitle));

    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("reMessages"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QTextEdit::NoWrap);
    // The text's context menu lists exactly the actions added to the text widget below, which are
    // copy and select all.
    text_->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Each action is added to the viewer with WidgetWithChildrenShortcut, so its key fires only
    // while focus is inside the viewer and not in the main window.
    auto action = [this](const i18n::TextId& caption, const i18n::TextId& hint, const QKeySequence& key) {
        auto* a = new QAction(Q(caption), this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setToolTip(Q(hint));
        a->setStatusTip(Q(hint));
        addAction(a);
        return a;
    };
    close_ = action(texts::kMessageViewerClose, texts::kMessageViewerCloseHint, QKeySequence(Qt::CTRL | Qt::Key_F4));
    close_->setObjectName(QStringLiteral("CloseWindow"));
    copy_ = action(texts::kMessageViewerCopy, texts::kMessageViewerCopyHint, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    copy_->setObjectName(QStringLiteral("EditCopy"));
    selectAll_ =
        action(texts::kMessageViewerSelectAll, texts::kMessageViewerSelectAllHint, QKeySequence(Qt::CTRL | Qt::Key_A));
    selectAll_->setObjectName(QStringLiteral("EditSelectAll"));
    connect(close_, &QAction::triggered, this, &QWidget::close);
    connect(copy_, &QAction::triggered, text_, &QTextEdit::copy);
    connect(selectAll_, &QAction::triggered, text_, &QTextEdit::selectAll);
    // Copying needs a selection.
    copy_->setEnabled(false);
    // copyAvailable is emitted whenever a selection appears or disappears, which keeps Copy
    // enabled only while text is selected.
    connect(text_, &QTextEdit::copyAvailable, copy_, &QAction::setEnabled);
    text_->addActions({copy_, selectAll_});

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addActions({close_, copy_, selectAll_});

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusBar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tools);
    layout->addWidget(text_, 1);
    layout->addWidget(status_);
    resize(640, 360);
    // An empty call adds no text but sets the status line to a count of 0.
    Append({}, {}, false);
}

void MessageViewer::Append(const QString& text, const QColor& colour, bool bold) {
    // Only the blank test uses the trimmed text; the message is inserted untrimmed, including its
    // own line breaks.
    if (!text.trimmed().isEmpty()) {
        QTextCursor cursor(text_->document());
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat format;
        format.setForeground(colour);
        format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        // Messages stand apart: an empty line between two.
        if (count_ > 0) {
            // Two new blocks leave exactly one empty line between messages; the first message
            // starts at the top with no empty line before it.
            cursor.insertBlock();
            cursor.insertBlock();
        }
        cursor.insertText(text, format);
        // Setting the cursor at the end scrolls to the newest message, and it also replaces any
        // selection the user had made.
        text_->setTextCursor(cursor);
        text_->ensureCursorVisible();
        ++count_;
    }
    // The count is refreshed on every call, including calls with blank text.
    status_->setText(Q(Format(texts::kMessageViewerCount, {count_})));
}

MessageViewer* MessageViewer::Find(QWidget* owner) {
    QWidget* window = WindowOf(owner);
    if (!window) return nullptr;
    // A viewer being closed is gone for the messages that follow.
    for (MessageViewer* viewer : window->findChildren<MessageViewer*>(QString(), Qt::FindDirectChildrenOnly))
        if (viewer->isVisible()) return viewer;
    return nullptr;
}

MessageViewer* ShowMessageInViewer(QWidget* owner, std::string_view caption, std::string_view text,
                                   const QColor& colour, bool bold) {
    MessageViewer* viewer = MessageViewer::Find(owner);
    if (!viewer) viewer = new MessageViewer(owner);
    // An empty caption keeps the current title, which is either the default from the constructor
    // or an earlier caption.
    if (!caption.empty()) viewer->setWindowTitle(Q(caption));
    viewer->Append(Q(text), colour, bold);
    // The viewer is shown, raised and activated for every message, even when it is already open.
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

void ViewerMessageSink::ShowMessage(std::string_view caption, std::string_view text, TMessageColour colour, bool bold) {
    // The engine's colour channels map one to one onto a QColor.
    ShowMessageInViewer(owner_, caption, text, QColor(colour.Red, colour.Green, colour.Blue), bold);
}

}  // namespace corvel::gui
