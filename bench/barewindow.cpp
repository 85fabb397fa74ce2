// The plainest Qt widget window there is, as the baseline of the player's start-up: it shows
// an empty window of the size and at the place given on its command line and waits. Given a
// text as well, it shows that in a label at its top left corner: a window that shows any text
// first has the system's fonts read, which an empty one never does.
//
//     bench_barewindow WIDTH HEIGHT LEFT TOP [TEXT]
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 5 && args.size() != 6)
        return 2;
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(args[1].toInt(), args[2].toInt());
    window.move(args[3].toInt(), args[4].toInt());
    if (args.size() == 6)
        (new QLabel(args[5], &window))->move(10, 10);
    window.show();
    return QApplication::exec();
}
