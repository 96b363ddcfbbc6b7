#pragma once
// Reads a PDF back through poppler's tools: its text (in reading order), page count and title, and a page as
// an image. Tests check documents by what a reader sees, never by their bytes.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

namespace pdf_probe {

inline QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

struct Probe {
  QTemporaryDir dir;
  QString path;
  explicit Probe(const QByteArray& bytes) {
    path = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  // The text of every page (or of one, from 1), in reading order.
  QString text(int page = 0, bool layout = false) const {
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
  }
  QString info(const QString& key) const {
    const QString out = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpression re(QStringLiteral("^") + key + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
  }
  int pages() const { return info(QStringLiteral("Pages")).toInt(); }
  QString title() const { return info(QStringLiteral("Title")); }
  // Page `page` (from 1) at the given resolution.
  QImage image(int page, int dpi = 50) const {
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png"));
  }
  // The text with every run of white space made one blank and ligatures undone: order checks read it.
  QString flat(int page = 0) const { return text(page).normalized(QString::NormalizationForm_KC).simplified(); }
  // Whether one line of the laid-out text (a table row reads as one line) holds these texts in this order.
  bool hasLine(const QStringList& parts, int page = 0) const;
  // Without any white space: letter-spaced headings come back with blanks between their letters.
  QString squeezed(int page = 0) const { return flat(page).remove(QLatin1Char(' ')); }
};

inline QString squeeze(QString s) { return s.remove(QLatin1Char(' ')); }

// Where `needles` appear in `hay` in this order.
inline bool inOrder(const QString& hay, const QStringList& needles) {
  qsizetype at = 0;
  for (const QString& n : needles) {
    const qsizetype i = hay.indexOf(n, at);
    if (i < 0) return false;
    at = i + n.size();
  }
  return true;
}

inline bool Probe::hasLine(const QStringList& parts, int page) const {
  for (const QString& line : text(page, true).split(QLatin1Char('\n')))
    if (inOrder(line, parts)) return true;
  return false;
}

}  // namespace pdf_probe
