#include "office/XlsReader.h"

#include <freexl.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "office/CellValues.h"

namespace corvel::office {

namespace {

// Closes FreeXL's handle, which it may hand out even when opening failed.
class TFreeXlHandle {
  public:
    TFreeXlHandle() = default;
    ~TFreeXlHandle() {
        if (handle_) freexl_close(handle_);
    }
    TFreeXlHandle(const TFreeXlHandle&) = delete;
    TFreeXlHandle& operator=(const TFreeXlHandle&) = delete;
    const void** Out() { return &handle_; }
    const void* Get() const { return handle_; }

  private:
    const void* handle_ = nullptr;
};

ECorvelError FreeXlError(int code) {
    switch (code) {
        case FREEXL_INSUFFICIENT_MEMORY:
            return ECorvelError(SystemErrorText(ENOMEM));
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
            return ECorvelError(texts::kOfficeXlsNoWorkbook);
        default:
            return ECorvelError(Format(texts::kOfficeXlsDamaged, {code}));
    }
}

// A date or a date and time as FreeXL writes it ("2023-03-15",
// "2023-03-15 18:00:00"): a Date cell; a text FreeXL made of a day that does
// not exist stays as it is, a Text cell.
TCell DateCell(const char* text) {
    TCell cell;
    const std::string_view value = text ? text : "";
    const auto serial = SerialOfIsoDateTime(value);
    auto date = serial ? DateTextOfSerial(*serial) : std::nullopt;
    if (date) {
        cell.Kind = TCell::EKind::Date;
        cell.Number = *serial;
        cell.Text = std::move(*date);
    } else if (!value.empty()) {
        cell.Kind = TCell::EKind::Text;
        cell.Text = value;
    }
    return cell;
}

TCell CellOf(const FreeXL_CellValue& value, std::uint32_t row, std::uint32_t column) {
    TCell cell;
    switch (value.type) {
        case FREEXL_CELL_INT:
            cell.Kind = TCell::EKind::Number;
            cell.Number = value.value.int_value;
            cell.Text = NumberText(cell.Number);
            break;
        case FREEXL_CELL_DOUBLE:
            if (!std::isfinite(value.value.double_value))
                throw ECorvelError(Format(texts::kOfficeBadNumber,
                                          {CellAddressText(row, column), NumberText(value.value.double_value)}));
            cell.Kind = TCell::EKind::Number;
            cell.Number = value.value.double_value;
            cell.Text = NumberText(cell.Number);
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            cell.Kind = TCell::EKind::Text;
            cell.Text = value.value.text_value ? value.value.text_value : "";
            break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
            cell = DateCell(value.value.text_value);
            break;
        case FREEXL_CELL_TIME: {
            // A time of day alone, "18:00:00": its fraction of the day, as a
            // .xlsx book gives it.
            const std::string_view text = value.value.text_value ? value.value.text_value : "";
            if (const auto fraction = DayFractionOfTime(text)) {
                cell.Kind = TCell::EKind::Number;
                cell.Number = *fraction;
                cell.Text = NumberText(*fraction);
            } else if (!text.empty()) {
                cell.Kind = TCell::EKind::Text;
                cell.Text = text;
            }
            break;
        }
        default:
            break;
    }
    return cell;
}

}  // namespace

TSheet ReadXlsSheet(const std::filesystem::path& file, const TReadLimits& limits) {
    TFreeXlHandle handle;
    if (const int rc = freexl_open(file.c_str(), handle.Out()); rc != FREEXL_OK) throw FreeXlError(rc);
    unsigned info = 0;
    if (freexl_get_info(handle.Get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw ECorvelError(texts::kOfficeXlsPassword);
    if (freexl_get_info(handle.Get(), FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        throw ECorvelError(texts::kOfficeNoWorksheet);
    const char* name = nullptr;
    if (const int rc = freexl_get_worksheet_name(handle.Get(), 0, &name); rc != FREEXL_OK) throw FreeXlError(rc);
    if (const int rc = freexl_select_active_worksheet(handle.Get(), 0); rc != FREEXL_OK) throw FreeXlError(rc);
    unsigned rows = 0;
    unsigned short columns = 0;
    if (const int rc = freexl_worksheet_dimensions(handle.Get(), &rows, &columns); rc != FREEXL_OK)
        throw FreeXlError(rc);
    if (rows > kMaxSheetRows) throw ECorvelError(Format(texts::kOfficeTooManyRows, {kMaxSheetRows}));
    if (columns > kMaxSheetColumns) throw ECorvelError(Format(texts::kOfficeTooManyColumns, {kMaxSheetColumns}));

    TSheetBuilder builder(limits);
    builder.Sheet().Name = name ? name : "";
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value{};
            if (const int rc = freexl_get_cell_value(handle.Get(), row, column, &value); rc != FREEXL_OK)
                throw FreeXlError(rc);
            builder.Set(row, column, CellOf(value, row, column));
        }
    }
    return builder.Take();
}

}  // namespace corvel::office
