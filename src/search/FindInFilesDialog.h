// The dialog of find in files: folder, file patterns, subfolders, the find
// options and the texts. It only gathers the choices; FindInFiles runs them.
#pragma once

#include "search/FileSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace larkspur {

class Ui;

class TFindInFilesDialog : public QDialog {
public:
    // What the dialog ended with (its result code).
    enum Choice { Closed = 0, Search = 1, ReplaceAll = 2 };

    TFindInFilesDialog(Ui& ui, const FindInFilesOptions& options, QWidget* parent);

    QLineEdit* EditFolder = nullptr;
    QPushButton* ButtonBrowse = nullptr;
    QLineEdit* EditPatterns = nullptr;
    QCheckBox* CheckSubfolders = nullptr;
    QLineEdit* EditFind = nullptr;
    QLineEdit* EditReplace = nullptr;
    QCheckBox* CheckMatchCase = nullptr;
    QCheckBox* CheckWholeWord = nullptr;
    QCheckBox* CheckRegex = nullptr;
    QPushButton* ButtonSearch = nullptr;
    QPushButton* ButtonReplaceAll = nullptr;
    QPushButton* ButtonClose = nullptr;

    FindInFilesOptions Options() const;
    void ButtonBrowseClick();
    // Ends the dialog with `choice` when the choices can run; otherwise
    // says why and stays open.
    void Finish(Choice choice);

private:
    Ui& ui_;
};

} // namespace larkspur
