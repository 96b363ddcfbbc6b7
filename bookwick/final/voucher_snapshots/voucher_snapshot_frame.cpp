/*
 * Holds what the voucher pages are built from: reading helpers that turn odd or missing values
 * into fallbacks, checks that throw through refuse() when a reply does not fit, and a builder that
 * collects blocks into cards. Data runs from callSnapshot through the checks to the readers and on
 * to Blocks. The readers are lenient and the checks strict, so a page should read a reply after
 * its check has passed. Blocks carries state between calls: beginCard, the blocks, endCard, and
 * take() last.
 */
#include "final/voucher_snapshots/voucher_snapshot_frame.h"

#include "core/errors.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace voucher_snapshot {

bool backIsIcon(double textScale) { return 18.0 * textScale > 27.0; }
bool moneyRowStacked(double textScale) { return 14.0 * textScale > 21.0; }
double prominentSize(double screenWidth) { return std::isnan(screenWidth) || screenWidth >= 360 ? 34 : 27; }

double moneyBoxWidth(double measuredText, double rowWidth) {
  // The floor of 0 keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A row of 300 caps at 156: text of 100 gets 101, text of 200 gets 156.
  const double cap = std::max(0.0, rowWidth * 0.52);
  return std::clamp(measuredText + 1, 0.0, cap);
}

std::optional<AmountPieces> amountPieces(const QString& shown) {
  // -1,234.50 splits into -, 1,234 and .50. A single decimal such as 1,234.5 does not match, nor
  // does a text without digits, and the caller then gets none.
  static const QRegularExpression re(u"^([^0-9]*)([0-9,]+)(\\.\\d{2})?$"_s);
  const QRegularExpressionMatch m = re.match(shown);
  if (!m.hasMatch()) return std::nullopt;
  return AmountPieces{m.captured(1), m.captured(2), m.captured(3)};
}

std::optional<AmountPieces> splitAmount(const QString& shown, double measured, double available) {
  // Written as a negation so that a NaN measure counts as fitting too; an equal width also fits.
  if (!(measured > available)) return std::nullopt;
  return amountPieces(shown);
}

QString text(const Json& value, const QString& fallback) {
  if (value.is_null()) return fallback;
  const QString t = json::textForm(value);
  return t.trimmed().isEmpty() ? fallback : t;
}

QString fieldText(const Json& obj, const char* key, const QString& fallback) { return text(member(obj, key), fallback); }

std::vector<Json> rows(const Json& reply, const char* key) {
  std::vector<Json> out;
  const Json& list = member(reply, key);
  if (!list.is_array()) return out;
  out.reserve(list.size());
  // An element that is not a map still takes its place, so indexes match the reply's.
  for (const Json& e : list) out.push_back(mapOf(e));
  return out;
}

QString voucherDate(const Json* value) {
  const std::optional<QString> t =
      value && !value->is_null() ? std::optional<QString>(json::textForm(*value)) : std::nullopt;
  const QString formatted = OnbFmt::date(t);
  QStringList parts = formatted.split(u'-');
  if (parts.size() != 3) return formatted;
  // 01-Apr-2025 becomes 1 Apr 2025; one leading zero is dropped, and a text without exactly three
  // parts has already been returned as formatted.
  if (parts[0].startsWith(u'0')) parts[0].remove(0, 1);
  return parts.join(u' ');
}

QString voucherDateAt(const Json& header, const char* key) {
  const Json& v = member(header, key);
  return voucherDate(header.is_object() && header.contains(key) ? &v : nullptr);
}

QString reasonText(const Json& reply, const QString& fallback) {
  const Json& r = member(reply, "reason");
  if (r.is_string() || r.is_number() || r.is_boolean()) return json::textForm(r);
  return fallback;
}

QString amountText(const Json* amount) {
  if (!amount || amount->is_null()) return u"Not recorded"_s;
  return QbMoney::exactText(*amount);
}

Json mapOf(const Json& value) { return value.is_object() ? value : Json::object(); }

// Accepts an optional sign, at least one digit and, after a dot, at least one more: -3, +12.50 and
// 007 pass; .5, 5., 1e3 and 1,000 do not. A JSON number is refused whatever its value, since the
// amount must come as text.
bool isExactDecimal(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& s = value.get_ref<const std::string&>();
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == digits) return false;
  if (i == s.size()) return true;
  if (s[i] != '.') return false;
  const std::size_t frac = ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i > frac && i == s.size();
}

void refuse(const QString& sentence) { throw FormatError(sentence); }

bool realYmd(const Json& value) {
  if (value.is_null() || value.is_structured()) return false;
  const QString t = json::textForm(value);
  if (t.size() != 8) return false;
  // Digits are tested first because toInt would also accept a sign, as in +202.
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt()).isValid();
}

bool flagSet(const Json& value) {
  return (value.is_boolean() && value.get<bool>()) || (value.is_number() && value.get<double>() == 1) || value == "1";
}

void money(const Json& value, const QString& sentence) {
  if (!value.is_null() && !isExactDecimal(value)) refuse(sentence);
}

QString idOf(const Json& line) {
  const Json& id = member(line, "id");
  return id.is_null() ? QString() : json::textForm(id);
}

bool takesLineId(const Json& line, const std::string& company, const std::string& voucher, QSet<QString>& ids) {
  const QString id = idOf(line);
  if (member(line, "company_guid") != company || member(line, "voucher_guid") != voucher || id.isEmpty() ||
      ids.contains(id))
    return false;
  // Reached only when the line has passed, so a refused line leaves ids as it was.
  ids.insert(id);
  return true;
}

bool isText(const Json& obj, const char* key) { return member(obj, key).is_string(); }

bool plainEqual(const Json& a, const Json& b) {
  if (a.is_structured() || b.is_structured()) return false;
  return json::equals(a, b);
}

bool isSide(const Json& v) {
  return v == "Debit" || v == "Credit" || v == "Zero" || v == "Not recorded";
}

bool checkSelection(const Json& reply, const QString& companyGuid, const QString& voucherGuid, const QString& pageId,
                    const QString& sentence) {
  const Json selections = mapOf(member(reply, "selections"));
  const Json& state = member(reply, "state");
  if (member(reply, "page_id") != json::toStd(pageId) || member(selections, "company_guid") != json::toStd(companyGuid) ||
      member(selections, "voucher_guid") != json::toStd(voucherGuid) ||
      !(state == "available" || state == "unavailable"))
    refuse(sentence);
  return state == "unavailable";
}

bool checkCommon(const Json& reply, const QString& companyGuid, const QString& voucherGuid, const CommonCheck& c) {
  // Returns before the header is read, so an unavailable reply may come without one.
  if (checkSelection(reply, companyGuid, voucherGuid, c.pageId, c.selectionSentence)) return true;
  const Json header = mapOf(member(reply, "header"));
  if (member(header, "company_guid") != json::toStd(companyGuid) ||
      member(header, "voucher_guid") != json::toStd(voucherGuid) || member(header, "resolved_root") != json::toStd(c.root) ||
      !member(header, "date").is_string())
    refuse(c.headerSentence);
  return false;
}

const Json& checkLines(const Json& reply, const char* key, const QString& companyGuid, const QString& voucherGuid,
                       const LineCheck& c) {
  const Json& list = member(reply, key);
  if (!list.is_array()) refuse(c.missing);
  const std::string company = json::toStd(companyGuid), voucher = json::toStd(voucherGuid);
  QSet<QString> ids;
  ids.reserve(qsizetype(list.size()));
  for (const Json& element : list) {
    static const Json empty = Json::object();
    const Json& line = element.is_object() ? element : empty;
    const bool guids = member(line, "company_guid") == company && member(line, "voucher_guid") == voucher;
    if (c.guidsFirst && !guids) refuse(c.identity);
    const QString id = idOf(line);
    if (id.isEmpty() || ids.contains(id)) refuse(c.identity);
    ids.insert(id);
    if (!guids || (c.sideChecked && !isSide(member(line, "side")))) refuse(c.identity);
    // The amount comes last for each line, so a line that fails on both counts reports the
    // identity sentence.
    money(member(line, c.amountKey), c.moneySentence);
  }
  // Refers into reply, which the caller must keep alive while using it.
  return list;
}

bool copiesLedger(const Json& ledger, const Json& copies, bool sameCount) {
  QHash<QString, const Json*> byId;
  byId.reserve(qsizetype(ledger.size()));
  for (const Json& l : ledger) byId.insert(idOf(l), &l);
  for (const Json& copy : copies) {
    const Json* source = byId.value(idOf(copy), nullptr);
    if (!source || !copy.is_object()) return false;
    if (sameCount && source->size() != copy.size()) return false;
    // Only the copy's fields are walked. A field the source lacks reads as null, so an added null
    // field can pass here; with sameCount, 3 fields against 2 has already returned false.
    for (auto it = copy.begin(); it != copy.end(); ++it)
      if (!plainEqual(it.value(), member(*source, it.key().c_str()))) return false;
  }
  return true;
}

bool countIs(const Json& reply, const char* key, std::size_t length) {
  const Json& v = member(reply, key);
  return v.is_number() && v.get<double>() == double(length);
}

bool wholeCountIs(const Json& reply, const char* key, std::size_t length) {
  const Json& v = member(reply, key);
  // Integers are compared as integers, without the detour through double that countIs takes; a
  // float of 3.0 still equals a length of 3.
  if (v.is_number_integer()) return v.get<std::int64_t>() == std::int64_t(length);
  if (v.is_number_float()) return v.get<double>() == double(length);
  return false;
}

// ---- blocks ----

Block& Blocks::company(const QString& name) {
  Block b;
  b.key = u"company"_s;
  b.kind = BlockKind::Company;
  b.role = u"reportBody"_s;
  b.text = name;
  // Pushed directly rather than through add(), so the company line stays outside cards even if one
  // is open.
  blocks_.push_back(std::move(b));
  return blocks_.back();
}

void Blocks::beginCard() {
  // Does not close a card already open: call endCard first, or the earlier card never gets its
  // cardLast flag.
  card_ = cards_++;
  cardStart_ = int(blocks_.size());
}

void Blocks::endCard() {
  if (card_ < 0) return;
  // A card without blocks gets no flags; a card of one block is both first and last.
  if (cardStart_ < int(blocks_.size())) {
    blocks_[size_t(cardStart_)].cardFirst = true;
    blocks_.back().cardLast = true;
  }
  card_ = -1;
}

Block& Blocks::add(Block b) {
  b.card = card_;
  blocks_.push_back(std::move(b));
  // The reference is good until the next push, which may move the blocks in memory.
  return blocks_.back();
}

Block& Blocks::text(const QString& key, const QString& role, const QString& t, double lineHeight) {
  Block b;
  b.key = key;
  b.role = role;
  b.text = t;
  b.lineHeight = lineHeight;
  return add(std::move(b));
}

Block& Blocks::dot(const QString& key, const QString& t, int family) {
  Block b;
  b.family = family;
  b.key = key;
  b.kind = BlockKind::Dot;
  b.role = u"reportKicker"_s;
  b.text = t;
  return add(std::move(b));
}

Block& Blocks::heading(const QString& key, const QString& t) {
  Block b;
  b.key = key;
  b.kind = BlockKind::Heading;
  b.role = u"reportSection"_s;
  b.text = t;
  return add(std::move(b));
}

Block& Blocks::note(const QString& key, const QString& t, double lineHeight) {
  Block b;
  b.key = key;
  b.kind = BlockKind::Note;
  b.role = u"reportBody"_s;
  b.text = t;
  b.lineHeight = lineHeight;
  return add(std::move(b));
}

Block& Blocks::amount(const QString& key, const Json* a, bool prominent, double notRecordedHeight) {
  Block b;
  b.key = key;
  b.kind = BlockKind::Amount;
  // A null pointer and a JSON null both count as no amount; notRecordedHeight goes into the
  // block's lineHeight.
  b.noAmount = !a || a->is_null();
  b.amount = amountText(a);
  b.prominent = prominent;
  b.lineHeight = notRecordedHeight;
  return add(std::move(b));
}

Block& Blocks::moneyRow(const QString& key, const QString& label, const Json* a, double labelHeight) {
  Block b;
  b.key = key;
  b.kind = BlockKind::MoneyRow;
  b.role = u"reportBody"_s;
  b.text = label;
  b.noAmount = !a || a->is_null();
  b.amount = amountText(a);
  b.lineHeight = labelHeight;
  return add(std::move(b));
}

Block& Blocks::rule(const QString& key) {
  Block b;
  b.key = key;
  b.kind = BlockKind::Rule;
  return add(std::move(b));
}

Block& Blocks::textRow(const QString& key, const QString& label, const QString& value) {
  Block b;
  b.key = key;
  b.kind = BlockKind::TextRow;
  b.role = u"reportBody"_s;
  b.text = label;
  b.detail = value;
  return add(std::move(b));
}

Block& Blocks::action(const QString& key, const QString& label, const QString& act) {
  Block b;
  b.key = key;
  b.kind = BlockKind::Action;
  b.role = u"reportAction"_s;
  b.text = label;
  b.action = act;
  return add(std::move(b));
}

bool Blocks::disclosure(const QString& key, const QString& title, bool drawRule, double titleHeight) {
  Block b;
  b.key = key;
  b.kind = BlockKind::Disclosure;
  b.role = u"reportName"_s;
  b.text = title;
  // The key doubles as the action, so a tap can hand back the same string that the open list is
  // searched for.
  b.action = key;
  b.drawRule = drawRule;
  b.lineHeight = titleHeight;
  b.open = open_ && open_->contains(key);
  const bool open = b.open;
  add(std::move(b));
  return open;
}

Block& Blocks::entry(Block row) {
  row.kind = BlockKind::Entry;
  return add(std::move(row));
}

std::vector<Block> Blocks::take() {
  // Must run before the move, as it sets flags on blocks still in the list. take() leaves the
  // builder without them, so call it once, at the end.
  endCard();
  return std::move(blocks_);
}

}  // namespace voucher_snapshot

#include "services/api/cloud_route.h"

namespace voucher_snapshot {

// Takes its strings and route by value, so they stay alive in the coroutine while the call is
// pending.
QCoro::Task<Json> callSnapshot(CallRoutePtr route, QString callName, QString companyGuid, QString voucherGuid) {
  Json params = Json::object();
  params["companyGuid"] = json::toStd(companyGuid);
  params["voucherGuid"] = json::toStd(voucherGuid);
  const CallRoutePtr r = orCloud(std::move(route));
  auto job = r->call(callName, std::move(params));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) throw FormatError(u"Voucher snapshot unavailable."_s);
  co_return reply;
}

std::optional<std::size_t> actionIndex(const QString& action, const QString& prefix) {
  if (!action.startsWith(prefix)) return std::nullopt;
  bool ok = false;
  // toULongLong gives 0 on failure, which is also a real row, so ok decides: entry: alone and
  // entry:3:batch:1 both give none.
  const qulonglong i = action.mid(prefix.size()).toULongLong(&ok);
  if (!ok) return std::nullopt;
  return std::size_t(i);
}

}  // namespace voucher_snapshot
