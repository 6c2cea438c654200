#include "ui/ScreenshotHook.h"

#include "ui/PromptForm.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace {

// Leaves time for the start-up connection (two seconds after showing) and the first listings.
constexpr int kSettleMs = 6000;

void Save(QWidget& widget, const QString& folder, const char* name) {
    widget.grab().save(folder + "/" + name + ".png");
}

// Photographs the next modal dialog and answers it with its negative button.
void PhotographNextDialog(const QString& folder, const char* name) {
    QTimer::singleShot(300, [folder, name] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        Save(*dialog, folder, name);
        if (auto* no = dialog->findChild<QPushButton*>("btnNo")) no->click();
    });
}

}  // namespace

void ArmScreenshotHook(QMainWindow& window) {
    const char* target = std::getenv("PARVANE_SCREENSHOT_DIR");
    if (!target || !*target) return;
    const QString folder = QString::fromLocal8Bit(target);
    QDir().mkpath(folder);
    QTimer::singleShot(kSettleMs, &window, [&window, folder] {
        Save(window, folder, "main-window");
        if (!PromptForm) CreatePromptForm(&window);
        PhotographNextDialog(folder, "prompt-overwrite");
        PromptForm->AskOverwrite("Confirm File Overwrite",
                                 "The file 'report & notes.txt' already exists in the local folder.\n\n"
                                 "Local: 12,345 bytes, 12/12/2026 10:15\nRemote: 23,456 bytes, 12/12/2026 11:40\n\n"
                                 "Do you want to resume, overwrite or skip it?",
                                 true, true);
        PhotographNextDialog(folder, "prompt-question");
        AskQuestion("Confirm Program Exit",
                    "You are currently still connected to a remote site.\n\n"
                    "Are you sure that you want to disconnect and exit the program?",
                    "Disconnect and &Exit", "Leave &Connected");
        // Ends the run without the close questions a real quit would ask.
        QCoreApplication::exit(0);
    });
}
