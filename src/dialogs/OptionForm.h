// TOptionForm: the options dialog. It copies the main window's settings into
// its controls when it is made and back only on OK, which also rebuilds the
// Browser menu; Cancel discards every change. It never touches the settings
// file: the main window writes that when it closes.
//
// Ownership: made by the main window for one modal showing.
#pragma once

#include "app/Settings.h"
#include "platform/Swatch.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace larkspur {

class TFrameForm;

class TOptionForm : public QDialog {
public:
    explicit TOptionForm(TFrameForm& frame);

    QTabWidget* PageControl1 = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // "Font配色"
    QLabel* DisplayPanel = nullptr;
    QPushButton* FtButton = nullptr;
    QPushButton* ButtonSt = nullptr;
    QPushButton* ButtonBg = nullptr;
    QFrame* IMEbgPanel = nullptr;
    QPushButton* ButtonIme = nullptr;
    // "Editor設定"
    QCheckBox* CheckBoxSmall = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QRadioButton* RadioButtonHtml = nullptr;
    QRadioButton* RadioButtonHtm = nullptr;
    QRadioButton* RadioButtonDefaultExt = nullptr;
    QCheckBox* CheckBoxWrap = nullptr;
    QCheckBox* CheckBoxHighlight = nullptr;   // "色分け表示をする(&H)"
    QCheckBox* CheckBoxLineNumbers = nullptr; // "行番号を表示する(&G)"
    QCheckBox* CheckBoxSession = nullptr;     // "前回のファイルを開く(&S)"
    QCheckBox* CheckBoxFolding = nullptr;     // "折りたたみを使う(&K)"
    QCheckBox* CheckBoxCloseTags = nullptr;   // "終了タグを自動で入れる(&E)"
    QCheckBox* CheckBoxCheckWhileTyping = nullptr; // "入力中に検査する(&Y)"
    QCheckBox* CheckBoxLivePreview = nullptr; // "ライブプレビュー(&L)"
    QLineEdit* EditFolderPath = nullptr;
    QPushButton* ButtonFolder = nullptr;
    // "ブラウザ"
    QListWidget* BrowserListBox = nullptr;
    QPushButton* ButtonAdd = nullptr;
    QPushButton* ButtonDel = nullptr;
    QPushButton* ButtonUp = nullptr;
    QPushButton* ButtonDown = nullptr;
    QLineEdit* EditIEPath = nullptr;
    QLineEdit* EditNNPath = nullptr;
    QPushButton* ButtonIEPaht = nullptr;
    QPushButton* ButtonNNPath = nullptr;
    QSpinBox* EditIEPort = nullptr;
    QSpinBox* EditNNPort = nullptr;
    // "パレット"
    QLineEdit* PathTextFile = nullptr;
    QLineEdit* PathInsFile = nullptr;
    QLineEdit* EditPlugin = nullptr;
    QLineEdit* EditRGB = nullptr;
    QPushButton* TextPathButton = nullptr;
    QPushButton* InsPathButton = nullptr;
    QPushButton* ButtonPlugin = nullptr;
    QPushButton* Button1 = nullptr;
    // "その他"
    QLineEdit* EditURL = nullptr;
    QLineEdit* EditTemplete = nullptr;
    QLineEdit* EditDate = nullptr;
    QLabel* DateSample = nullptr;
    QPushButton* ButtonURL = nullptr;
    QPushButton* Button3 = nullptr;

    void FtButtonClick();
    void ButtonStClick();
    void ButtonBgClick();
    void ButtonImeClick();
    void ButtonFolderClick();
    void ButtonURLClick();
    void TextPathButtonClick();
    void InsPathButtonClick();
    void ButtonPluginClick();
    void Button1Click();
    void Button3Click();
    void ButtonIEPahtClick();
    void ButtonNNPathClick();
    void ButtonAddClick();
    void ButtonDelClick();
    void ButtonUpClick();
    void ButtonDownClick();
    void ButtonOKClick();
    void ButtonCancelClick();

    // The editor look the sample panel shows, as the settings hold it.
    QString DisplayFontName() const { return fontName_; }
    int DisplayFontSize() const { return fontSize_; }

private:
    QWidget* addPage(const QString& caption);
    QGroupBox* addGroup(QWidget* page, const QString& caption, const QRect& geometry);
    QLineEdit* addPathEdit(QWidget* parent, const QRect& geometry, const QString& text);
    QCheckBox* addCheckBox(QWidget* parent, const QString& caption, const QString& name, const QRect& geometry);
    QPushButton* addButton(QWidget* parent, const QString& caption, const QRect& geometry,
                           void (TOptionForm::*click)());
    void showDisplayPanel();
    void showDateSample();
    int selectedBrowser() const;
    void moveBrowser(int from, int to);
    // Runs the open dialog with `filter`; `current` is the path the control
    // holds. Returns the chosen path.
    std::optional<QString> chooseFile(const QString& filter, const QString& current, bool executables = false,
                                      bool emptyName = false);
    void chooseFileInto(QLineEdit* edit, const QString& filter, bool executables = false);
    void chooseFolderInto(QLineEdit* edit, const QString& title);

    TFrameForm& frame_;
    // The sample panel's font and colours, kept as the settings hold them so
    // that a value the dialog does not change comes back as it was.
    QString fontName_;
    int fontSize_ = 11;
    TColor fontColor_ = 0;
    TColor bgColor_ = 0;
    TColor imeBgColor_ = 0;
    RememberingColorDialog colorDialog_;
    QString openDialogName_; // the file chosen last in the open dialog
};

extern QPointer<TOptionForm> OptionForm;

} // namespace larkspur
