/*
 * Turns one ledger's vouchers over a range into an XML text or a one-sheet workbook, with the file
 * names and share subject that go with them. Both builders start from totalsOf, so their debit,
 * credit and closing figures agree. The XML path passes its values through element, which escapes
 * them with xmlText; the workbook path fills a local book row by row and encodes it last. Running
 * balances are taken from the vouchers as they stand, so they must be filled in beforehand, as
 * withBalances does.
 */
#include "screens/analysis/ledger_exports.h"

#include "services/exporters/xlsx_book.h"
#include "utils/period_label.h"

#include <QRegularExpression>

namespace ledger_exports {

namespace {

struct Totals {
  double debit = 0;
  double credit = 0;
  double closing = 0;
};

// Debit and credit are plain sums, but closing is the last voucher's running balance, or the
// opening balance when there are no vouchers. With an opening of 100, a credit of 50 and then a
// debit of 30, the vouchers carry 150 and 120, so closing is 120.
Totals totalsOf(const LedgerExportInput& in) {
  Totals t;
  for (const LedgerVoucher& v : in.vouchers) {
    t.debit += v.debit;
    t.credit += v.credit;
  }
  t.closing = ledger_figures::closing(in.vouchers, in.openingBalance);
  return t;
}

// The line break goes before the tag, which is why nothing trails the last element. Only `text` is
// escaped; `name` is written as given and must already be a valid ASCII tag name.
void element(QString& out, int depth, const char* name, const QString& text) {
  out += u'\n' + QString(depth * 2, u' ') + u'<' + QLatin1String(name) + u'>' + xmlText(text) + QStringLiteral("</") +
         QLatin1String(name) + u'>';
}

QString period(const QString& ymd) { return PeriodLabel::formatPeriodLabel(ymd); }

}  // namespace

QString xmlMoney(double value) { return QString::number(value, 'f', 2); }

QString xmlText(const QString& text) {
  // Controls go before the white space is folded, so dropping one leaves no double space behind.
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text)
    if (c.unicode() >= 0x20 || c.isSpace()) kept += c;
  // Folding also turns U+0085 and U+00A0 into plain spaces, so U+0085 cannot reach the loop below
  // and its reference range skips it.
  const QString s = kept.simplified();
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (c == u'&') {
      out += QStringLiteral("&amp;");
    } else if (c == u'<') {
      out += QStringLiteral("&lt;");
    } else if (c == u'>' && i >= 2 && s[i - 1] == u']' && s[i - 2] == u']') {
      out += QStringLiteral("&gt;");
    } else if ((c >= 0x7F && c <= 0x84) || (c >= 0x86 && c <= 0x9F)) {
      out += QStringLiteral("&#%1;").arg(int(c));
    } else {
      out += s[i];
    }
  }
  return out;
}

QString buildXml(const LedgerExportInput& in) {
  const Totals t = totalsOf(in);
  QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LEDGER>");
  element(out, 1, "COMPANY", in.companyName);
  element(out, 1, "LEDGERNAME", in.ledgerName);
  element(out, 1, "FROMDATE", in.fromDate);
  element(out, 1, "TODATE", in.toDate);
  element(out, 1, "OPENINGBALANCE", xmlMoney(in.openingBalance));
  element(out, 1, "CLOSINGBALANCE", xmlMoney(t.closing));
  element(out, 1, "TOTALDEBIT", xmlMoney(t.debit));
  element(out, 1, "TOTALCREDIT", xmlMoney(t.credit));
  element(out, 1, "TXNCOUNT", QString::number(in.vouchers.size()));
  if (in.vouchers.empty()) {
    out += QStringLiteral("\n  <TRANSACTIONS/>");
  } else {
    out += QStringLiteral("\n  <TRANSACTIONS>");
    for (const LedgerVoucher& v : in.vouchers) {
      out += QStringLiteral("\n    <VOUCHER>");
      // A text the voucher lacks is written as an empty element, so VOUCHERGUID is the one child a
      // voucher can be without.
      element(out, 3, "DATE", v.date.value_or(QString()));
      element(out, 3, "VOUCHERTYPE", v.voucherType.value_or(QString()));
      element(out, 3, "VOUCHERNUMBER", v.voucherNumber.value_or(QString()));
      element(out, 3, "PARTICULARS", v.particulars.value_or(QString()).trimmed());
      element(out, 3, "NARRATION", v.narration.value_or(QString()).trimmed());
      element(out, 3, "DEBIT", xmlMoney(v.debit));
      element(out, 3, "CREDIT", xmlMoney(v.credit));
      element(out, 3, "BALANCE", xmlMoney(v.balance));
      if (v.voucherGuid && !v.voucherGuid->isEmpty()) element(out, 3, "VOUCHERGUID", *v.voucherGuid);
      out += QStringLiteral("\n    </VOUCHER>");
    }
    out += QStringLiteral("\n  </TRANSACTIONS>");
  }
  out += QStringLiteral("\n</LEDGER>");
  return out;
}

// Tabs and line breaks are refused by the first pattern and become one "_" each, so the second
// pass only meets runs of plain spaces. "A/C: Ram" turns into "A_C_ Ram" and then "A_C__Ram".
// Different names can share a stem: "A/B" and "A_B" both give "A_B".
QString safeStem(const QString& ledgerName) {
  static const QRegularExpression refused(QStringLiteral("[^A-Za-z0-9 _-]"));
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  QString s = ledgerName;
  s.replace(refused, QStringLiteral("_"));
  s.replace(spaces, QStringLiteral("_"));
  return s;
}

// Only the ledger name is cleaned; the dates go in as the input holds them, as in
// "Cash_20240401_20250331.xml".
QString xmlFileName(const LedgerExportInput& in) {
  return safeStem(in.ledgerName) + u'_' + in.fromDate + u'_' + in.toDate + QStringLiteral(".xml");
}

QString workbookFileName(const LedgerExportInput& in) {
  return safeStem(in.ledgerName) + u'_' + in.fromDate + u'_' + in.toDate + QStringLiteral(".xlsx");
}

QString shareSubject(const LedgerExportInput& in) {
  return in.ledgerName + QStringLiteral(" — Ledger (") + period(in.fromDate) + QStringLiteral(" to ") + period(in.toDate) +
         u')';
}

// Rows and columns count from 0: headings in rows 0 to 4, row 5 blank, column heads in row 6,
// vouchers from row 7 and the total right after them. Three vouchers fill rows 7 to 9 and the
// total lands in row 10.
QByteArray buildWorkbook(const LedgerExportInput& in) {
  const Totals t = totalsOf(in);
  xlsx::Book book;
  const int sheet = book.addSheet(QStringLiteral("Ledger"));
  book.setActiveSheet(sheet);
  const int company = book.addStyle({.bold = true, .size = 13});
  const int ledger = book.addStyle({.bold = true, .size = 11});
  const int header = book.addStyle({.bold = true, .fill = QColor(0x1A, 0x6F, 0xD8), .fontColor = QColor(0xFF, 0xFF, 0xFF)});
  const int total = book.addStyle({.bold = true, .fill = QColor(0xF3, 0xF4, 0xF6)});
  book.text(sheet, 0, 0, in.companyName, company);
  book.text(sheet, 1, 0, in.ledgerName, ledger);
  book.text(sheet, 2, 0, QStringLiteral("Period: ") + period(in.fromDate) + QStringLiteral(" to ") + period(in.toDate));
  book.text(sheet, 3, 0, QStringLiteral("Opening balance"));
  book.number(sheet, 3, 1, in.openingBalance);
  book.text(sheet, 4, 0, QStringLiteral("Closing balance"));
  book.number(sheet, 4, 1, t.closing);
  // These heads, the cells written per voucher and the widths further down share the column order
  // 0 to 6, and both loops run to a fixed 7, so a new column has to be added in every one of those
  // places.
  const char* const heads[] = {"Date", "Particulars", "Vch Type", "Vch No.", "Debit", "Credit", "Balance"};
  for (int c = 0; c < 7; ++c) book.text(sheet, 6, c, QLatin1String(heads[c]), header);
  int row = 7;
  for (const LedgerVoucher& v : in.vouchers) {
    book.text(sheet, row, 0, period(v.date.value_or(QString()).trimmed()));
    // The narration stands in only when the voucher has no particulars at all; particulars that
    // are present but blank leave the cell blank.
    const QString particulars = v.particulars ? v.particulars->trimmed() : v.narration.value_or(QString()).trimmed();
    book.text(sheet, row, 1, particulars);
    book.text(sheet, row, 2, v.voucherType.value_or(QString()));
    book.text(sheet, row, 3, v.voucherNumber.value_or(QString()));
    book.number(sheet, row, 4, v.debit);
    book.number(sheet, row, 5, v.credit);
    book.number(sheet, row, 6, v.balance);
    ++row;
  }
  // The loop leaves `row` one past the last voucher, or at 7 when there were none. The totals are
  // written as finished numbers, not formulas, so editing a voucher cell in the sheet does not
  // change them.
  book.text(sheet, row, 0, QStringLiteral("Total (%1 txns)").arg(in.vouchers.size()), total);
  book.number(sheet, row, 4, t.debit, total);
  book.number(sheet, row, 5, t.credit, total);
  book.number(sheet, row, 6, t.closing, total);
  const double widths[] = {12, 32, 18, 16, 14, 14, 16};
  for (int c = 0; c < 7; ++c) book.columnWidth(sheet, c, widths[c]);
  return book.encode();
}

}  // namespace ledger_exports
