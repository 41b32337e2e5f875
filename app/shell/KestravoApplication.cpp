#include "app/shell/KestravoApplication.hpp"

#include <QApplication>
#include <QMainWindow>

namespace kestravo {

int runKestravo(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestravo"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestravo"));
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}

}
