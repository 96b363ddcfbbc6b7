#include "services/pdf_kit/pdf_kit.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QMutex>

namespace pdf_kit {
namespace {

struct Families {
  QString base;
  QString inter;
  QStringList fallbacks;  // the Indian scripts
};

Families& families() {
  static Families f;
  return f;
}

}  // namespace

void ensureFonts() {
  static QMutex mutex;
  static bool done = false;
  QMutexLocker lock(&mutex);
  if (done) return;
  done = true;
  Families& f = families();
  QDirIterator it(QStringLiteral(":/assets/fonts"));
  QStringList files;
  while (it.hasNext()) files << it.next();
  files.sort();
  for (const QString& file : files) {
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) continue;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
      if (file.contains(QLatin1String("NimbusSans"))) f.base = family;
      // The SemiBold file also names a family of its own ("Inter Semi Bold"): the regular file's is the face.
      else if (file.contains(QLatin1String("Inter-"))) {
        if (file.contains(QLatin1String("Inter-Regular")) && f.inter.isEmpty()) f.inter = family;
      }
      else if (!f.fallbacks.contains(family)) f.fallbacks << family;
    }
  }
  // Without the resources (a build that lacks the packages cannot get here) the system faces stand in.
  if (f.base.isEmpty()) f.base = QStringLiteral("Nimbus Sans");
  if (f.inter.isEmpty()) f.inter = QStringLiteral("Inter");
}

QStringList familiesFor(Face face) {
  ensureFonts();
  const Families& f = families();
  QStringList out{face == Face::inter ? f.inter : f.base};
  out << f.fallbacks;
  return out;
}

}  // namespace pdf_kit
