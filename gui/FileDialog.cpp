/*
 * Provides the program's non-native file dialog and a proxy model that rewrites the display texts
 * of its file list. The dialog installs the proxy and takes open or save behaviour from one flag.
 * It then lays out the list's columns and sizes itself to the screen, and Choose wraps all of this
 * in one modal call.
 */
#include "FileDialog.h"

#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include "GuiText.h"
#include "i18n/Texts.h"

namespace corvel::gui {
namespace {

// The columns of the file system model.
enum Column { kName = 0, kSize = 1, kType = 2, kModified = 3 };

}  // namespace

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Only display texts of valid cells outside the name column are rewritten, and only when the
    // source is a file system model; every other role and column passes through unchanged.
    if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() == kName)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
        case kSize:
            // Folders get no size text of their own: the break hands them to the source model's
            // text.
            if (info.isDir()) break;
            return QLocale().formattedDataSize(info.size());
        case kType:
            // Files keep the system's type text; only folders get the program's word.
            if (info.isDir()) return Q(texts::kFileDialogFolder);
            break;
        case kModified:
            // Uses the default locale's short format, so the date follows the program's language
            // rather than the system's.
            return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        default:
            break;
    }
    return QIdentityProxyModel::data(index, role);
}

FileDialog::FileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter, bool save,
                       const QString& suffix)
    : QFileDialog(parent, title, folder, filter) {
    setObjectName(QStringLiteral("FileDialog"));
    // A proxy model only takes effect in Qt's own widget-based dialog, not in a native one.
    setOption(QFileDialog::DontUseNativeDialog);
    setProxyModel(new FileListModel(this));
    setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // ExistingFile makes opening accept only a file that exists; AnyFile lets saving name a new
    // one.
    setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!suffix.isEmpty()) setDefaultSuffix(suffix);
    // The sizes, types and dates whole; the names take the rest.
    if (auto* list = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* columns = list->header();
        columns->setStretchLastSection(false);
        columns->setSectionResizeMode(kName, QHeaderView::Stretch);
        for (int c : {kSize, kType, kModified}) columns->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    // For example, an 800 x 600 available area caps the size at 720 x 540, so the dialog opens at
    // 720 x 500. On 1280 x 720 the cap is 1152 x 648, and 820 x 500 stays.
    QSize size(820, 500);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

QString FileDialog::Choose(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                           bool save, const QString& suffix) {
    FileDialog dialog(parent, title, folder, filter, save, suffix);
    // value(0) gives an empty string for an empty list, so a cancel and an empty selection both
    // return empty.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace corvel::gui
