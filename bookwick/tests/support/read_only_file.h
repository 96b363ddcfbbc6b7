#pragma once
// A file the program must find it cannot write, even when the tests run as root.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Root ignores file modes; an immutable file is read-only even for root where the file system allows it.
// False when the file stays writable (the test cannot make its case here). `chattr -i` undoes it.
inline bool makeReadOnly(const QString& path) {
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  QFile probe(path);
  if (!probe.open(QIODevice::Append)) return true;
  probe.close();
  return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0 &&
         !QFile(path).open(QIODevice::Append);
}
