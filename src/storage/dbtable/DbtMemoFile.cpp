/*
 * Reads and writes memo texts kept in a block file beside a table, and wraps one memo field in a
 * stream held in memory. TDbtFile keeps the 24-byte header in memory. Its first word is the next
 * free block, which WriteMemo advances and writes back only when a memo is placed at the end of
 * the file. TMyBlobFile reads its memo when it is made and lets the caller work on a QBuffer over
 * a copy. On Flush or destruction it hands the result to WriteMemo and reports the block through
 * its callback. KeepState and RestoreState copy the header so that a rolled-back undo span also
 * restores the in-memory next free block.
 */
#include "storage/dbtable/DbtMemoFile.h"

#include "storage/dbase/DbfLayout.h"
#include "storage/dbase/MemoLayout.h"

#include <QFileInfo>
#include <cstring>
#include <exception>

namespace dbtable {

using dbflayout::get16;
using dbflayout::get32;
using dbflayout::put16;
using dbflayout::put32;
using memolayout::DefaultBlockSize;

TDbtFile::TDbtFile(const QString& path, int level, TPagedMode mode)
    : TPagedFile(path, mode), form_(level == 0 ? 0 : 1), header_(HeaderLength, '\0') {
    if (mode == TPagedMode::Create) {
        // Block 0 holds the header, so the first free block of a new file is 1.
        put32(header_.data(), 1);
        const QByteArray name = QFileInfo(path).fileName().toLatin1().left(8);
        std::memcpy(header_.data() + 8, name.constData(), size_t(name.size()));
        header_[18] = 2;
        header_[19] = 1;
    } else {
        ReadExact(0, header_.data(), HeaderLength);
    }
    // The settled word reaches the file with the next header write.
    const int word =
        memolayout::SettledBlockWord(get16(header_.constData() + memolayout::BlockSizeWord));
    put16(header_.data() + memolayout::BlockSizeWord, quint32(word));
    SetHeaderSize(0);
    // Header size 0 makes block n start at n * BlockSize; the dBase III form uses DefaultBlockSize
    // whatever the header word says.
    SetRecordSize(DBase3() ? DefaultBlockSize : word);
    if (mode == TPagedMode::Create) {
        // A new file is written as one whole block, with the header zero-padded.
        QByteArray block(DefaultBlockSize, '\0');
        std::memcpy(block.data(), header_.constData(), HeaderLength);
        WriteAt(0, block.constData(), block.size());
    }
}

quint32 TDbtFile::NextFreeBlock() const {
    return get32(header_.constData());
}

QByteArray TDbtFile::ReadMemo(quint32 block, qint64* stored) {
    // Cleared first, so a caller sees 0 for block 0 as well.
    if (stored)
        *stored = 0;
    if (block == 0)
        return QByteArray();
    // CurrentSize measures the file anew when other programs may write it.
    return memolayout::ReadMemoText(
        DBase3(), qint64(block) * BlockSize(),
        [this](qint64 pos, char* data, qint64 count) { return ReadAt(pos, data, count); },
        [this] { return CurrentSize(); }, stored);
}

quint32 TDbtFile::WriteMemo(quint32 block, qint64 oldSize, const QByteArray& text,
                            qint64 oldStored) {
    const qint64 size = text.size();
    if (size == 0)
        return 0;
    const qint64 blockSize = BlockSize();
    const qint64 overhead = memolayout::Overhead(DBase3());
    if (size + overhead > qint64(UINT32_MAX))
        throw EBinaryDataSetError("Memo too long : " + QString::number(size) + " in " + Path());
    const qint64 needed = memolayout::BlocksFor(size + overhead, blockSize);
    // The old memo holds its blocks with its prefix or end mark: a text that fits them
    // again is rewritten there, so rewriting a memo does not make the file grow.
    if (oldStored < 0)
        oldStored = oldSize > 0 ? oldSize + overhead : 0;
    bool atEnd = false;
    if (!memolayout::PlaceMemo(block, needed, memolayout::BlocksFor(oldStored, blockSize), Size(),
                               blockSize, atEnd))
        throw EBinaryDataSetError("Memo file full : " + Path());
    // Whole blocks: a text that ends inside its last block would leave the rest of it for the
    // file system to fill, which costs more than writing it.
    const QByteArray out = memolayout::StoredForm(text, DBase3(), needed * blockSize);
    WriteAt(qint64(block) * blockSize, out.constData(), out.size());
    // Only a memo placed at the end moves the next free block, e.g. block 10 with 3 blocks needed
    // gives 13.
    if (atEnd) {
        put32(header_.data(), quint32(block + needed));
        WriteAt(0, header_.constData(), HeaderLength);
    }
    return block;
}

void TDbtFile::KeepState() {
    std::memcpy(keptHeader_.data(), header_.constData(), HeaderLength);
}

void TDbtFile::RestoreState() {
    std::memcpy(header_.data(), keptHeader_.data(), HeaderLength);
}

TMyBlobFile::TMyBlobFile(TDbtFile* memo, const QString& memoPath, TBlobMode mode, quint32 block,
                         std::function<void(quint32)> stored)
    : memo_(memo), mode_(mode), block_(block), stored_(std::move(stored)),
      exceptionsAtStart_(std::uncaught_exceptions()) {
    // Without a memo file, only reading an empty memo (block 0) can succeed.
    if (!memo_ && (block_ != 0 || mode_ != TBlobMode::Read))
        throw EBinaryDataSetError("Memo file not found : " + memoPath);
    if (memo_)
        original_ = memo_->ReadMemo(block_, &oldStored_);
    data_ = original_;
    oldSize_ = original_.size();
    stream_.setBuffer(&data_);
    stream_.open(mode_ == TBlobMode::Read ? QIODevice::ReadOnly : QIODevice::ReadWrite);
}

TMyBlobFile::~TMyBlobFile() noexcept(false) {
    // During unwinding, std::uncaught_exceptions exceeds the count taken at construction, so
    // nothing is stored.
    if (std::uncaught_exceptions() == exceptionsAtStart_)
        Flush();
}

void TMyBlobFile::Flush() {
    if (flushed_ || mode_ == TBlobMode::Read)
        return;
    // Set before writing, so a failed write is not tried again by the destructor.
    flushed_ = true;
    QByteArray text = data_;
    // In Write mode the stream position marks the end, so bytes of the old text past it are
    // dropped.
    if (mode_ == TBlobMode::Write)
        text.truncate(stream_.pos());
    else if (text == original_)
        return;
    const quint32 block = memo_->WriteMemo(block_, oldSize_, text, oldStored_);
    if (stored_)
        stored_(block);
}

} // namespace dbtable
