/*
 * Builds an argument list: the editor setting split by QProcess::splitCommand, then the file name
 * appended whole, so spaces in it stay inside one argument.
 */
#include "remote/EditorCommand.h"

#include <QProcess>
#include <QString>

std::vector<std::string> EditorCommandLine(const std::string& editor, const std::string& file) {
    std::vector<std::string> line;
    for (const QString& part : QProcess::splitCommand(QString::fromStdString(editor)))
        line.push_back(part.toStdString());
    if (!line.empty())
        line.push_back(file);
    return line;
}
