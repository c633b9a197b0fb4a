#pragma once

#include <QApplication>
#include <string>
#include <vector>

// The application object: creates the main window, runs it until it closes, and
// ends the process with that.
class CConverterApp : public QApplication {
    Q_OBJECT

public:
    CConverterApp(int& argc, char** argv);

    // Starts the main window and returns when it has closed; the exit status.
    int InitInstance();

private:
    // The arguments as bytes: QString arguments lose names that are not UTF-8.
    std::vector<std::string> m_arguments;
};
