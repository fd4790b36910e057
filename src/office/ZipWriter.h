#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Writing a zip archive (the container of a .xlsx workbook) to a new file,
// entry after entry. An entry is given whole (Add) or streamed in chunks
// (Begin, Write, End) that are deflated on worker threads while the caller
// makes the next ones: every chunk is a piece of raw deflate of its own,
// primed with the last 32 KiB of the chunk before it and closed with a sync
// flush (the last one with the stream's end), so the pieces join into one
// deflate stream, and their check sums combine into the entry's. Only a few
// chunks are in memory at a time, however long the entry. Deflating is done
// by the igzip library of ISA-L, several times faster than zlib at the same
// low level and about the same size, which is what keeps a sheet of a
// million rows within a small multiple of saving the same list as text.
//
// ZIP64 records are written only where a size, an offset or the number of
// entries does not fit the classic fields, since some readers refuse them
// where they are not needed. The local header of a streamed entry, written
// before its size is known, leaves room for one: once the entry ends the
// header is rewritten in place with the sizes and either the ZIP64 field or
// a padding field of the kind packages use to reserve room (no data
// descriptors). Failures of the file throw std::system_error with the errno;
// the caller decides what becomes of the file.
namespace corvel::office {

struct TZipOptions {
    // Threads deflating streamed entries; 0 or 1: the caller's thread does it.
    unsigned Threads = 2;
    int Level = 1;  // igzip's levels 0..3
    // Sizes, offsets and counts above this are written as ZIP64; tests lower
    // it to have those records written for small archives.
    std::uint64_t Zip64Above = 0xFFFF'FFFE;
};

class TZipWriter {
  public:
    // Creates the file; it must not exist yet.
    TZipWriter(const std::filesystem::path& file, TZipOptions options = {});
    // Stops the threads and closes the file, whether finished or not.
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // A whole entry at once.
    void Add(std::string_view name, std::string_view data);

    // A streamed entry. A head, when given (at most 65,535 bytes), starts the
    // entry uncompressed, so that ReplaceHead can put other bytes of the same
    // length there until End: a figure known only at the end of the entry.
    void Begin(std::string_view name, std::string_view head = {});
    void ReplaceHead(std::string_view head);
    // Takes the chunk's bytes and leaves it holding a spare buffer of no
    // meaningful contents (a finished chunk's), to be overwritten with the
    // next bytes: no buffer is allocated or cleared chunk after chunk.
    void Write(std::string& chunk);
    void End();

    // Writes the central directory, flushes the file to the disk and closes it.
    void Finish();

  private:
    struct TEntry {
        std::string Name;
        std::uint64_t Offset = 0;
        std::uint64_t Size = 0;
        std::uint64_t Compressed = 0;
        std::uint32_t Crc = 0;
        bool LocalZip64 = false;
    };
    struct TDeflater;
    struct TJob;
    class TPool;

    std::string LocalHeader(const TEntry& entry, bool reserveExtra) const;
    std::unique_ptr<TJob> NewJob();
    void Submit(bool last);
    void Collect(bool wait);
    void Put(std::string_view bytes);
    void Flush();
    void WriteOut(std::string_view bytes);
    void WriteAt(std::uint64_t offset, std::string_view bytes);

    TZipOptions options_;
    int fd_ = -1;
    std::uint64_t offset_ = 0;  // bytes of the archive so far, buffered ones included
    std::string buffer_;
    std::uint16_t dosTime_ = 0, dosDate_ = 0;
    std::vector<TEntry> entries_;

    // The streamed entry.
    bool streaming_ = false;
    std::string head_;
    std::uint64_t headOffset_ = 0;
    std::string dictionary_;  // the tail of the last chunk handed over
    std::deque<std::unique_ptr<TJob>> inFlight_;
    std::vector<std::unique_ptr<TJob>> spareJobs_;  // finished, their buffers kept for reuse
    std::uint32_t crc_ = 0;                         // of the chunks written so far
    std::uint64_t size_ = 0, compressed_ = 0;
    std::unique_ptr<TDeflater> deflater_;  // the caller's thread's
    std::unique_ptr<TPool> pool_;
};

}  // namespace corvel::office
