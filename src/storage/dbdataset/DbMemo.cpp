/*
 * Reads and writes memo texts in a file where the header and each record are one block, so block n
 * starts at n times the block size. The constructor settles the block size before any transfer.
 * ReadMemo and WriteMemo leave the byte layout to memolayout and give it this file's raw reads,
 * writes and size. The next free block sits in the header's first four bytes and moves only when a
 * memo is placed at the end of the file.
 */
#include "storage/dbdataset/DbMemo.h"

#include "storage/dbase/DbfLayout.h"
#include "storage/dbase/MemoLayout.h"
#include "storage/dbdataset/DbCommon.h"

#include <climits>
#include <cstring>

namespace dbdataset {

using dbflayout::get16;
using dbflayout::get32;
using dbflayout::put16;
using dbflayout::put32;

using memolayout::BlockSizeWord;

TDBTFile::TDBTFile(const QString& fileName, int recreate, bool autoCreate, bool readOnly, int level)
    : TPagedFile(fileName, recreate, autoCreate, readOnly), dbase3_(level < 3) {
    // A file this open made, or one recreated, is cut back to that single header block:
    // SetRecordCount(0) truncates to the header size.
    if (IsNew() || recreate == 1) {
        SetHeaderSize(DefaultBlockSize);
        SetRecordSize(DefaultBlockSize);
        FillHeader(0);
        put32(Header(), 1);
        SetRecordCount(0);
        WriteHeader();
        return;
    }
    // Only the bytes up to and including the block size word are read first, so the word is known
    // before the block size is.
    SetHeaderSize(BlockSizeWord + 2);
    const int word = memolayout::SettledBlockWord(get16(Header() + BlockSizeWord));
    // A dBase III file always uses the default size, whatever its word says.
    const int blockSize = dbase3_ ? DefaultBlockSize : word;
    SetHeaderSize(blockSize);
    SetRecordSize(blockSize);
    // The corrected word reaches the file with the next header write.
    put16(Header() + BlockSizeWord, quint32(word));
}

quint32 TDBTFile::NextFreeBlock() const {
    return get32(Header());
}

QByteArray TDBTFile::ReadMemo(quint32 block) {
    // Block 0 stands for no memo and is never read.
    if (block == 0)
        return QByteArray();
    return memolayout::ReadMemoText(
        dbase3_, qint64(block) * BlockSize(),
        [this](qint64 pos, char* data, qint64 count) { return ReadAt(pos, data, int(count)); },
        [this] { return FileSize(); });
}

quint32 TDBTFile::WriteMemo(quint32 block, qint64 oldSize, const QByteArray& text) {
    const qint64 size = text.size();
    if (size == 0)
        return 0;
    const qint64 blockSize = BlockSize();
    const qint64 overhead = memolayout::Overhead(dbase3_);
    // Written in one piece of whole blocks.
    if (size + overhead > qint64(INT_MAX) - blockSize)
        throw EDbfFileError("Memo too long : " + QString::number(size));
    const qint64 needed = memolayout::BlocksFor(size + overhead, blockSize);
    bool atEnd = false;
    // PlaceMemo may move `block` and sets atEnd when the memo goes after everything the file
    // holds.
    if (!memolayout::PlaceMemo(block, needed, memolayout::BlocksFor(oldSize, blockSize), FileSize(),
                               blockSize, atEnd))
        throw EDbfFileError("Memo file full : " + Path());
    const QByteArray out = memolayout::StoredForm(text, dbase3_, needed * blockSize);
    WriteAt(qint64(block) * blockSize, out.constData(), int(out.size()));
    // A memo rewritten in its old blocks leaves the next free block as it was.
    if (atEnd) {
        put32(Header(), quint32(block + needed));
        WriteHeader();
    }
    return block;
}

} // namespace dbdataset
