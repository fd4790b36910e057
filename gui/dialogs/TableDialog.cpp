/*
 * Collects a regular's terms over the combinations selected in the list. The constructor fills the
 * fields from app::NewTableDraft, and Draft() reads them back. accept() passes the draft, with the
 * count of selected combinations, to the tables service and closes only when it passes.
 * StartTyped() ties three things to the radio choice and the selection size: whether the start
 * field is enabled, what goes into the draft, and which field gets the focus on a refusal.
 */
#include "dialogs/TableDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "GuiText.h"
#include "QtUiHooks.h"
#include "dialogs/StakeFields.h"
#include "i18n/Texts.h"

namespace corvel::gui {

TableDialog::TableDialog(QtUiHooks& hooks, const app::TablesService& tables, std::vector<app::TSelectedComb> selected,
                         QWidget* parent)
    : QDialog(parent), hooks_(hooks), tables_(tables), selected_(std::move(selected)) {
    setObjectName(QStringLiteral("TFormTable"));
    setWindowTitle(Q(texts::kTableDialogTitle));
    const app::TTableDraft draft = app::NewTableDraft(selected_);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(Q(texts::kTableDialogComment), this));
    comment_ = MakeCommentField(this);
    comment_->setText(Q(draft.Comment));
    layout->addWidget(comment_);

    useMyComb_ = new QRadioButton(Q(texts::kTableDialogUseMyComb), this);
    useMyComb_->setObjectName(QStringLiteral("rbUseMyComb"));
    useMyComb_->setChecked(true);
    layout->addWidget(useMyComb_);
    start_ = new QLineEdit(this);
    start_->setObjectName(QStringLiteral("edCombStart"));
    start_->setToolTip(Q(texts::kTableDialogStartHint));
    start_->setStatusTip(Q(texts::kTableDialogStartHint));
    // One selected combination is the start, several give one regular each,
    // and with none the start is typed.
    start_->setText(selected_.size() > 1 ? Q(texts::kTableDialogSelected) : Q(draft.StartText));
    start_->setPlaceholderText(Q(texts::kTableDialogStartHint));
    layout->addWidget(start_);
    useLastDraw_ = new QRadioButton(Q(texts::kTableDialogUseLastDraw), this);
    useLastDraw_->setObjectName(QStringLiteral("rbUseLastDraw"));
    layout->addWidget(useLastDraw_);

    auto* form = new QFormLayout;
    step_ = new QSpinBox(this);
    step_->setObjectName(QStringLiteral("edStep"));
    // The range is symmetric, so a step may be negative down to -kMaxStep.
    step_->setRange(-TTableRec::kMaxStep, TTableRec::kMaxStep);
    step_->setValue(draft.Step);
    step_->setToolTip(Q(texts::kTableDialogStepHint));
    step_->setStatusTip(Q(texts::kTableDialogStepHint));
    form->addRow(Q(texts::kTableDialogStep), step_);
    layout->addLayout(form);

    // The start is typed with a fixed start unless several combinations are selected.
    auto follow = [this] { start_->setEnabled(StartTyped()); };
    connect(useMyComb_, &QRadioButton::toggled, this, follow);
    // Run once now, since toggled fires only on a change; with two or more selected the start
    // stays disabled whichever radio is checked.
    follow();

    layout->addStretch(1);
    buttons_ = MakeOkCancelButtons(this);
    layout->addWidget(buttons_);
    setMinimumWidth(420);
    // Selecting the proposed comment lets typing replace it at once.
    comment_->setFocus();
    comment_->selectAll();
}

bool TableDialog::StartTyped() const { return useMyComb_->isChecked() && selected_.size() <= 1; }

app::TTableDraft TableDialog::Draft() const {
    app::TTableDraft draft;
    draft.Comment = S(comment_->text());
    draft.UseLastDraw = useLastDraw_->isChecked();
    // With several selected or the previous draw chosen, StartText keeps TTableDraft's default, so
    // the start field's text is not passed.
    if (StartTyped()) draft.StartText = S(start_->text());
    draft.Step = step_->value();
    return draft;
}

void TableDialog::accept() {
    const app::TTableDraft draft = Draft();
    // The selection size is passed along with the draft; the check's error text then decides which
    // field gets the focus.
    const TCheck check = tables_.Check(draft, selected_.size());
    if (!check) {
        hooks_.Error(check.Error());
        // The start numbers are checked first; anything else is the comment's.
        const bool startRefused =
            check.Error() == texts::kBadCombination.Str() || check.Error() == texts::kTableStartMissing.Str();
        // A start refusal focuses the comment instead when the start field is disabled, e.g. with
        // three combinations selected.
        QLineEdit* field = StartTyped() && startRefused ? start_ : comment_;
        field->setFocus();
        field->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace corvel::gui
