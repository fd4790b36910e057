#pragma once

#include <QDialog>
#include <vector>

#include "app/LibraryService.h"

class QDialogButtonBox;
class QStandardItemModel;
class QTableView;

namespace corvel::gui {

// The ratings of a catalogue scenario by its users (texts::kScriptRatesTitle):
// who rated it, the rating, when, with which program and version, and the
// comment; closed with its one button.
class ScriptRatesDialog : public QDialog {
    Q_OBJECT
  public:
    ScriptRatesDialog(const std::vector<net::TScriptRating>& rates, QWidget* parent = nullptr);

    QTableView* View() const { return view_; }
    QStandardItemModel* Model() const { return model_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

  private:
    QStandardItemModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace corvel::gui
