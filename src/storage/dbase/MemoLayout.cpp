/*
 * Builds and parses the bytes of memo texts in both forms: it settles the header's block size,
 * wraps a text in its dBase IV length prefix or its dBase III end mark, reads a prefix's length
 * back, finds end marks block by block, refuses texts the dBase III form would cut short, and
 * picks the block where a memo is written. The functions share no state; ReadMarkedText in the
 * header calls FindDbase3Mark once per block, carrying each block's last byte into the next call.
 */
#include "storage/dbase/MemoLayout.h"

#include "framework/data/DataSetTypes.h"
#include "storage/dbase/DbfLayout.h"

#include <algorithm>
#include <cstring>

namespace memolayout {

namespace {
const char Dbase4Prefix[4] = {char(0xFF), char(0xFF), 0x08, 0x00};
} // namespace

int SettledBlockWord(int word) {
    // Example: a word of 0 or 200 (200 % 128 = 72) gives 512; 1024 stays 1024.
    return word == 0 || word % 128 != 0 ? DefaultBlockSize : word;
}

QByteArray StoredForm(const QByteArray& text, bool dbase3, qint64 size) {
    QByteArray out;
    out.reserve(std::max(text.size() + Overhead(dbase3), size));
    if (!dbase3) {
        char head[Dbase4Head];
        std::memcpy(head, Dbase4Prefix, 4);
        // The length counts the 8-byte head as well: a 10-byte text stores 18.
        dbflayout::put32(head + 4, quint32(text.size() + Dbase4Head));
        out.append(head, Dbase4Head);
    }
    out.append(text);
    if (dbase3)
        out.append("\x1A\x1A", Dbase3Mark);
    // A size of 0, or one the text already reaches, adds no padding.
    if (out.size() < size)
        out.append(size - out.size(), '\0');
    return out;
}

qint64 Dbase4TextLength(const char* head, qint64 got) {
    if (got < Dbase4Head || std::memcmp(head, Dbase4Prefix, 4) != 0)
        return -1;
    const quint32 length = dbflayout::get32(head + 4);
    // Example: a stored length of 18 gives a text of 10 bytes.
    return length < quint32(Dbase4Head) ? -1 : qint64(length) - Dbase4Head;
}

int FindDbase3Mark(const char* block, int got, char previousLast, bool& straddling, int& length) {
    // A mark that began in the block before comes first, even where a pair follows it.
    if (got > 0 && block[0] == 0x1A && previousLast == 0x1A) {
        // The first 0x1A was already appended as text; straddling tells the caller to chop it.
        straddling = true;
        length = Dbase3Mark;
        return 0;
    }
    // A NUL ends the text on any byte, the last one too; a 0x1A there waits for the next block.
    for (int i = 0; i < got; ++i) {
        if (block[i] == '\0') {
            length = 1;
            return i;
        }
        // A 0x1A in the last byte is no mark yet; the next call checks it through previousLast.
        if (block[i] == 0x1A && i + 1 < got && block[i + 1] == 0x1A) {
            length = Dbase3Mark;
            return i;
        }
    }
    return -1;
}

void RefuseUnmarkable(bool dbase3, const QByteArray& text, const QString& fieldName) {
    if (dbase3 && (text.contains('\0') || text.contains("\x1A\x1A") || text.endsWith('\x1A')))
        DatabaseError(QStringLiteral("The text cannot be stored in the memo field \"%1\": its "
                                     "memo file ends a text at a NUL character or at two "
                                     "characters U+001A in a row.")
                          .arg(fieldName));
}

bool PlaceMemo(quint32& block, qint64 needed, qint64 oldBlocks, qint64 fileSize, qint64 blockSize,
               bool& atEnd) {
    // A memo with no block yet (0) or one that grew beyond its old blocks goes to the end.
    atEnd = block == 0 || needed > oldBlocks;
    if (!atEnd)
        return true;
    // Block 0 means no memo here, so an empty file still gives block 1; a 1000-byte file with
    // 512-byte blocks gives block 2.
    const qint64 endBlock = std::max<qint64>(1, BlocksFor(fileSize, blockSize));
    if (endBlock + needed > qint64(UINT32_MAX))
        return false;
    block = quint32(endBlock);
    return true;
}

} // namespace memolayout
