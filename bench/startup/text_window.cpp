// Usage: text_window WIDTH HEIGHT
// A bare Qt Widgets window of the given size that shows a line of text, a
// button and an edit box: the least a window with words in it does (font
// configuration and font files, the link to assistive tools), as a second
// baseline beside the bare window.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("text"));
    window.resize(argc > 2 ? QString(argv[1]).toInt() : 640,
                  argc > 2 ? QString(argv[2]).toInt() : 480);
    auto* label = new QLabel(QStringLiteral("Profile"), &window);
    label->move(20, 20);
    auto* edit = new QLineEdit(QStringLiteral("/home/user/Music/"), &window);
    edit->setGeometry(20, 50, 300, 22);
    auto* button = new QPushButton(QStringLiteral("Browse"), &window);
    button->move(330, 50);
    window.show();
    return app.exec();
}
