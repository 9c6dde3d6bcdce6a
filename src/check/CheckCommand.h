// `larkspur --check FILE...`: checks files with the page checker without a
// window and prints one line per finding, "FILE:LINE:COLUMN: エラー|警告|情報:
// message". It runs beside an open Larkspur: no lock, no settings.
#pragma once

#include "check/CheckService.h"
#include "check/Findings.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace larkspur::check {

// Whether a file is checked, by its name: HTML pages and style sheets.
bool IsCheckedFile(const QString& fileName, bool* css = nullptr);

// A finding's line as the command prints it; line and column 0 when the
// finding has none.
QString FindingLine(const QString& file, const Finding& finding, const QString& message);

// The Japanese text of the checker's messages, from the shipped table (a
// message without a translation stays in English).
std::function<QString(const QString&)> MessageTranslator();

struct CommandResult {
    int exitCode = 0; // 0 no error found, 1 an error found, 2 could not check
    QString out;
    QString err;
};

// Runs the check of `files` in a local event loop (the caller has a
// QCoreApplication); `translate` gives a message's Japanese text.
CommandResult RunCheckCommand(const QStringList& files, const ServiceOptions& options,
                              const std::function<QString(const QString&)>& translate);

} // namespace larkspur::check
