/*
 * Turns raw JSON rows of voucher types, groups, ledgers, stock items and godowns into typed rows,
 * then lays them into a voucher draft. mapMasters reads the rows and works out what they do not
 * state outright: a voucher type's primary type and a ledger's root group and path, found by
 * climbing parents. applyMasters copies the result into the draft and picks a starting category,
 * voucher type and ledgers; applyVoucherType sets one chosen type on a draft. The picking helpers
 * compare primaryType, so the rows must be mapped before they are used.
 */
#include "models/voucher_masters.h"
#include "services/voucher_draft/voucher_draft.h"

#include <nlohmann/json.hpp>

#include <QSet>
#include <algorithm>

namespace voucher_draft {

namespace {

// canonicalVoucherPrimary hands out exactly these spellings, and categoryRank and the "Sales"
// lookup in applyMasters compare them letter for letter. A spelling changed here alone would lose
// its rank there.
const QStringList& basicVoucherTypes() {
  static const QStringList list = {
      "Contra",         "Payment",      "Receipt",       "Journal",       "Sales",        "Purchase",
      "Credit Note",    "Debit Note",   "Receipt Note",  "Delivery Note", "Rejection In", "Rejection Out",
      "Stock Journal",  "Physical Stock", "Material In", "Material Out",  "Sales Order",  "Purchase Order",
      "Attendance",     "Payroll",      "Memorandum",    "Reversing Journal"};
  return list;
}

// A row's value as text: strings as they are, numbers as written; nothing when missing or null.
std::optional<QString> textOf(const Json& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  // Integers go first because is_number accepts them too, and the double form keeps six
  // significant digits: 12345678 would come out as 1.23457e+07.
  if (it->is_number_integer()) return QString::number(it->get<qint64>());
  if (it->is_number()) return QString::number(it->get<double>());
  if (it->is_boolean()) return it->get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
  return std::nullopt;
}

QString plainText(const Json& row, const char* key) { return textOf(row, key).value_or(QString()); }

// Missing, null, boolean and nested values count as 0. Text goes through readNumber, so "18" gives
// 18 but "1,200" gives 0.
double numberOf(const Json& row, const char* key) {
  if (!row.is_object()) return 0;
  const auto it = row.find(key);
  if (it == row.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return readNumber(QString::fromStdString(it->get<std::string>()));
  return 0;
}

// True, 1, 1.0 and "1" count as set; 2, "true" and "Yes" do not.
bool isOne(const Json& row, const char* key) {
  if (!row.is_object()) return false;
  const auto it = row.find(key);
  if (it == row.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() == 1;
  if (it->is_string()) return it->get<std::string>() == "1";
  return false;
}

}  // namespace

// Both sides are normalised before comparing, so "credit-note " finds "Credit Note". The listed
// spelling is returned, not the caller's; text without a Latin letter or digit gives nothing.
std::optional<QString> canonicalVoucherPrimary(const std::optional<QString>& text) {
  const QString n = normaliseMaster(text);
  if (n.isEmpty()) return std::nullopt;
  for (const QString& basic : basicVoucherTypes())
    if (normaliseMaster(basic) == n) return basic;
  return std::nullopt;
}

// Climbs from the row through its parents until a reserved name or name is a basic type. A type
// named "Shop Bill" whose parent is named "Sales" resolves to "Sales".
QString resolveVoucherPrimaryType(const VoucherTypeRow& row, const QHash<QString, VoucherTypeRow>& byGuid) {
  const VoucherTypeRow* current = &row;
  // Holds the parent guids already followed. The row's own guid is not added, so a loop back to
  // the row passes it a second time before stopping; the limit of 30 bounds long chains.
  QSet<QString> seen;
  for (int i = 0; i < 30; ++i) {
    if (auto p = canonicalVoucherPrimary(current->reservedName)) return *p;
    if (auto p = canonicalVoucherPrimary(current->name)) return *p;
    const QString parent = current->parentGuid.value_or(QString()).trimmed();
    if (parent.isEmpty() || seen.contains(parent)) break;
    seen.insert(parent);
    const auto it = byGuid.constFind(parent);
    if (it == byGuid.constEnd()) break;
    // The pointer leads into byGuid, which stays unchanged during the walk, so it remains valid.
    current = &*it;
  }
  // The chain gave no basic type, so the parent names written on the starting row itself are
  // tried.
  if (auto p = canonicalVoucherPrimary(row.parentReservedName)) return *p;
  if (auto p = canonicalVoucherPrimary(row.parentName)) return *p;
  // As a last resort the name of the highest ancestor reached stands in, or the row's own name if
  // that one is blank. The result is then not one of the basic types.
  if (!current->name.trimmed().isEmpty()) return current->name;
  return row.name;
}

// Distinct primary types in display order. Those categoryRank does not list share one rank and
// fall back to alphabetical order: Payroll, Journal, Attendance, Sales becomes Sales, Journal,
// Attendance, Payroll.
QStringList categories(const QList<VoucherTypeRow>& types) {
  QStringList out;
  for (const auto& t : types) {
    const QString p = t.primaryType.trimmed();
    if (!p.isEmpty() && !out.contains(p)) out.append(p);
  }
  std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
    const int ra = categoryRank(a), rb = categoryRank(b);
    return ra != rb ? ra < rb : a < b;
  });
  return out;
}

// The lowest preference wins. For "Sales", a type named "Sales" scores 5, "Tax Invoice" 2 and "GST
// Tax Invoice" 0, so the last is chosen. Nothing comes back when no type has that primary.
std::optional<VoucherTypeRow> bestVoucherTypeFor(const QList<VoucherTypeRow>& types, const QString& primary) {
  const QString p = primary.toLower();
  std::optional<VoucherTypeRow> best;
  int bestPref = 0;
  for (const auto& t : types) {
    if (t.primaryType.toLower() != p) continue;
    const int pref = voucherTypePreference(primary, t.name);
    // The strict comparison keeps the earlier type on a tie; bestPref means something only once
    // best is set.
    if (!best || pref < bestPref) {
      best = t;
      bestPref = pref;
    }
  }
  return best;
}

QList<VoucherTypeRow> sortedVoucherTypes(const QList<VoucherTypeRow>& types) {
  QList<VoucherTypeRow> out = types;
  // Stable, so types equal in both primary type and name keep the order they came in.
  std::stable_sort(out.begin(), out.end(), [](const VoucherTypeRow& a, const VoucherTypeRow& b) {
    const int ra = categoryRank(a.primaryType), rb = categoryRank(b.primaryType);
    if (ra != rb) return ra < rb;
    if (a.primaryType != b.primaryType) return a.primaryType < b.primaryType;
    return a.name < b.name;
  });
  return out;
}

void applyVoucherType(VoucherDraft& d, const VoucherTypeRow& row) {
  // The type and its primary are stored before the draft is handed to isInventoryMode, isSalesType
  // and stepCount, so those see the new choice.
  d.voucherType = row;
  d.voucherPrimary = row.primaryType;
  // A ledger already picked is kept. Otherwise one is filled in only where the group leaves no
  // choice.
  if (isInventoryMode(d) && !d.salesLedger)
    d.salesLedger = onlyLedgerUnder(d.ledgers, isSalesType(d) ? QStringLiteral("Sales Accounts")
                                                              : QStringLiteral("Purchase Accounts"));
  // Steps count from zero. If the new type has 4 steps and the draft stands at 5, it moves back to
  // 3, the last one.
  if (d.step >= stepCount(d)) d.step = stepCount(d) - 1;
}

// Hints form the outer loop, so an earlier hint beats a later one wherever the ledgers stand in
// the list. The match is a part of the name in any case: "CGST" finds "Output cgst 9%".
std::optional<LedgerRow> ledgerByNameHint(const QList<LedgerRow>& ledgers, const QStringList& hints) {
  for (const QString& hint : hints) {
    const QString h = hint.toLower();
    for (const auto& l : ledgers)
      if (l.name.toLower().contains(h)) return l;
  }
  return std::nullopt;
}

// Gives a ledger only when exactly one lies in the group. A second match returns nothing rather
// than guessing between them.
std::optional<LedgerRow> onlyLedgerUnder(const QList<LedgerRow>& ledgers, const QString& group) {
  std::optional<LedgerRow> found;
  for (const auto& l : ledgers) {
    if (!inGroups(l, {group})) continue;
    if (found) return std::nullopt;
    found = l;
  }
  return found;
}

MappedMasters mapMasters(const VoucherMasters& masters) {
  MappedMasters m;
  // An empty object counts as no company. The early return then leaves the lists empty, so callers
  // should look at companyFound first.
  m.companyFound = masters.company.is_object() && !masters.company.empty();
  if (!m.companyFound) return m;

  m.companyName = textOf(masters.company, "company_name");
  if (auto s = textOf(masters.company, "state")) m.companyState = s->trimmed();
  m.booksBegin = booksBeginOf(masters.company);
  // The first key holding non-empty text ends the search, so the order here is the order of
  // preference.
  for (const char* key : {"gsttin", "gstin", "company_gstin"}) {
    if (auto v = textOf(masters.company, key); v && !v->isEmpty()) {
      m.companyGstin = cleanString(v);
      break;
    }
  }

  // Rows may list a child before its parent, so the index is filled completely before any primary
  // type is resolved.
  QHash<QString, VoucherTypeRow> typeIndex;
  for (const auto& r : masters.voucherTypes) {
    VoucherTypeRow t;
    t.name = plainText(r, "name");
    if (t.name.isEmpty()) continue;
    t.voucherTypeGuid = plainText(r, "voucher_type_guid");
    t.reservedName = textOf(r, "reserved_name");
    t.parentGuid = textOf(r, "parent_guid");
    t.parentReservedName = textOf(r, "parent_reserved_name");
    t.parentName = textOf(r, "parent_name");
    t.numberingMethod = textOf(r, "numbering_method").value_or(QStringLiteral("Automatic"));
    // A type without a guid stays in the list but cannot be found as a parent. If a guid repeats,
    // the later row takes its place in the index.
    if (!t.voucherTypeGuid.isEmpty()) typeIndex.insert(t.voucherTypeGuid, t);
    m.voucherTypes.append(t);
  }
  // The index copies still lack a primary type, which does no harm: the resolver reads only names
  // and parent guids.
  for (auto& t : m.voucherTypes) t = t.withPrimaryType(resolveVoucherPrimaryType(t, typeIndex));

  QHash<QString, GroupRow> groups;
  for (const auto& r : masters.groups) {
    const QString guid = plainText(r, "group_guid");
    if (guid.isEmpty()) continue;
    groups.insert(guid, GroupRow{plainText(r, "name"), textOf(r, "reserved_name"), textOf(r, "parent_guid")});
  }

  // Ledgers share a few hundred groups at most: walk each group's chain once.
  struct Walk {
    QString root, path;
  };
  // Keyed by parent guid. Ledgers without a parent share the empty key, whose walk gives an empty
  // root and path.
  QHash<QString, Walk> walks;
  m.ledgers.reserve(qsizetype(masters.ledgers.size()));
  for (const auto& r : masters.ledgers) {
    LedgerRow l;
    l.name = plainText(r, "name");
    if (l.name.isEmpty()) continue;
    l.ledgerGuid = plainText(r, "ledger_guid");
    l.parent = plainText(r, "parent");
    const QString parentGuid = plainText(r, "parent_guid");
    auto walk = walks.constFind(parentGuid);
    // The iterator is replaced by the one insert returns, since inserting may move the table's
    // contents and leave an older iterator invalid.
    if (walk == walks.constEnd())
      walk = walks.insert(parentGuid, Walk{resolveLedgerRootGroup(parentGuid, groups), resolveLedgerGroupPath(parentGuid, groups)});
    l.rootGroup = walk->root;
    l.groupPath = walk->path;
    l.isBillWise = isOne(r, "is_billwise_on");
    // cleanString turns placeholders such as "Not Applicable" into nothing, so later fallbacks on
    // these fields can take effect.
    l.gstin = cleanString(textOf(r, "gstin"));
    l.mailingName = cleanString(textOf(r, "mailing_name"));
    l.mailingAddress = cleanAddressString(textOf(r, "mailing_address"));
    l.mailingState = cleanString(textOf(r, "mailing_state"));
    l.mailingCountry = cleanString(textOf(r, "mailing_country"));
    l.gstRegistrationType = cleanString(textOf(r, "gst_registration_type"));
    // A ledger named "Output CGST 9%" gets 9; one with no percentage in its name gets 0.
    l.gstRateFromName = extractGstRateFromLedgerName(l.name);
    m.ledgers.append(std::move(l));
  }

  for (const auto& r : masters.stockItems) {
    StockRow s;
    s.name = plainText(r, "name");
    if (s.name.isEmpty()) continue;
    s.stockItemGuid = plainText(r, "stock_item_guid");
    s.baseUnits = cleanString(textOf(r, "base_units")).value_or(QString());
    s.hsn = cleanString(textOf(r, "latest_hsn_code"));
    s.cgstRate = numberOf(r, "latest_cgst_rate");
    s.sgstRate = numberOf(r, "latest_sgst_rate");
    s.igstRate = numberOf(r, "latest_igst_rate");
    s.mrpRate = numberOf(r, "latest_mrp_rate");
    s.closingValue = numberOf(r, "closing_value");
    m.stockItems.append(std::move(s));
  }
  for (const auto& r : masters.godowns) {
    GodownRow g{plainText(r, "godown_guid"), plainText(r, "name")};
    if (!g.name.isEmpty()) m.godowns.append(std::move(g));
  }
  return m;
}

// Replaces the master lists and resets the voucher type, but fills ledgers and place of supply
// only where they are unset, so earlier choices there survive a second call.
void applyMasters(VoucherDraft& d, const MappedMasters& m) {
  d.companyState = m.companyState;
  d.booksBegin = m.booksBegin;
  d.voucherTypes = m.voucherTypes;
  d.ledgers = m.ledgers;
  d.stockItems = m.stockItems;
  d.godowns = m.godowns;
  const QStringList cats = categories(d.voucherTypes);
  // "Sales" is the start if offered or if there are no types at all; otherwise the first category
  // in rank order. With no types, voucherType is left empty.
  d.voucherPrimary = (cats.isEmpty() || cats.contains(QStringLiteral("Sales"))) ? QStringLiteral("Sales") : cats.first();
  d.voucherType = bestVoucherTypeFor(d.voucherTypes, d.voucherPrimary);
  if (!d.salesLedger) d.salesLedger = onlyLedgerUnder(d.ledgers, QStringLiteral("Sales Accounts"));
  // Tax and round-off ledgers are found by name, not by group, and the first match in list order
  // is taken.
  if (!d.cgstLedger) d.cgstLedger = ledgerByNameHint(d.ledgers, {QStringLiteral("CGST")});
  if (!d.sgstLedger) d.sgstLedger = ledgerByNameHint(d.ledgers, {QStringLiteral("SGST")});
  if (!d.igstLedger) d.igstLedger = ledgerByNameHint(d.ledgers, {QStringLiteral("IGST")});
  if (!d.roundOffLedger)
    d.roundOffLedger = ledgerByNameHint(d.ledgers, {QStringLiteral("Round Off"), QStringLiteral("Round-off")});
  // A starting value only: applyPartyLedger replaces it with the party's state or clears it for an
  // overseas party.
  if (!d.placeOfSupply) d.placeOfSupply = d.companyState;
}

}  // namespace voucher_draft
