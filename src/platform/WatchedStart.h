#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// Starts `program` with `arguments` in `folder` (ours when empty) as a process of its own: it
// outlives this one and gets none of its signals. A small watching process, made without a
// copy of this one, waits for it; neither holds any file of ours (their standard input is
// empty, their output and errors are ours). Once the program has ended, `ended` is told on
// the event loop whether it ended well (exit status 0), as soon as it has; never after
// `context` is destroyed. False when no process could be made (or `folder` is no folder).
bool StartWatched(const QString& program, const QStringList& arguments, const QString& folder,
                  QObject* context, std::function<void(bool succeeded)> ended);
