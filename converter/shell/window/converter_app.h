#pragma once

#include <QApplication>

// The application object: creates the main window, runs it until it closes, and
// ends the process with that.
class CConverterApp : public QApplication {
    Q_OBJECT

public:
    CConverterApp(int& argc, char** argv);

    // Starts the main window and returns when it has closed; the exit status.
    int InitInstance();
};
