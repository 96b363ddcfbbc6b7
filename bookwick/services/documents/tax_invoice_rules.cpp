#include "services/documents/tax_invoice_pdf.h"

#include "sql_lab/fmt.h"

#include <QRegularExpression>
#include <cmath>

// The invoice's rules and figures as text: which profile a voucher takes, who issues it, its heading, and
// how its amounts, rates, units, PIN codes and dates are written.

namespace {

QString invoiceRuleTrimmed(const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); }

}  // namespace

std::optional<InvoiceProfile> TaxInvoicePdf::profileFor(VoucherKind kind) {
  switch (kind) {
    case VoucherKind::salesInvoice: return InvoiceProfile::taxInvoice;
    case VoucherKind::purchaseInvoice: return InvoiceProfile::purchaseRecord;
    case VoucherKind::debitNote: return InvoiceProfile::debitNote;
    case VoucherKind::creditNote: return InvoiceProfile::creditNote;
    case VoucherKind::salesOrder:
    case VoucherKind::purchaseOrder:
    case VoucherKind::deliveryNote:
    case VoucherKind::receiptNote: return InvoiceProfile::despatch;
    default: return std::nullopt;
  }
}

bool TaxInvoicePdf::weIssue(const VoucherDetail& d, InvoiceProfile p) {
  if (d.reason || VoucherLedgerPdf::hasUrgentChip(d)) return false;
  switch (p) {
    case InvoiceProfile::taxInvoice: return VoucherLedgerPdf::weIssueThis(d);
    case InvoiceProfile::creditNote:
    case InvoiceProfile::debitNote: return VoucherLedgerPdf::isGstDocument(d);
    default: return false;
  }
}

std::pair<QString, QString> TaxInvoicePdf::heading(const VoucherDetail& d, InvoiceProfile p,
                                                   const InvoiceTemplateSettings& settings) {
  const bool flagged = d.reason.has_value() || VoucherLedgerPdf::hasUrgentChip(d);
  // A sale Tally does not mark as an invoice is no tax invoice: it reads as its voucher record does.
  if (!flagged && p == InvoiceProfile::taxInvoice && !VoucherLedgerPdf::isGstDocument(d)) return VoucherLedgerPdf::docTitle(d);
  if (!flagged && p == InvoiceProfile::taxInvoice) {
    const QString title = settings.title.trimmed();
    return {QString(), title.isEmpty() ? QStringLiteral("TAX INVOICE") : title};
  }
  const auto pair = VoucherLedgerPdf::docTitle(d);
  if (flagged) return pair;
  if (p == InvoiceProfile::purchaseRecord) return {QStringLiteral("Recorded from the supplier's document"), pair.second};
  return {QString(), pair.second};
}

// The voucher record's file name rule, with an invoice's own name when there is nothing to go by.
QString TaxInvoicePdf::fileSafe(const QString& input) {
  const QString s = input.trimmed();
  return VoucherLedgerPdf::fileSafe(s.isEmpty() ? QStringLiteral("invoice") : s);
}

QString TaxInvoicePdf::money(double amount) {
  if (!std::isfinite(amount)) return QStringLiteral("—");
  const QString m = SqlFmt::moneyFixed(std::fabs(amount)).mid(1);
  return amount < 0 && std::round(std::fabs(amount) * 100) != 0 ? QLatin1Char('(') + m + QLatin1Char(')') : m;
}

QString TaxInvoicePdf::pct(std::optional<double> rate) {
  if (!rate || !std::isfinite(*rate)) return QString();
  const bool whole = *rate == std::floor(*rate);
  return QString::number(*rate, 'f', whole ? 0 : 2) + QLatin1Char('%');
}

QString TaxInvoicePdf::rateOf(const VoucherItem& line) {
  QString r = invoiceRuleTrimmed(line.rate);
  if (const qsizetype slash = r.lastIndexOf(QLatin1Char('/')); slash >= 0) r = r.left(slash).trimmed();
  static const QRegularExpression threeOrMore(QStringLiteral("^-?\\d+\\.\\d{3,}$"));
  if (threeOrMore.match(r).hasMatch()) return QString::number(r.toDouble(), 'f', 2);
  return r;
}

QString TaxInvoicePdf::unitOf(const VoucherItem& line) {
  const QString r = invoiceRuleTrimmed(line.rate);
  const qsizetype slash = r.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0 && slash < r.size() - 1) {
    if (const QString u = r.mid(slash + 1).trimmed(); !u.isEmpty()) return u;
  }
  if (const QString u = invoiceRuleTrimmed(line.unit); !u.isEmpty()) return u;
  static const QRegularExpression tail(QStringLiteral("\\d\\s*([A-Za-z][A-Za-z. ]*)$"));
  const auto m = tail.match(invoiceRuleTrimmed(line.qty));
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

std::optional<QString> TaxInvoicePdf::pinOf(const QString& s) {
  static const QRegularExpression six(QStringLiteral("(?<!\\d)\\d{6}(?!\\d)"));
  std::optional<QString> last;
  for (auto it = six.globalMatch(s); it.hasNext();) last = it.next().captured(0);
  return last;
}

std::optional<QString> TaxInvoicePdf::shortDate(const QString& input) {
  const QString s = input.trimmed();
  if (s.isEmpty()) return std::nullopt;
  static const QRegularExpression form(QStringLiteral("^(\\d{1,2})-([A-Za-z]{3})-(\\d{4})$"));
  const auto m = form.match(s);
  if (!m.hasMatch()) return s;
  return m.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') +
      m.captured(3).right(2);
}
