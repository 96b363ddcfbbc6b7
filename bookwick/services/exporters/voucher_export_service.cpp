/*
 * Lays out a list of vouchers as a PDF or as a workbook, with the same heading lines and the same
 * four columns. Both builders first call figuresOf() for the period and total, then write the
 * rows, or one sentence when there are none. Amounts in the rows and in the total go through
 * amountOf(), so the two read a stored value alike. The PDF is a list of blocks handed to
 * render(), while the workbook is filled cell by cell at fixed positions and encoded last.
 */
#include "services/exporters/voucher_export_service.h"

#include "core/clock.h"
#include "services/exporters/xlsx_book.h"
#include "services/pdf_kit/pdf_kit.h"
#include "utils/period_label.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using namespace pdf_kit;

namespace voucher_export_parts {

const QColor kGrey(0x61, 0x61, 0x61);
const QColor kFootGrey(0x75, 0x75, 0x75);
const QColor kBorder(0xBD, 0xBD, 0xBD);
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);
const QColor kStripe(0xF5, 0xF5, 0xF5);
const QColor kBookGrey(0x6B, 0x72, 0x80);
const QColor kBookHeaderFill(0xF3, 0xF4, 0xF6);
const QString kNoVouchers = QStringLiteral("No vouchers in this period.");

// Both the "Generated on" line and the file name stamp take their time from here, so they follow
// the same clock and time zone.
QDateTime localNow() { return Clock::instance().nowUtc().toLocalTime(); }

QString generatedOn() {
  // English month names whatever the machine's locale.
  return QLocale::c().toString(localNow().date(), QStringLiteral("dd-MMM-yyyy"));
}

// A missing key and a null value both give an empty text, so an incomplete row prints a blank
// cell.
QString textOf(const QVariantMap& row, const char* key) {
  const auto it = row.constFind(QLatin1String(key));
  return it == row.cend() || it->isNull() ? QString() : it->toString();
}

QString dateOf(const QVariantMap& row) { return PeriodLabel::formatPeriodLabel(textOf(row, "date")); }

// What one build works out once.
struct Figures {
  double total = 0;
  qsizetype count = 0;
  QString period;
  QString totalLine;
};

// Amounts are summed unrounded and rounded once, by moneyText(). A row whose amount cannot be read
// adds 0 but still counts as a voucher. Only periodJoin differs between the PDF and the workbook.
Figures figuresOf(const VoucherExportService::Rows& rows, const QString& from, const QString& to,
                  const QString& totalLabel, const QString& periodJoin) {
  Figures f;
  for (const auto& r : rows) f.total += VoucherExportService::amountOf(r);
  f.count = rows.size();
  f.period = PeriodLabel::formatPeriodLabel(from) + periodJoin + PeriodLabel::formatPeriodLabel(to);
  f.totalLine = totalLabel + QStringLiteral(": ") + VoucherExportService::moneyText(f.total) + QStringLiteral("   (") +
                QString::number(f.count) + QStringLiteral(" vouchers)");
  return f;
}

NodePtr cell(const QString& text, TextStyle style) {
  // The qualified name is needed because the parameter called text hides the function.
  return box(pdf_kit::text(text, style), BoxStyle().padded(Insets::hv(4, 3)));
}

// The header, the body cells and the width list at the end must keep the same column order.
std::shared_ptr<const Table> voucherTable(const VoucherExportService::Rows& rows) {
  const TextStyle head = TextStyle::of(9).bolded();
  const TextStyle body = TextStyle::of(8.5);
  QList<TableRow> out;
  out.reserve(rows.size() + 1);
  TableRow header;
  header.header = true;
  header.fill = kHeaderFill;
  header.cells = {TableCell{cell(QStringLiteral("No."), head), 1, VAlign::center},
                  TableCell{cell(QStringLiteral("Particulars"), head), 1, VAlign::center},
                  TableCell{cell(QStringLiteral("Date"), head), 1, VAlign::center},
                  TableCell{cell(QStringLiteral("Amount"), head.aligned(Qt::AlignRight)), 1, VAlign::center}};
  out << header;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const QVariantMap& r = rows[i];
    TableRow line;
    // Shades the second, fourth and later even vouchers; the header is not counted.
    if (i % 2 == 1) line.fill = kStripe;
    line.cells = {TableCell{cell(textOf(r, "voucher_number"), body), 1, VAlign::center},
                  TableCell{cell(textOf(r, "party_names"), body), 1, VAlign::center},
                  TableCell{cell(dateOf(r), body), 1, VAlign::center},
                  TableCell{cell(VoucherExportService::moneyText(VoucherExportService::amountOf(r)), body.aligned(Qt::AlignRight)),
                            1, VAlign::center}};
    out << line;
  }
  TableStyle style;
  style.gridWidth = 0.4;
  style.gridColor = kBorder;
  return table({Width::flex(1.4), Width::flex(3.0), Width::flex(1.2), Width::flex(1.4)}, std::move(out), style);
}

}  // namespace voucher_export_parts

using namespace voucher_export_parts;

// The order of steps matters: forbidden characters become spaces first, so the blank rule can fold
// them with their neighbours. "Sales: Apr/May" becomes "Sales  Apr May", then "Sales_Apr_May". The
// cut to 80 comes before the stamp is added, so the stamp and extension stay whole.
QString VoucherExportService::safeFilename(const QString& name, const QString& extension) {
  QString base = name.trimmed();
  if (base.isEmpty()) base = QStringLiteral("vouchers");
  // The characters Windows refuses in file names, path separators included.
  static const QRegularExpression forbidden(QStringLiteral("[<>:/\\\\|?*\"]"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  base.replace(forbidden, QStringLiteral(" "));
  base.replace(blanks, QStringLiteral("_"));
  base = base.left(80);
  return base + QStringLiteral("_") + localNow().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".") + extension;
}

double VoucherExportService::amountOf(const QVariantMap& row) {
  const auto it = row.constFind(QStringLiteral("amount"));
  if (it == row.cend() || it->isNull()) return 0;
  // Numeric types are returned directly. Everything else takes the text route below, since
  // converting "1,500.00" straight to a double would fail on its comma.
  switch (it->typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return it->toDouble();
    default:
      break;
  }
  // Amounts as texts carry grouping commas ("1,500.00"): read without them, as the books' amounts are read.
  QString text = it->toString();
  text.remove(u',');
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // Empty or unreadable text fails the conversion, while "inf" and "nan" convert successfully and
  // are stopped by the finite check. All of them count as 0.
  return ok && std::isfinite(value) ? value : 0;
}

QString VoucherExportService::moneyText(double value) {
  // An infinity or NaN would print without the decimal point that the split below depends on.
  if (!std::isfinite(value)) value = 0;
  QString digits = QString::number(std::fabs(value), 'f', 2);
  const qsizetype dot = digits.indexOf(u'.');
  QString whole = digits.left(dot);
  const QString paise = digits.mid(dot);
  QString grouped;
  // The last three digits form one group and the rest go in pairs. For 1234567.5, "567" is taken
  // first, the loop adds "34," and the remaining "12" goes in front: 12,34,567.50.
  if (whole.size() > 3) {
    grouped = whole.right(3);
    whole.chop(3);
    // Stops with one or two digits left, so the final prepend never puts a bare comma in front.
    while (whole.size() > 2) {
      grouped.prepend(whole.right(2) + u',');
      whole.chop(2);
    }
    grouped.prepend(whole + u',');
  } else {
    grouped = whole;
  }
  const QString text = grouped + paise;
  // A value that rounds to nothing, a negative zero included, reads 0.00.
  return value < 0 && text != u"0.00" ? u'-' + text : text;
}

// The parameters are taken by value because this is a coroutine: its frame then owns them, where a
// reference could outlive the caller's object.
QCoro::Task<QByteArray> VoucherExportService::buildPdf(QString companyName, QString fromDate, Rows rows, QString title,
                                                       QString toDate, QString totalLabel) {
  const Figures f = figuresOf(rows, fromDate, toDate, totalLabel, QStringLiteral(" to "));
  PageTheme theme;
  theme.margins = QMarginsF(28, 28, 28, 28);
  // A function rather than a finished block, because the page number and page count are supplied
  // when it is called. It captures nothing from this call.
  theme.footer = [](int page, int pages) -> NodePtr {
    return padded(text(QStringLiteral("Page %1 of %2").arg(page).arg(pages),
                       TextStyle::of(8).colored(kFootGrey).aligned(Qt::AlignRight).oneLine()),
                  Insets::only(0, 6, 0, 0));
  };
  QList<NodePtr> blocks{text(title, TextStyle::of(16).bolded()),
                        space(2),
                        text(companyName, TextStyle::of(10).colored(kGrey)),
                        text(f.period, TextStyle::of(9).colored(kGrey)),
                        text(f.totalLine, TextStyle::of(10).bolded()),
                        text(QStringLiteral("Generated on ") + generatedOn(), TextStyle::of(9).colored(kGrey)),
                        space(12)};
  if (rows.isEmpty())
    blocks << text(kNoVouchers, TextStyle::of(10).colored(kGrey));
  else
    blocks << voucherTable(rows);
  co_return render(theme, blocks, DocumentInfo(title, companyName));
}

// Rows and columns count from 0: the heading lines fill rows 0 to 4, row 5 stays blank, row 6 has
// the column heads and vouchers start at row 7.
QByteArray VoucherExportService::buildExcel(const QString& companyName, const QString& fromDate, const Rows& rows,
                                            const QString& title, const QString& toDate, const QString& totalLabel) {
  const Figures f = figuresOf(rows, fromDate, toDate, totalLabel, QStringLiteral("  to  "));
  // If a later call throws, the book's destructor closes the writer and its temporary folder is
  // removed.
  xlsx::Book book;
  const int sheet = book.addSheet(QStringLiteral("Sheet1"));
  book.setActiveSheet(sheet);
  // Styles are indexes into this book's own list, so they mean nothing to another Book.
  const int titleStyle = book.addStyle({.bold = true, .size = 14});
  const int grey = book.addStyle({.fontColor = kBookGrey});
  const int header = book.addStyle({.bold = true, .fill = kBookHeaderFill});
  book.text(sheet, 0, 0, title, titleStyle);
  book.text(sheet, 1, 0, companyName, grey);
  book.text(sheet, 2, 0, f.period, grey);
  book.text(sheet, 3, 0, f.totalLine, grey);
  book.text(sheet, 4, 0, QStringLiteral("Generated on ") + generatedOn(), grey);
  const QString heads[] = {QStringLiteral("No."), QStringLiteral("Particulars"), QStringLiteral("Date"), QStringLiteral("Amount")};
  for (int c = 0; c < 4; ++c) book.text(sheet, 6, c, heads[c], header);
  // Uses the first voucher's row, which is free because the loop below does not run for an empty
  // list.
  if (rows.isEmpty()) book.text(sheet, 7, 0, kNoVouchers, grey);
  int at = 7;
  for (const auto& r : rows) {
    book.text(sheet, at, 0, textOf(r, "voucher_number"));
    book.text(sheet, at, 1, textOf(r, "party_names"));
    book.text(sheet, at, 2, dateOf(r));
    // Written as a number, not through moneyText(), so the sheet can sum and sort it. It keeps its
    // full precision and shows without grouping commas.
    book.number(sheet, at, 3, amountOf(r));
    ++at;
  }
  const double widths[] = {16, 42, 14, 18};
  for (int c = 0; c < 4; ++c) book.columnWidth(sheet, c, widths[c]);
  // Must come last: encode() closes the writer and reads the file back, after which the book takes
  // no more cells.
  return book.encode();
}
