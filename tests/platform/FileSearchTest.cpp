/*
 * Tests the search masks and the file search on folders built in the test's temporary folder.
 * Found calls FileSearch::Search with that folder standing for the root, the fixture's copy of the
 * mount table, and a cancel flag that stays false. It returns the found paths relative to the
 * folder and sorted, so they can be compared directly with expected lists. The cases cover text in
 * two encodings, text found across reads, link loops, unreadable entries, and the system folders
 * the search fences off.
 */
#include "platform/FileSearch.h"
#include "FolderTest.h"
#include "platform/SearchMasks.h"

#include <unistd.h>

namespace {

class FileSearchTest : public FolderTest {
protected:
    // The paths found below the test's folder (or its subfolder `from`), relative to it,
    // sorted. The test's folder stands for the root folder, where the system's folders lie.
    QStringList Found(const QString& masks, const QString& text = {}, bool subfolders = true,
                      const QString& from = {}) {
        QStringList paths;
        FileSearch::Search(
            {Path(from), masks, text, subfolders},
            [&](FileSearch::TFoundFile&& f) { paths << f.Path().mid(tmp_.path().size() + 1); },
            std::atomic<bool>{false}, tmp_.path(), &mounts_);
        paths.sort();
        return paths;
    }

    // A copy of the mount table, so a test can add volumes without touching the system's own
    // table.
    std::vector<Volumes::MountEntry> mounts_ = Volumes::MountTable();
};

} // namespace

TEST(SearchMasks, TheSystemsRulesWithLetterCaseIgnored) {
    // Each case is "masks|name".
    const auto matches = [](const QString& c) {
        return TSearchMasks(c.section('|', 0, 0)).Matches(c.section('|', 1));
    };
    // The cases expect that ? may match nothing at the end (abc? on abc) but not in the middle,
    // that .* may match no extension, that *. matches only names without one, that an empty mask
    // matches everything, and that a mask with no wildcards matches part of a name.
    for (const char* c : {"*.txt|README.TXT", "*.bmp;*.ico|logo.ico", " *.h ; *.c |x.c",
                          "a?c.*|abc.doc", "*.*|makefile", "data.*|data", "*.|makefile", "abc?|abc",
                          "read|Old_README.md", "|anything", "ä*|Ärger.txt"})
        EXPECT_TRUE(matches(c)) << c;
    for (const char* c : {"*.txt|a.txt.bak", "a?c.*|ac.doc", "*.|a.c", "read|rea.d"})
        EXPECT_FALSE(matches(c)) << c;
}

TEST_F(FileSearchTest, TextInAnsiOrUtf8AcrossReadsAndCaseIgnored) {
    Write("hello.txt", "Say HELLO world");
    Write("sub/utf8.txt", "Grüße aus Köln");
    Write("sub/ansi.txt", "K\xF6ln");
    // The file is 65536 - 3 bytes of x followed by needle, so the text straddles the 64 KiB mark.
    Write("sub/deep/long.bin", QByteArray(64 * 1024 - 3, 'x') + "needle");
    // A folder named hello matches the mask hello* but never matches a text.
    QDir().mkpath(Path("hello"));
    const std::tuple<const char*, const char*, bool, QStringList> cases[] = {
        {"", "hello", true, {"hello.txt"}}, // a folder is no match for a text
        {"*.txt", "KÖLN", true, {"sub/ansi.txt", "sub/utf8.txt"}},
        {"", "NEEDLE", true, {"sub/deep/long.bin"}},
        {"*.bin", "hello", true, {}},
        {"hello*", "", true, {"hello", "hello.txt"}},
        {"*.txt", "", false, {"hello.txt"}}};
    for (const auto& [masks, text, subfolders, found] : cases)
        EXPECT_EQ(Found(masks, QString::fromUtf8(text), subfolders), found)
            << masks << " holding " << text;
}

TEST_F(FileSearchTest, LinksNeverLeadIntoALoop) {
    QTemporaryDir outside;
    Write("a/file.txt", "");
    // up and self lead back to folders already searched, again reaches a by a second road, and out
    // leaves the test folder.
    QFile::link("..", Path("a/up"));
    QFile::link(".", Path("a/self"));
    QFile::link(Path("a"), Path("again"));
    QFile::link(outside.path(), Path("out"));
    ASSERT_TRUE(QFile(outside.path() + "/o.txt").open(QIODevice::WriteOnly));
    // Every folder is searched once, whichever road reaches it first.
    QStringList names;
    for (const QString& path : Found("*"))
        names << QFileInfo(path).fileName();
    names.sort();
    // Each name appears once: file.txt is not found again through self or again, and o.txt is
    // reached through out.
    EXPECT_EQ(names, QStringList({"a", "again", "file.txt", "o.txt", "out", "self", "up"}));
}

TEST_F(FileSearchTest, WhatCannotBeReadIsPassedOver) {
    Write("open/match.txt", "secret");
    Write("locked/inner.txt", "secret");
    Write("shut.txt", "secret");
    QFile::setPermissions(tmp_.path(), QFileDevice::Permissions(0x7755));
    QFile::setPermissions(Path("open"), QFileDevice::Permissions(0x7755));
    QFile::setPermissions(Path("open/match.txt"), QFileDevice::Permissions(0x7444));
    // With no permissions, locked cannot be listed and shut.txt cannot be read, except by root.
    QFile::setPermissions(Path("locked"), QFileDevice::Permissions(0));
    QFile::setPermissions(Path("shut.txt"), QFileDevice::Permissions(0));
    // Where permissions do not stop us (root), the search runs as nobody.
    const bool privileged = QFile(Path("shut.txt")).open(QIODevice::ReadOnly);
    ASSERT_EQ(privileged ? setegid(65534) | seteuid(65534) : 0, 0);
    const QStringList found = Found("*.txt", "SECRET");
    ASSERT_EQ(privileged ? seteuid(0) | setegid(0) : 0, 0);
    // Only match.txt is found: the file in locked and shut.txt both hold the text but cannot be
    // read.
    EXPECT_EQ(found, QStringList{"open/match.txt"});
    // Gives locked its permissions back so that its contents can be removed along with the
    // temporary folder.
    QFile::setPermissions(Path("locked"), QFileDevice::Permissions(0x7700));
}

TEST_F(FileSearchTest, TheSystemsFoldersAreFencedAsPlainFoldersAndThroughLinks) {
    for (const char* name : {"proc/1/x.txt", "sys/x.txt", "dev/x.txt", "run/user/x.txt",
                             "run/media/u/stick/s.txt", "home/a.txt"})
        Write(name, "");
    QDir().mkpath(Path("var"));
    // var/run and home/user-run are links into run, the second one into run/user.
    QFile::link(Path("run"), Path("var/run"));
    QFile::link(Path("run/user"), Path("home/user-run"));
    // A stick that the desktop mounted under run is a volume like any other.
    mounts_.push_back({"/dev/sdz1", Path("run/media/u/stick"), "vfat"});
    // Started inside one of them, the search goes everywhere below its start.
    const std::pair<const char*, QStringList> cases[] = {
        {"", {"home/a.txt", "run/media/u/stick/s.txt"}},
        {"run", {"run/media/u/stick/s.txt", "run/user/x.txt"}},
        {"run/user", {"run/user/x.txt"}}};
    // From the root, run and the links into it are passed over and only the stick under it is
    // searched; started in run or run/user, the search covers everything below its start.
    for (const auto& [from, found] : cases)
        EXPECT_EQ(Found("*.txt", {}, true, from), found) << from;
    // The stick is found by name as a folder of its own, because it is a volume in the mount
    // table.
    EXPECT_EQ(Found("stick"), QStringList{"run/media/u/stick"});
}
