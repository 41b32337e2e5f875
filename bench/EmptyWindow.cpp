// The least a first frame costs on this machine: a process that links Qt Widgets alone, makes the
// application object and shows an empty window of the main window's first size. The window
// benchmark starts it as it starts the window run and reads "msToFirstPaint <ms>", counted from the
// steady-clock time (in nanoseconds) of its one argument; it ends after that paint.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

class EmptyWindow final : public QWidget {
public:
    explicit EmptyWindow(std::chrono::steady_clock::time_point start) : start_(start) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (reported_) return;
        reported_ = true;
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start_;
        std::printf("msToFirstPaint %.3f\n", elapsed.count());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    std::chrono::steady_clock::time_point start_;
    bool reported_ = false;
};

}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::chrono::steady_clock::time_point start(std::chrono::steady_clock::duration(std::stoll(argv[1])));
    QApplication application(argc, argv);
    EmptyWindow window(start);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
