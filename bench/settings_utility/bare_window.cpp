// The peer of RX5Uty's start-up benchmark: what Qt Widgets costs at the least for a window of
// the same size. An empty QWidget of the width and height given on the command line, shown at
// (0, 0) with the same caption; it runs until it is ended.
#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("RX-5 Settings Utility"));
    window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    window.move(0, 0);
    window.show();
    return QApplication::exec();
}
