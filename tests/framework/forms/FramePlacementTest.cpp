// A window manager frames a window after it is shown and may change the frame's size later; it
// says so in the window's _NET_FRAME_EXTENTS property. Here an X server of the test's own stands
// in for the desktop and xprop for the window manager, so the notice comes the way it does on a
// desktop: the form, with a placement in force, ends where the placement says for each frame.
#include "framework/forms/Form.h"

#include "common/EventLoop.h"
#include "common/VirtualDisplay.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

QByteArray RunX(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    const QByteArray out = process.readAll();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << out.constData();
    return out;
}

// Where the X server has the window's top left corner.
QPoint ServerPosition(WId window) {
    const auto at =
        QRegularExpression("upper-left X: +(-?\\d+)\\s+Absolute upper-left Y: +(-?\\d+)")
            .match(QString::fromLatin1(RunX("xwininfo", {"-id", QString::number(window)})));
    return {at.captured(1).toInt(), at.captured(2).toInt()};
}

// The frame of a window of 100 by 100, centred by its outer size on an area of 500 by 500.
QPoint Centred(const QMargins& m) {
    return QPoint((400 - m.left() - m.right()) / 2, (400 - m.top() - m.bottom()) / 2);
}

TEST(FramePlacement, AFrameThatChangesItsSizeIsPlacedAgain) {
    if (QGuiApplication::platformName() != "xcb") {
        // The test runs again on an X server whose "window manager" frames windows by their
        // extents, as the desktop's do.
        VirtualDisplay display;
        ASSERT_FALSE(display.Name().isEmpty()) << "Xvfb did not start";
        RunX("xprop", {"-display", display.Name(), "-root", "-f", "_NET_SUPPORTED", "32a", "-set",
                       "_NET_SUPPORTED", "_NET_FRAME_EXTENTS"});
        const QByteArray out = RunX("env", {"DISPLAY=" + display.Name(), "QT_QPA_PLATFORM=xcb",
                                            QCoreApplication::applicationFilePath(),
                                            "--gtest_filter=FramePlacement.*"});
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.data();
        return;
    }
    TForm form;
    form.setFixedSize(100, 100);
    form.PlaceFrame(Centred);
    form.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return form.windowHandle()->isExposed(); }, 30000));
    const WId window = form.winId();
    // Unframed first; then framed, and the frame's size settled later.
    for (const QMargins& frame : {QMargins(), QMargins(1, 20, 1, 5), QMargins(1, 20, 1, 1)}) {
        if (!frame.isNull())
            RunX("xprop", {"-id", QString::number(window), "-f", "_NET_FRAME_EXTENTS", "32c",
                           "-set", "_NET_FRAME_EXTENTS",
                           QString::asprintf("%d,%d,%d,%d", frame.left(), frame.right(),
                                             frame.top(), frame.bottom())});
        // The client area stands inside the frame by its left and top edges.
        const QPoint client = Centred(frame) + QPoint(frame.left(), frame.top());
        QPoint at;
        EXPECT_TRUE(
            ProcessEventsUntil([&] { return (at = ServerPosition(window)) == client; }, 30000))
            << "at " << at.x() << "," << at.y() << " for a frame of " << frame.top() << " by "
            << frame.bottom();
    }
}

} // namespace
