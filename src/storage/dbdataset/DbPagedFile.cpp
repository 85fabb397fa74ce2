/*
 * Holds one disk file as a header region kept in memory, followed by fixed-size records, and sends
 * every transfer through one DiskFile stream. The constructor opens the stream, registers the
 * object in the process-wide list and measures the record count. The destructor unregisters it,
 * and Release deletes it when the reference count falls to zero or below. Changing the header or
 * record size measures the count again, and SetHeaderSize also reads the header again from disk. A
 * failed write goes through WriteError, which tries to put the stream back before raising.
 */
#include "storage/dbdataset/DbPagedFile.h"

#include "platform/DiskFile.h"
#include "storage/dbase/AllOrNothing.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>

namespace dbdataset {

namespace {

// Never destroyed: a dataset that lives as long as the program closes its files after the
// objects of this file would have gone.
sharedfiles::TOpenFileList<TPagedFile>& openFiles() {
    static auto* files = new sharedfiles::TOpenFileList<TPagedFile>;
    return *files;
}

} // namespace

TPagedFile::TPagedFile(const QString& fileName, int recreate, bool autoCreate, bool readOnly)
    : path_(fileName), fileName_(fileName.toUpper()) {
    // New files and existing writable ones are both opened shared.
    DiskFile::Mode mode = DiskFile::Mode::Shared;
    if (QFileInfo::exists(fileName)) {
        readOnly_ = readOnly;
        if (readOnly)
            mode = DiskFile::Mode::Read;
    } else if (autoCreate || recreate == 1) {
        isNew_ = true;
    } else {
        throw Exception("Open: Table file not found : " + fileName);
    }
    DiskFile::Failure failure = DiskFile::Failure::None;
    stream_ = DiskFile::Open(fileName, mode, &failure);
    if (!stream_)
        throw EInOutError(failure == DiskFile::Failure::InUse
                              ? QStringLiteral("Cannot open file \"%1\": it is in use by another "
                                               "program.")
                                    .arg(fileName)
                              : QStringLiteral("Cannot open file \"%1\".").arg(fileName));
    identity_ = stream_->Identity();
    openFiles().Add(this);
    // The record size is still 0 here, so the count is 0 until a derived class sets the sizes.
    UpdateRecordCount();
}

TPagedFile::~TPagedFile() {
    openFiles().Remove(this);
}

TPagedFile* TPagedFile::FindOpenFile(const QString& fileName) {
    return openFiles().Find(fileName);
}

const std::vector<TPagedFile*>& TPagedFile::OpenFiles() {
    return openFiles().Files();
}

void TPagedFile::Release() {
    // A count that is already zero or below also frees the file.
    if (--refCount_ <= 0)
        delete this;
}

qint64 TPagedFile::FileSize() const {
    return stream_->RefreshSize();
}

void TPagedFile::UpdateRecordCount() {
    if (recordSize_ <= 0) {
        recordCount_ = 0;
        return;
    }
    // Example: a 1600-byte file with a 512-byte header and 512-byte records gives (1600 - 512) /
    // 512 = 2, so a partial last record is not counted. A file shorter than its header gives a
    // negative count, which is clamped to 0.
    const qint64 count = (stream_->RefreshSize() - headerSize_) / recordSize_;
    // One below the largest integer, so that "after the last record" is still a number.
    recordCount_ = int(std::clamp<qint64>(count, 0, INT_MAX - 1));
}

void TPagedFile::SetHeaderSize(int n) {
    if (n == headerSize_)
        return;
    // With n of 0 or less the header stays empty and Header() returns null.
    header_.clear();
    headerSize_ = n;
    if (n > 0)
        header_ = QByteArray(n, '\0');
    // The count is measured with the new header size before the header is read.
    UpdateRecordCount();
    // The buffer was zero-filled, so the bytes the file does not hold stay zero.
    if (n > 0)
        ReadAt(0, header_.data(), n);
}

void TPagedFile::FillHeader(char b) {
    header_.fill(b);
}

void TPagedFile::SetRecordSize(int n) {
    recordSize_ = n;
    UpdateRecordCount();
}

void TPagedFile::SetRecordCount(int n) {
    // Example: n = 0 cuts the file to the header region alone.
    Truncate(qint64(n) * recordSize_ + headerSize_);
}

void TPagedFile::Truncate(qint64 size) {
    // A negative size or a read-only file raises the same way as a stream that refuses to
    // truncate.
    if (size < 0 || readOnly_ || !stream_->Truncate(size))
        WriteError();
    UpdateRecordCount();
}

void TPagedFile::WriteHeader() {
    WriteAt(0, header_.constData(), int(header_.size()));
}

qint64 TPagedFile::RecordPosition(int n) const {
    // Record 1 starts right after the header. Example: with a 512-byte header and 32-byte records,
    // record 3 starts at 512 + 2 * 32 = 576.
    return (qint64(n) - 1) * recordSize_ + headerSize_;
}

void TPagedFile::SeekRecord(int n) {
    position_ = RecordPosition(n);
}

int TPagedFile::ReadRecord(int n, char* buffer) {
    SeekRecord(n);
    return ReadAt(position_, buffer, recordSize_);
}

int TPagedFile::ReadRecordPart(int n, int offset, int count, char* buffer) {
    return ReadAt(RecordPosition(n) + offset, buffer, count);
}

void TPagedFile::WriteRecord(int n, const char* buffer) {
    SeekRecord(n);
    WriteAt(position_, buffer, recordSize_);
    // Writing record 5 of a 3-record file raises the count to 5, capped at INT_MAX - 1 like
    // UpdateRecordCount.
    if (n >= recordCount_)
        recordCount_ = std::min(n, INT_MAX - 1);
}

void TPagedFile::WriteByte(char b) {
    WriteAt(position_, &b, 1);
}

int TPagedFile::ReadAt(qint64 pos, char* data, int count) {
    const qint64 done = stream_->Read(pos, data, count);
    // A failed or empty read leaves the position where it was.
    if (done <= 0)
        return 0;
    position_ = pos + done;
    return int(done);
}

void TPagedFile::WriteAt(qint64 pos, const char* data, int count) {
    if (count <= 0)
        return;
    // A read-only file raises before the stream is asked to write.
    if (readOnly_ || !stream_->Write(pos, data, count))
        WriteError();
    position_ = pos + count;
}

void TPagedFile::WriteError() const {
    QString message = QStringLiteral("Cannot write to file \"%1\"").arg(path_);
    // When the stream cannot be put back, the message says so as well.
    if (!stream_->PutBack())
        message += '\n' + allornothing::NotPutBack(path_);
    throw EInOutError(message);
}

void TPagedFile::BeginUndo() {
    stream_->BeginUndo();
    // The header copy is taken after the stream starts keeping its changes.
    KeepState();
}

void TPagedFile::EndUndo() {
    stream_->EndUndo();
}

bool TPagedFile::RollBack() noexcept {
    // RestoreState is handed to allornothing::Restored together with the stream's rollback result.
    return allornothing::Restored(stream_->RollBack(), [this] { RestoreState(); });
}

void TPagedFile::KeepState() {
    keptHeader_ = header_;
}

void TPagedFile::RestoreState() {
    // The header region as it was; a change of its size never happens within a change.
    if (keptHeader_.size() == header_.size())
        header_ = keptHeader_;
    UpdateRecordCount();
}

void TPagedFile::HoldUpdates(bool reading) {
    // A refusal raises through allornothing, naming the path and whether the hold was for reading.
    if (!stream_->HoldUpdates(reading))
        allornothing::RaiseBeingChanged(path_, reading);
}

void TPagedFile::ReleaseUpdates() noexcept {
    stream_->ReleaseUpdates();
}

} // namespace dbdataset
