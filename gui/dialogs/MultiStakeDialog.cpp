/*
 * Asks for the draw number, the number of draws and a comment, using the shared stake field
 * helpers. The comment starts with the manual-stake text and takes the focus. accept runs
 * app::CheckStakeComment; on failure it reports the error through the hooks, puts the cursor back
 * into the comment and keeps the dialog open. Callers read Draw, DrawsCount and Comment after OK.
 */
#include "dialogs/MultiStakeDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/StakeInput.h"
#include "dialogs/StakeFields.h"
#include "i18n/Texts.h"

namespace corvel::gui {

MultiStakeDialog::MultiStakeDialog(QtUiHooks& hooks, std::int32_t draw, QWidget* parent)
    : QDialog(parent), hooks_(hooks) {
    setObjectName(QStringLiteral("TFormMultiStake"));
    setWindowTitle(Q(texts::kMultiStakeDialogTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    drawNumber_ = MakeDrawNumberField(this);
    drawNumber_->setValue(draw);
    form->addRow(Q(texts::kStakeDialogDrawNumberLabel), drawNumber_);
    drawsCount_ = MakeDrawsCountField(this);
    form->addRow(Q(texts::kStakeDialogDrawsCountLabel), drawsCount_);
    comment_ = MakeCommentField(this);
    comment_->setText(Q(texts::kStakeManualComment));
    form->addRow(Q(texts::kStakeDialogCommentLabel), comment_);
    layout->addStretch(1);
    buttons_ = MakeOkCancelButtons(this);
    layout->addWidget(buttons_);
    setMinimumWidth(380);
    comment_->setFocus();
}

std::int32_t MultiStakeDialog::Draw() const { return drawNumber_->value(); }

int MultiStakeDialog::DrawsCount() const { return drawsCount_->value(); }

std::string MultiStakeDialog::Comment() const { return S(comment_->text()); }

void MultiStakeDialog::accept() {
    // Only the comment is checked here; the draw fields keep whatever limits their helpers give
    // them.
    if (const TCheck check = app::CheckStakeComment(Comment()); !check) {
        hooks_.Error(check.Error());
        comment_->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace corvel::gui
