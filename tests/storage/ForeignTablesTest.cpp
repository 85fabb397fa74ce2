// Both table engines on tables that other programs, or the other engine, wrote and named.
#include "StorageTestSupport.h"
#include "TableBytes.h"
#include "common/FileSizeLimit.h"
#include "common/MessageBoxAnswerer.h"
#include "dbtable/DbTableTestSupport.h"
#include "framework/data/Fields.h"
#include "storage/dbase/DbfLayout.h"
#include "storage/dbdataset/DbDataset.h"
#include "storage/dbtable/DbTable.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace storagetest;
namespace tb = tablebytes;

namespace {

// Windows selects TDbTable, opened by folder and bare name; Second selects dbdataset::TDbDataset,
// opened by full path. Most tests below loop over both.
enum class Engine { Windows, Second };

class ForeignTablesTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder; the second engine's default folder points at it,
    // with a trailing slash added.
    void SetUp() override { dbdataset::SetDefaultFolder(dir.path() + "/"); }

    // The table `name` with a caption and a memo field, opened by one engine (made when
    // missing); or, `asFound`, the existing table opened with no fields given.
    std::unique_ptr<TDataSet> Open(Engine engine, const QString& name, bool asFound = false) {
        if (engine == Engine::Second) {
            auto d = std::make_unique<dbdataset::TDbDataset>();
            // omAutoCreate lets the open make a missing file from the two field definitions;
            // omNormal, given no definitions, reads the fields from the file, as the first test
            // relies on.
            d->SetOpenMode(asFound ? dbdataset::omNormal : dbdataset::omAutoCreate);
            if (!asFound) {
                d->FieldDefs().AddFieldDef("CAPTION", ftString, 120, false);
                d->FieldDefs().AddFieldDef("COMMENTS", ftMemo, 0, false);
            }
            d->SetTableName(dir.filePath(name));
            d->Open();
            return d;
        }
        auto t = std::make_unique<TDbTable>();
        if (!asFound) {
            t->FieldDefs().Add("CAPTION", ftString, 120, false);
            t->FieldDefs().Add("COMMENTS", ftMemo, 0, false);
        }
        t->SetRunTimePath(dir.path());
        t->SetTableName(name);
        // CreateTable runs only when the file is missing, so an existing table is opened as found
        // even when the two fields are given.
        if (!QFile::exists(dir.filePath(name)))
            t->CreateTable();
        t->Open();
        return t;
    }
    // The memo defaults to empty, so a call with only a caption still sets COMMENTS.
    static void Append(TDataSet& d, const QString& caption, const QString& memo = {}) {
        d.Append();
        d.FieldByName("CAPTION")->SetAsString(caption);
        d.FieldByName("COMMENTS")->SetAsString(memo);
        d.Post();
    }
    static QStringList Memos(TDataSet& d) {
        QStringList out;
        // Walks from First to Eof in the dataset's current order; an empty table gives an empty
        // list.
        for (d.First(); !d.Eof(); d.Next())
            out << d.FieldByName("COMMENTS")->AsString();
        return out;
    }

    QTemporaryDir dir;
    // Records the message boxes shown; the record count test clears it and expects none after a
    // reopen.
    MessageBoxAnswerer boxes;
};

TEST_F(ForeignTablesTest, FieldsAreReadAtTheirStatedSizeAndOpeningWritesNothing) {
    // One record: a blank deletion flag, NAME padded to 10, PRICE right-justified to 20 and CODE
    // of 5, 36 bytes; the 0x1A end mark is added below.
    const QByteArray record = " pear      " + QByteArray("3.2500").rightJustified(20) + "code ";
    // The record size the fields give, and one that disagrees with them.
    for (const Engine engine : {Engine::Windows, Engine::Second}) {
        for (const int recordSize : {36, 37}) {
            const QByteArray file =
                tb::Table(0x03,
                          {tb::Short("NAME", 'C', 10), tb::Short("PRICE", 'F', 20, 4),
                           tb::Short("CODE", 'C', 5)},
                          record + '\x1A', 1, -1, recordSize);
            WriteAll(dir.filePath("f.dbf"), file);
            const std::unique_ptr<TDataSet> d = Open(engine, "f.dbf", true);
            EXPECT_EQ(d->FieldByName("NAME")->AsString() + d->FieldByName("CODE")->AsString(),
                      "pearcode");
            // PRICE holds "3.2500" with four decimals and must read as exactly 3.25.
            EXPECT_EQ(d->FieldByName("PRICE")->AsFloat(), 3.25);
            // Only the size the fields give (1 + 10 + 20 + 5 = 36) leaves the table modifiable;
            // with 37 it is still read, but refused for changes.
            EXPECT_EQ(d->CanModify(), recordSize == 36);
            d->Close();
            // Opening and closing must leave every byte as written in both sizes; the stream
            // output names the engine and size of a failing case.
            EXPECT_EQ(ReadAll(dir.filePath("f.dbf")), file) << int(engine) << recordSize;
        }
    }
}

TEST_F(ForeignTablesTest, TheSecondEngineStoresCodePage850AndRefusesWhatItLacks) {
    const QString text = QString::fromUtf8("─┼ ı ░ ƒ ‗");
    // The temporary dataset is destroyed at the end of the statement, before the file is read.
    Append(*Open(Engine::Second, "cp.dbf"), text);
    // The stored caption must hold exactly the listed byte sequence.
    EXPECT_TRUE(ReadAll(dir.filePath("cp.dbf")).contains("\xC4\xC5 \xD5 \xB0 \x9F \xF2"));
    auto d = Open(Engine::Second, "cp.dbf");
    EXPECT_EQ(Shown(*d), QStringList{text});
    d->Edit();
    // Setting a character the table cannot hold must throw at SetAsString, before any Post, with a
    // message naming the character, its code point and the field.
    try {
        d->FieldByName("CAPTION")->SetAsString(QString::fromUtf8("5 €"));
        ADD_FAILURE() << "the euro sign was stored";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message, QString::fromUtf8("The character \"€\" (U+20AC) cannot be stored "
                                                   "in the field \"CAPTION\"."));
    }
}

TEST_F(ForeignTablesTest, EachEngineReadsTheMemosTheOtherWrote) {
    // Memos of assorted lengths, one of them empty and one over a thousand characters; the reader
    // must return all four in record order.
    const QStringList memos = {"short", QString(600, 'x'), "", QString(1100, 'y') + "end"};
    // The writer, and a version byte given to its table afterwards (0: none), as the second
    // engine's earlier tables have it over their dBase IV memos.
    const std::pair<Engine, char> cases[] = {
        {Engine::Second, 0}, {Engine::Windows, 0}, {Engine::Second, 0x03}};
    for (const auto& [writer, version] : cases) {
        // Engine::Windows is 0 and Second is 1, so the three cases use m1_0.dbf, m0_0.dbf and
        // m1_3.dbf.
        const QString name = QString("m%1_%2.dbf").arg(int(writer)).arg(int(version));
        {
            // The writer lives only inside this block, so it is destroyed before its file is read
            // and patched.
            auto w = Open(writer, name);
            for (const QString& memo : memos)
                Append(*w, "r", memo);
        }
        QByteArray f = ReadAll(dir.filePath(name));
        // Both writers must give a table with memos the version byte 0x8B.
        EXPECT_EQ(quint8(f[0]), 0x8B) << name.toStdString();
        // A version of 0 leaves the byte as written; 0x03 replaces it.
        f[0] = version ? version : f[0];
        WriteAll(dir.filePath(name), f);
        // Each table is read back by the engine that did not write it.
        const Engine reader = writer == Engine::Second ? Engine::Windows : Engine::Second;
        EXPECT_EQ(Memos(*Open(reader, name)), memos) << name.toStdString();
    }
}

TEST_F(ForeignTablesTest, NamesThatDifferInLetterCaseAreTwoTables) {
    for (const Engine e : {Engine::Windows, Engine::Second}) {
        const QString prefix = e == Engine::Second ? "s" : "w";
        // The upper-case and lower-case tables stay open together, and each must show only its own
        // record.
        auto upper = Open(e, prefix.toUpper() + ".dbf");
        Append(*upper, "upper");
        auto lower = Open(e, prefix + ".dbf");
        Append(*lower, "lower");
        EXPECT_EQ(Shown(*upper), QStringList{"upper"});
        EXPECT_EQ(Shown(*lower), QStringList{"lower"});
    }
}

TEST_F(ForeignTablesTest, AWriteTheDiskRefusesLeavesTheTableAndItsMemoFileAsTheyWere) {
    for (const Engine engine : {Engine::Windows, Engine::Second}) {
        const QString name = QString("full%1.dbf").arg(int(engine));
        const QString dbf = dir.filePath(name);
        const QString dbt = QString(dbf).replace(".dbf", ".dbt");
        // Eleven appends, each through a dataset opened and destroyed within the statement, give a
        // table and memo file to snapshot.
        for (int i = 0; i < 11; ++i)
            Append(*Open(engine, name), "kept");
        const QByteArray table = ReadAll(dbf);
        const QByteArray memos = ReadAll(dbt);
        // The memo file reaches the limit within the new memo, or the table within the record
        // after its memo was stored.
        for (const bool memoFirst : {true, false}) {
            // With memoFirst, the 1000-character memo cannot fit in the 600 bytes left to the memo
            // file; otherwise only 64 bytes are left to the table, fewer than the deletion flag
            // and 120-byte caption of one record.
            const qint64 limit = memoFirst ? memos.size() + 600 : table.size() + 64;
            // The lambda returns true only when the append throws EInOutError; any other outcome
            // fails the expectation.
            EXPECT_TRUE(InLimitedChild(rlim_t(limit), [&] {
                try {
                    Append(*Open(engine, name), "lost", memoFirst ? QString(1000, 'm') : "memo");
                } catch (const EInOutError&) {
                    return true;
                }
                return false;
            }));
            // After the refused write, neither file may differ by a byte, whichever one hit the
            // limit.
            EXPECT_EQ(ReadAll(dbf), table) << int(engine) << memoFirst;
            EXPECT_EQ(ReadAll(dbt), memos) << int(engine) << memoFirst;
        }
    }
}

TEST_F(ForeignTablesTest, ADBase3MemoRefusesATextItsEndMarkWouldCutShort) {
    // The text holds two U+001A in a row, the pair the message names as a memo end.
    const QString text = "abc" + QString(2, QChar(0x1A)) + "def";
    for (const Engine engine : {Engine::Windows, Engine::Second}) {
        for (const quint8 version : {0x83, 0x8B}) {
            const QString name = QString("e%1_%2.dbf").arg(int(engine)).arg(version);
            // Makes the empty table and its memo file; the dataset is destroyed at once so that
            // the version byte can be patched.
            Open(engine, name);
            QByteArray f = ReadAll(dir.filePath(name));
            f[0] = char(version);
            WriteAll(dir.filePath(name), f);
            // The memo file as it was before the append, compared after Cancel.
            const QByteArray memos = ReadAll(QString(dir.filePath(name)).replace(".dbf", ".dbt"));
            auto d = Open(engine, name);
            try {
                Append(*d, "r", text);
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Message,
                          "The text cannot be stored in the memo field \"COMMENTS\": its "
                          "memo file ends a text at a NUL character or at two "
                          "characters U+001A in a row.");
                // Cancel drops the unposted record, so a refused append leaves the table empty.
                d->Cancel();
                EXPECT_EQ(ReadAll(QString(dir.filePath(name)).replace(".dbf", ".dbt")), memos);
            }
            // With 0x83 the append is refused and no record exists; with 0x8B nothing is thrown
            // and the text, pair included, reads back whole.
            EXPECT_EQ(Memos(*d), version == 0x83 ? QStringList() : QStringList{text});
        }
    }
}

TEST_F(ForeignTablesTest, ARecordCountTheFileContradictsIsStoredWhenAWritableTableCloses) {
    QByteArray records, added;
    // Records 0 to 11 go to the table, and 12 and 13 are kept back; each is a blank deletion flag
    // and the number padded to 10, so i = 3 gives " 3" and nine blanks.
    for (int i = 0; i < 14; ++i)
        (i < 12 ? records : added) += ' ' + QByteArray::number(i).leftJustified(10);
    for (const Engine engine : {Engine::Windows, Engine::Second}) {
        // The header counts 10 records while the file holds 12.
        WriteAll(dir.filePath("c.dbf"),
                 tb::Table(0x03, {tb::Short("NAME", 'C', 10)}, records + '\x1A', 10));
        {
            const std::unique_ptr<TDataSet> d = Open(engine, "c.dbf", true);
            // The open takes its count from the 12 records the file holds, not from the header's
            // 10.
            EXPECT_EQ(d->RecordCount(), 12);
            // Another program adds records meanwhile and writes the header only when it closes.
            QFile f(dir.filePath("c.dbf"));
            // 65 bytes is the header: 32 bytes, one 32-byte field descriptor and a terminating
            // byte. The seek lands on the end mark after record 12, which the new records
            // overwrite.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(65 + records.size()));
            // f is declared after d, so it is closed before d closes and writes its header.
            f.write(added);
        }
        const QByteArray f = ReadAll(dir.filePath("c.dbf"));
        // Byte 4 is the low byte of the record count, expected to be 14 once the dataset has
        // closed.
        EXPECT_EQ(f[4], 14) << int(engine);
        // The closing dataset must keep the two records written behind it and end them with 0x1A.
        EXPECT_EQ(f.mid(65 + records.size()), added + '\x1A') << int(engine);
        boxes.Clear();
        Open(engine, "c.dbf", true);
        // A reopen that finds header and file in agreement shows no message box.
        EXPECT_TRUE(boxes.Boxes().empty()) << int(engine);
    }
}

TEST_F(ForeignTablesTest, AnOpenThatFailsWritesNothing) {
    for (const Engine engine : {Engine::Windows, Engine::Second}) {
        // name is "o0." or "o1.", and each file adds its extension.
        const QString name = QString("o%1.").arg(int(engine));
        Append(*Open(engine, name + "dbf"), "one");
        QByteArray table = ReadAll(dir.filePath(name + "dbf"));
        table[4] = 0; // the count the open corrects
        WriteAll(dir.filePath(name + "dbf"), table);
        // A memo file too short for its header; an index whose header describes no tree.
        WriteAll(dir.filePath(name + "dbt"), QByteArray(10, '\0'));
        WriteAll(dir.filePath(name + "mdx"), QByteArray(512, '\0'));
        // The second engine's dataset, with the damaged index, is set up on each pass but opened
        // only when that engine is tested.
        dbdataset::TDbDataset second;
        second.SetTableName(dir.filePath(name + "dbf"));
        second.Indexes().Add()->SetIndexFile(dir.filePath(name + "mdx"));
        // Both branches are void so that the conditional compiles; either open must throw.
        EXPECT_ANY_THROW(engine == Engine::Second ? second.Open()
                                                  : (void)Open(engine, name + "dbf"));
        // The failed open must not have corrected the zeroed count or written anything else to the
        // table.
        EXPECT_EQ(ReadAll(dir.filePath(name + "dbf")), table) << int(engine);
    }
}

TEST_F(ForeignTablesTest, ATableTheDiskRefusesToMakeLeavesNoFileBehind) {
    for (const Engine engine : {Engine::Windows, Engine::Second}) {
        // Under a 100-byte file size limit, making the table must throw EInOutError.
        EXPECT_TRUE(InLimitedChild(100, [&] {
            try {
                Open(engine, "new.dbf");
            } catch (const EInOutError&) {
                return true;
            }
            return false;
        })) << int(engine);
        // Nothing may remain in the folder, neither a partial table nor a memo file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << int(engine);
    }
}

} // namespace

// Other writers pad fields with blanks or control bytes: a field reads as its bytes from the
// first to the last above 0x20, whatever its width and wherever its text stands in it.
TEST(FieldPadding, AFieldReadsFromItsFirstToItsLastByteThatIsNoPadding) {
    // Three pad bytes, widths 0 to 138 in steps of 3 and text positions in steps of 5 cover empty
    // fields, text at either edge and text cut short.
    for (const char pad : {' ', '\0', '\x1F'})
        for (int width = 0; width <= 140; width += 3)
            for (int at = 0; at <= width; at += 5) {
                QByteArray field(width, pad);
                // The text has bytes above 0x20 at both ends and a blank inside, which must
                // survive; left() cuts it to the room after `at`, so width 6 with at 5 keeps one
                // byte.
                const QByteArray text = QByteArray("\xE9 b\x7F").left(width - at);
                // Replacing with equal lengths keeps the field at `width` bytes.
                field.replace(at, text.size(), text);
                int begin = 0, end = width;
                // Bytes are compared as unsigned, so bytes above 0x7F count as text, not padding.
                while (begin < end && quint8(field[begin]) <= 0x20)
                    ++begin;
                while (end > begin && quint8(field[end - 1]) <= 0x20)
                    --end;
                // trimmedView must give exactly the slice the two loops found.
                EXPECT_EQ(dbflayout::trimmedView(field.constData(), width).toByteArray(),
                          field.mid(begin, end - begin))
                    << width << " " << at << " " << int(pad);
            }
}
