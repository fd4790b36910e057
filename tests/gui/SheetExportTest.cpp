// The export of the main window's lists and grids to a workbook: the dialog
// starts from the view (its columns, rows and selection), the person's
// choices reach the file (title block rows, columns sent and their order,
// captions, the selected rows only), they are kept in the settings file for
// the next export and in a parameter file on request, the colours of the
// grid's cells go along, and a graph's data goes as a table. Every file is
// read back with the program's own reader; fills are read with openpyxl.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <cstdio>
#include <set>

#include "SheetExportRun.h"
#include "GraphShow.h"
#include "GraphWindow.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"
#include "dialogs/ExportDialog.h"
#include "dialogs/ExportFieldDialog.h"
#include "model/FileIo.h"
#include "model/IniFile.h"
#include "office/WorkbookReader.h"
#include "tabs/CardTab.h"
#include "tabs/DrawsTab.h"

namespace corvel {
namespace {

using gui::ExportDialog;

std::string Cell(const office::TSheet& sheet, std::size_t row, std::size_t col) {
    if (row >= sheet.Rows.size() || col >= sheet.Rows[row].size()) return {};
    return sheet.Rows[row][col].Text;
}

// The workbook the next export writes; the proposed name is kept.
QString proposedTarget;
void ChooseInNextFileDialog(const std::filesystem::path& file) {
    gui::SetSheetTargetChooser([file](const QString& proposed) {
        proposedTarget = proposed;
        return QString::fromStdString(file.string());
    });
}

// Field texts of the dialog's list, in order, with their checks.
std::vector<std::pair<std::string, bool>> FieldsOf(const ExportDialog& d) {
    std::vector<std::pair<std::string, bool>> fields;
    for (int i = 0; i < d.Fields()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = d.Fields()->topLevelItem(i);
        fields.emplace_back(item->text(0).toStdString(), item->checkState(0) == Qt::Checked);
    }
    return fields;
}

void SetChecked(ExportDialog& d, int row, bool on) {
    d.Fields()->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    QApplication::processEvents();  // the list regroups once the change is handled
}

class SheetExport : public test::MainWindowTest {
  protected:
    void TearDown() override { gui::SetSheetTargetChooser({}); }
    // Runs the action; `act` handles the export dialog and may press OK,
    // after which the file dialog gets `target`.
    void Export(const char* action, std::function<void(ExportDialog&)> act,
                const std::optional<std::filesystem::path>& target) {
        test::AnswerDialog<ExportDialog>([act, target](ExportDialog& d) {
            d.Open()->setChecked(false);
            if (target) ChooseInNextFileDialog(*target);
            act(d);
        });
        Run(action);
    }
};

TEST_F(SheetExport, DrawsGoWithTheChosenColumnsAndTitleBlock) {
    const QTableView* view = window_->Draws()->View();
    const QAbstractItemModel* model = view->model();
    const int columns = model->columnCount();
    ASSERT_GT(columns, 8);
    const auto& draws = Ws().Archive().Draws();
    const std::filesystem::path file = dir_ / "draws.xlsx";

    std::string sumCaption;
    Export(
        "DrawsXlsExport",
        [&](ExportDialog& d) {
            test::SavePicture(&d, "export-sheet-page.png");
            d.Pages()->setCurrentIndex(1);
            test::SavePicture(&d, "export-columns-page.png");
            d.Pages()->setCurrentIndex(0);
            EXPECT_EQ(d.Title()->text(), QStringLiteral("Архив тиражей"));
            EXPECT_EQ(d.SheetName()->text(), QStringLiteral("Архив тиражей"));
            EXPECT_EQ(d.Mode()->currentIndex(), 0);
            EXPECT_EQ(d.RowCount()->text().toULongLong(), draws.size());
            EXPECT_TRUE(d.Keep()->isChecked());
            EXPECT_TRUE(d.ParametersButton()->isVisibleTo(&d));
            const auto fields = FieldsOf(d);
            ASSERT_EQ(fields.size(), static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                EXPECT_EQ(fields[static_cast<std::size_t>(c)].first,
                          model->headerData(c, Qt::Horizontal).toString().simplified().toStdString());
                EXPECT_TRUE(fields[static_cast<std::size_t>(c)].second);
            }
            // Column 1 (the first number) is not sent: it goes after the
            // checked ones; the last column moves to the top.
            sumCaption = fields[1].first;
            SetChecked(d, 1, false);
            auto after = FieldsOf(d);
            EXPECT_EQ(after.back(), std::make_pair(sumCaption, false));
            EXPECT_EQ(after[1].first, fields[2].first);
            const int last = d.Fields()->topLevelItemCount() - 2;  // the last checked field
            d.Fields()->setCurrentItem(d.Fields()->topLevelItem(last));
            for (int i = 0; i < last; ++i) d.MoveUpAction()->trigger();
            EXPECT_FALSE(d.MoveUpAction()->isEnabled());
            after = FieldsOf(d);
            EXPECT_EQ(after.front().first, fields[static_cast<std::size_t>(columns - 1)].first);
            d.Notes()->setText(QStringLiteral("Проверка экспорта"));
            d.DateLine()->setChecked(false);
            test::PressOk(d);
        },
        file);

    ASSERT_TRUE(std::filesystem::exists(file));
    // The file proposed is named for the sheet, in the data folder.
    EXPECT_EQ(proposedTarget, QString::fromStdString((dir_ / "Архив тиражей.xlsx").string()));
    const office::TSheet sheet = office::ReadFirstSheet(file);
    EXPECT_EQ(sheet.Name, "Архив тиражей");
    // Title in row 1, notes in row 2, row 3 empty, captions in row 4.
    EXPECT_EQ(Cell(sheet, 0, 0), "Архив тиражей");
    EXPECT_EQ(Cell(sheet, 1, 0), "Проверка экспорта");
    EXPECT_EQ(Cell(sheet, 2, 0), "");
    const std::string lastCaption =
        model->headerData(columns - 1, Qt::Horizontal).toString().simplified().toStdString();
    EXPECT_EQ(Cell(sheet, 3, 0), lastCaption);
    EXPECT_EQ(Cell(sheet, 3, 1), model->headerData(0, Qt::Horizontal).toString().simplified().toStdString());
    for (std::size_t c = 0; c < sheet.Rows[3].size(); ++c) EXPECT_NE(Cell(sheet, 3, c), sumCaption);
    ASSERT_EQ(sheet.Rows.size(), 4 + draws.size());
    // Every draw is there once, with its numbers after its number (the
    // first number was not sent: the second number follows the draw number).
    std::set<std::string> numbers;
    for (std::size_t i = 0; i < draws.size(); ++i) numbers.insert(Cell(sheet, 4 + i, 1));
    std::set<std::string> expected;
    for (const auto& d : draws) expected.insert(std::to_string(d.Number));
    EXPECT_EQ(numbers, expected);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (Cell(sheet, 4 + i, 1) != std::to_string(draws.back().Number)) continue;
        EXPECT_EQ(Cell(sheet, 4 + i, 2), std::to_string(draws.back().Numbers[1]));
        EXPECT_EQ(Cell(sheet, 4 + i, 6), std::to_string(draws.back().Numbers[5]));
    }

    // The choices were kept: the next export starts with them.
    const IniFile ini = IniFile::Load(Ws().Files().GameSettings());
    EXPECT_EQ(ini.ReadString("EXPORT_EXCEL_TFORMMAIN.DRAWSLIST", "Notes", ""), "Проверка экспорта");
    Export(
        "DrawsXlsExport",
        [&](ExportDialog& d) {
            EXPECT_EQ(d.Notes()->text(), QStringLiteral("Проверка экспорта"));
            EXPECT_FALSE(d.DateLine()->isChecked());
            const auto fields = FieldsOf(d);
            EXPECT_EQ(fields.front().first, lastCaption);
            EXPECT_EQ(fields.back(), std::make_pair(sumCaption, false));
            // With the box cleared the next export starts from the defaults.
            d.Keep()->setChecked(false);
            test::PressOk(d);
        },
        dir_ / "again.xlsx");
    Export(
        "DrawsXlsExport",
        [&](ExportDialog& d) {
            EXPECT_FALSE(d.Keep()->isChecked());
            EXPECT_EQ(d.Notes()->text(), QString());
            EXPECT_TRUE(d.DateLine()->isChecked());
            for (const auto& field : FieldsOf(d)) EXPECT_TRUE(field.second) << field.first;
            d.reject();
        },
        std::nullopt);
}

TEST_F(SheetExport, SelectedRowsOnly) {
    QTableView* view = window_->Draws()->View();
    view->clearSelection();
    view->selectionModel()->select(
        QItemSelection(view->model()->index(2, 0), view->model()->index(4, view->model()->columnCount() - 1)),
        QItemSelectionModel::Select);
    std::vector<std::string> expected;
    for (int r = 2; r <= 4; ++r) expected.push_back(view->model()->index(r, 0).data().toString().toStdString());
    const std::filesystem::path file = dir_ / "three.xlsx";
    Export(
        "DrawsXlsExport",
        [](ExportDialog& d) {
            EXPECT_EQ(d.Mode()->currentIndex(), 1);
            EXPECT_EQ(d.RowCount()->text(), QStringLiteral("3"));
            d.Mode()->setCurrentIndex(0);
            EXPECT_NE(d.RowCount()->text(), QStringLiteral("3"));
            d.Mode()->setCurrentIndex(1);
            d.DateLine()->setChecked(true);
            test::PressOk(d);
        },
        file);
    const office::TSheet sheet = office::ReadFirstSheet(file);
    // Title, date line, empty row, captions: the data from row 5.
    EXPECT_EQ(Cell(sheet, 1, 0).rfind("Отчет построен: ", 0), 0u) << Cell(sheet, 1, 0);
    ASSERT_EQ(sheet.Rows.size(), 4u + 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Cell(sheet, 4 + i, 0), expected[i]);
}

TEST_F(SheetExport, FieldPropertiesAndParameterFile) {
    const std::filesystem::path exp = dir_ / "draws.exp";
    const std::filesystem::path file = dir_ / "renamed.xlsx";
    Export(
        "DrawsXlsExport",
        [&](ExportDialog& d) {
            d.SetChooseFile([exp](bool) { return QString::fromStdString(exp.string()); });
            d.Fields()->setCurrentItem(d.Fields()->topLevelItem(0));
            test::AnswerDialog<gui::ExportFieldDialog>([](gui::ExportFieldDialog& f) {
                f.Caption()->setText(QStringLiteral("Тираж №"));
                f.Align()->setCurrentIndex(2);
                f.Width()->setValue(300);  // held to 255
                test::PressOk(f);
            });
            d.RenameAction()->trigger();
            EXPECT_EQ(d.Fields()->topLevelItem(0)->text(0), QStringLiteral("Тираж №"));
            EXPECT_EQ(d.Fields()->topLevelItem(0)->text(1), QStringLiteral("по центру"));
            EXPECT_EQ(d.Fields()->topLevelItem(0)->text(2), QStringLiteral("255.00"));
            d.Title()->setText(QStringLiteral("Из файла"));
            d.SaveFileAction()->trigger();
            // Changed afterwards, then the file brings the saved state back.
            d.Title()->setText(QStringLiteral("Другое"));
            d.Fields()->topLevelItem(0)->setText(0, QStringLiteral("x"));
            d.OpenFileAction()->trigger();
            EXPECT_EQ(d.Title()->text(), QStringLiteral("Из файла"));
            EXPECT_EQ(d.Fields()->topLevelItem(0)->text(0), QStringLiteral("Тираж №"));
            test::PressOk(d);
        },
        file);
    const IniFile ini = IniFile::Load(exp);
    const std::string item = ini.ReadString("EXPORT_EXCEL_TFORMMAIN.DRAWSLIST", "Item_0", "");
    EXPECT_NE(item.find(";Тираж №;-1;2;255.00"), std::string::npos) << item;
    EXPECT_EQ(ini.ReadString("EXPORT_EXCEL_TFORMMAIN.DRAWSLIST", "RestoreParameters", "absent"), "absent");
    const office::TSheet sheet = office::ReadFirstSheet(file);
    EXPECT_EQ(Cell(sheet, 0, 0), "Из файла");

    // A parameter file that is not there is reported and changes nothing.
    Export(
        "DrawsXlsExport",
        [&](ExportDialog& d) {
            d.SetChooseFile([](bool) { return QStringLiteral("/nonexistent/folder/none.exp"); });
            const QString title = d.Title()->text();
            test::PressInNextMessageBox(QMessageBox::Ok);
            d.OpenFileAction()->trigger();
            EXPECT_EQ(d.Title()->text(), title);
            d.reject();
        },
        std::nullopt);
}

TEST_F(SheetExport, CardCellsKeepTheirColours) {
    QTableView* view = window_->Card()->View();
    const QAbstractItemModel* model = view->model();
    ASSERT_GT(model->rowCount(), 10);
    // A coloured cell and a plain one of the first row.
    const QColor base = QApplication::palette().color(QPalette::Base);
    int coloured = -1, plain = -1;
    QColor colour;
    for (int c = 1; c < model->columnCount(); ++c) {
        const QColor cell = model->index(0, c).data(Qt::BackgroundRole).value<QBrush>().color();
        if (cell.rgb() != base.rgb() && coloured < 0) {
            coloured = c;
            colour = cell;
        }
        if (cell.rgb() == base.rgb() && plain < 0) plain = c;
    }
    ASSERT_GE(coloured, 0);
    ASSERT_GE(plain, 0);
    const std::filesystem::path file = dir_ / "card.xlsx";
    Export(
        "CardXlsExport", [](ExportDialog& d) { test::PressOk(d); }, file);
    ASSERT_TRUE(std::filesystem::exists(file));
    const office::TSheet sheet = office::ReadFirstSheet(file);
    // Title, date line, empty row, captions: row 0 of the card is sheet row 5.
    EXPECT_EQ(Cell(sheet, 4, 0), model->index(0, 0).data().toString().toStdString());
    EXPECT_EQ(Cell(sheet, 4, static_cast<std::size_t>(coloured)),
              model->index(0, coloured).data().toString().toStdString());
    ASSERT_EQ(sheet.Rows.size(), 4u + static_cast<std::size_t>(model->rowCount()));

    const std::string script =
        "import openpyxl,sys\n"
        "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
        "def fill(c):\n"
        "    f=ws.cell(5,c).fill\n"
        "    return f.fgColor.rgb[-6:].upper() if f.fill_type=='solid' else 'none'\n"
        "print(fill(int(sys.argv[2])), fill(int(sys.argv[3])))\n";
    const std::filesystem::path py = dir_ / "fill.py";
    WriteFileAtomically(py, script);
    const std::string command = "/usr/bin/python3 " + py.string() + " " + file.string() + " " +
                                std::to_string(coloured + 1) + " " + std::to_string(plain + 1);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    const std::size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    ASSERT_EQ(pclose(pipe), 0);
    const std::string out(buffer, n);
    EXPECT_EQ(out, colour.name().mid(1).toUpper().toStdString() + " none\n");
}

TEST_F(SheetExport, GraphDataGoesAsATable) {
    TGraph graph;
    graph.Caption = "Проверка";
    graph.Series.push_back({"Первая", 0, true, false, {{1, 10}, {3, 30}}});
    graph.Series.push_back({"Вторая", 0, true, false, {{2, 2.5}, {3, -4}}});
    gui::ShowGraph(window_.get(), graph);
    gui::GraphWindow* graphWindow = gui::SharedGraphWindow(window_.get());
    ASSERT_TRUE(graphWindow->ExportButton()->isEnabled());
    const std::filesystem::path file = dir_ / "graph.xlsx";
    test::AnswerDialog<ExportDialog>([file](ExportDialog& d) {
        d.Open()->setChecked(false);
        d.DateLine()->setChecked(false);
        ChooseInNextFileDialog(file);
        test::PressOk(d);
    });
    graphWindow->ExportButton()->click();
    const office::TSheet sheet = office::ReadFirstSheet(file);
    // Title, empty row, captions in row 3, then x = 1, 2, 3.
    EXPECT_EQ(Cell(sheet, 0, 0), "Проверка");
    EXPECT_EQ(Cell(sheet, 2, 1), "Первая");
    EXPECT_EQ(Cell(sheet, 2, 2), "Вторая");
    ASSERT_EQ(sheet.Rows.size(), 6u);
    const std::vector<std::vector<std::string>> rows = {{"1", "10", ""}, {"2", "", "2.5"}, {"3", "30", "-4"}};
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(Cell(sheet, 3 + r, c), rows[r][c]) << r << ' ' << c;
}

}  // namespace
}  // namespace corvel
