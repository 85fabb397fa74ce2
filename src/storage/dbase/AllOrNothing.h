#pragma once

#include <QString>
#include <QStringList>
#include <exception>

// A change of a table's files that takes all of its writes or none, for both table engines.
// Each file keeps what the change replaces of it (an undo span of its disk file, and what the
// file keeps in memory); when the change fails, every file is put back before the error goes
// on, and a file that could not be put back is named in the error beside its own message.
//
// A file offers BeginUndo, EndUndo, RollBack (false when it could not be put back; never
// raises) and Path.
namespace allornothing {

// The words that name a file that could not be put back, for an error's message.
QString NotPutBack(const QString& path);
// Raises `error` again, its message followed by the words for each of `paths`.
[[noreturn]] void RaiseNotPutBack(std::exception_ptr error, const QStringList& paths);

// Raises EInOutError for a file another program kept changing too long to wait for, to
// change it or (`reading`) to read it.
[[noreturn]] void RaiseBeingChanged(const QString& path, bool reading = false);

// What a file's RollBack answers: whether its disk file was put back (`putBack`) and what it
// keeps in memory of the file could be put back with `restore`.
template <class Restore> bool Restored(bool putBack, Restore restore) noexcept {
    try {
        restore();
    } catch (...) {
        return false;
    }
    return putBack;
}

// Runs `change` over `files` (a range of pointers to files; null ones take no part).
template <class Files, class Change> void Run(const Files& files, Change change) {
    for (auto* file : files)
        if (file)
            file->BeginUndo();
    try {
        change();
    } catch (...) {
        QStringList lost;
        for (auto* file : files)
            if (file && !file->RollBack())
                lost << file->Path();
        if (lost.isEmpty())
            throw;
        RaiseNotPutBack(std::current_exception(), lost);
    }
    for (auto* file : files)
        if (file)
            file->EndUndo();
}

// What a hold is for: a change, or a read of what a change would leave half made.
enum class THoldFor { Changing, Reading };

// Holds a table file against other programs' changes while it lives: a change that reads what
// the file holds and writes after it is made by one program at a time. A hold for reading
// lets other readers in beside it, and waits for a change under way: the table's files read
// meanwhile are as a change left them, never half way through one.
template <class File> class THold {
public:
    explicit THold(File* file, THoldFor purpose = THoldFor::Changing) : file_(file) {
        if (file_)
            file_->HoldUpdates(purpose == THoldFor::Reading);
    }
    ~THold() {
        if (file_)
            file_->ReleaseUpdates();
    }
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

private:
    File* file_;
};

} // namespace allornothing
