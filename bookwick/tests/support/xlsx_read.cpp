/*
 * Reads the bytes of an xlsx workbook back into plain sheets, cells, styles and column widths, so
 * tests can check what was written. The bytes go to a temporary file, whose zip entries are parsed
 * as XML. Shared strings and styles are read before the sheets because cells refer to them by
 * index. Failures are reported in the book's `error`, not thrown, and sheets read before a failure
 * stay in the result.
 */
#include "tests/support/xlsx_read.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cmath>
#include <pugixml.hpp>
#include <unzip.h>

#include <QRegularExpression>

namespace xlsx_read {

namespace {

// Owns the archive handle, so it must not be copied: both copies would close it. `file` stays null
// when the archive cannot be opened, and entry() then finds nothing.
struct Zip {
  unzFile file = nullptr;
  explicit Zip(const QString& path) { file = unzOpen(QFile::encodeName(path).constData()); }
  ~Zip() {
    if (file) unzClose(file);
  }
  std::optional<QByteArray> entry(const QString& name) const {
    // The 1 asks for a case-sensitive name match.
    if (!file || unzLocateFile(file, name.toUtf8().constData(), 1) != UNZ_OK) return std::nullopt;
    if (unzOpenCurrentFile(file) != UNZ_OK) return std::nullopt;
    QByteArray out;
    char buf[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(file, buf, sizeof buf)) > 0) out.append(buf, n);
    unzCloseCurrentFile(file);
    // A negative count is a read error, so the bytes gathered so far are dropped rather than
    // passed on as a whole part.
    if (n < 0) return std::nullopt;
    return out;
  }
};

// Whether a part is UTF-8 holding only characters XML allows: a spreadsheet program opens no file with a
// part that is not.
bool xmlText(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end of the bytes count as an error too.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  if (utf8.hasError()) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char32_t c = text.at(i).unicode();
    // Characters above U+FFFF take two units and are stepped over as a pair. A lone surrogate
    // falls through to the range check, which leaves out D800 to DFFF.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
      continue;
    }
    const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
    if (!allowed) return false;
  }
  return true;
}

// Set when a part read is not XML text; the first such part is named.
thread_local QString badPart;

// False when the part is absent or does not parse. Disallowed characters alone don't make it
// false: they are noted in badPart, and read() turns that into an error at its end.
bool parse(pugi::xml_document& doc, const std::optional<QByteArray>& bytes, const QString& name = QString()) {
  if (bytes && !xmlText(*bytes) && badPart.isEmpty()) badPart = name.isEmpty() ? QStringLiteral("a part") : name;
  return bytes && doc.load_buffer(bytes->constData(), size_t(bytes->size()));
}

QString str(const char* s) { return QString::fromUtf8(s); }

// A text's "_xHHHH_" runs read as the characters they name, as spreadsheet programs read them.
QString unescapedCellText(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  static const QRegularExpression run(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString out;
  qsizetype from = 0;
  for (auto it = run.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(from, m.capturedStart() - from);
    // For example "a_x000D_b" matches from 1 to 8 and becomes "a", a carriage return, "b".
    out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
    from = m.capturedEnd();
  }
  return out + text.mid(from);
}

std::optional<QColor> colorOf(const pugi::xml_node& node) {
  const char* rgb = node.attribute("rgb").value();
  // A colour given another way, such as by theme, has no rgb attribute and reads as no colour.
  if (!*rgb) return std::nullopt;
  QString hex = str(rgb);
  if (hex.size() == 8) hex = hex.mid(2);  // ARGB
  return QColor(QStringLiteral("#") + hex);
}

// The reference's column from 0 and row from 1.
std::pair<int, int> position(const QString& ref) {
  // Letters are base-26 digits running from 1 to 26: "AB12" gives 1, then 1 * 26 + 2 = 28, so
  // column 27 and row 12.
  int col = 0, i = 0;
  while (i < ref.size() && ref[i].isLetter()) col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
  return {col - 1, ref.mid(i).toInt()};
}

}  // namespace

QString columnName(int column) {
  QString name;
  // The inverse of position(): with no zero digit, 1 is taken off before each division. Column 27
  // starts at c = 28, giving "B", then c = 1, giving "A": "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26) name.prepend(QChar('A' + (c - 1) % 26));
  return name;
}

Book read(const QByteArray& bytes) {
  Book book;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("book.xlsx"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
      book.error = QStringLiteral("could not write the bytes out");
      return book;
    }
  }
  Zip zip(path);
  if (!zip.file) {
    book.error = QStringLiteral("not a zip archive");
    return book;
  }
  pugi::xml_document workbook, rels, shared, styles;
  if (!parse(workbook, zip.entry(QStringLiteral("xl/workbook.xml"))) ||
      !parse(rels, zip.entry(QStringLiteral("xl/_rels/workbook.xml.rels")))) {
    book.error = QStringLiteral("no workbook part");
    return book;
  }
  QHash<QString, QString> targets;
  for (auto r : rels.child("Relationships").children("Relationship"))
    targets.insert(str(r.attribute("Id").value()), str(r.attribute("Target").value()));

  QStringList strings;
  // badPart outlives the call, so a finding from an earlier read on this thread must not carry
  // over.
  badPart.clear();
  if (parse(shared, zip.entry(QStringLiteral("xl/sharedStrings.xml")), QStringLiteral("xl/sharedStrings.xml")))
    for (auto si : shared.child("sst").children("si")) {
      QString s;
      if (auto t = si.child("t")) s = str(t.text().get());
      for (auto r : si.children("r")) s += str(r.child("t").text().get());
      // Appended even when empty, since cells refer to strings by position.
      strings << unescapedCellText(s);
    }

  QList<Style> xfs;
  if (parse(styles, zip.entry(QStringLiteral("xl/styles.xml")))) {
    auto sheet = styles.child("styleSheet");
    QList<Style> fonts;
    for (auto f : sheet.child("fonts").children("font")) {
      Style s;
      s.bold = bool(f.child("b"));
      s.italic = bool(f.child("i"));
      s.size = f.child("sz").attribute("val").as_double();
      if (auto c = f.child("color")) s.fontColor = colorOf(c);
      fonts << s;
    }
    QList<std::optional<QColor>> fills;
    for (auto f : sheet.child("fills").children("fill")) {
      auto p = f.child("patternFill");
      // A fill that isn't solid still takes a place in the list, keeping fillId in step.
      fills << (str(p.attribute("patternType").value()) == u"solid" ? colorOf(p.child("fgColor")) : std::nullopt);
    }
    for (auto xf : sheet.child("cellXfs").children("xf")) {
      Style s;
      const int font = xf.attribute("fontId").as_int();
      const int fill = xf.attribute("fillId").as_int();
      // The font's style replaces the whole of `s`, so the fill has to be set after it.
      if (font >= 0 && font < fonts.size()) s = fonts[font];
      if (fill >= 0 && fill < fills.size()) s.fill = fills[fill];
      xfs << s;
    }
  }

  auto wb = workbook.child("workbook");
  book.active = wb.child("bookViews").child("workbookView").attribute("activeTab").as_int();
  for (auto s : wb.child("sheets").children("sheet")) {
    Sheet sheet;
    sheet.name = str(s.attribute("name").value());
    QString target = targets.value(str(s.attribute("r:id").value()));
    // Zip entry names have no leading slash: "/xl/worksheets/sheet1.xml" loses it, while
    // "worksheets/sheet1.xml" is relative to xl/.
    if (target.startsWith(u'/')) target = target.mid(1);
    else target = QStringLiteral("xl/") + target;
    pugi::xml_document ws;
    if (!parse(ws, zip.entry(target), target)) {
      book.error = QStringLiteral("no part for sheet ") + sheet.name;
      return book;
    }
    auto root = ws.child("worksheet");
    for (auto col : root.child("cols").children("col")) {
      // The file holds the width with the writer's cell padding; give back what the writer was told.
      const double w = col.attribute("width").as_double();
      // Takes off 5 pixels of padding at 7 pixels a character: 10.7109375 gives 69.98 / 7, rounded
      // to 10.
      const double given = w > 1 ? std::round((w * 7 - 5) / 7 * 100) / 100 : w;
      // min and max count from 1 and are both included, while the keys count from 0: 2 to 4 fills
      // 1, 2 and 3.
      for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c) sheet.widths.insert(c - 1, given);
    }
    for (auto row : root.child("sheetData").children("row"))
      for (auto c : row.children("c")) {
        Cell cell;
        const QString ref = str(c.attribute("r").value());
        const QString t = str(c.attribute("t").value());
        // A cell without the attribute gets 0, the first cell format.
        const int s = c.attribute("s").as_int();
        if (s >= 0 && s < xfs.size()) cell.style = xfs[s];
        // Tested before the type, because a formula cell may also carry a type and a cached
        // result; only the formula is kept.
        if (auto f = c.child("f")) {
          cell.kind = Cell::Kind::formula;
          cell.text = str(f.text().get());
        } else if (t == u"s") {
          const int i = c.child("v").text().as_int();
          // An index outside the table gives empty text, not an error.
          cell.text = i >= 0 && i < strings.size() ? strings[i] : QString();
        } else if (t == u"inlineStr") {
          cell.text = unescapedCellText(str(c.child("is").child("t").text().get()));
        } else if (t == u"str") {
          cell.text = str(c.child("v").text().get());
        } else if (t == u"b") {
          cell.kind = Cell::Kind::boolean;
          cell.number = c.child("v").text().as_double();
        } else if (c.child("v")) {
          cell.kind = Cell::Kind::number;
          cell.number = c.child("v").text().as_double();
        } else {
          // Skipped before the lines below, so formatting alone adds no cell and does not raise
          // rowCount.
          continue;  // a styled empty cell
        }
        // The highest row number in use, not a tally: cells in rows 1 and 9 give 9.
        sheet.rowCount = std::max(sheet.rowCount, position(ref).second);
        sheet.cells.insert(ref, cell);
      }
    book.sheets << sheet;
  }
  // Checked last so that the sheet parts are covered; the book is still returned filled in.
  if (!badPart.isEmpty()) book.error = badPart + QStringLiteral(" holds text that is not XML");
  return book;
}

}  // namespace xlsx_read
