#include "final/supplier_snapshot/screen/supplier_snapshot_rows.h"

#include "core/errors.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace supplier_rows {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QString exactAt(const CustomerSnapshotSection& s, const QString& key) {
  const Json* v = s.at(key);
  return v ? QbMoney::exactText(*v) : OnbFmt::kMissing;
}

// A figure that is present and reads as zero; a missing or unreadable one is not zero.
bool isZero(const CustomerSnapshotSection& s, const QString& key) {
  try {
    const std::optional<double> v = s.number(key);
    return v && *v == 0;
  } catch (const FormatError&) {
    return false;
  }
}

SupplierSheetPart part(QString key, SupplierSheetPart::Kind kind, QString text, QString value = {}) {
  SupplierSheetPart p;
  p.key = std::move(key);
  p.kind = kind;
  p.text = std::move(text);
  p.value = std::move(value);
  return p;
}

SupplierSheetPart figure(QString key, QString label, QString value, bool prominent = false) {
  SupplierSheetPart p = part(std::move(key), SupplierSheetPart::Figure, std::move(label), std::move(value));
  p.prominent = prominent;
  return p;
}

}  // namespace

SupplierSheetPart balancePart(const QString& key, const CustomerSnapshotSection& balance);

namespace {
// The closing's workings in one card: the opening line, then credits before debits.
SupplierSheetPart workings(QString key, QString openingLabel, const CustomerSnapshotSection& opening, QString creditsLabel,
                           QString credits, QString debitsLabel, QString debits) {
  SupplierSheetPart p = balancePart(std::move(key), opening);
  p.kind = SupplierSheetPart::Workings;
  p.text = std::move(openingLabel);
  p.firstLabel = std::move(creditsLabel);
  p.firstAmount = std::move(credits);
  p.secondLabel = std::move(debitsLabel);
  p.secondAmount = std::move(debits);
  return p;
}
}  // namespace

SupplierSheetPart entry(const CustomerSnapshotSection& e, const QString& amountKey, bool purchase) {
  const QString number = e.text(u("voucher_number"), e.text(u("voucher_details.voucher_number")));
  const QString type = e.text(u("voucher_type"), e.text(u("voucher_details.voucher_type")));
  const QString date = e.text(u("date"), e.text(u("ymd")));
  SupplierSheetPart p;
  p.kind = SupplierSheetPart::Entry;
  p.guid = e.text(u("voucher_guid"));
  p.key = u("supplier-voucher-") + p.guid;
  p.icon = purchase || type.toLower().contains(u("purchase")) ? u("document") : u("arrowUpRight");
  p.text = number.isEmpty() ? type : number;
  p.value = type + u(" · ") + OnbFmt::date(date);
  if (!amountKey.isEmpty()) {
    p.firstAmount = exactAt(e, amountKey);
    return p;
  }
  const bool noDebit = isZero(e, u("debit")), noCredit = isZero(e, u("credit"));
  if (noDebit && noCredit) {
    p.firstAmount = exactAt(e, u("signed_amount"));
    return p;
  }
  if (!noDebit) {
    p.firstAmount = exactAt(e, u("debit"));
    p.firstLabel = u("Dr");
  }
  if (!noCredit) {
    (noDebit ? p.firstAmount : p.secondAmount) = exactAt(e, u("credit"));
    (noDebit ? p.firstLabel : p.secondLabel) = u("Cr");
  }
  return p;
}

QString exactBalance(const CustomerSnapshotSection& balance) {
  const bool stated = !balance.text(u("state"), balance.text(u("data_state"))).isEmpty();
  if ((!balance.available() && stated) || !balance.at(u("display_amount"))) return OnbFmt::kMissing;
  // An amount the reply holds but that does not read shows as missing; the read is not refused for it.
  return QbMoney::exactText(*balance.at(u("display_amount")));
}

SupplierSheetPart balancePart(const QString& key, const CustomerSnapshotSection& balance) {
  SupplierSheetPart p = part(key, SupplierSheetPart::Balance, {}, exactBalance(balance));
  p.side = balance.text(u("direction"));
  return p;
}

std::vector<SupplierSheetPart> evidence(const SupplierSnapshotScope& scope, const QString& supplierName,
                                        const CustomerSnapshotSection& s, bool purchase) {
  const QString figureKey = purchase ? u("purchase_value_before_tax") : u("amount");
  const QString amountKey = purchase ? u("purchase_value") : u("paid_amount");
  std::vector<SupplierSheetPart> parts{
      part(u("evidence-name"), SupplierSheetPart::Title, supplierName),
      part(u("evidence-period"), SupplierSheetPart::Caption, OnbFmt::window(scope.fromDate, scope.toDate)),
      part(u("evidence-basis"), SupplierSheetPart::Caption, purchase ? u("Before GST") : u("Cash & bank")),
      figure(u("evidence-total"), u("Total"), s.available() ? exactAt(s, figureKey) : OnbFmt::kMissing, true)};
  if (!s.available() && !s.reason().isEmpty()) parts.push_back(part(u("evidence-reason"), SupplierSheetPart::Note, s.reason()));
  const QString how = s.text(u("field_info.") + figureKey, s.text(u("field_info.amount")));
  if (!how.isEmpty()) parts.push_back(part(u("evidence-how"), SupplierSheetPart::Note, how));
  const std::vector<CustomerSnapshotSection> vouchers = s.rows(u("vouchers"));
  for (const CustomerSnapshotSection& v : vouchers) parts.push_back(entry(v, amountKey, purchase));
  if (s.available() && vouchers.empty())
    parts.push_back(part(u("evidence-none"), SupplierSheetPart::Caption, u("No entries in this period.")));
  return parts;
}

std::vector<SupplierSheetPart> closing(const SupplierSnapshotScope& scope, const QString& supplierName,
                                       const CustomerSnapshotSection& c, const CustomerSnapshotSection& summary) {
  const bool reconciled = summary.flag(u("reconciled"));
  const bool reconciledFalse = summary.at(u("reconciled")) && summary.at(u("reconciled"))->is_boolean() && !reconciled;
  std::vector<SupplierSheetPart> parts{
      part(u("closing-name"), SupplierSheetPart::Title, supplierName),
      part(u("closing-as-on"), SupplierSheetPart::Caption, u("As on ") + OnbFmt::date(scope.toDate)),
      balancePart(u("closing-balance"), c),
      workings(u("closing-workings-card"), u("Opening balance · ") + OnbFmt::date(scope.fromDate), summary.section(u("opening")),
               reconciledFalse ? u("Credits in available entries") : u("Credits in period"), exactAt(summary, u("credit_total")),
               reconciledFalse ? u("Debits in available entries") : u("Debits in period"), exactAt(summary, u("debit_total")))};
  // The balance's meaning heads its line; an empty one leaves no gap.
  if (const QString meaning = c.text(u("balance_meaning")); !meaning.isEmpty())
    parts.insert(parts.begin() + 2, part(u("closing-meaning"), SupplierSheetPart::Heading, meaning));
  if (const QString how = c.text(u("field_info.amount"), c.reason()); !how.isEmpty())
    parts.push_back(part(u("closing-how"), SupplierSheetPart::Note, how));
  if (!reconciled)
    parts.push_back(part(u("closing-workings"), SupplierSheetPart::Note,
                         summary.reason().isEmpty() ? u("Ledger workings are unavailable.") : summary.reason()));
  parts.push_back(part(u("supplier-closing-open-ledger"), SupplierSheetPart::Button, u("Open ledger")));
  return parts;
}

std::vector<SupplierSheetPart> ledger(const SupplierSnapshotScope& scope, const QString& supplierName,
                                      const CustomerSnapshotSection& e) {
  const bool reconciledFalse = e.at(u("reconciled")) && e.at(u("reconciled"))->is_boolean() && !e.flag(u("reconciled"));
  std::vector<SupplierSheetPart> parts{
      part(u("ledger-name"), SupplierSheetPart::Title, supplierName),
      part(u("ledger-period"), SupplierSheetPart::Caption, OnbFmt::window(scope.fromDate, scope.toDate)),
      part(u("ledger-opening-heading"), SupplierSheetPart::Heading, u("Opening balance")),
      balancePart(u("ledger-opening"), e.section(u("opening"))),
      figure(u("ledger-debits"), reconciledFalse ? u("Debits in available entries") : u("Total debits"), exactAt(e, u("debit_total"))),
      figure(u("ledger-credits"), reconciledFalse ? u("Credits in available entries") : u("Total credits"),
             exactAt(e, u("credit_total")))};
  const QString state = e.text(u("state"), e.text(u("data_state")));
  if ((!e.available() || state == u("partial") || reconciledFalse) && !e.reason().isEmpty())
    parts.push_back(part(u("ledger-reason"), SupplierSheetPart::Note, e.reason()));
  const std::vector<CustomerSnapshotSection> rows = e.rows(u("rows"));
  parts.reserve(parts.size() + rows.size() + 3);
  for (const CustomerSnapshotSection& r : rows) parts.push_back(entry(r));
  if (e.available() && rows.empty()) parts.push_back(part(u("ledger-none"), SupplierSheetPart::Caption, u("No entries in this period.")));
  parts.push_back(part(u("ledger-closing-heading"), SupplierSheetPart::Heading, u("Closing balance")));
  parts.push_back(balancePart(u("ledger-closing"), e.section(u("closing"))));
  return parts;
}

bool metricsSideBySide(double width, double textScale) { return width >= 330 && 14 * textScale <= 19; }

int closingFigureSize(double screenWidth) { return screenWidth < 360 ? 27 : 34; }

}  // namespace supplier_rows
