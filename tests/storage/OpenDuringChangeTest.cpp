// A table opened while another program is in the middle of a change: the open waits for the
// change to end, so that what it checks (the header's count against the file, the index
// against the table) is never a change half made. Both engines.
#include "TableFolder.h"
#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storagetest;

namespace {

// Where the other program waits to end its change; written once, when the open waits.
int endChange = -1;

using OpenDuringChange = TableFolder;

TEST_F(OpenDuringChange, AnOpenWaitsForAChangeAnotherProgramIsMakingAndSeesItWhole) {
    Files before = Read();
    std::unique_ptr<TDataSet> d = Open(true);
    d->Append();
    d->FieldByName("NAME")->SetAsString("a first key"); // splits the one page of keys
    d->Post();
    Files posted = Read(); // the header still counts three
    d->Close();
    Files closed = Read();
    ASSERT_GT(closed["t.mdx"].size(), before["t.mdx"].size());
    const QStringList more = QStringList{"a first key"} + Names;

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
        {"a record and its count written, its key not yet", Second, closed["t.dbf"],
         before["t.mdx"], closed, more},
        {"the same, the table open here", SecondHere, closed["t.dbf"], before["t.mdx"], closed,
         more},
        {"a key written, its record not yet", SecondReading, before["t.dbf"], posted["t.mdx"],
         closed, more},
        {"a page split half made", SecondReading, closed["t.dbf"],
         posted["t.mdx"].left(512) + before["t.mdx"].mid(512), closed, more},
        {"a post being put back", Second, posted["t.dbf"], before["t.mdx"], before, Names},
        {"the same, opened by the first engine", First, posted["t.dbf"], before["t.mdx"], before,
         Names},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(before);
        boxes.Clear();
        const auto here = c.opener == SecondHere ? Open(true, false, true) : nullptr;
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready) | pipe(go), 0);
        char b = 0;
        const pid_t other = fork();
        if (other == 0) { // holds the table as a change does while the files are half changed
            QFile held(dir.filePath("t.dbf"));
            if (!held.open(QIODevice::ReadWrite) || !FileLock::HoldUpdates(held.handle()))
                _exit(1);
            WriteAll(dir.filePath("t.dbf"), c.tableDuring);
            WriteAll(dir.filePath("t.mdx"), c.indexDuring);
            if (write(ready[1], &b, 1) != 1 || read(go[0], &b, 1) != 1)
                _exit(1);
            Write(c.after);
            _exit(0);
        }
        ASSERT_EQ(read(ready[0], &b, 1), 1);
        endChange = go[1];
        FileLock::WhenWaiting([] {
            char b = 0;
            if (endChange >= 0 && write(std::exchange(endChange, -1), &b, 1) != 1)
                ADD_FAILURE() << "the other program is gone";
        });
        QStringList shown;
        try {
            shown = Shown(*Open(c.opener != First, true, c.opener != Second), nullptr, "NAME");
        } catch (const std::exception& e) {
            shown << ExceptionMessage(e);
        }
        FileLock::WhenWaiting(nullptr);
        EXPECT_EQ(endChange, -1) << "the open did not wait";
        EXPECT_EQ(write(go[1], &b, 1), 1);
        int status = 1;
        EXPECT_TRUE(waitpid(other, &status, 0) == other && status == 0);
        for (int fd : {ready[0], ready[1], go[0], go[1]})
            close(fd);
        EXPECT_EQ(shown.join(' ').toStdString(), c.shown.join(' ').toStdString());
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

} // namespace
