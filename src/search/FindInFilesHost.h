// What find in files needs from the main window. The main window
// implements it (app/FindInFilesWiring); tests can too.
#pragma once

#include <QHash>
#include <QString>

class QWidget;

namespace larkspur {

class Ui;

class FindInFilesHost {
public:
    virtual ~FindInFilesHost() = default;
    virtual Ui& GetUi() = 0;
    // The window dialogs and messages belong to.
    virtual QWidget* Window() = 0;
    // The file of the document commands act on; empty without one or for
    // a document never saved.
    virtual QString ActiveDocumentPath() const = 0;
    // The current text of every open document that has a file, by path.
    virtual QHash<QString, QString> OpenDocumentTexts() const = 0;
    // Opens the file, or activates its window when open, and selects
    // [offset, offset + length) of its text (UTF-16 units).
    virtual void OpenAtMatch(const QString& path, qsizetype offset, qsizetype length) = 0;
    // Gives the open document of `path` the text `text` through its editor,
    // as one edit that can be undone; false when no window shows the file.
    virtual bool ReplaceOpenDocumentText(const QString& path, const QString& text) = 0;
    // A passing notice in the status bar.
    virtual void ShowStatusMessage(const QString& text) = 0;
};

} // namespace larkspur
