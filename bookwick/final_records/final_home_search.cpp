/*
 * Builds search and master list requests and checks their replies before handing out rows. A
 * search runs params, the remote call, then read, which compares the reply with the very request
 * that was sent and passes each category's rows to parseFinalHomeSearchRows. Master lists use the
 * same row parser, so both paths keep the same identity, flag and date rules. The class flags are
 * driven by one table that both checking and copying walk. Any broken rule throws, so a caller
 * gets a complete result or none.
 */
#include "final_records/final_home_search.h"

#include <nlohmann/json.hpp>

#include <QSet>
#include <array>
#include <utility>

// The message is fixed; the rejected kind is kept apart and read through value().
MasterKindError::MasterKindError(QString value)
    : VelmoraError(QStringLiteral("Not a listable master kind")), value_(std::move(value)) {}

namespace home_search {

namespace {
// The overview check in read() expects exactly seven distinct keys, so a change in this list must
// be matched there.
const std::array<const char*, 7> kCategories = {"ledger", "item", "group", "stock_group", "godown", "voucher", "narration"};

// Being noreturn, it ends the calling check: code after a refusal may dereference the optionals
// and pointers that the check covered.
[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// A true result also means json::string holds a value for this key, which is why callers
// dereference it afterwards without another test.
bool nonBlankText(const Json& obj, const char* key) {
  const std::optional<QString> t = json::string(obj, key);
  return t && !t->trimmed().isEmpty();
}

bool absentOrNull(const Json& obj, const char* key) { return json::field(obj, key) != json::Field::Present; }

// The fixed width puts the year first, so comparing two of these strings orders them as dates.
QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

}  // namespace

// The match is exact and case-sensitive: "Ledger" is not a category.
bool isCategory(const QString& key) {
  for (const char* k : kCategories)
    if (key == QLatin1String(k)) return true;
  return false;
}

bool isMasterKind(const QString& key) { return isCategory(key) && key != u"voucher" && key != u"narration"; }

// One member name is used for both structs, so a flag must be spelled alike in the row and the
// entity to compile.
#define VELMORA_FLAG(key, kind, member) {key, kind, &FinalHomeSearchRow::member, &FinalHomeSearchEntity::member}
// The array size must grow with each added flag. Too large a size would compile and leave trailing
// entries with a null key, which the loops over this table would then use.
const std::array<FlagField, 24>& flagFields() {
  static const std::array<FlagField, 24> fields = {{
      VELMORA_FLAG("is_sales_ledger", "ledger", isSalesLedger),
      VELMORA_FLAG("is_sales_group", "group", isSalesGroup),
      VELMORA_FLAG("is_purchase_ledger", "ledger", isPurchaseLedger),
      VELMORA_FLAG("is_purchase_group", "group", isPurchaseGroup),
      VELMORA_FLAG("is_fixed_asset_group", nullptr, isFixedAssetGroup),
      VELMORA_FLAG("is_debtors_group", nullptr, isDebtorsGroup),
      VELMORA_FLAG("is_creditors_group", nullptr, isCreditorsGroup),
      VELMORA_FLAG("is_duties_tax", nullptr, isDutiesTax),
      VELMORA_FLAG("is_duties_tax_group", "group", isDutiesTaxGroup),
      VELMORA_FLAG("is_advances_ledger", "ledger", isAdvancesLedger),
      VELMORA_FLAG("is_advances_group", "group", isAdvancesGroup),
      VELMORA_FLAG("is_investment_ledger", "ledger", isInvestmentLedger),
      VELMORA_FLAG("is_investment_group", "group", isInvestmentGroup),
      VELMORA_FLAG("is_deposits_ledger", "ledger", isDepositsLedger),
      VELMORA_FLAG("is_deposits_group", "group", isDepositsGroup),
      VELMORA_FLAG("is_income_ledger", "ledger", isIncomeLedger),
      VELMORA_FLAG("is_income_group", "group", isIncomeGroup),
      VELMORA_FLAG("is_customer", "ledger", isCustomer),
      VELMORA_FLAG("is_supplier", "ledger", isSupplier),
      VELMORA_FLAG("is_cash_bank", "ledger", isCashBank),
      VELMORA_FLAG("is_loan_liability", "ledger", isLoanLiability),
      VELMORA_FLAG("is_fixed_asset", "ledger", isFixedAsset),
      VELMORA_FLAG("is_capital", "ledger", isCapital),
      VELMORA_FLAG("is_expense", "ledger", isExpense),
  }};
  return fields;
}
#undef VELMORA_FLAG

// Copies 23 entries in table order while remembering the supplier entry, then puts that one in the
// last slot, index 23. The remembered pointer stays valid because flagFields() returns a static
// array.
const std::array<FlagField, 24>& entityFlagFields() {
  static const std::array<FlagField, 24> fields = [] {
    std::array<FlagField, 24> out{};
    size_t n = 0;
    const FlagField* supplier = nullptr;
    for (const FlagField& f : flagFields()) {
      if (f.entity == &FinalHomeSearchEntity::isSupplier) supplier = &f;
      else out[n++] = f;
    }
    out[n] = *supplier;
    return out;
  }();
  return fields;
}

// Walks the table, so a flag added there is covered here as well.
bool anyFlag(const FinalHomeSearchEntity& entity) {
  for (const FlagField& f : flagFields())
    if (entity.*f.entity) return true;
  return false;
}

}  // namespace home_search

using namespace home_search;

namespace {

// A checked flag is absent, null or a bool, and true only on its kind; the unchecked ones pass as they are.
bool flagsFit(const Json& r, const QString& kind) {
  for (const FlagField& f : flagFields()) {
    // Four flags carry no kind and are skipped, so even a wrong type in them is not refused;
    // readFlags later turns it into false.
    if (!f.kind) continue;
    const std::optional<bool> value = json::boolean(r, f.key);
    if (json::field(r, f.key) == json::Field::Present && !value) return false;
    // Only a true value ties a flag to its kind: "is_customer" false on a "group" passes, true on
    // a "group" fails.
    if (value.value_or(false) && kind != QLatin1String(f.kind)) return false;
  }
  return true;
}

// The member argument picks which column of the table to use, row or entity. That column is itself
// a pointer to a bool member, hence the two steps in f.*member and then out.*. An absent or null
// flag becomes false.
template <typename Record>
void readFlags(const Json& r, Record& out, bool Record::*FlagField::*member) {
  for (const FlagField& f : flagFields()) out.*(f.*member) = json::boolean(r, f.key).value_or(false);
}

// Blankness is judged on the trimmed text but distinctness on the text as it stands, so "rent" and
// "rent " count as two. An empty list passes; a caller that needs entries must test for that
// itself.
bool textList(const Json& list, bool distinct) {
  QSet<QString> seen;
  for (const Json& a : list) {
    const std::optional<QString> t = json::asString(a);
    if (!t || t->trimmed().isEmpty()) return false;
    if (distinct && seen.contains(*t)) return false;
    seen.insert(*t);
  }
  return true;
}

}  // namespace

// Each row goes through its checks before it is appended, and a refusal throws away the rows
// already read. Order is kept, and an empty array gives an empty list.
QList<FinalHomeSearchRow> parseFinalHomeSearchRows(const HomeSearchScope& scope, const Json& rows) {
  if (!rows.is_array()) refuse("Search reply has an unidentified result");
  QList<FinalHomeSearchRow> out;
  out.reserve(qsizetype(rows.size()));
  QSet<QString> seen;
  const QString from = ymd(scope.fromDate), to = ymd(scope.toDate);
  for (const Json& r : rows) {
    // An absent or non-text company id is an empty optional and compares unequal to the scope's,
    // so it is refused along with a foreign one.
    if (!r.is_object() || json::string(r, "company_guid") != scope.companyGuid) refuse("Search reply has an unidentified result");
    const QString kind = json::string(r, "kind").value_or(QString());
    if (!isCategory(kind) || !nonBlankText(r, "entity_guid") || !nonBlankText(r, "label") || !json::string(r, "subtitle"))
      refuse("Search reply has an unidentified result");
    // Vouchers and narrations share the rules for date, narration text and matched participants;
    // master rows may not carry the last two.
    const bool dated = kind == u"voucher" || kind == u"narration";
    if (!flagsFit(r, kind)) refuse("Search customer identity is invalid");

    QStringList aliases;
    if (!absentOrNull(r, "aliases")) {
      const Json* list = json::array(r, "aliases");
      if (!list || !textList(*list, false)) refuse("Search result has invalid master wordings");
      // textList has just shown that every entry is text, so the dereference holds. Duplicates are
      // allowed here and kept.
      for (const Json& a : *list) aliases << *json::asString(a);
    }
    std::optional<QString> family;
    if (!absentOrNull(r, "voucher_family")) {
      family = json::string(r, "voucher_family");
      // A family is accepted on vouchers only, not on narrations, and must be text when present.
      if (kind != u"voucher" || !family) refuse("Invalid voucher family metadata.");
    }
    std::optional<QString> narration;
    if (!absentOrNull(r, "narration")) {
      narration = json::string(r, "narration");
      if (!dated || !narration) refuse("Narration result has no recorded text");
    }
    // A voucher may come without narration text or with a blank one, but for a narration hit that
    // text is the result itself and must not be blank.
    if (kind == u"narration" && (!narration || narration->trimmed().isEmpty())) refuse("Narration result has no recorded text");
    if (kind == u"narration") {
      // The matches are checked as proof of the hit and not stored in the row. They are required
      // on a narration and refused on other kinds.
      const Json* matches = json::array(r, "text_matches");
      if (!matches || matches->empty() || !textList(*matches, true)) refuse("Narration has no distinct text witnesses");
    } else if (!absentOrNull(r, "text_matches")) {
      refuse("Narration has no distinct text witnesses");
    }

    QList<FinalHomeSearchEntity> entities;
    if (!absentOrNull(r, "matched_entities")) {
      const Json* list = json::array(r, "matched_entities");
      if (!dated || !list) refuse("Matched participants have no identities");
      QSet<QString> seenEntities;
      for (const Json& e : *list) {
        const QString ekind = e.is_object() ? json::string(e, "kind").value_or(QString()) : QString();
        if (!e.is_object() || json::string(e, "company_guid") != scope.companyGuid || !isMasterKind(ekind) ||
            !nonBlankText(e, "entity_guid") || !nonBlankText(e, "label"))
          refuse("Matched participant has no scoped identity");
        // The kind is part of the key, so a ledger and a group with the same id are two
        // participants. The control character keeps the two parts from running together.
        const QString identity = ekind + u'\x1f' + *json::string(e, "entity_guid");
        if (seenEntities.contains(identity)) refuse("Matched participant has no scoped identity");
        seenEntities.insert(identity);
        if (!flagsFit(e, ekind)) refuse("Matched customer identity is invalid");
        // Positional initialisation depends on the entity's first four members keeping their
        // order; the flags are filled in by readFlags.
        FinalHomeSearchEntity entity{scope.companyGuid, ekind, *json::string(e, "entity_guid"), *json::string(e, "label")};
        readFlags(e, entity, &FlagField::entity);
        entities.append(std::move(entity));
      }
    }
    std::optional<FinalHomeSearchItem> item;
    if (!absentOrNull(r, "matched_item")) {
      const Json* m = json::object(r, "matched_item");
      // Only a voucher may name a matched item, and the item must belong to the same company as
      // the scope.
      if (kind != u"voucher" || !m || json::string(*m, "company_guid") != scope.companyGuid ||
          !nonBlankText(*m, "stock_item_guid") || !nonBlankText(*m, "label"))
        refuse("Matched item has no scoped identity");
      item = FinalHomeSearchItem{*json::string(*m, "stock_item_guid"), *json::string(*m, "label")};
    }

    std::optional<QDate> date;
    if (dated) {
      const QString d = json::string(r, "date").value_or(QString());
      // The digit test comes first, so a missing date, which reads as empty text, or one like
      // "2024-4-1" gets the sentence about no recorded date.
      bool digits = d.size() == 8;
      for (const QChar c : d) digits = digits && c >= u'0' && c <= u'9';
      if (!digits) refuse("Voucher result has no recorded date");
      const QDate parsed = QDate::fromString(d, QStringLiteral("yyyyMMdd"));
      // Eight digits may still be no date: "20240230" does not parse and is refused. Both ends of
      // the period are included, and string comparison is enough because from, to and d share one
      // format.
      if (!parsed.isValid() || ymd(parsed) != d || d < from || d > to) refuse("Voucher date does not match the Home period");
      date = parsed;
    }
    const QString entityGuid = *json::string(r, "entity_guid");
    // Repeats are judged by kind and id within this one array. The company needs no place in the
    // key, since it already equals the scope's.
    if (seen.contains(kind + u'\x1f' + entityGuid)) refuse("Search reply repeats an identity");
    seen.insert(kind + u'\x1f' + entityGuid);

    FinalHomeSearchRow row;
    row.companyGuid = scope.companyGuid;
    row.kind = kind;
    row.entityGuid = entityGuid;
    row.label = *json::string(r, "label");
    row.subtitle = *json::string(r, "subtitle");
    row.aliases = aliases;
    row.date = date;
    row.voucherFamily = family;
    readFlags(r, row, &FlagField::row);
    row.matchedItem = item;
    row.matchedEntities = std::move(entities);
    row.narration = narration;
    out.append(std::move(row));
  }
  return out;
}

// A later page needs both a section and the snapshot it continues, so the overview can only be
// asked for at offset 0. A snapshot may be given at offset 0 too, but never a blank one.
Json FinalHomeSearchSectionsApi::params(const HomeSearchScope& scope, const QString& query,
                                        const std::optional<QString>& section, qint64 offset,
                                        const std::optional<QString>& snapshot, bool pick) {
  if ((section && !isCategory(*section)) || offset < 0 || (offset > 0 && (!snapshot || !section)) ||
      (snapshot && snapshot->trimmed().isEmpty()))
    refuse("Choose a valid search category page");
  Json p = Json::object();
  p["companyGuid"] = json::toStd(scope.companyGuid);
  p["query"] = json::toStd(query.trimmed());
  p["fromDate"] = json::toStd(ymd(scope.fromDate));
  p["toDate"] = json::toStd(ymd(scope.toDate));
  p["view"] = "sections";
  p["pageSize"] = section ? kSectionPageSize : kOverviewPageSize;
  p["offset"] = offset;
  if (section) p["section"] = json::toStd(*section);
  // Picker mode is dropped without an error for the overview and for "voucher" or "narration", so
  // the request then carries no "pick" at all.
  if (pick && section && isMasterKind(*section)) p["pick"] = json::toStd(*section);
  if (snapshot) p["snapshot"] = json::toStd(*snapshot);
  return p;
}

// Takes the request map instead of the original arguments, so the reply is measured against what
// was sent, such as the trimmed query. The request must come from params(): "offset" and
// "pageSize" are read without a test.
FinalHomeSearchSections FinalHomeSearchSectionsApi::read(const HomeSearchScope& scope, const Json& request,
                                                         const Json& reply) {
  // A key that was not sent reads as JSON null, which the comparisons below rely on.
  const auto sent = [&](const char* key) { return request.contains(key) ? request.at(key) : Json(); };
  const auto same = [&](const char* replyKey, const Json& expected) {
    return reply.contains(replyKey) && json::equals(reply.at(replyKey), expected) &&
           reply.at(replyKey).type() == expected.type();
  };
  const bool page = request.contains("section");
  const qint64 offset = request.at("offset").get<qint64>();
  const qint64 pageSize = request.at("pageSize").get<qint64>();
  {
    // For the overview the reply must still contain "section", with null as its value, because the
    // unsent key compares as null. Offset and page size must also echo the request.
    bool ok = reply.is_object() && same("company_guid", sent("companyGuid")) && same("query", sent("query")) &&
              same("from_date", sent("fromDate")) && same("to_date", sent("toDate")) && same("view", Json("sections")) &&
              reply.contains("section") && reply.at("section") == sent("section") &&
              json::integer(reply, "offset") == offset && json::integer(reply, "page_size") == pageSize;
    // The reply may leave "pick" out even when it was requested, but a value that is present must
    // equal the one sent; an unrequested one fails against null.
    if (ok && !absentOrNull(reply, "pick")) ok = same("pick", sent("pick"));
    const std::optional<QString> snapshot = ok ? json::string(reply, "snapshot") : std::nullopt;
    ok = ok && snapshot && !snapshot->trimmed().isEmpty();
    // A first page may bring any non-blank snapshot. A continued one must return the snapshot it
    // was given, or its rows could come from another result set.
    if (ok && request.contains("snapshot")) ok = same("snapshot", sent("snapshot"));
    ok = ok && json::array(reply, "sections");
    for (const char* hint : {"period_hint", "text_hint"})
      ok = ok && (absentOrNull(reply, hint) || json::string(reply, hint));
    if (!ok) refuse("Search categories changed their scope");
  }
  FinalHomeSearchSections out;
  QSet<QString> keys;
  for (const Json& s : *json::array(reply, "sections")) {
    const QString key = s.is_object() ? json::string(s, "key").value_or(QString()) : QString();
    // Checks the types as well as the identity, so the values read below can be dereferenced.
    // "next_offset" must exist even when null, while "unavailable_reason" may be missing but not
    // blank.
    const bool identity =
        s.is_object() && isCategory(key) && (!page || key == json::toQString(sent("section").get<std::string>())) &&
        !keys.contains(key) && json::array(s, "rows") && json::integer(s, "offset") == offset &&
        json::boolean(s, "has_more") && json::integer(s, "next_count") && s.contains("next_offset") &&
        (s.at("next_offset").is_null() || json::integer(s, "next_offset")) &&
        (absentOrNull(s, "unavailable_reason") || nonBlankText(s, "unavailable_reason"));
    if (!identity) refuse("Search category has no valid identity");
    keys.insert(key);
    FinalHomeSearchSection section;
    section.key = key;
    section.rows = parseFinalHomeSearchRows(scope, s.at("rows"));
    // The row parser accepts any category, so the match with the enclosing section has to be
    // tested here.
    for (const FinalHomeSearchRow& row : section.rows)
      if (row.kind != key) refuse("Search row changed its category");
    section.offset = offset;
    section.hasMore = *json::boolean(s, "has_more");
    section.nextCount = *json::integer(s, "next_count");
    section.nextOffset = json::integer(s, "next_offset");
    section.unavailableReason = json::string(s, "unavailable_reason");
    const qint64 rows = section.rows.size();
    if (!section.unavailableReason) {
      const std::optional<qint64> total = json::integer(s, "total");
      // The page must agree with its total. With total 12, offset 5 and page size 5 there must be
      // 5 rows, hasMore true, nextCount 2 and nextOffset 10. At offset 10 there must be 2 rows,
      // hasMore false, nextCount 0 and no nextOffset. An offset equal to the total is a valid
      // empty page.
      const bool complete = total && *total >= 0 && *total >= offset && rows == std::min(*total - offset, pageSize) &&
                            section.hasMore == (offset + rows < *total) &&
                            section.nextCount == std::clamp<qint64>(*total - offset - rows, 0, kSectionPageSize) &&
                            (section.hasMore ? section.nextOffset == offset + rows : !section.nextOffset);
      if (!complete) refuse("Search category has an incomplete page");
      section.total = total;
    } else if (!absentOrNull(s, "total") || rows != 0 || section.hasMore || section.nextOffset || section.nextCount != 0) {
      refuse("Unavailable category claims complete results");
    }
    out.sections.append(std::move(section));
  }
  // The keys are already known to be distinct categories, so seven of them means all are there. An
  // unavailable category still counts and may not be left out.
  if (page ? keys.size() != 1 : keys.size() != 7) refuse("Search reply omitted a category");
  out.snapshot = *json::string(reply, "snapshot");
  out.periodHint = json::string(reply, "period_hint");
  out.textHint = json::string(reply, "text_hint");
  return out;
}

// The arguments are taken by value because the coroutine keeps using them after it suspends, when
// the caller's own objects may be gone.
QCoro::Task<FinalHomeSearchSections> FinalHomeSearchSectionsApi::search(HomeSearchScope scope, QString query,
                                                                       std::optional<QString> section, qint64 offset,
                                                                       std::optional<QString> snapshot, bool pick) const {
  // Built before the call, so an invalid request throws with nothing sent. It is kept across the
  // await because read() needs it.
  const Json request = params(scope, query, section, offset, snapshot, pick);
  // The local copy keeps the route alive while the call is pending, and nothing after the await
  // touches this object.
  const CallRoutePtr rpc = rpc_;
  auto job = rpc->call(QStringLiteral("searchFinalHome"), request);
  const Json reply = co_await std::move(job);
  co_return read(scope, request, reply);
}

// The outer reply must name the requested company and kind before its rows are parsed; each row is
// then held to that kind as well. An empty list is a valid answer. The scope's dates do not matter
// for master rows, which have none.
QList<FinalHomeSearchRow> readFinalMasterList(const HomeSearchScope& scope, const QString& kind, const Json& reply) {
  if (!reply.is_object() || json::string(reply, "company_guid") != scope.companyGuid || json::string(reply, "kind") != kind ||
      !json::array(reply, "rows"))
    refuse("Master list does not match the request");
  QList<FinalHomeSearchRow> rows = parseFinalHomeSearchRows(scope, reply.at("rows"));
  for (const FinalHomeSearchRow& r : rows)
    if (r.kind != kind) refuse("Master list carries another kind");
  return rows;
}

QCoro::Task<QList<FinalHomeSearchRow>> loadFinalMasterList(CallRoutePtr call, HomeSearchScope scope, QString kind) {
  // Thrown inside the coroutine, so the caller sees the error when awaiting the task.
  if (!isMasterKind(kind)) throw MasterKindError(kind);
  Json params = Json::object();
  params["companyGuid"] = json::toStd(scope.companyGuid);
  params["kind"] = json::toStd(kind);
  auto job = call->call(QStringLiteral("listFinalMasters"), std::move(params));
  const Json reply = co_await std::move(job);
  co_return readFinalMasterList(scope, kind, reply);
}
