#include "platform/WatchedStart.h"

#include <QFile>
#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The watching process is a shell that runs the program without the report pipe and then
// writes its exit status there. The outer shell only puts it in the background and ends, so
// that the watcher belongs to the system and no end of ours ends it. The program's name and
// arguments are the shell's positional parameters: nothing of them is read as a command.
constexpr char kWatcherScript[] = "( \"$@\" 3>&-; echo $? >&3 ) &";
constexpr int kReportFd = 3;

// The read end of the pipe on which the watching process reports how the program ended.
class TEndWatch : public QObject {
public:
    TEndWatch(int fd, QObject* context, std::function<void(bool)> ended)
        : QObject(context), fd_(fd), ended_(std::move(ended)) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
            char buffer[16];
            ssize_t n;
            while ((n = read(fd_, buffer, sizeof buffer)) < 0 && errno == EINTR) {
            }
            if (n > 0) {
                report_.append(buffer, n);
                if (!report_.contains('\n') && report_.size() < 16)
                    return;
            }
            notifier->setEnabled(false);
            deleteLater();
            // Nothing read: the watching process was killed, and nothing is known.
            bool ok = false;
            const int status = report_.trimmed().toInt(&ok);
            if (ok)
                ended_(status == 0);
        });
    }
    ~TEndWatch() override { close(fd_); }

private:
    int fd_;
    QByteArray report_;
    std::function<void(bool)> ended_;
};

// A descriptor of the pipe above the report's own number, so that placing the report there
// never closes it first.
int aboveReport(int fd) {
    if (fd > kReportFd)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kReportFd + 1);
    close(fd);
    return moved;
}

} // namespace

bool StartWatched(const QString& program, const QStringList& arguments, const QString& folder,
                  QObject* context, std::function<void(bool succeeded)> ended) {
    std::vector<QByteArray> texts{"sh", "-c", kWatcherScript, "sh", QFile::encodeName(program)};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(folder);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    fds[0] = aboveReport(fds[0]);
    fds[1] = aboveReport(fds[1]);
    if (fds[0] < 0 || fds[1] < 0) {
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
        return false;
    }

    // The shell is made without a copy of this process and gets none of its open files: only
    // the standard ones and the report pipe. It takes no signal disposition of ours either.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, kReportFd + 1);
    if (!dir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t shell = -1;
    const int failed = posix_spawn(&shell, "/bin/sh", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[1]);
    int status = 0;
    if (!failed)
        while (waitpid(shell, &status, 0) < 0 && errno == EINTR) {
        }
    if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        close(fds[0]);
        return false;
    }
    new TEndWatch(fds[0], context, std::move(ended));
    return true;
}
