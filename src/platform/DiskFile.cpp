#include "platform/DiskFile.h"

#include "platform/DiskViews.h"
#include "platform/FileLock.h"

#include <QFile>
#include <QVarLengthArray>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileLock::Share shareOf(DiskFile::Mode mode) {
    switch (mode) {
    case DiskFile::Mode::Read:
        return FileLock::Share::ShareAll;
    case DiskFile::Mode::Shared:
        return FileLock::Share::Writing;
    case DiskFile::Mode::ReadWrite:
        return FileLock::Share::DenyWrite;
    case DiskFile::Mode::Create:
        break;
    }
    return FileLock::Share::Exclusive;
}

struct Faults {
    DiskFile::FaultPlan plan;
    int writes = 0;
    int truncates = 0;
};

Faults& faults() {
    static Faults f;
    return f;
}

// Counts one write or truncate; true when the plan wants it to fail.
bool faultDue(int& counter, int planned) {
    ++counter;
    return planned > 0 && (counter == planned || (faults().plan.Onwards && counter > planned));
}

} // namespace

void DiskFile::PlanFaults(const FaultPlan& plan) {
    faults() = Faults{plan, 0, 0};
}

int DiskFile::WritesCounted() {
    return faults().writes;
}

int DiskFile::TruncatesCounted() {
    return faults().truncates;
}

std::unique_ptr<DiskFile> DiskFile::Open(const QString& path, Mode mode, Failure* failure) {
    Failure dummy;
    Failure& result = failure ? *failure : dummy;
    result = Failure::Other;
    const QByteArray name = QFile::encodeName(path);
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        break;
    case Mode::ReadWrite:
        flags |= O_RDWR;
        break;
    case Mode::Create: // emptied only once nobody else has it open: see below
    case Mode::Shared:
        flags |= O_RDWR | O_CREAT;
        break;
    }
    int fd;
    do {
        fd = ::open(name.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result = errno == ENOENT ? Failure::Missing : Failure::Other;
        return nullptr;
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<FileLock> lock = FileLock::Acquire(fd, shareOf(mode));
    if (!lock) {
        ::close(fd);
        result = Failure::InUse;
        return nullptr;
    }
    std::unique_ptr<DiskFile> file(new DiskFile(fd, mode));
    file->lock_ = std::move(lock);
    file->size_ = st.st_size;
    if (mode == Mode::Create && !file->truncateTo(0))
        return nullptr;
    result = Failure::None;
    return file;
}

DiskFile::DiskFile(int fd, Mode mode) : fd_(fd), mode_(mode) {}

DiskFile::~DiskFile() {
    ReleaseUpdates();
    // The view may be kept, and with it this opening: its share mode goes now.
    DiskViews::Release(view_);
    lock_.reset();
    ::close(fd_);
}

qint64 DiskFile::RefreshSize() {
    struct stat st = {};
    if (fstat(fd_, &st) == 0)
        size_ = st.st_size;
    return size_;
}

qint64 DiskFile::Read(qint64 pos, char* data, qint64 count) {
    if (count <= 0 || pos < 0)
        return 0;
    // Another program may have added to a shared file since its size was seen.
    if (pos + count > size_ && Shared())
        RefreshSize();
    if (pos >= size_)
        return 0;
    count = std::min(count, size_ - pos);
    return Shared() ? readMapped(pos, data, count) : readPlain(pos, data, count);
}

qint64 DiskFile::readMapped(qint64 pos, char* data, qint64 count) {
    if (!view_ && !viewTried_) {
        viewTried_ = true;
        struct stat st = {};
        if (fstat(fd_, &st) == 0)
            view_ = DiskViews::Acquire(fd_, quint64(st.st_dev), quint64(st.st_ino), size_);
    }
    if (view_ && DiskViews::Copy(view_, fd_, pos, data, count))
        return count;
    return readPlain(pos, data, count);
}

qint64 DiskFile::readPlain(qint64 pos, char* data, qint64 count) {
    qint64 done = 0;
    while (done < count) {
        const ssize_t r = ::pread(fd_, data + done, size_t(count - done), off_t(pos + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

bool DiskFile::Write(qint64 pos, const char* data, qint64 count, const char* current) {
    putBack_ = true;
    if (mode_ == Mode::Read || pos < 0)
        return false;
    if (count <= 0)
        return true;
    // Another program may have made a shared file longer meanwhile.
    if (pos + count > size_ && Shared())
        RefreshSize();
    const qint64 before = size_;
    const bool grows = pos + count > before;
    const qint64 replaced = std::clamp<qint64>(before - pos, 0, count);
    // The bytes the write replaces, kept by an undo span, or, outside one, by a write that may
    // fail half way through making the file longer (a full disk), so that it can be put back.
    QVarLengthArray<char, 256> old; // most often a table's end mark alone
    if (replaced > 0 && (undoing_ || grows)) {
        if (current) {
            old.append(current, replaced);
        } else {
            old.resize(replaced);
            old.resize(std::max<qint64>(0, Read(pos, old.data(), replaced)));
        }
    }
    if (undoing_) {
        // What cannot be kept could not be put back: the write is not made.
        if (old.size() < replaced)
            return false;
        keep(pos, old.constData(), old.size());
    }
    if (writeAll(pos, data, count)) {
        size_ = std::max(size_, pos + count);
        return true;
    }
    // An undo span puts everything back at once; a write in place is put back by none.
    putBack_ =
        undoing_ || (grows && truncateTo(before) && writeAll(pos, old.constData(), old.size()));
    // What reached the file is not known for certain: its size is asked anew.
    RefreshSize();
    return false;
}

bool DiskFile::writeAll(qint64 pos, const char* data, qint64 count) {
    const bool fail = faultDue(faults().writes, faults().plan.Write);
    if (fail)
        count /= 2;
    qint64 done = 0;
    while (done < count) {
        const ssize_t w = ::pwrite(fd_, data + done, size_t(count - done), off_t(pos + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += w;
    }
    return !fail;
}

bool DiskFile::Truncate(qint64 size) {
    if (mode_ == Mode::Read || size < 0)
        return false;
    if (undoing_ && size < std::min(size_, undoSize_)) {
        QByteArray cut(std::min(size_, undoSize_) - size, Qt::Uninitialized);
        cut.resize(std::max<qint64>(0, Read(size, cut.data(), cut.size())));
        keep(size, cut.constData(), cut.size());
    }
    return truncateTo(size);
}

bool DiskFile::truncateTo(qint64 size) {
    if (faultDue(faults().truncates, faults().plan.Truncate))
        return false;
    int r;
    do {
        r = ::ftruncate(fd_, off_t(size));
    } while (r != 0 && errno == EINTR);
    if (r != 0)
        return false;
    size_ = size;
    return true;
}

void DiskFile::keep(qint64 pos, const char* current, qint64 count) {
    // What lies beyond the old size goes with the cut back to it.
    count = std::min(count, undoSize_ - pos);
    if (count <= 0)
        return;
    undoPieces_.push_back({pos, undoBytes_.size(), count});
    undoBytes_.insert(undoBytes_.end(), current, current + count);
}

void DiskFile::BeginUndo() {
    undoing_ = true;
    undoSize_ = Shared() ? RefreshSize() : size_;
    undoPieces_.clear();
    undoBytes_.clear();
}

void DiskFile::EndUndo() {
    undoing_ = false;
    undoPieces_.clear();
    undoBytes_.clear();
    // A long memo rewritten in place leaves no large buffer behind.
    if (undoBytes_.capacity() > 1024 * 1024)
        std::vector<char>().swap(undoBytes_);
}

bool DiskFile::RollBack() {
    if (!undoing_)
        return true;
    undoing_ = false;
    bool ok = true;
    for (auto it = undoPieces_.rbegin(); it != undoPieces_.rend(); ++it)
        ok = writeAll(it->pos, undoBytes_.data() + it->at, it->count) && ok;
    // A write that failed half way may have made the file longer than this opening knows.
    if (RefreshSize() > undoSize_)
        ok = truncateTo(undoSize_) && ok;
    ok = RefreshSize() == undoSize_ && ok;
    EndUndo();
    return ok;
}

bool DiskFile::HoldUpdates(bool reading) {
    if (!(reading ? Shared() : mode_ == Mode::Shared) || holding_)
        return true;
    holding_ = FileLock::HoldUpdates(fd_, reading);
    return holding_;
}

void DiskFile::ReleaseUpdates() {
    if (holding_)
        FileLock::ReleaseUpdates(fd_);
    holding_ = false;
}

void DiskFile::DropWriteAccess() {
    if (mode_ == Mode::Read)
        return;
    if (lock_)
        lock_->ShareWrites();
    mode_ = Mode::Read;
}
