/*
 * Reads and writes a dBase table file on top of a paged file. The constructor reads the 32-byte
 * header under a reading hold and settles its record count against the file's size.
 * ReadFieldDescriptors turns the descriptors into a layout of offsets and lengths plus the
 * dataset's definitions, and the field readers and writers convert between a record image's
 * blank-padded text and binary values. The header lives as an in-memory copy: appends raise its
 * count, changed_ tells whether it differs from the file, and WriteHeader recounts from the
 * measured size before writing it. KeepState and RestoreState let the paged file save and put back
 * that copy and flag.
 */
#include "storage/dbtable/DbfTableFile.h"

#include "framework/data/DateStamp.h"
#include "framework/data/Notices.h"
#include "platform/Clock.h"
#include "storage/dbase/AllOrNothing.h"
#include "storage/dbase/DbfLayout.h"

#include <QChar>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace dbtable {

using namespace dbflayout;

namespace {

constexpr int Level2Extra = 36; // header bytes 32 to 67 of level 2 tables
constexpr int MaxFields = 255;
const QString CR = QString(QChar(13));

void showNotice(const QString& text) {
    ShowMessage(text);
}

} // namespace

int DayNumber(int year, int month, int day) {
    // The time stamps' calendar ends with the year 9999.
    return year <= 9999 ? DateStamp::DayNumber(QDate(year, month, day)) : 0;
}

// When DateStamp gives an invalid date the outputs are left untouched and false is returned.
bool DecodeDayNumber(int dayNumber, int& year, int& month, int& day) {
    const QDate date = DateStamp::FromDayNumber(dayNumber);
    if (!date.isValid())
        return false;
    date.getDate(&year, &month, &day);
    return true;
}

TDbfFile::TDbfFile(const QString& path, TPagedMode mode)
    : TPagedFile(path, mode), header_(HeaderLength, '\0') {
    // A created file has an all-zero header except these bytes and returns before any read, so
    // level_ stays 0 and fields_ stays empty until WriteFieldDescriptors.
    if (mode == TPagedMode::Create) {
        header_[0] = char(VersionNoMemo);
        header_[29] = char(0x58);
        return;
    }
    int counted = 0;
    {
        // The header's count and the file's size as another program's change left them, not
        // half way through one (a post that is put back); the notice waits until the hold is
        // given up.
        const allornothing::THold<TPagedFile> hold(this, allornothing::THoldFor::Reading);
        ReadExact(0, header_.data(), HeaderLength);
        SetHeaderSize(get16(header_, 8));
        SetRecordSize(get16(header_, 10));
        // Taken after the header and record sizes are set from the header, and inside the same
        // hold, so the count matches the sizes just read.
        counted = RecordCount();
    }
    level_ = LevelOfVersion(Version());
    const quint32 inHeader = get32(header_, 4);
    // Example: the header says 10 but the file holds 12 records; the notice shows both numbers,
    // the copy is set to 12, and changed_ makes the close write it.
    if (inHeader != quint32(counted)) {
        showNotice("Invalid Record Count," + CR + "RecordCount in Hdr : " +
                   QString::number(inHeader) + CR + "expected : " + QString::number(counted));
        put32(header_, 4, quint32(counted));
        // The corrected count reaches the file when a writable table is closed.
        changed_ = true;
    }
}

// Version bytes 0x03 and 0x83 give level 0 and 0x05 gives level 2; every other byte,
// VersionDbase4Memo included, gives level 1.
int TDbfFile::LevelOfVersion(quint8 version) {
    switch (version) {
    case 0x03:
    case 0x83:
        return 0;
    case 0x05:
        return 2;
    default:
        return 1;
    }
}

quint32 TDbfFile::HeaderRecordCount() const {
    return get32(header_, 4);
}

// N with decimals is Float; without them, a length of 7 or more is Integer and up to 6 is
// Smallint, so N(6,0) reads as Smallint and N(11,0) as Integer. Any letter not listed, 'C'
// included, is a String.
TDbfType TDbfFile::TypeOfField(char letter, int length, int decimals) {
    switch (letter) {
    case 'D':
        return TDbfType::Date;
    case 'L':
        return TDbfType::Boolean;
    case 'M':
        return TDbfType::Memo;
    case 'N':
        if (decimals > 0)
            return TDbfType::Float;
        return length > 6 ? TDbfType::Integer : TDbfType::Smallint;
    case 'F':
        return TDbfType::Float;
    default:
        return TDbfType::String;
    }
}

QList<TDbfFieldDef> TDbfFile::ReadFieldDescriptors() {
    fields_.clear();
    layoutSize_ = 0;
    const TDescriptorForm& form = level_ == 2 ? WideDescriptor : ShortDescriptor;
    const int start = form.Start;
    const int size = form.Size;
    const int nameArea = form.NameArea;
    // Integer division drops the closing byte and any partial descriptor after the last whole one.
    const int count = int((HeaderSize() - start) / size);
    if (count <= 0 || count > MaxFields)
        throw EBinaryDataSetError("Invalid field count : " + QString::number(count) +
                                  " (must be between 1 and 255)");

    QList<TDbfFieldDef> defs;
    static_assert(ShortDescriptor.Size <= WideDescriptor.Size);
    char d[WideDescriptor.Size] = {};
    // Offsets start at 1 because byte 0 of every record is the deletion byte, so layoutSize_ ends
    // as 1 plus the sum of the field lengths.
    int offset = 1;
    for (int i = 0; i < count; ++i) {
        ReadExact(start + qint64(i) * size, d, size);
        // A name that fills its area has no NUL; it ends with the area.
        const int nameLength = int(qstrnlen(d, size_t(nameArea)));
        const QString name = QString::fromLatin1(d, nameLength);
        TMyFieldInfo info;
        // The layout keeps the name lower-cased, while the definition built below keeps the stored
        // case.
        info.Name = name.toLower();
        info.Letter = d[form.Letter];
        info.Length = quint8(d[form.Length]);
        info.Decimals = quint8(d[form.Decimals]);
        info.Offset = offset;
        const TDbfType type = TypeOfField(info.Letter, info.Length, info.Decimals);
        defs.append({name, type, type == TDbfType::String ? info.Length : 0, false});
        offset += info.Length;
        fields_.push_back(info);
    }
    layoutSize_ = offset;

    // After this mismatch RecordsWritable also answers false, since layoutSize_ differs from the
    // record size.
    if (RecordSize() != offset) {
        showNotice("Invalid Record Size," + CR + "Record Size in Hdr : " +
                   QString::number(RecordSize()) + CR + "Expected : " + QString::number(offset));
        // Where the records really lie is unknown: any write could land on a record's bytes
        // (a size far too large makes the table look empty, and an append then overwrites
        // every record it holds). The table is read as before but never written.
        DropWriteAccess();
    }
    return defs;
}

namespace {

// The letter, width and decimals one definition gets in its descriptor.
struct TFieldShape {
    char letter;
    int length;
    int decimals;
};

// The descriptor of each definition; a definition the format cannot hold is refused.
std::vector<TFieldShape> shapesOf(const QList<TDbfFieldDef>& defs) {
    std::vector<TFieldShape> shapes;
    for (const TDbfFieldDef& def : defs) {
        // Widths are fixed per type. Float becomes N(20,4) and Currency N(20,2), and both read
        // back as Float through TypeOfField because their decimals are above 0.
        switch (def.Type) {
        case TDbfType::String:
            if (def.Size < 1 || def.Size > 255)
                throw EBinaryDataSetError("InitFieldDefs: Invalid field size");
            shapes.push_back({'C', def.Size, 0});
            break;
        case TDbfType::Smallint:
            shapes.push_back({'N', 6, 0});
            break;
        case TDbfType::Integer:
            shapes.push_back({'N', 11, 0});
            break;
        case TDbfType::Boolean:
            shapes.push_back({'L', 1, 0});
            break;
        case TDbfType::Float:
            shapes.push_back({'N', 20, 4});
            break;
        case TDbfType::Currency:
            shapes.push_back({'N', 20, 2});
            break;
        case TDbfType::Date:
            shapes.push_back({'D', 8, 0});
            break;
        case TDbfType::Memo:
            shapes.push_back({'M', 10, 0});
            break;
        default:
            throw EBinaryDataSetError("InitFieldDefs: Unsupported field type");
        }
    }
    // Checked after the types, so an unsupported type is reported before the count.
    if (shapes.empty() || shapes.size() > size_t(MaxFields))
        throw EBinaryDataSetError("Invalid field count : " + QString::number(shapes.size()) +
                                  " (must be between 1 and 255)");
    return shapes;
}

} // namespace

// Called only for its exceptions; the shapes are discarded.
void TDbfFile::CheckFieldDescriptors(const QList<TDbfFieldDef>& defs) {
    shapesOf(defs);
}

void TDbfFile::WriteFieldDescriptors(const QList<TDbfFieldDef>& defs) {
    // The shapes are worked out before Truncate, so refused definitions leave the file untouched.
    const std::vector<TFieldShape> shapes = shapesOf(defs);
    Truncate(0);
    QByteArray area;
    int recordSize = 1;
    for (size_t i = 0; i < shapes.size(); ++i) {
        QByteArray d(32, '\0');
        // Names are cut to 10 Latin-1 bytes, and byte 10 of the descriptor stays NUL.
        const QByteArray name = defs[qsizetype(i)].Name.toLatin1().left(10);
        std::memcpy(d.data(), name.constData(), size_t(name.size()));
        d[11] = shapes[i].letter;
        d[16] = char(shapes[i].length);
        d[17] = char(shapes[i].decimals);
        // The first memo field changes a no-memo version byte, and the level is recomputed from it
        // after the loop.
        if (shapes[i].letter == 'M' && Version() == VersionNoMemo)
            header_[0] = char(VersionDbase4Memo);
        area += d;
        recordSize += shapes[i].length;
    }
    // Example: fields C(10) and N(6) give a 65-byte area (two descriptors and this byte), a header
    // size of 97 and a record size of 1 + 10 + 6 = 17.
    area += char(0x0D);
    WriteAt(HeaderLength, area.constData(), area.size());

    level_ = LevelOfVersion(Version());
    SetHeaderSize(HeaderLength + area.size());
    SetRecordSize(recordSize);
    put16(header_, 8, quint32(HeaderSize()));
    put16(header_, 10, quint32(recordSize));
    put32(header_, 4, 0);
    // The sizes must be set first, since the descriptor count comes from HeaderSize. Re-reading
    // the descriptors just written fills fields_ and layoutSize_ the same way an open would.
    ReadFieldDescriptors();
    WriteHeader();
}

// Example: a header record size of 20 with descriptors needing 25 gives 25-byte images.
int TDbfFile::ImageSize() const {
    return int(std::max<qint64>(RecordSize(), layoutSize_));
}

bool TDbfFile::RecordsWritable() const {
    return RecordSize() > 0 && layoutSize_ == RecordSize();
}

void TDbfFile::ReadRecordImage(int n, char* image) {
    // Whatever ReadRecord did not deliver, such as the tail of a short last record or the bytes
    // beyond the record size on disk, is filled with blanks.
    const qint64 got = ReadRecord(n, image);
    std::memset(image + got, ' ', size_t(ImageSize() - got));
}

void TDbfFile::WriteRecordImage(int n, const char* image) {
    if (!RecordsWritable())
        throw EBinaryDataSetError("Invalid Record Size, the table can not be written : " + Path());
    // n may equal the larger of the file's count and the header copy's count, which is the
    // position of an appended record.
    if (n < 0 || n > std::max<qint64>(RecordCount(), HeaderRecordCount()))
        throw EBinaryDataSetError("WriteRecord: Invalid record : " + Path());
    // Set before the write: a write that fails half way has changed the file as well.
    changed_ = true;
    WriteRecord(n, image);
}

int TDbfFile::AppendRecordImage(const char* image) {
    const quint32 n = HeaderRecordCount();
    if (n >= quint32(INT_MAX))
        throw EBinaryDataSetError("WriteRecord: Invalid record : " + Path());
    // The header copy's count is raised only after the write returns, so a write that throws
    // leaves it unchanged.
    WriteRecordImage(int(n), image);
    put32(header_, 4, n + 1);
    return int(n);
}

const TMyFieldInfo& TDbfFile::field(int index) const {
    if (index < 0 || size_t(index) >= fields_.size())
        throw EBinaryDataSetError("Invalid field number : " + QString::number(index) + " in " +
                                  Path());
    return fields_[size_t(index)];
}

QByteArrayView TDbfFile::FieldText(int index, const char* image) const {
    const TMyFieldInfo& f = field(index);
    return trimmedView(image + f.Offset, f.Length);
}

// With no output this only tests for a non-blank field.
bool TDbfFile::ReadFieldData(int index, TDbfType type, void* output, const char* image) const {
    const QByteArrayView view = FieldText(index, image);
    if (view.isEmpty())
        return false;
    if (!output)
        return true;
    if (type == TDbfType::String) {
        std::memcpy(output, view.data(), size_t(view.size()));
        static_cast<char*>(output)[view.size()] = '\0';
        return true;
    }
    const QByteArray text = view.toByteArray();
    qint64 v = 0;
    switch (type) {
    case TDbfType::Smallint: {
        // Text that does not parse or lies outside the type's range stores 0, yet the function
        // still answers true.
        const qint16 value = parseInteger(text, SHRT_MIN, SHRT_MAX, v) ? qint16(v) : 0;
        std::memcpy(output, &value, sizeof value);
        break;
    }
    case TDbfType::Integer: {
        const qint32 value = parseInteger(text, INT_MIN, INT_MAX, v) ? qint32(v) : 0;
        std::memcpy(output, &value, sizeof value);
        break;
    }
    case TDbfType::Boolean: {
        // Only 'T' or 't' gives 1; any other letter gives 0. The value is stored as 16 bits.
        const qint16 value = text[0] == 'T' || text[0] == 't' ? 1 : 0;
        std::memcpy(output, &value, sizeof value);
        break;
    }
    case TDbfType::Float:
    case TDbfType::Currency: {
        // "." is the decimal point whatever the system says.
        const double value = floatOr0(text);
        std::memcpy(output, &value, sizeof value);
        break;
    }
    case TDbfType::Date: {
        const qint32 value = dateOfText(text);
        std::memcpy(output, &value, sizeof value);
        break;
    }
    default:
        break;
    }
    return true;
}

void TDbfFile::WriteFieldText(int index, const char* text, qsizetype length, char* image) const {
    const TMyFieldInfo& f = field(index);
    length = std::min<qsizetype>(length, f.Length);
    std::memcpy(image + f.Offset, text, size_t(length));
    std::memset(image + f.Offset + length, ' ', size_t(f.Length - length));
}

void TDbfFile::WriteFieldData(int index, TDbfType type, const void* value, char* image) const {
    // qstrnlen stops at the field's length, so an unterminated or longer source is cut to the
    // field.
    if (value && type == TDbfType::String) {
        const char* text = static_cast<const char*>(value);
        WriteFieldText(index, text, qsizetype(qstrnlen(text, size_t(field(index).Length))), image);
        return;
    }
    const TMyFieldInfo& f = field(index);
    QByteArray text;
    // With no value the text stays empty and the field becomes all blanks.
    if (value) {
        switch (type) {
        case TDbfType::Smallint: {
            qint16 v;
            std::memcpy(&v, value, sizeof v);
            text = leftPadded(QByteArray::number(v), f.Length);
            break;
        }
        case TDbfType::Integer: {
            qint32 v;
            std::memcpy(&v, value, sizeof v);
            text = leftPadded(QByteArray::number(v), f.Length);
            break;
        }
        case TDbfType::Boolean: {
            qint16 v;
            std::memcpy(&v, value, sizeof v);
            // Only 1 is written as "T"; any other number is written as "F".
            text = v == 1 ? "T" : "F";
            break;
        }
        case TDbfType::Float:
        case TDbfType::Currency: {
            double v;
            std::memcpy(&v, value, sizeof v);
            // Formatted without the system's locale, so the decimal point is always ".".
            text = leftPadded(QByteArray::number(v, 'f', f.Decimals), f.Length);
            break;
        }
        case TDbfType::Date: {
            qint32 v;
            std::memcpy(&v, value, sizeof v);
            text = textOfDate(v);
            break;
        }
        default:
            break;
        }
    }
    // Only strings are cut. A number too wide throws: 1e20 in an N(20,4) field formats to 26
    // characters and is refused.
    if (text.size() > f.Length) {
        if (type != TDbfType::String)
            throw EFieldToLongError("Fielddata too long :" + QString::number(text.size()) +
                                    " (must be between 1 and " + QString::number(f.Length) + ").");
        text.truncate(f.Length);
    }
    std::memcpy(image + f.Offset, text.constData(), size_t(text.size()));
    std::memset(image + f.Offset + text.size(), ' ', size_t(f.Length - text.size()));
}

quint32 TDbfFile::ReadMemoBlock(int index, const char* image) const {
    qint64 block = 0;
    // Blank, unparsable or negative text all mean block 0, that is, no memo.
    if (!parseInteger(FieldText(index, image), 0, INT_MAX, block))
        return 0;
    return quint32(block);
}

void TDbfFile::WriteMemoBlock(int index, quint32 block, char* image) const {
    if (block > quint32(INT_MAX))
        throw EBinaryDataSetError("Invalid memo block : " + QString::number(block) + " in " +
                                  Path());
    // Written straight into the image: a block is stored with every memo posted.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, block).ptr;
    const TMyFieldInfo& f = field(index);
    const int length = int(end - digits);
    if (length > f.Length)
        throw EFieldToLongError("Fielddata too long :" + QString::number(length) +
                                " (must be between 1 and " + QString::number(f.Length) + ").");
    // The digits are right-aligned: block 42 in a 10-byte field is stored as 8 blanks and then
    // "42".
    std::memset(image + f.Offset, ' ', size_t(f.Length - length));
    std::memcpy(image + f.Offset + f.Length - length, digits, size_t(length));
}

void TDbfFile::WriteHeader() {
    // What the file holds now counts: another program may have added records since this one
    // opened it, and a count or an end mark taken from an older view would hide them.
    const qint64 size = MeasuredSize();
    const qint64 count =
        RecordSize() > 0 ? std::clamp<qint64>((size - HeaderSize()) / RecordSize(), 0, INT_MAX) : 0;
    const qint64 end = HeaderSize() + count * RecordSize();
    SYSTEMTIME today{};
    GetLocalTime(&today);
    // The year byte holds years since 1900, kept to 8 bits.
    header_[1] = char((today.wYear - 1900) & 0xFF);
    header_[2] = char(today.wMonth);
    header_[3] = char(today.wDay);
    put32(header_, 4, quint32(count));
    QByteArray out = header_;
    if (level_ == 2)
        out += QByteArray(Level2Extra, '\0');
    WriteAt(0, out.constData(), out.size());
    // Bytes after the last whole record belong to a record another program is writing.
    if (size == end) {
        const char mark = 0x1A;
        // Writing the end mark makes the file one byte longer, but the whole-record count stays
        // the same because of the integer division above.
        WriteAt(end, &mark, 1);
    }
}

void TDbfFile::KeepState() {
    // Only the 32 base header bytes and changed_ are kept, since appends and record writes change
    // nothing else in the header copy.
    std::memcpy(keptHeader_.data(), header_.constData(), HeaderLength);
    keptChanged_ = changed_;
}

void TDbfFile::RestoreState() {
    std::memcpy(header_.data(), keptHeader_.data(), HeaderLength);
    changed_ = keptChanged_;
}

} // namespace dbtable
