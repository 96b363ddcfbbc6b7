#include "services/exporters/xlsx_book.h"

#include "services/exporters/export_errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>
#include <xlsxwriter.h>

namespace xlsx {

struct Book::Impl {
  QTemporaryDir dir;
  QByteArray path;
  lxw_workbook* book = nullptr;
  std::vector<lxw_worksheet*> sheets;
  std::vector<lxw_format*> styles;

  lxw_worksheet* sheet(int index) const {
    if (index < 0 || size_t(index) >= sheets.size()) throw ExportStateError(QStringLiteral("No such sheet in the workbook."));
    return sheets[size_t(index)];
  }
  lxw_format* style(int index) const {
    return index >= 0 && size_t(index) < styles.size() ? styles[size_t(index)] : nullptr;
  }
};

namespace {
lxw_color_t rgb(const QColor& c) { return lxw_color_t(c.rgb() & 0xFFFFFF); }
}  // namespace

Book::Book() : d(std::make_unique<Impl>()) {
  d->path = QFile::encodeName(d->dir.filePath(QStringLiteral("book.xlsx")));
  if (d->dir.isValid()) d->book = workbook_new(d->path.constData());
}

Book::~Book() {
  // A book never encoded still owns its writer.
  if (d->book) workbook_close(d->book);
}

int Book::addSheet(const QString& name) {
  if (!d->book) throw ExportStateError(QStringLiteral("Excel encode returned null"));
  lxw_worksheet* sheet = workbook_add_worksheet(d->book, name.toUtf8().constData());
  if (!sheet) throw ExportStateError(QStringLiteral("The workbook refused the sheet name ") + name + QStringLiteral("."));
  d->sheets.push_back(sheet);
  return int(d->sheets.size()) - 1;
}

void Book::setActiveSheet(int sheet) {
  lxw_worksheet* s = d->sheet(sheet);
  worksheet_activate(s);
}

int Book::addStyle(const CellStyle& style) {
  if (!d->book) return -1;
  lxw_format* f = workbook_add_format(d->book);
  if (style.bold) format_set_bold(f);
  if (style.italic) format_set_italic(f);
  if (style.size > 0) format_set_font_size(f, style.size);
  if (style.fill) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, rgb(*style.fill));
  }
  if (style.fontColor) format_set_font_color(f, rgb(*style.fontColor));
  d->styles.push_back(f);
  return int(d->styles.size()) - 1;
}

QString cellText(const QString& value) {
  // Cut first, so a pair is never split: the substitutions below keep every unit's place.
  qsizetype keep = value.size();
  const bool cut = keep > kCellTextMax;
  if (cut) {
    keep = kCellTextMax - 1;
    if (value.at(keep - 1).isHighSurrogate() && value.at(keep).isLowSurrogate()) --keep;
  }
  QString out;
  out.reserve(keep + 1);
  for (qsizetype i = 0; i < keep; ++i) {
    const QChar c = value.at(i);
    if (c.isHighSurrogate() && i + 1 < keep && value.at(i + 1).isLowSurrogate()) {
      out += c;
      out += value.at(++i);
      continue;
    }
    // A lone half of a pair, U+FFFE and U+FFFF are no characters, and a NUL would end the text: each is shown
    // as the replacement character. The other control characters the writer escapes as the format allows.
    const char16_t u = c.unicode();
    out += c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || u == 0 ? QChar(QChar::ReplacementCharacter) : c;
  }
  if (cut) out += QChar(0x2026);
  return out;
}

namespace {
// A spreadsheet program reads "_x0041_" in a cell's text as the character it names (the writer escapes
// control characters so): a text holding such a run keeps it by writing its underscore as "_x005F_".
QString xlsxStoredText(const QString& shown) {
  static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
  if (!shown.contains(QLatin1String("_x"))) return shown;
  return QString(shown).replace(escapeLike, QStringLiteral("_x005F_"));
}
// Characters as the writer counts them: a pair is one.
qsizetype xlsxCharacters(const QString& text) {
  qsizetype n = text.size();
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) --n, ++i;
  return n;
}
}  // namespace

void Book::text(int sheet, int row, int column, const QString& value, int style) {
  // worksheet_write_string never makes a formula of "=..." text; a text it cannot hold would leave the cell
  // empty, or make a file no spreadsheet program opens.
  QString shown = cellText(value);
  QString stored = xlsxStoredText(shown);
  // Each escaped run takes six more characters of the cell's room: the shown text is then cut to the most
  // whose stored form fits, never inside a pair, with the mark.
  if (xlsxCharacters(stored) > kCellTextMax) {
    const QString body = value.size() > kCellTextMax ? shown.chopped(1) : shown;
    const auto fits = [&](qsizetype keep) {
      return xlsxCharacters(xlsxStoredText(body.left(keep) + QChar(0x2026))) <= kCellTextMax;
    };
    qsizetype lo = 0, hi = body.size();
    while (lo < hi) {
      const qsizetype mid = (lo + hi + 1) / 2;
      if (fits(mid)) lo = mid;
      else hi = mid - 1;
    }
    if (lo > 0 && body.at(lo - 1).isHighSurrogate()) --lo;
    shown = body.left(lo) + QChar(0x2026);
    stored = xlsxStoredText(shown);
  }
  const QByteArray utf8 = stored.toUtf8();
  const lxw_error written =
      worksheet_write_string(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), utf8.constData(), d->style(style));
  if (written != LXW_NO_ERROR)
    throw ExportStateError(QStringLiteral("The workbook refused a cell's text: ") + QString::fromUtf8(lxw_strerror(written)));
}

void Book::number(int sheet, int row, int column, double value, int style) {
  worksheet_write_number(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), value, d->style(style));
}

void Book::columnWidth(int sheet, int column, double width) {
  worksheet_set_column(d->sheet(sheet), lxw_col_t(column), lxw_col_t(column), width, nullptr);
}

QByteArray Book::encode() {
  lxw_workbook* book = d->book;
  d->book = nullptr;
  const lxw_error closed = book ? workbook_close(book) : LXW_ERROR_MEMORY_MALLOC_FAILED;
  QByteArray bytes;
  if (closed == LXW_NO_ERROR) {
    QFile file(QFile::decodeName(d->path));
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  }
  if (bytes.isEmpty()) throw ExportStateError(QStringLiteral("Excel encode returned null"));
  return bytes;
}

}  // namespace xlsx
