/*
 * Exercises TDbTable end to end against real files in a temporary folder. Each test starts from
 * the fixture's empty items table, which the dataset itself creates. It fills the table through
 * Append and Post, then checks the dataset's view (navigation, filters, memos, bookmarks) and the
 * raw bytes on disk read through ReadAll and RecordBytes. The byte offsets follow from the item
 * layout: a 225-byte header (a 32-byte fixed part, six 32-byte field descriptors and one
 * terminator byte), then 651-byte records. Many tests also check that TPagedFile's open-file count
 * is back to zero after closing, and that read-only or failed opens leave the files unchanged.
 */
#include "storage/dbtable/DbTable.h"
#include "DbTableTestSupport.h"
#include "StorageTestSupport.h"
#include "common/MessageBoxAnswerer.h"
#include "framework/data/BlobStream.h"
#include "framework/data/DataSource.h"
#include "framework/data/Fields.h"
#include "framework/dbcontrols/DBGrid.h"
#include "storage/project/ItemTableFields.h"

#include <QApplication>
#include <QDate>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace dbtable;
using namespace storagetest;

namespace {

// One row of the item table as plain texts, in the table's field order, so a test can list whole
// rows in one brace list.
struct Item {
    QString group, caption, descriptor, comments, picture, file;
};

// The item table as the windows hold it: six persistent fields in table order.
void AddItemFields(TDbTable& t) {
    AddItemTableFields(t);
}

// Callers put the dataset into Append, Insert or Edit state first, since these values only reach
// the file on the following Post.
void SetItem(TDbTable& t, const Item& i) {
    t.FieldByName("GROUP")->SetAsString(i.group);
    t.FieldByName("CAPTION")->SetAsString(i.caption);
    t.FieldByName("DESCRIPTOR")->SetAsString(i.descriptor);
    t.FieldByName("COMMENTS")->SetAsString(i.comments);
    t.FieldByName("PICTURE")->SetAsString(i.picture);
    t.FieldByName("FILE")->SetAsString(i.file);
}

// Every test starts with a closed, empty items table already on disk; boxes collects the message
// boxes the table raises, so tests can check their text.
class DbTableTest : public ::testing::Test {
protected:
    // A new item table "items.dbf" in the test's folder, made through the dataset.
    void SetUp() override {
        // The table name "items" resolves to items.dbf in this folder, so path names the same file
        // the dataset writes and the tests read raw.
        path = dir.filePath("items.dbf");
        Prepare(table);
        table.CreateTable();
    }
    // Fields are added only when the dataset has none, so a dataset that already carries fields
    // keeps them; the folder and name are always reset.
    void Prepare(TDbTable& t, const QString& name = "items") {
        if (t.FieldCount() == 0)
            AddItemFields(t);
        t.SetRunTimePath(dir.path());
        t.SetTableName(name);
    }
    // Leaves the table closed, so callers that read raw bytes or reopen the table see what Post
    // and Close wrote.
    void Fill(const QList<Item>& items) {
        table.Open();
        for (const Item& i : items) {
            table.Append();
            SetItem(table, i);
            table.Post();
        }
        table.Close();
    }
    // Five rows in group "grp01" with captions "Item 1" to "Item 5" and memos "memo 1" to "memo
    // 5", which later tests look for.
    void FillFive() {
        QList<Item> items;
        for (int i = 1; i <= 5; ++i)
            items.append({"grp01", QString("Item %1").arg(i), "d", QString("memo %1").arg(i),
                          "p.bmp", "f.exe"});
        Fill(items);
    }
    // Raw bytes of zero-based record n: the 225-byte header, then 651 bytes per record (1 flag
    // byte + 20 + 120 + 180 + 10 + 160 + 160). For example, n = 1 is record number 2 and starts at
    // byte 876.
    QByteArray RecordBytes(int n) { return ReadAll(path).mid(225 + n * 651, 651); }

    QTemporaryDir dir;
    MessageBoxAnswerer boxes;
    QString path;
    TDbTable table;
};

} // namespace

TEST_F(DbTableTest, CreatesTheItemTableAndAnEmptyTableHasNoRecords) {
    const QByteArray file = ReadAll(path);
    // 226 bytes is the 225-byte header plus one end-of-file byte and no records; bytes 8–9 and
    // 10–11 hold the header and record lengths, low byte first.
    ASSERT_EQ(file.size(), 226);
    EXPECT_EQ(quint8(file[0]), 0x8B);
    EXPECT_EQ(quint8(file[8]) | quint8(file[9]) << 8, 225);
    EXPECT_EQ(quint8(file[10]) | quint8(file[11]) << 8, 651);
    // A new memo file holds just its 512-byte header block.
    EXPECT_EQ(ReadAll(dir.filePath("items.dbt")).size(), 512);
    EXPECT_EQ(TDbTable::ComponentInfo(), "TDbDataset V3.7");

    table.Open();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Bof());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecordCount(), 0);
    table.Last();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_THROW(table.CreateTable(), EDatabaseError); // only while closed
    table.Close();
    // Closing the only dataset releases every paged file it opened.
    EXPECT_EQ(TPagedFile::OpenFileCount(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DbTableTest, PathsResolveAgainstTheRunTimeFolder) {
    TDbTable t;
    t.SetRunTimePath(dir.path());
    t.SetTableName("qor.txt");
    // The given extension is replaced: each of the three files gets its own.
    EXPECT_EQ(QFileInfo(t.TablePaths().Table).fileName(), "qor.dbf");
    EXPECT_EQ(QFileInfo(t.TablePaths().Memo).fileName(), "qor.dbt");
    EXPECT_EQ(QFileInfo(t.TablePaths().Index).fileName(), "qor.mdx");
    // The table's own extension keeps its spelling; one in capitals gives the others theirs.
    t.SetTableName("ITEMS.DBF");
    EXPECT_EQ(QFileInfo(t.TablePaths().Table).fileName(), "ITEMS.DBF");
    EXPECT_EQ(QFileInfo(t.TablePaths().Memo).fileName(), "ITEMS.DBT");
    EXPECT_EQ(QFileInfo(t.TablePaths().Index).fileName(), "ITEMS.MDX");
    WriteAll(dir.filePath("ITEMS.dbt"), ""); // other programs spell it either way
    EXPECT_EQ(QFileInfo(t.TablePaths().Memo).fileName(), "ITEMS.dbt");
    t.SetTableName("Items.Dbf");
    EXPECT_EQ(QFileInfo(t.TablePaths().Table).fileName(), "Items.Dbf");
    EXPECT_EQ(QFileInfo(t.TablePaths().Memo).fileName(), "Items.dbt");
    t.SetTableName("my.tables/qor");
    EXPECT_EQ(QFileInfo(t.TablePaths().Table).fileName(), "qor.dbf");
    t.SetTableName(path); // an absolute name ignores the folder
    t.SetRunTimePath("elsewhere");
    EXPECT_EQ(t.TablePaths().Table, QDir::toNativeSeparators(path));

    // Opening a missing table fails with the resolved path in the message, and the failed open
    // does not create the file.
    t.SetTableName("missing");
    t.SetRunTimePath(dir.path());
    try {
        t.Open();
        FAIL() << "opened a missing table";
    } catch (const EBinaryDataSetError& e) {
        EXPECT_EQ(e.Message, "Open: Table file not found : " + t.TablePaths().Table);
    }
    EXPECT_FALSE(t.Active());
    EXPECT_FALSE(QFileInfo::exists(t.TablePaths().Table));

    // A table made under a name in capitals opens again under that name.
    AddItemTableFields(t);
    t.SetTableName("CAPS.DBF");
    t.CreateTable();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("CAPS.DBF")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("CAPS.DBT")));
    t.Open();
    EXPECT_EQ(t.FieldCount(), 6);
    t.Close();
}

TEST_F(DbTableTest, AppendEditCancelAndReopen) {
    FillFive();
    // Five records: 225 + 3255 + 1 = 3481 bytes.
    EXPECT_EQ(ReadAll(path).size(), 225 + 5 * 651 + 1);

    table.Open();
    EXPECT_EQ(table.RecordCount(), 5);
    QList<int> recNos;
    EXPECT_EQ(Shown(table, &recNos),
              QStringList({"Item 1", "Item 2", "Item 3", "Item 4", "Item 5"}));
    EXPECT_EQ(recNos, QList<int>({1, 2, 3, 4, 5}));

    // Record number 2 is zero-based RecordBytes(1).
    table.SetRecNo(2);
    EXPECT_EQ(Caption(table), "Item 2");
    table.Edit();
    table.FieldByName("CAPTION")->SetAsString("changed");
    // Cancel drops the edited buffer, so both the field and the file keep the old caption.
    table.Cancel();
    EXPECT_EQ(Caption(table), "Item 2");
    EXPECT_TRUE(RecordBytes(1).contains("Item 2"));

    table.Edit();
    table.FieldByName("CAPTION")->SetAsString("changed");
    table.FieldByName("FILE")->SetAsString(QString(200, 'x')); // cut to its 160 characters
    table.Post();
    // Post leaves the cursor on the edited record instead of moving it.
    EXPECT_EQ(table.RecNo(), 2);
    const QByteArray second = RecordBytes(1);
    // CAPTION starts at byte 21 (flag byte + 20 of GROUP); FILE starts at byte 491 (21 + 120 + 180
    // + 10 + 160).
    EXPECT_EQ(second.mid(21, 7), "changed");
    EXPECT_EQ(second.mid(491, 160), QByteArray(160, 'x'));
    table.Close();

    // Reopening finds the records as they were written.
    table.Open();
    EXPECT_EQ(Shown(table), QStringList({"Item 1", "changed", "Item 3", "Item 4", "Item 5"}));
    table.Close();
    EXPECT_EQ(TPagedFile::OpenFileCount(), 0);
}

// Insert at the first record still appends; no records are moved.
TEST_F(DbTableTest, InsertedRecordsGoToTheEndOfTheFile) {
    FillFive();
    table.Open();
    table.First();
    table.Insert();
    SetItem(table, {"grp02", "inserted", "", "", "", ""});
    table.Post();
    EXPECT_EQ(table.RecNo(), 6);
    EXPECT_EQ(Caption(table), "inserted");
    table.Close();
    const QByteArray file = ReadAll(path);
    // Byte 4 of the header holds the record count, here 6.
    EXPECT_EQ(quint8(file[4]), 6); // the header counts it
    EXPECT_EQ(file.size(), 225 + 6 * 651 + 1);
    EXPECT_EQ(quint8(file.back()), 0x1A);
    // The leading space is the flag byte of a record that is not deleted, followed by GROUP.
    EXPECT_TRUE(RecordBytes(5).startsWith(" grp02"));
    EXPECT_TRUE(RecordBytes(0).contains("Item 1"));
}

// Delete only sets the flag byte to '*', so RecordCount still counts five, and the hidden record
// keeps its data.
TEST_F(DbTableTest, DeletedRecordsStayInTheFileAndShowOnlyWhenAsked) {
    FillFive();
    table.Open();
    table.SetRecNo(3);
    table.Delete();
    EXPECT_EQ(RecordBytes(2)[0], '*');
    EXPECT_TRUE(RecordBytes(2).contains("Item 3"));
    EXPECT_EQ(table.RecordCount(), 5);
    QList<int> recNos;
    EXPECT_EQ(Shown(table, &recNos).size(), 4);
    EXPECT_EQ(recNos, QList<int>({1, 2, 4, 5}));
    // A record that is not shown cannot be reached by its number either.
    EXPECT_THROW(table.SetRecNo(3), EDatabaseError);
    EXPECT_THROW(table.SetRecNo(9), EBinaryDataSetError);
    table.Close();

    // SetShowDeleted takes effect on the next Open.
    table.SetShowDeleted(true);
    table.Open();
    EXPECT_EQ(Shown(table).size(), 5);
    table.Close();
}

TEST_F(DbTableTest, BookmarksAreRecordNumbers) {
    FillFive();
    table.Open();
    table.SetRecNo(4);
    const TBookmark mark = table.GetBookmark();
    table.First();
    table.GotoBookmark(mark);
    EXPECT_EQ(Caption(table), "Item 4");
    TBookmark seven;
    // A bookmark's data is the record number in four bytes, low byte first; 7 lies beyond the five
    // records.
    seven.Data = QByteArray("\x07\0\0\0", 4);
    try {
        table.GotoBookmark(seven);
        FAIL();
    } catch (const EBinaryDataSetError& e) {
        EXPECT_EQ(e.Message, "Bookmark 7 not found");
    }
    EXPECT_FALSE(table.BookmarkValid(seven));
    EXPECT_TRUE(table.BookmarkValid(mark));
}

// The filter text is searched in every field without regard to letter case, non-ASCII letters
// included: "two" matches through DESCRIPTOR, "four" through "Grp01".
TEST_F(DbTableTest, FilterTextMatchesTheRecordInAnyLetterCase) {
    Fill({{"grp01", "one", "", "", "", ""},
          {"grp02", "two", "mentions GRP01 in its description", "", "", ""},
          {"grp02", "three", "", "", "", ""},
          {"Grp01", "four", "", "", "", ""},
          {"bücher", "five", "", "", "", ""}});
    table.SetRecordFilterText("grp01");
    table.Open();
    QList<int> recNos;
    EXPECT_EQ(Shown(table, &recNos), QStringList({"one", "two", "four"}));
    EXPECT_EQ(recNos, QList<int>({1, 2, 4}));
    EXPECT_EQ(table.RecordCount(), 5); // counts every record of the file
    table.Close();

    // An identifier with capitals still finds its group.
    table.SetRecordFilterText("Grp01");
    table.Open();
    EXPECT_EQ(Shown(table), QStringList({"one", "two", "four"}));
    table.Close();
    table.SetRecordFilterText("BÜCHER");
    table.Open();
    EXPECT_EQ(Shown(table), QStringList({"five"}));
    table.Close();

    // The text filters whatever Filtered says; Filtered adds the event.
    table.SetRecordFilterText("grp02");
    table.SetFiltered(false);
    table.OnFilterRecord = [](TDataSet* ds, bool& accept) {
        accept = ds->FieldByName("CAPTION")->AsString() != "two";
    };
    table.Open();
    // With Filtered off only the text applies; switching it on while open refilters at once and
    // adds the event, which drops "two".
    EXPECT_EQ(Shown(table), QStringList({"two", "three"}));
    table.SetFiltered(true);
    EXPECT_EQ(Shown(table), QStringList({"three"}));
    table.Close();
    // Without an event the text filter still applies, whatever Filtered says.
    table.OnFilterRecord = nullptr;
    table.Open();
    EXPECT_EQ(Shown(table), QStringList({"two", "three"}));
    table.Close();
    // When no record matches, the open table is empty.
    table.SetRecordFilterText("nothing like it");
    table.Open();
    EXPECT_TRUE(table.IsEmpty());
}

TEST_F(DbTableTest, MemosRoundTripAndCancelDiscardsThem) {
    const QString longText = QString(1100, 'm');
    Fill({{"g", "a", "", "short memo", "", ""}, {"g", "b", "", longText, "", ""}});
    // The memo field holds its block number as 10 right-aligned digits at byte 321 (21 + 120 +
    // 180). The first memo goes to block 1, after header block 0.
    EXPECT_EQ(RecordBytes(0).mid(321, 10), "         1");
    table.Open();
    table.First();
    EXPECT_EQ(table.FieldByName("COMMENTS")->AsString(), "short memo");
    table.Next();
    EXPECT_EQ(table.FieldByName("COMMENTS")->AsString(), longText);

    // Written through a blob stream, the memo is there at once and in the file after posting.
    table.First();
    table.Edit();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("COMMENTS"), bmWrite);
        stream->write("streamed");
        // Commit puts the text into the record buffer at once, before Post writes the record.
        stream->Commit();
    }
    EXPECT_EQ(table.FieldByName("COMMENTS")->AsString(), "streamed");
    table.Post();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("COMMENTS"), bmRead);
        EXPECT_EQ(stream->readAll(), "streamed");
    }

    // Cancel leaves memo file and record as they were.
    const QByteArray memoFile = ReadAll(dir.filePath("items.dbt"));
    table.Edit();
    table.FieldByName("COMMENTS")->SetAsString("discarded");
    EXPECT_EQ(table.FieldByName("COMMENTS")->AsString(), "discarded");
    table.Cancel();
    EXPECT_EQ(table.FieldByName("COMMENTS")->AsString(), "streamed");
    EXPECT_EQ(ReadAll(dir.filePath("items.dbt")), memoFile);

    // A memo given to a new record, and a cleared memo.
    table.Append();
    SetItem(table, {"g", "c", "", "new memo", "", ""});
    table.Post();
    table.First();
    table.Edit();
    // Clear makes the memo null; after Post the field reads as null.
    table.FieldByName("COMMENTS")->Clear();
    table.Post();
    EXPECT_TRUE(table.FieldByName("COMMENTS")->IsNull());
    table.Close();

    // Reopening checks that the appended memo and the long memo that ran over several blocks both
    // survived.
    table.Open();
    table.Last();
    EXPECT_EQ(table.FieldByName("COMMENTS")->AsString(), "new memo");
    table.Prior();
    EXPECT_EQ(table.FieldByName("COMMENTS")->AsString(), longText);
}

TEST_F(DbTableTest, TextIsStoredInTheOemCodePage) {
    // One byte per character is stored: the 13 characters of the caption take the 13 bytes
    // compared below.
    Fill({{"g", QString::fromUtf8("café über 5 ╬"), "", QString::fromUtf8("Grüße"), "", ""}});
    const QByteArray record = RecordBytes(0);
    EXPECT_EQ(record.mid(21, 13), QByteArray("caf\x82 \x81"
                                             "ber 5 \xCE"));
    table.Open();
    table.First();
    EXPECT_EQ(Caption(table), QString::fromUtf8("café über 5 ╬"));
    EXPECT_EQ(table.FieldByName("COMMENTS")->AsString(), QString::fromUtf8("Grüße"));
    table.Close();
    // The memo text is converted the same way in the .dbt file.
    EXPECT_TRUE(ReadAll(dir.filePath("items.dbt"))
                    .contains("Gr\x81\xE1"
                              "e"));
}

TEST_F(DbTableTest, ReadOnlyTableIsNeverWritten) {
    FillFive();
    // An old date in the header shows whether the header is rewritten.
    QByteArray file = ReadAll(path);
    file[1] = 90;
    WriteAll(path, file);
    const QByteArray memo = ReadAll(dir.filePath("items.dbt"));

    // ReadOnly must be set before Open. Edit, Append and Delete then throw, and the byte-for-byte
    // compare after Close shows that not even the header date was rewritten.
    table.SetReadOnly(true);
    table.Open();
    EXPECT_FALSE(table.CanModify());
    EXPECT_EQ(Shown(table).size(), 5);
    EXPECT_THROW(table.Edit(), EDatabaseError);
    EXPECT_THROW(table.Append(), EDatabaseError);
    EXPECT_THROW(table.Delete(), EDatabaseError);
    table.Close();
    EXPECT_EQ(ReadAll(path), file);
    EXPECT_EQ(ReadAll(dir.filePath("items.dbt")), memo);
}

TEST_F(DbTableTest, OneFileIsSharedBetweenDataSets) {
    FillFive();
    TDbTable other;
    Prepare(other, "items");
    table.Open();
    other.Open();
    // Both datasets use one table file and one memo file, so the count is 2, not 4.
    EXPECT_EQ(TPagedFile::OpenFileCount(), 2); // table and memo, once each
    EXPECT_EQ(table.Files().Table(), other.Files().Table());

    // Move away from the first record so that a buffer keeps its old state, then change it
    // through the other dataset: coming back shows the change.
    table.First();
    const TBookmark first = table.GetBookmark();
    table.Next();
    other.First();
    other.Edit();
    other.FieldByName("CAPTION")->SetAsString("by other");
    other.Post();
    // Returning to the bookmark rereads the record, so the other dataset's change shows instead of
    // the stale buffer.
    table.GotoBookmark(first);
    EXPECT_EQ(Caption(table), "by other");

    other.Append();
    SetItem(other, {"g", "appended", "", "", "", ""});
    other.Post();
    // Last reaches the record the other dataset appended, so the shared file's record count is
    // current.
    table.Last();
    EXPECT_EQ(Caption(table), "appended");

    table.Close();
    // Closing one dataset keeps the files open while the other still uses them.
    EXPECT_EQ(TPagedFile::OpenFileCount(), 2);
    other.Close();
    EXPECT_EQ(TPagedFile::OpenFileCount(), 0);
    EXPECT_EQ(quint8(ReadAll(path)[4]), 6);
}

// CreateTable on a name that is open in this process throws, leaving the file and the open
// dataset's records intact.
TEST_F(DbTableTest, ATableOpenInTheProcessIsNotMadeAnew) {
    FillFive();
    table.Open();
    const QByteArray before = ReadAll(path);

    // Another dataset making a wider table under the same name would empty the file under
    // the open one and change the record layout its buffers were made for.
    TDbTable other;
    other.SetRunTimePath(dir.path());
    other.SetTableName("items");
    other.FieldDefs().Add("WIDE", ftString, 250, false);
    other.FieldDefs().Add("WIDER", ftString, 250, false);
    other.FieldDefs().Add("WIDEST", ftString, 250, false);
    EXPECT_THROW(other.CreateTable(), EBinaryDataSetError);

    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Shown(table).size(), 5);
    table.Close();
    EXPECT_EQ(TPagedFile::OpenFileCount(), 0);
}

// The file is opened read-only by the first opener, so the later writable open also cannot modify
// it; closing it must still not throw.
TEST_F(DbTableTest, ReadOnlyOpenerMakesTheSharedFileReadOnlyForAll) {
    FillFive();
    TDbTable browser;
    Prepare(browser);
    browser.SetReadOnly(true);
    browser.Open();
    table.Open();
    EXPECT_FALSE(table.CanModify());
    EXPECT_THROW(table.Edit(), EDatabaseError);
    EXPECT_NO_THROW(table.Close());
    browser.Close();
}

TEST_F(DbTableTest, HeaderCountNoticeAndAFailedOpenWritesNothing) {
    FillFive();
    QByteArray file = ReadAll(path);
    // Byte 4 is set to 3 while five records remain in the file.
    file[4] = 3;
    WriteAll(path, file);
    table.Open();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The count mismatch raises a single notice, and the dataset still works from the five records
    // it found.
    EXPECT_EQ(boxes.Boxes()[0].text, "Invalid Record Count,\rRecordCount in Hdr : 3\rexpected : 5");
    table.Append();
    SetItem(table, {"g", "sixth", "", "", "", ""});
    table.Post();
    // The append lands after the five records present, as number 6.
    EXPECT_EQ(table.RecNo(), 6);
    table.Close();
    EXPECT_TRUE(RecordBytes(5).contains("sixth"));

    // A header that announces no fields cannot be read; the file stays as it was.
    file = ReadAll(path);
    // A header length of 32 leaves no room for field descriptors after the 32-byte fixed part, so
    // the field count reads as 0.
    file[8] = 32;
    file[9] = 0;
    WriteAll(path, file);
    try {
        table.Open();
        FAIL();
    } catch (const EBinaryDataSetError& e) {
        EXPECT_EQ(e.Message, "Invalid field count : 0 (must be between 1 and 255)");
    }
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(ReadAll(path), file);
    EXPECT_EQ(TPagedFile::OpenFileCount(), 0);
}

TEST_F(DbTableTest, IndexFileIsSharedAndAMissingMemoFileFailsCleanly) {
    FillFive();
    // A 1024-byte zeroed index file is enough to be opened alongside the table and memo, making
    // three open files.
    WriteAll(dir.filePath("items.mdx"), QByteArray(1024, '\0'));
    table.Open();
    EXPECT_NE(table.Files().Index(), nullptr);
    EXPECT_EQ(TPagedFile::OpenFileCount(), 3);
    table.Close();
    EXPECT_EQ(TPagedFile::OpenFileCount(), 0);

    // Without the memo file, the table still opens and its other fields read. Memo access throws,
    // a caption change still posts, the memo block number in the record is unchanged, and no memo
    // file is created.
    ASSERT_TRUE(QFile::remove(dir.filePath("items.dbt")));
    table.Open();
    table.First();
    EXPECT_EQ(Caption(table), "Item 1");
    EXPECT_THROW(table.FieldByName("COMMENTS")->AsString(), EBinaryDataSetError);
    const QByteArray before = RecordBytes(0);
    table.Edit();
    try {
        table.FieldByName("COMMENTS")->SetAsString("x");
        FAIL();
    } catch (const EBinaryDataSetError& e) {
        EXPECT_EQ(e.Message, "Memo file not found : " + table.Files().Paths().Memo);
    }
    table.FieldByName("CAPTION")->SetAsString("still posts");
    table.Post();
    EXPECT_EQ(RecordBytes(0).mid(321, 10), before.mid(321, 10));
    table.Close();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("items.dbt")));
}

// A dataset with no fields builds them from the file's descriptors: field 3 is the memo and
// CAPTION keeps its width of 120.
TEST_F(DbTableTest, FieldsMadeFromTheTableWhenThereAreNone) {
    FillFive();
    TDbTable plain;
    plain.SetRunTimePath(dir.path());
    plain.SetTableName("items");
    plain.Open();
    ASSERT_EQ(plain.FieldCount(), 6);
    EXPECT_EQ(plain.Field(3)->DataType(), ftMemo);
    EXPECT_EQ(plain.Field(1)->Size(), 120);
    plain.Last();
    EXPECT_EQ(plain.FieldByName("COMMENTS")->AsString(), "memo 5");
    plain.Close();
    // Close removes the fields built at Open, but their definitions remain for the CreateTable
    // below.
    EXPECT_EQ(plain.FieldCount(), 0);

    // A new table from the definitions the last open left.
    plain.SetTableName("copy");
    plain.CreateTable();
    // Bytes 32 up to 225 are the field descriptors and terminator, so the copy has the same layout
    // as items.
    EXPECT_EQ(ReadAll(dir.filePath("copy.dbf")).mid(32, 225 - 32), ReadAll(path).mid(32, 225 - 32));
}

TEST_F(DbTableTest, GridShowsTheRowsOfTheTable) {
    FillFive();
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    TDataSource source;
    source.SetDataSet(&table);
    auto* grid = new TDBGrid(&form);
    grid->SetDataSource(&source);
    layout->addWidget(grid);
    form.resize(600, 300);
    form.show();
    QApplication::setActiveWindow(&form);
    (void)QTest::qWaitForWindowActive(&form, 1000);

    // The lower-case filter text still finds "Item 4", and the grid's model shows just that row.
    table.SetRecordFilterText("item 4");
    table.Open();
    QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 1).data().toString(), "Item 4");
    table.Close();
    table.SetRecordFilterText("");
    table.Open();
    ASSERT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->index(4, 1).data().toString(), "Item 5");
    // Grid column 0 is GROUP and column 1 is CAPTION, in table order.
    EXPECT_EQ(m->index(0, 0).data().toString(), "grp01");

    table.Close();
    table.SetReadOnly(true);
    table.Open();
    EXPECT_FALSE(table.CanModify());
    grid->setCurrentIndex(m->index(1, 1));
    // On a read-only table the grid's cells lose their editable flag.
    EXPECT_FALSE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
    table.Close();
}

TEST_F(DbTableTest, DbfdumpReadsWhatTheDataSetWrote) {
    Fill({{"grp01", "First", "desc", "memo", "a.bmp", "setup.exe"},
          {"grp02", "Second", "", "", "", "readme.txt"}});
    bool ok = false;
    // ok is true only if the tool ran and exited with code 0; out is its standard output read as
    // Latin-1.
    const QString out = QString::fromLatin1(RunTool("dbfdump", {"-m", path}, &ok));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(out.contains("CAPTION: First"));
    EXPECT_TRUE(out.contains("FILE: readme.txt"));
    EXPECT_EQ(out.count("Record:"), 2);
}
