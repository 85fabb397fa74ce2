/*
 * Drives the file search window through its widgets while hooks in FileSearch hold or block the
 * background search at chosen points. The FolderTest fixture supplies a temporary folder, Write to
 * fill it and Path to name files in it. The tests check that the window lists matches in bounded
 * batches and opens the chosen result through its callback. Stop, New Search and closing must act
 * at once even while the search thread is held. The window must also open over its owner. Each
 * test that sets a hook clears it at its end, so later tests run unhindered.
 */
#include "platform/ui/FileSearchWindow.h"
#include "common/ClickAt.h"
#include "common/EventLoop.h"
#include "platform/FolderTest.h"
#include "platform/Volumes.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <thread>

using FileSearchWindow = FolderTest;

static int rows(TFileSearchWindow* w) {
    // Counts the rows in the results table.
    return w->Results->model()->rowCount();
}

TEST_F(FileSearchWindow, ListsMatchesOpensTheOneChosenAndStopsAndClosesAtOnce) {
    Write("docs/report.txt", QByteArray(3000, 'r'));
    for (const char* name : {"docs/sub/notes.TXT", "a.txt", "b.txt", "c.txt", "other.doc"})
        Write(name, "");
    // Once held, the search waits after each match until it is let go or stopped.
    std::atomic<bool> letGo{true};
    // Called after each match; while letGo is false it spins until the search is stopped, so
    // stopping always releases it.
    FileSearch::SetMatchHook([&](const std::atomic<bool>& stop) {
        while (!letGo && !stop)
            std::this_thread::yield();
    });
    QStringList opened;
    QPointer<TFileSearchWindow> w =
        new TFileSearchWindow(nullptr, Path("docs"), [&](const QString& p) { opened << p; });
    // The Look In box starts at the volume root of the folder given.
    EXPECT_EQ(w->LookIn->currentText(), Volumes::VolumeRoot(Path("docs")));

    w->LookIn->setCurrentText(Path("none"));
    w->FindNow->click();
    EXPECT_FALSE(w->Searching());
    // A folder that does not exist starts no search and is named in the status line.
    EXPECT_EQ(w->Status->text(), "The folder \"" + Path("none") + "\" does not exist.");

    w->LookIn->setCurrentText(tmp_.path());
    w->Named->setText("*.txt");
    letGo = false;
    w->FindNow->click();
    // The search is held after its first match, so exactly one row shows while it is still
    // running.
    ASSERT_TRUE(ProcessEventsUntil([&] { return rows(w) == 1; }));
    EXPECT_TRUE(w->Searching());
    EXPECT_FALSE(w->FindNow->isEnabled());
    // Stop returns at once although the search thread is still held in the hook.
    w->Stop->click();
    EXPECT_FALSE(w->Searching());
    EXPECT_TRUE(w->FindNow->isEnabled());
    EXPECT_FALSE(w->Stop->isEnabled());

    // Searched anew, what the stopped search still had is never shown.
    letGo = true;
    w->FindNow->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !w->Searching(); }));
    // Five .txt names match, notes.TXT included, since the pattern ignores case; other.doc does
    // not. Rows left over from the stopped search must not appear.
    EXPECT_EQ(rows(w), 5);
    EXPECT_EQ(w->Status->text(), "5 file(s) found");
    const QAbstractItemModel* m = w->Results->model();
    const QModelIndexList items = m->match(m->index(0, 0), Qt::DisplayRole, "report.txt");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].siblingAtColumn(1).data(), Path("docs"));
    // 3000 bytes are shown as 3 KB.
    EXPECT_EQ(items[0].siblingAtColumn(2).data(), "3 KB");
    EXPECT_FALSE(items[0].siblingAtColumn(3).data().toString().isEmpty());
    w->Results->setCurrentIndex(items[0]);
    // Return on a row passes its full path to the window's open callback.
    QTest::keyClick(w->Results, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{Path("docs/report.txt")});

    w->NewSearch->click();
    EXPECT_EQ(w->Named->text(), "");
    EXPECT_EQ(rows(w), 0);

    letGo = false;
    w->FindNow->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return rows(w) == 1; }));
    w->close();
    // Deleting the closed window must not wait for the held search, whose stop flag releases the
    // hook.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    FileSearch::SetMatchHook({});
}

TEST_F(FileSearchWindow, ManyMatchesArriveInBoundedBatchesUntilStopped) {
    for (int i = 0; i < 10; ++i)
        Write(QString("f%1.txt").arg(i), "");
    // Batches are limited to 3 rows here, and the old limit is restored at the end.
    const qsizetype batch = std::exchange(TFileSearch::MaxBatch, 3);
    // The search holds after its last match: all ten wait to be listed.
    std::atomic<int> matches{0};
    // The hook holds only after the tenth match, so all ten are queued before any batch is listed.
    FileSearch::SetMatchHook([&](const std::atomic<bool>& stop) {
        if (++matches == 10)
            while (!stop)
                std::this_thread::yield();
    });
    auto w = std::make_unique<TFileSearchWindow>(nullptr, tmp_.path(), nullptr);
    w->LookIn->setCurrentText(tmp_.path());
    std::vector<int> batches;
    QObject::connect(w->Results->model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) {
                         batches.push_back(last - first + 1);
                         // Stopping inside the second batch's insertion must keep the other four
                         // matches from ever being shown.
                         if (batches.size() == 2)
                             w->Stop->click();
                     });
    w->FindNow->click();
    EXPECT_EQ(w->Status->text(), "Searching... 0 file(s) found");
    // Waits on this thread, without handling events, until the search has made all ten matches.
    while (matches < 10)
        std::this_thread::yield();
    // The loop also ends if all ten rows arrive, so a stop that does not act makes the test fail
    // instead of hang.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !w->Searching() || rows(w.get()) == 10; }));
    // Any batch still posted is delivered, so a late one would show in the counts.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(batches, (std::vector<int>{3, 3}));
    // Two batches of 3 give 6 rows; the four matches still waiting are dropped.
    EXPECT_EQ(w->Status->text(), "6 file(s) found");
    FileSearch::SetMatchHook({});
    TFileSearch::MaxBatch = batch;
}

TEST_F(FileSearchWindow, OpensOverTheWindowThatOpenedIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // In the middle of the screen it is centred over its owner; by the screen's corner it is
    // kept on the screen.
    const QRect corner(screen.bottomRight() - QPoint(100, 100), QSize(300, 200));
    // The first owner leaves room to centre the window; the second sits by the screen's
    // bottom-right corner.
    for (const auto& [at, centred] : {std::pair{QRect(120, 90, 500, 380), true}, {corner, false}}) {
        QWidget owner;
        owner.setGeometry(at);
        owner.show();
        // The window is a child of owner, so it goes when owner is destroyed at the end of each
        // round.
        QPointer<TFileSearchWindow> w = new TFileSearchWindow(&owner, tmp_.path(), nullptr);
        w->show();
        const QRect placed = w->frameGeometry();
        if (centred)
            EXPECT_EQ(placed.center(), owner.frameGeometry().center());
        else
            EXPECT_EQ(placed.bottomRight(), screen.bottomRight());
    }
}

TEST_F(FileSearchWindow, ItsButtonsAndClosingNeverWaitForASearchThatHangs) {
    // Each search hangs at its first folder, as on a disc that does not answer, until let go;
    // after 20 s it gives up by itself, so that a window that waits for it is caught doing so.
    struct Gate {
        std::atomic<int> entered{0}, left{0};
        std::atomic<bool> open{false}, gaveUp{false};
    };
    // Shared with the hook, so the gate outlives this test while held search threads still use it.
    auto gate = std::make_shared<Gate>();
    FileSearch::SetFolderHook([gate] {
        ++gate->entered;
        // Blocks for up to 20 s; if the gate is still shut after that, gaveUp is set, which shows
        // that something waited for the search.
        for (int i = 0; i < 20000 && !gate->open; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gate->gaveUp = gate->gaveUp || !gate->open;
        ++gate->left;
    });
    QPointer<TFileSearchWindow> w = new TFileSearchWindow(nullptr, tmp_.path(), nullptr);
    w->LookIn->setCurrentText(tmp_.path());
    w->show();
    // Three rounds: Stop, New Search, and a null entry that stands for closing the window.
    for (QPushButton* button : {w->Stop, w->NewSearch, static_cast<QPushButton*>(nullptr)}) {
        const int searches = gate->entered;
        ClickAt(w->FindNow);
        // Waits until the new search is blocked in the hook.
        EXPECT_TRUE(ProcessEventsUntil([&] { return gate->entered == searches + 1; }));
        if (button)
            ClickAt(button);
        else
            w->close(), QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(button ? !w->Searching() : w.isNull());
        EXPECT_FALSE(gate->gaveUp) << "the window waited for its search";
    }
    FileSearch::SetFolderHook({});
    gate->open = true;
    // Once the gate opens, each of the three held searches leaves the hook.
    EXPECT_TRUE(ProcessEventsUntil([&] { return gate->left == 3; }));
}
