// Where a voucher's bills stand: the bill-wise rows, the status of an invoice's new bill (unpaid, paid, part
// paid) and what a receipt or payment settled.
#include "services/drilldown_data/voucher_detail_build.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace voucher_bills {

using S = VoucherDetailService;

using voucher_reply::val;
using voucher_reply::str;
using voucher_reply::dateText;

// With the flag set, tabs and other white space go too; without it, only plain spaces do. Works on
// its own copy of the text.
QString withoutSpaces(QString t, bool allWhiteSpace) {
  if (allWhiteSpace) {
    t.removeIf([](QChar c) { return c.isSpace(); });
  } else {
    t.remove(QLatin1Char(' '));
  }
  return t;
}

// Tally's bill type words, by their lower-case text.
bool isAgainst(const QString& type) {
  // "Agst Ref" and "Against Ref" both match once lower-cased and stripped.
  const QString t = withoutSpaces(type.toLower(), true);
  return t == QLatin1String("agstref") || t == QLatin1String("againstref");
}
bool isNewRef(const QString& type) { return withoutSpaces(type.toLower(), false) == QLatin1String("newref"); }
bool isAdvance(const QString& type) { return type.toLower().trimmed() == QLatin1String("advance"); }
bool isOnAccount(const QString& type) {
  const QString t = withoutSpaces(type.toLower(), false);
  // An allocation with no type text counts as on account.
  return t.isEmpty() || t == QLatin1String("onaccount");
}

// The raw bill type text (the classifiers above do their own trimming).
QString billType(const Json& allocation) { return S::s(val(allocation, "bill_type")); }

// Counts allocations, not distinct bill names, so two allocations against one bill count as 2.
qint64 settledBills(const VoucherBuild& b) {
  qint64 n = 0;
  for (const Json* a : b.billAllocations)
    if (isAgainst(billType(*a))) ++n;
  return n;
}

// True when the voucher has both a debit and a credit allocation of any type. Zero amounts belong
// to neither side.
bool hasMixedBillSides(const VoucherBuild& b) {
  bool below = false, above = false;
  for (const Json* a : b.billAllocations) {
    const double amount = S::d(val(*a, "amount"));
    below = below || amount < 0;
    above = above || amount > 0;
  }
  return below && above;
}

// "30 Days" gives 30; no number of days gives none.
std::optional<qint64> creditDays(const QString& period) {
  // Takes the first number followed by "day", with or without a space: "45days" gives 45, "1
  // month" gives none.
  static const QRegularExpression kDays(QStringLiteral("([0-9]+)\\s*day"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = kDays.match(period);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 days = m.captured(1).toLongLong(&ok);
  // A run of digits too long for 64 bits fails the conversion and counts as no credit period.
  return ok ? std::optional<qint64>(days) : std::nullopt;
}

// Keeps one NaN or infinite amount from spoiling a whole sum.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

// Works in two stages: it first totals the bills and the voucher's own lines for each ledger, then
// writes one row per allocation, followed by a row for each ledger that moved more than its bills
// explain.
void billWiseBlock(VoucherBuild& b) {
  if (b.billAllocations.empty()) return;
  // The bill ledgers in order of first appearance, with what their bills and their own lines come to.
  QStringList ledgers;
  QHash<QString, double> billsAmount, ledgerAmount;
  for (const Json* a : b.billAllocations) {
    const QString name = str(*a, "ledger_name");
    // An allocation without a ledger name stays out of the totals but still gets its row below.
    if (name.isEmpty()) continue;
    if (!billsAmount.contains(name)) {
      // The list keeps the order of first appearance, which a QHash does not.
      ledgers << name;
      billsAmount.insert(name, 0);
    }
    billsAmount[name] += finiteOrZero(S::d(val(*a, "amount")));
  }
  for (const Json* e : b.ledgerEntries) {
    const auto it = billsAmount.constFind(str(*e, "ledger_name"));
    // Lines of ledgers that have no bills are passed over; a ledger with several lines gets their
    // sum.
    if (it != billsAmount.cend()) ledgerAmount[it.key()] += finiteOrZero(S::d(val(*e, "amount")));
  }
  const bool severalLedgers = ledgers.size() >= 2;

  VoucherInfoBlock block{QStringLiteral("Bill-wise Details"), {}, std::nullopt};
  for (const Json* a : b.billAllocations) {
    const QString name = str(*a, "bill_name");
    const QString type = billType(*a);
    const double amount = S::d(val(*a, "amount"));
    QStringList parts;
    if (severalLedgers) parts << str(*a, "ledger_name");
    // Without a bill name the type becomes the row's label, so it is left out here to avoid
    // showing it twice.
    if (!name.isEmpty()) parts << type;
    // The sign becomes the side: positive is credit, negative is debit, and zero reads as Cr.
    parts << S::inr(std::fabs(amount)) + (amount >= 0 ? QStringLiteral(" Cr") : QStringLiteral(" Dr"));
    const QString dated = dateText(*a, "bill_date");
    if (!dated.isEmpty()) parts << QStringLiteral("dated ") + dated;
    const QString period = str(*a, "bill_credit_period");
    if (!period.isEmpty()) parts << period + QStringLiteral(" credit");
    const QString label = !name.isEmpty() ? name : !type.isEmpty() ? type : QStringLiteral("Unreferenced");
    block.rows.append(VoucherInfoRow{label, S::joinNonEmpty(parts, QStringLiteral(" · ")), true, !name.isEmpty()});
  }

  // What each bill ledger moved beyond the bills it names.
  for (const QString& ledger : ledgers) {
    const double own = ledgerAmount.value(ledger);
    // Compares sizes, so debit and credit ledgers work alike: a ledger line of -1000 with bills of
    // -700 leaves 300 not allocated. Bills larger than the line give a negative excess and no row.
    const double excess = std::fabs(own) - std::fabs(billsAmount.value(ledger));
    if (std::fabs(own) <= 0.005 || excess <= 0.01) continue;
    block.rows.append(VoucherInfoRow{
        severalLedgers ? QStringLiteral("Not allocated · ") + ledger : QStringLiteral("Not allocated"),
        S::inr(excess), true});
  }
  b.detail.infoBlocks.append(block);
}

// An invoice's new bill: unpaid, paid (when and by what) or part paid.
void newBillStatus(VoucherBuild& b) {
  // The caller must have found at least one new-reference allocation, because firstNew is
  // dereferenced below without a check.
  const Json* firstNew = nullptr;
  double billed = 0;
  for (const Json* a : b.billAllocations) {
    if (!isNewRef(billType(*a))) continue;
    if (!firstNew) firstNew = a;
    // Several new references are billed as one sum, but the credit period and bill date come from
    // the first alone.
    billed += std::fabs(finiteOrZero(S::d(val(*a, "amount"))));
  }
  double settled = 0;
  const Json* latest = nullptr;
  QString latestDate;
  for (const Json* s : b.billSettlements) {
    settled += std::fabs(finiteOrZero(S::d(val(*s, "amount"))));
    const QString date = S::digits8(val(*s, "date"));
    // On equal dates the later entry in the list wins, so the chip names the last settlement of
    // that day.
    if (!latest || date >= latestDate) {
      latest = s;
      latestDate = date;
    }
  }

  const std::optional<qint64> days = creditDays(str(*firstNew, "bill_credit_period"));
  QString base = S::digits8(val(*firstNew, "bill_date"));
  if (base.isEmpty()) base = S::digits8(val(b.voucher, "date"));
  // A due date needs both a day count and a start date. A filled due therefore implies that days
  // holds a value, which the paid narration relies on.
  const QString due = days && !base.isEmpty() ? S::addDays(base, *days) : QString();
  const QString dueText = due.isEmpty() ? QString() : S::dMY(due);

  const bool purchase = b.kind == VoucherKind::purchaseInvoice;
  const QString notYet = purchase ? QStringLiteral("Nothing settled against it yet.")
                                  : QStringLiteral("Nothing received against it yet.");
  const QString verb = purchase ? QStringLiteral("settled") : QStringLiteral("received");
  const QString remainderWord = purchase ? QStringLiteral("still outstanding") : QStringLiteral("still to come");
  // Goes negative when more was settled than billed; that case counts as paid.
  const double remaining = billed - settled;

  VoucherChip chip;
  QString narration;
  // Half a rupee of tolerance applies at both ends. On a bill of 1000, 0.30 settled is still
  // unpaid, 600 is part paid with 400 left, and 999.60 is paid. Testing for no settlements first
  // also means latest is set by the time the paid branch uses it.
  if (b.billSettlements.empty() || settled < 0.5) {
    chip = {due.isEmpty() ? QStringLiteral("Unpaid · no credit period") : QStringLiteral("Unpaid · due ") + dueText,
            VoucherTone::progress};
    narration = days ? QString::number(*days) + QStringLiteral(" days credit on this bill. ") + notYet
                     : QStringLiteral("No credit period on this bill. ") + notYet;
  } else if (remaining <= 0.5) {
    const QString by = S::joinNonEmpty({S::baseKindWord(str(*latest, "voucher_type")), str(*latest, "voucher_number")},
                                       QStringLiteral(" "));
    chip = {S::joinNonEmpty({QStringLiteral("Paid ") + S::dMY(latestDate), by}, QStringLiteral(" · ")),
            VoucherTone::positive};
    if (due.isEmpty()) {
      narration = QStringLiteral("No credit period recorded on this bill.");
      // With no due date to measure from, the delay is counted from the bill date, and the
      // sentence is dropped when the days can't be worked out.
      if (const auto after = S::daysBetween(base, latestDate))
        narration += QStringLiteral(" Paid ") + QString::number(*after) + QStringLiteral(" days after the bill.");
    } else {
      // Counted from the due date to the last settlement: due 5 May and paid 2 May gives -3, shown
      // as "3 days before".
      const qint64 d = S::daysBetween(due, latestDate).value_or(0);
      narration = QString::number(*days) + QStringLiteral(" days credit, due ") + dueText;
      if (d < 0)
        narration += QStringLiteral(". Paid ") + QString::number(-d) + QStringLiteral(" days before the due date.");
      else if (d == 0)
        narration += QStringLiteral(". Paid on the due date.");
      else
        narration += QStringLiteral(". Paid ") + QString::number(d) + QStringLiteral(" days after the due date.");
    }
  } else {
    chip = {QStringLiteral("Part paid · ") + S::inr(remaining) + QStringLiteral(" left"), VoucherTone::progress};
    narration = S::inr(settled) + QLatin1Char(' ') + verb + QStringLiteral(" so far; ") + S::inr(remaining) +
                QLatin1Char(' ') + remainderWord + QLatin1Char('.');
    if (!due.isEmpty()) narration = QStringLiteral("Due ") + dueText + QStringLiteral(". ") + narration;
  }
  b.billChip = chip;
  // The block has no rows, only the narration.
  b.billStatusBlock = VoucherInfoBlock{QStringLiteral("Bill status"), {}, narration};
}

// What a receipt, payment or contra did with bills.
void settlementChip(VoucherBuild& b) {
  const qint64 against = settledBills(b);
  // With no bill named, the chip depends on the other types. On account wins over advance when
  // both occur, and a voucher with only new references gets no chip.
  if (against == 0) {
    bool advance = false, onAccount = false;
    for (const Json* a : b.billAllocations) {
      const QString type = billType(*a);
      advance = advance || isAdvance(type);
      onAccount = onAccount || isOnAccount(type);
    }
    if (advance && !onAccount)
      b.billChip = VoucherChip{QStringLiteral("Advance"), VoucherTone::neutral};
    else if (onAccount)
      b.billChip = VoucherChip{QStringLiteral("On account · no bill named"), VoucherTone::neutral};
    return;
  }
  // Allocations on both sides mean that some bills were raised while others were reduced, so the
  // chip gives a neutral count instead of saying "Settles".
  if (hasMixedBillSides(b)) {
    b.billChip = VoucherChip{
        QString::number(against) + (against == 1 ? QStringLiteral(" bill allocation") : QStringLiteral(" bill allocations")),
        VoucherTone::neutral};
  } else {
    b.billChip = VoucherChip{
        against == 1 ? QStringLiteral("Settles 1 bill") : QStringLiteral("Settles %1 bills").arg(against),
        VoucherTone::positive};
  }
}

void billStatus(VoucherBuild& b) {
  const bool moneyMovement = isMoneyMovementKind(b.kind);
  bool anyNew = false;
  for (const Json* a : b.billAllocations) anyNew = anyNew || isNewRef(billType(*a));
  // A new reference on a receipt, payment or contra is not an invoice awaiting payment, so the
  // voucher kind is tested as well. Other vouchers without a new reference get no bill status.
  if (anyNew && !moneyMovement)
    newBillStatus(b);
  else if (moneyMovement && !b.billAllocations.empty())
    settlementChip(b);
}

}  // namespace voucher_bills

// This and buildBillStatus write different members of the build and don't read each other's
// results, so neither depends on the other having run.
void buildBillWiseBlock(VoucherBuild& b) { voucher_bills::billWiseBlock(b); }

void buildBillStatus(VoucherBuild& b) { voucher_bills::billStatus(b); }

std::optional<VoucherSummaryCell> billsSummaryCell(const VoucherBuild& b) {
  if (!isMoneyMovementKind(b.kind)) return std::nullopt;
  const qint64 against = voucher_bills::settledBills(b);
  // A single settled bill gets no summary cell. From two on, the label follows the same
  // mixed-sides test as the chip, so the two agree.
  if (against < 2) return std::nullopt;
  return VoucherSummaryCell{voucher_bills::hasMixedBillSides(b) ? QStringLiteral("Bill allocations")
                                                                : QStringLiteral("Bills settled"),
                            QString::number(against)};
}
