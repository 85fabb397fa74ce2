// A table opened while another program is in the middle of a change: the open waits for the
// change to end, so that what it checks (the header's count against the file, the index
// against the table) is never a change half made. Both engines.
#include "StorageTestSupport.h"
#include "common/MessageBoxAnswerer.h"
#include "platform/FileLock.h"
#include "storage/dbdataset/DbDataset.h"
#include "storage/dbtable/DbTable.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storagetest;

namespace {

struct Files {
    QByteArray table, index;
};

// Where the other program waits to end its change; written once, when the open waits.
int endChange = -1;

std::unique_ptr<TDataSet> Open(const QString& folder, bool second, bool readOnly) {
    if (!second) {
        auto t = std::make_unique<TDbTable>();
        t->SetTableName(folder + "/t.dbf");
        t->SetReadOnly(readOnly);
        t->Open();
        return t;
    }
    auto d = std::make_unique<dbdataset::TDbDataset>();
    d->SetTableName(folder + "/t.dbf");
    d->SetOpenMode(dbdataset::omNormal);
    d->SetReadOnly(readOnly);
    d->Indexes().Add()->SetIndexFile(folder + "/t.mdx");
    d->Indexes().Items(0)->SetSortField("NAME");
    d->SetIndexName(folder + "/t.mdx");
    d->Open();
    return d;
}

QStringList Names(TDataSet& d) {
    QStringList out;
    for (d.First(); !d.Eof(); d.Next())
        out << d.FieldByName("NAME")->AsString();
    return out;
}

TEST(OpenDuringChange, AnOpenWaitsForAChangeAnotherProgramIsMakingAndSeesItWhole) {
    QTemporaryDir dir;
    const QString table = dir.filePath("t.dbf"), index = dir.filePath("t.mdx");
    QStringList names;
    {
        dbdataset::TDbDataset d;
        d.SetTableName(table);
        d.FieldDefs().AddFieldDef("NAME", ftString, 10, false);
        d.Open();
        // 28 keys fill an index page: the next one splits it.
        for (int i = 0; i < 28; ++i) {
            names << QString("n%1").arg(i * 11 % 28, 2, 10, QChar('0'));
            d.Append();
            d.FieldByName("NAME")->SetAsString(names.back());
            d.Post();
        }
    }
    std::unique_ptr<TDataSet> d = Open(dir.path(), true, false);
    d->Close();
    const Files before{ReadAll(table), ReadAll(index)};
    d->Open();
    d->Append();
    d->FieldByName("NAME")->SetAsString("n13a");
    d->Post();
    const Files posted{ReadAll(table), ReadAll(index)}; // the header still counts 28
    d->Close();
    const Files closed{ReadAll(table), ReadAll(index)};
    ASSERT_GT(closed.index.size(), before.index.size());
    QStringList sorted = names;
    sorted.sort();
    QStringList more = sorted;
    more.insert(14, "n13a");

    // Who opens: the second engine (for reading, with the table open in this program
    // already), or the first engine for reading.
    enum Opener { Second, SecondReading, SecondHere, First };
    struct Case {
        const char* what;
        Opener opener;
        QByteArray tableDuring, indexDuring;
        Files after;
        QStringList shown;
    } const cases[] = {
        {"a record and its count written, its key not yet", Second, closed.table, before.index,
         closed, more},
        {"the same, the table open here", SecondHere, closed.table, before.index, closed, more},
        {"a key written, its record not yet", SecondReading, before.table, posted.index, closed,
         more},
        {"a page split half made", SecondReading, closed.table,
         posted.index.left(512) + before.index.mid(512), closed, more},
        {"a post being put back", Second, posted.table, before.index, before, sorted},
        {"the same, opened by the first engine", First, posted.table, before.index, before, names},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(table, before.table);
        WriteAll(index, before.index);
        dbdataset::TDbDataset here;
        here.SetTableName(table);
        here.SetReadOnly(true);
        if (c.opener == SecondHere)
            here.Open();
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready) | pipe(go), 0);
        char b = 0;
        const pid_t other = fork();
        if (other == 0) { // holds the table as a change does while the files are half changed
            QFile held(table);
            if (!held.open(QIODevice::ReadWrite) || !FileLock::HoldUpdates(held.handle()))
                _exit(1);
            WriteAll(table, c.tableDuring);
            WriteAll(index, c.indexDuring);
            if (write(ready[1], &b, 1) != 1 || read(go[0], &b, 1) != 1)
                _exit(1);
            WriteAll(table, c.after.table);
            WriteAll(index, c.after.index);
            _exit(0);
        }
        ASSERT_EQ(read(ready[0], &b, 1), 1);
        endChange = go[1];
        FileLock::WhenWaiting([] {
            char b = 0;
            if (endChange >= 0 && write(std::exchange(endChange, -1), &b, 1) != 1)
                ADD_FAILURE() << "the other program is gone";
        });
        MessageBoxAnswerer boxes;
        QStringList shown;
        try {
            shown = Names(*Open(dir.path(), c.opener != First, c.opener != Second));
        } catch (const std::exception& e) {
            shown << ExceptionMessage(e);
        }
        FileLock::WhenWaiting(nullptr);
        EXPECT_EQ(endChange, -1) << "the open did not wait";
        EXPECT_EQ(write(go[1], &b, 1), 1);
        int status = 1;
        EXPECT_EQ(waitpid(other, &status, 0), other);
        EXPECT_EQ(status, 0);
        for (int fd : {ready[0], ready[1], go[0], go[1]})
            close(fd);
        EXPECT_EQ(shown.join(' ').toStdString(), c.shown.join(' ').toStdString());
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

} // namespace
