// Usage: bare_window WIDTH HEIGHT
// The least a Qt Widgets program does to show a window: the baseline that
// the main window's start is measured against.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(argc > 2 ? QString(argv[1]).toInt() : 640,
                  argc > 2 ? QString(argv[2]).toInt() : 480);
    window.show();
    return app.exec();
}
