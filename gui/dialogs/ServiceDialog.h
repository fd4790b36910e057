#pragma once

#include <QDialog>
#include <functional>

#include "app/LibraryService.h"

class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace corvel::gui {

struct GuiContext;

// The online service's settings (texts::kServiceDialogTitle): the service's
// address, the file of certificate authorities trusted besides the system's
// (chosen with a file dialog), and the name and e-mail the catalogues know
// the person by. OK stores them through the library service, which refuses
// what it cannot keep (the refusal is shown and the dialog stays open).
class ServiceDialog : public QDialog {
    Q_OBJECT
  public:
    // Asks for the certificate file; empty when the person cancels.
    using FileChooser = std::function<QString()>;

    explicit ServiceDialog(GuiContext& ctx, QWidget* parent = nullptr);

    void LoadFrom(const TServiceSettings& settings);
    TServiceSettings Edited() const;
    // Stores the settings; true when the dialog closed.
    bool Accept();
    void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    // Opens the dialog on the stored settings; true when new ones were stored.
    static bool Run(GuiContext& ctx, QWidget* parent);

    QLineEdit* UrlField() const { return url_; }
    QLineEdit* CAFileField() const { return caFile_; }
    QPushButton* CAFileButton() const { return browse_; }
    QLineEdit* UserNameField() const { return name_; }
    QLineEdit* UserMailField() const { return mail_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

  public slots:
    void accept() override;

  private:
    void ChooseCAFile();

    GuiContext& ctx_;
    FileChooser chooseFile_;
    QLineEdit* url_ = nullptr;
    QLineEdit* caFile_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* mail_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace corvel::gui
