/*
 * Writes a zip archive to a newly created file through a 1 MiB write buffer, keeping offset_ as
 * the archive's logical length so entry offsets are known before the bytes reach the disk. Add
 * deflates a whole entry on the caller's thread. A streamed entry goes through Begin, any number
 * of Write calls, then End. Finish writes the central directory and closes the file, and only
 * while no entry is open. Streamed chunks become TJob objects queued in inFlight_ and are deflated
 * either inline or by TPool threads. Collect appends their output strictly in submission order
 * while combining their CRCs, and End flushes and then rewrites the head and the local header in
 * place.
 */
#include "office/ZipWriter.h"

#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace corvel::office {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kZip64Field = 0x0001;
// The field Open Packaging writers leave in a local header to grow into.
constexpr std::uint16_t kGrowthHintField = 0xA220;
constexpr std::uint16_t kGrowthHintSignature = 0xA028;
constexpr std::uint16_t kVersion20 = 20, kVersion45 = 45;
constexpr std::uint16_t kDeflated = 8;
// All ones in a 32-bit field marks that the real value is in a ZIP64 record.
constexpr std::uint32_t kMax32 = 0xFFFF'FFFF;
// This is 4 bytes of field header plus two 8-byte sizes. The padding field is built to the same
// length, so a rewritten header keeps its size.
constexpr std::size_t kExtraRoom = 20;  // a ZIP64 field with both sizes
// Deflate's window, so a chunk's dictionary never needs more than this much of the tail of the
// chunk before it.
constexpr std::size_t kWindow = 32 * 1024;
constexpr std::size_t kBufferBytes = 1 << 20;

// Little-endian, as zip fields are.
void Put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<std::uint16_t>(v >> 16));
}
void Put64(std::string& s, std::uint64_t v) {
    Put32(s, static_cast<std::uint32_t>(v & kMax32));
    Put32(s, static_cast<std::uint32_t>(v >> 32));
}

// crc32_gzip_refl computes the same CRC-32 as zlib's crc32, which is what lets CombineCrc join its
// results with zlib's crc32_combine.
std::uint32_t Crc(std::string_view bytes) {
    return crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Gives the CRC of the first bytes followed by the second, needing only the second part's length.
std::uint32_t CombineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondBytes) {
    return static_cast<std::uint32_t>(crc32_combine(first, second, static_cast<z_off_t>(secondBytes)));
}

[[noreturn]] void ThrowSystem(int err) { throw std::system_error(err, std::generic_category()); }

}  // namespace

// A deflate stream of the igzip library with the working memory its level
// needs, kept from chunk to chunk.
struct TZipWriter::TDeflater {
    // Level 0 needs no extra buffer. Each other level gets the size igzip recommends for it, since
    // the writer has already clamped levels to 0..3.
    explicit TDeflater(int level)
        : LevelBuffer(level == 0   ? 0
                      : level == 1 ? ISAL_DEF_LVL1_DEFAULT
                      : level == 2 ? ISAL_DEF_LVL2_DEFAULT
                                   : ISAL_DEF_LVL3_DEFAULT),
          Level(level) {
        isal_deflate_init(&Stream);
    }
    isal_zstream Stream{};
    std::vector<std::uint8_t> LevelBuffer;
    int Level;
};

// One chunk of a streamed entry on its way through a deflating thread.
struct TZipWriter::TJob {
    std::string In;
    std::string Dictionary;
    std::string Out;  // the first OutBytes bytes; kept at its size for the next chunk
    std::size_t OutBytes = 0;
    std::uint32_t Crc = 0;
    bool Last = false;
    bool Done = false;
    bool Failed = false;

    // Deflates In into Out: a piece of raw deflate that starts where the
    // previous chunk's piece stops (its dictionary) and ends on a byte
    // boundary, or the end of the stream for the last chunk.
    void Run(TDeflater& d) {
        try {
            // The CRC covers this chunk alone, and Collect combines it into the entry's.
            Crc = corvel::office::Crc(In);
            isal_zstream& s = d.Stream;
            // Reset because the stream is reused from job to job, so every setting below is
            // applied again each time.
            isal_deflate_reset(&s);
            s.level = static_cast<std::uint32_t>(d.Level);
            s.level_buf = d.LevelBuffer.data();
            s.level_buf_size = static_cast<std::uint32_t>(d.LevelBuffer.size());
            s.gzip_flag = IGZIP_DEFLATE;
            // A sync flush ends a middle chunk on a byte boundary without ending the stream, so
            // the next chunk's piece can follow it directly. The last chunk ends the stream
            // instead.
            s.flush = Last ? NO_FLUSH : SYNC_FLUSH;
            s.end_of_stream = Last ? 1 : 0;
            if (!Dictionary.empty() && isal_deflate_set_dict(&s, reinterpret_cast<std::uint8_t*>(Dictionary.data()),
                                                             static_cast<std::uint32_t>(Dictionary.size())) != COMP_OK)
                throw std::bad_alloc();
            // Leaves room for incompressible input plus overhead. E.g. 8 KiB of input gets 8,192 +
            // 1,024 + 1,024 = 10,240 bytes. Out keeps its size afterwards, so a reused job seldom
            // has to grow it.
            if (Out.size() < In.size() + In.size() / 8 + 1024) Out.resize(In.size() + In.size() / 8 + 1024);
            s.next_in = reinterpret_cast<std::uint8_t*>(In.data());
            s.avail_in = static_cast<std::uint32_t>(In.size());
            std::size_t produced = 0;
            for (;;) {
                s.next_out = reinterpret_cast<std::uint8_t*>(Out.data() + produced);
                s.avail_out = static_cast<std::uint32_t>(Out.size() - produced);
                if (isal_deflate(&s) != COMP_OK) throw std::bad_alloc();
                produced = Out.size() - s.avail_out;
                // Room left over means the input went in whole and the
                // flush came out.
                if (Last ? s.internal_state.state == ZSTATE_END : s.avail_in == 0 && s.avail_out > 0) break;
                // Doubles the buffer; the bytes already produced stay in place and deflating
                // continues after them.
                Out.resize(Out.size() * 2);
            }
            OutBytes = produced;
        } catch (...) {
            // Errors never leave Run. They reach the caller's thread through Failed, and Add or
            // Collect throws there.
            Failed = true;
        }
    }
};

// The deflating threads: each takes the oldest waiting chunk.
class TZipWriter::TPool {
  public:
    // Each thread builds its own deflater in Work, so no stream is ever shared between threads.
    TPool(unsigned threads, int level) {
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this, level] { Work(level); });
    }
    ~TPool() {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock so a thread cannot check the condition and then miss the notify.
            stop_ = true;
        }
        work_.notify_all();
        // Joining waits for any job still running; jobs still queued are left undone.
        for (std::thread& t : threads_) t.join();
    }
    void Add(TJob* job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(job);
        }
        work_.notify_one();
    }
    void Wait(TJob& job) {
        std::unique_lock lock(mutex_);
        // Done is set under the same mutex, so this wait cannot miss it.
        done_.wait(lock, [&] { return job.Done; });
    }
    bool IsDone(TJob& job) {
        std::lock_guard lock(mutex_);
        return job.Done;
    }

  private:
    void Work(int level) {
        std::unique_ptr<TDeflater> deflater;
        try {
            // A thread that cannot get its deflater still takes jobs and marks each one Failed, so
            // no caller is left waiting forever.
            deflater = std::make_unique<TDeflater>(level);
        } catch (...) {
        }
        for (;;) {
            TJob* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                // Stopping takes precedence over queued jobs.
                if (stop_) break;
                job = queue_.front();
                queue_.pop_front();
            }
            if (deflater)
                job->Run(*deflater);
            else
                job->Failed = true;
            {
                std::lock_guard lock(mutex_);
                job->Done = true;
            }
            // notify_all because a waiter may be waiting for one particular job while others
            // finish first.
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<TJob*> queue_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

TZipWriter::TZipWriter(const std::filesystem::path& file, TZipOptions options) : options_(options) {
    // Levels above 3 become 3 and negative ones become 0, matching TDeflater's choices.
    options_.Level = std::clamp(options_.Level, 0, 3);
    // With O_EXCL the open fails when the file already exists, and that errno is thrown.
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) ThrowSystem(errno);
    buffer_.reserve(kBufferBytes);
    // Entries carry the time the archive was made, in the local time of MS-DOS.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The DOS year field counts from 1980 in 7 bits, hence the clamp.
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    dosDate_ = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Seconds are stored halved. E.g. 13:45:31 gives (13<<11)|(45<<5)|15 = 28079.
    dosTime_ = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    try {
        deflater_ = std::make_unique<TDeflater>(options_.Level);
        if (options_.Threads > 1) pool_ = std::make_unique<TPool>(options_.Threads, options_.Level);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

TZipWriter::~TZipWriter() {
    // The threads are joined first, so none of them touches a job in inFlight_ while the members
    // are destroyed.
    pool_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void TZipWriter::WriteOut(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped and
        // retries after EINTR.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowSystem(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void TZipWriter::Flush() {
    WriteOut(buffer_);
    buffer_.clear();
}

// Small pieces gather in the buffer; a large one goes out as it is.
void TZipWriter::Put(std::string_view bytes) {
    // E.g. with 900 KiB buffered, a 200 KiB piece flushes the buffer first. A piece of 1 MiB or
    // more goes out directly, but only after that flush, which keeps the file's bytes in order.
    if (buffer_.size() + bytes.size() > kBufferBytes) Flush();
    if (bytes.size() >= kBufferBytes)
        WriteOut(bytes);
    else
        buffer_ += bytes;
    // Counts bytes whether they are buffered or written, so offset_ is always the archive offset
    // of the next byte.
    offset_ += bytes.size();
}

void TZipWriter::WriteAt(std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite does not move the position that write appends at, so rewriting a header leaves
        // later appends where they belong.
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowSystem(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

// The local header: sizes and check sum as the entry has them now. With room
// reserved the header always has 20 bytes of extra field: the ZIP64 field
// when the sizes need it, else the padding field.
std::string TZipWriter::LocalHeader(const TEntry& entry, bool reserveExtra) const {
    const bool zip64 = entry.LocalZip64;
    std::string h;
    Put32(h, kLocalSignature);
    Put16(h, zip64 ? kVersion45 : kVersion20);
    Put16(h, 0);  // no flags: sizes in this header, names in ASCII
    Put16(h, kDeflated);
    Put16(h, dosTime_);
    Put16(h, dosDate_);
    Put32(h, entry.Crc);
    Put32(h, zip64 ? kMax32 : static_cast<std::uint32_t>(entry.Compressed));
    Put32(h, zip64 ? kMax32 : static_cast<std::uint32_t>(entry.Size));
    Put16(h, static_cast<std::uint16_t>(entry.Name.size()));
    // The extra length is 20 for either field and 0 for a plain header.
    Put16(h, static_cast<std::uint16_t>(zip64 || reserveExtra ? kExtraRoom : 0));
    h += entry.Name;
    if (zip64) {
        Put16(h, kZip64Field);
        Put16(h, 16);
        Put64(h, entry.Size);
        Put64(h, entry.Compressed);
    } else if (reserveExtra) {
        Put16(h, kGrowthHintField);
        // The field's data length after its 4-byte header: 2 bytes of signature, 2 zero bytes,
        // then 12 zero bytes, 16 in all.
        Put16(h, kExtraRoom - 4);
        Put16(h, kGrowthHintSignature);
        Put16(h, 0);
        h.append(kExtraRoom - 8, '\0');
    }
    return h;
}

void TZipWriter::Add(std::string_view name, std::string_view data) {
    // Refused with EINVAL while a streamed entry is open, because its chunks are still coming and
    // its header is still to be rewritten.
    if (streaming_) ThrowSystem(EINVAL);
    TJob job;
    job.In.assign(data);
    job.Last = true;
    // Deflated on the caller's thread as a single last chunk with no dictionary.
    job.Run(*deflater_);
    if (job.Failed) throw std::bad_alloc();
    const std::string_view compressed(job.Out.data(), job.OutBytes);
    TEntry entry;
    entry.Name = name;
    // Taken before the header is put, so it is the offset of the local header.
    entry.Offset = offset_;
    entry.Size = data.size();
    entry.Compressed = compressed.size();
    entry.Crc = job.Crc;
    // No room is reserved in this header because its sizes are already known. The extra field
    // appears only when ZIP64 is needed.
    entry.LocalZip64 = entry.Size > options_.Zip64Above || entry.Compressed > options_.Zip64Above;
    Put(LocalHeader(entry, false));
    Put(compressed);
    entries_.push_back(std::move(entry));
}

void TZipWriter::Begin(std::string_view name, std::string_view head) {
    // A head over 65,535 bytes could not fit in one stored block, whose length field has 16 bits.
    if (streaming_ || head.size() > 0xFFFF) ThrowSystem(EINVAL);
    streaming_ = true;
    TEntry entry;
    entry.Name = name;
    entry.Offset = offset_;
    // The sizes and CRC are zero for now. The reserved 20 bytes let End rewrite the header at the
    // same length with either the ZIP64 field or the padding.
    Put(LocalHeader(entry, true));
    entries_.push_back(std::move(entry));
    crc_ = 0;
    size_ = compressed_ = 0;
    dictionary_.clear();
    head_.assign(head);
    if (!head_.empty()) {
        // A stored block that is not the last: its length, then the length's complement.
        std::string block(1, '\0');
        // E.g. a 5-byte head gives the bytes 00, then 05 00, then FA FF: a header byte with the
        // final bit clear and the stored type, followed by the length and its complement,
        // little-endian.
        Put16(block, static_cast<std::uint16_t>(head_.size()));
        Put16(block, static_cast<std::uint16_t>(~head_.size()));
        Put(block);
        // Remembered so that End can write over the head with whatever bytes ReplaceHead left.
        headOffset_ = offset_;
        Put(head_);
        // Counts the stored block's 5 bytes plus the head; Collect adds the chunks' output to
        // this.
        compressed_ = block.size() + head_.size();
    }
}

void TZipWriter::ReplaceHead(std::string_view head) {
    // Only the same length is allowed, because the bytes already sit uncompressed at headOffset_
    // with their length in the block before them.
    if (!streaming_ || head.size() != head_.size()) ThrowSystem(EINVAL);
    head_.assign(head);
}

void TZipWriter::Write(std::string& chunk) {
    if (!streaming_) ThrowSystem(EINVAL);
    if (chunk.empty()) return;
    // NewJob gives this job the previous chunk's tail as its dictionary. Only afterwards is
    // dictionary_ set to this chunk's tail, ready for the next job.
    std::unique_ptr<TJob> job = NewJob();
    // The caller gets back the job's old input buffer.
    job->In.swap(chunk);
    // A chunk shorter than 32 KiB contributes all of itself, and nothing from earlier chunks is
    // added.
    const std::size_t tail = std::min(kWindow, job->In.size());
    dictionary_.assign(job->In, job->In.size() - tail, tail);
    inFlight_.push_back(std::move(job));
    Submit(false);
}

// A job for the next chunk, with the buffers of a finished one when there is
// one: the dictionary is the last chunk's tail.
std::unique_ptr<TZipWriter::TJob> TZipWriter::NewJob() {
    std::unique_ptr<TJob> job;
    if (spareJobs_.empty()) {
        job = std::make_unique<TJob>();
    } else {
        job = std::move(spareJobs_.back());
        spareJobs_.pop_back();
        // The buffers are kept and the flags reset, and Out keeps its size.
        job->Done = job->Failed = job->Last = false;
    }
    job->Dictionary.swap(dictionary_);
    return job;
}

void TZipWriter::Submit(bool last) {
    // Always the job just pushed.
    TJob& job = *inFlight_.back();
    job.Last = last;
    if (pool_) {
        pool_->Add(&job);
        // Twice as many chunks as threads: one waiting for each thread that
        // finishes while the oldest is written out.
        Collect(false);
        while (inFlight_.size() > 2 * static_cast<std::size_t>(options_.Threads)) Collect(true);
    } else {
        // Without threads the job runs inline, so Collect writes it out at once.
        job.Run(*deflater_);
        job.Done = true;
        Collect(false);
    }
}

// Writes out the finished chunks at the front, in order; with `wait`, at
// least the oldest one, waiting for it.
void TZipWriter::Collect(bool wait) {
    while (!inFlight_.empty()) {
        TJob& job = *inFlight_.front();
        // Without a pool, every job in inFlight_ is already done.
        if (pool_) {
            if (wait)
                pool_->Wait(job);
            else if (!pool_->IsDone(job))
                return;
        }
        // Only the first job is waited for; later ones are written only if they are already done.
        wait = false;
        // A failed job stops the entry, and its bytes are not written.
        if (job.Failed) throw std::bad_alloc();
        // Combined in submission order, which is the entry's byte order.
        crc_ = CombineCrc(crc_, job.Crc, job.In.size());
        size_ += job.In.size();
        compressed_ += job.OutBytes;
        Put(std::string_view(job.Out.data(), job.OutBytes));
        // Kept so its buffers can be reused.
        spareJobs_.push_back(std::move(inFlight_.front()));
        inFlight_.pop_front();
    }
}

void TZipWriter::End() {
    if (!streaming_) ThrowSystem(EINVAL);
    // An empty last job ends the deflate stream, with the previous chunk's tail as its dictionary.
    inFlight_.push_back(NewJob());
    inFlight_.back()->In.clear();
    Submit(true);
    while (!inFlight_.empty()) Collect(true);
    streaming_ = false;
    spareJobs_.clear();

    TEntry& entry = entries_.back();
    entry.Size = head_.size() + size_;
    entry.Compressed = compressed_;
    // The head's CRC comes first, and the chunks' combined CRC follows it over size_ bytes. The
    // head is taken as it stands after any ReplaceHead.
    entry.Crc = head_.empty() ? crc_ : CombineCrc(Crc(head_), crc_, size_);
    entry.LocalZip64 = entry.Size > options_.Zip64Above || entry.Compressed > options_.Zip64Above;
    // Flushed first, because bytes of the head or header still in the buffer would otherwise be
    // written later over the rewrites.
    Flush();
    if (!head_.empty()) WriteAt(headOffset_, head_);
    // The same length as the header Begin wrote, since both carry 20 bytes of extra field.
    WriteAt(entry.Offset, LocalHeader(entry, true));
}

void TZipWriter::Finish() {
    // Refused while an entry is streaming, and after Finish has already closed the file.
    if (streaming_ || fd_ < 0) ThrowSystem(EINVAL);
    const std::uint64_t limit = options_.Zip64Above;
    const std::uint64_t directoryOffset = offset_;
    std::string d;
    for (const TEntry& e : entries_) {
        const bool sizes64 = e.Size > limit || e.Compressed > limit;
        const bool offset64 = e.Offset > limit;
        std::string extra;
        if (sizes64 || offset64) {
            Put16(extra, kZip64Field);
            // The field holds only the values whose 32-bit fields are all ones, sizes before
            // offset. E.g. when only the offset is large, the field has 8 bytes of data.
            Put16(extra, static_cast<std::uint16_t>((sizes64 ? 16 : 0) + (offset64 ? 8 : 0)));
            if (sizes64) {
                Put64(extra, e.Size);
                Put64(extra, e.Compressed);
            }
            if (offset64) Put64(extra, e.Offset);
        }
        // 45 when any ZIP64 record concerns the entry, whether in its local header or here.
        const std::uint16_t version = e.LocalZip64 || !extra.empty() ? kVersion45 : kVersion20;
        Put32(d, kCentralSignature);
        Put16(d, version);  // made by: MS-DOS attributes, this version of the format
        Put16(d, version);
        Put16(d, 0);
        Put16(d, kDeflated);
        Put16(d, dosTime_);
        Put16(d, dosDate_);
        Put32(d, e.Crc);
        Put32(d, sizes64 ? kMax32 : static_cast<std::uint32_t>(e.Compressed));
        Put32(d, sizes64 ? kMax32 : static_cast<std::uint32_t>(e.Size));
        Put16(d, static_cast<std::uint16_t>(e.Name.size()));
        Put16(d, static_cast<std::uint16_t>(extra.size()));
        Put16(d, 0);  // comment
        Put16(d, 0);  // disk
        Put16(d, 0);  // internal attributes
        Put32(d, 0);  // external attributes
        Put32(d, offset64 ? kMax32 : static_cast<std::uint32_t>(e.Offset));
        d += e.Name;
        d += extra;
        // Put out in pieces of about a buffer's size, so the directory is never held whole in
        // memory.
        if (d.size() >= kBufferBytes) {
            Put(d);
            d.clear();
        }
    }
    Put(d);
    // Put has kept offset_ up to date, so the difference is the directory's length.
    const std::uint64_t directoryBytes = offset_ - directoryOffset;
    const std::uint64_t count = entries_.size();
    // 0xFFFF is itself the marker in the 16-bit fields, so 65,535 entries already need the ZIP64
    // record.
    const bool count64 = count > std::min<std::uint64_t>(limit, 0xFFFE);
    const bool bytes64 = directoryBytes > limit, offset64 = directoryOffset > limit;
    std::string end;
    if (count64 || bytes64 || offset64) {
        // The record starts at the current offset, which is what the locator after it points to.
        const std::uint64_t recordOffset = offset_;
        Put32(end, kZip64EndSignature);
        // 44 is the fixed part after the signature and this 8-byte size: 2+2+4+4+8+8+8+8.
        Put64(end, 44);  // the record's size after this field
        Put16(end, kVersion45);
        Put16(end, kVersion45);
        Put32(end, 0);  // this disk
        Put32(end, 0);  // the disk of the directory
        Put64(end, count);
        Put64(end, count);
        Put64(end, directoryBytes);
        Put64(end, directoryOffset);
        Put32(end, kZip64LocatorSignature);
        Put32(end, 0);
        Put64(end, recordOffset);
        Put32(end, 1);  // disks
    }
    Put32(end, kEndSignature);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, count64 ? 0xFFFF : static_cast<std::uint16_t>(count));
    Put16(end, count64 ? 0xFFFF : static_cast<std::uint16_t>(count));
    Put32(end, bytes64 ? kMax32 : static_cast<std::uint32_t>(directoryBytes));
    Put32(end, offset64 ? kMax32 : static_cast<std::uint32_t>(directoryOffset));
    Put16(end, 0);  // comment
    Put(end);
    Flush();
    // Synced so the finished archive is on the disk before Finish returns.
    if (::fsync(fd_) != 0) ThrowSystem(errno);
    const int fd = fd_;
    // Marked closed before close is called, so the destructor does not close it again even when
    // close fails.
    fd_ = -1;
    if (::close(fd) != 0) ThrowSystem(errno);
}

}  // namespace corvel::office
