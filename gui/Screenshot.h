#pragma once

#include <QString>

namespace corvel::gui {

class MainWindow;

// A picture of the program for the documentation: the main window showing
// one of its tabs, or the window that one of its commands opens.
struct ScreenshotRequest {
    QString File;    // where the picture goes (PNG)
    QString Tab;     // the object name of the tab page to show, or empty
    QString Action;  // the command to run (its action name), or empty for the main window
};

// Shows the tab, runs the command (with the newest draw selected, for the
// commands that act on one) and saves a picture of the window it opens, or
// of the main window, once it has settled; then closes that window
// (answering No to a question) and the main window. False when the command
// is unknown; the window is then closed at once.
bool TakeScreenshot(MainWindow& window, const ScreenshotRequest& request, int* exitCode);

}  // namespace corvel::gui
