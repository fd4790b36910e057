#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "app/LibraryService.h"

class QDialogButtonBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace corvel::gui {

struct GuiContext;

// The combination list of a system as the editor rewrites it: each line of
// exactly six whole numbers (between any of the separators blank, tab and
// * + , - . / : ; = \ _ | ~) as six two-digit numbers separated by blanks,
// every other line left out.
struct TSystemLines {
    QString Text;     // the kept lines, one per line
    int Lines = 0;    // how many were kept
    int Largest = 0;  // the largest index of the kept lines (0 when none)
};
TSystemLines RewriteSystemLines(const QString& text);

// The dialog of a catalogue system (texts::kSystemDialogTitle): title,
// author, description and link, the count of numbers, the combination length
// (always six) and the block length, what the catalogue says of it (created,
// lines, downloads, the last download) and the combination list. Editable
// for a new system or one's own; otherwise everything is only shown and OK
// is hidden. Leaving the combination list rewrites it (RewriteSystemLines)
// and takes the count of lines and the count of numbers from it. OK checks
// the system with the library service's checks (a refusal is shown, the
// dialog stays open and the field at fault gets the focus), then stores it
// in the catalogue.
class SystemDialog : public QDialog {
    Q_OBJECT
  public:
    // Asks for a file to load the list from (save false) or to save it in;
    // empty when the person cancels.
    using FileChooser = std::function<QString(bool save)>;

    SystemDialog(GuiContext& ctx, bool editable, QWidget* parent = nullptr);

    void LoadFrom(const net::TSystemData& system);
    // The system as the fields now describe it (the catalogue's own values
    // of the loaded system kept).
    net::TSystemData Edited() const;
    // Checks and stores; true when the dialog closed.
    bool Accept();
    // The catalogue's Id of the stored system after OK.
    std::optional<int> StoredId() const { return storedId_; }
    bool Editable() const { return editable_; }
    void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    // Rewrites the combination list now, as leaving it does.
    void RewriteCombinations();
    // The editor's context menu as it would open now.
    QMenu* CombsMenu();

    QLineEdit* TitleField() const { return title_; }
    QLineEdit* AuthorField() const { return author_; }
    QLineEdit* DescriptionField() const { return descr_; }
    QLineEdit* UrlField() const { return url_; }
    QToolButton* UrlButton() const { return urlButton_; }
    QLineEdit* NumbersField() const { return nums_; }
    QLineEdit* LengthField() const { return clen_; }
    QLineEdit* BlockField() const { return olap_; }
    QLineEdit* CreatedField() const { return created_; }
    QLineEdit* LinesField() const { return lines_; }
    QLineEdit* DownloadsField() const { return downloads_; }
    QLineEdit* LastField() const { return last_; }
    QPlainTextEdit* CombsField() const { return combs_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

  public slots:
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OpenUrl();
    void LoadCombs();
    void SaveCombs();
    QString ChooseFile(bool save);

    GuiContext& ctx_;
    bool editable_;
    net::TSystemData loaded_;
    std::optional<int> storedId_;
    bool combsChanged_ = false;  // typed into since the last rewrite
    FileChooser chooseFile_;
    QMenu* menu_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* author_ = nullptr;
    QLineEdit* descr_ = nullptr;
    QLineEdit* url_ = nullptr;
    QToolButton* urlButton_ = nullptr;
    QLineEdit* nums_ = nullptr;
    QLineEdit* clen_ = nullptr;
    QLineEdit* olap_ = nullptr;
    QLineEdit* created_ = nullptr;
    QLineEdit* lines_ = nullptr;
    QLineEdit* downloads_ = nullptr;
    QLineEdit* last_ = nullptr;
    QPlainTextEdit* combs_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace corvel::gui
