/*
 * Shows a list of catalogue ratings as a read-only table. The constructor copies each rating into
 * a row of a standard item model and hands the model to a record list view. It then sizes the
 * columns and adds one close button that rejects the dialog. Nothing from the rating vector is
 * kept after construction, so the table is a snapshot of the ratings given.
 */
#include "dialogs/ScriptRatesDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "GuiText.h"
#include "ListLayout.h"
#include "i18n/Texts.h"

namespace corvel::gui {
namespace {

// Column order of the model; kColumns is their count and sizes the caption and width arrays, so a
// new column needs an entry in both.
enum Column { kName, kRate, kDate, kApp, kVersion, kComments, kColumns };

}  // namespace

ScriptRatesDialog::ScriptRatesDialog(const std::vector<net::TScriptRating>& rates, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormScriptRates"));
    setWindowTitle(Q(texts::kScriptRatesTitle));
    model_ = new QStandardItemModel(0, kColumns, this);
    const i18n::TextId* captions[kColumns] = {&texts::kScriptRatesColName,    &texts::kScriptRatesColRate,
                                              &texts::kScriptRatesColDate,    &texts::kScriptRatesColApp,
                                              &texts::kScriptRatesColVersion, &texts::kScriptRatesColComments};
    for (int c = 0; c < kColumns; ++c) model_->setHorizontalHeaderItem(c, new QStandardItem(Q(*captions[c])));
    for (const net::TScriptRating& r : rates) {
        QList<QStandardItem*> row;
        // The items must follow the Column order, since row[kRate] below picks the rating by its
        // index.
        row << new QStandardItem(Q(r.Name)) << new QStandardItem(QString::number(r.Rate))
            << new QStandardItem(Q(net::LocalTimeText(r.Created))) << new QStandardItem(Q(r.AppName))
            << new QStandardItem(Q(r.AppVersion)) << new QStandardItem(Q(r.Notes));
        row[kRate]->setTextAlignment(Qt::AlignCenter);
        model_->appendRow(row);
    }
    view_ = NewRecordList(this, QStringLiteral("lvRates"), model_, QAbstractItemView::SingleSelection);
    const int widths[kColumns] = {120, 60, 140, 130, 70, 200};
    // Each column gets the larger of its preset width and the header's size hint, so a long
    // caption is not cut; for example the rating column's 60 widens if its caption needs more.
    for (int c = 0; c < kColumns; ++c)
        view_->horizontalHeader()->resizeSection(c, std::max(widths[c], view_->horizontalHeader()->sectionSizeHint(c)));
    view_->horizontalHeader()->setStretchLastSection(true);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons_->button(QDialogButtonBox::Close)->setText(Q(texts::kGuiClose));
    connect(buttons_, &QDialogButtonBox::rejected, this, &ScriptRatesDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons_);
    resize(780, 360);
}

}  // namespace corvel::gui
