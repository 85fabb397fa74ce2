/*
 * Checks how the Windows-style launch calls map onto this desktop. ShellExecuteA and WinExec start
 * programs directly with split parameters, hand documents, folders and addresses to a desktop
 * opener, and answer 32 or less when they refuse. Each fixture test first makes the recording
 * program the opener, then reads back through StartRecorder what was started, with which arguments
 * and in which folder. TearDown clears the opener again, so later tests fall back to the
 * environment variable or the desktop's own launcher. The registry stub and GetVersion are checked
 * at the end.
 */
#include "platform/Shell.h"
#include "common/EventLoop.h"
#include "common/StartRecorder.h"
#include "platform/DiskFile.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The recording program that stands in for both the opener and any program started; InstallAs puts
// it under other names, and rec reports the arguments and folder it was given.
const QString Recorder = QStringLiteral(ORV_RECORDARGS);

// A failed ASSERT here only leaves this helper, so the calling test carries on with the file
// missing.
void writeFile(const QString& path, const QByteArray& bytes = "text") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Sets an environment variable for the lifetime of the object.
class EnvScope {
public:
    // The old value is read before the new one is set, so the destructor can put it back.
    EnvScope(const char* name, const QString& value) : name_(name), old_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvScope() { qputenv(name_, old_); }

private:
    // Kept as a bare pointer, so the name must outlive the scope; every caller passes a string
    // literal.
    const char* name_;
    QByteArray old_;
};

// The recorder stands in for the desktop's opener during each test.
class ShellTest : public testing::Test {
protected:
    void SetUp() override { Shell::SetDesktopOpener(Recorder); }
    // An empty opener sends later lookups to ORV_DESKTOP_OPENER or the desktop's launcher, as
    // OpenerFromTheEnvironment relies on.
    void TearDown() override { Shell::SetDesktopOpener(QString()); }

    // Opens `file` and returns what the opener was given.
    QStringList openerArgs(const QString& file, const QString& params = {}) {
        // Answers above 32 mean the start was accepted; 32 or less is a refusal.
        EXPECT_GT(ShellExecuteA(nullptr, QString(), file, params, QString(), SW_SHOWNORMAL), 32);
        const auto start = rec.Wait();
        // When nothing started, a marker list makes the caller's comparison fail with a readable
        // value.
        return start ? start->args : QStringList{QStringLiteral("<nothing started>")};
    }

    StartRecorder rec;
};

} // namespace

TEST(ShellSplit, WindowsCommandLineRules) {
    using Shell::SplitParameters;
    EXPECT_EQ(SplitParameters(""), QStringList());
    EXPECT_EQ(SplitParameters("  a \t b  "), (QStringList{"a", "b"}));
    EXPECT_EQ(SplitParameters(R"("a b" c)"), (QStringList{"a b", "c"}));
    EXPECT_EQ(SplitParameters(R"(x"a b"y)"), (QStringList{"xa by"}));
    EXPECT_EQ(SplitParameters(R"(C:\dir\file)"), (QStringList{R"(C:\dir\file)"}));
    EXPECT_EQ(SplitParameters(R"(a\"b)"), (QStringList{R"(a"b)"}));
    EXPECT_EQ(SplitParameters(R"(a\\"b c")"), (QStringList{R"(a\b c)"}));
    EXPECT_EQ(SplitParameters(R"(a\\\"b)"), (QStringList{R"(a\"b)"}));
    EXPECT_EQ(SplitParameters(R"("C:\My Dir\\" next)"), (QStringList{R"(C:\My Dir\)", "next"}));
    EXPECT_EQ(SplitParameters(R"("" x)"), (QStringList{"", "x"}));
    EXPECT_EQ(SplitParameters(R"("a""b")"), (QStringList{R"(a"b)"}));
    EXPECT_EQ(SplitParameters(R"("open end)"), (QStringList{"open end"}));
}

// Only the first word, quoted or not, is taken off; the rest keeps its quotes and inner spacing
// verbatim, and leading blanks are dropped.
TEST(ShellSplit, ProgramAndRest) {
    EXPECT_EQ(Shell::SplitProgram(R"(rundll32.exe shell32.dll,X  a)"),
              (std::pair<QString, QString>{"rundll32.exe", "shell32.dll,X  a"}));
    EXPECT_EQ(Shell::SplitProgram(R"(  "C:\Program Files\a.exe" "x y")"),
              (std::pair<QString, QString>{R"(C:\Program Files\a.exe)", R"("x y")"}));
    EXPECT_EQ(Shell::SplitProgram(""), (std::pair<QString, QString>{"", ""}));
}

TEST_F(ShellTest, ProgramGetsSplitParametersAndWorkingFolderWithoutAnyShell) {
    // A program whose name and parameters are full of shell syntax: none of it may act.
    const QString program = rec.InstallAs(Recorder, QStringLiteral("we;ird $(x) `y`|z.sh"));
    QTemporaryDir work;
    const QString params =
        R"(plain "two words" a\"q ; $(touch pwned1) `touch pwned2` | tee pwned3 & x > pwned4)";
    // The program is started directly, not through a shell, so each shell token in params arrives
    // as a plain argument.
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), program, params, work.path(), SW_SHOWNORMAL),
              SHELL_EXECUTE_OK);
    const auto start = rec.Wait();
    ASSERT_TRUE(start);
    // Compared canonically because the started program reports its resolved working folder.
    EXPECT_EQ(start->folder, QDir(work.path()).canonicalPath());
    EXPECT_EQ(start->args,
              (QStringList{"plain", "two words", R"(a"q)", ";", "$(touch", "pwned1)", "`touch",
                           "pwned2`", "|", "tee", "pwned3", "&", "x", ">", "pwned4"}));
    // None of the shell commands may have run in the folders they could have written to.
    for (const QString& dir : {work.path(), rec.Folder(), QDir::currentPath()})
        EXPECT_TRUE(QDir(dir).entryList({"pwned*"}).isEmpty()) << dir.toStdString();
}

TEST_F(ShellTest, ProgramWithoutWorkingFolderInheritsOursAndTakesBackslashes) {
    const QString program = rec.InstallAs(Recorder, QStringLiteral("rec"));
    QString windowsStyle = program;
    // A name in Windows style, with backslashes, must still find the program.
    windowsStyle.replace('/', '\\');
    EXPECT_EQ(ShellExecuteA(nullptr, "open", windowsStyle, QString(), QString(), SW_SHOWNORMAL),
              SHELL_EXECUTE_OK);
    const auto start = rec.Wait();
    ASSERT_TRUE(start);
    // Without a working folder the program inherits this process's current folder.
    EXPECT_EQ(start->folder, QDir::current().canonicalPath());
    EXPECT_TRUE(start->args.isEmpty());
}

// Refusals keep the Windows codes: a missing file or an empty name gives FILE_NOT_FOUND, and a
// missing parent folder or working folder gives PATH_NOT_FOUND, even for a document. A "print"
// verb, or an opener that does not exist, gives NOASSOC for documents and addresses alike.
TEST_F(ShellTest, RefusedStartsAnswer32OrLess) {
    const QString dir = rec.Folder();
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), dir + "/missing.exe", "", "", 1),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), dir + "/nofolder/x.exe", "", "", 1),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), "", "", "", 1), ERROR_FILE_NOT_FOUND);
    writeFile(dir + "/doc.txt");
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), dir + "/doc.txt", "", dir + "/gone", 1),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ShellExecuteA(nullptr, "print", dir + "/doc.txt", "", "", 1), SE_ERR_NOASSOC);
    Shell::SetDesktopOpener(dir + "/no-opener");
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), dir + "/doc.txt", "", "", 1), SE_ERR_NOASSOC);
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), "https://example.org", "", "", 1), SE_ERR_NOASSOC);
}

TEST_F(ShellTest, DocumentsFoldersAndAddressesGoToTheOpener) {
    const QString dir = QDir(rec.Folder()).canonicalPath();
    QDir(dir).mkdir("sub");
    writeFile(dir + "/sub/doc.txt");
    // Parameters are not passed on for documents; the opener gets only the path.
    EXPECT_EQ(openerArgs(dir + "/sub/doc.txt", "ignored"), QStringList{dir + "/sub/doc.txt"});
    EXPECT_EQ(openerArgs(dir + "/sub"), QStringList{dir + "/sub"});
    // The query with its ampersand is passed as one argument, and the scheme is recognised in any
    // case.
    EXPECT_EQ(openerArgs("http://example.org/a?b=1&c=2"),
              QStringList{"http://example.org/a?b=1&c=2"});
    EXPECT_EQ(openerArgs("HTTPS://example.org"), QStringList{"HTTPS://example.org"});
    EXPECT_EQ(openerArgs("mailto:someone@example.org"), QStringList{"mailto:someone@example.org"});

    // A relative name in Windows style is found from the current folder.
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir);
    const QStringList relative = openerArgs(R"(sub\doc.txt)");
    // The current folder is restored before checking, so a failure cannot leave it changed for
    // later tests.
    QDir::setCurrent(old);
    EXPECT_EQ(relative, QStringList{dir + "/sub/doc.txt"});
}

// A file with the executable bit and shell text is still handed to the opener as a document, so
// its content never runs.
TEST_F(ShellTest, ExecutableTextIsADocumentNotACommand) {
    // CDs often mark every file executable; a text file must still only be opened.
    const QString dir = QDir(rec.Folder()).canonicalPath();
    writeFile(dir + "/readme.txt", "touch pwned\n");
    QFile::setPermissions(dir + "/readme.txt", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(openerArgs(dir + "/readme.txt"), QStringList{dir + "/readme.txt"});
    EXPECT_TRUE(QDir(dir).entryList({"pwned"}).isEmpty());
}

TEST_F(ShellTest, ExplorerOpensTheFileManager) {
    const QString dir = QDir(rec.Folder()).canonicalPath();
    // explorer.exe is matched in any case and with trailing blanks, and its parameter, quoted or
    // not, is the folder given to the opener.
    EXPECT_EQ(openerArgs("EXPLORER.EXE", dir), QStringList{dir});
    EXPECT_EQ(openerArgs("explorer.exe ", "\"" + dir + "\""), QStringList{dir});
    // Without a parameter it opens the home folder; a folder that does not exist is refused with
    // PATH_NOT_FOUND.
    EXPECT_EQ(openerArgs("explorer.exe"), QStringList{QDir::homePath()});
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), "explorer.exe", dir + "/missing", "", 1),
              ERROR_PATH_NOT_FOUND);
}

TEST_F(ShellTest, OpenerFromTheEnvironment) {
    Shell::SetDesktopOpener(QString());
    // With no opener set in code, the environment variable names it.
    EnvScope env("ORV_DESKTOP_OPENER", Recorder);
    EXPECT_EQ(Shell::DesktopOpener(), Recorder);
    EXPECT_EQ(openerArgs("mailto:a@b.c"), QStringList{"mailto:a@b.c"});
}

TEST_F(ShellTest, TheDesktopsLauncherIsGioElseXdgOpen) {
    Shell::SetDesktopOpener(QString());
    // An empty variable counts as unset, so the launcher is looked up on PATH, which holds only
    // the recorder's folder.
    EnvScope opener("ORV_DESKTOP_OPENER", QString());
    const QString address = "https://example.org/a";
    EnvScope path("PATH", rec.Folder());
    // With neither launcher on PATH, the address is refused.
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), address, "", "", 1), SE_ERR_NOASSOC);
    // Each launcher installed in turn; GIO's is preferred once it is there.
    for (const auto& [name, args] : {std::pair{"xdg-open", QStringList{address}},
                                     std::pair{"gio", QStringList{"open", address}}}) {
        rec.InstallAs(Recorder, name);
        EXPECT_EQ(openerArgs(address), args) << name;
    }
}

// The launcher script writes its parent's process id to the watcher file, sleeps 3.5 s and exits
// with 4. ShellExecuteA must answer at once, and the callback must later get false from that exit
// code. The process waiting for the launcher must not be a copy of this test binary, and it may
// hold only the standard descriptors, pipes or /dev/null, so the table opened here is not held by
// it.
TEST_F(ShellTest, TheLaunchersAnswerIsTheVerdictAndItsWatcherHoldsNothingOfOurs) {
    // A launcher that answers late, and fails; it tells which process waits for it.
    const QString dir = QDir(rec.Folder()).canonicalPath(), watcher = dir + "/watcher";
    writeFile(dir + "/launcher",
              ("#!/bin/sh\necho $PPID >" + watcher + "\nsleep 3.5\nexit 4\n").toUtf8());
    QFile::setPermissions(dir + "/launcher", QFile::ReadOwner | QFile::ExeOwner);
    Shell::SetDesktopOpener(dir + "/launcher");
    // A table open and locked here meanwhile.
    writeFile(dir + "/qor.dbf");
    const auto table = DiskFile::Open(dir + "/qor.dbf", DiskFile::Mode::ReadWrite, nullptr);
    ASSERT_TRUE(table);

    std::optional<bool> verdict;
    ASSERT_EQ(ShellExecuteA(nullptr, {}, "mailto:a@b.c", "", "", 1, [&](bool s) { verdict = s; }),
              SHELL_EXECUTE_OK);
    // The callback has not run yet: the launcher is still sleeping.
    ASSERT_TRUE(ProcessEventsUntil([&] { return QFileInfo(watcher).size() > 0; }));
    QFile pid(watcher);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const QString proc = "/proc/" + QString(pid.readAll()).trimmed();
    EXPECT_NE(QFile::symLinkTarget(proc + "/exe"), QFile::symLinkTarget("/proc/self/exe"));
    // Descriptor entries are links whose targets, such as pipes, are not files, so System is
    // needed to list them.
    const QStringList fds = QDir(proc + "/fd").entryList(QDir::NoDotAndDotDot | QDir::System);
    EXPECT_FALSE(fds.isEmpty());
    for (const QString& fd : fds) {
        const QString target = QFile::symLinkTarget(proc + "/fd/" + fd);
        EXPECT_TRUE(fd.toInt() <= 2 || target.contains("pipe:[") || target == "/dev/null")
            << fd.toStdString() << " " << target.toStdString();
    }
    // The 30 s bound is well past the launcher's 3.5 s sleep; its exit code 4 gives the false
    // verdict.
    EXPECT_TRUE(ProcessEventsUntil([&] { return verdict.has_value(); }, 30000));
    EXPECT_EQ(verdict, false);
}

TEST_F(ShellTest, WindowsProgramsRunThroughWineWhenThereIsOne) {
    const QString dir = QDir(rec.Folder()).canonicalPath();
    // The file starts with an executable header, so it is taken as a Windows program, not a
    // document.
    writeFile(dir + "/setup.exe", "MZ\x90\x00");
    QDir(dir).mkdir("bin");
    {
        EnvScope path("PATH", dir + "/bin");
        // Without wine on PATH such a program is refused with NOASSOC.
        EXPECT_EQ(ShellExecuteA(nullptr, QString(), dir + "/setup.exe", "/S", "", 1),
                  SE_ERR_NOASSOC);
    }
    // The recorder is installed as wine, so the recorded arguments are what wine received: the
    // program path first, then the split parameters, run in the given folder.
    QFile::copy(Recorder, dir + "/bin/wine");
    QFile::setPermissions(dir + "/bin/wine", QFile::ReadOwner | QFile::ExeOwner);
    EnvScope path("PATH", dir + "/bin");
    EXPECT_EQ(ShellExecuteA(nullptr, QString(), dir + "/setup.exe", R"(/S "C:\x y")", dir, 1),
              SHELL_EXECUTE_OK);
    const auto start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->args, (QStringList{dir + "/setup.exe", "/S", R"(C:\x y)"}));
    EXPECT_EQ(start->folder, dir);
}

TEST_F(ShellTest, WinExecStartsProgramsAndMapsTheProgramListToTheSoftwareCentre) {
    const QString dir = QDir(rec.Folder()).canonicalPath();
    QDir(dir).mkdir("bin");
    // This command line shows the list of installed programs, which is mapped to the software
    // centre.
    const QString appwiz = QStringLiteral("rundll32.exe shell32.dll,Control_RunDLL APPWIZ.CPL");
    {
        EnvScope path("PATH", dir + "/bin");
        // It is refused while the software centre is not on PATH.
        EXPECT_LE(WinExec(appwiz, SW_SHOWNORMAL), 32);
    }
    QFile::copy(Recorder, dir + "/bin/gnome-software");
    QFile::setPermissions(dir + "/bin/gnome-software", QFile::ReadOwner | QFile::ExeOwner);
    {
        EnvScope path("PATH", dir + "/bin");
        EXPECT_EQ(WinExec(appwiz, SW_SHOWNORMAL), SHELL_EXECUTE_OK);
        const auto start = rec.Wait();
        ASSERT_TRUE(start);
        // The software centre is started showing installed programs.
        EXPECT_EQ(start->args, QStringList{"--mode=installed"});
        // Other rundll32 commands are refused.
        EXPECT_LE(WinExec("rundll32.exe user32.dll,LockWorkStation", SW_SHOWNORMAL), 32);
    }
    const QString program = rec.InstallAs(Recorder, "my prog");
    // A quoted program name with a space is one word, and the rest is split without a shell, so
    // ;ls arrives literally.
    EXPECT_EQ(WinExec("\"" + program + "\" a \"b c\" ;ls", SW_SHOWNORMAL), SHELL_EXECUTE_OK);
    const auto start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->args, (QStringList{"a", "b c", ";ls"}));
    writeFile(dir + "/notes.txt");
    // Unlike ShellExecuteA, WinExec refuses a document, and it refuses an empty command too.
    EXPECT_LE(WinExec(dir + "/notes.txt", SW_SHOWNORMAL), 32);
    EXPECT_LE(WinExec("", SW_SHOWNORMAL), 32);
}

TEST_F(ShellTest, SystemInformationIsTheFirstOfTheDesktopsProgramsFound) {
    // The system information program's path, with its leading backslash and mixed case, must still
    // be recognised.
    const QString bin = rec.Folder() + "/", msinfo = R"(\MSInfo\msinfo32.EXE)";
    const QStringList preferred{"hardinfo", "gnome-system-monitor", "kinfocenter"};
    for (const QString& name : preferred) {
        // Each script runs the recorder with its own name as the one argument, so the recorded
        // arguments tell which program was chosen.
        writeFile(bin + name, ("#!/bin/sh\nexec '" + Recorder + "' " + name).toUtf8());
        QFile::setPermissions(bin + name, QFile::ReadOwner | QFile::ExeOwner);
    }
    EnvScope path("PATH", bin);
    // Each program found is taken away in turn, down to none.
    for (const QString& name : preferred) {
        EXPECT_EQ(ShellExecuteA(nullptr, {}, msinfo, "", "", 1), SHELL_EXECUTE_OK);
        // value_or turns a missing start into an empty one, so the comparison fails instead of
        // dereferencing nothing.
        EXPECT_EQ(rec.Wait().value_or(StartRecorder::Start{}).args, QStringList{name});
        QFile::remove(bin + name);
    }
    // With none of the programs left, the call answers FILE_NOT_FOUND.
    EXPECT_EQ(ShellExecuteA(nullptr, {}, msinfo, "", "", 1), ERROR_FILE_NOT_FOUND);
}

TEST_F(ShellTest, AFindFileOpensTheSearchWindowWhereTheProgramHasOne) {
    const QString dir = QDir(rec.Folder()).canonicalPath();
    writeFile(dir + "/qor.fnd", "");
    // Without a find-window opener, a find file goes to the desktop opener like any document.
    EXPECT_EQ(openerArgs(dir + "/qor.fnd"), QStringList{dir + "/qor.fnd"});
    QStringList opened;
    // Once the program sets an opener, it gets the working folder, or the current folder when none
    // is given, and its true answer becomes success.
    Shell::SetFindWindowOpener([&](QObject*, const QString& folder) {
        opened << folder;
        return true;
    });
    EXPECT_EQ(ShellExecuteA(nullptr, {}, dir + "/qor.fnd", "", dir, 1), SHELL_EXECUTE_OK);
    EXPECT_EQ(ShellExecuteA(nullptr, {}, dir + "/qor.fnd", "", "", 1), SHELL_EXECUTE_OK);
    Shell::SetFindWindowOpener({});
    EXPECT_EQ(opened, QStringList({dir, QDir::currentPath()}));
}

TEST(Registry, NothingIsFoundAndTheVersionIsCurrent) {
    // The handle is preset to a non-null value to show that a failed open writes nullptr.
    HKEY key = reinterpret_cast<HKEY>(std::uintptr_t(1));
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, R"(Software\Microsoft\Shared Tools)", 0,
                            KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);
    // size is preset to 99 to show that a failed query sets it to 0.
    std::uint32_t type = REG_SZ, size = 99;
    EXPECT_NE(RegQueryValueExA(key, "SharedFilesDir", nullptr, &type, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    // The low byte of GetVersion holds the major version, which must be at least 4.
    EXPECT_GE(GetVersion() & 0xff, 4u);
}
