/*
 * Shows the program's help pages, stored as resources under a language folder, in a dialog with
 * contents, back and forward commands. Topic and method addresses are built here, and a missing
 * page is replaced by a short message. The window's placement is restored on creation and saved
 * when it is hidden. ShowHelp keeps and reuses one non-modal help window per top window, while
 * ShowMethodHelp opens a separate modal one under its own placement name.
 */
#include "HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QTimer>
#include <QToolBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "GuiText.h"
#include "WindowPlacement.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

constexpr const char* kHelpForm = "TFormHelp";
constexpr const char* kMethodHelpForm = "TFormFilterHelp";
const QSize kDesignedSize(780, 560);

QString HelpFolder() {
    const QString folder = Q(texts::kHelpFolder).trimmed();
    // The translated folder is used only if its index page exists among the resources; otherwise
    // the folder ru serves.
    if (!folder.isEmpty() && QFile::exists(QStringLiteral(":/help/%1/index.html").arg(folder))) return folder;
    return QStringLiteral("ru");
}

}  // namespace

QUrl HelpTopicUrl(const QString& topic, const QString& anchor) {
    // Example: topic stats with the folder en gives qrc:/help/en/stats.html.
    QUrl url(QStringLiteral("qrc:/help/%1/%2.html").arg(HelpFolder(), topic));
    if (!anchor.isEmpty()) url.setFragment(anchor);
    return url;
}

QUrl MethodHelpUrl(const TStatMethod& method) {
    const QString group = Q(GroupCode(method.StatClass->Group));
    // Each method group has one page, methods- followed by the group code, and the method's code
    // is the anchor within it.
    return HelpTopicUrl(QStringLiteral("methods-") + group, Q(method.Code()));
}

QString TabHelpTopic(const QWidget* tab) {
    if (!tab) return QStringLiteral("index");
    QString name = tab->objectName();
    // Example: the object name StatisticsTab gives the topic statistics; a name that is only Tab,
    // or lacks the suffix, falls back to index.
    if (!name.endsWith(QLatin1String("Tab")) || name.size() <= 3) return QStringLiteral("index");
    name.chop(3);
    return name.toLower();
}

HelpWindow::HelpWindow(GuiContext& ctx, const char* form, QWidget* parent) : QDialog(parent), ctx_(ctx), form_(form) {
    setObjectName(QString::fromLatin1(form));
    setWindowTitle(Q(texts::kHelpWindowTitle));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    // The hub's destruction marks the end of the context; after it, hideEvent no longer touches
    // ctx_.View.
    connect(&ctx_.Hub, &QObject::destroyed, this, [this] { contextAlive_ = false; });

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Web addresses go to the desktop's browser; topics stay here.
    browser_->setOpenExternalLinks(true);

    auto action = [this](const i18n::TextId& caption, const i18n::TextId& hint, const QKeySequence& key) {
        auto* a = new QAction(Q(caption), this);
        a->setShortcut(key);
        a->setToolTip(Q(hint));
        a->setStatusTip(Q(hint));
        addAction(a);
        return a;
    };
    contents_ = action(texts::kHelpContents, texts::kHelpContentsHint, QKeySequence(Qt::ALT | Qt::Key_Home));
    back_ = action(texts::kHelpBack, texts::kHelpBackHint, QKeySequence(Qt::ALT | Qt::Key_Left));
    forward_ = action(texts::kHelpForward, texts::kHelpForwardHint, QKeySequence(Qt::ALT | Qt::Key_Right));
    connect(contents_, &QAction::triggered, this, [this] { Open(HelpTopicUrl(QStringLiteral("index"))); });
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    // Both start disabled and then follow the browser's history signals.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addActions({contents_, back_, forward_});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tools);
    layout->addWidget(browser_, 1);
    RestoreWindowPlacement(ctx_.View, form_, *this, kDesignedSize);
}

void HelpWindow::Open(const QUrl& url) {
    QUrl page = url;
    page.setFragment({});
    // The fragment is dropped and ':' is put in front to turn the qrc path into a resource file
    // path for the existence check.
    if (!QFile::exists(QLatin1Char(':') + page.path())) {
        browser_->setHtml(
            QStringLiteral("<p>%1</p>").arg(Q(Format(texts::kHelpTopicMissing, {S(page.path())})).toHtmlEscaped()));
        return;
    }
    // The full address, fragment included, is passed so the browser scrolls to the anchor.
    browser_->setSource(url);
}

void HelpWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A page opened before the window showed had no room to scroll in yet.
    const QString anchor = browser_->source().fragment();
    if (!anchor.isEmpty())
        QTimer::singleShot(0, browser_, [browser = browser_, anchor] { browser->scrollToAnchor(anchor); });
}

void HelpWindow::hideEvent(QHideEvent* event) {
    // Skipped once the hub is gone, since the view settings belong to that context.
    if (contextAlive_) SaveWindowPlacement(ctx_.View, form_, *this);
    QDialog::hideEvent(event);
}

HelpWindow* ShowHelp(GuiContext& ctx, QWidget* owner, const QString& topic) {
    QWidget* window = owner ? owner->window() : nullptr;
    // Finds an existing help window among the top window's children by its object name, so
    // repeated F1 presses reuse one window.
    HelpWindow* help = window ? window->findChild<HelpWindow*>(QString::fromLatin1(kHelpForm)) : nullptr;
    if (!help) {
        help = new HelpWindow(ctx, kHelpForm, window);
        // Deleted on close, so the next ShowHelp after a close makes a new window.
        help->setAttribute(Qt::WA_DeleteOnClose);
    }
    help->Open(HelpTopicUrl(topic));
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

void ShowMethodHelp(GuiContext& ctx, QWidget* parent, const TStatMethod& method) {
    // Lives on the stack and runs modal: exec returns when the user closes it, and then the window
    // is destroyed.
    HelpWindow help(ctx, kMethodHelpForm, parent);
    help.setWindowTitle(Q(texts::kMethodHelpTitle));
    help.Open(MethodHelpUrl(method));
    help.exec();
}

}  // namespace corvel::gui
