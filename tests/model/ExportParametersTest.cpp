// Export parameters: checked fields first, the section's round trip, the
// matching of saved items to the view's columns by id and physical name, the
// settings file's RestoreParameters switch, and the width's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ExportParameters.h"

namespace corvel {
namespace {

std::vector<TExportField> Fields() {
    // The draws list: five columns.
    const char* names[] = {"Тираж", "1", "2", "S", "Дата тиража"};
    std::vector<TExportField> fields;
    for (int i = 0; i < 5; ++i) fields.push_back({i, names[i], names[i], true, kExportAlignLeft, ExportWidthText(8.5)});
    return fields;
}

std::string Order(const std::vector<TExportField>& fields) {
    std::string out;
    for (const TExportField& f : fields) out += f.Caption + (f.Checked ? "+" : "-") + " ";
    return out;
}

TEST(ExportParameters, RegroupsCheckedFieldsFirstKeepingTheirOrder) {
    std::vector<TExportField> fields = Fields();
    fields[1].Checked = false;
    fields[3].Checked = false;
    EXPECT_EQ(RegroupCheckedFields(fields, 3), 4u);  // "S" goes last
    EXPECT_EQ(Order(fields), "Тираж+ 2+ Дата тиража+ 1- S- ");
    // Checking a field puts it at the end of the checked block.
    fields[4].Checked = true;
    EXPECT_EQ(RegroupCheckedFields(fields, 4), 3u);
    EXPECT_EQ(Order(fields), "Тираж+ 2+ Дата тиража+ S+ 1- ");
}

TEST(ExportParameters, SavedItemsComeBackInTheirPlacesWithTheirCaptions) {
    const std::string section = ExportSection("FormMain", "lvDraws");
    EXPECT_EQ(section, "EXPORT_EXCEL_FORMMAIN.LVDRAWS");
    TExportParameters saved;
    saved.Title = "Архив";
    saved.Notes = "последние";
    saved.ShowCreateTime = false;
    saved.SheetName = "Лист архива";
    saved.Orientation = 2;
    saved.BaseFontSize = 10;
    saved.Fields = Fields();
    std::swap(saved.Fields[0], saved.Fields[4]);   // date first
    saved.Fields[0].Caption = "Дата; проведения";  // a ";" breaks the item: ignored on load
    saved.Fields[1].Caption = "Первое число";
    saved.Fields[1].Align = kExportAlignCentre;
    saved.Fields[1].WidthText = "12,50";
    saved.Fields[2].Checked = false;
    IniFile ini;
    SaveExportParameters(ini, section, true, saved);
    EXPECT_EQ(ini.ReadString(section, "Item_1", ""), "1;1;Первое число;-1;2;12,50");

    TExportParameters loaded;
    loaded.Title = "Вкладка";
    loaded.Fields = Fields();
    LoadExportParameters(ini, section, true, false, loaded);
    EXPECT_EQ(loaded.Title, "Вкладка");  // not asked for and not blank
    EXPECT_EQ(loaded.Notes, "последние");
    EXPECT_FALSE(loaded.ShowCreateTime);
    EXPECT_EQ(loaded.SheetName, "Лист архива");
    EXPECT_EQ(loaded.Orientation, 2);
    EXPECT_EQ(loaded.BaseFontSize, 10);
    // Item_0 did not split into six words; Item_1..Item_4 each move their
    // field to their place, so the date keeps the fourth place once "Тираж"
    // has moved to the last: 1, 2, S, Дата тиража, Тираж.
    ASSERT_EQ(loaded.Fields.size(), 5u);
    EXPECT_EQ(Order(loaded.Fields), "Первое число+ 2- S+ Дата тиража+ Тираж+ ");
    EXPECT_EQ(loaded.Fields[0].Align, kExportAlignCentre);
    EXPECT_EQ(ExportWidth(loaded.Fields[0].WidthText), 12.5);
    // Asked for explicitly, the title is read too.
    LoadExportParameters(ini, section, true, true, loaded);
    EXPECT_EQ(loaded.Title, "Архив");
}

TEST(ExportParameters, AnItemOfAColumnThatChangedIsDroppedAtTheNextSave) {
    const std::string section = ExportSection("FormMain", "lvStat");
    IniFile ini;
    ini.WriteBool(section, "RestoreParameters", true);
    ini.WriteString(section, "Item_0", "3;Норма;Ожидание;-1;1;9.00");    // column 3 is "S" now
    ini.WriteString(section, "Item_1", "4;дата тиража;Дата;0;0;15.00");  // matched, case aside
    TExportParameters p;
    p.Fields = Fields();
    LoadExportParameters(ini, section, true, false, p);
    EXPECT_EQ(p.Fields[1].Caption, "Дата");
    EXPECT_FALSE(p.Fields[1].Checked);
    EXPECT_EQ(p.Fields[3].Caption, "2");  // "S" untouched
    SaveExportParameters(ini, section, true, p);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ini.ReadString(section, "Item_" + std::to_string(i), "").find("Норма"), std::string::npos);
}

TEST(ExportParameters, TheSettingsFileIsReadOnlyWhileRestoreIsOn) {
    const std::string section = ExportSection("FormMain", "lvDraws");
    IniFile ini;
    ini.WriteBool(section, "RestoreParameters", false);
    ini.WriteString(section, "SheetName", "старое");
    TExportParameters p;
    p.SheetName = "Архив";
    LoadExportParameters(ini, section, true, false, p);
    EXPECT_FALSE(p.Restore);
    EXPECT_EQ(p.SheetName, "Архив");
    // A parameter file is always read.
    LoadExportParameters(ini, section, false, true, p);
    EXPECT_EQ(p.SheetName, "старое");
    // No section: nothing changes.
    TExportParameters untouched;
    LoadExportParameters(ini, "EXPORT_EXCEL_X.Y", false, true, untouched);
    EXPECT_TRUE(untouched.Restore);
}

TEST(ExportParameters, WidthsAreHeldTo255AndDefaultTo10) {
    const std::pair<const char*, double> cases[] = {{"300", 255}, {"12,5", 12.5}, {" 7.25 ", 7.25},
                                                    {"abc", 10},  {"", 10},       {"-3", 0}};
    for (const auto& [text, width] : cases) EXPECT_EQ(ExportWidth(text), width) << text;
    EXPECT_EQ(ExportWidthText(12.5), "12.50");
}

}  // namespace
}  // namespace corvel
