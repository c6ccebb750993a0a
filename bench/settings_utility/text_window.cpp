// A second reference for RX5Uty's start-up benchmark: the least a window showing text costs in
// Qt Widgets. A main window of the width and height given on the command line with the same
// caption, a menu bar of one menu and a tab page holding one label, shown at (0, 0); it runs
// until it is ended. Beside the bare window it shows what the fonts, the menu bar and the tabs
// cost before anything of RX5Uty's own.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        return 2;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("RX-5 Settings Utility"));
    window.menuBar()->addMenu(QStringLiteral("&Menu"));
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QLabel(QStringLiteral("RX-5 Search Results"), tabs),
                 QStringLiteral("Network Initialization"));
    window.setCentralWidget(tabs);
    window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    window.move(0, 0);
    window.show();
    return QApplication::exec();
}
