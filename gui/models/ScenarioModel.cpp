/*
 * Shows a script list as a table with one row per line: a comment column, an options column and
 * numbered filter columns. Filter cells are worded with the statistic methods list. Separator
 * lines show as blank rows. rows_ is the line count taken at construction or at Reset.
 */
#include "models/ScenarioModel.h"

#include "GuiText.h"
#include "app/ScriptInput.h"
#include "i18n/Texts.h"

namespace corvel::gui {

// Comment is 200, options 260, and each filter column 180.
int ScenarioModel::ColumnWidth(int column) {
    switch (column) {
        case CommentColumn:
            return 200;
        case OptionsColumn:
            return 260;
        default:
            return 180;
    }
}

ScenarioModel::ScenarioModel(const TScriptList& lines, const TStatList& methods, QObject* parent)
    : QAbstractTableModel(parent), lines_(lines), methods_(methods), rows_(static_cast<int>(lines.Count())) {}

int ScenarioModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ScenarioModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ScenarioModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const auto row = static_cast<std::size_t>(index.row());
    // Rows past the list's current end stay empty while the list is changing.
    if (row >= lines_.Count()) return {};
    const std::string& line = lines_.Line(row);
    // A separator line shows no text in any column.
    if (IsScriptSeparator(line)) return {};
    const int column = index.column();
    if (column == CommentColumn) return Q(ScriptLineComment(line));
    if (column == OptionsColumn) return Q(ScriptOptionsText(ParseScriptOptions(ScriptLineOptions(line))));
    // Filters are numbered from 1: column FirstFilterColumn reads filter 1 of the line.
    return Q(ScriptFilterText(ScriptLineFilter(line, column - FirstFilterColumn + 1), methods_));
}

QVariant ScenarioModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    if (section == CommentColumn) return Q(texts::kScenarioCommentColumn);
    if (section == OptionsColumn) return Q(texts::kScenarioOptionsColumn);
    // The header uses the same numbering from 1 as the cells.
    return Q(texts::kScenarioFilterColumn).arg(section - FirstFilterColumn + 1);
}

void ScenarioModel::Reset() {
    beginResetModel();
    rows_ = static_cast<int>(lines_.Count());
    endResetModel();
}

}  // namespace corvel::gui
