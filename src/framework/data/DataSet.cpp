/*
 * Implements the generic part of a record dataset. It opens and closes through the subclass's
 * table slots, keeps a window of record buffers filled by fetching from the subclass, moves the
 * active record within that window, and reports each change to its data sources. buffers_ holds
 * bufferCount_ records plus one spare slot at index recordCount_; every fetch goes into that spare
 * slot before the buffer is rotated into place. activeRecord_ indexes the record that controls
 * show, and currentRecord_ the one the subclass cursor stands on. Filter and calculated-field
 * handlers run under a temporary state that points CurrentBuffer at the buffer being examined.
 */
#include "framework/data/DataSet.h"

#include "framework/data/BlobStream.h"
#include "framework/data/DataSource.h"
#include "framework/data/Field.h"
#include "framework/data/Fields.h"
#include "framework/data/Notices.h"
#include "platform/Codepage.h"

#include <algorithm>
#include <cstring>

TDataSet::TDataSet(QObject* owner) : QObject(owner), fieldDefs_(this) {}

// destroying_ makes UpdateBufferCount return early while the sources detach. The loop runs over a
// copy, so a source that leaves dataSources_ while detaching does not disturb it.
TDataSet::~TDataSet() {
    // Active here means the subclass did not close: its slots are gone, so the buffers can
    // only be forgotten.
    destroying_ = true;
    for (TDataSource* source : std::vector<TDataSource*>(dataSources_))
        source->SetDataSet(nullptr);
}

// ---------------------------------------------------------------- opening and closing

void TDataSet::CheckActive() const {
    if (!Active())
        DatabaseError(DbText::DataSetClosed);
}

// Only dsInactive passes this check; dsOpening counts as open here.
void TDataSet::CheckInactive() const {
    if (state_ != dsInactive)
        DatabaseError(DbText::DataSetOpen);
}

// AfterScroll fires on opening only when there is a record to stand on. On closing, the state
// turns inactive before the cursor closes, so the sources hear deUpdateState while the buffers
// still exist.
void TDataSet::SetActive(bool value) {
    if (Active() == value)
        return;
    if (value) {
        Fire(BeforeOpen);
        OpenCursor();
        SetState(dsBrowse);
        Fire(AfterOpen);
        if (!IsEmpty())
            Fire(AfterScroll);
    } else {
        Fire(BeforeClose);
        SetState(dsInactive);
        CloseCursor();
        Fire(AfterClose);
    }
}

// dsOpening makes AddField accept fields during OpenTable and mark them as default fields.
// openComplete_ is set before UpdateBufferCount, which would otherwise skip sizing the window.
void TDataSet::OpenCursor() {
    state_ = dsOpening;
    try {
        defaultFields_ = fields_.empty();
        OpenTable();
        openComplete_ = true;
        ClearBuffers();
        UpdateBufferCount();
        bof_ = true;
    } catch (...) {
        // A failed open leaves the dataset closed, with whatever the subclass opened so far
        // released again.
        state_ = dsInactive;
        // Cleanup errors are swallowed so that the caller sees the exception from the open itself.
        try {
            CloseCursor();
        } catch (...) {
        }
        throw;
    }
}

void TDataSet::CloseCursor() {
    openComplete_ = false;
    modified_ = false;
    ClearBuffers();
    // A count of 0 disposes every buffer, the spare one included, before the subclass closes its
    // table.
    SetBufferCount(0);
    CloseTable();
    calcFieldsSize_ = 0;
}

// Setting the state it already has is a no-op with no event. Any real change clears modified_ and
// notifies the sources.
void TDataSet::SetState(TDataSetState state) {
    if (state_ == state)
        return;
    state_ = state;
    modified_ = false;
    DataEvent(deUpdateState);
}

// ---------------------------------------------------------------- fields

std::vector<TField*> TDataSet::Fields() const {
    // Raw pointers only; the dataset keeps ownership through fields_.
    std::vector<TField*> list;
    for (const auto& f : fields_)
        list.push_back(f.get());
    return list;
}

// The comparison ignores case and returns the first match, or null. FieldByName raises an error
// instead of returning null.
TField* TDataSet::FindField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

// Allowed while the dataset is inactive or opening. Names that differ only in case count as
// duplicates. Fields added while opening become default fields, which DestroyFields later removes.
TField* TDataSet::AddField(std::unique_ptr<TField> field) {
    if (state_ != dsOpening)
        CheckInactive();
    if (FindField(field->FieldName()))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(field->FieldName()));
    field->dataSet_ = this;
    field->defaultField_ = state_ == dsOpening;
    fields_.push_back(std::move(field));
    return fields_.back().get();
}

void TDataSet::RemoveField(TField* field) {
    CheckInactive();
    // The field is destroyed with its unique_ptr; an unknown pointer removes nothing.
    std::erase_if(fields_, [field](const std::unique_ptr<TField>& f) { return f.get() == field; });
}

void TDataSet::CreateFields() {
    for (int i = 0; i < fieldDefs_.Count(); ++i)
        fieldDefs_.Items(i)->CreateField(this);
}

void TDataSet::DestroyFields() {
    // Only default fields go; persistent fields stay for the next open.
    std::erase_if(fields_, [](const std::unique_ptr<TField>& f) { return f->defaultField_; });
}

// Unbinding only resets fieldNo_. Binding maps data fields to their definitions by name, and lays
// non-data fields one after another in the calculation area, each DataSize()+1 bytes wide. For
// example, two such fields of DataSize 4 and 10 get offsets 0 and 5, and calcFieldsSize_ ends at
// 16.
void TDataSet::BindFields(bool binding) {
    calcFieldsSize_ = 0;
    for (const auto& f : fields_) {
        if (!binding) {
            f->fieldNo_ = 0;
            continue;
        }
        if (f->FieldKind() == fkData) {
            const TFieldDef* def = fieldDefs_.Find(f->FieldName());
            if (def->DataType() != f->DataType())
                DatabaseError(
                    QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                        .arg(f->FieldName(), FieldTypeName(f->DataType()),
                             FieldTypeName(def->DataType())));
            // The buffer slot is as wide as the table says, whatever the persistent field
            // was given: a narrower field would let the storage write past its buffer.
            if (f->DataType() == ftString)
                f->size_ = def->Size();
            f->fieldNo_ = def->FieldNo();
        } else {
            f->fieldNo_ = -1;
            f->offset_ = calcFieldsSize_;
            calcFieldsSize_ += f->DataSize() + 1;
        }
    }
}

// ---------------------------------------------------------------- buffers

void TDataSet::UpdateBufferCount() {
    if (destroying_ || !openComplete_ || !IsTableOpen())
        return;
    // The window is at least one record, and as large as the largest buffer count any link asks
    // for.
    int count = 1;
    for (TDataSource* source : dataSources_)
        for (TDataLink* link : source->dataLinks_)
            count = std::max(count, link->BufferCount());
    SetBufferCount(count);
}

void TDataSet::SetBufferCount(int value) {
    if (value != bufferCount_) {
        // For example, recordCount_ 5, activeRecord_ 3 and value 2 give fromFront 3: records 3 and
        // 4 rotate to the front and the active one becomes index 0. With activeRecord_ 1,
        // fromFront is 1 and the excess record after the window is dropped.
        if (value < recordCount_) {
            // Keep the active record: drop records before it first, then after it.
            const int fromFront = std::min(recordCount_ - value, activeRecord_);
            std::rotate(buffers_.begin(), buffers_.begin() + fromFront,
                        buffers_.begin() + recordCount_);
            activeRecord_ -= fromFront;
            recordCount_ = value;
            CursorPosChanged();
        }
        // One slot beyond the window is the spare buffer that fetches write into; a count of 0
        // keeps no buffers at all.
        const size_t size = value > 0 ? size_t(value) + 1 : 0;
        while (buffers_.size() > size) {
            DisposeRecordBuffer(buffers_.back());
            buffers_.pop_back();
        }
        while (buffers_.size() < size)
            buffers_.push_back(NewRecordBuffer());
        bufferCount_ = value;
        if (recordCount_ == 0)
            activeRecord_ = 0;
    }
    // Runs even when the count is unchanged, so every call refills the window from the cursor.
    if (bufferCount_ > 0 && IsTableOpen()) {
        GetNextRecords();
        GetPriorRecords();
    }
}

void TDataSet::ClearBuffers() {
    recordCount_ = 0;
    activeRecord_ = 0;
    // -1 matches no buffer index, so the next SetCurrentRecord always repositions the cursor.
    currentRecord_ = -1;
    bof_ = true;
    eof_ = true;
}

void TDataSet::ActivateBuffers() {
    recordCount_ = 1;
    activeRecord_ = 0;
    currentRecord_ = 0;
    bof_ = false;
    eof_ = false;
}

void TDataSet::MoveBuffer(int from, int to) {
    if (from == to)
        return;
    // Only buffer pointers move, shifting those in between by one. For example, MoveBuffer(0, 3)
    // turns [A,B,C,D] into [B,C,D,A].
    TRecordBuffer b = buffers_[size_t(from)];
    buffers_.erase(buffers_.begin() + from);
    buffers_.insert(buffers_.begin() + to, b);
}

TRecordBuffer TDataSet::ActiveBuffer() const {
    return buffers_.empty() ? nullptr : buffers_[size_t(activeRecord_)];
}

// Selects the buffer that field reads use in each state. Browsing an empty dataset gives null,
// while editing states use the active buffer even when no record is fetched. Calculation and
// filtering use the buffer their handler is examining.
TRecordBuffer TDataSet::CurrentBuffer() const {
    switch (state_) {
    case dsBrowse:
    case dsBlockRead:
        return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsSetKey:
    case dsNewValue:
    case dsOldValue:
    case dsCurValue:
        return ActiveBuffer();
    case dsCalcFields:
    case dsInternalCalc:
        return calcBuffer_;
    case dsFilter:
        return filterBuffer_;
    default:
        return nullptr;
    }
}

void TDataSet::SetCurrentRecord(int index) {
    if (currentRecord_ == index)
        return;
    // The buffer's bookmark flag decides how the subclass cursor moves. Any other flag moves
    // nothing, but the buffer is still taken as current.
    TRecordBuffer b = buffers_[size_t(index)];
    switch (ReadBookmarkFlag(b)) {
    case bfCurrent:
    case bfInserted:
        SetCursorToBuffer(b);
        break;
    case bfBOF:
        MoveBeforeFirst();
        break;
    case bfEOF:
        MoveAfterLast();
        break;
    }
    currentRecord_ = index;
}

void TDataSet::UpdateCursorPos() {
    if (recordCount_ > 0)
        SetCurrentRecord(activeRecord_);
}

bool TDataSet::GetNextRecord() {
    TGetMode mode = gmNext;
    if (recordCount_ > 0) {
        // The cursor first goes to the last buffered record, so the fetch continues from the end
        // of the window.
        SetCurrentRecord(recordCount_ - 1);
        // After a record being inserted comes the record it stands before, where the
        // cursor now is: that one is fetched, not the one after it.
        if (state_ == dsInsert && currentRecord_ == activeRecord_ &&
            ReadBookmarkFlag(ActiveBuffer()) == bfInserted)
            mode = gmCurrent;
    }
    // When the window is full, the fetched record sits in the spare slot and MoveBuffer(0,
    // recordCount_) drops the oldest one. For example, with bufferCount_ 3, [A,B,C,N] becomes
    // [B,C,N,A], and A becomes the spare. activeRecord_ is left to the caller.
    const bool ok = FetchRecord(buffers_[size_t(recordCount_)], mode, true) == grOK;
    if (ok) {
        if (recordCount_ == 0)
            ActivateBuffers();
        else if (recordCount_ < bufferCount_)
            ++recordCount_;
        else
            MoveBuffer(0, recordCount_);
        currentRecord_ = recordCount_ - 1;
    } else {
        CursorPosChanged();
    }
    return ok;
}

bool TDataSet::GetPriorRecord() {
    if (recordCount_ > 0)
        SetCurrentRecord(0);
    // The fetched record is rotated to the front. When the window is full, the last record becomes
    // the spare: [A,B,C,N] becomes [N,A,B,C]. Only a growing window shifts activeRecord_ so that
    // it keeps the same record.
    const bool ok = FetchRecord(buffers_[size_t(recordCount_)], gmPrior, true) == grOK;
    if (ok) {
        if (recordCount_ == 0) {
            ActivateBuffers();
        } else {
            MoveBuffer(recordCount_, 0);
            if (recordCount_ < bufferCount_) {
                ++recordCount_;
                ++activeRecord_;
            }
        }
        currentRecord_ = 0;
    } else {
        CursorPosChanged();
    }
    return ok;
}

int TDataSet::GetNextRecords() {
    int n = 0;
    // Both fill loops stop when the window is full or a fetch fails, and return how many records
    // they added.
    while (recordCount_ < bufferCount_ && GetNextRecord())
        ++n;
    return n;
}

int TDataSet::GetPriorRecords() {
    int n = 0;
    while (recordCount_ < bufferCount_ && GetPriorRecord())
        ++n;
    return n;
}

void TDataSet::Resync(TResyncMode mode) {
    CheckActive();
    TRecordBuffer spare = buffers_[size_t(recordCount_)];
    // rmExact demands the current record or raises RecordNotFound. Otherwise the current, next or
    // prior record is tried in turn, and when none exists the dataset is shown empty.
    if (mode & rmExact) {
        CursorPosChanged();
        if (FetchRecord(spare, gmCurrent, true) != grOK)
            DatabaseError(DbText::RecordNotFound);
    } else if (FetchRecord(spare, gmCurrent, false) != grOK &&
               FetchRecord(spare, gmNext, false) != grOK &&
               FetchRecord(spare, gmPrior, false) != grOK) {
        ClearBuffers();
        DataEvent(deDataSetChange);
        return;
    }
    // rmCenter aims at half a window before the record; for example, bufferCount_ 5 gives up to 2
    // prior records. Otherwise the record keeps its place in the window. Leftover room is then
    // filled forward and, failing that, backward.
    int before = (mode & rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
    MoveBuffer(recordCount_, 0);
    ActivateBuffers();
    try {
        while (before > 0 && GetPriorRecord())
            --before;
        GetNextRecords();
        GetPriorRecords();
    } catch (...) {
        // The sources hear deDataSetChange even when filling fails, since the window was already
        // rebuilt.
        DataEvent(deDataSetChange);
        throw;
    }
    DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- navigation

void TDataSet::First() {
    CheckBrowseMode();
    Fire(BeforeScroll);
    ClearBuffers();
    try {
        // bof_ is set again after the fetches because ActivateBuffers clears it; the sources are
        // notified on failure as well.
        MoveBeforeFirst();
        GetNextRecord();
        GetNextRecords();
    } catch (...) {
        bof_ = true;
        DataEvent(deDataSetChange);
        throw;
    }
    bof_ = true;
    DataEvent(deDataSetChange);
    Fire(AfterScroll);
}

void TDataSet::Last() {
    CheckBrowseMode();
    Fire(BeforeScroll);
    ClearBuffers();
    try {
        // The mirror of First: fetching backward from past the end, ending with eof_ set.
        MoveAfterLast();
        GetPriorRecord();
        GetPriorRecords();
    } catch (...) {
        eof_ = true;
        DataEvent(deDataSetChange);
        throw;
    }
    eof_ = true;
    DataEvent(deDataSetChange);
    Fire(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    int moved = 0;
    Fire(BeforeScroll);
    // A move towards an end already reached does nothing but fire the scroll events, and returns
    // 0; a distance of 0 behaves the same way.
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = false;
        eof_ = false;
        const int oldRecordCount = recordCount_;
        int scrolled = 0;
        auto notify = [&] {
            if (recordCount_ != oldRecordCount)
                DataEvent(deDataSetChange);
            else
                DataEvent(deDataSetScroll, nullptr, scrolled);
        };
        try {
            // Steps inside the window only move activeRecord_. Each fetch into a full window
            // shifts it by one, counted in scrolled for deDataSetScroll. For example, bufferCount_
            // 3, full, active 2 and distance 2 gives scrolled -2 and moved 2. If the window grew
            // instead, the sources get deDataSetChange.
            for (; distance > 0; --distance, ++moved) {
                if (activeRecord_ < recordCount_ - 1) {
                    ++activeRecord_;
                    continue;
                }
                const bool full = recordCount_ >= bufferCount_;
                if (!GetNextRecord()) {
                    eof_ = true;
                    break;
                }
                activeRecord_ = recordCount_ - 1;
                if (full)
                    --scrolled;
            }
            for (; distance < 0; ++distance, --moved) {
                if (activeRecord_ > 0) {
                    --activeRecord_;
                    continue;
                }
                const bool full = recordCount_ >= bufferCount_;
                if (!GetPriorRecord()) {
                    bof_ = true;
                    break;
                }
                activeRecord_ = 0;
                if (full)
                    ++scrolled;
            }
        } catch (...) {
            notify();
            throw;
        }
        notify();
    }
    Fire(AfterScroll);
    return moved;
}

int TDataSet::RecNo() {
    CheckActive();
    return CurrentRecordNumber();
}

void TDataSet::SetRecNo(int value) {
    CheckBrowseMode();
    Fire(BeforeScroll);
    GotoRecordNumber(value);
    Fire(AfterScroll);
}

bool TDataSet::MoveNear(int recNo) {
    CheckBrowseMode();
    Fire(BeforeScroll);
    // Resync runs only when the subclass placed the cursor.
    const bool placed = PlaceCursor(recNo);
    // Not exact: a record that is filtered out or deleted gives way to its neighbours.
    if (placed)
        Resync(rmCenter);
    Fire(AfterScroll);
    return placed;
}

int TDataSet::RecordCount() {
    CheckActive();
    return CountRecords();
}

void TDataSet::SetFiltered(bool value) {
    if (Active())
        CheckBrowseMode();
    // While active, a change re-reads the data from the first record; setting the same value does
    // nothing.
    if (filtered_ == value)
        return;
    filtered_ = value;
    if (Active())
        First();
}

// ---------------------------------------------------------------- filter and calculation

TDataSetState TDataSet::SetTempState(TDataSetState state) {
    // Each temporary state adds a level to disableCount_, the counter DisableControls uses, and
    // must be paired with RestoreState.
    const TDataSetState old = state_;
    state_ = state;
    ++disableCount_;
    return old;
}

void TDataSet::RestoreState(TDataSetState state) {
    state_ = state;
    --disableCount_;
}

// Without filtering or a handler, every record is accepted. The handler reads the candidate
// through filterBuffer_, and the previous buffer and state come back even when the handler throws,
// so nested calls work.
bool TDataSet::AcceptsRecord(TRecordBuffer buffer) {
    if (!filtered_ || !OnFilterRecord)
        return true;
    bool accept = true;
    TRecordBuffer savedBuffer = filterBuffer_;
    filterBuffer_ = buffer;
    const TDataSetState saved = SetTempState(dsFilter);
    try {
        OnFilterRecord(this, accept);
    } catch (...) {
        RestoreState(saved);
        filterBuffer_ = savedBuffer;
        throw;
    }
    RestoreState(saved);
    filterBuffer_ = savedBuffer;
    return accept;
}

void TDataSet::GetCalcFields(TRecordBuffer buffer) {
    // Nothing runs without calculated fields. The area is cleared before OnCalcFields, so values
    // from an earlier record never show.
    if (calcFieldsSize_ == 0)
        return;
    TRecordBuffer savedBuffer = calcBuffer_;
    calcBuffer_ = buffer;
    const TDataSetState saved = SetTempState(dsCalcFields);
    try {
        ClearCalcArea(buffer);
        Fire(OnCalcFields);
    } catch (...) {
        RestoreState(saved);
        calcBuffer_ = savedBuffer;
        throw;
    }
    RestoreState(saved);
    calcBuffer_ = savedBuffer;
}

void TDataSet::UpdateCalcFields() {
    // Called from DataEvent on field changes; it only recomputes while a record is being edited or
    // inserted.
    if (calcFieldsSize_ > 0 && (state_ == dsEdit || state_ == dsInsert))
        GetCalcFields(ActiveBuffer());
}

// ---------------------------------------------------------------- default slots

void TDataSet::AddRecord(const void*, bool) {}

void TDataSet::ClearCalcArea(TRecordBuffer) {}

std::unique_ptr<TBlobStream> TDataSet::OpenMemoStream(TField* field, TBlobStreamMode) {
    DatabaseError(QStringLiteral("Cannot access field '%1' as type Blob").arg(field->FieldName()));
}

void TDataSet::TranslateText(const QByteArray& source, QByteArray& target, bool) {
    target = source;
}

// Stored bytes are translated with toOem false and then decoded as ANSI; TextToStored does the
// reverse.
QString TDataSet::StoredToText(const QByteArray& stored) {
    return Codepage::ToUnicode(Translate(stored, false), Codepage::Ansi);
}

QByteArray TDataSet::TextToStored(TField*, const QString& text) {
    return Translate(Codepage::FromUnicode(text, Codepage::Ansi), true);
}

QByteArray TDataSet::ReadBlobValue(TField* field) {
    std::unique_ptr<TBlobStream> stream = CreateBlobStream(field, bmRead);
    return stream ? stream->readAll() : QByteArray();
}

void TDataSet::WriteBlobValue(TField* field, const QByteArray& bytes) {
    std::unique_ptr<TBlobStream> stream = CreateBlobStream(field, bmWrite);
    stream->seek(0);
    // A short write raises EInOutError before Commit. deFieldChange is sent only when the stream
    // has not reported the change itself.
    if (stream->write(bytes) != bytes.size())
        throw EInOutError(
            QStringLiteral("Blob of field '%1' could not be written").arg(field->FieldName()));
    stream->Commit();
    if (!stream->ChangeReported())
        DataEvent(deFieldChange, field);
}

bool TDataSet::ReadFieldText(TField* field, QString& text) {
    // The buffer starts zeroed, and the terminator at Size() ends the text at most there;
    // QByteArray(const char*) stops at the first zero byte.
    QByteArray buffer(field->DataSize(), '\0');
    if (!ReadFieldValue(field, buffer.data()))
        return false;
    buffer[field->Size()] = '\0'; // whatever the subclass wrote, the text ends inside the buffer
    text = StoredToText(QByteArray(buffer.constData()));
    return true;
}

void TDataSet::HandleDataError() {
    HandleCurrentException(this);
}

bool TDataSet::LocateRecord(const QString&, const QVariant&, TLocateOptions) {
    return false;
}

int TDataSet::CompareBookmarkValues(const TBookmark& a, const TBookmark& b) {
    // A null bookmark sorts after every non-null one, and two nulls are equal.
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? 1 : -1);
    // Four-byte bookmarks are record numbers; anything else orders by its bytes.
    if (a.Data.size() == 4 && b.Data.size() == 4) {
        // The four bytes are read as a signed number in the machine's byte order.
        qint32 x = 0;
        qint32 y = 0;
        std::memcpy(&x, a.Data.constData(), 4);
        std::memcpy(&y, b.Data.constData(), 4);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Otherwise the common prefix decides, and on a tie the shorter one is smaller; for example,
    // {01 02} sorts before {01 02 03}.
    const int c = std::memcmp(a.Data.constData(), b.Data.constData(),
                              size_t(std::min(a.Data.size(), b.Data.size())));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.Data.size() < b.Data.size() ? -1 : (a.Data.size() > b.Data.size() ? 1 : 0);
}

std::unique_ptr<TBlobStream> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
    // Checks run in this order: ownership, open dataset, blob type, edit state for any mode but
    // reading, then a stream from the subclass. The stream comes back rewound.
    if (!field || field->DataSet() != this)
        DatabaseError(QStringLiteral("Field does not belong to this dataset"));
    CheckActive();
    if (!field->IsBlob())
        DatabaseError(
            QStringLiteral("Cannot access field '%1' as type Blob").arg(field->FieldName()));
    if (mode != bmRead && !IsEditState(state_))
        DatabaseError(DbText::NotEditing);
    std::unique_ptr<TBlobStream> stream = OpenMemoStream(field, mode);
    if (!stream)
        DatabaseError(
            QStringLiteral("Cannot access field '%1' as type Blob").arg(field->FieldName()));
    stream->seek(0);
    return stream;
}

QByteArray TDataSet::Translate(const QByteArray& text, bool toOem) {
    QByteArray target;
    TranslateText(text, target, toOem);
    return target;
}

// ---------------------------------------------------------------- data sources

void TDataSet::AddDataSource(TDataSource* source) {
    dataSources_.push_back(source);
    // Adding or removing a source can change the largest link buffer count, so the window is
    // resized.
    UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    std::erase(dataSources_, source);
    UpdateBufferCount();
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int info) {
    // Only a change to a data field marks the record modified; calculated fields are recomputed
    // after any field change.
    if (event == deFieldChange) {
        if (field && field->FieldKind() == fkData)
            modified_ = true;
        UpdateCalcFields();
    }
    if (!ControlsDisabled()) {
        // The loop runs over a copy of the source list. While controls are disabled, only closing
        // or a layout change raises the pending event to deLayoutChange.
        for (TDataSource* source : std::vector<TDataSource*>(dataSources_))
            source->DataEvent(event, field, info);
    } else if ((event == deUpdateState && state_ == dsInactive) || event == deLayoutChange) {
        enableEvent_ = deLayoutChange;
    }
}

void TDataSet::DisableControls() {
    // The outermost level records the state and a pending deDataSetChange for EnableControls to
    // send.
    if (disableCount_ == 0) {
        disableState_ = state_;
        enableEvent_ = deDataSetChange;
    }
    ++disableCount_;
}

void TDataSet::EnableControls() {
    // An unmatched call is ignored. The last level reports a state change first, then the pending
    // event, unless either state is inactive.
    if (disableCount_ == 0)
        return;
    if (--disableCount_ > 0)
        return;
    if (disableState_ != state_)
        DataEvent(deUpdateState);
    if (disableState_ != dsInactive && state_ != dsInactive)
        DataEvent(enableEvent_);
}
