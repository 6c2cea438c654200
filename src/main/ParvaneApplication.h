#pragma once

#include <QApplication>

#include <exception>
#include <memory>

class QSocketNotifier;

// The application object. An exception that escapes an event handler is reported (debug log and
// the standard error box) and the program carries on, instead of ending inside Qt's event loop.
// SIGTERM, SIGINT and SIGHUP (the session ending) leave the message loop without questions, so the
// settings and the layout are still saved.
class ParvaneApplication : public QApplication {
    Q_OBJECT

public:
    ParvaneApplication(int& argc, char** argv);
    ~ParvaneApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
    // A termination signal came, possibly before the message loop ran.
    bool TerminationRequested() const { return terminationRequested_; }

private:
    bool terminationRequested_ = false;
    std::unique_ptr<QSocketNotifier> terminationNotifier_;
};

// "Parvane - <tag line> by <maker>"
const char* ApplicationTitle();

// The standard box for an exception nobody else handled.
void ShowExceptionBox(const std::exception& error);
