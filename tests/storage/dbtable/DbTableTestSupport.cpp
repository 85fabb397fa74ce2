/*
 * Helpers for the storage tests. Most work on TTableFiles directly, below the dataset: the item
 * field list, creating a table, and an OpenTable that appends and reads back records and memos.
 * The others run the external dBase tools and parse their output. OpenTable reads the field types
 * from the file's descriptors once at construction; Append and Values index those types by field
 * number. Each memo is written or read through a TMyBlobFile, whose callback writes the memo's
 * block number into the record image.
 */
#include "DbTableTestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace dbtable;

namespace storagetest {

// The order and widths here fix the 651-byte record; the memo field takes 10 bytes of the record,
// as the block-number tests show.
QList<TDbfFieldDef> ItemFields() {
    return {{"GROUP", TDbfType::String, 20, false},       {"CAPTION", TDbfType::String, 120, false},
            {"DESCRIPTOR", TDbfType::String, 180, false}, {"COMMENTS", TDbfType::Memo, 0, false},
            {"PICTURE", TDbfType::String, 160, false},    {"FILE", TDbfType::String, 160, false}};
}

void CreateTable(const QString& dbfPath, const QList<TDbfFieldDef>& defs) {
    TTableFiles files;
    const TTablePaths paths = ResolveTablePaths(dbfPath, ".", "", false);
    files.Create(paths, defs);
}

// types follows the descriptors in file order, so index i is field number i in Append and Values.
OpenTable::OpenTable(const QString& dbfPath, bool readOnly) {
    files.Open(ResolveTablePaths(dbfPath, ".", "", false), readOnly);
    for (const TDbfFieldDef& d : files.Table()->ReadFieldDescriptors())
        types.push_back(d.Type);
}

OpenTable::~OpenTable() {
    files.Close();
}

// The image starts as spaces, so fields without a value stay blank and the flag byte marks the
// record as not deleted. Values beyond the field count are ignored; toLatin1 turns characters
// outside Latin-1 into '?'.
int OpenTable::Append(const QStringList& values) {
    TDbfFile* t = files.Table();
    QByteArray image(t->ImageSize(), ' ');
    for (int i = 0; i < values.size() && size_t(i) < types.size(); ++i) {
        const QByteArray text = values[i].toLatin1();
        if (types[size_t(i)] == TDbfType::Memo) {
            // Block 0 asks for a new memo. The callback writes the chosen block number into this
            // record's image, and the memo is stored when blob goes out of scope, before
            // AppendRecordImage writes the image.
            TMyBlobFile blob(files.Memo(), files.Paths().Memo, TBlobMode::Write, 0,
                             [&](quint32 block) { t->WriteMemoBlock(i, block, image.data()); });
            blob.Stream().write(text);
        } else {
            t->WriteFieldData(i, TDbfType::String, text.constData(), image.data());
        }
    }
    return t->AppendRecordImage(image.constData());
}

QByteArray OpenTable::Image(int n) {
    QByteArray image(files.Table()->ImageSize(), '\0');
    files.Table()->ReadRecordImage(n, image.data());
    return image;
}

QStringList OpenTable::Values(int n) {
    TDbfFile* t = files.Table();
    const QByteArray image = Image(n);
    QStringList out;
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == TDbfType::Memo) {
            TMyBlobFile blob(files.Memo(), files.Paths().Memo, TBlobMode::Read,
                             t->ReadMemoBlock(int(i), image.constData()), nullptr);
            out << QString::fromLatin1(blob.Stream().readAll());
        } else {
            // One byte beyond the field length holds the terminating NUL; for CAPTION that makes
            // 121 bytes.
            QByteArray text(t->Fields()[i].Length + 1, '\0');
            // A field that gives no data becomes a null QString rather than an empty one.
            if (t->ReadFieldData(int(i), TDbfType::String, text.data(), image.constData()))
                out << QString::fromLatin1(text.constData());
            else
                out << QString();
        }
    }
    return out;
}

QByteArray RunTool(const QString& program, const QStringList& args, bool* ok) {
    QProcess p;
    p.start(program, args);
    // waitForFinished gives up after 60 seconds, and ok then stays false.
    const bool finished = p.waitForFinished(60000);
    // ADD_FAILURE does not stop the test, so the caller still gets ok false and any output.
    if (p.error() == QProcess::FailedToStart)
        ADD_FAILURE() << program.toStdString() << " does not start ("
                      << p.errorString().toStdString() << "): scripts/setup.sh installs it";
    if (ok)
        *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

QList<QMap<QString, QString>> ParseDbfDump(const QString& out) {
    QList<QMap<QString, QString>> records;
    for (const QString& line : out.split('\n')) {
        // Each "Record:" line starts a new map; lines before the first one are skipped because no
        // record exists yet.
        if (line.startsWith("Record:")) {
            records.append(QMap<QString, QString>());
            continue;
        }
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0 || records.isEmpty())
            continue;
        const QString value = line.mid(colon + 2).trimmed();
        // The key is split at the first ": ", so "FILE: readme.txt" gives key "FILE" and value
        // "readme.txt".
        records.last()[line.left(colon)] = value == "(NULL)" ? QString() : value;
    }
    return records;
}

QStringList PgdbfLines(const QString& out) {
    const qsizetype from = out.indexOf("FROM STDIN\n");
    const qsizetype to = out.indexOf("\n\\.");
    if (from < 0 || to <= from)
        return {};
    // 11 is the length of "FROM STDIN\n", so the lines start just after it and end before the "\."
    // line.
    return out.mid(from + 11, to - from - 11).split('\n');
}

bool MakeShapelibTable(const QString& path, const QStringList& fieldArgs,
                       const QList<QStringList>& rows) {
    bool ok = false;
    RunTool("dbfcreate", QStringList{path} + fieldArgs, &ok);
    // Rows stop at the first failing tool call, and false is returned.
    for (const QStringList& row : rows) {
        if (!ok)
            break;
        RunTool("dbfadd", QStringList{path} + row, &ok);
    }
    return ok;
}

} // namespace storagetest
