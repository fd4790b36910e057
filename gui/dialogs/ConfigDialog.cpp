/*
 * Edits the game configuration: matrix columns (the rows follow from them), channel size, cost,
 * the prize per overlap, three weight coefficients with two switches, and one segment value per
 * number. LoadFrom keeps the given configuration in loaded_ and remembers each text it shows.
 * ReadEdited starts from that copy and keeps the loaded value of every field whose text is
 * unchanged, so untouched values keep their full precision. Segment cells are mirrored in
 * segmentTexts_, which survives re-laying the table when the column count changes. Accept
 * validates, saves through the workspace settings and closes only when saving succeeds.
 */
#include "dialogs/ConfigDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/SettingsInput.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

// Amounts: digits and one decimal separator ("." or ","), four decimals at most.
const QRegularExpression& MoneyPattern() {
    // The validator checks the whole text: up to twelve digits, then optionally "." or "," with up
    // to four decimals, so "1250,5" passes and "3.14159" is refused at its fifth decimal; empty
    // text also matches.
    static const QRegularExpression re(QStringLiteral("[0-9]{0,12}([.,][0-9]{0,4})?"));
    return re;
}
const QRegularExpression& CoefficientPattern() {
    // Coefficients may carry a sign and up to nine digits on each side of the separator, e.g.
    // "-0,125".
    static const QRegularExpression re(QStringLiteral("[-+]?[0-9]{0,9}([.,][0-9]{0,9})?"));
    return re;
}
const QRegularExpression& SegmentPattern() {
    // Segment cells take at most two digits; whether the value is allowed is left to
    // app::CheckSegmentCell.
    static const QRegularExpression re(QStringLiteral("[0-9]{0,2}"));
    return re;
}

// Cell editors that take only the characters the pattern allows.
class PatternDelegate : public QStyledItemDelegate {
  public:
    // The pattern is held by value, so the delegate keeps its own copy of the static pattern.
    PatternDelegate(const QRegularExpression& pattern, QObject* parent)
        : QStyledItemDelegate(parent), pattern_(pattern) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Each editor gets its own validator, parented to the editor and deleted with it; without
        // a frame the editor fits inside the cell.
        auto* editor = new QLineEdit(parent);
        editor->setValidator(new QRegularExpressionValidator(pattern_, editor));
        editor->setFrame(false);
        return editor;
    }

  private:
    QRegularExpression pattern_;
};

// Shown with three decimals through double, e.g. 0.5 becomes "0.500"; ReadEdited compares against
// this text, so an unchanged field keeps the loaded long double rather than this rounded form.
QString CoefficientText(long double v) { return QString::number(static_cast<double>(v), 'f', 3); }

// The rows needed for all kMaxNumber numbers, rounded up so a partly filled last row counts; zero
// or negative columns give zero rows.
int RowsFor(int cols) { return cols > 0 ? (kMaxNumber + cols - 1) / cols : 0; }

// Column 0 of the prize table holds the fixed overlap count, column 1 the editable prize.
constexpr int kPrizeColumn = 1;

}  // namespace

ConfigDialog::ConfigDialog(GuiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TFormConfig"));
    setWindowTitle(Q(texts::kConfigDialogTitle));

    auto* left = new QGridLayout;
    int row = 0;

    cols_ = new QSpinBox(this);
    cols_->setObjectName(QStringLiteral("edMatrixCols"));
    cols_->setRange(kMatrixColsRange.Min, kMatrixColsRange.Max);
    rows_ = new QLineEdit(this);
    rows_->setObjectName(QStringLiteral("edMatrixRows"));
    // rows_ only shows the row count derived from cols_, so it takes no focus.
    rows_->setReadOnly(true);
    rows_->setFocusPolicy(Qt::NoFocus);
    rows_->setMaximumWidth(48);
    auto* matrixRow = new QHBoxLayout;
    matrixRow->addWidget(cols_);
    matrixRow->addWidget(new QLabel(QStringLiteral("x"), this));
    matrixRow->addWidget(rows_);
    matrixRow->addStretch(1);
    auto* matrixLabel = new QLabel(Q(texts::kConfigDialogMatrixLabel), this);
    matrixLabel->setBuddy(cols_);
    left->addWidget(matrixLabel, row, 0);
    left->addLayout(matrixRow, row++, 1);

    channel_ = new QSpinBox(this);
    channel_->setObjectName(QStringLiteral("edChannelSize"));
    channel_->setRange(kChannelSizeRange.Min, kChannelSizeRange.Max);
    auto* channelLabel = new QLabel(Q(texts::kConfigDialogChannelLabel), this);
    channelLabel->setBuddy(channel_);
    left->addWidget(channelLabel, row, 0);
    left->addWidget(channel_, row++, 1, Qt::AlignLeft);

    cost_ = new QLineEdit(this);
    cost_->setObjectName(QStringLiteral("edCost"));
    cost_->setValidator(new QRegularExpressionValidator(MoneyPattern(), cost_));
    cost_->setMaximumWidth(120);
    auto* costLabel = new QLabel(Q(texts::kConfigDialogCostLabel), this);
    costLabel->setBuddy(cost_);
    left->addWidget(costLabel, row, 0);
    left->addWidget(cost_, row++, 1, Qt::AlignLeft);

    prizes_ = new QTableWidget(kPrizeRows, 2, this);
    prizes_->setObjectName(QStringLiteral("vlProfits"));
    prizes_->setHorizontalHeaderLabels({Q(texts::kFieldOverlap), Q(texts::kFieldProfit)});
    prizes_->verticalHeader()->hide();
    prizes_->horizontalHeader()->setStretchLastSection(true);
    prizes_->setSelectionMode(QAbstractItemView::SingleSelection);
    prizes_->setItemDelegateForColumn(kPrizeColumn, new PatternDelegate(MoneyPattern(), prizes_));
    for (int i = 0; i < kPrizeRows; ++i) {
        auto* overlap = new QTableWidgetItem(QString::number(i));
        // Only enabled: the overlap cell can be neither edited nor selected.
        overlap->setFlags(Qt::ItemIsEnabled);
        prizes_->setItem(i, 0, overlap);
        prizes_->setItem(i, kPrizeColumn, new QTableWidgetItem);
    }
    // Tall enough for the header and every prize row, so all rows show without scrolling.
    prizes_->setMinimumHeight(prizes_->horizontalHeader()->sizeHint().height() +
                              kPrizeRows * prizes_->verticalHeader()->defaultSectionSize() + 4);
    auto* prizesLabel = new QLabel(Q(texts::kConfigDialogPrizesLabel), this);
    prizesLabel->setBuddy(prizes_);
    left->addWidget(prizesLabel, row++, 0, 1, 2);
    left->addWidget(prizes_, row++, 0, 1, 2);

    auto* cdl = new QGroupBox(Q(texts::kWeightCoefGroup), this);
    auto* cdlLayout = new QGridLayout(cdl);
    // Builds a labelled coefficient field in the group's row given by at, with the coefficient
    // validator.
    auto coefficient = [&](const char* name, const QString& caption, int at) {
        auto* edit = new QLineEdit(cdl);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setValidator(new QRegularExpressionValidator(CoefficientPattern(), edit));
        auto* label = new QLabel(caption, cdl);
        label->setBuddy(edit);
        cdlLayout->addWidget(label, at, 0);
        cdlLayout->addWidget(edit, at, 1);
        return edit;
    };
    count_ = coefficient("edCountCoef", Q(texts::kWeightCoefCountLabel), 0);
    deviation_ = coefficient("edDeviationCoef", Q(texts::kWeightCoefDeviationLabel), 1);
    level_ = coefficient("edLevelCoef", Q(texts::kWeightCoefLevelLabel), 2);
    usePercents_ = new QCheckBox(Q(texts::kWeightCoefUsePercents), cdl);
    usePercents_->setObjectName(QStringLiteral("cbUsePercents"));
    useAbsValues_ = new QCheckBox(Q(texts::kWeightCoefUseAbsValues), cdl);
    useAbsValues_->setObjectName(QStringLiteral("cbUseAbsValues"));
    cdlLayout->addWidget(usePercents_, 3, 0, 1, 2);
    cdlLayout->addWidget(useAbsValues_, 4, 0, 1, 2);

    segments_ = new QTableWidget(this);
    segments_->setObjectName(QStringLiteral("sgSegments"));
    segments_->horizontalHeader()->hide();
    segments_->verticalHeader()->hide();
    segments_->horizontalHeader()->setDefaultSectionSize(30);
    segments_->setSelectionMode(QAbstractItemView::SingleSelection);
    // One delegate serves every segment cell; padding cells are disabled, so they never get an
    // editor.
    segments_->setItemDelegate(new PatternDelegate(SegmentPattern(), segments_));
    auto* segmentsLabel = new QLabel(Q(texts::kConfigDialogSegmentsLabel), this);
    segmentsLabel->setBuddy(segments_);

    auto* right = new QVBoxLayout;
    right->addWidget(cdl);
    right->addWidget(segmentsLabel);
    right->addWidget(segments_, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(texts::kGuiCancel));
    connect(buttons_, &QDialogButtonBox::accepted, this, &ConfigDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ConfigDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons_);

    // Connected before LoadFrom runs, so loading blocks cols_ and lays out the segments itself.
    connect(cols_, &QSpinBox::valueChanged, this, &ConfigDialog::ColsChanged);
    connect(segments_, &QTableWidget::itemChanged, this, &ConfigDialog::SegmentEdited);

    setMinimumSize(640, 420);
    // Defaults fill every field before any real configuration is loaded.
    LoadFrom(TConfigData{});
}

void ConfigDialog::LoadFrom(const TConfigData& config) {
    // This copy is the base ReadEdited starts from, so settings without a field here pass through
    // unchanged.
    loaded_ = config;
    channel_->setValue(config.ChannelSize);

    shownCost_ = Q(config.Cost.ToText());
    cost_->setText(shownCost_);

    for (int i = 0; i < kPrizeRows; ++i) {
        // An overlap with no matching entry shows the default TMoney; the first entry for an
        // overlap wins.
        TMoney prize;
        for (const TProfit& p : config.Profits)
            if (p.Overlap == i) {
                prize = p.Profit;
                break;
            }
        // Both the exact value and the shown text are kept, so an untouched prize is restored
        // exactly in ReadEdited.
        loadedPrizes_[static_cast<std::size_t>(i)] = prize;
        shownPrizes_[static_cast<std::size_t>(i)] = Q(prize.ToText());
        prizes_->item(i, kPrizeColumn)->setText(shownPrizes_[static_cast<std::size_t>(i)]);
    }

    shownCoefficients_ = {CoefficientText(config.CDL.CountCoef), CoefficientText(config.CDL.DeviationCoef),
                          CoefficientText(config.CDL.LevelCoef)};
    count_->setText(shownCoefficients_[0]);
    deviation_->setText(shownCoefficients_[1]);
    level_->setText(shownCoefficients_[2]);
    usePercents_->setChecked(config.CDL.UsePercents);
    useAbsValues_->setChecked(config.CDL.UseAbsValues);

    // Segment texts go to the mirror first; LayOutSegments fills the table from it.
    for (int n = 0; n < kMaxNumber; ++n)
        segmentTexts_[static_cast<std::size_t>(n)] =
            QString::number(config.MatrixSegments[static_cast<std::size_t>(n)]);
    {
        // Blocked so setValue does not lay out the table; ColsChanged is then called directly,
        // which also covers a column count equal to the previous one, when valueChanged would not
        // fire.
        const QSignalBlocker block(cols_);
        cols_->setValue(config.MatrixCols);
    }
    ColsChanged(cols_->value());
}

void ConfigDialog::ColsChanged(int cols) {
    rows_->setText(QString::number(RowsFor(cols)));
    LayOutSegments(cols);
}

void ConfigDialog::LayOutSegments(int cols) {
    // Blocked so the items created here do not reach SegmentEdited.
    const QSignalBlocker block(segments_);
    const int rows = RowsFor(cols);
    segments_->clear();
    segments_->setColumnCount(cols);
    segments_->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Cells are numbered row by row: with 7 columns, row 2 column 3 is index 17, and its
            // tooltip shows number 18.
            const int index = r * cols + c;
            auto* item = new QTableWidgetItem;
            if (index < kMaxNumber) {
                item->setText(segmentTexts_[static_cast<std::size_t>(index)]);
                item->setToolTip(Q(texts::kConfigDialogNumberHint).arg(index + 1));
                item->setTextAlignment(Qt::AlignCenter);
            } else {
                // Cells past the last number fill out the final row; they are disabled and painted
                // with the window colour.
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(palette().window());
            }
            segments_->setItem(r, c, item);
        }
    }
}

void ConfigDialog::SegmentEdited(QTableWidgetItem* item) {
    const int cols = segments_->columnCount();
    // The same row-by-row index as in LayOutSegments; padding cells fall outside the range and are
    // ignored.
    const int index = item->row() * cols + item->column();
    if (index < 0 || index >= kMaxNumber) return;
    const QString text = item->text().trimmed();
    if (const TCheck check = app::CheckSegmentCell(S(text)); !check) {
        // Invalid input is replaced by "1" in both the mirror and the cell; the blocker keeps the
        // replacement from re-entering this slot.
        segmentTexts_[static_cast<std::size_t>(index)] = QStringLiteral("1");
        {
            const QSignalBlocker block(segments_);
            item->setText(QStringLiteral("1"));
        }
        // The error is reported through the context's hooks, and the focus returns to the
        // offending cell.
        ctx_.Hooks.Error(check.Error());
        segments_->setCurrentItem(item);
        segments_->setFocus();
        return;
    }
    // Valid text is kept trimmed in the mirror, which ReadEdited reads instead of the table.
    segmentTexts_[static_cast<std::size_t>(index)] = text;
}

void ConfigDialog::Fail(const std::string& error, QWidget* field) {
    ctx_.Hooks.Error(error);
    field->setFocus();
    // The text of a line edit is selected, so typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

bool ConfigDialog::ReadEdited(TConfigData& config) {
    // Starts from the loaded configuration; the spin box values lie within their ranges and are
    // taken as they are.
    config = loaded_;
    config.MatrixCols = cols_->value();
    config.ChannelSize = channel_->value();

    const QString costText = cost_->text().trimmed();
    // Only changed text is checked and parsed; an untouched cost keeps its exact loaded value
    // instead of a round trip through its text.
    if (costText != shownCost_) {
        if (const TCheck check = app::CheckCostText(S(costText)); !check) {
            Fail(check.Error(), cost_);
            return false;
        }
        // A text that passed the check but does not parse gives the default TMoney.
        config.Cost = app::ParseCostText(S(costText)).value_or(TMoney{});
    }

    std::vector<std::string> prizeTexts;
    for (int i = 0; i < kPrizeRows; ++i) prizeTexts.push_back(S(prizes_->item(i, kPrizeColumn)->text().trimmed()));
    config.Profits = app::ProfitsFromPrizeTexts(prizeTexts);
    // Each prize whose text is unchanged gets back its loaded value, replacing what parsing its
    // shown text produced.
    for (std::size_t i = 0; i < config.Profits.size(); ++i)
        if (Q(prizeTexts[i]) == shownPrizes_[i]) config.Profits[i].Profit = loadedPrizes_[i];

    // Each editor is paired with the field it writes, and captions[i] names that field in the
    // error.
    const std::array<std::pair<QLineEdit*, long double*>, 3> coefficients = {{
        {count_, &config.CDL.CountCoef},
        {deviation_, &config.CDL.DeviationCoef},
        {level_, &config.CDL.LevelCoef},
    }};
    const i18n::TextId captions[3] = {texts::kWeightCoefCount, texts::kWeightCoefDeviation, texts::kWeightCoefLevel};
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        const auto& [edit, value] = coefficients[i];
        const QString text = edit->text().trimmed();
        // Unchanged text skips parsing, so the value loaded_ held stays.
        if (text == shownCoefficients_[i]) continue;
        const auto parsed = app::ParseCoefficientText(S(text));
        if (!parsed) {
            Fail(Format(texts::kBadFieldValue, {Format(texts::kWeightCoefField, {captions[i]}), S(text)}), edit);
            return false;
        }
        *value = *parsed;
    }
    config.CDL.UsePercents = usePercents_->isChecked();
    config.CDL.UseAbsValues = useAbsValues_->isChecked();

    // Segments are read from the mirror, not the table; the first invalid one selects its cell,
    // e.g. index 17 with 7 columns selects row 2, column 3.
    for (int n = 0; n < kMaxNumber; ++n) {
        const std::string text = S(segmentTexts_[static_cast<std::size_t>(n)].trimmed());
        if (const TCheck check = app::CheckSegmentCell(text); !check) {
            const int cols = segments_->columnCount();
            segments_->setCurrentCell(n / cols, n % cols);
            Fail(check.Error(), segments_);
            return false;
        }
        config.MatrixSegments[static_cast<std::size_t>(n)] = app::SegmentCellValue(text);
    }

    // The whole configuration is validated last; its errors are reported with the focus on the
    // column box.
    if (const TCheck check = app::ValidateConfig(config); !check) {
        Fail(check.Error(), cols_);
        return false;
    }
    return true;
}

bool ConfigDialog::Accept() {
    TConfigData edited;
    if (!ReadEdited(edited)) return false;
    // Refused by the file: memory keeps what the file holds, and the person
    // may try again or cancel.
    if (!ctx_.Ws.Settings().SaveConfig(edited)) return false;
    // Reached only after a successful save, so the dialog closes as Accepted.
    QDialog::accept();
    return true;
}

// Overridden so the OK button goes through validation and saving instead of closing at once.
void ConfigDialog::accept() { Accept(); }

bool ConfigDialog::Run(GuiContext& ctx, QWidget* parent) {
    ConfigDialog dialog(ctx, parent);
    const TGameSettings& settings = ctx.Ws.Settings().Game();
    // A scenario step may have put its own coefficients in place for its
    // computation; the dialog edits the person's own ones.
    TConfigData shown = settings.Config;
    shown.CDL = settings.CDLDefault;
    dialog.LoadFrom(shown);
    // True only when the configuration was saved, since the dialog is accepted only after
    // SaveConfig succeeds.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace corvel::gui
