/*
 * Builds the editor for one scenario item, fills it from a TScriptItem through SetItem and reads
 * it back through Item. accept hands the item to app::CheckedScriptLine, stores the canonical line
 * it returns and closes; when the item is refused it shows the error and looks for the field at
 * fault by checking each filter alone. Each filter field opens the filter dialog from its "..."
 * button or from a double click caught by eventFilter, and EditFilter writes an accepted
 * definition back as text. The exclude count is enabled only for the start type that excludes
 * draws, and Item stores 0 for it otherwise.
 */
#include "dialogs/ScriptItemDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/FilterInput.h"
#include "dialogs/FilterDialog.h"
#include "dialogs/StakeFields.h"
#include "i18n/Texts.h"
#include "model/TextUtil.h"

namespace corvel::gui {

ScriptItemDialog::ScriptItemDialog(GuiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TFormScriptItem"));
    setWindowTitle(Q(texts::kScriptItemDialogTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    comment_ = new QLineEdit(this);
    comment_->setObjectName(QStringLiteral("edComments"));
    comment_->setToolTip(Q(texts::kScriptItemCommentsHint));
    comment_->setPlaceholderText(Q(texts::kScriptItemCommentsHint));
    form->addRow(Q(texts::kScriptItemCommentsLabel), comment_);

    start_ = new QComboBox(this);
    start_->setObjectName(QStringLiteral("cbStartCombsType"));
    // A box index is the stored start type number; SetItem and Item both rely on that.
    for (int i = 0; i < kStartTypes; ++i) start_->addItem(Q(StartTypeEditorText(i)));
    form->addRow(Q(texts::kScriptItemStartLabel), start_);

    exclude_ = new QSpinBox(this);
    exclude_->setObjectName(QStringLiteral("edDrawsExclude"));
    // Any count from 0 up to the largest 32-bit value is accepted.
    exclude_->setRange(0, std::numeric_limits<std::int32_t>::max());
    exclude_->setToolTip(Q(texts::kScriptItemDrawsHint));
    form->addRow(Q(texts::kScriptItemDrawsLabel), exclude_);
    // The count belongs to the start without the last draws only.
    auto excludeStart = [this] { return start_->currentIndex() == static_cast<int>(TStartType::Exclude); };
    connect(start_, &QComboBox::currentIndexChanged, this,
            [this, excludeStart] { exclude_->setEnabled(excludeStart()); });
    // Sets the starting state, since no index change has been signalled yet.
    exclude_->setEnabled(excludeStart());

    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("cbResultCombsMode"));
    for (int i = 0; i < kResultModes; ++i) mode_->addItem(Q(ResultModeEditorText(i)));
    // The longest label of the form stands on a line of its own above its
    // list: beside it, it would squeeze every field or be cut on a small screen.
    auto* modeLabel = new QLabel(Q(texts::kScriptItemModeLabel), this);
    modeLabel->setObjectName(QStringLiteral("lbResultCombsMode"));
    modeLabel->setBuddy(mode_);
    // A row of a single widget spans both form columns.
    form->addRow(modeLabel);
    form->addRow(mode_);

    clearStakes_ = new QCheckBox(Q(texts::kScriptItemClearStakes), this);
    clearStakes_->setObjectName(QStringLiteral("cbClearStakes"));
    form->addRow(clearStakes_);
    newOnly_ = new QCheckBox(Q(texts::kScriptItemNewOnly), this);
    newOnly_->setObjectName(QStringLiteral("cbNewOnly"));
    form->addRow(newOnly_);

    for (int i = 0; i < kScriptFilters; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edFilter%1").arg(i + 1));
        // Needed so eventFilter sees double clicks on this field.
        edit->installEventFilter(this);
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("btFilter%1").arg(i + 1));
        button->setText(QStringLiteral("..."));
        button->setToolTip(Q(texts::kScriptItemFilterButtonHint));
        // i is captured by value, so each button opens its own field.
        connect(button, &QToolButton::clicked, this, [this, i] { EditFilter(i); });
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(edit, 1);
        row->addWidget(button);
        form->addRow(Q(texts::kScriptItemFilterLabel).arg(i + 1), row);
        // Both arrays are indexed by filter number from 0; FilterField and FilterButton read them
        // with bounds checks.
        filters_[static_cast<std::size_t>(i)] = edit;
        filterButtons_[static_cast<std::size_t>(i)] = button;
    }

    layout->addStretch(1);
    buttons_ = MakeOkCancelButtons(this);
    layout->addWidget(buttons_);
    setMinimumWidth(640);
}

void ScriptItemDialog::SetItem(const TScriptItem& item) {
    comment_->setText(Q(item.Comment));
    // A stored type at or beyond kStartTypes shows as the first entry; the result mode below is
    // handled the same way.
    start_->setCurrentIndex(item.Options.StartType < kStartTypes ? item.Options.StartType : 0);
    // A negative stored count shows as 0.
    exclude_->setValue(std::max(0, item.Options.ExcludeDraws));
    mode_->setCurrentIndex(item.Options.ResultMode < kResultModes ? item.Options.ResultMode : 0);
    clearStakes_->setChecked(item.Options.ClearStakes);
    newOnly_->setChecked(item.Options.NewOnly);
    for (std::size_t i = 0; i < filters_.size(); ++i) filters_[i]->setText(Q(item.Filters[i]));
    // Focus starts on the comment each time an item is loaded.
    comment_->setFocus();
}

TScriptItem ScriptItemDialog::Item() const {
    TScriptItem item;
    item.Comment = S(comment_->text());
    // An empty box reports -1, which is stored as 0.
    item.Options.StartType = static_cast<std::uint8_t>(std::max(0, start_->currentIndex()));
    // A disabled count is stored as 0 whatever it shows, so a count typed for the exclude start is
    // dropped when another start is chosen.
    item.Options.ExcludeDraws = exclude_->isEnabled() ? exclude_->value() : 0;
    item.Options.ResultMode = static_cast<std::uint8_t>(std::max(0, mode_->currentIndex()));
    item.Options.ClearStakes = clearStakes_->isChecked();
    item.Options.NewOnly = newOnly_->isChecked();
    for (std::size_t i = 0; i < filters_.size(); ++i) item.Filters[i] = S(filters_[i]->text());
    return item;
}

void ScriptItemDialog::accept() {
    const TScriptItem item = Item();
    const TStatList& methods = ctx_.Ws.Statistics().Registry();
    // Holds either the canonical line or the reason for the refusal.
    auto line = app::CheckedScriptLine(item, methods);
    if (!line) {
        ctx_.Hooks.Error(line.Error());
        // The field at fault: the comment, else the first filter refused alone.
        QLineEdit* fault = comment_;
        if (app::CheckScriptField(item.Comment)) {
            for (std::size_t i = 0; i < filters_.size(); ++i) {
                // The lone item keeps defaults for everything else, so only this filter's text
                // decides whether it is refused.
                TScriptItem alone;
                alone.Filters[i] = item.Filters[i];
                if (!app::CheckedScriptLine(alone, methods)) {
                    fault = filters_[i];
                    break;
                }
            }
        }
        // When the comment passes and no filter is refused alone, the refusal comes from the
        // options or the combination, and the focus still lands on the comment.
        fault->setFocus();
        fault->selectAll();
        return;
    }
    // The line is stored before closing, so Line() is ready once the dialog has returned.
    line_ = std::move(*line);
    QDialog::accept();
}

bool ScriptItemDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (std::size_t i = 0; i < filters_.size(); ++i)
            if (watched == filters_[i]) {
                EditFilter(static_cast<int>(i));
                // Consuming the event keeps the line edit from also running its own double-click
                // handling.
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void ScriptItemDialog::EditFilter(int i) {
    QLineEdit* field = FilterField(i);
    const TStatList& methods = ctx_.Ws.Statistics().Registry();
    // The field's current text is parsed, so the dialog opens on the definition already written
    // there.
    TFilterItem filter = app::ParseFilterItem(S(field->text()), methods);
    // A blank field starts a new definition with the registry's coefficients.
    if (Trim(S(field->text())).empty()) filter.CDL = methods.Settings.CDLDefault;
    // On Cancel the field keeps its text unchanged.
    if (!EditFilterItem(ctx_, filter, this)) return;
    // The accepted definition is written back in the text FilterItemText makes from it.
    field->setText(Q(app::FilterItemText(filter, methods)));
}

}  // namespace corvel::gui
