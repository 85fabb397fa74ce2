/*
 * Checks that dBase tables pass both ways between this engine and independent tools. The tools
 * dbfdump, dbview and pgdbf read item tables the engine wrote, and the engine reads a table that
 * shapelib wrote. MakeItemTable builds each item table in the fixture's temporary folder from
 * ItemRecords, optionally changing the version byte first. Each test then runs its tool, parses
 * what it prints and compares it with the expected records. Where a tool prints a memo's block
 * number instead of its text, the expected value is that block number, read from the stored record
 * image.
 */
#include "DbTableTestSupport.h"
#include "StorageTestSupport.h"
#include "common/MessageBoxAnswerer.h"
#include "platform/Oem.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace dbtable;
using namespace storagetest;

// Tables written by this engine are read by independent dBase readers, and tables written by
// an independent tool are read by this engine; the tools run as black boxes.
namespace {

// Column order of ItemRecords and of the names the tools print; index 3 is the memo field
// COMMENTS.
const QStringList FieldNames = {"GROUP", "CAPTION", "DESCRIPTOR", "COMMENTS", "PICTURE", "FILE"};

// Records of the item table; memo texts cross block boundaries, one record has none.
QList<QStringList> ItemRecords() {
    QStringList words;
    for (int i = 0; i < 130; ++i)
        words << QString("line %1").arg(i);
    const QString longMemo = words.join(' ');
    return {
        {"grp01", "First caption", "A description, with a comma", "short memo", "pic1.bmp",
         "setup.exe"},
        {"grp02", QString(120, 'c'), QString(180, 'd'), longMemo, QString(160, 'p'),
         QString(160, 'f')},
        {"grp01", "Third", "", "", "", "readme.txt"},
        {"grp03", "Fourth", "desc", QString(512, 'x'), "p.bmp", "f"},
    };
}

class ReaderInteropTest : public ::testing::Test {
protected:
    // The item table in the given version, filled with ItemRecords().
    QString MakeItemTable(const QString& name, int version) {
        const QString path = dir.filePath(name + ".dbf");
        CreateTable(path, ItemFields());
        // A version of 0x8B leaves the file as CreateTable wrote it; any other value overwrites
        // only the first header byte, before any record is added.
        if (version != 0x8B) {
            QByteArray f = ReadAll(path);
            f[0] = char(version);
            WriteAll(path, f);
        }
        OpenTable t(path);
        for (const QStringList& r : ItemRecords())
            t.Append(r);
        return path;
    }

    // Holds every table and memo file a test creates.
    QTemporaryDir dir;
    // Records the message boxes the engine shows; the shapelib test expects none.
    MessageBoxAnswerer boxes;
};

TEST_F(ReaderInteropTest, DbfdumpReadsTheItemTableValueForValue) {
    const QString path = MakeItemTable("qor", 0x8B);
    bool ok = false;
    const QList<QMap<QString, QString>> dumped =
        ParseDbfDump(QString::fromLatin1(RunTool("dbfdump", {"-m", path}, &ok)));
    // ok reports whether RunTool could run the tool.
    ASSERT_TRUE(ok);
    const QList<QStringList> records = ItemRecords();
    ASSERT_EQ(dumped.size(), records.size());

    OpenTable t(path);
    for (int r = 0; r < records.size(); ++r) {
        const QByteArray image = t.Image(r);
        for (int i = 0; i < FieldNames.size(); ++i) {
            // dbfdump with -m prints the memo column as the block number, so that column is
            // checked against the block number, and the text is checked through the engine.
            if (i == 3) {
                // The memo field holds its block number; its text is in the memo file.
                const quint32 block = t.files.Table()->ReadMemoBlock(3, image.constData());
                EXPECT_EQ(dumped[r][FieldNames[i]], QString::number(block));
                EXPECT_EQ(t.Values(r)[i], records[r][i]);
            } else {
                EXPECT_EQ(dumped[r][FieldNames[i]], records[r][i]) << r << " " << i;
            }
        }
    }
}

TEST_F(ReaderInteropTest, DbviewReadsTheDBase3FormAndSkipsDeletedRecords) {
    const QString path = MakeItemTable("old", 0x83);
    {
        OpenTable t(path);
        QByteArray image = t.Image(2);
        // A '*' in the first byte of a record image marks it deleted in dBase.
        image[0] = '*';
        t.files.Table()->WriteRecordImage(2, image.constData());
    }
    bool ok = false;
    const QStringList lines =
        QString::fromLatin1(RunTool("dbview", {"-b", "-t", "-d", "|", path}, &ok))
            .split('\n', Qt::SkipEmptyParts);
    ASSERT_TRUE(ok);
    QList<QStringList> records = ItemRecords();
    // dbview skips the deleted record, so it is dropped from the expected list too.
    records.removeAt(2);
    ASSERT_EQ(lines.size(), records.size()) << lines.join("\n").toStdString();
    OpenTable t(path);
    for (int r = 0; r < records.size(); ++r) {
        QStringList fields = lines[r].split('|');
        // Each line must split into seven pieces; only the first six are compared.
        ASSERT_EQ(fields.size(), 7) << lines[r].toStdString();
        const QByteArray image = t.Image(r < 2 ? r : r + 1);
        // dbview prints the memo's block number, not its text.
        records[r][3] = QString::number(t.files.Table()->ReadMemoBlock(3, image.constData()));
        EXPECT_EQ(fields.mid(0, 6), records[r]);
    }
}

TEST_F(ReaderInteropTest, PgdbfReadsDBase3MemosAndTheOemCodePage) {
    const QString path = MakeItemTable("old", 0x83);
    {
        OpenTable t(path);
        // The values are stored as OEM bytes, so pgdbf decoding them as CP850 must give back the
        // original umlauts; the test relies on the OEM page being CP850.
        t.Append({"grp04", QString::fromLatin1(CharToOemA(QString::fromUtf8("Äpfel für Öl"))), "",
                  QString::fromLatin1(CharToOemA(QString::fromUtf8("Grüße"))), "", ""});
    }
    bool ok = false;
    const QString out = QString::fromUtf8(
        RunTool("pgdbf", {"-s", "CP850", "-m", dir.filePath("old.dbt"), path}, &ok));
    ASSERT_TRUE(ok);
    const QStringList lines = PgdbfLines(out);
    QList<QStringList> records = ItemRecords();
    records.append(
        {"grp04", QString::fromUtf8("Äpfel für Öl"), "", QString::fromUtf8("Grüße"), "", ""});
    ASSERT_EQ(lines.size(), records.size());
    for (int r = 0; r < records.size(); ++r) {
        QStringList fields = lines[r].split('\t');
        // pgdbf prints \N for empty values; they become empty strings so they compare equal to "".
        for (QString& f : fields)
            if (f == "\\N")
                f.clear();
        // Joined strings show the whole row when a comparison fails.
        EXPECT_EQ(fields.join('|').toStdString(), records[r].join('|').toStdString()) << r;
    }
}

TEST_F(ReaderInteropTest, TablesWrittenByShapelibAreReadByTheEngine) {
    const QString path = dir.filePath("shp.dbf");
    struct Row {
        QString name;
        QString amount;
        int count;
        int total;
    };
    // The rows cover negatives, an all-zero row, a name filling its 20-character field and 32767,
    // the largest qint16.
    const QList<Row> rows = {{"first item", "3.5", 42, 1234567},
                             {"second", "-1.25", -7, -88},
                             {"", "0", 0, 0},
                             {QString(20, 'z'), "12345.678", 32767, 999999999}};
    QList<QStringList> texts;
    for (const Row& r : rows)
        texts.append({r.name, r.amount, QString::number(r.count), QString::number(r.total)});
    ASSERT_TRUE(MakeShapelibTable(path,
                                  {"-s", "NAME", "20", "-n", "AMOUNT", "10", "3", "-n", "COUNT",
                                   "6", "0", "-n", "TOTAL", "9", "0"},
                                  texts));

    OpenTable t(path, true);
    EXPECT_TRUE(boxes.Boxes().empty());
    // Expected mapping: a numeric field with decimals reads as Float, width 6 with no decimals as
    // Smallint, and width 9 as Integer.
    EXPECT_EQ(t.types, (std::vector<TDbfType>{TDbfType::String, TDbfType::Float, TDbfType::Smallint,
                                              TDbfType::Integer}));
    TDbfFile* f = t.files.Table();
    ASSERT_EQ(f->RecordCount(), rows.size());
    // shapelib writes no memo field, so no memo file is opened.
    EXPECT_EQ(t.files.Memo(), nullptr);
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray image = t.Image(i);
        EXPECT_EQ(t.Values(i)[0], rows[i].name);
        double amount = -1;
        qint16 count = -1;
        qint32 total = -1;
        // Numeric fields are decoded into native values through the same types the engine chose.
        f->ReadFieldData(1, TDbfType::Float, &amount, image.constData());
        f->ReadFieldData(2, TDbfType::Smallint, &count, image.constData());
        f->ReadFieldData(3, TDbfType::Integer, &total, image.constData());
        EXPECT_DOUBLE_EQ(amount, rows[i].amount.toDouble()) << i;
        EXPECT_EQ(count, rows[i].count) << i;
        EXPECT_EQ(total, rows[i].total) << i;
    }
}

} // namespace
