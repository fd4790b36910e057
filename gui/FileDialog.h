#pragma once

#include <QFileDialog>
#include <QIdentityProxyModel>
#include <QString>

namespace corvel::gui {

// The file list of FileDialog: sizes and dates in the program's language
// (the default locale) and folders called by its own word, whatever the
// system's locale says; names and the types of files as the system gives them.
class FileListModel : public QIdentityProxyModel {
    Q_OBJECT
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// Qt's own file dialog, never the desktop's: the desktop's speaks the
// desktop's language, and its lists of dates and types cannot be told
// otherwise. Opening (an existing file) or saving (any name, the suffix added
// when none is typed).
class FileDialog : public QFileDialog {
    Q_OBJECT
  public:
    FileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter, bool save,
               const QString& suffix);

    // The chosen file, or empty when cancelled.
    static QString Choose(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                          bool save, const QString& suffix);
};

}  // namespace corvel::gui
