/*
 * Asks for one period's receipts, checks the whole reply, and lets the user go down from a source
 * to its ledgers, months and vouchers. Opening a new scope or picking other dates leads through
 * read() to fetch(), which empties the page, and then to acceptReply(), which validates before
 * anything is kept. The kept reply is shared: the levels in trail_ point into it instead of
 * copying it, and offsets_ holds one scroll position per level. After a period change the trail is
 * rebuilt by matching identities in the new reply. changed() turns this state into the row models,
 * so steps that alter the reply, trail or notice end by calling it.
 */
#include "final/question_bank/cash_bank/receipt_sources_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

using json::member;
using json::textIs;

namespace receipt_sources {

namespace {
// The sentence travels only in the exception; failureText() ignores it, so the page shows one
// general message.
[[noreturn]] void receiptSourcesFail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// Read from the UTF-8 text as it is: a year's tree holds thousands of amounts.
bool readsAsNumber(const Json& v) {
  // A JSON number is refused here: amounts must arrive as text.
  if (!v.is_string()) return false;
  const std::string& t = v.get_ref<const std::string&>();
  const char* b = t.data();
  const char* e = b + t.size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  // std::from_chars accepts a leading minus but not a plus, so " +12.50 " is first cut down to
  // "12.50".
  if (b < e && *b == '+') ++b;
  double d = 0;
  const auto [end, ec] = std::from_chars(b, e, d);
  // Blank text fails the first test and a value out of double's range the second. The last one
  // wants the whole text used: "1,200" stops at the comma and is refused.
  return b < e && ec == std::errc() && end == e;
}
bool nonEmptyText(const Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }
void amount(const Json& m) {
  if (!readsAsNumber(member(m, "amount"))) receiptSourcesFail("Missing receipt amount.");
}
// A list whose elements are all maps.
const Json& rows(const Json& m, const char* key) {
  // Callers test that the member is an array first; this adds only the check on its elements.
  const Json& list = member(m, key);
  for (const Json& e : list)
    if (!e.is_object()) throw FormatError(QStringLiteral("A receipt list holds something other than a map."));
  return list;
}
// The categories in reply order, then adjustments and transfers where they are maps. The pointers
// lead into `reply`, so they hold only while it lives unchanged.
std::vector<const Json*> sourcesOf(const Json& reply) {
  std::vector<const Json*> out;
  for (const Json& c : member(reply, "categories")) out.push_back(&c);
  for (const char* extra : {"adjustments", "transfers"})
    if (member(reply, extra).is_object()) out.push_back(&reply[extra]);
  return out;
}
// The mark makes a level that the new reply no longer has. buildDrill() shows such a level as its
// name with no activity, and openDrillRow() opens nothing from it.
Json missing(const Json& old) {
  Json copy = old;
  copy["_no_activity"] = true;
  return copy;
}
}  // namespace

// Throws FormatError unless the reply echoes the listing, company and both dates that were asked.
// This comes before the state is looked at, so an "unavailable" reply for another period is
// refused too.
void validate(const Json& reply, const QString& listingId, const QString& companyGuid, const FinalDateSelection& asked) {
  const Json& s = member(reply, "selections");
  if (!reply.is_object() || !textIs(reply, "question_id", listingId) || !s.is_object() || !textIs(s, "company_guid", companyGuid) ||
      !textIs(s, "from_date", asked.fromYmd) || !textIs(s, "to_date", asked.toYmd) || !member(reply, "tags").is_object() ||
      !member(reply, "field_info").is_object() || !json::oneOf(member(reply, "state"), {"available", "unavailable", "error"}))
    receiptSourcesFail("Receipt answer changed scope.");
  // The other two states need no total or tree, so nothing further is asked of them.
  if (!textIs(reply, "state", QStringLiteral("available"))) return;
  if (!readsAsNumber(member(reply, "total")) || !member(reply, "categories").is_array()) receiptSourcesFail("Missing receipt total.");
  rows(reply, "categories");
  // Adjustments and transfers pass the same checks as categories, because the same drill pages
  // open them. Every level down to the voucher needs its own amount.
  for (const Json* source : sourcesOf(reply)) {
    amount(*source);
    if (!member(*source, "label").is_string() || !member(*source, "ledgers").is_array()) receiptSourcesFail("Missing source.");
    for (const Json& ledger : rows(*source, "ledgers")) {
      amount(ledger);
      if (!member(ledger, "guid").is_string() || !member(ledger, "name").is_string() || !member(ledger, "months").is_array())
        receiptSourcesFail("Missing ledger.");
      for (const Json& month : rows(ledger, "months")) {
        amount(month);
        if (!member(month, "label").is_string() || !member(month, "vouchers").is_array()) receiptSourcesFail("Missing month.");
        for (const Json& v : rows(month, "vouchers")) {
          amount(v);
          // A voucher's guid must have text, since it is what the voucher view is opened with; its
          // number may be empty.
          if (!nonEmptyText(member(v, "guid")) || !member(v, "number").is_string() || !member(v, "date").is_string())
            receiptSourcesFail("Missing voucher.");
        }
      }
    }
  }
  // Only categories are drawn in the bar, so only they need a weight. It must be a whole number of
  // zero or more; a zero passes here and barSegments() leaves it out.
  for (const Json& c : reply["categories"]) {
    const Json& w = member(c, "chart_weight");
    if (!(w.is_number_integer() || w.is_number_unsigned()) || (w.is_number_integer() && w.get<std::int64_t>() < 0))
      receiptSourcesFail("Missing chart weight.");
  }
}

// Keeps what restoreTrail() matches on (a source's id, a ledger's guid, a month's label) and the
// names a vanished level is titled with. The amounts and the lists below are dropped, so a saved
// trail stays small and carries no figures of the old period.
Json savedLevel(const Json& level) {
  Json out = Json::object();
  for (const char* key : {"id", "guid", "name", "label"})
    if (level.is_object() && level.contains(key)) out[key] = level[key];
  return out;
}

// Finds the old levels again in the new reply. A lost source or ledger stays in the trail as a
// marked copy, while a lost month is left out with a notice. So an old trail of source, ledger and
// month comes back as three levels when all are found, as source and ledger plus the notice when
// the month is gone, and as source and marked ledger when the ledger is gone.
Rebuilt restoreTrail(const std::shared_ptr<const Json>& replyPtr, const std::vector<Json>& old) {
  Rebuilt r;
  if (old.empty() || !replyPtr) return r;
  const Json& reply = *replyPtr;
  // The level shares ownership of the whole reply while pointing at one node, so the node cannot
  // vanish under a page that still shows it.
  const auto at = [&](const Json& node) { return ReceiptLevel(replyPtr, &node); };
  const auto gone = [](const Json& level) { return std::make_shared<const Json>(missing(level)); };
  const Json* source = nullptr;
  for (const Json* s : sourcesOf(reply))
    if (json::equals(member(*s, "id"), member(old[0], "id")) && member(*s, "id").is_string()) {
      source = s;
      break;
    }
  r.trail.push_back(source ? at(*source) : gone(old[0]));
  if (old.size() < 2) return r;
  const Json* ledger = nullptr;
  if (source)
    for (const Json& l : member(*source, "ledgers"))
      if (member(l, "guid").is_string() && json::equals(member(l, "guid"), member(old[1], "guid"))) {
        ledger = &l;
        break;
      }
  r.trail.push_back(ledger ? at(*ledger) : gone(old[1]));
  // With the ledger gone there are no months to search, and its marked copy already tells the user
  // so.
  if (old.size() < 3 || !ledger) return r;
  for (const Json& m : member(*ledger, "months"))
    if (member(m, "label").is_string() && json::equals(member(m, "label"), member(old[2], "label"))) {
      r.trail.push_back(at(m));
      return r;
    }
  r.notice = kMonthGone;
  return r;
}

// A value that cannot be read counts as 0 for the compact text, while the exact text is made from
// the value itself. A non-zero amount whose compact text would equal that of zero, with or without
// a minus, is shown exactly even when the caller asked for compact.
Amount amountOf(const Json& value, bool exactAsked) {
  const double x = QbFields::number(value).value_or(0);
  Amount a{QbMoney::compact(x), QbMoney::exactText(value), exactAsked};
  const QString zero = QbMoney::compact(0.0);
  if (!exactAsked && x != 0 && (a.compact == zero || a.compact == QLatin1Char('-') + zero)) a.showExact = true;
  return a;
}

QString titleAt(int depth) {
  switch (depth) {
    case 0: return QStringLiteral("Cash & bank");
    case 1: return QStringLiteral("Sources");
    case 2: return QStringLiteral("Months");
    default: return QStringLiteral("Vouchers");
  }
}

// The index counts every category, also those left out, so a segment keeps the shade of its row on
// the main page. Weights 5, 0 and 3 give (0, 5) and (2, 3).
std::vector<std::pair<int, qint64>> barSegments(const Json& categories) {
  std::vector<std::pair<int, qint64>> out;
  int i = 0;
  for (const Json& c : categories) {
    const Json& w = member(c, "chart_weight");
    if ((w.is_number_integer() || w.is_number_unsigned()) && w.get<qint64>() > 0) out.emplace_back(i, w.get<qint64>());
    ++i;
  }
  return out;
}

bool stacked(double textScale, double width) { return width < 360 || 15 * textScale > 20; }

}  // namespace receipt_sources

QCoro::Task<void> ReceiptSourcesServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

ReceiptSourcesScreenState::ReceiptSourcesScreenState(QObject* parent)
    : ScreenState(parent),
      drillRows_(new KeyedListModel<ReceiptDrillRow>({{"key", &ReceiptDrillRow::key},
                                                      {"record", [](const ReceiptDrillRow& r) { return QVariant(r.record()); }}},
                                                     [](const ReceiptDrillRow& r) { return r.key; }, this)),
      mainBar_(new KeyedListModel<QVariantMap>({{"row", [](const QVariantMap& m) { return m; }}},
                                               [](const QVariantMap& m) { return m.value(QStringLiteral("shade")).toString(); }, this)),
      mainRows_(new KeyedListModel<QVariantMap>({{"row", [](const QVariantMap& m) { return m; }}},
                                                [](const QVariantMap& m) { return m.value(QStringLiteral("key")).toString(); }, this)) {
  setLogPrefix(QStringLiteral("[RECEIPT SOURCES] "));
}

ReceiptSourcesScreenState::~ReceiptSourcesScreenState() = default;


// Shown is set before the other open() runs, because that one returns early for an unchanged scope
// and close() has cleared the flag.
void ReceiptSourcesScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  setShown(true);
  open(Inputs{text(p, "listingId"), text(p, "companyGuid"), text(p, "companyName"), yearStartOr(text(p, "fromYmd")),
              dayOr(text(p, "toYmd")), routeOf(p.value(QString::fromLatin1(kCall)))});
}

// The comparison is with the dates last opened with, not with period_. Opening again with the same
// inputs therefore keeps the period the user has since chosen, and the trail. The company name and
// the route are taken over even then, as they do not change what is asked.
void ReceiptSourcesScreenState::open(Inputs in) {
  const bool same = opened_ && in.companyGuid == in_.companyGuid && in.listingId == in_.listingId && in.fromYmd == in_.fromYmd &&
                    in.toYmd == in_.toYmd;
  in_.companyName = in.companyName;
  in_.route = in.route;
  if (same) return;
  opened_ = true;
  in_ = std::move(in);
  period_ = FinalDateSelection{};
  period_.fromYmd = in_.fromYmd;
  period_.toYmd = in_.toYmd;
  // A new scope starts at the main page: levels of another company or listing must not be looked
  // for in it.
  read(false);
}

// preserve_ has to be set before reload(), since fetch() reads it to decide whether the trail is
// kept.
void ReceiptSourcesScreenState::read(bool preserveDrill) {
  preserve_ = preserveDrill;
  launchAndLog(reload(), QStringLiteral("[RECEIPT SOURCES] "));
}

// The dates come from period_, which change() moves, and not from the inputs. acceptReply() checks
// the reply against the same period_.
Json ReceiptSourcesScreenState::request() const {
  return Json{{"report_id", json::toStd(in_.listingId)},
              {"company_guid", json::toStd(in_.companyGuid)},
              {"from_date", json::toStd(period_.fromYmd)},
              {"to_date", json::toStd(period_.toYmd)}};
}

QCoro::Task<Json> ReceiptSourcesScreenState::fetch() {
  // The levels cut down to the keys a rebuild looks for: the saved trail, and the old trail this read rebuilds.
  std::vector<Json> kept;
  // The trail is empty when the read before this one brought no usable answer; the levels saved
  // then are used again. Example: a ledger is open, the next period is unavailable and the one
  // after is available, and the ledger page returns.
  if (preserve_) {
    if (trail_.empty()) kept = saved_;
    else
      for (const ReceiptLevel& level : trail_) kept.push_back(receipt_sources::savedLevel(*level));
  }
  // Two copies with different lives: old_ serves this read alone, while saved_ stays until a trail
  // has really been rebuilt, so it outlasts a failed read.
  saved_ = kept;
  old_ = std::move(kept);
  // Emptied before the call goes out, so that figures of the former period never stand under the
  // new dates. The levels had to be cut down above, before the trail is cleared here.
  reply_.reset();
  notice_.reset();
  trail_.clear();
  offsets_.clear();
  changed();
  auto job = cash_bank_inputs::businessQuestion(in_.route, request());
  co_return co_await std::move(job);
}

// Validation comes before reply_ is set. If it throws, reply_ stays empty as fetch() left it, and
// saved_ still holds the trail for the next read.
bool ReceiptSourcesScreenState::acceptReply(const Json& reply) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("Receipt answer changed scope."));
  receipt_sources::validate(reply, in_.listingId, in_.companyGuid, period_);
  reply_ = std::make_shared<const Json>(reply);
  if (!old_.empty() && textIs(reply, "state", QStringLiteral("available"))) {
    // Rebuilt from reply_, not from the argument, because the levels point into the reply and
    // share its ownership.
    receipt_sources::Rebuilt r = receipt_sources::restoreTrail(reply_, old_);
    trail_ = std::move(r.trail);
    // One offset per level keeps the two lists in step for back(). They start at the top, as the
    // old positions belonged to other lists.
    offsets_.assign(trail_.size(), 0.0);
    notice_ = std::move(r.notice);
    saved_.clear();
  }
  old_.clear();
  return true;
}

QString ReceiptSourcesScreenState::failureText(const std::exception&) { return QStringLiteral("Receipts could not load. Retry"); }

void ReceiptSourcesScreenState::choosePeriod(const QVariantMap& map) { change(finalSelectionFromMap(map)); }

// The selection is stored and shown even when both dates are the same, but only a moved date costs
// a new read. That read keeps the drill.
void ReceiptSourcesScreenState::change(const FinalDateSelection& chosen) {
  const bool same = chosen.fromYmd == period_.fromYmd && chosen.toYmd == period_.toYmd;
  period_ = chosen;
  changed();
  if (!same) read(true);
}

// For a row that belongs to no held reply: the copy becomes its own owner.
void ReceiptSourcesScreenState::openLevel(const Json& row, double offset) {
  if (!row.is_object()) return;
  const auto copy = std::make_shared<const Json>(row);
  openHeld(copy, *copy, offset);
}

// `row` must lie inside what `owner` keeps alive. `offset` is the scroll position of the list
// being left. `owner` may be a reference into trail_ itself, as from openDrillRow(), so it must
// not be used once the push has been made.
void ReceiptSourcesScreenState::openHeld(const std::shared_ptr<const Json>& owner, const Json& row, double offset) {
  if (!row.is_object()) return;
  offsets_.push_back(offset);
  // A source of a year can hold thousands of ledgers with their vouchers: the level points into its owner.
  trail_.push_back(owner.get() == &row ? owner : ReceiptLevel(owner, &row));
  notice_.reset();
  changed();
}

// Gives the scroll position of the list that comes back, or none on the main page. A source opened
// at 320 and a ledger at 40 leave offsets 320 and 40; the first step back returns 40, the second
// 320 and the third none.
std::optional<double> ReceiptSourcesScreenState::back() {
  if (trail_.empty()) return std::nullopt;
  const double offset = offsets_.empty() ? 0.0 : offsets_.back();
  if (!offsets_.empty()) offsets_.pop_back();
  trail_.pop_back();
  notice_.reset();
  changed();
  return offset;
}

// The reply and the trail stay, so opening the same scope again finds the page where it was.
void ReceiptSourcesScreenState::close() {
  dropRequest();
  infoOpen_ = false;
  setShown(false);
}

namespace {
QVariantMap amountFields(const receipt_sources::Amount& a) {
  return {{QStringLiteral("compact"), a.compact}, {QStringLiteral("exact"), a.exact}, {QStringLiteral("showExact"), a.showExact}};
}
QVariantMap rowOf(const QString& key, const QString& text, const QString& detail, const receipt_sources::Amount& a) {
  QVariantMap r = amountFields(a);
  r.insert(QStringLiteral("key"), key);
  r.insert(QStringLiteral("text"), text);
  r.insert(QStringLiteral("detail"), detail);
  return r;
}
// Ledgers carry a name, sources and months only need a label, so one call can title either kind of
// level.
QString nameOrLabel(const Json& level) {
  const QString name = json::textAt(level, "name");
  return OnbLedgerName::displayCase(name.isEmpty() ? json::textOf(level, "label") : name);
}
// Hyphens are taken out before formatting: a label such as "2024-04" would be passed on as
// "202404".
QString monthOf(const Json& level) {
  return OnbFmt::month(std::optional<QString>(json::textOf(level, "label").remove(QLatin1Char('-'))));
}
// The list a drill level shows: ledgers, months or vouchers.
const Json& drillList(const Json& level, int d) { return member(level, d == 1 ? "ledgers" : d == 2 ? "months" : "vouchers"); }
// Anything other than a true boolean, a missing part included, counts as not shown. buildMain()
// indexes the part directly only after this has answered true.
bool shownFlag(const Json& reply, const char* key) {
  const Json& v = member(member(reply, key), "show");
  return v.is_boolean() && v.get<bool>();
}
}  // namespace

// The order matters: the status is judged before the reply, and the reply before its state. Main
// or Drill thus implies an available, validated reply, and Drill also a trail with at least one
// level.
ReceiptSourcesScreenState::Body ReceiptSourcesScreenState::body() const {
  if (status() == Status::Loading || status() == Status::Idle) return Body::Loading;
  if (status() == Status::Failed || !reply_) return Body::Failed;
  if (!textIs(*reply_, "state", QStringLiteral("available"))) return Body::Unavailable;
  return trail_.empty() ? Body::Main : Body::Drill;
}

QString ReceiptSourcesScreenState::companyLine() const { return OnbLedgerName::displayCase(in_.companyName); }

QString ReceiptSourcesScreenState::unavailableText() const {
  // The first of the three keys that holds a string decides; the later ones are not looked at.
  if (reply_)
    for (const char* key : {"reason", "unavailable_reason", "message"})
      if (const Json& v = member(*reply_, key); v.is_string()) return json::textAt(*reply_, key);
  return QStringLiteral("Receipt information is unavailable for this period.");
}

ReceiptSourcesMain ReceiptSourcesScreenState::buildMain() const {
  if (!reply_ || body() != Body::Main) return {};
  const Json& r = *reply_;
  const Json& categories = member(r, "categories");
  const int n = int(categories.size());
  ReceiptSourcesMain out;
  // `count` is the number of all categories, not of the segments drawn, so bar and rows share one
  // scale of shades. barTotal adds up only the drawn weights.
  for (const auto& [i, w] : receipt_sources::barSegments(categories)) {
    out.bar << QVariantMap{{QStringLiteral("shade"), i}, {QStringLiteral("count"), n}, {QStringLiteral("weight"), double(w)}};
    out.barTotal += double(w);
  }
  int i = 0;
  for (const Json& c : categories) {
    QVariantMap row = rowOf(QStringLiteral("source-") + json::textOf(c, "id"), json::textOf(c, "label"), {},
                            receipt_sources::amountOf(member(c, "amount"), false));
    // The bare id goes back to openSource() on a tap; the row's key has a prefix and would not be
    // found.
    row.insert(QStringLiteral("id"), json::textOf(c, "id"));
    row.insert(QStringLiteral("shade"), i++);
    row.insert(QStringLiteral("count"), n);
    out.rows << row;
  }
  const receipt_sources::Amount total = receipt_sources::amountOf(member(r, "total"), false);
  const QString basis = json::textAt(r, "basis_note");
  out.basis = basis.isEmpty() ? QStringLiteral("Money received into your cash and bank accounts in this period.") : basis;
  out.total = total.compact;
  out.totalExact = total.exact;
  const auto apart = [&](const char* key, const QString& rowKey, bool exactAsked) {
    const receipt_sources::Amount a = receipt_sources::amountOf(member(r[key], "amount"), exactAsked);
    ReceiptSourceRow row;
    row.shown = true;
    row.key = rowKey;
    row.text = json::textOf(r[key], "label");
    row.compact = a.compact;
    row.exact = a.exact;
    row.showExact = a.showExact;
    return row;
  };
  // Adjustments show their exact amount and carry the negative mark; transfers follow the usual
  // compact rule.
  if (shownFlag(r, "adjustments")) {
    out.adjustments = apart("adjustments", QStringLiteral("source-adjustments"), true);
    out.adjustments.negative = true;
  }
  if (shownFlag(r, "transfers")) out.transfers = apart("transfers", QStringLiteral("source-transfers"), false);
  return out;
}

// Makes every row's record at once, unlike the model, which makes a record when it is asked for.
ReceiptDrillView ReceiptSourcesScreenState::drillView() const {
  ReceiptDrillView out{drillHead_, {}};
  if (drillHead_.depth > 0 && !drillHead_.noActivity)
    for (const ReceiptDrillRow& r : drillRows_->rows()) out.rows << r.record();
  return out;
}

void ReceiptSourcesScreenState::changed() {
  // Made once per change: the page binds a dozen of its parts to it.
  main_ = buildMain();
  const auto maps = [](const QVariantList& list) {
    std::vector<QVariantMap> out;
    for (const QVariant& v : list) out.push_back(v.toMap());
    return out;
  };
  mainBar_->setRows(maps(main_.bar));
  mainRows_->setRows(maps(main_.rows));
  // The head comes before the rows, because its depth and its no-activity flag decide whether
  // there are any.
  drillHead_ = buildDrill();
  // The rows are made when a delegate asks: a source of a thousand ledgers makes only those in sight.
  std::vector<ReceiptDrillRow> rows;
  if (drillHead_.depth > 0 && !drillHead_.noActivity) {
    const int d = depth();
    const Json& list = drillList(*trail_.back(), d);
    // Only the first level tells which source this is, and deeper rows need it for their amounts
    // and wording, so each row carries the id along.
    const QString source = json::textOf(*trail_.front(), "id");
    for (int i = 0; list.is_array() && i < int(list.size()); ++i)
      rows.push_back({QStringLiteral("drill-%1-%2").arg(d).arg(i), trail_.back(), d, i, source});
  }
  // Set even when empty, so leaving a drill clears its rows. The signal follows last, when head
  // and models agree.
  drillRows_->setRows(std::move(rows));
  emit frameChanged();
}

ReceiptSourcesDrill ReceiptSourcesScreenState::buildDrill() const {
  if (!reply_ || trail_.empty() || body() != Body::Drill) return {};
  const Json& level = *trail_.back();
  const int d = depth();
  ReceiptSourcesDrill out;
  out.depth = d;
  const Json& flag = member(level, "_no_activity");
  // Returns before any amount is read: a marked level was cut down to its identity and names and
  // has none.
  if (flag.is_boolean() && flag.get<bool>()) {
    out.noActivity = true;
    out.title = nameOrLabel(level);
    return out;
  }
  const QString source = json::textOf(*trail_.front(), "id");
  out.title = d >= 3 ? monthOf(level) : nameOrLabel(level);
  // On the voucher page, at depth 3, the total is shown exactly, like the vouchers under it; above
  // that it is compact where that does not hide it.
  const receipt_sources::Amount amount = receipt_sources::amountOf(member(level, "amount"), d >= 3);
  out.compact = amount.compact;
  out.exact = amount.exact;
  if (d >= 3) {
    // At this depth the trail is source, ledger, month, so the second entry is the ledger.
    out.ledger = OnbLedgerName::displayCase(json::textAt(*trail_[1], "name"));
    out.caption = source == u"transfers"     ? QStringLiteral("Amount transferred")
                  : source == u"adjustments" ? QStringLiteral("Deduction amount")
                                             : QStringLiteral("Amount from this source");
  }
  if (const Json& b = member(*reply_, "basis_note"); b.is_string()) {
    out.hasBasis = true;
    out.basis = json::textAt(*reply_, "basis_note");
  }
  if (notice_) {
    out.hasNote = true;
    out.note = *notice_;
  }
  return out;
}

// The row holds shared ownership of its level and finds its item by index, so it can still be read
// after the trail has moved on. An index outside the list gives an empty record.
QVariantMap ReceiptDrillRow::record() const {
  const Json& list = drillList(*level, depth);
  if (!list.is_array() || size_t(index) >= list.size()) return {};
  const Json& item = list[size_t(index)];
  const bool adjustments = source == u"adjustments";
  if (depth == 1)
    return rowOf(key, OnbLedgerName::displayCase(json::textAt(item, "name")), json::textOf(item, "group"),
                 receipt_sources::amountOf(member(item, "amount"), adjustments));
  if (depth == 2) {
    QVariantMap row = rowOf(key, monthOf(item), QStringLiteral("%1 vouchers").arg(json::textOf(item, "voucher_count")),
                            receipt_sources::amountOf(member(item, "amount"), adjustments));
    // Month rows of adjustments already show the exact figure, so it is not asked for a second
    // time below.
    row.insert(QStringLiteral("exactBelow"), !adjustments);
    return row;
  }
  const QString date = OnbFmt::date(std::optional<QString>(json::textAt(item, "date")));
  // A transfer voucher shows its date alone; other vouchers add the money received by the whole
  // voucher, which may differ from the part counted here.
  const QString detail = source == u"transfers" ? date
                                                : date + QStringLiteral("\nWhole voucher money received: ") +
                                                      OnbFmt::moneyText(member(item, "whole_voucher_money_received"), true);
  return rowOf(key, json::textOf(item, "type") + QStringLiteral(" · ") + json::textOf(item, "number"), detail,
               receipt_sources::amountOf(member(item, "amount"), true));
}

// Adjustments and transfers are found by their place in the reply, categories by their id. The
// pointer lives only as long as reply_, which is why openSource() hands reply_ on as the owner.
const Json* ReceiptSourcesScreenState::sourceOf(const QString& id) const {
  if (!reply_) return nullptr;
  if (id == u"adjustments" || id == u"transfers") {
    const Json& extra = member(*reply_, id == u"adjustments" ? "adjustments" : "transfers");
    return extra.is_object() ? &extra : nullptr;
  }
  for (const Json& c : member(*reply_, "categories"))
    if (json::textOf(c, "id") == id) return &c;
  return nullptr;
}

void ReceiptSourcesScreenState::openSource(const QString& id, double offset) {
  if (body() != Body::Main) return;
  if (const Json* s = sourceOf(id)) openHeld(reply_, *s, offset);
}

void ReceiptSourcesScreenState::openDrillRow(int index, double offset) {
  // A tap can arrive after a new read has emptied the trail. The Drill state guarantees a last
  // level to read below.
  if (body() != Body::Drill || index < 0) return;
  const Json& level = *trail_.back();
  const Json& flag = member(level, "_no_activity");
  if (flag.is_boolean() && flag.get<bool>()) return;
  const int d = depth();
  const Json& list = member(level, d == 1 ? "ledgers" : d == 2 ? "months" : "vouchers");
  if (!list.is_array() || size_t(index) >= list.size()) return;
  // A voucher opens in its own view and adds no level, so the trail ends at the month.
  if (d >= 3) openVoucher(list[size_t(index)]);
  else openHeld(trail_.back(), list[size_t(index)], offset);
}

// -1 says there was no level to leave; 0 could not, since it is a real scroll position.
double ReceiptSourcesScreenState::backStep() { return back().value_or(-1); }

void ReceiptSourcesScreenState::openVoucher(const Json& voucher) {
  VoucherDrilldownOptions options;
  // One call serves the whole drill: the voucher reads through the screen's own route.
  const CallRoutePtr route = orCloud(in_.route);
  options.snapshotRpc = route;
  options.load = voucherDetailsFromBooks(route);
  // The voucher may be ready after this page is gone or closed. The guarded pointer turns null in
  // the first case and isShown() answers the second, so nothing is presented over another page.
  QPointer<ReceiptSourcesScreenState> self(this);
  options.canPresent = [self] { return self && self->isShown(); };
  launchAndLog(services_->openVoucher(QPointer<QObject>(this), {in_.companyGuid, in_.companyName, json::textAt(voucher, "guid")},
                                      std::move(options)),
               QStringLiteral("[RECEIPT SOURCES] "));
}

// Without a reply there is nothing to explain, so the tap does nothing.
void ReceiptSourcesScreenState::info() {
  if (!reply_) return;
  infoOpen_ = true;
  emit infoChanged();
}
void ReceiptSourcesScreenState::closeInfo() {
  infoOpen_ = false;
  emit infoChanged();
}

QStringList ReceiptSourcesScreenState::infoParagraphs() const {
  return cash_bank_inputs::fieldInfoParagraphs(reply_.get(), {"meaning", "description", "explanation"});
}
