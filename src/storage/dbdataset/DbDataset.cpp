/*
 * Runs a dataset over one dBase table, opening the table, memo and index files through the engine,
 * with table and index paths resolved against a default folder. A record buffer has a 4-byte
 * bookmark at its start and a flag byte, and its tail holds the record image, then the calculated
 * fields, then a 4-byte record number. Memo texts written through TMyBlobFile wait in
 * pendingMemos_, keyed by buffer address. PostRecord stores them and writes the record as one
 * all-or-nothing step. Fetching, blanking, cancelling, disposing or closing drops them, and memo
 * reads look at the waiting text before the file.
 */
#include "storage/dbdataset/DbDataset.h"

#include "framework/data/BlobStream.h"
#include "framework/data/Fields.h"
#include "platform/Files.h"
#include "platform/Oem.h"
#include "storage/dbase/AllOrNothing.h"
#include "storage/dbase/DbfLayout.h"
#include "storage/dbase/TableText.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <utility>

namespace dbdataset {

namespace {

// Behind the calculated-field area a record buffer holds the record number (counted from 1,
// -1 for a new record).
constexpr int RecordNumberSize = 4;
// Version formats this with three decimals, giving "4.006".
constexpr double VersionNumber = 4.006;
// The memo field's text names its first block in at most this many characters.
constexpr int MemoNumberText = 32;

// Never destroyed, so that a dataset that lives as long as the program finds it to the end.
QString& defaultFolder() {
    static auto* folder = new QString;
    return *folder;
}

// The dataset reads string values without the blanks around them, from the start.
const bool trimmedStrings = [] {
    // Sets the framework-wide TrimFieldStrings flag during static initialisation; the constructor
    // names the variable so that it is referenced.
    TrimFieldStrings = true;
    return true;
}();

// Only a to z change, so case folding here is ASCII-only and bytes above 127 pass through as they
// are.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Differing lengths never match, even when case is ignored; with ignoreCase only characters below
// 128 are folded, so "abc" matches "ABC" but "é" does not match "É".
bool sameText(const QString& a, const QString& b, bool ignoreCase) {
    if (a.size() != b.size())
        return false;
    if (!ignoreCase)
        return a == b;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a[i].unicode() < 128 ? QChar(upperAscii(char(a[i].unicode()))) : a[i];
        const QChar y = b[i].unicode() < 128 ? QChar(upperAscii(char(b[i].unicode()))) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// A folder full and with a trailing separator: an absolute one as it is, any other below the
// default folder.
QString resolveFolder(const QString& path) {
    // A relative path is joined to DefaultFolder as plain text, which relies on that folder ending
    // with a separator; ExpandFileName then resolves the result against the current directory.
    QString folder = Files::IsAbsolutePath(path) ? path : DefaultFolder() + path;
    folder = Files::ExpandFileName(folder, Files::GetCurrentDir());
    // An empty result gets no separator; any other gets one so a file name can be appended
    // directly, e.g. "data" becomes "<default>data/".
    if (!folder.isEmpty() && !Files::IsSeparator(folder.back()))
        folder += '/';
    return Files::NativePath(folder);
}

// Two nulls match, and a null never matches a value. Numbers convert the wanted value first, and a
// failed conversion is a mismatch: an integer field holding 5 matches "5" but not "five". Types
// not listed compare as strings.
bool equalValue(TField* field, const QVariant& value) {
    if (field->IsNull() || value.isNull())
        return field->IsNull() && value.isNull();
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        return ok && v == field->AsInteger();
    }
    case ftFloat:
    case ftCurrency: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok && v == field->AsFloat();
    }
    case ftBoolean:
        // Every variant converts to bool, so this case has no failure path.
        return value.toBool() == field->AsBoolean();
    case ftDate:
        return value.toDate() == static_cast<TDateField*>(field)->AsDate();
    case ftDateTime:
        return value.toDateTime() == field->AsDateTime();
    default:
        return value.toString() == field->AsString();
    }
}

} // namespace

// Filled lazily from the program folder, so SetDefaultFolder(QString()) brings the program folder
// back on the next call.
QString DefaultFolder() {
    if (defaultFolder().isEmpty())
        defaultFolder() = Files::ProgramFolder();
    return defaultFolder();
}

void SetDefaultFolder(const QString& folder) {
    defaultFolder() = folder;
}

// ---------------------------------------------------------------- index definitions

TDbfIndexDef* TDbfIndexCollection::Add() {
    // The collection owns each item; the returned pointer stays valid when the vector grows, until
    // Clear or Assign.
    items_.push_back(std::make_unique<TDbfIndexDef>(this));
    return items_.back().get();
}

void TDbfIndexCollection::Assign(const TDbfIndexCollection& other) {
    // Without this early return, clearing items_ would also empty the source before it is copied.
    if (&other == this)
        return;
    items_.clear();
    for (const auto& item : other.items_) {
        TDbfIndexDef* copy = Add();
        copy->SetIndexFile(item->IndexFile());
        copy->SetSortField(item->SortField());
    }
}

// ---------------------------------------------------------------- memo streams

// One memo field's text for one read or write. What is written waits with the record buffer
// until the record is posted.
class TMyBlobFile : public TBlobStream {
public:
    TMyBlobFile(TDbDataset* dataset, TField* field, TBlobStreamMode mode, const QByteArray& content,
                TRecordBuffer buffer, int fieldNo)
        : TBlobStream(field, mode, content), dataset_(dataset), buffer_(buffer), fieldNo_(fieldNo) {
    }

    // Only write streams store anything, and nothing reaches the memo file here. The text is
    // checked against the memo file's form, then parked under the buffer and zero-based field
    // number. It replaces any earlier text for that field until PostRecord. A stream without a
    // current buffer raises NotEditing.
    void Commit() override {
        if (Mode() != bmWrite)
            return;
        if (!buffer_)
            DatabaseError(DbText::NotEditing);
        // Without a memo file no check is made; OpenMemoStream already refuses write streams in
        // that case.
        if (const TDBTFile* memo = dataset_->engine_->MemoFile())
            memolayout::RefuseUnmarkable(memo->DBase3(), Written(), Field()->FieldName());
        dataset_->pendingMemos_.Put(buffer_, fieldNo_, Written());
    }

private:
    TDbDataset* dataset_;
    TRecordBuffer buffer_;
    int fieldNo_;
};

// ---------------------------------------------------------------- the dataset

TDbDataset::TDbDataset(QObject* owner)
    : TBufferDataSet(owner), engine_(std::make_unique<TDbfEngine>(this)),
      indexes_(std::make_unique<TDbfIndexCollection>(this)),
      fieldDefs_(std::make_unique<TDbfFieldDefs>(this)) {
    (void)trimmedStrings;
}

TDbDataset::~TDbDataset() {
    indexName_.clear();
    try {
        Close();
    } catch (...) {
        // The files are released whatever happened; a destructor cannot report.
    }
}

// Gives "TDbDataset v4.006".
QString TDbDataset::Version() const {
    return QStringLiteral("TDbDataset v") + QString::asprintf("%2.3f", VersionNumber);
}

QString TDbDataset::ComponentInfo() const {
    return QStringLiteral("TDbDataset V") + "4" + "." + "6";
}

void TDbDataset::SetFieldDefs(const TDbfFieldDefs& value) {
    fieldDefs_->Assign(value);
}

// ---------------------------------------------------------------- paths

void TDbDataset::SetFilePath(const QString& value) {
    // Allowed only while the dataset is closed.
    CheckInactive();
    filePath_ = value;
}

QString TDbDataset::AbsolutePath() const {
    return resolveFolder(filePath_);
}

void TDbDataset::SetTableName(const QString& value) {
    // Splits the value into folder and file name: "sub/t.dbf" keeps "t.dbf" as tableName_ and
    // passes "sub/" on as the folder.
    const QString folder = Files::ExtractFilePath(value);
    tableName_ = value.mid(folder.size());
    if (folder.isEmpty())
        return;
    // Kept relative to the default folder where both lie on the native tree.
    QString path = resolveFolder(folder);
    const QString base = resolveFolder(QString());
    // The folder is made relative only when both absolute paths start with '/': base "/app/" and
    // path "/app/sub/" give "sub/", and the base itself gives an empty FilePath. Otherwise the
    // absolute path is kept.
    if (path.startsWith('/') && base.startsWith('/')) {
        const QString relative = QDir(base).relativeFilePath(path);
        path = relative == "." ? QString() : relative + '/';
    }
    SetFilePath(path);
}

QString TDbDataset::TablePath() const {
    return AbsolutePath() + tableName_;
}

QString TDbDataset::FullIndexFileName(const QString& name) const {
    // The folder part is resolved like a table folder and the file part keeps its spelling, so
    // "idx/a.ndx" becomes "<default>idx/a.ndx" and a bare name lands in the default folder.
    const QString folder = Files::ExtractFilePath(name);
    return resolveFolder(folder) + name.mid(folder.size());
}

void TDbDataset::SetIndexName(const QString& value) {
    // On an open dataset any edit must be finished first; the engine receives the full name
    // upper-cased.
    if (Active())
        CheckBrowseMode();
    indexName_ = value;
    engine_->SelectIndex(FullIndexFileName(value).toUpper());
}

void TDbDataset::OrderChanged() {
    // The shown record is found again in the new order by its physical number; an empty dataset or
    // a new record (-1) starts from the first record instead. Resync then refills the buffers
    // around it.
    const qint32 n = IsEmpty() ? -1 : RecordNumberOf(ActiveBuffer());
    if (n >= 1)
        engine_->SyncCursor(n);
    else
        engine_->Cursor()->First();
    Resync(0);
}

// ---------------------------------------------------------------- buffers

qint32 TDbDataset::RecordNumberOf(TRecordBuffer buffer) const {
    qint32 n = 0;
    // memcpy is used because the slot after the calculated fields need not be aligned for a
    // qint32.
    std::memcpy(&n, Image(buffer) + ImageSize() + CalcFieldsSize(), sizeof n);
    return n;
}

void TDbDataset::SetRecordNumber(TRecordBuffer buffer, qint32 n) const {
    std::memcpy(Image(buffer) + ImageSize() + CalcFieldsSize(), &n, sizeof n);
}

TRecordBuffer TDbDataset::NewRecordBuffer() {
    // Image, then calculated fields, then the record number that RecordNumberOf and
    // SetRecordNumber reach by the same offset sum.
    return AllocateBuffer(ImageSize() + CalcFieldsSize() + RecordNumberSize);
}

void TDbDataset::DisposeRecordBuffer(TRecordBuffer buffer) {
    // Pending texts are keyed by buffer address and are dropped before the buffer is freed, so a
    // later buffer at the same address cannot inherit them.
    pendingMemos_.Forget(buffer);
    TBufferDataSet::DisposeRecordBuffer(buffer);
}

void TDbDataset::BlankRecord(TRecordBuffer buffer) {
    pendingMemos_.Forget(buffer);
    // A new record has bookmark -1, no flag and record number -1. Every image byte is a blank, so
    // the first byte, the deletion mark, reads as not deleted.
    const qint32 none = -1;
    std::memcpy(buffer, &none, 4);
    buffer[FlagOffset] = 0;
    SetRecordNumber(buffer, -1);
    char* image = Image(buffer);
    std::memset(image, ' ', size_t(ImageSize()));
    TDbfFile* table = engine_->DbfFile();
    if (!table)
        return;
    // Binary fields hold no value as zero bytes: blanks would read as a number.
    const TDbfFieldDefs& defs = table->FieldDefs();
    for (int i = 0; i < defs.Count(); ++i) {
        const TDbfFieldDef* def = defs.Items(i);
        const char letter = def->NativeFieldType();
        const bool binary = letter == 'I' || letter == '+' || letter == 'O' || letter == '@';
        // Fields whose offset or size would reach past the image are skipped; offset 0 is the
        // deletion byte and is never zeroed.
        if (binary && def->Offset >= 1 && def->Offset + def->Size() <= ImageSize())
            std::memset(image + def->Offset, 0, size_t(def->Size()));
    }
    // From table level 5 the engine fills the autoincrement fields of the new image.
    if (table->Level() >= 5)
        table->FillAutoIncFields(image);
}

int TDbDataset::RecordBufferSize() {
    // Only the table image, not the whole buffer NewRecordBuffer allocates.
    return ImageSize();
}

// ---------------------------------------------------------------- fetching

bool TDbDataset::Accepts(TRecordBuffer buffer) {
    // An OnFilterRecord handler applies only while Filtered is on, and then it replaces the text
    // filter entirely.
    if (OnFilterRecord && Filtered())
        return AcceptsRecord(buffer);
    if (RecordFilterText.isEmpty())
        return true;
    const char* image = Image(buffer);
    const int size = ImageSize();
    // filterImage_ is reused from record to record so each check avoids a fresh allocation. With
    // filter "SMITH", an image holding "Smith" matches; filter "smith" matches nothing.
    filterImage_.resize(size);
    for (int i = 0; i < size; ++i)
        filterImage_[i] = upperAscii(image[i]);
    return QByteArrayView(filterImage_).indexOf(QByteArrayView(CharToOemA(RecordFilterText))) >= 0;
}

TGetResult TDbDataset::FetchRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) {
    // A closed engine reads nothing.
    if (!engine_->Active)
        return grError;
    for (;;) {
        const TGetResult result = engine_->ReadVisibleRecord(Image(buffer), mode, doCheck);
        if (result != grOK)
            return result;
        if (Accepts(buffer))
            break;
        // For gmCurrent a rejected record is an error rather than a move to a neighbour.
        if (mode == gmCurrent)
            return grError;
    }
    // A freshly read record has no pending texts; any left under this buffer belonged to the
    // record it held before.
    pendingMemos_.Forget(buffer);
    TVirtualCursor* cursor = engine_->Cursor();
    const qint32 bookmark = cursor->GetBookmark();
    const qint32 recNo = cursor->GetPhysicalRecNo();
    // Bookmark, flag and record number are set even when calculating fields throws, so the buffer
    // still names the record it holds.
    auto mark = [&] {
        buffer[FlagOffset] = char(bfCurrent);
        std::memcpy(buffer, &bookmark, 4);
        SetRecordNumber(buffer, recNo);
    };
    try {
        ClearCalcArea(buffer);
        GetCalcFields(buffer);
    } catch (...) {
        mark();
        throw;
    }
    mark();
    return grOK;
}

// ---------------------------------------------------------------- cursor

void TDbDataset::MoveBeforeFirst() {
    if (engine_->Cursor())
        engine_->Cursor()->First();
}

void TDbDataset::MoveAfterLast() {
    if (engine_->Cursor())
        engine_->Cursor()->Last();
}

void TDbDataset::GotoBookmark(const char* bookmark) {
    // The bookmark is the first four bytes of a buffer, as FetchRecord writes them.
    qint32 value = 0;
    std::memcpy(&value, bookmark, 4);
    engine_->Cursor()->GotoBookmark(value);
}

void TDbDataset::SetCursorToBuffer(TRecordBuffer buffer) {
    // An inserted record has no place in the file, so the cursor stays where it is.
    if (ReadBookmarkFlag(buffer) == bfInserted)
        return;
    GotoBookmark(buffer);
    // A position in an index names the record only while the tree keeps its shape: the
    // buffer's own record is found again by its entry.
    engine_->SyncCursor(RecordNumberOf(buffer));
}

int TDbDataset::CountRecords() {
    // Without a cursor (closed table) the count is 0.
    return engine_->Cursor() ? engine_->Cursor()->GetRecordCount() : 0;
}

int TDbDataset::CurrentRecordNumber() {
    UpdateCursorPos();
    return engine_->Cursor() ? engine_->Cursor()->GetRecNo() : 0;
}

void TDbDataset::GotoRecordNumber(int n) {
    engine_->Cursor()->SetPhysicalRecNo(n);
    Resync(0);
}

// ---------------------------------------------------------------- opening and closing

void TDbDataset::FillFieldDefsFromFields() {
    // Only data fields become definitions; fields of other kinds have no column in the table.
    for (TField* f : Fields())
        if (f->FieldKind() == fkData)
            fieldDefs_->AddFieldDef(f->FieldName(), f->DataType(), f->Size(), f->Required());
}

void TDbDataset::OpenTable() {
    // Definitions come from the persistent fields only when none were given.
    if (fieldDefs_->Count() == 0)
        FillFieldDefsFromFields();
    // omAutoCreate and omTemporary create a missing table; omNormal requires it to exist.
    const bool create = openMode_ == omAutoCreate || openMode_ == omTemporary;
    engine_->OpenTableFile(*fieldDefs_, TablePath(), 0, create, readOnly_);
    try {
        engine_->PublishFieldDefs(*fieldDefs_);
        if (DefaultFields())
            CreateFields();
        BindFields(true);
        const TFieldDefs& defs = TDataSet::FieldDefs();
        for (int i = 0; i < defs.Count(); ++i) {
            const TFieldType type = defs.Items(i)->DataType();
            // One memo file serves every memo, graphic and blob field, so the first such field
            // opens it and the loop stops.
            if (type == ftMemo || type == ftGraphic || type == ftBlob) {
                engine_->OpenMemoFile(TablePath(), 0, create, readOnly_);
                break;
            }
        }
        for (int i = 0; i < indexes_->Count(); ++i) {
            const TDbfIndexDef* def = indexes_->Items(i);
            engine_->OpenIndexFile(FullIndexFileName(def->IndexFile()), def->SortField(), 0, 1,
                                   readOnly_);
        }
    } catch (...) {
        // A table this open made, and could not open whole, leaves no file behind.
        const QStringList made = engine_->MadeFiles();
        // The files are closed before removal, so none is still open when deleted.
        engine_->CloseFiles();
        for (const QString& path : made)
            QFile::remove(path);
        throw;
    }
    // The index is selected and Active set only after every file opened; a failure above leaves
    // the engine inactive.
    engine_->SelectIndex(FullIndexFileName(indexName_).toUpper());
    engine_->Active = true;
    MoveBeforeFirst();
}

void TDbDataset::CloseTable() {
    // Waiting texts are dropped first; they cannot be posted once the files are closed.
    pendingMemos_.Clear();
    BindFields(false);
    if (DefaultFields())
        DestroyFields();
    engine_->CloseFiles();
}

void TDbDataset::LoadFieldDefs() {
    CheckInactive();
    fieldDefs_->Clear();
    FillFieldDefsFromFields();
    // Opened without creating it and for reading only, just to read its structure; it is closed
    // again whether publishing succeeds or fails.
    engine_->OpenTableFile(*fieldDefs_, TablePath(), 0, false, true);
    try {
        engine_->PublishFieldDefs(*fieldDefs_);
    } catch (...) {
        engine_->CloseFiles();
        throw;
    }
    engine_->CloseFiles();
}

bool TDbDataset::CanChangeData() {
    if (readOnly_)
        return false;
    // Sharing a table another dataset opened for reading only.
    const TDbfFile* table = engine_->DbfFile();
    // With no table open, readOnly_ alone decides.
    return !table || !table->IsReadOnly();
}

void TDbDataset::SetFiltered(bool value) {
    TDataSet::SetFiltered(value);
    // Resync refetches the buffers, so the new filter setting shows at once.
    if (Active())
        Resync(0);
}

// ---------------------------------------------------------------- changing records

quint32 TDbDataset::MemoBlockOf(int fieldNo, const char* image) const {
    // The field's text, trimmed on both sides and ended by a NUL, as a whole number.
    QByteArrayView number = engine_->DbfFile()->FieldText(fieldNo, ftInteger, image);
    // Text up to the first NUL is kept and trimmed again, and at most 32 characters are parsed.
    // from_chars rejects a leading '+', so it is dropped first. "12" gives 12, while "0", "-3",
    // "12a" or a number above UINT32_MAX give 0.
    if (const qsizetype nul = number.indexOf('\0'); nul >= 0)
        number = dbflayout::trimmedView(number.data(), int(nul));
    number.truncate(std::min<qsizetype>(number.size(), MemoNumberText));
    if (number.startsWith('+'))
        number = number.sliced(1);
    qint64 block = 0;
    const char* end = number.data() + number.size();
    const auto [stop, failure] = std::from_chars(number.data(), end, block);
    return failure == std::errc() && stop == end && block > 0 && block <= qint64(UINT32_MAX)
               ? quint32(block)
               : 0;
}

void TDbDataset::PostRecord() {
    CheckActive();
    CheckCanModify();
    TRecordBuffer buffer = ActiveBuffer();
    char* image = Image(buffer);
    // Posting writes a blank deletion byte, so an edited record that was marked deleted is stored
    // as not deleted.
    image[0] = ' ';
    const bool editing = State() == dsEdit;
    if (editing) {
        const qint32 n = RecordNumberOf(buffer);
        // An edited record is found again by its number; if the cursor cannot reach it, the post
        // is refused before any file changes.
        engine_->SyncCursor(n);
        if (n < 1 || engine_->Cursor()->GetPhysicalRecNo() != n)
            DatabaseError(DbText::RecordNotFound);
    }
    TDBTFile* memo = engine_->MemoFile();
    // Writes one memo text: the old text is read only for its size. WriteMemo gets the current
    // block and that size, and the returned block number goes into the record's field.
    const auto store = [&](int fieldNo, const QByteArray& text) {
        if (!memo)
            throw EDbfEngineError("Memo file not found : " + TablePath());
        const quint32 block = MemoBlockOf(fieldNo, image);
        const qint64 oldSize = block ? memo->ReadMemo(block).size() : 0;
        const qint32 stored = qint32(memo->WriteMemo(block, oldSize, text));
        engine_->DbfFile()->SetFieldValue(fieldNo, ftInteger, &stored, image);
    };
    // Runs after every memo is stored, so the written record holds the new block numbers.
    const auto post = [&] {
        if (editing)
            engine_->UpdateRecord(image);
        else
            engine_->AppendRecord(image);
    };
    // A post that fails anywhere, in an index too, leaves every file as it was.
    const allornothing::THold<TPagedFile> hold(engine_->DbfFile());
    // StoreAll puts the image back if anything throws, and texts are forgotten only after post
    // succeeds, so a failed post leaves them waiting with the record.
    allornothing::Run(engine_->Files(),
                      [&] { pendingMemos_.StoreAll(buffer, image, ImageSize(), store, post); });
}

void TDbDataset::DeleteRecord() {
    CheckCanModify();
    TRecordBuffer buffer = ActiveBuffer();
    // A new record (-1), or a number past the file's last record, is refused.
    const qint32 n = RecordNumberOf(buffer);
    TDbfFile* table = engine_->DbfFile();
    if (n < 1 || n > table->RecordCount())
        DatabaseError(DbText::RecordNotFound);
    engine_->SyncCursor(n);
    // Only the deletion byte changes: the rest of the record stays as the file holds it.
    const allornothing::THold<TPagedFile> hold(table);
    // The stored record is read again, so unposted edits in the buffer are never written by a
    // delete.
    QByteArray stored(ImageSize(), ' ');
    table->ReadRecord(n, stored.data());
    stored[0] = '*';
    const std::array<TPagedFile*, 1> files{table};
    allornothing::Run(files, [&] {
        table->MarkChanged();
        table->WriteRecord(n, stored.constData());
    });
    // The buffer's copy is marked only after the write succeeded.
    Image(buffer)[0] = '*';
}

void TDbDataset::InternalCancel() {
    // Texts given since the record was fetched or blanked are discarded; none of them reached the
    // memo file.
    pendingMemos_.Forget(ActiveBuffer());
}

// ---------------------------------------------------------------- field values

bool TDbDataset::ReadFieldValue(TField* field, void* output) {
    TRecordBuffer buffer = CurrentBuffer();
    if (!buffer)
        return false;
    if (field->IsBlob() && field->FieldNo() >= 1) {
        // A waiting text decides alone: the result is whether it is non-empty, and the file's memo
        // is not read.
        if (const QByteArray* memo = pendingMemos_.Find(buffer, field->FieldNo() - 1))
            return !memo->isEmpty();
    }
    return engine_->ReadField(field, Image(buffer), output);
}

void TDbDataset::WriteFieldValue(TField* field, const void* value) {
    TRecordBuffer buffer = CurrentBuffer();
    if (!buffer)
        DatabaseError(DbText::NotEditing);
    const int size = field->DataSize();
    // Field numbers below 1 are calculated fields and go to the calculated area.
    if (field->FieldNo() < 1) {
        WriteCalcSlot(CalcSlot(buffer, field), field, value);
    } else if (value && field->DataType() == ftString) {
        // The text ends within the field's slot, whatever the caller handed over.
        const char* text = static_cast<const char*>(value);
        // qstrnlen stops at a NUL or at the field's data size, so a 12-character source for a
        // 10-byte field keeps 10 bytes.
        const QByteArray bounded(text, qsizetype(qstrnlen(text, size_t(size))));
        engine_->DbfFile()->SetFieldValue(field->FieldNo() - 1, ftString, bounded.constData(),
                                          Image(buffer));
    } else {
        engine_->DbfFile()->SetFieldValue(field->FieldNo() - 1, field->DataType(), value,
                                          Image(buffer));
    }
    FieldValueWritten(field);
}

int TDbDataset::BoundFieldNo(TField* field) const {
    // FieldNo 1 is column 0; FieldNo 0, or a number past the last column, raises.
    const int fieldNo = field->FieldNo() - 1;
    TDbfFile* table = engine_->DbfFile();
    if (fieldNo < 0 || !table || fieldNo >= table->FieldDefs().Count())
        DatabaseError(QStringLiteral("Field '%1' is not bound").arg(field->FieldName()));
    return fieldNo;
}

QByteArray TDbDataset::MemoOf(TRecordBuffer buffer, int fieldNo) {
    if (!buffer)
        return QByteArray();
    // A waiting text takes precedence over the file; no memo file, or a field naming no valid
    // block, reads as empty.
    if (const QByteArray* pending = pendingMemos_.Find(buffer, fieldNo))
        return *pending;
    TDBTFile* memo = engine_->MemoFile();
    const quint32 block = memo ? MemoBlockOf(fieldNo, Image(buffer)) : 0;
    return block > 0 ? memo->ReadMemo(block) : QByteArray();
}

std::unique_ptr<TBlobStream> TDbDataset::OpenMemoStream(TField* field, TBlobStreamMode mode) {
    const int fieldNo = BoundFieldNo(field);
    // A read stream needs no memo file. A write stream does, and it is refused here before any
    // text is given. The stream starts with the record's current text.
    if (mode != bmRead && !engine_->MemoFile())
        throw EDbfEngineError("Memo file not found : " + TablePath());
    TRecordBuffer buffer = CurrentBuffer();
    return std::make_unique<TMyBlobFile>(this, field, mode, MemoOf(buffer, fieldNo), buffer,
                                         fieldNo);
}

QByteArray TDbDataset::ReadBlobValue(TField* field) {
    // A stream for every memo shown would cost more than reading the memo itself.
    if (!field || field->DataSet() != this || !field->IsBlob())
        return TBufferDataSet::ReadBlobValue(field);
    // Only this dataset's own blob fields reach here.
    CheckActive();
    return MemoOf(CurrentBuffer(), BoundFieldNo(field));
}

bool TDbDataset::ReadFieldText(TField* field, QString& text) {
    // OnTranslate, non-string fields and calculated fields go to the framework's path.
    if (OnTranslate || field->DataType() != ftString || field->FieldNo() < 1)
        return TBufferDataSet::ReadFieldText(field, text);
    // The text straight from the record image, without a copy of the field on the way.
    TRecordBuffer buffer = CurrentBuffer();
    const TDbfFile* table = engine_->DbfFile();
    // False when there is no current record or no open table.
    return buffer && table && table->GetFieldText(field->FieldNo() - 1, Image(buffer), text);
}

void TDbDataset::TranslateText(const QByteArray& source, QByteArray& target, bool toOem) {
    // An empty source leaves target untouched.
    if (source.isEmpty())
        return;
    if (OnTranslate) {
        OnTranslate(this, source, target, toOem);
        return;
    }
    // Byte by byte, so that lengths stay and memo texts may hold NULs.
    target = QByteArray(source.size(), Qt::Uninitialized);
    (toOem ? CharToOemBuffA : OemToCharBuffA)(source.constData(), target.data(), source.size());
}

QString TDbDataset::StoredToText(const QByteArray& stored) {
    // An OnTranslate handler takes precedence over the direct code-page conversion, in both
    // directions.
    if (OnTranslate)
        return TBufferDataSet::StoredToText(stored);
    return tabletext::FromStored(stored.constData(), stored.size());
}

QByteArray TDbDataset::TextToStored(TField* field, const QString& text) {
    if (OnTranslate)
        return TBufferDataSet::TextToStored(field, text);
    return tabletext::FieldTextToStored(field, text);
}

// ---------------------------------------------------------------- searching

bool TDbDataset::MatchesRecord(const std::vector<TField*>& fields, const QVariantList& values,
                               TLocateOptions options) {
    const bool ignoreCase = options & loCaseInsensitive;
    for (size_t i = 0; i < fields.size(); ++i) {
        TField* field = fields[i];
        const QVariant& value = values[qsizetype(i)];
        bool match;
        if (field->DataType() == ftString) {
            const QString text = field->AsString();
            const QString wanted = value.toString();
            match = sameText(text, wanted, ignoreCase);
            // Partial keys apply only to the last field. An empty wanted text matches anything;
            // otherwise the field text must be longer and start with it, so "Sm" matches "Smith".
            if (!match && (options & loPartialKey) && i + 1 == fields.size())
                match =
                    wanted.isEmpty() || (wanted.size() < text.size() &&
                                         sameText(text.left(wanted.size()), wanted, ignoreCase));
        } else {
            match = equalValue(field, value);
        }
        if (!match)
            return false;
    }
    return true;
}

bool TDbDataset::LocateRecord(const QString& keyFields, const QVariant& keyValues,
                              TLocateOptions options) {
    // BeforeScroll is called once by hand, before the handlers are taken away for the walk.
    if (BeforeScroll)
        BeforeScroll(this);
    CheckBrowseMode();
    std::vector<TField*> fields;
    for (const QString& name : keyFields.split(';', Qt::SkipEmptyParts))
        fields.push_back(FieldByName(name.trimmed()));
    QVariantList values;
    // A list gives one value per field; a single value is accepted only for one field. Mismatched
    // counts return false without moving.
    const int type = keyValues.typeId();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        values = keyValues.toList();
    else if (fields.size() == 1)
        values.append(keyValues);
    if (fields.empty() || size_t(values.size()) != fields.size())
        return false;

    // The walk to a match scrolls nobody: the scroll events are held back until it ends.
    const TBookmark start = GetBookmark();
    const TDataSetNotifyEvent before = std::exchange(BeforeScroll, nullptr);
    const TDataSetNotifyEvent after = std::exchange(AfterScroll, nullptr);
    DisableControls();
    bool found = false;
    try {
        // A linear walk from the first record in the current order, filters applied, stopping at
        // the first match.
        for (First(); !Eof(); Next())
            if (MatchesRecord(fields, values, options)) {
                found = true;
                break;
            }
        // Without a match the position returns to where it started; an empty start bookmark leaves
        // the walk's end position.
        if (!found && !start.IsNull())
            GotoBookmark(start);
    } catch (...) {
        // On an exception the handlers and controls are restored, and the position is wherever the
        // walk stopped.
        BeforeScroll = before;
        AfterScroll = after;
        EnableControls();
        throw;
    }
    BeforeScroll = before;
    AfterScroll = after;
    EnableControls();
    // AfterScroll runs once, and only when a match was found.
    if (found && AfterScroll)
        AfterScroll(this);
    return found;
}

} // namespace dbdataset
