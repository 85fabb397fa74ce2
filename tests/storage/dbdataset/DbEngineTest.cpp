/*
 * Tests the second engine's memo file and its table engine below the dataset. TDBTFile is checked
 * alone: dBase IV memos carry an 8-byte prefix and either stay in their blocks or move to the
 * file's end, and the end-marked dBase III form has its own block size rules. DbEngineTest drives
 * TDbfEngine directly. MakeTable writes raw record images through a throwaway dataset's engine.
 * Open then reopens the table through the fixture's `owner` with OpenTableFile followed by
 * PublishFieldDefs, and records are read into `buffer`. Index tests build .mdx files, check them
 * with indexcheck and damage them page by page, and each use ends with CloseFiles so that
 * TPagedFile::OpenFiles is empty again.
 */
#include "DbDatasetTestSupport.h"
#include "IndexTreeCheck.h"
#include "StorageTestSupport.h"
#include "common/MessageBoxAnswerer.h"
#include "storage/dbdataset/DbDataset.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace dbdataset;
using indexcheck::Word16;
using indexcheck::Word32;
using storagetest::ReadAll;
using storagetest::WriteAll;

namespace {

// ---------------------------------------------------------------- memo file

class DbMemoTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(DbMemoTest, DBase4MemosGoToTheEndOrStayInTheirBlocks) {
    // Opened with creation, a new memo file is a lone 512-byte header whose first word, the next
    // free block, is 1.
    TFileRef<TDBTFile> memo(new TDBTFile(Path("m.dbt"), 0, true, false, 3));
    QByteArray file = ReadAll(Path("m.dbt"));
    ASSERT_EQ(file.size(), 512);
    EXPECT_EQ(Word32(file, 0), 1);
    EXPECT_EQ(file.mid(4), QByteArray(508, '\0')); // no name, no block size word
    EXPECT_FALSE(memo->DBase3());
    EXPECT_EQ(memo->BlockSize(), 512);

    const QByteArray first(510, 'a');
    EXPECT_EQ(memo->WriteMemo(0, 0, first), 1u); // 518 bytes with the prefix: blocks 1 and 2
    EXPECT_EQ(memo->NextFreeBlock(), 3u);
    file = ReadAll(Path("m.dbt"));
    EXPECT_EQ(Word32(file, 0), 3);
    EXPECT_EQ(file.mid(512, 4), QByteArray("\xFF\xFF\x08\x00", 4));
    // The length word counts the 8-byte prefix too: 510 + 8 = 518.
    EXPECT_EQ(Word32(file, 516), 518);
    EXPECT_EQ(memo->ReadMemo(1), first);

    const QByteArray shorter(400, 'b');
    // WriteMemo takes the memo's block and the old text's length; a text that fits the old blocks
    // is written over them and keeps block 1.
    EXPECT_EQ(memo->WriteMemo(1, first.size(), shorter), 1u);
    EXPECT_EQ(Word32(ReadAll(Path("m.dbt")), 0), 3); // header untouched
    EXPECT_EQ(memo->ReadMemo(1), shorter);
    const QByteArray longer(1100, 'c');
    // 1100 + 8 = 1108 bytes need three blocks but the old memo had two, so the text moves to the
    // end: blocks 3 to 5, next free 6.
    EXPECT_EQ(memo->WriteMemo(1, shorter.size(), longer), 3u);
    EXPECT_EQ(memo->NextFreeBlock(), 6u);
    EXPECT_EQ(memo->ReadMemo(3), longer);
    // An empty text gives block 0, which reads as empty; the blocks at 3 are left as they were, as
    // the read after reopening shows.
    EXPECT_EQ(memo->WriteMemo(3, longer.size(), QByteArray()), 0u);
    EXPECT_EQ(memo->ReadMemo(0), QByteArray());

    // A next free block that points into existing memos does not make a new memo overwrite
    // them; a length word the file does not back is damaged: the text ends at its end mark.
    memo.reset();
    // The closed file is patched: next free block 2, which lies inside memo 1, and the second byte
    // of memo 3's length word raised, turning 1108 (0x454) into 0x7054, far beyond the file's six
    // blocks.
    file = ReadAll(Path("m.dbt"));
    file[0] = 2;
    file[3 * 512 + 5] = char(0x70);
    WriteAll(Path("m.dbt"), file);
    memo = TFileRef<TDBTFile>(new TDBTFile(Path("m.dbt"), 0, false, false, 5));
    EXPECT_EQ(memo->ReadMemo(3), longer);
    // The new memo goes to block 6, the file's real end, not to the header's 2, so memo 1 stays
    // intact.
    EXPECT_EQ(memo->WriteMemo(0, 0, "new"), 6u);
    EXPECT_EQ(memo->ReadMemo(1), shorter);
    // A block beyond the file reads as empty.
    EXPECT_EQ(memo->ReadMemo(99), QByteArray());
}

TEST_F(DbMemoTest, BlockSizesAndTheDBase3Form) {
    // Writes a two-block header with next free block 1 and the block size word little-endian at
    // bytes 20 and 21.
    auto withWord = [&](int word) {
        QByteArray header(1024, '\0');
        header[0] = 1;
        header[20] = char(word & 0xFF);
        header[21] = char(word >> 8);
        WriteAll(Path("w.dbt"), header);
    };
    withWord(1024);
    {
        TFileRef<TDBTFile> m(new TDBTFile(Path("w.dbt"), 0, false, false, 3));
        // A word that is a multiple of 128 is taken as the block size.
        EXPECT_EQ(m->BlockSize(), 1024);
    }
    withWord(1000); // not a multiple of 128: 512, and so it is written back
    {
        TFileRef<TDBTFile> m(new TDBTFile(Path("w.dbt"), 0, false, false, 3));
        EXPECT_EQ(m->BlockSize(), 512);
        m->WriteMemo(0, 0, "x");
        EXPECT_EQ(Word16(ReadAll(Path("w.dbt")), 20), 512);
    }
    withWord(1024); // the dBase III form of level-2 tables keeps 512
    TFileRef<TDBTFile> m(new TDBTFile(Path("w.dbt"), 0, false, false, 2));
    EXPECT_TRUE(m->DBase3());
    EXPECT_EQ(m->BlockSize(), 512);

    const QByteArray full(512, 'f');
    // 512 bytes fill a block, so the 0x1A pair that ends the text falls at the start of the next
    // one, block b + 1.
    const quint32 b = m->WriteMemo(0, 0, full);
    EXPECT_EQ(ReadAll(Path("w.dbt")).mid(qsizetype(b + 1) * 512, 2), "\x1A\x1A");
    EXPECT_EQ(m->ReadMemo(b), full);
    // An end mark that straddles two blocks, and a NUL, end a text too.
    QByteArray file = ReadAll(Path("w.dbt"));
    // `at` is the file's end, so at / 512 is the first block appended below: 511 'g' and a 0x1A,
    // then a block opening with the second 0x1A, then a text cut by a NUL.
    const qsizetype at = file.size();
    file += QByteArray(511, 'g') + "\x1A" + "\x1A" + QByteArray(511, '\0');
    file += QByteArray("short\0rest", 10) + QByteArray(502, '\0');
    WriteAll(Path("w.dbt"), file);
    // The pair across the block edge ends the text after 511 bytes; the NUL ends the next text at
    // "short".
    EXPECT_EQ(m->ReadMemo(quint32(at / 512)), QByteArray(511, 'g'));
    EXPECT_EQ(m->ReadMemo(quint32(at / 512) + 2), "short");
}

// ---------------------------------------------------------------- engine

class DbEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both globals are set before each test, and the default folder lets the bare names used
        // in the damaged-index test, such as names.dbf, resolve into the temporary folder.
        TrimFieldStrings = true;
        SetDefaultFolder(dir.path() + "/");
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A table of a name and a count field with the given records; "*" before a name marks
    // the record deleted.
    void MakeTable(const QString& name, const QStringList& names) {
        // A throwaway dataset owns the engine that makes the table, so the fixture's owner is
        // still unopened afterwards.
        TDbDataset owner;
        TDbfEngine& e = owner.Engine();
        TDbfFieldDefs defs;
        defs.AddFieldDef("NAME", ftString, 10, false);
        defs.AddFieldDef("COUNT", ftInteger, 5, false);
        // Creation is allowed: the file is made with NAME of 10 and COUNT of 5.
        e.OpenTableFile(defs, Path(name), 0, true, false);
        e.PublishFieldDefs(defs);
        for (int i = 0; i < names.size(); ++i) {
            // Each record image starts blank; byte 0 is the deletion flag, set to '*' for marked
            // names.
            QByteArray image(e.DbfFile()->RecordSize(), ' ');
            QString n = names[i];
            if (n.startsWith('*')) {
                image[0] = '*';
                n.remove(0, 1);
            }
            e.DbfFile()->SetFieldText(0, n, image.data());
            // COUNT holds the record number, 1 for the first record.
            const qint32 count = i + 1;
            e.DbfFile()->SetFieldValue(1, ftInteger, &count, image.data());
            e.AppendRecord(image.constData());
        }
        // Closing writes the header with the count of the records appended, as the shared-table
        // test shows.
        e.CloseFiles();
    }
    TDbfEngine& Open(const QString& name) {
        TDbfFieldDefs defs;
        // No definitions and no creation: the file's own fields fill defs, as the shared-table
        // test checks.
        owner.Engine().OpenTableFile(defs, Path(name), 0, false, false);
        owner.Engine().PublishFieldDefs(defs);
        owner.Engine().Active = true; // opened whole, as the dataset says when it is
        // buffer holds one record image for ReadVisibleRecord and Name.
        buffer = QByteArray(owner.Engine().GetRecordSize(), ' ');
        return owner.Engine();
    }
    QString Name() {
        QString text;
        owner.Engine().DbfFile()->GetFieldText(0, buffer.constData(), text);
        return text;
    }
    // Reads forward until ReadVisibleRecord gives anything but grOK, so an error on a record ends
    // the list as well.
    QStringList Next(TDbfEngine& e) {
        QStringList out;
        while (e.ReadVisibleRecord(buffer.data(), gmNext, false) == grOK)
            out << Name();
        return out;
    }

    QTemporaryDir dir;
    MessageBoxAnswerer boxes;
    TDbDataset owner;
    QByteArray buffer;
};

TEST_F(DbEngineTest, DeletedRecordsArePassedOverUnlessShown) {
    MakeTable("three.dbf", {"one", "*two", "three"});
    TDbfEngine& e = Open("three.dbf");
    EXPECT_EQ(Next(e), QStringList({"one", "three"}));
    EXPECT_EQ(e.PhysicalCursor()->RecNo, 4); // after the last record
    e.ShowDeleted = true;
    // First rewinds the cursor so the deleted record can be read this time.
    e.Cursor()->First();
    EXPECT_EQ(Next(e), QStringList({"one", "two", "three"}));
    e.ShowDeleted = false;
    e.Cursor()->SetPhysicalRecNo(2);
    // Standing on deleted record 2 while deleted records are hidden, gmCurrent reports grError
    // instead of moving.
    EXPECT_EQ(e.ReadVisibleRecord(buffer.data(), gmCurrent, false), grError);
    e.Cursor()->SetPhysicalRecNo(3);
    // gmPrior from record 3 passes over deleted record 2 to record 1; another step gives grBOF.
    EXPECT_EQ(e.ReadVisibleRecord(buffer.data(), gmPrior, false), grOK);
    EXPECT_EQ(Name(), "one");
    EXPECT_EQ(e.ReadVisibleRecord(buffer.data(), gmPrior, false), grBOF);
    e.CloseFiles();

    MakeTable("empty.dbf", {});
    TDbfEngine& empty = Open("empty.dbf");
    // On an empty table every direction gives grEOF and RecNo stays 0.
    for (TGetMode mode : {gmNext, gmPrior, gmCurrent})
        EXPECT_EQ(empty.ReadVisibleRecord(buffer.data(), mode, false), grEOF);
    EXPECT_EQ(empty.PhysicalCursor()->RecNo, 0);
}

TEST_F(DbEngineTest, EnginesShareOneTableFileAndEachClosingWritesTheHeader) {
    MakeTable("shared.dbf", {"a"});
    TDbfEngine& first = Open("shared.dbf");
    TDbDataset other;
    TDbfFieldDefs defs;
    // Opened with other definitions and creation allowed: the table is taken as it is.
    defs.AddFieldDef("OTHER", ftString, 3, false);
    // Same path: the engine reuses the open file object, and defs is replaced by the table's two
    // fields, so OTHER is dropped.
    other.Engine().OpenTableFile(defs, Path("shared.dbf"), 0, true, false);
    other.Engine().Active = true;
    EXPECT_EQ(other.Engine().DbfFile(), first.DbfFile());
    ASSERT_EQ(defs.Count(), 2);
    EXPECT_EQ(defs.Items(0)->Name(), "NAME");

    QByteArray image(first.GetRecordSize(), ' ');
    // The image is sized by the first engine's record size, which is the same file's.
    other.Engine().AppendRecord(image.constData());
    // Closing one engine writes the count 2 while the file stays open for the other.
    first.CloseFiles();
    EXPECT_EQ(Word32(ReadAll(Path("shared.dbf")), 4), 2);
    EXPECT_NE(TPagedFile::FindOpenFile(Path("shared.dbf")), nullptr);
    other.Engine().AppendRecord(image.constData());
    other.Engine().CloseFiles();
    EXPECT_EQ(Word32(ReadAll(Path("shared.dbf")), 4), 3);
    // The last close writes the count 3 and releases the file.
    EXPECT_TRUE(TPagedFile::OpenFiles().empty());
}

TEST_F(DbEngineTest, ATableThatCannotBeMadeLeavesNoFile) {
    TDbfFieldDefs none;
    // A table with no fields cannot be made: EDbfFileError, no file and nothing left open.
    EXPECT_THROW(owner.Engine().OpenTableFile(none, Path("none.dbf"), 0, true, false),
                 EDbfFileError);
    EXPECT_FALSE(QFileInfo::exists(Path("none.dbf")));
    EXPECT_TRUE(TPagedFile::OpenFiles().empty());
    owner.Engine().CloseFiles();
    // Without creation, a missing table throws.
    EXPECT_THROW(Open("missing.dbf"), Exception);
}

TEST_F(DbEngineTest, FieldDefinitionsArePublishedForTheDataset) {
    TDbfFieldDefs defs;
    defs.AddFieldDef("NAME", ftString, 30, false);
    // PRICE (10, 2) is published as ftFloat with size 0; only the string keeps its size.
    storagetest::AddNumberField(defs, "PRICE", 10, 2);
    defs.AddFieldDef("DAY", ftDate, 0, false);
    defs.AddFieldDef("NOTE", ftMemo, 0, false);
    owner.Engine().OpenTableFile(defs, Path("defs.dbf"), 0, true, false);
    owner.Engine().PublishFieldDefs(defs);
    const TFieldDefs& published = owner.TDataSet::FieldDefs();
    ASSERT_EQ(published.Count(), 4);
    const std::pair<TFieldType, int> expected[] = {
        {ftString, 30}, {ftFloat, 0}, {ftDate, 0}, {ftMemo, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(published.Items(i)->DataType(), expected[i].first) << i;
        EXPECT_EQ(published.Items(i)->Size(), expected[i].second) << i;
        EXPECT_FALSE(published.Items(i)->Required());
    }
    // A table made by this open takes the memo form its version byte will give it: the
    // memos written now read the same when the table is opened again.
    owner.Engine().OpenMemoFile(Path("defs.dbf"), 0, true, false);
    EXPECT_FALSE(owner.Engine().MemoFile()->DBase3());
    EXPECT_TRUE(QFileInfo::exists(Path("defs.dbt")));
    owner.Engine().CloseFiles();
}

TEST_F(DbEngineTest, IndexesAreBuiltFromEveryRecordAndSelectedByTheirRegisteredName) {
    MakeTable("idx.dbf", {"pear", "*apple", "fig", "Apple"});
    TDbfEngine& e = Open("idx.dbf");
    // The field name is given in lower case while the index is keyed on NAME; every record,
    // deleted ones too, gets a key.
    e.OpenIndexFile(Path("idx.mdx"), "name", 0, 1, false);
    ASSERT_EQ(e.IndexCursors().size(), 1u);
    TIndexCursor* index = e.IndexCursors()[0].get();
    EXPECT_EQ(index->IndexFile()->KeyFieldName(), "NAME");
    // The file registered under the upper-cased name; any other spelling is physical order.
    e.SelectIndex(Path("idx.mdx"));
    EXPECT_EQ(e.Cursor(), e.PhysicalCursor());
    e.SelectIndex(Path("idx.mdx").toUpper());
    EXPECT_EQ(e.Cursor(), index);
    EXPECT_EQ(e.IndexNo(), 0);

    e.ShowDeleted = true; // the deleted apple has its key too
    e.Cursor()->First();
    // Keys compare without letter case and equal keys keep record order: the deleted apple (record
    // 2) stands before Apple (record 4).
    EXPECT_EQ(Next(e), QStringList({"apple", "Apple", "fig", "pear"}));
    e.ShowDeleted = false;
    e.Cursor()->First();
    EXPECT_EQ(Next(e), QStringList({"Apple", "fig", "pear"}));

    // Appending adds the key to every index and puts the physical cursor on the new record.
    QByteArray image(e.GetRecordSize(), ' ');
    e.DbfFile()->SetFieldText(0, "banana", image.data());
    e.AppendRecord(image.constData());
    // The new record is record 5, and the selected index cursor stays selected.
    EXPECT_EQ(e.PhysicalCursor()->RecNo, 5);
    EXPECT_EQ(e.Cursor(), index);
    e.Cursor()->First();
    EXPECT_EQ(Next(e), QStringList({"Apple", "banana", "fig", "pear"}));

    // Updating the record the cursor stands on moves its key.
    e.Cursor()->First();
    e.ReadVisibleRecord(buffer.data(), gmNext, false);
    ASSERT_EQ(Name(), "Apple");
    // Changing the key of the record under the cursor and calling UpdateRecord moves its key from
    // first to last.
    e.DbfFile()->SetFieldText(0, "zucchini", buffer.data());
    e.UpdateRecord(buffer.constData());
    e.Cursor()->First();
    EXPECT_EQ(Next(e), QStringList({"banana", "fig", "pear", "zucchini"}));
    e.CloseFiles();

    // Opened again, the existing index is used as it is.
    TDbfEngine& again = Open("idx.dbf");
    // The field name passed is not used when the index file exists; its stored key field NAME
    // stays.
    again.OpenIndexFile(Path("idx.mdx"), "ignored", 0, 1, false);
    again.SelectIndex(Path("idx.mdx").toUpper());
    again.Cursor()->First();
    EXPECT_EQ(Next(again), QStringList({"banana", "fig", "pear", "zucchini"}));
    again.CloseFiles();
}

// A new index is laid out in one pass: over 2,000 records of few keys in both letter cases (28
// keys a page, three levels) it is a sound tree in key and record order, and it takes more
// keys through splits of its full pages.
TEST_F(DbEngineTest, ANewIndexOfManyRecordsIsASoundTreeThatTakesMoreKeys) {
    // A fixed seed gives the same 2,000 names on each run: 40 words, each in upper or lower case.
    std::mt19937 random(7);
    auto word = [&] {
        QString w = QString("k%1").arg(random() % 40);
        return random() % 2 ? w.toUpper() : w;
    };
    QStringList names;
    for (int i = 0; i < 2000; ++i)
        names << word();
    MakeTable("many.dbf", names);
    TDbfEngine& e = Open("many.dbf");
    e.OpenIndexFile(Path("many.mdx"), "NAME", 0, 1, false);
    auto expectModel = [&] {
        QList<indexcheck::TLeafEntry> model;
        // Keys are padded to the 10-byte field, and record numbers start at 1.
        for (int i = 0; i < names.size(); ++i)
            model.append({indexcheck::Key(names[i].toLatin1(), 10), i + 1});
        // stable_sort keeps record order among keys that are equal once case is folded, the order
        // the index must keep.
        std::stable_sort(model.begin(), model.end(), [](const auto& a, const auto& b) {
            return indexcheck::Folded(a.key) < indexcheck::Folded(b.key);
        });
        const QByteArray file = ReadAll(Path("many.mdx"));
        // The root page comes from the header's first word; 10 is the key length.
        const indexcheck::TTreeReport report = indexcheck::CheckTree(file, Word32(file, 0), 10);
        EXPECT_EQ(report.problem, "");
        // With (512 − 4) / 18 = 28 entries a page, 2,000 keys need at least 72 leaves, more than
        // one page can name, so a level stands between the leaves and the root.
        EXPECT_EQ(report.depth, 3);
        EXPECT_EQ(report.leaves, model);
    };
    expectModel();
    // The 300 appends go through AppendRecord one by one, so the tree grows by splits and must
    // still match the model.
    for (int i = 0; i < 300; ++i) {
        QByteArray image(e.GetRecordSize(), ' ');
        names << word();
        e.DbfFile()->SetFieldText(0, names.last(), image.data());
        e.AppendRecord(image.constData());
    }
    expectModel();
    e.CloseFiles();
}

TEST_F(DbEngineTest, IndexesThatCannotServeTheTableAreRefused) {
    MakeTable("t.dbf", {"a", "b"});
    // Opens the table, tries the index on `field`, closes and checks that nothing is left open;
    // returns the error's text or "opened".
    auto message = [&](const QString& file, const QString& field) -> QString {
        TDbfEngine& e = Open("t.dbf");
        QString text = "opened";
        try {
            e.OpenIndexFile(Path(file), field, 0, 1, false);
        } catch (const EDbfEngineError& ex) {
            text = ex.Message;
        }
        e.CloseFiles();
        EXPECT_TRUE(TPagedFile::OpenFiles().empty());
        return text;
    };
    // A field the table lacks refuses a new index, and no file is made.
    EXPECT_EQ(message("x.mdx", "NOPE"), "Cannot create index based on field \"NOPE\"");
    EXPECT_FALSE(QFileInfo::exists(Path("x.mdx")));

    // An existing index whose field the table lacks, or whose keys are not its field's size.
    EXPECT_EQ(message("count.mdx", "COUNT"), "opened");
    QByteArray bytes = ReadAll(Path("count.mdx"));
    // Bytes from 24 of the index header hold its key field name; renaming it to GONE names a field
    // the table lacks.
    bytes.replace(24, 6, QByteArray("GONE\0\0", 6));
    WriteAll(Path("gone.mdx"), bytes);
    EXPECT_EQ(message("gone.mdx", "NAME"), "Index based on unknown field \"GONE\"");
    bytes = ReadAll(Path("count.mdx"));
    // Renamed to NAME, the 5-byte COUNT keys no longer fit the 10-byte field.
    bytes.replace(24, 6, QByteArray("NAME\0\0", 6));
    WriteAll(Path("size.mdx"), bytes);
    EXPECT_EQ(message("size.mdx", "NAME"),
              "The index file \"" + Path("size.mdx") +
                  "\" does not fit the field \"NAME\": its keys have 5 bytes, the field 10.");
}

// Whatever the damage, the dataset refuses the index by name, reading or appending, and never
// writes it. 70 names, 28 keys a page: leaves under a root.
TEST_F(DbEngineTest, ADamagedIndexIsRefusedByNameAndNeverWritten) {
    QStringList names;
    // 37 and 70 share no factor, so i * 37 % 70 gives each of 0 to 69 once, in scrambled order:
    // name00, name37, name04 and so on.
    for (int i = 0; i < 70; ++i)
        names << QString("name%1").arg(i * 37 % 70, 2, 10, QChar('0'));
    MakeTable("names.dbf", names);
    // The index is built once here; each case below starts from this sound copy.
    Open("names.dbf").OpenIndexFile(Path("names.mdx"), "NAME", 0, 1, false);
    owner.Engine().CloseFiles();
    // Opens the table in the index's order, appends a record and walks it; the error's text,
    // or how many records were shown.
    auto use = [&]() -> QString {
        TDbDataset d;
        d.SetTableName("names.dbf");
        TDbfIndexDef* def = d.Indexes().Add();
        def->SetIndexFile("names.mdx");
        def->SetSortField("NAME");
        d.SetIndexName("names.mdx");
        d.SetOpenMode(omNormal);
        try {
            d.Open();
            d.Append();
            d.FieldByName("NAME")->SetAsString("added");
            d.Post();
            int shown = 0;
            // Counts records with a name; the sound index shows the 70 records plus the appended
            // one.
            for (d.First(); !d.Eof(); d.Next())
                shown += !d.FieldByName("NAME")->AsString().isEmpty();
            return QString("%1 shown").arg(shown);
        } catch (const EDbfEngineError& e) {
            return e.Message;
        }
    };
    const QString table = Path("names.dbf");
    const QString index = Path("names.mdx");
    const QByteArray records = ReadAll(table);
    const QByteArray sound = ReadAll(index);
    // Word 0 of the index is its root page; the page count leaves out the header page.
    const int root = Word32(sound, 0);
    const int pages = int(sound.size() / 512 - 1);
    ASSERT_GT(root, 1);
    // A page starts with a 4-byte entry count, then 18-byte entries of child page, record number
    // and 10-byte key; +18 reaches the second entry's child.
    const int leaf = Word32(sound, root * 512 + 4 + 18); // the root's second child
    const qsizetype firstLeafEntry = qsizetype(leaf) * 512 + 4;
    auto put32 = [](QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); };

    const std::pair<const char*, std::function<void(QByteArray&)>> cases[] = {
        {"a root far beyond the file", [&](QByteArray& b) { put32(b, 0, 0x7FFFFFFF); }},
        {"a page counter beyond the file", [&](QByteArray& b) { put32(b, 4, 0x7FFFFFF0); }},
        {"a page two entries name",
         [&](QByteArray& b) { put32(b, root * 512 + 4 + 18, Word32(sound, root * 512 + 4)); }},
        {"a child beyond the file's end",
         [&](QByteArray& b) { put32(b, root * 512 + 4 + 18, quint32(pages + 3)); }},
        {"a leaf that names a child: an uneven depth",
         [&](QByteArray& b) { put32(b, firstLeafEntry, 1); }},
        {"a leaf of garbage",
         [&](QByteArray& b) { b.replace(leaf * 512, 512, QByteArray(512, '\xA5')); }},
        {"a record number 0", [&](QByteArray& b) { put32(b, firstLeafEntry + 4, 0); }},
        {"a record beyond the table", [&](QByteArray& b) { put32(b, firstLeafEntry + 4, 71); }},
        {"keys out of order", [&](QByteArray& b) { b[firstLeafEntry + 8] = 'z'; }},
        // Pages that hide records without showing any twice.
        {"a root that names a leaf", [&](QByteArray& b) { put32(b, 0, quint32(leaf)); }},
        {"a root one child short", [&](QByteArray& b) { put32(b, root * 512, 1); }},
        {"a last leaf one key short",
         [&](QByteArray& b) {
             // 70 keys at 28 a page give three leaves (28, 28, 14), so the root's third entry
             // names the last one.
             const int last = Word32(sound, root * 512 + 4 + 2 * 18);
             put32(b, last * 512, Word32(sound, last * 512) - 1);
         }},
    };
    // The sound index shows all 70 records and the appended one.
    EXPECT_EQ(use(), "71 shown");
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        QByteArray damaged = sound;
        damage(damaged);
        // The table is restored each time because the sound run appended a record.
        WriteAll(table, records);
        WriteAll(index, damaged);
        EXPECT_EQ(use(), "The index file \"" + index + "\" is damaged.");
        // The refused index must still be byte for byte the damaged copy written.
        EXPECT_EQ(ReadAll(index), damaged);
    }
    EXPECT_TRUE(TPagedFile::OpenFiles().empty());
}

TEST_F(DbEngineTest, KeysLongerThanASplitAllowsAreRefusedBeforeAnythingIsWritten) {
    TDbfFieldDefs defs;
    defs.AddFieldDef("LONG", ftString, 161, false);
    owner.Engine().OpenTableFile(defs, Path("long.dbf"), 0, true, false);
    owner.Engine().PublishFieldDefs(defs);
    try {
        // A 161-byte field is one byte over the 160 a key may have; the refusal comes before any
        // index file is made.
        owner.Engine().OpenIndexFile(Path("long.mdx"), "LONG", 0, 1, false);
        FAIL() << "an index of 161-byte keys was made";
    } catch (const EDbfEngineError& e) {
        EXPECT_EQ(e.Message.toStdString(),
                  "Cannot create index based on field \"LONG\": its 161 bytes are "
                  "more than the 160 an index key can have.");
    }
    EXPECT_FALSE(QFileInfo::exists(Path("long.mdx")));
    owner.Engine().CloseFiles();
}

} // namespace
