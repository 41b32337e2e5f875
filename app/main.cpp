#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kestravo");
    QMainWindow window;
    window.setWindowTitle("Kestravo");
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}
