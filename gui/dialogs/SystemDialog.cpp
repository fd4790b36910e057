/*
 * Shows or edits a number system from the catalogue: its title, author, description and web
 * address, its count of numbers and block value, the catalogue's read-only counters, and its list
 * of six-number combinations. RewriteSystemLines normalises the list whenever it is left after an
 * edit, before OK and after a file is loaded, and also updates the line count and the count of
 * numbers. LoadFrom keeps the given data so Edited returns it with only the editable parts
 * replaced. Accept checks the data, then stores it through the library service. When not editable,
 * every field is read-only and OK is hidden.
 */
#include "dialogs/SystemDialog.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "FileDialog.h"
#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

// A kept combination must have exactly this many numbers, and the same value is shown in edCLen.
constexpr int kCombinationLength = 6;

// A null hint leaves the field without tool and status tips, as the catalogue counters have.
QLineEdit* NewField(QWidget* parent, const char* name, const i18n::TextId* hint) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    if (hint) {
        field->setToolTip(Q(*hint));
        field->setStatusTip(Q(*hint));
    }
    return field;
}

QString Number(int value) { return QString::number(value); }

// An empty field has no value: -1, which no check accepts.
int FieldNumber(const QLineEdit* field) {
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    // Input is trimmed first; any text that does not convert to a whole number also gives -1.
    return ok ? value : -1;
}

}  // namespace

TSystemLines RewriteSystemLines(const QString& text) {
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n]"));
    static const QRegularExpression separators(QStringLiteral("[\\s*+,\\-./:;=\\\\_|~]+"));
    // At most nine digits keep toInt within the range of int.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    TSystemLines out;
    QStringList kept;
    // Carriage returns and line feeds both split lines and empty pieces are skipped, so CRLF text
    // gives no blank lines.
    for (const QString& line : text.split(lineEnds, Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(separators, Qt::SkipEmptyParts);
        if (parts.size() != kCombinationLength) continue;
        QStringList numbers;
        int largest = 0;
        for (const QString& part : parts) {
            // A part that is not all digits stops the loop early; the size check below then drops
            // the whole line.
            if (!digits.match(part).hasMatch()) break;
            const int value = part.toInt();
            largest = std::max(largest, value);
            // Width 2 is a minimum: 7 becomes "07", 123 stays "123", and leading zeros such as in
            // "007" are lost by the conversion.
            numbers << QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
        }
        if (numbers.size() != kCombinationLength) continue;
        kept << numbers.join(QLatin1Char(' '));
        // Largest is taken over kept lines only, so a big number on a dropped line does not count.
        out.Largest = std::max(out.Largest, largest);
    }
    out.Text = kept.join(QLatin1Char('\n'));
    out.Lines = static_cast<int>(kept.size());
    return out;
}

SystemDialog::SystemDialog(GuiContext& ctx, bool editable, QWidget* parent)
    : QDialog(parent), ctx_(ctx), editable_(editable) {
    setObjectName(QStringLiteral("TFormSystem"));
    setWindowTitle(Q(texts::kSystemDialogTitle));

    title_ = NewField(this, "edTitle", &texts::kSystemTitleHint);
    author_ = NewField(this, "edAuthor", &texts::kSystemAuthorHint);
    descr_ = NewField(this, "edDescr", &texts::kSystemDescrHint);
    url_ = NewField(this, "edURL", &texts::kSystemUrlHint);
    urlButton_ = new QToolButton(this);
    urlButton_->setObjectName(QStringLiteral("btURL"));
    urlButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    urlButton_->setToolTip(Q(texts::kSystemUrlOpenHint));
    urlButton_->setStatusTip(Q(texts::kSystemUrlOpenHint));
    connect(urlButton_, &QToolButton::clicked, this, &SystemDialog::OpenUrl);
    connect(url_, &QLineEdit::textChanged, this,
            [this](const QString& text) { urlButton_->setEnabled(!text.trimmed().isEmpty()); });

    // One validator serves three fields and allows at most two digits, so a typed value is empty
    // or 0..99.
    auto* numbersOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
    nums_ = NewField(this, "edNums", &texts::kSystemNumsHint);
    clen_ = NewField(this, "edCLen", &texts::kSystemLenHint);
    olap_ = NewField(this, "edOlap", &texts::kSystemBlockHint);
    for (QLineEdit* field : {nums_, clen_, olap_}) {
        field->setValidator(numbersOnly);
        // Each box is as wide as four digits plus a margin.
        field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    }
    // The combination length is fixed and only shown.
    clen_->setText(Number(kCombinationLength));
    clen_->setReadOnly(true);
    created_ = NewField(this, "edCreated", nullptr);
    lines_ = NewField(this, "edCSize", nullptr);
    downloads_ = NewField(this, "edDownloads", nullptr);
    last_ = NewField(this, "edLastDownload", nullptr);
    for (QLineEdit* field : {created_, lines_, downloads_, last_}) field->setReadOnly(true);
    // The date fields are at least as wide as a full date and time in this pattern.
    const int date = created_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16;
    for (QLineEdit* field : {created_, last_}) field->setMinimumWidth(date);

    combs_ = new QPlainTextEdit(this);
    combs_->setObjectName(QStringLiteral("edCombs"));
    combs_->setToolTip(Q(texts::kSystemCombsHint));
    combs_->setStatusTip(Q(texts::kSystemCombsHint));
    combs_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    combs_->setLineWrapMode(QPlainTextEdit::NoWrap);
    combs_->setMinimumHeight(160);
    combs_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches the list losing the focus; see eventFilter.
    combs_->installEventFilter(this);
    // Any change, typed or set from code, marks the list for rewriting.
    connect(combs_, &QPlainTextEdit::textChanged, this, [this] { combsChanged_ = true; });
    connect(combs_, &QPlainTextEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { CombsMenu()->exec(combs_->viewport()->mapToGlobal(at)); });

    auto label = [this](const i18n::TextId& caption, QWidget* buddy) {
        auto* l = new QLabel(Q(caption), this);
        l->setBuddy(buddy);
        return l;
    };
    auto* fields = new QGridLayout;
    fields->addWidget(label(texts::kSystemTitleLabel, title_), 0, 0);
    fields->addWidget(title_, 0, 1, 1, 4);
    fields->addWidget(label(texts::kSystemAuthorLabel, author_), 1, 0);
    fields->addWidget(author_, 1, 1, 1, 4);
    fields->addWidget(label(texts::kSystemDescrLabel, descr_), 2, 0);
    fields->addWidget(descr_, 2, 1, 1, 4);
    fields->addWidget(label(texts::kSystemUrlLabel, url_), 3, 0);
    auto* urlRow = new QHBoxLayout;
    urlRow->setSpacing(2);
    urlRow->addWidget(url_, 1);
    urlRow->addWidget(urlButton_);
    fields->addLayout(urlRow, 3, 1, 1, 4);
    // The system's own values on the left, what the catalogue says of it on
    // the right.
    const std::pair<const i18n::TextId*, QLineEdit*> left[] = {
        {&texts::kSystemNumsLabel, nums_}, {&texts::kSystemLenLabel, clen_}, {&texts::kSystemBlockLabel, olap_}};
    const std::pair<const i18n::TextId*, QLineEdit*> right[] = {{&texts::kSystemCreatedLabel, created_},
                                                                {&texts::kSystemLinesLabel, lines_},
                                                                {&texts::kSystemDownloadsLabel, downloads_},
                                                                {&texts::kSystemLastLabel, last_}};
    // Both columns of fields start at row 4, under the address row; column 2 is a stretching gap
    // between them.
    int row = 4;
    for (const auto& [caption, field] : left) {
        fields->addWidget(label(*caption, field), row, 0);
        fields->addWidget(field, row++, 1, Qt::AlignLeft);
    }
    row = 4;
    for (const auto& [caption, field] : right) {
        fields->addWidget(label(*caption, field), row, 3);
        fields->addWidget(field, row++, 4);
    }
    fields->setColumnStretch(2, 1);
    fields->setColumnMinimumWidth(2, 12);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(editable_ ? texts::kGuiCancel : texts::kGuiClose));
    // Without editing there is no OK, and the cancel button reads as close.
    buttons_->button(QDialogButtonBox::Ok)->setVisible(editable_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &SystemDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &SystemDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(label(texts::kSystemCombsLabel, combs_));
    layout->addWidget(combs_, 1);
    layout->addWidget(buttons_);

    if (!editable_) {
        for (QLineEdit* field : {title_, author_, descr_, url_, nums_, olap_}) field->setReadOnly(true);
        combs_->setReadOnly(true);
    }
    setMinimumWidth(540);
    // Empty data puts the fields, the address button and the change flag in a known state before
    // real data is loaded.
    LoadFrom({});
}

void SystemDialog::LoadFrom(const net::TSystemData& system) {
    loaded_ = system;
    const net::TSystemInfo& s = system.Info;
    title_->setText(Q(s.Title));
    author_->setText(Q(s.Author));
    descr_->setText(Q(s.Description));
    url_->setText(Q(s.Url));
    urlButton_->setEnabled(!url_->text().trimmed().isEmpty());
    // A count of 0 or less shows as empty, which Edited reads back as -1.
    nums_->setText(s.Nums > 0 ? Number(s.Nums) : QString());
    olap_->setText(Number(s.Olap));
    created_->setText(Q(net::LocalTimeText(s.Created)));
    lines_->setText(Number(s.CSize));
    downloads_->setText(Number(s.Downloads));
    last_->setText(Q(net::LocalTimeText(s.LastDownload)));
    combs_->setPlainText(Q(system.Combinations));
    // Cleared after setPlainText, whose textChanged has just set the flag, so freshly loaded text
    // is not rewritten.
    combsChanged_ = false;
    // Long texts are shown from their beginning.
    for (QLineEdit* field : {title_, author_, descr_, url_}) field->setCursorPosition(0);
}

net::TSystemData SystemDialog::Edited() const {
    // Starting from the loaded data returns every field the dialog does not show unchanged.
    net::TSystemData edited = loaded_;
    edited.Info.Title = S(title_->text().trimmed());
    edited.Info.Author = S(author_->text().trimmed());
    edited.Info.Description = S(descr_->text().trimmed());
    edited.Info.Url = S(url_->text().trimmed());
    edited.Info.Nums = FieldNumber(nums_);
    edited.Info.Olap = FieldNumber(olap_);
    edited.Combinations = S(combs_->toPlainText());
    return edited;
}

void SystemDialog::RewriteCombinations() {
    const TSystemLines rewritten = RewriteSystemLines(combs_->toPlainText());
    // Text already in normal form is not set again, which keeps the cursor and undo history; the
    // flag is cleared afterwards because setting text sets it.
    if (rewritten.Text != combs_->toPlainText()) combs_->setPlainText(rewritten.Text);
    combsChanged_ = false;
    lines_->setText(Number(rewritten.Lines));
    // With no kept lines the count of numbers stays as it was; otherwise it becomes the largest
    // number seen, for example 48.
    if (rewritten.Lines > 0) nums_->setText(Number(rewritten.Largest));
}

bool SystemDialog::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the list rewrites it; opening its context menu is not leaving.
    if (watched == combs_ && event->type() == QEvent::FocusOut && editable_ && combsChanged_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        RewriteCombinations();
    // The event always goes on to the default handling, so the list still loses the focus as
    // usual.
    return QDialog::eventFilter(watched, event);
}

QMenu* SystemDialog::CombsMenu() {
    // The menu is built once and kept; the enabled state of its actions is refreshed on every
    // opening below.
    if (!menu_) {
        menu_ = new QMenu(this);
        menu_->setObjectName(QStringLiteral("CombsMenu"));
        auto add = [this](const char* name, const i18n::TextId& caption, auto run) {
            QAction* action = menu_->addAction(Q(caption));
            action->setObjectName(QLatin1String(name));
            connect(action, &QAction::triggered, this, run);
        };
        add("CombsCopy", texts::kSystemCombsCopy, [this] {
            const QString selected = combs_->textCursor().selectedText();
            // The selection holds paragraph separators where the lines end.
            QString text = selected.isEmpty() ? combs_->toPlainText() : selected;
            text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            QGuiApplication::clipboard()->setText(text);
        });
        add("CombsPaste", texts::kSystemCombsPaste, [this] { combs_->paste(); });
        add("CombsSelectAll", texts::kSystemCombsSelectAll, [this] { combs_->selectAll(); });
        menu_->addSeparator();
        add("CombsLoad", texts::kSystemCombsLoad, [this] { LoadCombs(); });
        add("CombsSave", texts::kSystemCombsSave, [this] { SaveCombs(); });
    }
    const bool hasText = !combs_->toPlainText().isEmpty();
    const bool writable = !combs_->isReadOnly();
    for (QAction* action : menu_->actions()) {
        const QString name = action->objectName();
        // Copy and save need text, paste needs a writable list and clipboard text, load needs a
        // writable list; select all stays enabled.
        if (name == QLatin1String("CombsCopy") || name == QLatin1String("CombsSave")) action->setEnabled(hasText);
        if (name == QLatin1String("CombsPaste"))
            action->setEnabled(writable && !QGuiApplication::clipboard()->text().isEmpty());
        if (name == QLatin1String("CombsLoad")) action->setEnabled(writable);
    }
    return menu_;
}

QString SystemDialog::ChooseFile(bool save) {
    // An injected chooser, told whether a file is to be saved, replaces the file dialog.
    if (chooseFile_) return chooseFile_(save);
    return FileDialog::Choose(this, QString(), QString::fromStdString(ctx_.Ws.Files().Folder.string()),
                              Q(texts::kSystemCombsFileFilter), save, QStringLiteral("txt"));
}

void SystemDialog::LoadCombs() {
    const QString file = ChooseFile(false);
    if (file.isEmpty()) return;
    // QFile::encodeName gives the name in the local file system's encoding.
    const std::filesystem::path path(QFile::encodeName(file).toStdString());
    std::string text;
    try {
        text = app::ReadSystemTextFile(path);
    } catch (const std::exception& e) {
        // A read failure is shown and leaves the list unchanged.
        ctx_.Hooks.Error(e.what());
        return;
    }
    combs_->setPlainText(Q(text));
    // Setting the text marks the list changed; the rewrite normalises it at once and updates the
    // line count.
    RewriteCombinations();
    // A system file's name says its count of numbers.
    if (const int numbers = app::SystemNumbersOf(path, text); numbers > 0) nums_->setText(Number(numbers));
}

void SystemDialog::SaveCombs() {
    const QString file = ChooseFile(true);
    if (file.isEmpty()) return;
    QString text = combs_->toPlainText();
    // Lines are saved with CRLF endings and a final line end, so "01 02 03 04 05 06" is written
    // followed by CR LF.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!text.isEmpty() && !text.endsWith(QLatin1String("\r\n"))) text += QLatin1String("\r\n");
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    if (out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) >= 0 && out.commit()) return;
    ctx_.Hooks.Error(Format(texts::kFileWriteError, {S(file), S(out.errorString())}));
}

void SystemDialog::OpenUrl() {
    const QString text = url_->text().trimmed();
    // fromUserInput adds http to a bare host name, so such text passes the scheme check.
    const QUrl url = QUrl::fromUserInput(text);
    // Only a web page: a link of the catalogue is somebody else's text.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        ctx_.Hooks.Error(Format(texts::kSystemUrlNotWeb, {S(text)}));
        return;
    }
    QDesktopServices::openUrl(url);
}

bool SystemDialog::Accept() {
    // OK is hidden when not editable, so this only matters for direct calls.
    if (!editable_) return false;
    // Pending list edits are rewritten first, so the check sees the normal form and the updated
    // count of numbers.
    if (combsChanged_) RewriteCombinations();
    const net::TSystemData edited = Edited();
    if (const std::string problem = app::LibraryService::CheckSystem(edited); !problem.empty()) {
        ctx_.Hooks.Error(problem);
        QWidget* field = combs_;
        const std::pair<const i18n::TextId*, QWidget*> owners[] = {{&texts::kLibSystemTitleRequired, title_},
                                                                   {&texts::kLibSystemNumsBad, nums_},
                                                                   {&texts::kLibSystemBlockBad, olap_},
                                                                   {&texts::kLibSystemAuthorRequired, author_},
                                                                   {&texts::kLibSystemDescrRequired, descr_}};
        // The field whose error text equals the refusal gets the focus; any other refusal focuses
        // the list.
        for (const auto& [text, owner] : owners)
            if (problem == *text) field = owner;
        field->setFocus();
        return false;
    }
    const std::optional<int> id = ctx_.Ws.Library().StoreSystem(edited);
    // A store failure keeps the dialog open and leaves storedId_ as it was.
    if (!id) return false;
    storedId_ = id;
    QDialog::accept();
    return true;
}

// OK and Enter go through Accept, so the dialog closes only after a successful store.
void SystemDialog::accept() { Accept(); }

}  // namespace corvel::gui
