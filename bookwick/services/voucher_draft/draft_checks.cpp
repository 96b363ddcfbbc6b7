/*
 * Decides whether a step of a voucher draft is complete, and if not, which message to show and
 * which fields to mark. issueFor chooses the checks by step and by kind of voucher, lets them
 * write into one shared Findings, and turns that into a single issue. The checks lean on ledger
 * group tests and on the totals from computeFigures. The draft is only read, so a check can be
 * repeated after each change. Two further functions find the day the books begin and test a
 * voucher date against it.
 */
#include "services/voucher_draft/voucher_draft.h"
#include "services/voucher_queue/voucher_numbering.h"

#include <QLocale>
#include <nlohmann/json.hpp>

namespace voucher_draft {

// True when the ledger's root group, its parent or a group on its path equals one of the given
// groups after normalising.
bool inGroups(const LedgerRow& ledger, const QStringList& groups) {
  QStringList wanted;
  for (const QString& g : groups)
    if (QString n = normaliseMaster(g); !n.isEmpty()) wanted.append(n);
  // Blank names were left out above, so a ledger with an empty parent cannot match an empty group,
  // and a list with no usable name matches nothing.
  if (wanted.isEmpty()) return false;
  if (wanted.contains(normaliseMaster(ledger.rootGroup)) || wanted.contains(normaliseMaster(ledger.parent)))
    return true;
  // Each group of the chain whole: "Indirect Expenses" must not pass for "Direct Expenses".
  for (const QString& name : ledger.groupPath.split(QStringLiteral(" > "), Qt::SkipEmptyParts))
    if (wanted.contains(normaliseMaster(name))) return true;
  return false;
}

namespace {
const QStringList kCashOrBank = {"Cash-in-Hand", "Bank Accounts", "Bank OCC A/c", "Bank OD A/c"};
}

bool isCashOrBank(const LedgerRow& ledger) { return inGroups(ledger, kCashOrBank); }

// Cash and bank ledgers count as parties too, so an invoice can be settled on the spot without a
// debtor or creditor.
bool isInvoiceParty(const LedgerRow& ledger) {
  static const QStringList groups = QStringList{"Sundry Debtors", "Sundry Creditors", "Branch / Divisions",
                                                "Branch/Divisions"} + kCashOrBank;
  return inGroups(ledger, groups);
}

// Says which ledgers may take the value of an invoice. A purchase that posts stock is held to
// Purchase Accounts; one entered by amount alone may also go to expenses or fixed assets.
// checkTaxes words its messages along the same three cases.
bool isInvoiceAccount(const VoucherDraft& d, const LedgerRow& ledger) {
  if (isSalesType(d)) return inGroups(ledger, {"Sales Accounts"});
  if (invoicePostsStock(d)) return inGroups(ledger, {"Purchase Accounts"});
  return inGroups(ledger, {"Purchase Accounts", "Direct Expenses", "Indirect Expenses", "Fixed Assets"});
}

// Side rules for vouchers entered line by line. A payment credits cash or bank and debits
// something else, a receipt is the mirror image, a contra has cash or bank on both sides and a
// journal on neither.
bool isGenericLedgerAllowed(const VoucherDraft& d, const LedgerRow& ledger, bool isDebit) {
  const QString p = d.voucherType ? d.voucherType->primaryType.trimmed().toLower() : QString();
  const bool cashOrBank = isCashOrBank(ledger);
  if (p == QLatin1String("contra")) return cashOrBank;
  if (p == QLatin1String("payment")) return isDebit ? !cashOrBank : cashOrBank;
  if (p == QLatin1String("receipt")) return isDebit ? cashOrBank : !cashOrBank;
  if (p == QLatin1String("journal") || p == QLatin1String("reversing journal")) return !cashOrBank;
  if (p == QLatin1String("credit note"))
    return isDebit ? inGroups(ledger, {"Sales Accounts", "Duties & Taxes"})
                   : inGroups(ledger, {"Sundry Debtors", "Sundry Creditors", "Branch / Divisions"});
  if (p == QLatin1String("debit note"))
    return isDebit ? inGroups(ledger, {"Sundry Creditors", "Sundry Debtors", "Branch / Divisions"})
                   : inGroups(ledger, {"Purchase Accounts", "Duties & Taxes"});
  // Other types carry no rule, and neither does a draft without a type; checkBasics reports the
  // missing type.
  return true;
}

// An empty identifier is turned away first, so it cannot match a row whose own identifier is
// empty. The caller gets a copy of the row.
std::optional<LedgerRow> ledgerByGuid(const VoucherDraft& d, const std::optional<QString>& guid) {
  if (!guid || guid->isEmpty()) return std::nullopt;
  for (const auto& l : d.ledgers)
    if (l.ledgerGuid == *guid) return l;
  return std::nullopt;
}

std::optional<GodownRow> godownByGuid(const VoucherDraft& d, const std::optional<QString>& guid) {
  if (!guid || guid->isEmpty()) return std::nullopt;
  for (const auto& g : d.godowns)
    if (g.godownGuid == *guid) return g;
  return std::nullopt;
}

namespace {

// What the checks of one step have found. A missing field outranks the message, and the message
// outranks the unit rule. There is room for one message, so a later check replaces an earlier one.
struct Findings {
  QStringList keys;
  QStringList labels;
  std::optional<QString> message;
  // A line whose item has no unit: said when nothing is missing, its field marked either way.
  QStringList unitKeys;
  std::optional<QString> unitRule;
  void missing(const QString& key, const QString& label) {
    keys.append(key);
    labels.append(label);
  }
};

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

void checkBasics(const VoucherDraft& d, Findings& f) {
  if (!d.voucherType) {
    f.missing("type", "Voucher type");
    // The numbering rule below reads the type, so nothing more can be checked without it.
    return;
  }
  if (voucher_queue::voucherNumberRequired(d.voucherType->numberingMethod) && blank(d.voucherNumber))
    f.missing("vno", "Voucher no.");
}

void checkParty(const VoucherDraft& d, Findings& f) {
  if (!d.partyLedger) {
    f.missing("party", "Party ledger");
    return;
  }
  if (!isInvoiceParty(*d.partyLedger)) f.message = QStringLiteral("Party ledger must be Debtor, Creditor, Branch, Cash or Bank.");
  // Asked even when the party's group was refused above. The missing name is then reported first,
  // and the group message appears once the name is filled in.
  if (d.partyLedger->isBillWise && d.billType != QLatin1String("On Account") && blank(d.billName))
    f.missing("billName", "Reference name");
}

void checkItems(const VoucherDraft& d, Findings& f) {
  if (d.amountOnly) {
    // Written as a negated comparison so that a value that is not a number fails as well.
    if (!(d.directAmount > 0)) f.missing("directAmount", "Amount");
    // Tests that a rate was chosen, not that it is above zero, so a deliberate rate of 0 passes.
    if (!d.directRateChosen) f.missing("directGst", "Choose the GST rate");
    return;
  }
  if (d.items.isEmpty()) {
    f.message = QStringLiteral("Add at least one item — or switch to Amount only.");
    return;
  }
  for (int i = 0; i < d.items.size(); ++i) {
    const auto& line = d.items[i];
    const QString key = QStringLiteral("item:%1:").arg(i);
    const QString label = QStringLiteral("Line %1 — ").arg(i + 1);
    if (!line.stockItemGuid) f.missing(key + "stock", label + "Item");
    if (!(line.quantity > 0)) f.missing(key + "qty", label + "Qty");
    if (!(line.rate > 0)) f.missing(key + "rate", label + "Rate");
    if (!line.gstKnown) f.missing(key + "gst", label + "confirm GST in Edit item");
    // Looks the godown up instead of testing for an identifier, so one that is not among the
    // draft's godowns counts as missing.
    if (!godownByGuid(d, line.godownGuid)) f.missing(key + "godown", label + "Godown");
    // A stock line without a unit cannot carry its quantity into Tally, nor be left out of the payload.
    if (line.stockItemGuid && line.unit.value_or(QString()).trimmed().isEmpty()) {
      // Marks the item field, since the unit comes with the item. Lines without an item never get
      // here, so the same key is not entered twice.
      f.unitKeys.append(key + "stock");
      if (!f.unitRule) f.unitRule = QStringLiteral("Line %1 — its item has no unit in Tally.").arg(i + 1);
    }
  }
}

void checkTaxes(const VoucherDraft& d, Findings& f) {
  const bool sales = isSalesType(d);
  if (!d.salesLedger) {
    f.missing("salesLedger", sales ? "Sales ledger" : "Purchase ledger");
  } else if (!isInvoiceAccount(d, *d.salesLedger)) {
    if (sales)
      f.message = QStringLiteral("Sales ledger must be under Sales Accounts.");
    else if (invoicePostsStock(d))
      f.message = QStringLiteral("A purchase with stock items must use a ledger under Purchase Accounts.");
    else
      f.message = QStringLiteral(
          "Purchase ledger must be under Purchase Accounts, Direct Expenses, Indirect Expenses or Fixed Assets.");
  }
  const DraftFigures fig = computeFigures(d);
  // Tax ledgers are asked for only when there is tax to post: two within the state, one across
  // states.
  if (fig.gstTotal > 0) {
    if (fig.intraState) {
      if (!d.cgstLedger) f.missing("cgst", "CGST ledger");
      if (!d.sgstLedger) f.missing("sgst", "SGST ledger");
    } else if (!d.igstLedger) {
      f.missing("igst", "IGST ledger");
    }
  }
  // A total of 1000.40 moves by 0.40 and needs the ledger; the tolerance lets through the tiny
  // remainders of binary arithmetic on a total that is already whole.
  if (d.applyRoundOff && std::abs(fig.roundOffDelta) > 0.005 && !d.roundOffLedger)
    f.missing("roundoff", "Round-off ledger");
  for (int i = 0; i < d.charges.size(); ++i) {
    const QString key = QStringLiteral("charge:%1:").arg(i);
    const QString label = QStringLiteral("Charge %1 — ").arg(i + 1);
    if (!d.charges[i].ledger) f.missing(key + "ledger", label + "Ledger");
    if (!(d.charges[i].amount > 0)) f.missing(key + "amount", label + "Amount");
  }
}

void checkLines(const VoucherDraft& d, Findings& f) {
  bool anyDebit = false, anyCredit = false;
  // The conditional picks one of the two flags and sets it. A draft without entries leaves both
  // unset and gets the Debit message.
  for (const auto& e : d.entries) (e.isDebit ? anyDebit : anyCredit) = true;
  if (!anyDebit)
    f.message = QStringLiteral("At least one Debit line is required.");
  else if (!anyCredit)
    f.message = QStringLiteral("At least one Credit line is required.");
  for (int i = 0; i < d.entries.size(); ++i) {
    const auto& e = d.entries[i];
    const QString key = QStringLiteral("entry:%1:").arg(i);
    const QString label = QStringLiteral("Line %1 — ").arg(i + 1);
    const auto ledger = ledgerByGuid(d, e.ledgerGuid);
    if (!ledger) {
      f.missing(key + "ledger", label + "Ledger");
    } else if (!isGenericLedgerAllowed(d, *ledger, e.isDebit)) {
      f.message = QStringLiteral("%1 ledger \"%2\" is not allowed for %3.")
                      .arg(e.isDebit ? "Debit" : "Credit", ledger->name,
                           d.voucherType ? d.voucherType->primaryType : QString());
    }
    if (!(readNumber(e.amountText) > 0)) f.missing(key + "amount", label + "Amount");
    if (ledger && ledger->isBillWise && e.billType != QLatin1String("On Account") && blank(e.billName))
      f.missing(key + "billName", label + "Bill reference");
  }
  // The balance is tested only when nothing else is wrong, as a line without an amount would
  // otherwise be reported as a difference too.
  if (f.labels.isEmpty() && !f.message) {
    const DraftFigures fig = computeFigures(d);
    if (!fig.balanced)
      f.message = QStringLiteral("Debit and Credit must match — difference %1.").arg(money(std::abs(fig.drTotal - fig.crTotal)));
  }
}

}  // namespace

// Returns the one issue of a step, or nothing when it may be left. Steps without a check of their
// own, such as the last one, report only the draft's prompt issue.
std::optional<StepIssue> issueFor(const VoucherDraft& d, int step) {
  Findings f;
  // Set before the checks run, so a rule broken in this step can replace it.
  f.message = d.promptIssue;
  if (step == 0) {
    checkBasics(d, f);
  } else if (isInventoryMode(d)) {
    if (step == 1) checkParty(d, f);
    if (step == 2) checkItems(d, f);
    if (step == 3) checkTaxes(d, f);
  } else if (step == 1) {
    checkLines(d, f);
  }
  f.keys += f.unitKeys;
  if (f.labels.isEmpty()) {
    // The unit keys go along even when the message concerns something else, so those fields are
    // marked either way.
    if (f.message) return StepIssue{*f.message, f.unitKeys};
    if (f.unitRule) return StepIssue{*f.unitRule, f.unitKeys};
    return std::nullopt;
  }
  QString message;
  if (f.labels.size() == 1)
    message = f.labels.first() + QStringLiteral(" is required.");
  else if (f.labels.size() == 2)
    message = QStringLiteral("Required: %1, %2.").arg(f.labels[0], f.labels[1]);
  else
    message = QStringLiteral("Required: %1, %2 +%3 more.").arg(f.labels[0], f.labels[1]).arg(f.labels.size() - 2);
  // Four missing fields read "Required: A, B +2 more.", yet the keys of all four are returned and
  // can be marked.
  return StepIssue{message, f.keys};
}

// True as soon as one of these fields holds more than blanks.
bool hasEwayInput(const VoucherDraft& d) {
  const auto& e = d.eway;
  for (const QString* s : {&e.consignorAddress, &e.consignorPlace, &e.consignorPincode, &e.shippedFromState,
                           &e.consigneeAddress, &e.consigneePlace, &e.consigneePincode, &e.shippedToState,
                           &e.transporterId, &e.distance})
    if (!blank(*s)) return true;
  return false;
}

}  // namespace voucher_draft

// Takes the first of the two keys that yields a real date, so an unusable "starting_from" falls
// back to "books_from".
std::optional<QDate> voucher_draft::booksBeginOf(const Json& company) {
  if (!company.is_object()) return std::nullopt;
  for (const char* key : {"starting_from", "books_from"}) {
    const auto it = company.find(key);
    if (it == company.end() || !it->is_string()) continue;
    QString digits;
    // Only digits are kept, so "2024-04-01" and "20240401" read alike, and a time after the date
    // is cut off by taking the first eight.
    for (const QChar c : QString::fromStdString(it->get<std::string>()))
      if (c.isDigit()) digits += c;
    const QDate day = QDate::fromString(digits.left(8), QStringLiteral("yyyyMMdd"));
    if (digits.size() >= 8 && day.isValid()) return day;
  }
  return std::nullopt;
}

// Gives a message only for a valid day before a known beginning; the first day itself is allowed.
std::optional<QString> voucher_draft::voucherDayProblem(const VoucherDraft& d, const QDate& day) {
  if (!d.booksBegin || !day.isValid() || day >= *d.booksBegin) return std::nullopt;
  // A fixed locale keeps the month names English, as in "01-Apr-2024", whatever the system
  // language.
  const QLocale english(QLocale::English);
  const QString pattern = QStringLiteral("dd-MMM-yyyy");
  return QStringLiteral("The voucher date %1 is before the books begin on %2. Pick a date from then on.")
      .arg(english.toString(day, pattern), english.toString(*d.booksBegin, pattern));
}
