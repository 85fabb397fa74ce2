/*
 * Starts an Xvfb server when constructed and stops it when destroyed, killing it if it has not
 * exited within ten seconds. With -displayfd 1 the server chooses a free display number itself and
 * writes it to its standard output. Name() turns that number into ":N", or gives an empty string
 * when none arrived.
 */
#pragma once

#include "common/EventLoop.h"

#include <QProcess>
#include <QString>

// A display of its own for one test: an X server started on a free display number.
class VirtualDisplay {
public:
    VirtualDisplay() {
        server_.setProgram(QStringLiteral("Xvfb"));
        server_.setArguments(
            {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
        server_.start();
        if (!server_.waitForStarted())
            return;
        ProcessEventsUntil(
            [this] {
                server_.waitForReadyRead(100);
                number_ += QString::fromLatin1(server_.readAllStandardOutput());
                // Stops at the newline that ends the number, or at once if the server has exited.
                return number_.contains('\n') || server_.state() == QProcess::NotRunning;
            },
            60000);
        number_ = number_.trimmed();
    }
    ~VirtualDisplay() {
        server_.terminate();
        if (!server_.waitForFinished(10000))
            server_.kill();
    }
    QString Name() const { return number_.isEmpty() ? QString() : ":" + number_; }

private:
    QProcess server_;
    QString number_;
};
