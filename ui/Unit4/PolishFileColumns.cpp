/*
 * Puts a proxy model between the file dialog and its file-system model, so that sizes and dates
 * are worded by a fixed Polish locale while all other data passes through unchanged.
 */
#include "ui/Unit4/PolishFileColumns.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace ortava::ui {
namespace {

constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// The file system's entries, their sizes and dates written the Polish way.
class PolishColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != kSizeColumn && index.column() != kDateColumn))
      return QIdentityProxyModel::data(index, role);
    // The index belongs to the proxy, and the file-system model answers only for indexes of its
    // own.
    const QModelIndex entry = mapToSource(index);
    static const QLocale kPolish(QLocale::Polish, QLocale::Poland);
    if (index.column() == kDateColumn)
      return kPolish.toString(files->lastModified(entry), QLocale::ShortFormat);
    if (files->isDir(entry)) return QString();
    return kPolish.formattedDataSize(files->size(entry), 1, QLocale::DataSizeTraditionalFormat);
  }
};

}  // namespace

void ShowColumnsInPolish(QFileDialog& dialog) {
  // The dialog is the proxy's parent and deletes it.
  dialog.setProxyModel(new PolishColumns(&dialog));
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!details) return;
  // Columns 1 to 3 follow their contents; the name column, 0, keeps its own resize mode.
  for (int column = kSizeColumn; column <= kDateColumn; ++column)
    details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

}  // namespace ortava::ui
