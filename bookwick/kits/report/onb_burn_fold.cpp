// The burn repository's read of a window: its rows walked once, then folded into sections.
#include "kits/report/onb_burn_repository.h"
#include "kits/report/onb_burn_rows.h"

#include "core/errors.h"
#include "core/json.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_runway_host.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <unordered_map>

using onb_burn_rows::guidOf;
using onb_burn_rows::numberOf;

namespace {

// Whether a text holds fewer than `n` characters, without converting a plain one.
bool shortText(const std::string& utf8, qsizetype n) {
  if (utf8.size() < size_t(n)) return true;
  if (std::all_of(utf8.begin(), utf8.end(), [](unsigned char c) { return c < 0x80; })) return false;
  return json::toQString(utf8).size() < n;
}

const char* const kWindowRowsSql =
    "SELECT v.voucher_guid vg, v.date d, vle.ledger_guid lg,        vle.ledger_name ln, vle.amount a FROM "
    "voucher_ledger_entries vle JOIN vouchers v ON v.voucher_guid = vle.voucher_guid               AND v.company_guid = "
    "vle.company_guid WHERE vle.company_guid = ?   AND substr(v.date, 1, 8) >= ? AND substr(v.date, 1, 8) <= ?   AND "
    "v.is_deleted = 0 AND v.is_cancelled = 0 AND v.is_optional = 0";
const char* const kOpeningSql = "SELECT ledger_guid g, opening_balance ob FROM ledgers WHERE company_guid = ? AND ledger_guid IN (";

const QStringList& predefinedGroups() {
  static const QStringList names{
      QStringLiteral("Sundry Creditors"), QStringLiteral("Sundry Debtors"), QStringLiteral("Direct Expenses"),
      QStringLiteral("Indirect Expenses"), QStringLiteral("Purchase Accounts"), QStringLiteral("Sales Accounts"),
      QStringLiteral("Direct Incomes"), QStringLiteral("Indirect Incomes"), QStringLiteral("Current Liabilities"),
      QStringLiteral("Current Assets"), QStringLiteral("Duties & Taxes"), QStringLiteral("Provisions"),
      QStringLiteral("Fixed Assets"), QStringLiteral("Investments"), QStringLiteral("Loans (Liability)"),
      QStringLiteral("Secured Loans"), QStringLiteral("Unsecured Loans"), QStringLiteral("Capital Account"),
      QStringLiteral("Suspense A/c"), QStringLiteral("Loans & Advances (Asset)"), QStringLiteral("Deposits (Asset)"),
      QStringLiteral("Misc. Expenses (ASSET)"), QStringLiteral("Branch / Divisions")};
  return names;
}

bool isExpenseKey(const QString& k) { return k == u"Direct Expenses" || k == u"Indirect Expenses"; }

OnbBurnUnit leaf(const QString& name, double amount) { return {name, amount, {}, false, std::nullopt}; }

// Units under one name, in first-seen order of the names.
struct Buckets {
  std::vector<QString> order;
  std::map<QString, std::vector<OnbBurnUnit>> units;
  std::map<QString, QString> titles;
  void add(const QString& key, OnbBurnUnit u, const QString& title = {}) {
    if (!units.count(key)) {
      order.push_back(key);
      titles[key] = title;
    }
    units[key].push_back(std::move(u));
  }
};

OnbBurnUnit headOf(const QString& name, std::vector<OnbBurnUnit> children) {
  OnbBurnUnit u{name, 0, {}, false, std::nullopt};
  for (const OnbBurnUnit& c : children) u.amount += c.amount;
  OnbBurnRepository::sortByAmount(children);
  u.children = std::move(children);
  return u;
}

// What a window's rows say before any attribution: the money out and in of cash and bank per voucher, each
// paid ledger's sum (creditors apart) and the net out per day.
struct WindowWalk {
  OnbAmounts creditors, direct;
  std::map<QString, double> dayOut;
  qint64 outflowVouchers = 0;
  double moneyOut = 0;
  double transfers = 0;
};

// The columns the walk reads, found in one scan of a row's members.
struct RowColumns {
  const Json* vg = nullptr;
  const Json* d = nullptr;
  const Json* lg = nullptr;
  const Json* a = nullptr;
};

RowColumns columnsOf(const Json& row) {
  RowColumns c;
  for (const auto& [key, value] : row.get_ref<const Json::object_t&>()) {
    const std::string_view k(key);
    const Json** slot = k == "vg" ? &c.vg : k == "lg" ? &c.lg : k == "a" ? &c.a : k == "d" ? &c.d : nullptr;
    if (slot && !*slot) *slot = &value;  // the first of a key, as a lookup finds it
  }
  return c;
}

struct WalkLedger {
  const OnbBurnLed* led = nullptr;
  QString guid;
  bool creditor = false;
  double paid = 0;  // summed here, handed to the creditors or the direct heads once
  bool met = false;
};
enum class WalkRead : uint8_t { ok, missing, wrongKind };
struct WalkLine {
  WalkLedger* ledger = nullptr;
  double amount = 0;
  WalkRead amountRead = WalkRead::ok;
};
struct WalkVoucher {
  uint32_t rows = 0;
  std::string_view day;  // its first row's date, kept in the arena
  WalkRead dayRead = WalkRead::ok;
};

// The read rows summed voucher by voucher: money out of cash and bank, by day and by the ledgers it went to.
// `lines` is laid out voucher by voucher first when a voucher's rows were not side by side.
WindowWalk sumWindowVouchers(std::vector<WalkLine>& lines, const std::vector<uint32_t>& voucherOf,
                             const std::vector<WalkVoucher>& vouchers, bool together) {
  const auto amountOf = [](const WalkLine& line) {
    if (line.amountRead == WalkRead::missing) throw FormatError(QStringLiteral("A books row has no amount."));
    if (line.amountRead == WalkRead::wrongKind)
      throw FormatError(QStringLiteral("A books row has an amount of the wrong kind."));
    return line.amount;
  };
  std::vector<size_t> starts(vouchers.size() + 1, 0);
  for (size_t v = 0; v < vouchers.size(); ++v) starts[v + 1] = starts[v] + vouchers[v].rows;
  // Rows by voucher, vouchers in the order first met: as they came when they came so.
  if (!together) {
    std::vector<WalkLine> laid(lines.size());
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < lines.size(); ++i) laid[next[voucherOf[i]]++] = lines[i];
    lines.swap(laid);
  }
  WindowWalk f;
  std::unordered_map<std::string_view, double> byDay;
  std::vector<WalkLedger*> paidOrder;
  for (size_t v = 0; v < vouchers.size(); ++v) {
    const std::span<const WalkLine> voucher(lines.data() + starts[v], vouchers[v].rows);
    double out = 0, in = 0;
    for (const WalkLine& line : voucher) {
      if (!line.ledger || !line.ledger->led->isCashOrBank) continue;
      const double a = amountOf(line);
      if (a > 0)
        out += a;
      else
        in += -a;
    }
    if (out <= 0) continue;
    if (vouchers[v].dayRead == WalkRead::wrongKind)
      throw FormatError(QStringLiteral("A books row has a column of the wrong kind."));
    if (vouchers[v].dayRead == WalkRead::missing) throw FormatError(QStringLiteral("A voucher has no date."));
    byDay[vouchers[v].day] += out - in;
    for (const WalkLine& line : voucher) {
      if (!line.ledger || line.ledger->led->isCashOrBank) continue;
      const double a = amountOf(line);
      WalkLedger* l = line.ledger;
      if (!l->met) l->met = true, paidOrder.push_back(l);
      l->paid += -a;
    }
    ++f.outflowVouchers;
    f.moneyOut += out;
    f.transfers += in;
  }
  for (const WalkLedger* l : paidOrder) (l->creditor ? f.creditors : f.direct).add(l->guid, l->paid);
  // By the day's first eight characters, as the cells read them.
  for (const auto& [day, amount] : byDay) f.dayOut[json::toQString(std::string(day)).left(8)] += amount;
  return f;
}

// Reads the rows (booleans as the reply sent them) in one pass, emptying each as soon as it is read: a row's
// memory is freed while it is still at hand, not in a second pass over memory gone cold (tens of thousands of
// rows take longer to free than to read). Each refusal is the one a reading in three passes would give:
// every GUID, then every ledger, then voucher by voucher.
WindowWalk walkWindow(std::vector<Json>& rows, const OnbLedgerMap& ledgers) {
  // The walk's own lists are kept for the next read on this thread: a month of payments needs a few
  // megabytes of them, and fresh pages cost more to touch than the walk itself. All are sized before the
  // first row is freed: a large request among thousands of small freed blocks makes the allocator gather
  // them all first.
  static thread_local std::vector<WalkLine> lines;
  static thread_local std::vector<uint32_t> voucherOf;
  static thread_local std::vector<WalkVoucher> vouchers;
  static thread_local std::vector<std::string_view> voucherKeys;
  // Voucher GUID to its place: open addressing over a power of two at least twice the rows, each slot the
  // voucher's place plus one (0 free) beside its hash.
  static thread_local std::vector<std::pair<uint32_t, uint32_t>> table;
  // Texts kept past their rows (voucher GUIDs, days, ledger GUIDs) are copied once each into one arena.
  static thread_local std::vector<std::byte> arenaSpace;
  if (arenaSpace.size() < rows.size() * 24 + 1024) arenaSpace.resize(rows.size() * 24 + 1024);
  std::pmr::monotonic_buffer_resource arena(arenaSpace.data(), arenaSpace.size());
  const auto keep = [&](std::string_view t) {
    char* at = static_cast<char*>(arena.allocate(std::max<size_t>(t.size(), 1), 1));
    std::memcpy(at, t.data(), t.size());
    return std::string_view(at, t.size());
  };
  std::pmr::unordered_map<std::string_view, WalkLedger> byText(&arena);
  lines.assign(rows.size(), WalkLine{});
  voucherOf.resize(rows.size());
  vouchers.clear();
  vouchers.reserve(rows.size());
  voucherKeys.clear();
  voucherKeys.reserve(rows.size());
  size_t tableSize = 16;
  while (tableSize < 2 * rows.size()) tableSize *= 2;
  table.assign(tableSize, {});
  const auto voucherFor = [&](std::string_view text, bool& added) -> uint32_t {
    const uint32_t h = uint32_t(std::hash<std::string_view>{}(text));
    for (size_t at = h & (tableSize - 1);; at = (at + 1) & (tableSize - 1)) {
      auto& [hash, place] = table[at];
      if (place == 0) {
        hash = h;
        place = uint32_t(vouchers.size()) + 1;
        voucherKeys.push_back(keep(text));
        added = true;
        return place - 1;
      }
      if (hash == h && voucherKeys[place - 1] == text) {
        added = false;
        return place - 1;
      }
    }
  };
  std::optional<size_t> badLedger;  // the first row whose ledger is of the wrong kind, refused after the GUIDs
  bool together = true;             // every voucher's rows side by side, in the order first met
  std::string_view last;
  for (size_t i = 0; i < rows.size(); ++i) {
    Json& r = rows[i];
    if (!r.is_object()) throw FormatError(QStringLiteral("A books row has no GUID."));
    const RowColumns c = columnsOf(r);
    if (!c.vg || !c.vg->is_string()) throw FormatError(QStringLiteral("A books row has no GUID."));
    const std::string_view text(c.vg->get_ref<const std::string&>());
    if (i > 0 && text == last) {
      voucherOf[i] = voucherOf[i - 1];
    } else {
      bool added = false;
      voucherOf[i] = voucherFor(text, added);
      if (added) {
        WalkVoucher v;
        if (c.d && !c.d->is_null() && !c.d->is_string())
          v.dayRead = WalkRead::wrongKind;
        else if (!c.d || c.d->is_null() || shortText(c.d->get_ref<const std::string&>(), 8))
          v.dayRead = WalkRead::missing;
        else
          v.day = keep(c.d->get_ref<const std::string&>());
        vouchers.push_back(v);
      } else {
        together = false;
      }
      last = voucherKeys[voucherOf[i]];
    }
    ++vouchers[voucherOf[i]].rows;
    WalkLine& line = lines[i];
    if (c.lg && !c.lg->is_null()) {
      if (!c.lg->is_string()) {
        if (!badLedger) badLedger = i;
      } else {
        const std::string_view lg(c.lg->get_ref<const std::string&>());
        auto at = byText.find(lg);
        if (at == byText.end()) {
          at = byText.emplace(keep(lg), WalkLedger{}).first;
          at->second.guid = json::toQString(std::string(lg));
          at->second.led = ledgers.find(at->second.guid);
          at->second.creditor = at->second.led && at->second.led->has(QStringLiteral("Sundry Creditors"));
        }
        line.ledger = at->second.led ? &at->second : nullptr;
      }
    }
    if (line.ledger) {
      if (!c.a || c.a->is_null()) {
        line.amountRead = WalkRead::missing;
      } else if (c.a->is_number()) {
        line.amount = c.a->get<double>();
      } else if (c.a->is_boolean()) {
        line.amount = c.a->get<bool>() ? 1 : 0;  // as the books' copy keeps one
      } else {
        bool ok = false;
        if (c.a->is_string()) line.amount = json::toQString(c.a->get_ref<const std::string&>()).toDouble(&ok);
        if (!ok) line.amountRead = WalkRead::wrongKind;
      }
    }
    // The members first: an object left with members is freed through a heap copy of them.
    r.get_ref<Json::object_t&>().clear();
    r = Json();
  }
  if (badLedger) throw FormatError(QStringLiteral("A books row has a column of the wrong kind."));
  return sumWindowVouchers(lines, voucherOf, vouchers, together);
}

// The units of a window's payments as they are placed, section by section, before they are folded.
struct BurnLists {
  std::vector<OnbBurnUnit> operating, finance, withdrawals, assets, parked, suppliers;
  Buckets expenseHeads, assetHeads;
  std::vector<OnbBurnUnit>& listOf(OnbBurnSectionId id) {
    switch (id) {
      case OnbBurnSectionId::operating:
        return operating;
      case OnbBurnSectionId::finance:
        return finance;
      case OnbBurnSectionId::withdrawals:
        return withdrawals;
      case OnbBurnSectionId::assets:
        return assets;
      case OnbBurnSectionId::parked:
        break;
    }
    return parked;
  }
};

QString burnLedgerName(const OnbLedgerMap& ledgers, const QString& g) {
  const OnbBurnLed* l = ledgers.find(g);
  return l ? l->name : QString();
}

// Creditors paid in the window whose bills name the head they were for.
void placeHeadedCreditors(BurnLists& placed, const std::vector<QString>& headed,
                          const std::map<QString, std::optional<QString>>& heads, const OnbAmounts& creditors,
                          const OnbLedgerMap& ledgers) {
  for (const QString& g : headed) {
    const QString& h = *heads.at(g);
    const OnbBurnLed* head = ledgers.find(h);
    OnbBurnUnit u = leaf(burnLedgerName(ledgers, g), creditors.value(g));
    const QString key = head ? head->primaryKey : QString();
    if (!head)
      placed.operating.push_back(std::move(u));
    else if (key == u"Purchase Accounts")
      placed.suppliers.push_back(std::move(u));
    else if (isExpenseKey(key))
      placed.expenseHeads.add(h, std::move(u), head->name);
    else if (key == u"Fixed Assets")
      placed.assetHeads.add(h, std::move(u), head->name);
    else if (key == u"Investments") {
      OnbBurnUnit p = leaf(burnLedgerName(ledgers, g), creditors.value(g));
      p.children.push_back(leaf(head->name, creditors.value(g)));
      placed.parked.push_back(std::move(p));
    } else
      placed.operating.push_back(std::move(u));
  }
}

void placeDirectPayments(BurnLists& placed, const OnbAmounts& direct, const OnbLedgerMap& ledgers) {
  // Direct payments: user groups under operating gather by group; the rest stand alone.
  Buckets byParent;
  std::vector<QString> standalone;
  for (const QString& g : direct.order) {
    const double a = direct.value(g);
    if (std::fabs(a) < 0.005) continue;
    const OnbBurnLed* l = ledgers.find(g);
    if (OnbBurnRepository::directSection(*l) == OnbBurnSectionId::operating && !isExpenseKey(l->primaryKey) &&
        l->parentGuid && !l->parentKey.isEmpty() && !predefinedGroups().contains(l->parentKey))
      byParent.add(*l->parentGuid, leaf(g, a), l->parentName);
    else
      standalone.push_back(g);
  }
  for (const QString& p : byParent.order) {
    const std::vector<OnbBurnUnit>& members = byParent.units[p];
    if (members.size() == 1) {
      standalone.push_back(members.front().name);  // the ledger GUID, kept in the name until placed
      continue;
    }
    std::vector<OnbBurnUnit> children;
    for (const OnbBurnUnit& m : members) children.push_back(leaf(burnLedgerName(ledgers, m.name), m.amount));
    placed.operating.push_back(headOf(byParent.titles[p], std::move(children)));
  }
  for (const QString& g : standalone) {
    const OnbBurnLed* l = ledgers.find(g);
    const double a = direct.value(g);
    switch (OnbBurnRepository::directSection(*l)) {
      case OnbBurnSectionId::assets:
        placed.assetHeads.add(g, leaf(QStringLiteral("Paid direct"), a), l->name);
        break;
      case OnbBurnSectionId::parked:
        placed.parked.push_back(leaf(l->name, a));
        break;
      case OnbBurnSectionId::withdrawals:
        placed.withdrawals.push_back(leaf(l->name, a));
        break;
      case OnbBurnSectionId::finance:
        placed.finance.push_back(leaf(l->name, a));
        break;
      case OnbBurnSectionId::operating:
        if (isExpenseKey(l->primaryKey)) {
          placed.expenseHeads.add(g, leaf(QStringLiteral("Paid direct"), a), l->name);
        } else {
          OnbBurnUnit u = leaf(l->name, a);
          u.unnamed = l->primaryKey == u"Suspense A/c";
          placed.operating.push_back(std::move(u));
        }
        break;
    }
  }
  for (const QString& h : placed.expenseHeads.order)
    placed.operating.push_back(headOf(placed.expenseHeads.titles[h], placed.expenseHeads.units[h]));
  for (const QString& h : placed.assetHeads.order)
    placed.assets.push_back(headOf(placed.assetHeads.titles[h], placed.assetHeads.units[h]));
}

void placeSettlementLines(BurnLists& placed, const std::vector<OnbSettlementLine>& settled) {
  // Settlement lines: by section, then head, in first-seen order.
  std::vector<std::pair<OnbBurnSectionId, Buckets>> settledBy;
  for (const OnbSettlementLine& line : settled) {
    if (line.head == u"Suppliers") {
      placed.suppliers.push_back(leaf(line.name, line.amount));
      continue;
    }
    auto it = std::find_if(settledBy.begin(), settledBy.end(), [&](const auto& x) { return x.first == line.section; });
    if (it == settledBy.end()) {
      settledBy.emplace_back(line.section, Buckets{});
      it = settledBy.end() - 1;
    }
    it->second.add(line.head, leaf(line.name, line.amount), line.head);
  }
  for (auto& [section, buckets] : settledBy) {
    std::vector<OnbBurnUnit>& list = placed.listOf(section);
    for (const QString& head : buckets.order) {
      std::vector<OnbBurnUnit>& entries = buckets.units[head];
      double sum = 0;
      for (const OnbBurnUnit& e : entries) sum += e.amount;
      auto same = std::find_if(list.begin(), list.end(), [&](const OnbBurnUnit& u) { return u.name == head; });
      if (same == list.end()) {
        OnbBurnUnit u{head, sum, entries, false, std::nullopt};
        list.push_back(std::move(u));
        continue;
      }
      if (same->children.empty()) same->children.push_back(leaf(QStringLiteral("Paid direct"), same->amount));
      same->amount += sum;
      for (OnbBurnUnit& e : entries) same->children.push_back(std::move(e));
    }
  }
}

// The creditors no bill names a head for; those that match nothing come back as "Other payments".
std::optional<OnbBurnUnit> placeCarriedCreditors(BurnLists& placed, const std::vector<QString>& unheaded,
                                                 const OnbAmounts& creditors, const std::map<QString, double>& opening,
                                                 const OnbLedgerMap& ledgers) {
  // Carried creditors by their group, the rest to the suppliers; unmatched ones to "Other payments".
  Buckets carriedBy;
  std::vector<OnbBurnUnit> unmatched;
  for (const QString& g : unheaded) {
    const OnbBurnLed* l = ledgers.find(g);
    OnbBurnUnit u = leaf(l->name, creditors.value(g));
    const auto ob = opening.find(g);
    if (ob == opening.end() || ob->second <= 0.5) {
      unmatched.push_back(std::move(u));
      continue;
    }
    if (!l->parentKey.isEmpty() && l->parentKey != u"Sundry Creditors" && !l->parentName.isEmpty())
      carriedBy.add(l->parentName, std::move(u), l->parentName);
    else
      placed.suppliers.push_back(std::move(u));
  }
  for (const QString& b : carriedBy.order) placed.operating.push_back(headOf(b, carriedBy.units[b]));
  if (!placed.suppliers.empty())
    placed.operating.push_back(headOf(QStringLiteral("Suppliers"), std::move(placed.suppliers)));
  std::optional<OnbBurnUnit> otherPayments;
  if (!unmatched.empty()) {
    otherPayments = headOf(QStringLiteral("Other payments"), std::move(unmatched));
    otherPayments->note = QStringLiteral("not matched to any bill or expense in the books");
  }
  return otherPayments;
}

void addBurnSections(OnbBurnRepository::Fold& f, BurnLists& placed, std::optional<OnbBurnUnit> otherPayments,
                     const OnbLedgerMap& ledgers) {
  const auto section = [&](OnbBurnSectionId id, std::vector<OnbBurnUnit> units) {
    if (units.empty()) return;
    double total = 0;
    for (const OnbBurnUnit& u : units) total += u.amount;
    f.sections.push_back({id, onbBurnSectionTitle(id), total, std::move(units)});
  };
  std::vector<OnbBurnUnit> op = OnbBurnRepository::stemFold(placed.operating, ledgers);
  OnbBurnRepository::sortByAmount(op);
  op = OnbBurnRepository::club(op);
  if (otherPayments) op.push_back(std::move(*otherPayments));
  section(OnbBurnSectionId::operating, std::move(op));
  for (auto [id, list] :
       {std::pair{OnbBurnSectionId::finance, &placed.finance},
        std::pair{OnbBurnSectionId::withdrawals, &placed.withdrawals},
        std::pair{OnbBurnSectionId::assets, &placed.assets}, std::pair{OnbBurnSectionId::parked, &placed.parked}}) {
    std::vector<OnbBurnUnit> units = OnbBurnRepository::stemFold(*list, ledgers);
    OnbBurnRepository::sortByAmount(units);
    section(id, std::move(units));
  }
}

}  // namespace

QCoro::Task<OnbBurnRepository::Fold> OnbBurnRepository::fold(QString companyGuid, QString fromYmd, QString toYmd,
                                                             std::shared_ptr<const OnbLedgerMap> ledgers) const {
  const auto db = db_;
  auto read = db->rawRows(QString::fromLatin1(kWindowRowsSql),
                          Json::array({json::toStd(companyGuid), json::toStd(fromYmd), json::toStd(toYmd)}));
  std::vector<Json> rows = co_await std::move(read);
  WindowWalk walked = walkWindow(rows, *ledgers);
  rows = {};
  Fold f;
  f.outflowVouchers = walked.outflowVouchers;
  f.moneyOut = walked.moneyOut;
  f.transfers = walked.transfers;
  OnbAmounts& creditors = walked.creditors;
  OnbAmounts& direct = walked.direct;
  const std::map<QString, double>& dayOut = walked.dayOut;

  auto dissolving = dissolveSettlement(companyGuid, fromYmd, toYmd, creditors, direct, ledgers);
  const std::vector<OnbSettlementLine> settled = co_await std::move(dissolving);
  std::vector<QString> paidCreditors;
  for (const QString& g : creditors.order)
    if (std::fabs(creditors.value(g)) > 0.004) paidCreditors.push_back(g);
  auto heading = headsForPayments(companyGuid, fromYmd, toYmd, paidCreditors, creditors, ledgers);
  const std::map<QString, std::optional<QString>> heads = co_await std::move(heading);
  std::vector<QString> headed, unheaded;
  for (const QString& g : paidCreditors) (heads.at(g) ? headed : unheaded).push_back(g);
  // Opening balances of the unheaded: those carried from before the window settle older dues.
  std::map<QString, double> opening;
  if (!unheaded.empty()) {
    auto obRead = chunked(QString::fromLatin1(kOpeningSql), QStringLiteral(")"), companyGuid, unheaded, Json::array());
    for (const Json& r : co_await std::move(obRead))
      opening[guidOf(r, "g")] = std::fabs(numberOf(r, "ob", true).value_or(0));
  }

  BurnLists placed;
  placeHeadedCreditors(placed, headed, heads, creditors, *ledgers);
  placeDirectPayments(placed, direct, *ledgers);
  placeSettlementLines(placed, settled);
  std::optional<OnbBurnUnit> otherPayments = placeCarriedCreditors(placed, unheaded, creditors, opening, *ledgers);
  addBurnSections(f, placed, std::move(otherPayments), *ledgers);
  f.cells = cells(fromYmd, toYmd, dayOut);
  f.spanDays = span(fromYmd, toYmd);
  f.cellsAreDays = f.spanDays < 32;
  for (const auto& [day, amount] : dayOut)
    if (std::fabs(amount) > 0.005) ++f.activeDays;
  f.totalBurn = f.moneyOut - f.transfers;
  co_return f;
}
