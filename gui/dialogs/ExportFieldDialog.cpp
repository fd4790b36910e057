/*
 * Edits the caption, alignment and width of one export field, starting from a copy of it. Field
 * returns that copy with the three edited values set, so every other member of the field comes
 * back unchanged.
 */
#include "dialogs/ExportFieldDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "GuiText.h"
#include "dialogs/StakeFields.h"
#include "i18n/Texts.h"

namespace corvel::gui {

ExportFieldDialog::ExportFieldDialog(const TExportField& field, QWidget* parent) : QDialog(parent), field_(field) {
    setObjectName(QStringLiteral("TFormExpExcelParam"));
    setWindowTitle(Q(texts::kExportFieldTitle));

    caption_ = new QLineEdit(Q(field.Caption), this);
    caption_->setObjectName(QStringLiteral("edCaption"));
    align_ = new QComboBox(this);
    align_->setObjectName(QStringLiteral("edAlign"));
    for (int code : {kExportAlignLeft, kExportAlignRight, kExportAlignCentre})
        align_->addItem(Q(ExportAlignText(code)), code);
    // An alignment code not in the list makes findData return -1, so the first entry, left, is
    // shown instead.
    align_->setCurrentIndex(std::max(0, align_->findData(field.Align)));
    width_ = new QDoubleSpinBox(this);
    width_->setObjectName(QStringLiteral("edWidth"));
    width_->setDecimals(2);
    // The width runs from 0 to 255 with two decimals; ExportWidth turns the stored text into the
    // starting value.
    width_->setRange(0, 255);
    width_->setGroupSeparatorShown(true);
    width_->setValue(ExportWidth(field.WidthText));

    auto* form = new QFormLayout;
    form->addRow(Q(texts::kExportFieldCaptionLabel), caption_);
    form->addRow(Q(texts::kExportFieldAlignLabel), align_);
    form->addRow(Q(texts::kExportFieldWidthLabel), width_);
    buttons_ = MakeOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons_);
    setMinimumWidth(360);
}

TExportField ExportFieldDialog::Field() const {
    TExportField f = field_;
    f.Caption = S(caption_->text());
    f.Align = align_->currentData().toInt();
    // The width goes back to text through ExportWidthText, so the field keeps its width as text.
    f.WidthText = ExportWidthText(width_->value());
    return f;
}

}  // namespace corvel::gui
