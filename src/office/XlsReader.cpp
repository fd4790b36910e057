#include "office/XlsReader.h"

#include <freexl.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "office/CellValues.h"
#include "office/CompoundFile.h"

namespace corvel::office {

namespace {

// Closes FreeXL's handle, which it may hand out even when opening failed.
class TFreeXlHandle {
  public:
    TFreeXlHandle() = default;
    // Closes only a handle FreeXL has set, even one left behind by a failed open.
    ~TFreeXlHandle() {
        if (handle_) freexl_close(handle_);
    }
    // Copying is deleted so that a handle is closed exactly once.
    TFreeXlHandle(const TFreeXlHandle&) = delete;
    TFreeXlHandle& operator=(const TFreeXlHandle&) = delete;
    // Gives freexl_open the address it fills in.
    const void** Out() { return &handle_; }
    const void* Get() const { return handle_; }

  private:
    const void* handle_ = nullptr;
};

// Two FreeXL codes have their own texts (out of memory, no workbook stream); any other code is
// reported with its number.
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
    // A null text from FreeXL reads as empty, which leaves the cell Empty.
    const std::string_view value = text ? text : "";
    const auto serial = SerialOfIsoDateTime(value);
    // A serial counts only if it also turns back into a day. Otherwise the text is kept as a Text
    // cell, such as "2100-02-29".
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
            // Whole numbers get the same text as doubles, so 9500 reads as "9500".
            cell.Text = NumberText(cell.Number);
            break;
        case FREEXL_CELL_DOUBLE:
            // An infinite or NaN value is refused, with the cell's address.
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
        // Empty cells, and any type not listed, stay Empty.
        default:
            break;
    }
    return cell;
}

std::uint16_t U16(std::string_view bytes, std::size_t at) {
    // Little-endian, low byte first; the callers check the size before reading.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
    return U16(bytes, at) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

// The number an RK value of a cell stands for.
double RkValue(std::uint32_t rk) {
    double value;
    // Bit 1 set: the upper 30 bits are a signed integer, shifted down with its sign. Otherwise
    // they are the top bits of a double whose low 32 bits are zero. Bit 0 divides by 100: rk 38002
    // is 9500, rk 38003 is 95.
    if (rk & 2) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t{rk & 0xFFFFFFFCu} << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

// Whether FreeXL takes a number format code for a date or a date and time:
// it looks for the letters alone, wherever they stand.
bool FreeXlTakesForDate(std::string_view letters) {
    // Only the presence of the letters counts, in either case: "mm:ss" has m but neither y nor d,
    // so it is no date; "d-mmm" is one.
    bool y = false, m = false, d = false;
    for (char c : letters) {
        y |= c == 'y' || c == 'Y';
        m |= c == 'm' || c == 'M';
        d |= c == 'd' || c == 'D';
    }
    return m && (y || d);
}

// The days FreeXL would count for the date cells of the workbook stream.
std::uint64_t FreeXlDateDays(std::string_view stream) {
    // Each record is a 16-bit type, a 16-bit length and that many bytes of data, little-endian.
    constexpr std::uint16_t kBof = 0x0809, kFormat = 0x041E, kXf = 0x00E0, kNumber = 0x0203, kRk = 0x027E,
                            kMulRk = 0x00BD;
    // The version is BIFF8 until a BOF says otherwise; only the first BOF, that of the workbook
    // globals, sets it.
    bool biff8 = true, bofSeen = false;
    // The n-th XF record is cell style n.
    std::vector<std::uint16_t> xfFormats;  // the number format of each cell style
    std::unordered_set<std::uint16_t> dateFormats;
    std::uint64_t days = 0;
    auto isDate = [&](std::uint16_t xf) {
        // A style not yet seen counts as no date.
        if (xf >= xfFormats.size()) return false;
        const std::uint16_t format = xfFormats[xf];
        // The built-in date and date-and-time formats FreeXL knows.
        return (format >= 14 && format <= 17) || format == 22 || dateFormats.count(format) != 0;
    };
    auto add = [&](double value) {
        // NaN fails value >= 1 and adds nothing. Infinity, and anything from 2^31 up, adds 2^31,
        // so the cast never overflows. 45000.75 adds 45000.
        if (value >= 1) days += value < 2147483648.0 ? static_cast<std::uint64_t>(value) : 2147483648ull;
    };
    for (std::size_t pos = 0; pos + 4 <= stream.size();) {
        const std::uint16_t type = U16(stream, pos);
        // substr clamps a length that runs past the end, so a truncated last record is read short
        // and pos then reaches the end.
        const std::string_view data = stream.substr(pos + 4, U16(stream, pos + 2));
        pos += 4 + data.size();
        switch (type) {
            case kBof:
                // A version field of 0x0600 means BIFF8.
                if (!bofSeen && data.size() >= 2) biff8 = U16(data, 0) == 0x0600;
                bofSeen = true;
                break;
            case kFormat: {
                if (data.size() < 3) break;
                std::string letters;
                // The BIFF8 form holds the index, a 16-bit character count, a flags byte whose bit
                // 0 marks two-byte characters, and then the characters. Only the low byte of each
                // character is kept, which is enough for the letters looked for. The older form
                // holds the index, one length byte, and the bytes.
                if (biff8 && data.size() >= 5) {
                    const bool wide = data[4] & 1;
                    const std::size_t count = U16(data, 2);
                    // Stops at the count or at the end of the data, whichever comes first.
                    for (std::size_t i = 0, at = 5; i < count && at + (wide ? 2 : 1) <= data.size(); ++i) {
                        letters += data[at];
                        at += wide ? 2 : 1;
                    }
                } else if (!biff8) {
                    letters = data.substr(3, static_cast<unsigned char>(data[2]));
                }
                // Kept by format index, which later XF records refer to.
                if (FreeXlTakesForDate(letters)) dateFormats.insert(U16(data, 0));
                break;
            }
            case kXf:
                // The format index is the second 16-bit field of an XF.
                if (data.size() >= 4) xfFormats.push_back(U16(data, 2));
                break;
            case kNumber:
                // The row and column come first, then the XF at byte 4 and the double at byte 6.
                if (data.size() >= 14 && isDate(U16(data, 4))) {
                    double value;
                    std::memcpy(&value, data.data() + 6, sizeof value);
                    add(value);
                }
                break;
            case kRk:
                // The XF is at byte 4 and the RK value at byte 6.
                if (data.size() >= 10 && isDate(U16(data, 4))) add(RkValue(U32(data, 6)));
                break;
            case kMulRk:
                // After the row and first column comes a run of 6-byte (XF, RK) pairs, then a
                // 2-byte last column; that is why at + 6 + 2 must fit.
                for (std::size_t at = 4; at + 6 + 2 <= data.size(); at += 6)
                    if (isDate(U16(data, at))) add(RkValue(U32(data, at + 2)));
                break;
            default:
                break;
        }
    }
    return days;
}

}  // namespace

void CheckXlsForFreeXl(std::string_view fileBytes, const TReadLimits& limits) {
    // The stream may bear either name.
    const auto stream = ReadCompoundFileStream(fileBytes, {"Workbook", "Book"});
    if (!stream) throw ECorvelError(texts::kOfficeXlsNoWorkbook);
    // Refused before FreeXL opens the file, since FreeXL counts the days as soon as it opens it.
    if (FreeXlDateDays(*stream) > limits.MaxXlsDateDays) throw ECorvelError(texts::kOfficeXlsDatesTooCostly);
}

TSheet ReadXlsSheet(const std::filesystem::path& file, const TReadLimits& limits) {
    TFreeXlHandle handle;
    // TFreeXlHandle closes whatever freexl_open set, even when it fails.
    if (const int rc = freexl_open(file.c_str(), handle.Out()); rc != FREEXL_OK) throw FreeXlError(rc);
    unsigned info = 0;
    if (freexl_get_info(handle.Get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw ECorvelError(texts::kOfficeXlsPassword);
    if (freexl_get_info(handle.Get(), FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        throw ECorvelError(texts::kOfficeNoWorksheet);
    const char* name = nullptr;
    // Sheet 0 is the first one FreeXL lists. The name lies in FreeXL's memory and is copied into
    // the sheet below while the handle is still open.
    if (const int rc = freexl_get_worksheet_name(handle.Get(), 0, &name); rc != FREEXL_OK) throw FreeXlError(rc);
    if (const int rc = freexl_select_active_worksheet(handle.Get(), 0); rc != FREEXL_OK) throw FreeXlError(rc);
    unsigned rows = 0;
    unsigned short columns = 0;
    if (const int rc = freexl_worksheet_dimensions(handle.Get(), &rows, &columns); rc != FREEXL_OK)
        throw FreeXlError(rc);
    // Checked before the loops, so dimensions past the formats' largest sheet never lead to rows ×
    // columns calls.
    if (rows > kMaxSheetRows) throw ECorvelError(Format(texts::kOfficeTooManyRows, {kMaxSheetRows}));
    if (columns > kMaxSheetColumns) throw ECorvelError(Format(texts::kOfficeTooManyColumns, {kMaxSheetColumns}));

    TSheetBuilder builder(limits);
    builder.Sheet().Name = name ? name : "";
    // Every position up to the dimensions is asked for, empty ones included; CellOf turns those
    // into Empty cells.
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
