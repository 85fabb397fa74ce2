/*
 * Checks how DiskFile opens files, how its reads and writes are shared, and how the OEM code page
 * converts to and from Unicode. Each test works in a QTemporaryDir of its own, so the files it
 * makes go away with it. Read and ReadWrite need an existing plain file, and Create makes or
 * empties one. A file opened for reading reports Shared and refuses writes. Openings in one
 * process do not block each other; the clash between processes is shown by a forked child that
 * holds the file while the parent tries its own opening.
 */
#include "platform/DiskFile.h"
#include "platform/FileLock.h"
#include "platform/Oem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

// A failed open ends only this helper, because ASSERT_TRUE returns from the function it is in; the
// calling test goes on and fails on its own later checks.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Reads up to count bytes at pos, then trims the buffer to what Read returned; a negative result
// gives an empty array. For example, 100 bytes asked for at 4998 of a 5004-byte file give the 6
// bytes that are there.
QByteArray ReadSome(DiskFile& f, qint64 pos, qint64 count) {
    QByteArray out(count, '\0');
    const qint64 got = f.Read(pos, out.data(), count);
    out.resize(std::max<qint64>(got, 0));
    return out;
}

} // namespace

TEST(DiskFile, OpensOnlyPlainFilesAndNeverMakesOneForReadingOrWriting) {
    QTemporaryDir dir;
    DiskFile::Failure failure = DiskFile::Failure::None;
    const QString missing = dir.filePath("missing.dbf");
    for (DiskFile::Mode mode : {DiskFile::Mode::Read, DiskFile::Mode::ReadWrite}) {
        EXPECT_EQ(DiskFile::Open(missing, mode, &failure), nullptr);
        EXPECT_EQ(failure, DiskFile::Failure::Missing);
    }
    EXPECT_FALSE(QFile::exists(missing));
    // A folder is not a plain file, and this case is reported as Other rather than Missing.
    EXPECT_EQ(DiskFile::Open(dir.path(), DiskFile::Mode::Read, &failure), nullptr);
    EXPECT_EQ(failure, DiskFile::Failure::Other);

    // Create makes the file, or empties one that is there.
    const QString made = dir.filePath("made.dbf");
    WriteFile(made, "old bytes");
    // Create opens the file that was just written with nine bytes and leaves it at size 0, both
    // through the handle and on disk.
    auto f = DiskFile::Open(made, DiskFile::Mode::Create, &failure);
    ASSERT_TRUE(f);
    EXPECT_EQ(failure, DiskFile::Failure::None);
    EXPECT_EQ(f->Size(), 0);
    EXPECT_EQ(QFile(made).size(), 0);
}

TEST(DiskFile, AReaderSeesWhatIsWrittenAtItsNextRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dbf");
    WriteFile(path, QByteArray(5000, 'a'));
    auto reader = DiskFile::Open(path, DiskFile::Mode::Read, nullptr);
    auto writer = DiskFile::Open(path, DiskFile::Mode::ReadWrite, nullptr);
    ASSERT_TRUE(reader && writer);
    EXPECT_TRUE(reader->Shared());
    EXPECT_FALSE(writer->Shared());
    EXPECT_EQ(ReadSome(*reader, 4096, 8), QByteArray(8, 'a'));

    // Changed in place, grown past the size the reader saw, and read across the two.
    ASSERT_TRUE(writer->Write(4096, "changed!", 8));
    // Writing at 5000, the old end, grows the file to 5004, so the reader's next Size and reads
    // see the new length.
    ASSERT_TRUE(writer->Write(5000, "tail", 4));
    EXPECT_EQ(ReadSome(*reader, 4096, 8), "changed!");
    EXPECT_EQ(ReadSome(*reader, 4998, 100), "aatail");
    EXPECT_EQ(reader->Size(), 5004);
    // A read that starts at the end returns nothing.
    EXPECT_EQ(ReadSome(*reader, 5004, 10), "");
    EXPECT_EQ(ReadSome(*writer, 4094, 12), "aachanged!aa");
    // A reader cannot write.
    EXPECT_FALSE(reader->Write(0, "x", 1));
    EXPECT_FALSE(reader->Truncate(0));
}

TEST(DiskFile, OpeningsOfOneProgramShareTheirShareMode) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dbf");
    WriteFile(path, "x");
    // Two writers of this program (other programs are held back: see the storage tests),
    // then a reader and a new maker beside them.
    auto first = DiskFile::Open(path, DiskFile::Mode::ReadWrite, nullptr);
    auto second = DiskFile::Open(path, DiskFile::Mode::ReadWrite, nullptr);
    auto reader = DiskFile::Open(path, DiskFile::Mode::Read, nullptr);
    ASSERT_TRUE(first && second && reader);
    {
        // Create opens beside three open handles of the same process; its handle closes at the end
        // of this block.
        auto maker = DiskFile::Open(path, DiskFile::Mode::Create, nullptr);
        ASSERT_TRUE(maker);
    }
    // After DropWriteAccess the first handle counts as shared and refuses writes, while the second
    // writer can still write.
    first->DropWriteAccess();
    EXPECT_TRUE(first->Shared());
    EXPECT_FALSE(first->Write(0, "y", 1));
    EXPECT_TRUE(second->Write(0, "y", 1));
}

TEST(DiskFile, AWriterThatDeniesWritingNeverMeetsOneThatSharesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dbf");
    WriteFile(path, "x");
    using M = DiskFile::Mode;
    // What another program holds, what this one opens, and whether it opens.
    const std::tuple<M, M, bool> cases[] = {{M::Shared, M::ReadWrite, false},
                                            {M::ReadWrite, M::Shared, false},
                                            {M::Shared, M::Shared, true}};
    for (const auto& [held, opened, opens] : cases) {
        int ready[2], done[2];
        // Both pipes are made, since | does not stop after the first call, and the result is 0
        // only if both calls return 0. ready tells the parent that the child holds the file; done
        // tells the child to let it go.
        ASSERT_EQ(pipe(ready) | pipe(done), 0);
        char b = 0;
        const pid_t other = fork();
        if (other == 0) { // holds the file until told to end
            const auto file = DiskFile::Open(path, held, nullptr);
            // The child keeps file open until it reads from done, then exits with 0 only if the
            // open and both pipe steps worked. _exit skips the atexit handlers and static
            // destructors the child inherited from the test program.
            _exit(file && write(ready[1], &b, 1) == 1 && read(done[0], &b, 1) == 1 ? 0 : 1);
        }
        // Waits until the child holds the file, so the parent's opening always meets it.
        ASSERT_EQ(read(ready[0], &b, 1), 1);
        DiskFile::Failure failure = DiskFile::Failure::None;
        EXPECT_EQ(DiskFile::Open(path, opened, &failure) != nullptr, opens) << int(held);
        EXPECT_EQ(failure, opens ? DiskFile::Failure::None : DiskFile::Failure::InUse);
        EXPECT_EQ(write(done[1], &b, 1), 1);
        // Reaping the child before the next case means its descriptors are closed before the next
        // held mode is tried.
        waitpid(other, nullptr, 0);
        for (int fd : {ready[0], ready[1], done[0], done[1]})
            close(fd);
    }
}

TEST(Oem, TextGoesStraightBetweenTheCodePageAndUnicode) {
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    // All 256 byte values go in together, so each one maps to exactly one character at its own
    // index.
    const QString text = OemToUnicode(all.constData(), all.size());
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0xC9], QChar(0x2554)); // box drawing
    EXPECT_EQ(text[0xD5], QChar(0x0131)); // dotless i
    EXPECT_EQ(text[0xF2], QChar(0x2017)); // double low line
    QByteArray back;
    // Converting back gives the same 256 bytes, so the mapping is one to one in both directions.
    ASSERT_TRUE(UnicodeToOem(text, back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(OemToCharA(all), text);

    char32_t missing = 0;
    back = "kept";
    // When the code page lacks a character, UnicodeToOem returns false, puts that character in
    // missing and leaves the output array as it was.
    EXPECT_FALSE(UnicodeToOem(QString::fromUtf8("5 € x"), back, &missing));
    EXPECT_EQ(missing, U'€');
    EXPECT_EQ(back, "kept");
    // A character beyond 16 bits is reported whole, as one char32_t, and not as half of a
    // surrogate pair.
    EXPECT_FALSE(UnicodeToOem(QString::fromUtf8("a😀"), back, &missing));
    EXPECT_EQ(missing, U'😀');
    // The lossy form still stands for what the system's call does: one "?" per character.
    EXPECT_EQ(CharToOemA(QString::fromUtf8("€😀ı")), QByteArray("??\xD5"));
}
