#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include "GuiContext.h"

class QAction;
class QTextBrowser;

namespace corvel::gui {

// The help topics are HTML pages compiled into the program, one folder per
// language (":/help/ru/", ":/help/en/"); the string table names the folder
// (texts::kHelpFolder), and a folder that is not there falls back to Russian.
// A topic is a page name without ".html": "index" (the contents), one per
// tab ("draws", "stats", ...) and one per method group ("methods-num", ...),
// where each method's row carries the method's code as its anchor.
QUrl HelpTopicUrl(const QString& topic, const QString& anchor = {});
// The row of a registry entry in its group's topic.
QUrl MethodHelpUrl(const TStatMethod& method);
// The topic of a tab by its object name ("StatsTab" -> "stats"); "index"
// for anything else.
QString TabHelpTopic(const QWidget* tab);

// The help window: a browser over the topics with the contents and the way
// back and forward. Links between topics stay in the window; web addresses
// open in the desktop's browser. Its placement is kept in the view settings
// under its form name.
class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    HelpWindow(GuiContext& ctx, const char* form, QWidget* parent = nullptr);

    void Open(const QUrl& url);
    QTextBrowser* Browser() const { return browser_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    GuiContext& ctx_;
    const char* form_;
    bool contextAlive_ = true;
    QTextBrowser* browser_ = nullptr;
    QAction* contents_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
};

// F1: the help window of the main window (one, reused; it does not block the
// program) on the topic.
HelpWindow* ShowHelp(GuiContext& ctx, QWidget* owner, const QString& topic);
// The description of a method (texts::kMethodHelpTitle), shown modally over
// the parent at the method's row.
void ShowMethodHelp(GuiContext& ctx, QWidget* parent, const TStatMethod& method);

}  // namespace corvel::gui
