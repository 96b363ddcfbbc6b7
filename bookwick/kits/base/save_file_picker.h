#pragma once
// The program's own save dialog's state: the folder shown, its folders and the files of the offered type, the
// name typed, and the path a save answers. A new name is taken as it is typed (the offered type's ending added
// when it is missing); a name that is already a file there is saved over only after the dialog said so.
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace save_file_picker {
// `name` trimmed, with "." and `extension` added unless it already ends so (any case); an empty extension
// adds nothing.
QString withExtension(const QString& name, const QString& extension);
// Why `name` cannot be a file's name here, or none: empty, a folder separator, or only dots.
std::optional<QString> nameProblem(const QString& name);
}  // namespace save_file_picker

// One row of the folder's list.
struct SaveFileEntry {
  QString name;
  bool isFolder = false;
  bool operator==(const SaveFileEntry&) const = default;
};

class SaveFilePickerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
  // The folders inside the folder, then its files of the offered type (roles name and isFolder).
  Q_PROPERTY(KeyedListModelBase* entries READ entryModel CONSTANT)
  Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(QString extension READ extension WRITE setExtension NOTIFY nameChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY nameChanged)
  Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY nameChanged)
  Q_PROPERTY(QString note READ note NOTIFY nameChanged)

 public:
  static inline const QString kSave = QStringLiteral("Save");
  static inline const QString kReplace = QStringLiteral("Replace");

  explicit SaveFilePickerState(QObject* parent = nullptr);

  QString folder() const { return folder_; }
  KeyedListModelBase* entryModel() const { return entries_; }
  const std::vector<SaveFileEntry>& entries() const { return entries_->rows(); }
  bool canGoUp() const;
  QString name() const { return name_; }
  void setName(const QString& name);
  QString extension() const { return extension_; }
  void setExtension(const QString& extension);

  // The file the save writes: the folder and the name with its ending; empty while the name will not do.
  QString target() const;
  bool canSave() const;
  bool replaces() const;
  QString saveLabel() const { return replaces() ? kReplace : kSave; }
  QString note() const;

  // Shows `path` (a folder; a file's folder; the user's documents folder when it is neither).
  Q_INVOKABLE void showFolder(const QString& path);
  Q_INVOKABLE void goUp();
  // A folder entry opens it; a file entry takes its name.
  Q_INVOKABLE void pick(int index);
  // The path to answer, or an empty text when the name will not do.
  Q_INVOKABLE QString chosenPath() const { return canSave() ? target() : QString(); }

 Q_SIGNALS:
  void folderChanged();
  void nameChanged();

 private:
  void reread();

  QString folder_;
  bool folderWritable_ = false;
  KeyedListModel<SaveFileEntry>* entries_ = nullptr;
  QString name_;
  QString extension_;
};
