/*
 * Builds the about dialog: a bold, enlarged title, the program version as selectable text, and a
 * form of link rows whose captions and targets come from the string table. Each link is a
 * rich-text label whose click hands its target to QDesktopServices. The label also keeps that
 * target as its "address" property, and links_ collects the labels as they are made, so Links()
 * can read the targets back. Two rows hold a pair of links side by side. The only button closes
 * the dialog by accepting it.
 */
#include "dialogs/AboutDialog.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "GuiText.h"
#include "app/Links.h"
#include "app/Version.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {

AboutDialog::AboutDialog(const QString& programTitle, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormAbout"));
    setWindowTitle(Q(texts::kAboutTitle));

    auto* title = new QLabel(programTitle, this);
    QFont bold = title->font();
    bold.setBold(true);
    // The title is a quarter larger than the dialog's font.
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    title->setFont(bold);
    title->setWordWrap(true);

    const std::string version = app::ProgramVersion();
    version_ = new QLabel(Q(Format(texts::kAboutVersion, {version, version})), this);
    version_->setObjectName(QStringLiteral("lbVersion"));
    // The version can be selected with the mouse but not edited.
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(Q(texts::kAboutVersionLabel), version_);
    // A link label: its caption underlined; a click hands the address to the desktop.
    auto link = [this](const QString& caption, const QString& address) {
        // Caption and address are HTML-escaped before they go into the anchor, so a text holding
        // "<" or a quote cannot break the markup.
        auto* label = new QLabel(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), caption.toHtmlEscaped()), this);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setToolTip(address);
        // Links() reads this property back, in the order the labels were appended to links_.
        label->setProperty("address", address);
        connect(label, &QLabel::linkActivated, this,
                [](const QString& target) { QDesktopServices::openUrl(QUrl(target)); });
        links_ << label;
        return label;
    };
    auto web = [&](const i18n::TextId& caption, const i18n::TextId& address) {
        return link(Q(caption), Q(app::WebAddress(address)));
    };
    // Puts two labels on one row without margins; the stretch after them keeps them at the left.
    auto pair = [this](QLabel* first, QLabel* second) {
        auto* row = new QWidget(this);
        auto* box = new QHBoxLayout(row);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(first);
        box->addWidget(second);
        box->addStretch(1);
        return row;
    };
    form->addRow(Q(texts::kAboutSiteLabel), web(texts::kAboutSiteCaption, texts::kAboutSiteUrl));
    // The mail row shows the address text itself as its caption; its target is what
    // app::MailAddress gives for that same text.
    form->addRow(Q(texts::kAboutMailLabel),
                 link(Q(texts::kAboutMailAddress), Q(app::MailAddress(texts::kAboutMailAddress))));
    form->addRow(Q(texts::kAboutUpdatesLabel), web(texts::kAboutUpdatesCaption, texts::kAboutUpdatesUrl));
    form->addRow(Q(texts::kAboutBlogLabel), pair(web(texts::kAboutBlogCaption, texts::kAboutBlogUrl),
                                                 web(texts::kAboutVideoCaption, texts::kAboutVideoUrl)));
    form->addRow(Q(texts::kAboutSocialLabel), pair(web(texts::kAboutSocial1Caption, texts::kAboutSocial1Url),
                                                   web(texts::kAboutSocial2Caption, texts::kAboutSocial2Url)));

    close_ = new QPushButton(Q(texts::kAboutClose), this);
    close_->setObjectName(QStringLiteral("btClose"));
    close_->setToolTip(Q(texts::kAboutCloseHint));
    // As the default button it is pressed by Enter.
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    // The stretch keeps the form at the top and the button row at the bottom when the dialog is
    // enlarged.
    layout->addStretch(1);
    layout->addLayout(buttons);
}

QStringList AboutDialog::Links() const {
    QStringList addresses;
    for (const QLabel* label : links_) addresses << label->property("address").toString();
    return addresses;
}

}  // namespace corvel::gui
