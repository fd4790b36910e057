#pragma once

class QCoreApplication;

namespace corvel::gui {

// Gives Qt's own texts (the buttons of message boxes, file dialogs, the
// context menus of edit fields) and the locale of its dialogs (sizes, dates)
// the language of the interface, whatever the system's locale says: for
// Russian and the other languages, the catalogue the system ships
// (qtbase_ru, ...); English needs none, Qt's own texts are English. A second
// call replaces what the first installed. False when the catalogue is
// missing; the window then shows Qt's English texts.
bool InstallQtTranslations(QCoreApplication& app, int language = 1049);

}  // namespace corvel::gui
