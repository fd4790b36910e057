#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvel::gui {

// The about dialog (texts::kAboutTitle): the program's title, its version and
// the vendor's addresses. The link captions and addresses are texts of the
// string table, so a language module may change them; a web link opens in the
// desktop's browser and the e-mail address in its mail program.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(const QString& programTitle, QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return version_; }
    // The addresses the links open, in their order on the dialog.
    QStringList Links() const;
    QPushButton* CloseButton() const { return close_; }

  private:
    QLabel* version_ = nullptr;
    QPushButton* close_ = nullptr;
    QList<QLabel*> links_;
};

}  // namespace corvel::gui
