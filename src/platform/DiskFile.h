#pragma once

#include "platform/FileIdentity.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

class FileLock;
namespace DiskViews {
struct View;
}

// A file of the table engine on disk, opened with the share mode of its use (FileLock):
//   Read       - for reading; every other program may read and write it meanwhile
//   ReadWrite  - for reading and writing an existing file; other programs may only read it
//   Create     - made anew (emptied); nobody else may have it open meanwhile
//   Shared     - for reading and writing, made when it is missing; every other program may
//                read and write it meanwhile (not opened while another program denies writing)
//
// Writes go straight to the operating system: once Write returns, the bytes are the file's
// and outlive a crash of the program. Nothing read is kept by this class. A file that other
// programs may write (Read, Shared) is read through a shared mapping of the file, which shows
// what another program or this one writes at once; the size is asked of the file system again
// whenever a read reaches beyond the size seen last. A file opened for writing alone is read
// with plain reads (its size changes only through this opening, as other programs cannot
// write it).
//
// Should another program cut the file short while it is mapped, the bytes that are gone
// read as zero instead of ending the program.
//
// A change that takes several writes, perhaps of several files, is made all or nothing with
// an undo span: from BeginUndo on the file keeps in memory the bytes each write or truncate
// replaces of what it held then, and RollBack puts them back, the last first, and cuts the
// file to its old size.
//
// The files of one table are used by one thread at a time, as the table engine does.
class DiskFile {
public:
    enum class Mode { Read, ReadWrite, Create, Shared };
    enum class Failure { None, Missing, InUse, Other };

    // Null when the file cannot be opened; `failure` tells why. Read and ReadWrite never make
    // a file that is not there; no mode opens anything but a plain file.
    static std::unique_ptr<DiskFile> Open(const QString& path, Mode mode, Failure* failure);
    ~DiskFile();
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    Mode OpenMode() const { return mode_; }
    // Whether other programs may write the file while it is open here.
    bool Shared() const { return mode_ == Mode::Read || mode_ == Mode::Shared; }
    // The file this opening holds, whatever name reaches it now.
    FileIdentity Identity() const { return FileIdentity::OfHandle(fd_); }

    // The size as seen last: after the open, a refresh or this opening's own writes.
    qint64 Size() const { return size_; }
    // Asks the file system for the size now (other programs may have changed it).
    qint64 RefreshSize();

    // Copies up to `count` bytes from `pos`; returns how many the file holds there (fewer at
    // its end, 0 beyond it) or -1 when reading fails.
    qint64 Read(qint64 pos, char* data, qint64 count);
    // Writes everything or fails. Outside an undo span a write that would have made the file
    // longer puts it back as it was when it fails (a full disk): as long as before, with its
    // old bytes; PutBack tells whether that worked. `current`, when given, holds what the file
    // holds now from `pos` on (`count` bytes, or up to its end), so that it need not be read.
    bool Write(qint64 pos, const char* data, qint64 count, const char* current = nullptr);
    bool Truncate(qint64 size);
    // Whether the last write that failed left the file as it was.
    bool PutBack() const { return putBack_; }

    void BeginUndo();
    // Forgets what the span kept: the change stays.
    void EndUndo();
    // Puts the file back as it was at BeginUndo and ends the span; false when it could not.
    bool RollBack();
    bool Undoing() const { return undoing_; }

    // Keeps other programs from changing the file while one change of it (and of the files
    // that belong to it) is under way; one that holds it the same way waits meanwhile. Only a
    // file other programs may write is held. False when another program held it too long.
    //
    // With `reading`, the hold keeps other programs' changes out while this one reads what a
    // change would leave half made (a count in one file checked against another file), and
    // lets other readers in beside it: it waits for a change under way, and a change waits
    // for it. Any opening of a file others may write can hold it so, one for reading too.
    bool HoldUpdates(bool reading = false);
    void ReleaseUpdates();

    // For tests, in every build: the writes and truncates of every file of the program are
    // counted, and the ones a plan names fail as on a full disk; a write that fails puts the
    // first half of its bytes into the file first, as one cut short would.
    struct FaultPlan {
        int Write = 0;        // the n-th write from now on fails (from 1); 0 for none
        int Truncate = 0;     // the same for truncates
        bool Onwards = false; // and every one after it
    };
    static void PlanFaults(const FaultPlan& plan);
    static int WritesCounted();
    static int TruncatesCounted();

    // Keeps the file open for reading only, sharing everything from now on.
    void DropWriteAccess();

private:
    DiskFile(int fd, Mode mode);
    qint64 readMapped(qint64 pos, char* data, qint64 count);
    qint64 readPlain(qint64 pos, char* data, qint64 count);
    bool writeAll(qint64 pos, const char* data, qint64 count);
    bool truncateTo(qint64 size);
    // Keeps what the file holds of [pos, pos + count) below the size it had at BeginUndo.
    void keep(qint64 pos, const char* current, qint64 count);

    struct UndoPiece {
        qint64 pos;
        size_t at; // in undoBytes_
        qint64 count;
    };

    int fd_;
    Mode mode_;
    std::unique_ptr<FileLock> lock_;
    qint64 size_ = 0;
    DiskViews::View* view_ = nullptr;
    bool viewTried_ = false;
    bool putBack_ = true;
    bool undoing_ = false;
    bool holding_ = false;
    qint64 undoSize_ = 0;
    std::vector<UndoPiece> undoPieces_; // kept between spans, so that a span allocates nothing
    std::vector<char> undoBytes_;
};
