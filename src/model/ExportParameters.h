#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/IniFile.h"

// What an export to a workbook sends and how: the title block, the page and
// the columns (which, in what order, under which caption, aligned how, how
// wide), kept in section "EXPORT_EXCEL_<FORM>.<CONTROL>" of the settings file
// or of a parameter file (.exp) of its own.
namespace corvel {

inline constexpr int kExportAlignLeft = 0;
inline constexpr int kExportAlignRight = 1;
inline constexpr int kExportAlignCentre = 2;

// One column of the view.
struct TExportField {
    int SourceId = 0;          // the view's column index
    std::string PhysicalName;  // the view's caption when the export began; identifies the column
    std::string Caption;       // the caption written
    bool Checked = true;       // sent
    int Align = kExportAlignLeft;
    std::string WidthText;  // in characters, two decimals
};

struct TExportParameters {
    std::string Title;
    std::string Notes;
    bool ShowCreateTime = true;
    std::string SheetName;
    int Orientation = 0;  // 0 as it is, 1 portrait, 2 landscape
    int BaseFontSize = 8;
    bool Restore = true;  // kept in the settings file (RestoreParameters)
    std::vector<TExportField> Fields;
};

// "EXPORT_EXCEL_" + the form's and the control's names in upper case, joined by ".".
std::string ExportSection(std::string_view form, std::string_view control);
// The alignment's text (texts::kExportAlignLeft, ...); left for an unknown code.
std::string ExportAlignText(int align);
// A width as the field list shows and stores it: two decimals.
std::string ExportWidthText(double width);
// The width a text gives: the number ("." or "," as the separator), 10 when
// it is not one, held to 0..255.
double ExportWidth(std::string_view text);

// Puts the checked fields first, each keeping its order among the checked,
// then the others in their order. Returns where the field at `selected` went
// (selected itself when it is past the end).
std::size_t RegroupCheckedFields(std::vector<TExportField>& fields, std::size_t selected);

// Reads the section into the parameters. From the settings file the
// RestoreParameters key decides first (its current state as the default) and
// nothing more is read when it is off; a parameter file is always read. The
// title is read only when the load was asked for (`explicitLoad`) or the
// title is blank, the notes only when they are blank; the other keys with
// the current values as defaults. Item_i matched to a field by its source id
// and physical name (letter case ignored) moves that field to place i and
// sets its caption, check, alignment and width; an item that matches no
// field, or is not six words at ";", is ignored. No section: nothing changes.
void LoadExportParameters(const IniFile& ini, std::string_view section, bool settingsFile, bool explicitLoad,
                          TExportParameters& parameters);
// Rewrites the section: RestoreParameters (settings file only), the title
// block and page keys and one Item_i per field in order.
void SaveExportParameters(IniFile& ini, std::string_view section, bool settingsFile,
                          const TExportParameters& parameters);

}  // namespace corvel
