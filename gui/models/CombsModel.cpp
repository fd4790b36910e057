/*
 * Shows a TCombsArray as a table of a row number, one column per number of a combination and their
 * sum, with optional channel colours behind the numbers. It reads the list in place and never
 * copies it. rows_ holds the count taken at the last reset, so a view keeps a steady row count
 * while the list changes. BeginChange and EndChange bracket a change to the list, Reset does both
 * at once, and Sync resets only when the list's size no longer matches rows_.
 */
#include "models/CombsModel.h"

#include <QColor>
#include <array>

#include "GuiText.h"
#include "app/ViewsService.h"
#include "i18n/Texts.h"

namespace corvel::gui {
namespace {

// The texts of every byte value, made once: painting a screen of numbers then
// copies shared strings instead of formatting them.
const QString& ByteText(std::uint8_t value) {
    // The 256 entries cover every std::uint8_t, so indexing by any value stays in range; a
    // function-local static is built once, on the first call.
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = QString::number(i);
        return t;
    }();
    return texts[value];
}

}  // namespace

CombsModel::CombsModel(const TCombsArray& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), rows_(ListCount()) {}

int CombsModel::ListCount() const { return static_cast<int>(list_.Count()); }

int CombsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int CombsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

const TCombination* CombsModel::Combination(int row) const {
    // The list may be in the middle of a change while a view paints; rows
    // past its current end are not read.
    if (row < 0 || row >= rows_ || row >= ListCount()) return nullptr;
    return &list_[static_cast<std::size_t>(row)];
}

QVariant CombsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role == Qt::BackgroundRole) {
        const int column = index.column();
        // Only the number columns are coloured, not the row number or the sum. column -
        // FirstNumberColumn is the position in the combination, so FirstNumberColumn + 2 colours
        // its third number.
        if (!colours_ || column < FirstNumberColumn || column >= SumColumn) return {};
        const TCombination* c = Combination(index.row());
        if (!c) return {};
        return QColor::fromRgb(app::ViewsService::ChannelColour(
            (*c)[static_cast<std::size_t>(column - FirstNumberColumn)], channelWidth_));
    }
    if (role != Qt::DisplayRole) return {};
    const TCombination* c = Combination(index.row());
    if (!c) return {};
    const int column = index.column();
    // Row numbers are shown from 1: view row 0 shows "1".
    if (column == RowNumberColumn) return QString::number(index.row() + 1);
    if (column >= FirstNumberColumn && column < SumColumn)
        return ByteText((*c)[static_cast<std::size_t>(column - FirstNumberColumn)]);
    if (column == SumColumn) {
        int sum = 0;
        // The sum is taken in an int, so adding many byte values cannot wrap the way a byte would.
        for (std::uint8_t n : *c) sum += n;
        return QString::number(sum);
    }
    return {};
}

QVariant CombsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == RowNumberColumn) return Q(texts::kCombsRowNumberColumn);
    if (section >= FirstNumberColumn && section < SumColumn) return QString::number(section);
    if (section == SumColumn) return QStringLiteral("S");
    return {};
}

void CombsModel::SetChannelColours(bool on, int channelWidth) {
    // An unchanged setting emits nothing, so views do not repaint for no reason.
    if (on == colours_ && channelWidth == channelWidth_) return;
    colours_ = on;
    channelWidth_ = channelWidth;
    // Only the background of the number columns is announced; the guard avoids building an index
    // for row -1 on an empty model.
    if (rows_ > 0) emit dataChanged(index(0, FirstNumberColumn), index(rows_ - 1, SumColumn - 1), {Qt::BackgroundRole});
}

void CombsModel::BeginChange() { beginResetModel(); }

void CombsModel::EndChange() {
    // The count is taken between the begin and end of the reset, so views asking after
    // endResetModel see the new size.
    rows_ = ListCount();
    endResetModel();
}

void CombsModel::Reset() {
    BeginChange();
    EndChange();
}

bool CombsModel::Sync() {
    // Returns whether a reset was needed; an equal count is taken as no change, even if the
    // contents differ.
    if (rows_ == ListCount()) return false;
    Reset();
    return true;
}

}  // namespace corvel::gui
