// Who a voucher is with: the party (from the counterparty lines of a receipt or payment, else the voucher's
// party ledger), its identity from the ledger masters, the consignee, and the party's own amount.
#include "services/gst/gst_filing.h"
#include "services/drilldown_data/voucher_detail_build.h"

#include <QSet>
#include <cmath>

namespace voucher_parties {

using S = VoucherDetailService;

using voucher_reply::val;

// A null object reads as an empty string, which lets build query a master it did not find without
// testing for it each time.
QString text(const Json* obj, const char* key) { return obj ? S::s(val(*obj, key)) : QString(); }

QString role(VoucherKind kind) {
  switch (kind) {
    case VoucherKind::salesInvoice: return QStringLiteral("Bill To · Buyer");
    case VoucherKind::purchaseInvoice: return QStringLiteral("Bill From · Supplier");
    case VoucherKind::debitNote: return QStringLiteral("Debit To · Supplier");
    case VoucherKind::creditNote: return QStringLiteral("Credit To · Buyer");
    case VoucherKind::receipt: return QStringLiteral("Received From");
    case VoucherKind::payment: return QStringLiteral("Paid To");
    case VoucherKind::salesOrder: return QStringLiteral("Order From · Buyer");
    case VoucherKind::purchaseOrder: return QStringLiteral("Order To · Supplier");
    case VoucherKind::deliveryNote: return QStringLiteral("Deliver To");
    case VoucherKind::receiptNote: return QStringLiteral("Received From · Supplier");
    default: return QStringLiteral("Party");
  }
}

// The ledgers on the other side of a receipt (credited) or a payment (debited): the flagged party ledgers,
// else the lines above half a rupee, else the small ones.
QStringList counterpartyNames(const VoucherBuild& b) {
  // Other kinds return an empty list, which makes build fall back to the voucher's party ledger.
  if (b.kind != VoucherKind::receipt && b.kind != VoucherKind::payment) return {};
  const bool credit = b.kind == VoucherKind::receipt;
  // Each list keeps first appearances only; the sets keep that linear on a voucher of many lines.
  QStringList party, significant, small;
  QSet<QString> inParty, inSignificant, inSmall;
  const auto add = [](QStringList& list, QSet<QString>& seen, const QString& name) {
    if (!seen.contains(name)) {
      seen.insert(name);
      list << name;
    }
  };
  for (const Json* e : b.ledgerEntries) {
    const double a = S::d(val(*e, "amount"));
    if (!std::isfinite(a)) continue;
    // Keeps one sign only: a receipt takes amounts from 0.005 up, a payment from -0.005 down. On a
    // receipt with +1000 for a customer and -1000 for the bank, only the customer is left.
    if (credit ? a < 0.005 : a > -0.005) continue;
    const QString name = S::s(val(*e, "ledger_name"));
    if (name.isEmpty()) continue;
    const double size = std::fabs(a);
    // A line of exactly 0.5 counts as small. Small names matter only when no larger line was
    // found, so a rounding line does not become a party beside a real one.
    if (size > 0.5)
      add(significant, inSignificant, name);
    else
      add(small, inSmall, name);
    // A flagged ledger is added here as well as to the significant names, so one flagged line is
    // enough to leave the unflagged ones out of the result.
    if (size > 0.5 && S::i(val(*e, "is_party_ledger")) == 1) add(party, inParty, name);
  }
  if (!party.isEmpty()) return party;
  return significant.isEmpty() ? small : significant;
}

// Address lines stored as a JSON array in text, or as plain text.
QString mailingAddress(const Json& value) {
  const QString t = S::s(value);
  // An empty array is caught as text, before any parsing. Text that starts with a bracket but does
  // not parse as an array is returned unchanged, so no address is lost.
  if (t.isEmpty() || t == QLatin1String("[]")) return QString();
  if (!t.startsWith(QLatin1Char('['))) return t;
  Json parsed;
  try {
    parsed = json::parse(t.toUtf8());
  } catch (const std::exception&) {
    return t;
  }
  if (!parsed.is_array()) return t;
  QStringList lines;
  for (const Json& line : parsed) {
    const QString l = S::s(line);
    // Blank entries are skipped so the joined address has no doubled commas: a road, an empty line
    // and a city become "road, city".
    if (!l.isEmpty()) lines << l;
  }
  return lines.join(QStringLiteral(", "));
}

std::optional<QString> stateCodeFromGstin(const std::optional<QString>& gstin) {
  if (!gstin || !gst_filing::looksLikeGstin(*gstin)) return std::nullopt;
  // The first two characters of a GSTIN are its state code, so one beginning with 27 gives "27".
  // Text that does not look like a GSTIN was turned away above.
  return gstin->trimmed().toUpper().left(2);
}

// Fills the party and consignee in b.detail and the party fields of b itself. The kind, the
// voucher, its ledger entries and the ledger masters must be in place first, because everything
// here is derived from them.
void build(VoucherBuild& b) {
  VoucherDetail& out = b.detail;
  const Json& v = b.voucher;
  const bool moneyMovement = isMoneyMovementKind(b.kind);

  const QStringList counterparties = counterpartyNames(b);
  const QString ownPartyName = S::s(val(v, "party_ledger_name"));
  // Counterparties from the lines are offered ahead of the voucher's party ledger. Several are
  // joined into one name, such as "A, B". A contra offers an empty string in place of its party
  // ledger.
  const QString partyName = S::first(
      {counterparties.join(QStringLiteral(", ")), b.kind == VoucherKind::contra ? QString() : ownPartyName});
  // The voucher's own party fields describe its party ledger only.
  const bool ownFields = !moneyMovement && !partyName.isEmpty() && partyName == ownPartyName;
  const auto own = [&](const char* key) { return ownFields ? S::s(val(v, key)) : QString(); };

  const Json* listed = partyName.isEmpty() ? nullptr : b.masterFor(S::flatName(partyName));
  // The voucher's linked ledger stands in only when the name chosen is that ledger's own;
  // otherwise another firm's address and GSTIN would be shown under this name.
  const Json* master = listed ? listed : (ownFields && b.partyLedger ? b.partyLedger : nullptr);
  const QString mailingName = text(master, "mailing_name");

  if (!partyName.isEmpty()) {
    VoucherParty p;
    p.role = role(b.kind);
    p.name = listed && !mailingName.isEmpty() ? mailingName : partyName;
    // The voucher's own GSTIN is listed ahead of the master's. The state code below is taken from
    // whichever was chosen, so the two agree.
    p.gstin = S::emptyNull(S::first({own("party_gstin"), text(master, "gstin"), text(master, "party_gstin")}));
    p.stateCode = stateCodeFromGstin(p.gstin);
    const QString state = text(master, "mailing_state");
    p.state = S::emptyNull(state);
    const QString country = S::first(
        {text(master, "mailing_country"), text(master, "country_of_residence"), own("country_of_residence")});
    p.country = S::emptyNull(country);
    // An unknown country counts as domestic, so the id below is labelled State and no Country is
    // listed.
    const bool foreign = !country.isEmpty() && country.toLower() != QLatin1String("india");
    const QString lines = master ? mailingAddress(val(*master, "mailing_address")) : QString();
    p.addressLines = S::emptyNull(lines);
    const QString masterPin = text(master, "mailing_pincode");
    // The address uses the master's PIN alone, while the pincode field can also fall back to the
    // voucher's. A PIN known only from the voucher therefore does not appear in the address.
    p.address = S::emptyNull(S::joinNonEmpty({lines, masterPin}, QStringLiteral(" · ")));
    p.pincode = S::emptyNull(S::first({masterPin, own("party_pincode")}));
    p.placeOfSupply = S::emptyNull(S::first({own("place_of_supply"), text(master, "gst_place_of_supply")}));
    p.contactName = S::emptyNull(text(master, "ledger_contact"));
    p.email = S::emptyNull(text(master, "email"));
    p.mobile = S::emptyNull(text(master, "ledger_mobile"));

    const QString registration = text(master, "gst_registration_type");
    // Empty values are skipped here, so an id label never stands without a value and the calls
    // below need no checks. Their order is the order of the list.
    const auto id = [&](const QString& label, const QString& value) {
      if (!value.isEmpty()) p.ids.append(VoucherIdField{label, value});
    };
    id(QStringLiteral("GSTIN"), p.gstin.value_or(QString()));
    id(QStringLiteral("PAN"), S::first({text(master, "pan"), text(master, "income_tax_number")}));
    id(QStringLiteral("Reg. type"), registration);
    // The same master field serves both cases; only its label changes for a foreign party.
    id(foreign ? QStringLiteral("City") : QStringLiteral("State"), state);
    if (foreign) id(QStringLiteral("Country"), country);

    // Left as they were when the voucher has no party name.
    b.partyRegistrationType = registration;
    b.partyState = state;
    out.parties.append(p);
  }

  const QString consigneeName = S::s(val(v, "consignee_ledger_name"));
  if (!consigneeName.isEmpty()) {
    VoucherParty c;
    c.role = QStringLiteral("Ship To · Consignee");
    c.name = consigneeName;
    c.gstin = S::emptyNull(S::s(val(v, "consignee_gstin")));
    c.pincode = S::emptyNull(S::s(val(v, "consignee_pincode")));
    c.stateCode = stateCodeFromGstin(c.gstin);
    if (c.gstin) c.ids.append(VoucherIdField{QStringLiteral("GSTIN"), *c.gstin});
    if (c.pincode) c.ids.append(VoucherIdField{QStringLiteral("PIN"), *c.pincode});
    // The consignee is recorded even when it is the buyer; only the entry in the parties list
    // depends on the comparison below.
    out.consignee = c;
    // Shown as a second party only when it is another firm than the buyer.
    const QString lower = consigneeName.toLower();
    const bool sameFirm = lower == partyName.trimmed().toLower() ||
                          (!out.parties.isEmpty() && lower == out.parties.first().name.trimmed().toLower()) ||
                          (!mailingName.isEmpty() && lower == mailingName.toLower());
    if (!sameFirm) out.parties.append(c);
  }

  // The party's own lines, when one ledger is the party.
  if (!partyName.isEmpty() && counterparties.size() <= 1) {
    // A joined name such as "A, B" belongs to no single ledger, hence the limit of one
    // counterparty. Lines of the same ledger add up with their signs: 600 and 400 give 1000.
    double sum = 0;
    bool any = false;
    for (const Json* e : b.ledgerEntries) {
      if (S::s(val(*e, "ledger_name")) != partyName) continue;
      const double a = S::d(val(*e, "amount"));
      if (!std::isfinite(a)) continue;
      sum += a;
      any = true;
    }
    // Tells "no line for this party" from lines that cancel to zero: the first leaves the party
    // amount untouched, the second sets it to 0.
    if (any) {
      b.partyAmount = sum;
      b.partyAmountLedger = partyName;
    }
  }
}

}  // namespace voucher_parties

void buildParties(VoucherBuild& b) { voucher_parties::build(b); }
