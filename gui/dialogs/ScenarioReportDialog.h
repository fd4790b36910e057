#pragma once

#include <QDialog>

#include "app/ScenarioRunner.h"

class QChartView;
class QComboBox;
class QPlainTextEdit;

namespace corvel::gui {

// The report of a scenario test: its text, and for a chosen line its
// cumulative balance over the tested draws beside the expected balance and
// the band that 90 % of the random draws stayed in (5 % to 95 %).
class ScenarioReportDialog : public QDialog {
    Q_OBJECT
  public:
    ScenarioReportDialog(const QString& text, app::TRunReport report, QWidget* parent = nullptr);

    QComboBox* Lines() const { return lines_; }
    QChartView* Chart() const { return chart_; }
    QPlainTextEdit* Text() const { return text_; }

  private:
    void ShowLine(int index);

    app::TRunReport report_;
    std::vector<std::size_t> shown_;  // report lines in the box, by its index
    QPlainTextEdit* text_ = nullptr;
    QComboBox* lines_ = nullptr;
    QChartView* chart_ = nullptr;
};

}  // namespace corvel::gui
