#pragma once
// The link lines configure wrote (VELMORA_TEST_LINKS_FILE, set by the test target): the engine libraries'
// tests read their own binary's whole link closure from it.
#include <QFile>
#include <QString>
#include <QStringList>

namespace compose_test {

// The libraries on `target`'s link line; none when the file cannot be read.
inline QStringList linksOf(const QString& target) {
  QFile file(QStringLiteral(VELMORA_TEST_LINKS_FILE));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList libs;
  const QString prefix = target + QStringLiteral(": ");
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
    if (line.startsWith(prefix)) libs.append(line.mid(prefix.size()));
  return libs;
}

}  // namespace compose_test
