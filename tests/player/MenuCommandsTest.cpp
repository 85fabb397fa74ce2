/*
 * Drives the player's menu window through its menu entries, buttons, file-list pop-up and about
 * box, and checks what each one starts, asks or reports. The helpers build a project's menu lines,
 * install a copy of the argument-recording program as a tool, and click entries or select files in
 * the file list. Each test writes files under root_, calls Project and then Start, clicks, and
 * reads the outcome from StartRecorder::Wait, from the boxes_ list of message boxes, or from the
 * answerer objects that stand in for dialogs. Process-wide settings such as the desktop opener,
 * PATH, XDG_DATA_HOME, the input-box hook and the Application's terminated flag are changed inside
 * tests, so they are put back or reset before the next Start.
 */
#include "common/ShellAnswerer.h"
#include "common/StartRecorder.h"
#include "components/MediaFile.h"
#include "framework/forms/InputBox.h"
#include "itemtable/ItemTableTestSupport.h"
#include "platform/ui/FileSearchWindow.h"
#include "player/AboutBox.h"
#include "player/DataWindow.h"
#include "player/MenuControls.h"
#include "player/MenuTestSupport.h"

#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Builds the six key lines of menu entry i. The caption is always "Entry i" and Item is always 0.
// The exit flag defaults to "0", which keeps the player open after a start. For example, entry(2,
// "tool") gives Caption_2=Entry 2, Name_2=tool, Path_2=, Param_2=, Exit_2=0 and Item_2=0.
QStringList entry(int i, const QString& name, const QString& path = "", const QString& param = "",
                  const QString& exit = "0") {
    const QString n = QString::number(i);
    return {"Caption_" + n + "=Entry " + n, "Name_" + n + "=" + name, "Path_" + n + "=" + path,
            "Param_" + n + "=" + param,     "Exit_" + n + "=" + exit, "Item_" + n + "=0"};
}

// A project whose menu holds the entries given, each a list from entry().
QStringList menu(const QList<QStringList>& entries, const QStringList& more = {}) {
    // Count is taken from the number of lists, not from their indices, so the tests number their
    // entries from 0 without gaps to keep Count consistent with the keys.
    QStringList lines{"[Titles]", "TC=Test menu", "[Menu]",
                      "Count=" + QString::number(entries.size())};
    for (const QStringList& e : entries)
        lines << e;
    return lines + more;
}

// Copies the recording program to `path` as an executable.
void installTool(const QString& path) {
    // The parent folder must exist before the copy. The old file is removed first because
    // QFile::copy does not overwrite an existing target.
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    // An ASSERT failure here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_RECORDARGS), path));
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ReadOwner);
}

// EntryLabels is indexed by entry number, so clickEntry(form, i) runs the entry built by entry(i,
// ...).
void clickEntry(TForm1* form, int i) {
    QTest::mouseClick(form->EntryLabels[i], Qt::LeftButton);
}

// Shows the folder in the file list and selects the entry with this caption.
void selectInList(TForm1* form, const QString& folder, const QString& caption) {
    // The folder is set first so that findItems searches its listing. Folders are listed with a
    // leading space, so the tests pass " sub" for the folder sub.
    form->FileBox1->SetDirectory(folder);
    const QList<QTreeWidgetItem*> items = form->FileBox1->findItems(caption, Qt::MatchExactly, 0);
    ASSERT_EQ(items.size(), 1) << caption.toStdString();
    form->FileBox1->setCurrentItem(items[0]);
    items[0]->setSelected(true);
}

void clickItem(QMenu* menu, int index) {
    // The pop-up may appear only after events are processed, so this waits until it is visible,
    // then clicks the centre of action index on the menu's window.
    ASSERT_TRUE(ProcessEventsUntil([menu] { return menu->isVisible(); }));
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                      menu->actionGeometry(menu->actions().value(index)).center());
}

bool listed(TForm1* form, const QString& caption) {
    return !form->FileBox1->findItems(caption, Qt::MatchExactly, 0).isEmpty();
}

} // namespace

// "<#>" expands to the selected file's folder and "<##>" to the file itself. Entry 0's parameters
// "\"<##>\" <#> x<#>y" become three arguments: the file, its folder, and "x" + folder + "y". The
// quotes keep the file path as one argument.
TEST_F(MenuWindowTest, EntriesStartProgramsWithThePlaceholdersResolved) {
    installTool(root_ + "/docs/tool");
    Write("docs/report.txt", "r");
    Project(menu({entry(0, "<#>\\tool", "", "\"<##>\" <#> x<#>y"),
                  entry(1, "<#>\\tool", "<#>\\sub", "<#>")}));
    QDir(root_).mkpath("docs/sub");
    TForm1* form = Start();
    selectInList(form, root_ + "/docs", "report.txt");
    StartRecorder rec;
    clickEntry(form, 0);
    std::optional<StartRecorder::Start> start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->folder, root_ + "/docs"); // an empty folder: the file's own
    // The placeholder also expands inside a word: x<#>y becomes x followed by root_/docs followed
    // by y.
    EXPECT_EQ(start->args,
              (QStringList{root_ + "/docs/report.txt", root_ + "/docs", "x" + root_ + "/docsy"}));

    // Selecting a folder leaves the file name at the file selected before.
    selectInList(form, root_ + "/docs", " sub");
    // Entry 1's folder "<#>\sub" still expands to docs/sub, and its parameter "<#>" to docs,
    // because selecting the folder " sub" left the remembered file at report.txt.
    clickEntry(form, 1);
    start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->folder, root_ + "/docs/sub");
    EXPECT_EQ(start->args, (QStringList{root_ + "/docs"}));
    // Both entries have exit flag "0", so the player is still running after the starts.
    EXPECT_FALSE(Application().Terminated());
    EXPECT_TRUE(boxes_.Boxes().empty());
}

// Each tuple passed to Start describes a mount: device, mount point and file system type. The
// iso9660 mount of root_/proj makes that folder the base drive and turns on CdMode.
TEST_F(MenuWindowTest, TheDriveMarkerStandsForTheBaseDrive) {
    installTool(root_ + "/proj/bin/tool");
    // In CD mode every stored drive is the player's own; the folder and the parameters only
    // get the marker replaced.
    Project(menu({entry(0, "?:\\bin\\tool", "", "?:\\x"), entry(1, "C:\\bin\\tool", "?:\\bin")}));
    TForm1* form = Start({{"/dev/sr0", root_ + "/proj", "iso9660"}});
    ASSERT_TRUE(form->CdMode);
    StartRecorder rec;
    clickEntry(form, 0);
    std::optional<StartRecorder::Start> start = rec.Wait();
    ASSERT_TRUE(start);
    // Entry 0 has an empty folder, so the program's own folder is used: ?:\bin\tool resolves to
    // root_/proj/bin/tool.
    EXPECT_EQ(start->folder, root_ + "/proj/bin");
    // Only the drive marker is replaced in the parameters. "?:\x" becomes root_ + "/proj\x", and
    // the backslash stays as written.
    EXPECT_EQ(start->args, (QStringList{root_ + "/proj\\x"}));
    clickEntry(form, 1);
    start = rec.Wait();
    ASSERT_TRUE(start);
    // In CD mode the stored "C:" drive is also taken as the player's own, so C:\bin\tool runs the
    // same tool, and the folder "?:\bin" resolves to proj/bin.
    EXPECT_EQ(start->folder, root_ + "/proj/bin");
    // Resets the application state so that a second Start can follow in the same test.
    Application().Reset();

    // Outside CD mode the marker is replaced, other drives are left alone.
    Project(menu({entry(0, "?:\\proj\\bin\\tool"), entry(1, "C:\\bin\\tool")}));
    // On the ext4 mount, root_ is the base drive, so "?:\proj\bin\tool" resolves to
    // root_/proj/bin/tool. "C:" is left as written and cannot be launched.
    form = Start({{"/dev/sdb1", root_, "ext4"}});
    ASSERT_FALSE(form->CdMode);
    clickEntry(form, 0);
    start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->folder, root_ + "/proj/bin");
    clickEntry(form, 1);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "C:\\bin\\tool could not be launched !");
}

// The three folder forms checked here: "." means the base folder, an empty folder means the
// program's own folder, and an absolute path is used as given.
TEST_F(MenuWindowTest, WorkingFolderRules) {
    installTool(root_ + "/proj/bin/tool");
    Project(menu({entry(0, "bin\\tool", "."), entry(1, "bin\\tool", ""),
                  entry(2, "bin\\tool", root_ + "/prog")}));
    TForm1* form = Start();
    StartRecorder rec;
    clickEntry(form, 0);
    std::optional<StartRecorder::Start> start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->folder, root_ + "/proj"); // none passed: the base folder applies
    clickEntry(form, 1);
    start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->folder, root_ + "/proj/bin");
    clickEntry(form, 2);
    start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->folder, root_ + "/prog");
    // The Param key is empty, so the tool receives no arguments at all, not one empty argument.
    EXPECT_TRUE(start->args.isEmpty());
}

// Any exit flag other than "0" closes the player after a successful start, including an empty flag
// and "yes". The player then hides its form and sets Terminated, which Reset clears before the
// next Start.
TEST_F(MenuWindowTest, ThePlayerClosesAfterAStartUnlessTheEntrySaysZero) {
    installTool(root_ + "/proj/tool");
    for (const QString& flag : {QString("1"), QString(""), QString("yes")}) {
        Project(menu({entry(0, "tool", "", "", flag)}));
        TForm1* form = Start();
        StartRecorder rec;
        clickEntry(form, 0);
        EXPECT_TRUE(rec.Wait()) << flag.toStdString();
        EXPECT_TRUE(Application().Terminated()) << flag.toStdString();
        EXPECT_FALSE(form->isVisible());
        Application().Reset();
    }

    // Commands never close the player; only "*exit" does.
    Project(menu({entry(0, "*show/hide filelist", "", "", "1"), entry(1, "*exit", "", "", "0")}));
    TForm1* form = Start();
    clickEntry(form, 0);
    EXPECT_TRUE(form->Panel1->isHidden());
    EXPECT_FALSE(Application().Terminated());
    clickEntry(form, 0);
    EXPECT_FALSE(form->Panel1->isHidden());
    clickEntry(form, 1);
    EXPECT_TRUE(Application().Terminated());
}

TEST_F(MenuWindowTest, ARefusedStartIsShownAndThePlayerStaysOpen) {
    Write("proj/plain.txt", "no program");
    // Entry 0 asks to close the player, yet a refused start keeps it open. The box takes its
    // caption from the project's [Titles] TC line.
    Project(menu(
        {entry(0, "missing.exe", "", "", "1"), entry(1, "tool", "no-such-folder"), entry(2, "")}));
    TForm1* form = Start();
    clickEntry(form, 0);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "missing.exe could not be launched !");
    EXPECT_EQ(boxes_.Boxes()[0].caption, "Test menu");
    EXPECT_EQ(boxes_.Boxes()[0].style, unsigned(MB_OK | MB_ICONINFORMATION));
    EXPECT_FALSE(Application().Terminated());
    EXPECT_TRUE(form->isVisible());

    // An entry without a file starts nothing, silently.
    boxes_.Clear();
    // Entry 2 has an empty name, so the click starts nothing and shows no box.
    clickEntry(form, 2);
    EXPECT_TRUE(boxes_.Boxes().empty());

    // The launch routine itself: nothing for an empty file, the error otherwise.
    EXPECT_NO_THROW(form->RunFile("", "x", "y"));
    // RunFile raises EMyError when the start fails; the entry clicks above turn that error into
    // the "could not be launched !" box.
    EXPECT_THROW(form->RunFile("?:\\none.exe", "", ""), EMyError);
}

TEST_F(MenuWindowTest, WhatTheDesktopFailsToOpenIsALaunchError) {
    // The desktop's opener fails as xdg-open does when the type's application cannot start.
    Write("opener", "#!/bin/sh\nexit 4\n");
    // This script always exits with status 4, so every open that goes through the desktop opener
    // fails.
    QFile::setPermissions(root_ + "/opener", QFile::ReadOwner | QFile::ExeOwner);
    Write("proj/readme.txt", "read me");
    Project(menu({entry(0, "readme.txt", "", "", "1")}, {"[Buttons]", "HelpFile=readme.txt"}));
    TForm1* form = Start();
    Shell::SetDesktopOpener(root_ + "/opener");
    // The entry's box names the file as it is written in the menu. The help button's box names the
    // full path resolved against the project folder.
    for (const auto& [clicked, file] :
         {std::pair<QWidget*, QString>(form->EntryLabels[0], "readme.txt"),
          {form->HelpBtn, root_ + "/proj/readme.txt"}}) {
        boxes_.Clear();
        QTest::mouseClick(clicked, Qt::LeftButton);
        // The failure box can appear only after events are processed, so the loop waits for it
        // before checking the text.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxes_.Boxes().empty(); }));
        EXPECT_EQ(boxes_.Boxes()[0].text, file + " could not be launched !");
        EXPECT_FALSE(Application().Terminated());
    }
    // Opened: the entry closes the player.
    Shell::SetDesktopOpener(QStringLiteral(ORV_RECORDARGS));
    StartRecorder rec;
    // Once the recorder stands in as the opener the open succeeds, and the entry's exit flag "1"
    // closes the player after events are processed.
    clickEntry(form, 0);
    EXPECT_TRUE(ProcessEventsUntil([] { return Application().Terminated(); }));
}

// Covers the command keywords: "*open selected file", "*find files", a name holding both "*copy"
// and "*open", a capitalised "*Open", and a plain "*copy". The [Captions] row 01 gives the copy
// dialog its title text.
TEST_F(MenuWindowTest, CommandKeywordsInTheirOrder) {
    Write("docs/report.txt", "r");
    Write("docs/setup.exe", "MZ");
    QDir(root_).mkpath("target");
    Project(menu({entry(0, "*open selected file"), entry(1, "*find files"),
                  entry(2, "setup.exe *copy *open"), entry(3, "*Open"), entry(4, "x *copy")},
                 {"[Captions]", "01=Copy"}));
    TForm1* form = Start();
    selectInList(form, root_ + "/docs", "report.txt");
    StartRecorder rec;

    // The selected file is opened by the desktop, and its start folder is the file's folder.
    clickEntry(form, 0); // the desktop opens the selected file in its folder
    std::optional<StartRecorder::Start> start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->args, (QStringList{root_ + "/docs/report.txt"}));
    EXPECT_EQ(start->folder, root_ + "/docs");

    clickEntry(form, 1); // the find file is made beside the program and opens the search
    EXPECT_TRUE(QFileInfo(root_ + "/prog/qor.fnd").isFile());
    TFileSearchWindow* search = form->findChild<TFileSearchWindow*>();
    ASSERT_TRUE(search);

    // "*open" comes first in the order, whatever the name holds before it.
    clickEntry(form, 2);
    // "setup.exe *copy *open" opens the selected file instead of copying it or starting setup.exe,
    // so *open is checked before *copy.
    start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->args, (QStringList{root_ + "/docs/report.txt"}));

    // Two browser answers are queued: the target folder for the first copy and a cancel for the
    // second.
    FolderBrowserAnswerer browsers;
    browsers.Queue(root_ + "/target");
    browsers.Queue(std::nullopt);
    clickEntry(form, 4);
    ASSERT_EQ(browsers.Browsers().size(), 1u);
    // An empty start folder: the working folder, which is the base folder by now.
    EXPECT_EQ(browsers.Browsers()[0].title, "Copy : report.txt ...");
    // The first copy's browser starts in the base folder.
    EXPECT_EQ(browsers.Browsers()[0].preselected, root_ + "/proj");
    EXPECT_TRUE(QFileInfo(root_ + "/target/report.txt").isFile());
    // The source file is still there after the copy.
    EXPECT_TRUE(QFileInfo(root_ + "/docs/report.txt").isFile());
    // The chosen target is kept in LastTargetFolder, which is where the next copy's browser
    // starts.
    EXPECT_EQ(form->Data->LastTargetFolder, root_ + "/target");
    // The next copy starts where the last one went.
    clickEntry(form, 4);
    ASSERT_EQ(browsers.Browsers().size(), 2u);
    EXPECT_EQ(browsers.Browsers()[1].preselected, root_ + "/target");

    // Keywords are case-sensitive: "*Open" is a file to start.
    EXPECT_TRUE(boxes_.Boxes().empty());
    // "*Open" matches no keyword, so it is launched as a file and fails with the launch box.
    clickEntry(form, 3);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "*Open could not be launched !");

    // What the search finds opens through the launch routine.
    search->LookIn->setCurrentText(root_ + "/docs");
    search->FindNow->click();
    ASSERT_TRUE(ProcessEventsUntil([search] { return !search->Searching(); }));
    // PATH is pointed at the recorder's folder only for the activations, so setup.exe finds no
    // runner and fails. The old PATH is restored before any check can return early.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", rec.Folder().toLocal8Bit()); // no wine
    for (const char* name : {"report.txt", "setup.exe"}) {
        const QAbstractItemModel* found = search->Results->model();
        const QModelIndexList items = found->match(found->index(0, 0), Qt::DisplayRole, name);
        ASSERT_EQ(items.size(), 1);
        emit search->Results->activated(items[0]);
    }
    qputenv("PATH", path);
    // Only report.txt produces a start. setup.exe adds the second box, after the one from "*Open".
    start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->args, (QStringList{root_ + "/docs/report.txt"}));
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[1].text, root_ + "/docs/setup.exe could not be launched !");
}

// On the CD mount the find file is not written beside the program. The "*find" entry then tries to
// launch prog/qor.fnd and reports that it could not.
TEST_F(MenuWindowTest, TheFindFileInCdMode) {
    Project(menu({entry(0, "*find")}));
    TForm1* form = Start({{"/dev/sr0", root_ + "/proj", "iso9660"}});
    ASSERT_TRUE(form->CdMode);
    clickEntry(form, 0);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, root_ + "/prog/qor.fnd could not be launched !");
    EXPECT_FALSE(QFileInfo::exists(root_ + "/prog/qor.fnd"));

    // With the file in place, the Find button opens a search window.
    Write("prog/qor.fnd", "");
    QTest::mouseClick(form->FindBtn, Qt::LeftButton);
    EXPECT_TRUE(form->findChild<TFileSearchWindow*>());
}

// "*help" without a HelpFile, "*show/hide data" without a [DB] table, and "*select" with an empty
// parameter each do nothing and show no box.
TEST_F(MenuWindowTest, HelpAboutAndFunctions) {
    Project(menu({entry(0, "*help"), entry(1, "*show/hide data"), entry(2, "*select", "", ""),
                  entry(3, "*about"), entry(4, "*functions")},
                 {"[Tools]", "AMSInfo=1", "CMSInfo=Info"}));
    TForm1* form = Start();
    // No help file, no table: nothing happens.
    clickEntry(form, 0);
    clickEntry(form, 1);
    clickEntry(form, 2);
    EXPECT_FALSE(form->Data->isVisible());
    EXPECT_TRUE(boxes_.Boxes().empty());

    bool shown = false;
    // The about box is modal, so the check and the close run from a timer that fires inside its
    // event loop. The entry click returns only after the box closes.
    QTimer::singleShot(0, form, [&] {
        shown = form->About->isVisible();
        form->About->BitBtn1->click();
    });
    clickEntry(form, 3);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(form->About->isVisible());

    clickEntry(form, 4);
    EXPECT_TRUE(form->WinSoftware->isVisible());
    // The functions menu opens 38 pixels right of Title2's left edge and 38 pixels below its
    // bottom, in global coordinates.
    EXPECT_EQ(form->WinSoftware->pos(),
              form->mapToGlobal(
                  QPoint(form->Title2->x() + 38, form->Title2->y() + form->Title2->height() + 38)));
    form->WinSoftware->hide();

    // The registry holds no system-information tool: its path stays incomplete.
    EXPECT_EQ(TForm1::ReadMachineString("Software\\Microsoft\\Shared Tools", "SharedFilesDir"), "");
    StartRecorder rec;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", rec.Folder().toLocal8Bit());
    form->WinSoftware->actions()[0]->trigger();
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "\\MSInfo\\MSInfo32.exe could not be launched !");
    // With a kinfocenter installed on PATH, the same action starts it and adds no box, so the
    // count stays at 1.
    rec.InstallAs(QStringLiteral(ORV_RECORDARGS), "kinfocenter"); // the desktop's tool stands in
    form->WinSoftware->actions()[0]->trigger();
    qputenv("PATH", path);
    EXPECT_TRUE(rec.Wait());
    EXPECT_EQ(boxes_.Boxes().size(), 1u);
    Application().Reset();

    Write("proj/readme.txt", "read me");
    // AExplorer=1 makes action 0 of WinSoftware the file manager.
    Project(menu({entry(0, "*help")}, {"[Buttons]", "HelpFile=readme.txt", "[Tools]", "AExplorer=1",
                                       "CExplorer=Files", "CExplorer=Files"}));
    form = Start();
    // "*help" opens the HelpFile, resolved against the project folder, with the project folder as
    // the start folder.
    clickEntry(form, 0);
    std::optional<StartRecorder::Start> start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->args, (QStringList{root_ + "/proj/readme.txt"}));
    EXPECT_EQ(start->folder, root_ + "/proj");

    // The file manager opens on the home folder.
    form->WinSoftware->actions()[0]->trigger();
    start = rec.Wait();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->args, (QStringList{QDir::homePath()}));
}

TEST_F(MenuWindowTest, SelectChoosesAGroupAndShowsTheTable) {
    ItemTable();
    // Entry 0 selects group grp02, entry 1 has an empty parameter, entry 2 toggles the table
    // window, and entry 3's parameter "* * *" is checked below.
    Project(menu({entry(0, "*select", "", "grp02"), entry(1, "*select", "", ""),
                  entry(2, "*show/hide data"), entry(3, "*select", "", "* * *")},
                 {"[DB]", "Active=1", "Name=qor.dbf", "[DB-Groups]", "01=One", "02=Two",
                  "[DB-Identifiers]", "01=grp01", "02=grp02"}));
    TForm1* form = Start();
    TData* data = form->Data;
    // An empty parameter matches no group (the slots past the list are never chosen).
    clickEntry(form, 1);
    EXPECT_FALSE(data->isVisible());
    EXPECT_EQ(data->Groups->currentIndex(), 0);

    clickEntry(form, 0);
    EXPECT_TRUE(data->isVisible());
    // grp02 is the second identifier, so its index is 1, and the records are filtered on that
    // identifier.
    EXPECT_EQ(data->Groups->currentIndex(), 1);
    EXPECT_EQ(data->RecordFilterText(), "grp02");
    EXPECT_TRUE(data->TableActive());

    clickEntry(form, 2); // the Tables command toggles the window
    EXPECT_FALSE(data->isVisible());
    QTest::mouseClick(form->TablesBtn, Qt::LeftButton);
    EXPECT_TRUE(data->isVisible());

    // The parameter "* * *" chooses index 2 and removes the filter.
    clickEntry(form, 3);
    EXPECT_EQ(data->Groups->currentIndex(), 2);
    EXPECT_FALSE(data->TableFiltered());
}

TEST_F(MenuWindowTest, FileListCommands) {
    Write("docs/a.txt", "a");
    Write("docs/b.txt", "b");
    Write("target/b.txt", "old");
    QDir(root_).mkpath("docs/sub");
    // The trash lives under XDG_DATA_HOME, so the test points it at root_/data and restores it at
    // the end.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    QDir(root_).mkpath("data");
    qputenv("XDG_DATA_HOME", (root_ + "/data").toLocal8Bit());
    Project({"[Captions]", "02=Move", "03=Delete", "04=Rename"});
    TForm1* form = Start();
    FolderBrowserAnswerer browsers;
    browsers.Queue(root_ + "/target");
    browsers.Queue(root_ + "/target");
    ShellAnswerer shell;
    // The rename answers are used in order: a name that leaves the folder, then an empty answer,
    // then a plain name.
    QStringList names{"../escape.txt", "", "c.txt"};
    QStringList prompts;
    SetInputBoxHook([&](const QString& caption, const QString& prompt, const QString&) {
        prompts << caption + "|" + prompt;
        return names.takeFirst();
    });

    // Nothing selected: nothing happens.
    form->FileBox1->SetDirectory(root_ + "/docs");
    // Move does nothing while no file is selected, and no browser is shown.
    form->Move1->trigger();
    EXPECT_TRUE(browsers.Browsers().empty());

    // Moving onto a file of the same name asks first; refused, the list keeps the file.
    selectInList(form, root_ + "/docs", "b.txt");
    // Moving b.txt onto target/b.txt asks "Confirm File Replace". The No answer keeps both files,
    // so the target's size stays at 3, the length of "old".
    shell.Queue(QMessageBox::No);
    form->Move1->trigger();
    ASSERT_EQ(browsers.Browsers().size(), 1u);
    EXPECT_EQ(browsers.Browsers()[0].title, "Move : b.txt ...");
    ASSERT_EQ(shell.Boxes().size(), 1u);
    EXPECT_EQ(shell.Boxes()[0].caption, "Confirm File Replace");
    EXPECT_TRUE(shell.Boxes()[0].text.startsWith("The folder \"" + root_ +
                                                 "/target\" already contains a file named "
                                                 "\"b.txt\"."));
    EXPECT_TRUE(listed(form, "b.txt"));
    EXPECT_EQ(QFile(root_ + "/target/b.txt").size(), 3);

    selectInList(form, root_ + "/docs", "a.txt");
    form->Move1->trigger();
    EXPECT_TRUE(QFileInfo(root_ + "/target/a.txt").isFile());
    // The list is read again after a move, so the moved a.txt is gone from it.
    EXPECT_FALSE(listed(form, "a.txt")); // re-read

    // A new name stays a name in the file's folder; an empty answer does nothing.
    shell.Clear();
    selectInList(form, root_ + "/docs", "b.txt");
    // "../escape.txt" is refused with a shell error box and nothing is written outside docs. The
    // empty answer then does nothing, and "c.txt" renames b.txt.
    form->Rename1->trigger();
    ASSERT_EQ(shell.Boxes().size(), 1u);
    EXPECT_EQ(shell.Boxes()[0].caption, "Error Renaming File");
    form->Rename1->trigger();
    EXPECT_TRUE(QFileInfo(root_ + "/docs/b.txt").isFile());
    form->Rename1->trigger();
    EXPECT_TRUE(QFileInfo(root_ + "/docs/c.txt").isFile());
    EXPECT_TRUE(listed(form, "c.txt"));
    EXPECT_FALSE(QFileInfo::exists(root_ + "/escape.txt"));
    // The prompt's caption part is empty because the project has no [Titles].
    EXPECT_EQ(prompts.first(), "|Rename : b.txt ..."); // the project's empty title

    // A folder entry names nothing that exists.
    shell.Clear();
    // Delete on the folder entry " sub" leaves the folder in place and asks nothing.
    selectInList(form, root_ + "/docs", " sub");
    form->Delete1->trigger();
    EXPECT_TRUE(QFileInfo(root_ + "/docs/sub").isDir());
    EXPECT_TRUE(shell.Boxes().empty());

    // Deleted files go to the trash once the user agrees.
    selectInList(form, root_ + "/docs", "c.txt");
    shell.Queue(QMessageBox::No);
    form->Delete1->trigger();
    EXPECT_TRUE(listed(form, "c.txt"));
    // The first delete is refused with No. The second has no answer queued and goes ahead, moving
    // c.txt into the trash under the redirected data folder.
    form->Delete1->trigger();
    ASSERT_EQ(shell.Boxes().size(), 2u);
    EXPECT_EQ(shell.Boxes()[1].text,
              "Are you sure you want to move \"" + root_ + "/docs/c.txt\" to the trash?");
    EXPECT_FALSE(QFileInfo::exists(root_ + "/docs/c.txt"));
    EXPECT_FALSE(listed(form, "c.txt"));
    EXPECT_TRUE(QFileInfo(root_ + "/data/Trash/files/c.txt").isFile());

    SetInputBoxHook(nullptr);
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(MenuWindowTest, TheIconSwitchesTheSoundOffAndOn) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    ASSERT_TRUE(icon.save(root_ + "/proj/qor.png"));
    Project({"[Icon]", "File=qor.png", "[Sound]", "File=qor.wav"});
    TForm1* form = Start();
    TMediaFile* media = form->Data->MediaFile1;
    // The [Sound] file is playing right after Start. Each click on the icon toggles it between
    // stopped and playing, and the file name stays the project's sound.
    ASSERT_EQ(media->State(), TMediaFile::stPlaying);
    QTest::mouseClick(form->IconImage, Qt::LeftButton);
    EXPECT_EQ(media->State(), TMediaFile::stStopped);
    QTest::mouseClick(form->IconImage, Qt::LeftButton);
    EXPECT_EQ(media->State(), TMediaFile::stPlaying);
    EXPECT_EQ(media->FileName(), root_ + "/proj/qor.wav");
}

TEST(FileOperation, RefusesWhatIsNoLocalFile) {
    TData data;
    QTemporaryDir dir;
    // Refused without any dialog: an empty path, a web address, a folder, a missing file, and the
    // unknown operation code 9 on an existing file.
    EXPECT_FALSE(data.ShellFileOperation("", "Copy", FO_COPY));
    EXPECT_FALSE(data.ShellFileOperation("http://example.org/a.txt", "Copy", FO_DELETE));
    EXPECT_FALSE(data.ShellFileOperation(dir.path(), "Delete", FO_DELETE));
    EXPECT_FALSE(data.ShellFileOperation(dir.path() + "/missing", "Delete", FO_DELETE));
    QFile f(dir.filePath("x.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(data.ShellFileOperation(f.fileName(), "?", 9));
    // Copying into its own folder would copy the file onto itself: the shell says so.
    ShellAnswerer shell;
    FolderBrowserAnswerer browsers;
    // The first browser answer is the file's own folder, which makes the shell report that the
    // target is the file itself. The second answer cancels, so no new shell box appears and the
    // file is left in place.
    browsers.Queue(dir.path());
    browsers.Queue(std::nullopt);
    EXPECT_FALSE(data.ShellFileOperation(f.fileName(), "Copy", FO_COPY));
    ASSERT_EQ(shell.Boxes().size(), 1u);
    EXPECT_TRUE(shell.Boxes()[0].text.endsWith("it is the file itself."));
    // Cancelled: nothing at all.
    EXPECT_FALSE(data.ShellFileOperation(f.fileName(), "Copy", FO_COPY));
    EXPECT_EQ(browsers.Browsers().size(), 2u);
    EXPECT_EQ(shell.Boxes().size(), 1u);
    EXPECT_TRUE(QFileInfo(f.fileName()).isFile());
}

TEST(FileOperation, AFileWhoseNameHoldsASemicolonIsHandledAsItselfOnly) {
    TData data;
    QTemporaryDir dir;
    // The files "a" and "b.txt" are created beside "a;b.txt" so the test would notice if the name
    // were split at the semicolon.
    const QString odd = dir.filePath("a;b.txt");
    for (const QString& path : {odd, dir.filePath("a"), dir.filePath("b.txt")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QDir(dir.path()).mkpath("to");
    ShellAnswerer shell;
    FolderBrowserAnswerer browsers;
    browsers.Queue(dir.filePath("to"));
    EXPECT_TRUE(data.ShellFileOperation(odd, "Move", FO_MOVE));
    EXPECT_TRUE(QFileInfo(dir.filePath("to/a;b.txt")).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath("a")).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath("b.txt")).isFile());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("to/a")));
    EXPECT_TRUE(shell.Boxes().empty());
}

// From a built folder copied to a path that holds a backslash, as any name may.
TEST_F(MenuWindowTest, EveryRoadReachesTheDesktopOrItsCommand) {
    // The base folder's name holds a space and a backslash, and the document's name holds a space,
    // so every path must pass through as one argument.
    const QString base = root_ + "/CD bs a\\b", docs = base + "/docs", doc = docs + "/read me.txt";
    installTool(base + "/bin/tool");
    Write("CD bs a\\b/docs/read me.txt", "r");
    Write("CD bs a\\b/help.txt", "h");
    itemtest::WriteItemTable(base, "qor.dbf", {{"g", "Site", "", "", "", "http://x.org/i"}});
    // The project file is written directly, with lines joined by CRLF, into the base folder.
    // ProgramFile below is placed in the same folder.
    Write(
        "CD bs a\\b/qor.qor",
        menu({entry(0, "bin\\tool"), entry(1, "bin\\tool", ".", "a \"b c\""),
              entry(2, "docs\\read me.txt"), entry(3, "http://x.org/g"), entry(4, "mailto:i@x.org"),
              entry(5, "<#>\\..\\bin\\tool", "<#>", "\"<##>\" \"<#>\" x"),
              entry(6, "?:\\bin\\tool"), entry(7, "*open"), entry(8, "*help"),
              entry(9, "*select", "", "g")},
             {"[Buttons]", "HelpFile=help.txt", "[About]", "Web=http://x.org/", "Mail=i@x.org",
              "[Tools]", "AExplorer=1", "CExplorer=Files", "[DB]", "Active=1", "Name=qor.dbf",
              "[DB-Groups]", "01=One", "[DB-Identifiers]", "01=g"})
            .join("\r\n")
            .toUtf8());
    TPlayerEnvironment env = Environment({}, {{"/dev/sdb1", base, "ext4"}});
    env.ProgramFile = base + "/qor.exe";
    TForm1* form = Start(std::move(env));
    selectInList(form, docs, "read me.txt");
    // click captures its controls by value and returns an action that clicks each control in turn,
    // then the given item of a menu if one is passed.
    const auto click = [](std::vector<QWidget*> controls, QMenu* menu = nullptr, int item = 0) {
        return [=] {
            for (QWidget* control : controls)
                ClickAt(control);
            if (menu)
                clickItem(menu, item);
        };
    };
    // fileItem right-clicks the centre of the selected row to open PopupMenu1, then clicks item i
    // of it.
    const auto fileItem = [&](int i) { // of the selected file's pop-up
        return [&, i] {
            ClickAt(form->FileBox1->viewport(), Qt::RightButton,
                    form->FileBox1->visualItemRect(form->FileBox1->Selected()).center());
            clickItem(form->PopupMenu1, i);
        };
    };
    // The timer is set before the About button is clicked because the modal box blocks until
    // BitBtn1 closes it. The link is clicked first, then the box is closed.
    const auto about = [&](bool web) { // the modal box is clicked while it shows
        return [&, web] {
            QTimer::singleShot(0, form, [&, web] {
                ClickAt(web ? form->About->AWeb : form->About->AMail);
                ClickAt(form->About->BitBtn1);
            });
            ClickAt(form->AboutBtn);
        };
    };
    const QString bin = base + "/bin", help = base + "/help.txt", url = "http://x.org/g";
    // Each road is an action, the start folder it must produce, and its arguments. Entry 1's
    // parameters a "b c" split into two arguments, and entry 5's "<#>\..\bin\tool" with folder
    // "<#>" starts the tool in docs.
    const std::vector<std::tuple<std::function<void()>, QString, QStringList>> roads = {
        {click({form->EntryLabels[0]}), bin, {}},
        {click({form->EntryLabels[1]}), base, {"a", "b c"}},
        {click({form->EntryLabels[2]}), docs, {doc}},
        {click({form->EntryLabels[3]}), base, {url}},
        {click({form->EntryLabels[4]}), base, {"mailto:i@x.org"}},
        {click({form->EntryLabels[5]}), docs, {doc, docs, "x"}},
        {click({form->EntryLabels[6]}), bin, {}},
        {click({form->EntryLabels[7]}), docs, {doc}},
        {click({form->EntryLabels[8]}), base, {help}},
        {click({form->EntryLabels[9], form->Data->SpeedButton2}), base, {"http://x.org/i"}},
        {click({form->HelpBtn}), base, {help}},
        {click({form->ActionBtn}, form->WinSoftware, 5), base, {url}},
        {click({form->ActionBtn}, form->WinSoftware, 0), base, {QDir::homePath()}},
        {fileItem(0), docs, {doc}},
        {about(true), base, {"http://x.org/"}},
        {about(false), base, {"mailto:i@x.org"}}};
    StartRecorder rec;
    for (int road = 0; road < int(roads.size()); ++road) {
        const auto& [take, folder, args] = roads[road];
        take();
        // If nothing starts, Wait returns empty and the string "none" stands in its place, so the
        // failure message shows which road failed by its index.
        const auto start = rec.Wait();
        EXPECT_EQ((start ? start->folder + "|" + start->args.join("|") : "none").toStdString(),
                  (folder + "|" + args.join("|")).toStdString())
            << road;
    }

    // The file commands ask what they need: a target folder, the shell's consent, a name.
    FolderBrowserAnswerer browsers;
    // The five file items 1 to 5 of the pop-up ask for two target folders, which are cancelled,
    // one shell consent, refused with No, and one name, answered empty, so no file changes.
    browsers.Queue(std::nullopt);
    browsers.Queue(std::nullopt);
    ShellAnswerer shell;
    shell.Queue(QMessageBox::No);
    QStringList asked;
    SetInputBoxHook([&](const QString&, const QString& prompt, const QString&) {
        asked << prompt;
        return QString();
    });
    for (int i : {1, 2, 3, 4, 5})
        fileItem(i)();
    SetInputBoxHook(nullptr);
    EXPECT_EQ(std::tuple(browsers.Browsers().size(), shell.Boxes().size(), asked),
              std::tuple(2u, 1u, QStringList{" : read me.txt ..."}));
    // The Tables and file-list buttons toggle their views off, leaving the table window and Panel1
    // hidden, and none of these buttons closes the player.
    click({form->FindBtn, form->TablesBtn, form->FileListBtn})();
    EXPECT_EQ(form->findChildren<TFileSearchWindow*>().size(), 2);
    EXPECT_FALSE(form->Data->isVisible() || form->Panel1->isVisible() ||
                 Application().Terminated());
    // The Exit button is the one control here that closes the player.
    ClickAt(form->ExitBtn);
    EXPECT_TRUE(Application().Terminated());
}
