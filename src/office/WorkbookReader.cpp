/*
 * Picks a workbook's format from its first bytes and hands the read to the .xlsx or the .xls
 * reader. Both public functions rethrow whatever fails inside as one error that names the file.
 * DetectWorkbookFormat checks the path's type before opening it and reads at most eight bytes.
 * ReadFirstSheet reads the whole file under the size cap and checks a .xls book's date cost before
 * FreeXL opens the path.
 */
#include "office/WorkbookReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "office/XlsReader.h"
#include "office/XlsxReader.h"

namespace corvel::office {

namespace {

constexpr std::string_view kOle2Signature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::string_view kZipSignature{"PK\x03\x04", 4};

// Only prefixes are compared, so a head shorter than a signature is Unknown.
EWorkbookFormat FormatOfHead(std::string_view head) {
    if (head.starts_with(kOle2Signature)) return EWorkbookFormat::Xls;
    if (head.starts_with(kZipSignature)) return EWorkbookFormat::Xlsx;
    return EWorkbookFormat::Unknown;
}

[[noreturn]] void ThrowReadError(const std::filesystem::path& file, std::string_view reason) {
    throw EFileError(ErrorReport(Format(texts::kOfficeReadError, {file.string()}), reason));
}

}  // namespace

EWorkbookFormat DetectWorkbookFormat(const std::filesystem::path& file) {
    try {
        // Look before opening: opening a device or a FIFO can have effects of its own.
        struct stat st {};
        // stat follows links: a missing path throws, while a folder, device or FIFO gives Unknown
        // without ever being opened.
        if (::stat(file.c_str(), &st) != 0) ThrowFileError(file, errno);
        if (!S_ISREG(st.st_mode)) return EWorkbookFormat::Unknown;
        // O_NONBLOCK keeps open from waiting if the path became a FIFO after stat; the type is
        // checked again on the open descriptor.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) ThrowFileError(file, errno);
        char head[8];
        std::size_t got = 0;
        int error = 0;
        if (::fstat(fd, &st) != 0) {
            error = errno;
        } else if (S_ISREG(st.st_mode)) {
            // read may return fewer bytes than asked. The loop stops at eight bytes, at end of
            // file (n == 0) or on an error, and retries after EINTR.
            while (got < sizeof head) {
                const ssize_t n = ::read(fd, head + got, sizeof head - got);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) error = errno;
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
        }
        ::close(fd);
        // The descriptor is already closed here, so throwing leaks nothing.
        if (error != 0) ThrowFileError(file, error);
        return FormatOfHead(std::string_view(head, got));
    } catch (const std::exception& e) {
        ThrowReadError(file, ExceptionText(e));
    }
}

TSheet ReadFirstSheet(const std::filesystem::path& file, const TReadLimits& limits) {
    try {
        std::string bytes;
        try {
            bytes = ReadFileBytes(file, limits.MaxFileBytes);
        } catch (const EFileTooLarge&) {
            // The read's own error is replaced by a message naming the cap.
            throw ECorvelError(Format(texts::kOfficeFileTooLarge, {ByteSizeText(limits.MaxFileBytes)}));
        }
        switch (FormatOfHead(bytes)) {
            case EWorkbookFormat::Xlsx:
                return ReadXlsxSheet(bytes, limits);
            case EWorkbookFormat::Xls:
                CheckXlsForFreeXl(bytes, limits);
                // FreeXL reads the file itself.
                bytes = std::string();
                return ReadXlsSheet(file, limits);
            default:
                throw ECorvelError(texts::kOfficeUnknownFormat);
        }
    } catch (const std::exception& e) {
        // ThrowReadError puts the file's name before the reason of any failure above.
        ThrowReadError(file, ExceptionText(e));
    }
}

}  // namespace corvel::office
