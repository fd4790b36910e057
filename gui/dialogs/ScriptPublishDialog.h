#pragma once

#include <QDialog>
#include <optional>

#include "app/LibraryService.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace corvel::gui {

struct GuiContext;

// The properties of a catalogue scenario (texts::kScriptPublishTitle): title,
// author, language, where it applies (this program only, or any program of
// the family), who sees it, and the description. Publishing (a new entry,
// Id -1) and replacing one's own entry send the current scenario with these
// properties: OK runs the library service's checks (a refusal is shown, the
// dialog stays open and the field at fault gets the focus), then publishes.
// Looking at an entry shows everything read-only without OK.
class ScriptPublishDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { Publish, Replace, View };

    ScriptPublishDialog(GuiContext& ctx, Mode mode, QWidget* parent = nullptr);

    void LoadFrom(const net::TScriptData& script);
    net::TScriptData Edited() const;
    // Checks and publishes; true when the dialog closed.
    bool Accept();
    // The catalogue's Id of the published entry after OK.
    std::optional<int> StoredId() const { return storedId_; }

    QLineEdit* TitleField() const { return title_; }
    QLineEdit* AuthorField() const { return author_; }
    QComboBox* LanguageBox() const { return language_; }
    QGroupBox* AppModeGroup() const { return appMode_; }
    QRadioButton* OwnAppButton() const { return ownApp_; }
    QRadioButton* AnyAppButton() const { return anyApp_; }
    QGroupBox* ViewModeGroup() const { return viewMode_; }
    QRadioButton* PublicButton() const { return public_; }
    QRadioButton* PrivateButton() const { return private_; }
    QPlainTextEdit* DescriptionField() const { return descr_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

  public slots:
    void accept() override;

  private:
    GuiContext& ctx_;
    Mode mode_;
    net::TScriptData loaded_;
    std::optional<int> storedId_;
    QLineEdit* title_ = nullptr;
    QLineEdit* author_ = nullptr;
    QComboBox* language_ = nullptr;
    QGroupBox* appMode_ = nullptr;
    QRadioButton* ownApp_ = nullptr;
    QRadioButton* anyApp_ = nullptr;
    QGroupBox* viewMode_ = nullptr;
    QRadioButton* public_ = nullptr;
    QRadioButton* private_ = nullptr;
    QPlainTextEdit* descr_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// The three-letter name of a language identifier (RUS, ENU, else the number).
QString LanguageName(int id);

}  // namespace corvel::gui
