/*
 * Builds the requests for the two traded-margin services and checks each reply before a caller may
 * use it. A read takes its route, sends the ask's request, and passes the reply to a validate
 * function, which throws FormatError unless the reply repeats the scope that was asked for and has
 * the shape the question needs. Vouchers go through the same steps with a request of their own.
 * The largest check, for the sales-rate groups, hashes the top rows into a table so that each
 * group row can be matched without comparing it with all of them.
 */
#include "final/question_bank/traded_margin/traded_margin_api.h"

#include "core/errors.h"
#include "core/json_same_tree.h"
#include "core/reply_check.h"
#include "kits/qb/stock_movement_api.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

bool isMap(const Json* v) { return v && v->is_object(); }
bool isList(const Json* v) { return v && v->is_array(); }
bool absentOrNull(const Json* v) { return !v || v->is_null(); }

// The reply's member is the sent text; with nothing sent it is absent or null.
bool echoes(const Json& reply, const char* key, const std::optional<QString>& sent) {
  const Json* got = json::find(reply, key);
  // With nothing sent, a reply that carries a value is refused: an ask without a customer does not
  // accept an answer narrowed to one. An explicit null passes, as does a missing member.
  if (!sent) return absentOrNull(got);
  return got && json::textIs(*got, *sent);
}

}  // namespace

Json CustomerTradedMarginAsk::request() const {
  // Every inner pair starts with a text, so the JSON library builds an object from this list and
  // not an array of arrays.
  Json r{{"companyGuid", json::toStd(companyGuid)}, {"questionId", json::toStd(questionId)},
         {"fromDate", json::toStd(fromDate)},       {"toDate", json::toStd(toDate)}};
  // An optional that was not given is left out of the request altogether, never sent as null.
  if (customerGuid) r["customerGuid"] = json::toStd(*customerGuid);
  if (itemGuid) r["itemGuid"] = json::toStd(*itemGuid);
  if (previousFromDate) r["previousFromDate"] = json::toStd(*previousFromDate);
  if (previousToDate) r["previousToDate"] = json::toStd(*previousToDate);
  if (dimension) r["dimension"] = json::toStd(*dimension);
  if (limit) r["limit"] = *limit;
  return r;
}

// These ids decide which shape validate demands: a ranking must bring a summary map and a list of
// rows. An id missing from this list falls through to the last branch there, which asks for the
// summary alone.
bool CustomerTradedMarginApi::isRanking(const QString& id) {
  static const QStringList rankings{QStringLiteral("stock.margin_highest_profit"), QStringLiteral("stock.margin_lowest_profit"),
                                    QStringLiteral("stock.margin_highest_rate"),   QStringLiteral("stock.margin_lowest_rate"),
                                    QStringLiteral("stock.margin_losses"),         QStringLiteral("stock.margin_contribution"),
                                    QStringLiteral("stock.margin_concentration")};
  return rankings.contains(id);
}

// Ids listed here must be answered with both a previous and a current summary. The three id checks
// that stand before this one in validate take precedence over it.
bool CustomerTradedMarginApi::isComparison(const QString& id) {
  static const QStringList comparisons{
      QStringLiteral("stock.margin_period_comparison"),          QStringLiteral("stock.margin_percentage_change"),
      QStringLiteral("stock.margin_change_reasons"),             QStringLiteral("stock.margin_profit_rate_divergence"),
      QStringLiteral("stock.margin_selling_realisation_change"), QStringLiteral("stock.margin_charged_cost_change"),
      QStringLiteral("stock.margin_quantity_change")};
  return comparisons.contains(id);
}

namespace {

// A hash of a value that two values share whenever `json::equals` holds: a map's members added up in any
// order, a list's items in order, every number by the real it equals (as `json::equals` compares a real with
// an integer). Walked with an explicit stack, so a deep reply cannot exhaust the call stack; the stack is
// kept from one value to the next, as the groups check hashes tens of thousands of rows.
std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}

// A text's hash, eight bytes at a time: the rows' GUIDs and keys make most of what is hashed.
std::uint64_t textHash(std::string_view t) {
  // The length goes into the seed, so a text and the same text with zero bytes after it start from
  // different states, although their zero-filled tails look alike.
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ (t.size() * 0x100000001b3ULL);
  const char* p = t.data();
  std::size_t n = t.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    // Copied and not read through a cast pointer, as the text need not be aligned for an
    // eight-byte read.
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
  }
  // The last zero to seven bytes go into a zeroed word, so no byte past the text is read. A GUID
  // of 36 characters takes four rounds of the loop for 32 bytes and leaves four for here.
  std::uint64_t w = 0;
  std::memcpy(&w, p, n);
  h = (h ^ w) * 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 29);
}

// A member's key by its length and first eight bytes, which a short key holds in place: keys repeat in
// every row, and two keys alike there only share a hash.
std::uint64_t keyHash(const std::string& key) {
  // For example, "company_guid" and "company_name" are both twelve long and both begin with
  // "company_", so they hash alike. That costs at most an extra full comparison, never a wrong
  // match.
  std::uint64_t w = 0;
  std::memcpy(&w, key.data(), std::min<std::size_t>(key.size(), 8));
  return mix(w ^ (key.size() * 0x9e3779b97f4a7c15ULL));
}

std::uint64_t scalarHash(const Json& v) {
  if (v.is_string()) return textHash(v.get_ref<const std::string&>());
  if (v.is_number()) {
    // Through a double, 1 and 1.0 give the same bits and so the same hash. Large integers that
    // round to one double also share a hash, which the full comparison then tells apart.
    double d = v.get<double>();
    if (d == 0) d = 0;  // -0 equals 0
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return mix(bits ^ 0x2545f4914f6cdd1dULL);
  }
  if (v.is_boolean()) return v.get<bool>() ? 0x51ed27U : 0x7a3b19U;
  return std::uint64_t(v.type()) * 0x100000001b3ULL;
}

// Walks a value depth first and returns one hash for it. For {"a":[1]} the map is pushed, then the
// list; 1 is hashed in place and folded into the list, the list is popped and folded into the map,
// and the map's hash is returned. One object can hash many values in turn, but not from two
// threads at once, as the calls share the stack.
class ValueHasher {
 public:
  // The hash of every map and list is put together from its parts' hashes, children first.
  std::uint64_t operator()(const Json& root) {
    stack_.clear();
    stack_.push_back({&root});
    std::uint64_t done = 0;  // the hash of the value just finished
    bool finished = false;
    while (!stack_.empty()) {
      // This reference dies when the stack grows, so the frame must be fully updated before a
      // child is pushed, and not touched after it.
      Frame& f = stack_.back();
      const Json& v = *f.value;
      const bool object = v.is_object();
      if (finished) {
        // Fold the finished child into its parent.
        if (object)
          f.acc += mix(keyHash(v.get_ref<const Json::object_t&>().begin()[f.next - 1].first) * 31 + done);
        else
          f.acc = mix(f.acc * 0x100000001b3ULL + done);
        finished = false;
      }
      if (object || v.is_array()) {
        const std::size_t size = object ? v.get_ref<const Json::object_t&>().size() : v.get_ref<const Json::array_t&>().size();
        if (f.next < size) {
          const Json* child = object ? &v.get_ref<const Json::object_t&>().begin()[f.next].second : &v.get_ref<const Json::array_t&>()[f.next];
          // Must come before the push below, which may move the frame; without it the same child
          // would be visited again on return.
          ++f.next;
          if (child->is_object() || child->is_array()) {
            stack_.push_back({child});
          } else {
            done = scalarHash(*child);
            finished = true;
          }
          continue;
        }
        // The two constants keep an empty map and an empty list apart, as both reach this line
        // with a zero sum and a zero size.
        done = mix(f.acc ^ (object ? 0x6a09e667f3bcc909ULL : 0xbb67ae8584caa73bULL) ^ size);
      } else {
        // Reached only when the root itself is a scalar, since scalar children are hashed in place
        // and never pushed.
        done = scalarHash(v);
      }
      stack_.pop_back();
      // Tells the next round that done belongs to a child of the frame now on top. After the root
      // there is no parent, and the loop ends.
      finished = !stack_.empty();
    }
    return done;
  }

 private:
  struct Frame {
    const Json* value;
    std::size_t next = 0;  // the next child to visit
    std::uint64_t acc = 0;
  };
  std::vector<Frame> stack_;
};

// Rows by their hash in one flat table (open addressing, linear probing): tens of thousands of top rows,
// each looked up once, without a node of its own.
class RowsByHash {
 public:
  // The table takes a power of two at least twice n, so ten rows get 32 slots and no rows get 16.
  // At least half the slots thus stay free, which is what ends the probing in add and any. No more
  // than n rows may be added, as the table never grows.
  explicit RowsByHash(std::size_t n) {
    std::size_t cap = 16;
    while (cap < n * 2) cap <<= 1;
    slots_.assign(cap, 0);
    rows_.reserve(n);
  }
  void add(std::uint64_t hash, const Json* row) {
    rows_.push_back({hash, row});
    // The mask stands in for a remainder because the size is a power of two. With 16 slots, a hash
    // ending in hex F starts at slot 15 and, if that is taken, wraps round to slot 0.
    std::size_t i = hash & (slots_.size() - 1);
    while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
    // Taken after the push, so the first row is stored as 1 and 0 keeps meaning free.
    slots_[i] = std::uint32_t(rows_.size());
  }
  // Whether some row of the hash satisfies `same`.
  template <class Same>
  bool any(std::uint64_t hash, const Same& same) const {
    for (std::size_t i = hash & (slots_.size() - 1); slots_[i]; i = (i + 1) & (slots_.size() - 1)) {
      const Row& r = rows_[slots_[i] - 1];
      // Rows of different hashes can lie in one run of slots, so the whole hash is compared before
      // the costly test. An equal hash alone is not a match, and the search goes on when the test
      // fails.
      if (r.hash == hash && same(*r.row)) return true;
    }
    return false;
  }

 private:
  struct Row {
    std::uint64_t hash;
    const Json* row;
  };
  std::vector<std::uint32_t> slots_;  // a row's place plus one; 0 is free
  std::vector<Row> rows_;
};

// The reply's window, found once for every row's selection.
struct Window {
  // These point into the reply, which must outlive the window. A member the reply lacks is null
  // here, and sameWindow then refuses every selection.
  const Json *company, *from, *to;
  explicit Window(const Json& reply)
      : company(json::find(reply, "company_guid")), from(json::find(reply, "from_date")), to(json::find(reply, "to_date")) {}
};

bool sameWindow(const Json& selection, const Window& window) {
  const std::pair<const char*, const Json*> keys[] = {{"company_guid", window.company}, {"from_date", window.from}, {"to_date", window.to}};
  for (const auto& [key, b] : keys) {
    const Json* a = json::find(selection, key);
    // A member missing on either side counts as a mismatch, so two absent dates do not pass as
    // equal.
    if (!a || !b || !json::equals(*a, *b)) return false;
  }
  return true;
}

bool memberEquals(const Json& a, const char* ka, const Json& b, const char* kb) {
  const Json* x = json::find(a, ka);
  const Json* y = json::find(b, kb);
  return x && y && json::equals(*x, *y);
}

// The sales-rate groups: every row's selection names its row in the reply's window, and every group row is
// one of the top rows.
bool validRateGroups(const Json& reply) {
  static const std::set<std::string> states{"available",
                                            "benchmarks_unavailable",
                                            "history_unavailable",
                                            "incomplete_sales_population",
                                            "unresolved_identity",
                                            "unresolved_customer_population",
                                            "company_comparison_only"};
  const Json* rows = json::find(reply, "rows");
  const Json* groups = json::find(reply, "groups");
  const Json* dimension = json::find(reply, "dimension");
  const Json* state = json::find(reply, "state");
  // The order matters: each pointer is tested before it is read, and the state must be one of the
  // listed texts. A state that reports something unavailable still has to bring the summary, the
  // rows and the groups, though both lists may be empty.
  if (!isMap(json::find(reply, "summary")) || !isList(rows) || !isList(groups) || !dimension || !dimension->is_string() ||
      !state || !state->is_string() || !states.count(state->get<std::string>()))
    return false;
  const std::string dim = dimension->get<std::string>();
  if (dim != "items" && dim != "customers" && dim != "bills") return false;
  // The top rows by hash; a group row is then compared in full only with the rows of its hash.
  const Window window(reply);
  ValueHasher hash;
  // Sized by the row count, as the loop below adds each row at most once. The table holds pointers
  // into the reply's own rows.
  RowsByHash top(rows->size());
  std::vector<std::pair<const Json*, const Json*>> pending;  // the deep comparisons' stack
  for (const Json& row : *rows) {
    if (!row.is_object()) return false;
    const Json* selection = json::find(row, "selection");
    if (!isMap(selection) || !sameWindow(*selection, window)) return false;
    // The dimension decides what a row's selection must name: its item, its customer (which the
    // row itself calls ledger_guid), or its voucher together with its item, as one bill may hold
    // several items.
    if (dim == "items" && !memberEquals(*selection, "item_guid", row, "item_guid")) return false;
    if (dim == "customers" && !memberEquals(*selection, "customer_guid", row, "ledger_guid")) return false;
    if (dim == "bills" &&
        (!memberEquals(*selection, "voucher_guid", row, "voucher_guid") || !memberEquals(*selection, "item_guid", row, "item_guid")))
      return false;
    top.add(hash(row), &row);
  }
  for (const Json& group : *groups) {
    if (!group.is_object()) return false;
    const Json* members = json::find(group, "rows");
    const Json* label = json::find(group, "label");
    const Json* id = json::find(group, "id");
    if (!isList(members) || !label || !label->is_string() || !id || !id->is_string()) return false;
    const std::string g = id->get<std::string>();
    if (g != "high_sales_low_margin" && g != "low_sales_high_margin" && g != "other") return false;
    for (const Json& row : *members) {
      if (!row.is_object()) return false;
      const Json* selection = json::find(row, "selection");
      if (!isMap(selection) || !sameWindow(*selection, window)) return false;
      // The same hasher serves both sides, so a group row finds its top row even when its members
      // come in another order. A matched row has the content of a row already checked, so the
      // checks by dimension are not repeated here.
      if (!top.any(hash(row), [&](const Json& t) { return json::sameTree(t, row, pending); })) return false;
    }
  }
  return true;
}

}  // namespace

void CustomerTradedMarginApi::validate(const Json& reply, const CustomerTradedMarginAsk& ask) {
  // Each call of this throws, so the lines after a failed test can rely on what the test
  // established.
  const auto fail = [] { throw FormatError(QStringLiteral("Margin selection does not match.")); };
  if (!reply.is_object() || !echoes(reply, "company_guid", ask.companyGuid) || !echoes(reply, "question_id", ask.questionId) ||
      !echoes(reply, "from_date", ask.fromDate) || !echoes(reply, "to_date", ask.toDate) ||
      !echoes(reply, "customer_guid", ask.customerGuid) || !echoes(reply, "item_guid", ask.itemGuid))
    fail();
  // These three are compared only when they were sent. Unlike the customer and the item above, a
  // value the reply adds by itself is accepted, for example previous dates when the ask named
  // none.
  if ((ask.previousFromDate && !echoes(reply, "previous_from_date", ask.previousFromDate)) ||
      (ask.previousToDate && !echoes(reply, "previous_to_date", ask.previousToDate)) ||
      (ask.dimension && !echoes(reply, "dimension", ask.dimension)))
    fail();
  // Each kind of question must bring the parts it is shown from. Ids named here or in the two
  // lists have their own demands, the reconciliation needing only its rows; all other ids need a
  // summary map.
  if (ask.questionId == QLatin1String("stock.margin_sales_rate_groups")) {
    if (!validRateGroups(reply)) fail();
  } else if (ask.questionId == QLatin1String("stock.margin_monthly_trend")) {
    if (!isMap(json::find(reply, "selected")) || !isList(json::find(reply, "periods")) || !isMap(json::find(reply, "charts"))) fail();
  } else if (isComparison(ask.questionId)) {
    if (!isMap(json::find(reply, "previous_summary")) || !isMap(json::find(reply, "current_summary"))) fail();
  } else if (ask.questionId == QLatin1String("stock.margin_reconciliation")) {
    if (!isList(json::find(reply, "rows"))) fail();
  } else if (isRanking(ask.questionId)) {
    if (!isMap(json::find(reply, "summary")) || !isList(json::find(reply, "rows"))) fail();
  } else if (!isMap(json::find(reply, "summary"))) {
    fail();
  }
}

Json CustomerTradedMarginApi::voucherRequest(const QString& companyGuid, const std::optional<QString>& customerGuid,
                                             const QString& fromDate, const QString& itemGuid, const QString& toDate,
                                             const QString& voucherGuid) {
  // The question id is fixed: whichever margin question led to the voucher, it is requested under
  // the bills question.
  Json r{{"questionId", "stock.customer_traded_margin_bills"}, {"companyGuid", json::toStd(companyGuid)},
         {"itemGuid", json::toStd(itemGuid)},                  {"voucherGuid", json::toStd(voucherGuid)},
         {"fromDate", json::toStd(fromDate)},                  {"toDate", json::toStd(toDate)}};
  if (customerGuid) r["customerGuid"] = json::toStd(*customerGuid);
  return r;
}

void CustomerTradedMarginApi::validateVoucher(const Json& reply, const Json& request) {
  const auto fail = [] { throw FormatError(QStringLiteral("Voucher selection does not match.")); };
  if (!reply.is_object()) fail();
  const std::pair<const char*, const char*> echoed[] = {
      {"company_guid", "companyGuid"}, {"item_guid", "itemGuid"}, {"from_date", "fromDate"}, {"to_date", "toDate"}};
  // The reply is held against the request that was sent, not against the caller's arguments.
  // Reading with at relies on voucherRequest having set all four keys, as it throws on a missing
  // one.
  for (const auto& [got, sent] : echoed)
    if (json::member(reply, got) != request.at(sent)) fail();
  const Json* customer = json::find(reply, "customer_guid");
  // With a customer in the request the reply must name the same one; without, the reply's customer
  // must be absent or null.
  if (request.contains("customerGuid") ? !(customer && *customer == request.at("customerGuid")) : !absentOrNull(customer)) fail();
  const Json* voucher = json::find(reply, "voucher");
  // The scope above only shows that the right question was answered. The voucher must also carry
  // the requested GUID and company itself, or another voucher could be opened in its place.
  if (!isMap(voucher) || json::member(*voucher, "company_guid") != request.at("companyGuid") ||
      json::member(*voucher, "voucher_guid") != request.at("voucherGuid"))
    fail();
}

QCoro::Task<void> CustomerTradedMarginApi::admitVoucher(QString companyGuid, std::optional<QString> customerGuid, QString fromDate,
                                                        QString itemGuid, QString toDate, QString voucherGuid) const {
  const CallRoutePtr route = orCloud(rpc_);
  const Json request = voucherRequest(companyGuid, customerGuid, fromDate, itemGuid, toDate, voucherGuid);
  const Json reply = co_await route->call(kVoucherCallName, request);
  // The reply serves only for this check and is then dropped. Finishing without an exception is
  // the admission; a refusal reaches the caller as a FormatError from the await.
  validateVoucher(reply, request);
}

// Passes the call on as it stands, even when there is none, since the other API chooses the cloud
// route for itself at each read.
TradedMarginApi CustomerTradedMarginApi::shared() const { return TradedMarginApi(rpc_); }

QCoro::Task<Json> CustomerTradedMarginApi::read(CustomerTradedMarginAsk ask) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  Json reply = co_await route->call(kCallName, ask.request());
  validate(reply, ask);
  co_return reply;
}

// The trend and the single answer are separate calls that take the same request, so this choice
// and the trend branch in validate must stay in step.
QString TradedMarginAsk::callName() const { return trend ? TradedMarginApi::kTrendCallName : TradedMarginApi::kCallName; }

Json TradedMarginAsk::request() const {
  return Json{{"companyGuid", json::toStd(companyGuid)}, {"itemGuid", json::toStd(itemGuid)}, {"fromDate", json::toStd(fromDate)},
              {"toDate", json::toStd(toDate)}, {"periodMode", yearToDate ? "year_to_date" : "selected"}};
}

void TradedMarginApi::validate(const Json& reply, const TradedMarginAsk& ask) {
  const auto fail = [] { throw FormatError(QStringLiteral("Margin answer scope does not match.")); };
  if (!reply.is_object() || !echoes(reply, "company_guid", ask.companyGuid) || !echoes(reply, "item_guid", ask.itemGuid) ||
      !echoes(reply, "to_date", ask.toDate))
    fail();
  // In year-to-date mode the service may set the start itself: an ask from June can be answered
  // from April. The start is then not compared, but it must still be a text, so callers have a
  // period to show.
  if (!ask.yearToDate && !echoes(reply, "from_date", ask.fromDate)) fail();
  const Json* from = json::find(reply, "from_date");
  if (!from || !from->is_string()) fail();
  // A trend must bring its list of periods, even if empty; any other answer must bring a state
  // text.
  if (ask.trend ? !isList(json::find(reply, "periods")) : !(json::find(reply, "state") && json::find(reply, "state")->is_string()))
    fail();
}

QCoro::Task<Json> TradedMarginApi::read(TradedMarginAsk ask) const {
  const CallRoutePtr route = orCloud(rpc_);
  Json reply = co_await route->call(ask.callName(), ask.request());
  validate(reply, ask);
  co_return reply;
}

QCoro::Task<Json> TradedMarginApi::read(QString companyGuid, QString fromDate, QString itemGuid, QString toDate, bool trend,
                                        bool yearToDate) const {
  TradedMarginAsk ask{std::move(companyGuid), std::move(fromDate), std::move(itemGuid), std::move(toDate), trend, yearToDate};
  auto job = read(std::move(ask));
  co_return co_await std::move(job);
}

QCoro::Task<Json> TradedMarginApi::items(QString companyGuid, QString fromDate, QString toDate) const {
  // This reader lives in the coroutine's frame, so it stays alive until the awaited job has
  // finished.
  const StockMovementApi movement(rpc_);  // no call stays no call: the reader's own default carries it
  auto job = movement.read(std::move(companyGuid), std::move(fromDate), std::move(toDate));
  co_return co_await std::move(job);
}

Json TradedMarginApi::voucherRequest(const QString& companyGuid, const QString& fromDate, const QString& itemGuid,
                                     const QString& toDate, const QString& voucherGuid) {
  return Json{{"companyGuid", json::toStd(companyGuid)}, {"itemGuid", json::toStd(itemGuid)}, {"fromDate", json::toStd(fromDate)},
              {"toDate", json::toStd(toDate)}, {"voucherGuid", json::toStd(voucherGuid)}};
}

void TradedMarginApi::validateVoucher(const Json& reply, const Json& request) {
  // A missing member gives false here, so it ends in the same FormatError as a wrong value.
  const auto same = [&](const char* got, const char* sent) {
    const Json* v = json::find(reply, got);
    return v && *v == request.at(sent);
  };
  if (!reply.is_object() || !same("company_guid", "companyGuid") || !same("item_guid", "itemGuid") ||
      !same("from_date", "fromDate") || !same("to_date", "toDate"))
    throw FormatError(QStringLiteral("Margin voucher scope does not match."));
  const Json* voucher = json::find(reply, "voucher");
  // Tests the voucher's own identity besides the scope, just as the customer version does.
  if (!isMap(voucher) || json::member(*voucher, "voucher_guid") != request.at("voucherGuid") ||
      json::member(*voucher, "company_guid") != request.at("companyGuid"))
    throw FormatError(QStringLiteral("Margin voucher scope does not match."));
}

QCoro::Task<Json> TradedMarginApi::voucher(QString companyGuid, QString fromDate, QString itemGuid, QString toDate,
                                           QString voucherGuid) const {
  const CallRoutePtr route = orCloud(rpc_);
  const Json request = voucherRequest(companyGuid, fromDate, itemGuid, toDate, voucherGuid);
  const Json reply = co_await route->call(kVoucherCallName, request);
  validateVoucher(reply, request);
  // Unlike admitVoucher, this returns the checked reply, so a caller can use the voucher's data
  // without a second call.
  co_return reply;
}

QCoro::Task<std::optional<VoucherDetail>> TradedMarginApi::voucherDetail(UniversalVoucherRequest request) const {
  // Without a call this goes to the voucher service's own fromDb and not to the cloud route that
  // the other reads fall back on.
  if (!rpc_) {
    auto job = VoucherDetailService::instance().fromDb(std::move(request));
    co_return co_await std::move(job);
  }
  const CallRoutePtr route = rpc_;
  const Json reply = co_await route->call(QStringLiteral("getVoucherDetail"), VoucherDetailService::params(request));
  // The request is moved only in the branch above, which returns, so it is still whole here after
  // the await.
  co_return VoucherDetailService::fromPayload(reply, request);
}
