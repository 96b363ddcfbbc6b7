#include "save_file_picker.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace save_file_picker {

QString withExtension(const QString& name, const QString& extension) {
  const QString n = name.trimmed();
  const QString ext = extension.trimmed();
  if (n.isEmpty() || ext.isEmpty()) return n;
  const QString ending = QLatin1Char('.') + ext;
  if (n.endsWith(ending, Qt::CaseInsensitive)) return n;
  return n + ending;
}

std::optional<QString> nameProblem(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty()) return QStringLiteral("Type a name for the file.");
  if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')))
    return QStringLiteral("A file name cannot hold “/” or “\\”.");
  // The system would end the name at a NUL, so the file saved would not be the one named.
  if (n.contains(QChar(0))) return QStringLiteral("A file name cannot hold a null character.");
  if (n.count(QLatin1Char('.')) == n.size()) return QStringLiteral("Type a name for the file.");
  return std::nullopt;
}

}  // namespace save_file_picker

SaveFilePickerState::SaveFilePickerState(QObject* parent)
    : QObject(parent),
      entries_(new KeyedListModel<SaveFileEntry>({{"name", &SaveFileEntry::name}, {"isFolder", &SaveFileEntry::isFolder}},
                                                 [](const SaveFileEntry& e) { return (e.isFolder ? u'd' : u'f') + e.name; },
                                                 this)) {
  showFolder(QString());
}

bool SaveFilePickerState::canGoUp() const { return !QDir(folder_).isRoot(); }

void SaveFilePickerState::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  Q_EMIT nameChanged();
}

void SaveFilePickerState::setExtension(const QString& extension) {
  if (extension == extension_) return;
  extension_ = extension;
  reread();
  Q_EMIT folderChanged();
  Q_EMIT nameChanged();
}

QString SaveFilePickerState::target() const {
  if (save_file_picker::nameProblem(name_)) return QString();
  // Joined by hand: QDir::filePath takes a name that reads as absolute (":x", a resource) as the whole path.
  const QString name = save_file_picker::withExtension(name_, extension_);
  return folder_.endsWith(QLatin1Char('/')) ? folder_ + name : folder_ + QLatin1Char('/') + name;
}

bool SaveFilePickerState::canSave() const {
  const QString t = target();
  return !t.isEmpty() && folderWritable_ && !QFileInfo(t).isDir();
}

bool SaveFilePickerState::replaces() const {
  const QString t = target();
  return !t.isEmpty() && QFileInfo(t).isFile();
}

QString SaveFilePickerState::note() const {
  if (!name_.trimmed().isEmpty())
    if (const auto problem = save_file_picker::nameProblem(name_)) return *problem;
  if (!folderWritable_) return QStringLiteral("This folder cannot be written to. Choose another.");
  const QString t = target();
  if (t.isEmpty()) return QString();
  const QFileInfo info(t);
  if (info.isDir()) return QStringLiteral("“%1” is a folder here. Type another name.").arg(info.fileName());
  if (info.isFile()) return QStringLiteral("“%1” is already here. Saving replaces it.").arg(info.fileName());
  return QString();
}

void SaveFilePickerState::showFolder(const QString& path) {
  QFileInfo info(path);
  QString dir;
  if (!path.isEmpty() && info.isDir()) dir = info.absoluteFilePath();
  else if (!path.isEmpty() && info.absoluteDir().exists()) dir = info.absolutePath();
  if (dir.isEmpty()) {
    dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QDir::homePath();
  }
  folder_ = QDir::cleanPath(dir);
  reread();
  Q_EMIT folderChanged();
  Q_EMIT nameChanged();
}

void SaveFilePickerState::goUp() {
  QDir d(folder_);
  if (d.isRoot() || !d.cdUp()) return;
  showFolder(d.absolutePath());
}

void SaveFilePickerState::pick(int index) {
  const std::vector<SaveFileEntry>& rows = entries_->rows();
  if (index < 0 || size_t(index) >= rows.size()) return;
  const SaveFileEntry e = rows[size_t(index)];
  if (e.isFolder) {
    showFolder(QDir(folder_).filePath(e.name));
    return;
  }
  setName(e.name);
}

void SaveFilePickerState::reread() {
  const QDir d(folder_);
  folderWritable_ = QFileInfo(folder_).isWritable();
  std::vector<SaveFileEntry> rows;
  for (const QString& f : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name | QDir::IgnoreCase))
    rows.push_back({f, true});
  const QStringList filters =
      extension_.trimmed().isEmpty() ? QStringList() : QStringList{QStringLiteral("*.") + extension_.trimmed()};
  for (const QString& f : d.entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase)) rows.push_back({f, false});
  entries_->setRows(std::move(rows));
}
