#include "platform/qt/widgets/file_dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace file_dialogs {
namespace {

// The columns of the dialog's detail view.
enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };

// Qt's file model writes dates and sizes in the system's locale, which on a
// desktop set to English, or to none, names the months in English, and its
// Chinese translation lacks "bytes" and "Folder". The program's own language
// is Chinese whatever the system's.
class ChineseDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case kSize: return files->isDir(file) ? QString() : sizeText(files->size(file));
        case kType: return files->isDir(file) ? QStringLiteral("文件夹") : QIdentityProxyModel::data(index, role);
        case kDate: return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        default: return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static QString sizeText(qint64 bytes)
    {
        return bytes < 1024 ? QStringLiteral("%1 字节").arg(bytes) : QLocale().formattedDataSize(bytes);
    }
};

}  // namespace

void prepare(QFileDialog& dialog)
{
    // Qt's own dialog, whatever the desktop offers: the changes below are to it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new ChineseDetails(&dialog));
    // Qt sizes the columns after English samples ("10/29/81 02:02PM"), too
    // narrow for what they hold here: the size, type and date take the width
    // of what they show, whatever it is, and the name the rest.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(kName, QHeaderView::Stretch);
        for (int column : {kSize, kType, kDate})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

}  // namespace file_dialogs
