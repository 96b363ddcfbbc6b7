/*
 * Answers sales, purchase and income reads by walking one company's books index for a period and
 * shaping the sums into JSON. A request passes through a route handler, which fetches the index
 * from a shared cache by company, then a reply builder that checks the request, finds the ledgers
 * it covers and adds up their lines. Bad input goes to refuse, while many requests for a ledger or
 * group of the wrong kind get a reply marked unavailable. Totals are taken over the whole period
 * before any page is cut, so paging does not change them. The builders only read the index, and
 * the pointers they hold into it are good only while the caller keeps its shared pointer.
 */
#include "standins/cloud/ingest/revenue_snapshot_routes.h"
#include "standins/cloud/ingest/revenue_books.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <mutex>
#include <set>
#include <unordered_map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cloud_standin {

namespace {

using namespace revenue_books;

// Takes six digits with no dash, so "202404" gives "Apr 2024". std::stoi reads base ten, which
// keeps "08" and "09" from being taken as octal.
std::string monthLabel(const std::string& yyyymm) {
  return QDate(std::stoi(yyyymm.substr(0, 4)), std::stoi(yyyymm.substr(4, 2)), 1).toString(QStringLiteral("MMM yyyy")).toStdString();
}

// Every month of the period, yyyyMM.
std::vector<std::string> monthsOf(const std::string& from, const std::string& to) {
  // Compares year and month only, so a period ending early in a month still includes that month:
  // 20240115 to 20240310 gives 202401, 202402 and 202403. Comparing the text works because the
  // digits have a fixed width.
  std::vector<std::string> out;
  for (QDate d = dateOf(from.substr(0, 6) + "01"); ymdOf(d).substr(0, 6) <= to.substr(0, 6); d = d.addMonths(1))
    out.push_back(ymdOf(d).substr(0, 6));
  return out;
}

// A point a month of a side's net (`sign` 1: credits up, -1: debits up).
Json monthChart(const std::vector<Line>& lines, const std::string& from, const std::string& to, int sign) {
  // Only months with lines get an entry here. The loop over monthsOf below reads with operator[],
  // which yields zero for a quiet month, so the chart has no gaps.
  std::map<std::string, Paise> byMonth;
  for (const Line& l : lines) byMonth[l.day.substr(0, 6)] += sign * l.net();
  Json chart = Json::array();
  for (const std::string& m : monthsOf(from, to))
    chart.push_back({{"key", m.substr(0, 4) + "-" + m.substr(4, 2)}, {"label", monthLabel(m)}, {"value", moneyText(byMonth[m])}});
  return chart;
}

// What a group or ledger read starts from: the period and its echo.
struct Ask {
  // Both dates are kept as year-first digit text, which is why they can be compared and cut with
  // substr without parsing.
  std::string company, from, to;
  Json selections;
};

// Shared by the ledger and group reads. idKey names the guid field that must be present, and the
// same name is used in the echo, so a ledger read echoes ledger_guid and a group read echoes
// group_guid.
Ask askOf(const Json& body, const char* idKey) {
  Ask a;
  a.company = textAt(body, "company_guid");
  a.from = day(body, "from_date");
  a.to = day(body, "to_date");
  // Text order is date order here. Equal dates pass, giving a period of one day.
  if (a.to < a.from) refuse("to_date is before from_date");
  if (textAt(body, idKey).empty()) refuse(std::string(idKey) + " is required");
  a.selections = Json{{"company_guid", a.company}, {idKey, textAt(body, idKey)}, {"from_date", a.from}, {"to_date", a.to}};
  return a;
}

// --- one sales or purchase ledger ------------------------------------------------------------------------

Json ledgerSnapshot(const BooksIndex& x, const Json& body, bool purchase) {
  // One builder serves both sides; purchase picks the root group, the words in the reply and the
  // sign of the net.
  const Ask a = askOf(body, "ledger_guid");
  const Company& c = *x.company;
  const char* root = purchase ? kPurchase : kSales;
  const std::string rootName = c.rootNamed(root);
  const Member* l = c.ledgerByGuid(textAt(body, "ledger_guid"));
  const std::string word = purchase ? "purchase" : "sales";
  Json reply{{"page_id", "ledger." + word + ".snapshot"}, {"selections", a.selections}};
  // The null test must come first because the last test reads l->parent. An unknown ledger, a
  // company without this root group and a ledger filed elsewhere all get the same unavailable
  // reply, still with its selections.
  if (!l || rootName.empty() || !c.model->under(l->parent, rootName)) {
    reply["state"] = "unavailable";
    reply["reason"] = std::string("This ledger is not under ") + root + ".";
    return reply;
  }
  const std::vector<Line> lines = x.lines(a.from, a.to, {l});
  // Both sides are summed separately so the reply can show them beside the net. Credits of 1000
  // and debits of 200 give net sales of 800, or a net purchase of -800.
  Paise credit = 0, debit = 0;
  for (const Line& x : lines) {
    credit += x.credit;
    debit += x.debit;
  }
  reply["state"] = "available";
  reply["identity"] = {{"company_guid", a.company}, {"ledger_guid", l->guid}, {"kind", word}, {"root_group", root},
                       {"ledger_name", l->name}};
  Json summary{{purchase ? "net_purchase" : "net_sales", moneyText(purchase ? debit - credit : credit - debit)},
               {"period_credit", moneyText(credit)}, {"period_debit", moneyText(debit)}};
  if (purchase) summary["basis"] = "Debits less credits on this ledger in the period, as booked.";
  reply["summary"] = std::move(summary);
  // The sign matches the net in the summary: a purchase ledger's debits must plot upwards, so its
  // nets are flipped.
  reply["chart"] = monthChart(lines, a.from, a.to, purchase ? -1 : 1);
  // Keys are dotted paths into this reply, so the first one has to make the same net_purchase or
  // net_sales choice as the summary above.
  reply["field_info"] = {{"summary." + std::string(purchase ? "net_purchase" : "net_sales"),
                          "Credits less debits of this ledger in the period; no opening balance."},
                         {"summary.period_credit", "What the ledger was credited with in the period."},
                         {"summary.period_debit", "What the ledger was debited with: returns, journals and corrections."},
                         {"chart", "The net of each month of the period."}};
  return reply;
}

// --- the root groups -------------------------------------------------------------------------------------

struct Root {
  std::string name, guid;
};

// Leaves guid empty when the company has no such root group or no guid is recorded for it. Callers
// therefore test the guid alone before using the result.
Root rootOf(const Company& c, const char* root) {
  Root r;
  r.name = c.rootNamed(root);
  const auto g = c.groupGuid.find(r.name);
  if (!r.name.empty() && g != c.groupGuid.end()) r.guid = g->second;
  return r;
}

// Keeps the page_id and selections of the normal group reply, so a caller can match the answer to
// its request even when there is nothing to show.
Json unavailableGroup(const Ask& a, bool purchase, const char* root) {
  return Json{{"page_id", std::string("group.") + (purchase ? "purchase" : "sales") + ".snapshot"},
              {"selections", a.selections},
              {"state", "unavailable"},
              {"reason", std::string("This is not the ") + root + " group of this company."}};
}

// The chart's buckets: a day up to 31 days, a week (from the period's first day) up to 92, else a month.
struct Bucket {
  // One of "day", "week" or "month"; keyOf treats whatever is not day or week as a month.
  std::string kind;
  // Returns the key of the bucket holding day d, which must not be before from. Day and week keys
  // are full dates and month keys are six digits. Weeks start on the period's first day, not on a
  // fixed weekday.
  std::string keyOf(const std::string& d, const std::string& from) const {
    if (kind == "day") return d;
    // Integer division drops the days past a full week. From 20240401, the day 20240410 is 9 days
    // on, 9 / 7 * 7 is 7, and the key is 20240408.
    if (kind == "week") return ymdOf(dateOf(from).addDays(dateOf(from).daysTo(dateOf(d)) / 7 * 7));
    return d.substr(0, 6);
  }
};

Json bucketChart(const std::map<std::string, Paise>& byDay, const std::string& from, const std::string& to) {
  // Both ends count, hence the added one: 1 to 30 April is 30 days and charts by day, while April
  // to June is 91 days and charts by week.
  const std::int64_t days = dateOf(from).daysTo(dateOf(to)) + 1;
  const Bucket b{days <= 31 ? "day" : days <= 92 ? "week" : "month"};
  // Filled with zeros for the whole period before amounts are added, so a bucket without activity
  // still gets a point.
  std::map<std::string, Paise> byKey;
  if (b.kind == "month") {
    for (const std::string& m : monthsOf(from, to)) byKey[m] = 0;
  } else {
    // Stepping by 7 from the first day lands on the same dates keyOf computes, so amounts fall
    // into the buckets made here. The last week may be cut short by the end of the period.
    for (QDate d = dateOf(from); d <= dateOf(to); d = d.addDays(b.kind == "day" ? 1 : 7)) byKey[b.keyOf(ymdOf(d), from)] = 0;
  }
  for (const auto& [d, p] : byDay) byKey[b.keyOf(d, from)] += p;
  Json chart = Json::array();
  // The map walks its keys in text order, which is date order because keys of one kind have the
  // same width.
  for (const auto& [k, p] : byKey) {
    std::string key = k, label;
    if (b.kind == "month") {
      // Only month keys gain a dash, as in "2024-04", to agree with monthChart. Day and week keys
      // go out as they are.
      key = k.substr(0, 4) + "-" + k.substr(4, 2);
      label = monthLabel(k);
    } else {
      label = (b.kind == "week" ? "Week of " : "") + dateOf(k).toString(QStringLiteral("dd MMM")).toStdString();
    }
    chart.push_back({{"key", key}, {"label", label}, {"value", moneyText(p)}});
  }
  // The bucket kind travels with the points because the caller reports it as chart_bucket.
  return Json{{"chart", std::move(chart)}, {"bucket", b.kind}};
}

// Works in two passes: first the lines on the sales ledgers give gross, returns and the chart,
// then the vouchers found there are opened again for tax, other lines and the party's amount.
Json salesGroupSnapshot(const BooksIndex& x, const Json& body) {
  const Ask a = askOf(body, "group_guid");
  const Company& c = *x.company;
  const Root root = rootOf(c, kSales);
  // Only the root group itself is accepted; the guid of a group beneath it gets the unavailable
  // reply. The empty test keeps a missing root from matching.
  if (root.guid.empty() || root.guid != textAt(body, "group_guid")) return unavailableGroup(a, false, kSales);
  const std::vector<const Member*> members = c.under(root.name);
  const std::vector<Line> lines = x.lines(a.from, a.to, members);
  // Invoices and credit notes: their Sales Accounts lines, then every line of them.
  std::set<std::string> invoices, notes;
  // gross and returns both normally come out positive, so the net is gross less returns.
  Paise gross = 0, returns = 0;
  std::map<std::string, Paise> byDay;
  for (const Line& l : lines) {
    // Sets keep a voucher once however many sales lines it has, so the bill count is of invoices
    // and not of lines.
    if (l.cls == "sales") {
      gross += l.net();
      invoices.insert(l.voucher);
    } else if (l.cls == "credit_note") {
      // A credit note debits the sales ledger, so its net is negative and subtracting it makes
      // returns grow: a note of 200 adds 200.
      returns -= l.net();
      notes.insert(l.voucher);
    } else {
      // Lines of other voucher classes, such as journals, are left out of the totals and of the
      // chart. The purchase group differs: it counts them as a component of their own.
      continue;
    }
    // Adds the signed net, so credit notes pull a day down and the chart's points add up to gross
    // less returns.
    byDay[l.day] += l.net();
  }
  std::set<std::string> both = invoices;
  both.insert(notes.begin(), notes.end());
  // Flags are looked up by ledger number, which spares a name comparison for each line of each
  // voucher.
  const std::vector<char> sales = x.flags(members);
  // Take an invoice that debits the party 1180 and credits sales 1000 and a duty ledger 180. Gross
  // gets 1000 from the first pass, gst gets 180 and invoiceValue gets 1180. A credit note runs
  // through the same code with the signs turned round.
  Paise gst = 0, other = 0, invoiceValue = 0;
  for (const std::string& key : both) {
    const BooksIndex::IndexedVoucher* v = x.voucher(key);
    if (!v) continue;
    for (const BooksIndex::IndexedLine& l : v->lines) {
      // These lines are already in gross or returns; counting them again would put the sale itself
      // under other adjustments.
      if (sales[l.ledger]) continue;
      const std::string& ledger = x.names[l.ledger];
      const Paise net = l.credit - l.debit;
      // The party test comes before the duty test, so the party's own line never lands in gst or
      // other.
      if (ledger == v->party) {
        invoiceValue -= net;  // the party is debited with the invoice
        continue;
      }
      // A ledger that has no master by this name gets an empty parent and so counts as an other
      // adjustment, not as tax.
      const auto m = c.byName.find(ledger);
      const std::string parent = m == c.byName.end() ? std::string() : m->second->parent;
      (!parent.empty() && c.model->under(parent, kDuties) ? gst : other) += net;
    }
  }
  const Json chart = bucketChart(byDay, a.from, a.to);
  Json labels{{"net_sales", "Net sales"}, {"gross_sales", "Gross sales"}, {"returns", "Sales returns"}, {"gst", "GST"},
              {"other_invoice_adjustments", "Other invoice adjustments"}, {"invoice_value", "Invoice value"},
              {"bills", "Bills"}};
  return Json{{"page_id", "group.sales.snapshot"},
              {"selections", a.selections},
              {"state", "available"},
              {"identity", {{"company_guid", a.company}, {"group_guid", root.guid}, {"kind", "sales_group"},
                            {"root_group", kSales}, {"group_name", root.name}}},
              {"summary",
               {{"net_sales", moneyText(gross - returns)},
                {"gross_sales", moneyText(gross)},
                {"returns", moneyText(returns)},
                {"gst", moneyText(gst)},
                {"other_invoice_adjustments", moneyText(other)},
                {"invoice_value", moneyText(invoiceValue)},
                {"bills", std::int64_t(invoices.size())},
                {"basis", "Sales invoices less credit notes on the ledgers under Sales Accounts, before GST."},
                {"labels", labels},
                {"chart", chart["chart"]},
                {"chart_bucket", chart["bucket"]},
                {"info",
                 {{"net_sales", "Gross sales less sales returns."},
                  {"gross_sales", "What sales invoices credited to the ledgers under Sales Accounts."},
                  {"returns", "What credit notes debited to the ledgers under Sales Accounts."},
                  {"gst", "The duty ledgers' lines on those invoices and credit notes."},
                  {"other_invoice_adjustments", "Their other lines: freight, discounts, rounding."},
                  {"invoice_value", "What the parties were billed, less what credit notes gave back."},
                  {"bills", "The number of sales invoices in the period."},
                  {"chart", "Net sales of each day, week or month of the period."}}}}}};
}

// Counts every line on the purchase ledgers whatever its voucher class, then splits the same net
// two ways: by kind of entry and by ledger.
Json purchaseGroupSnapshot(const BooksIndex& x, const Json& body) {
  const Ask a = askOf(body, "group_guid");
  const Company& c = *x.company;
  const Root root = rootOf(c, kPurchase);
  if (root.guid.empty() || root.guid != textAt(body, "group_guid")) return unavailableGroup(a, true, kPurchase);
  const std::vector<const Member*> members = c.under(root.name);
  const std::vector<Line> lines = x.lines(a.from, a.to, members);
  Paise credit = 0, debit = 0, purchases = 0, returns = 0, other = 0;
  std::map<std::string, Paise> byLedger;
  for (const Line& l : lines) {
    credit += l.credit;
    debit += l.debit;
    // Subtracting the net turns debits positive. On the next line the voucher class picks one of
    // three sums: purchases of 1000, returns of -200 and other entries of 50 together make the net
    // of 850.
    byLedger[l.ledger] -= l.net();
    (l.cls == "purchase" ? purchases : l.cls == "debit_note" ? returns : other) -= l.net();
  }
  Json components = Json::array();
  // The order here must match the labels array below, since the loop pairs them by position and
  // its count is fixed at three.
  const std::pair<const char*, Paise> parts[] = {{"purchases", purchases}, {"returns", returns}, {"other", other}};
  const char* labels[] = {"Purchase invoices", "Purchase returns", "Journals and other entries"};
  // value keeps the sign so the components still add up; display_amount drops it, so returns of
  // -200 are shown as 200.
  for (int i = 0; i < 3; ++i)
    components.push_back({{"key", parts[i].first}, {"label", labels[i]}, {"value", moneyText(parts[i].second)},
                          {"display_amount", moneyText(std::llabs(parts[i].second))}});
  Json ledgers = Json::array();
  // Goes through the members and not the booked lines, so a ledger without activity is listed with
  // zero. Sums are matched by ledger name.
  for (const Member* m : members)
    ledgers.push_back({{"ledger_guid", m->guid}, {"ledger_name", m->name}, {"value", moneyText(byLedger[m->name])}});
  // The chart and field_info sit at the top level here, whereas the sales group reply carries its
  // chart and info inside summary.
  return Json{{"page_id", "group.purchase.snapshot"},
              {"selections", a.selections},
              {"state", "available"},
              {"identity", {{"company_guid", a.company}, {"group_guid", root.guid}, {"kind", "purchase_group"},
                            {"root_group", kPurchase}, {"group_name", root.name}}},
              {"summary",
               {{"net_purchase", moneyText(debit - credit)},
                {"period_credit", moneyText(credit)},
                {"period_debit", moneyText(debit)},
                {"basis", "Debits less credits on the ledgers under Purchase Accounts in the period, as booked."},
                {"components", std::move(components)},
                {"ledger_count", std::int64_t(members.size())}}},
              {"chart", monthChart(lines, a.from, a.to, -1)},
              {"ledgers", std::move(ledgers)},
              {"field_info",
               {{"summary.net_purchase", "Debits less credits of every ledger under Purchase Accounts; no opening balance."},
                {"summary.components", "Purchase invoices, less debit notes, and every other entry."},
                {"chart", "The net purchases of each month of the period."}}}};
}

// Lists the guids the snapshot reads can be asked for. It takes no period, so a ledger appears
// whether or not it has entries.
Json directory(const BooksIndex& x, const Json& body, bool purchase) {
  const std::string company = textAt(body, "company_guid");
  const Company& c = *x.company;
  const char* rootWord = purchase ? kPurchase : kSales;
  const Root root = rootOf(c, rootWord);
  Json rows = Json::array();
  // Without a root guid there is nothing to file the ledgers under, so the answer is an empty list
  // and not a refusal.
  if (root.guid.empty()) return Json{{"rows", std::move(rows)}};
  // Builds group and ledger rows alike; each repeats the root's guid, and entity_kind tells the
  // two apart.
  const auto row = [&](const std::string& guid, const std::string& name, const char* kind) {
    return Json{{"company_guid", company}, {"root_guid", root.guid}, {"root_group", rootWord}, {"guid", guid},
                {"name", name}, {"entity_kind", kind}};
  };
  rows.push_back(row(root.guid, root.name, "group"));
  // A ledger without a guid is skipped, because the ledger reads find a ledger by that guid.
  for (const Member* m : c.under(root.name))
    if (!m->guid.empty()) rows.push_back(row(m->guid, m->name, "ledger"));
  return Json{{"rows", std::move(rows)}};
}

// --- the group ledger pages ------------------------------------------------------------------------------

struct GroupVoucher {
  // voucher holds the index key, which the page sends out as voucher_guid and the single voucher
  // read compares against.
  std::string voucher, day, number, type, party;
  Paise credit = 0, debit = 0;
};

// The group's vouchers of the period in date then number order, each with its lines on the group's ledgers netted.
std::vector<GroupVoucher> groupVouchers(const BooksIndex& x, const std::vector<const Member*>& members, const std::string& from,
                                        const std::string& to) {
  std::vector<GroupVoucher> out;
  if (members.empty()) return out;
  const std::vector<char> in = x.flags(members);
  // Gives a half-open range of positions in x.vouchers, so last itself is not read. The result
  // keeps the order of that list, and no sort is done here.
  const auto [first, last] = x.period(from, to);
  for (std::size_t i = first; i < last; ++i) {
    const BooksIndex::IndexedVoucher& v = x.vouchers[i];
    GroupVoucher g{v.key, v.day, v.number, v.type, v.party, 0, 0};
    // Records that a line touched the group, which the sums alone cannot show: a voucher that
    // debits and credits the group by 500 each nets to zero but still belongs in the list.
    bool moved = false;
    for (const BooksIndex::IndexedLine& l : v.lines)
      if (in[l.ledger]) {
        moved = true;
        g.credit += l.credit;
        g.debit += l.debit;
      }
    if (moved) out.push_back(std::move(g));
  }
  return out;
}

// Serves both the paged list and the look-up of one voucher. voucherCheck decides how the page is
// chosen; the totals and the row layout are the same for both.
Json groupLedger(const BooksIndex& x, const Json& body, bool purchase, bool voucherCheck, const RevenueSnapshotSwitches& sw) {
  const Ask a = askOf(body, "group_guid");
  const Company& c = *x.company;
  const Root root = rootOf(c, purchase ? kPurchase : kSales);
  // A wrong group is refused here, unlike in the group snapshots, which answer with an unavailable
  // state.
  if (root.guid.empty() || root.guid != textAt(body, "group_guid"))
    refuse(std::string("group_guid is not the ") + (purchase ? kPurchase : kSales) + " group of this company");
  std::vector<GroupVoucher> all = groupVouchers(x, c.under(root.name), a.from, a.to);
  // Summed over the full period before a page is picked, so each page of one reading carries the
  // same totals.
  Paise credit = 0, debit = 0;
  for (const GroupVoucher& v : all) {
    credit += v.credit;
    debit += v.debit;
  }
  std::string fingerprint = c.fingerprint;
  std::int64_t offset = 0;
  // Points into all, which must therefore not grow, shrink or be reordered from here on.
  std::vector<GroupVoucher*> page;
  if (voucherCheck) {
    const std::string wanted = textAt(body, "voucher_guid");
    if (wanted.empty()) refuse("voucher_guid is required");
    // A voucher outside the period, or one that does not touch the group, leaves the page empty.
    // The reply then has no rows, though the totals and state still describe the whole group.
    for (GroupVoucher& v : all)
      if (v.voucher == wanted) page.push_back(&v);
  } else {
    // A missing or null continuation means the first page, so offset stays 0.
    if (const auto it = body.find("continuation"); it != body.end() && !it->is_null()) {
      const Json& o = json::member(*it, "offset");
      if (!it->is_object() || !o.is_number_integer() || o.get<std::int64_t>() < 0) refuse("continuation is not one this ledger gave");
      offset = o.get<std::int64_t>();
      // Applies to later pages only, so the first page's fingerprint and the next one disagree as
      // the switch intends.
      if (sw.otherFingerprint) fingerprint += "-changed";
    }
    // Both limits matter: with 45 vouchers and twenty a page, offsets 0 and 20 give full pages and
    // 40 gives five. An offset past the end gives an empty page.
    for (std::int64_t i = offset; i < std::int64_t(all.size()) && i < offset + kLedgerPage; ++i) page.push_back(&all[std::size_t(i)]);
    // Overwrites the first row and adds none, so the page keeps its length and the next offset is
    // unaffected. Needing offset above 0 keeps offset - 1 within the list.
    if (sw.repeatVoucher && offset > 0 && !page.empty()) page.front() = &all[std::size_t(offset - 1)];
  }
  const std::string word = purchase ? "purchase" : "sales";
  Json rows = Json::array();
  for (const GroupVoucher* v : page) {
    // signed_amount is credit less debit on both sides, so ordinary purchases show as negative.
    Json r{{"company_guid", a.company}, {"voucher_guid", v->voucher}, {"date", v->day},
           {"signed_amount", moneyText(v->credit - v->debit)}, {"debit", moneyText(v->debit)}, {"credit", moneyText(v->credit)},
           {"voucher_details", {{"party_ledger_name", v->party}, {"voucher_type", v->type}, {"voucher_number", v->number}}}};
    // The same movement with the sign turned, so purchases read as positive.
    if (purchase) r["purchase_movement"] = moneyText(v->debit - v->credit);
    rows.push_back(std::move(r));
  }
  const std::int64_t total = std::int64_t(all.size());
  // Drops the row from rows but not from page. The next offset is worked out from page, so the
  // continuation steps over the dropped voucher and no later page brings it back.
  if (!voucherCheck && sw.shortPage && offset + std::int64_t(rows.size()) < total && !rows.empty()) rows.erase(rows.end() - 1);
  Json entries{{"company_guid", a.company},
               {"period_from", a.from},
               {"period_to", a.to},
               {"ledger_guid", ""},
               {"state", all.empty() ? "no_activity" : "available"},
               {"data_fingerprint", fingerprint},
               {"debit_total", moneyText(debit)},
               {"credit_total", moneyText(credit)},
               {"signed_total", moneyText(credit - debit)},
               {"selection", {{"customer_group_guids", {root.guid}}, {"all_ledgers", false}, {"customers_only", false}}},
               {"total_vouchers", sw.realCount ? Json(double(total)) : Json(total)}};
  const std::int64_t next = offset + std::int64_t(page.size());
  // Null on the last page and for a single voucher, which tells the caller to stop. Otherwise it
  // holds the offset of the first voucher not yet paged.
  entries["continuation"] = !voucherCheck && next < total ? Json{{"offset", next}, {"data_fingerprint", fingerprint}} : Json();
  entries["rows"] = std::move(rows);
  Json selections = a.selections;
  if (voucherCheck) selections["voucher_guid"] = textAt(body, "voucher_guid");
  return Json{{"page_id", word + ".group.ledger" + (voucherCheck ? ".voucher" : "")},
              {"selections", std::move(selections)},
              {"identity", {{"company_guid", a.company}, {"group_guid", root.guid}, {"kind", word + "_group"}}},
              {"entries", std::move(entries)}};
}

// --- income ----------------------------------------------------------------------------------------------

// The income ledgers a scope counts and the name of the group it stands under.
struct IncomeAsk {
  // groupName is the asked group, or the parent of the asked ledger. ledgerName is filled only
  // when a ledger was asked for.
  std::string company, from, to, groupName, ledgerName;
  // Once incomeAsk returns, exactly one of these two is set.
  std::optional<std::string> ledger, group;
  std::vector<const Member*> members;
  // Empty means the members can be counted. Callers must test it first, because members is left
  // empty when it is set.
  std::string unavailable;  // why nothing is counted
};

// Turns a request for either one ledger or one group into the same list of members, so the callers
// can sum without caring which was asked.
IncomeAsk incomeAsk(const Company& c, const Json& body) {
  IncomeAsk a;
  a.company = textAt(body, "company_guid");
  a.from = day(body, "from_date");
  a.to = day(body, "to_date");
  if (a.to < a.from) refuse("to_date is before from_date");
  // An empty guid counts as not given, so a request may send both fields as long as one is blank.
  if (!textAt(body, "ledger_guid").empty()) a.ledger = textAt(body, "ledger_guid");
  if (!textAt(body, "root_group_guid").empty()) a.group = textAt(body, "root_group_guid");
  // The two flags are equal when both guids are given and also when neither is, so one test
  // refuses both cases.
  if (a.ledger.has_value() == a.group.has_value()) refuse("give one of ledger_guid and root_group_guid");
  if (a.ledger) {
    const Member* l = c.ledgerByGuid(*a.ledger);
    // A ledger has no nature of its own here; it is judged by its parent group. The null test has
    // to stay in front.
    if (!l || c.model->nature(l->parent) != "Income") {
      a.unavailable = "This ledger is not an income ledger of this company.";
      return a;
    }
    a.ledgerName = l->name;
    a.groupName = l->parent;
    a.members.push_back(l);
    return a;
  }
  // Looks up a name by guid. Unlike the sales and purchase groups, this may be any group whose
  // nature is Income.
  const auto g = c.groupName.find(*a.group);
  if (g == c.groupName.end() || c.model->nature(g->second) != "Income") {
    a.unavailable = "This group is not an income group of this company.";
    return a;
  }
  a.groupName = g->second;
  a.members = c.under(g->second);
  return a;
}

Json incomeSnapshot(const BooksIndex& x, const Json& body) {
  const Company& c = *x.company;
  const IncomeAsk a = incomeAsk(c, body);
  Json reply{{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}};
  // Echoes only the guid that was asked for, and does so before the unavailable return so that
  // reply carries it too.
  if (a.ledger) reply["ledger_guid"] = *a.ledger;
  if (a.group) reply["root_group_guid"] = *a.group;
  reply["snapshot_kind"] = a.ledger ? "ledger" : "group";
  if (!a.unavailable.empty()) {
    reply["status"] = "unavailable";
    reply["message"] = a.unavailable;
    return reply;
  }
  const std::vector<Line> lines = x.lines(a.from, a.to, a.members);
  Paise credit = 0, debit = 0;
  // One walk over the lines fills the month and ledger sums together with the totals.
  std::map<std::string, Paise> byMonth, byLedger;
  for (const Line& l : lines) {
    credit += l.credit;
    debit += l.debit;
    byMonth[l.day.substr(0, 6)] += l.net();
    byLedger[l.ledger] += l.net();
  }
  const std::vector<std::string> months = monthsOf(a.from, a.to);
  // Both start at zero, so high is never negative and low never positive, and the chart's range
  // includes the zero line even when all months lie on one side of it.
  Paise high = 0, low = 0;
  for (const std::string& m : months) {
    high = std::max(high, byMonth[m]);
    low = std::min(low, byMonth[m]);
  }
  // The full height of the chart. Months of 300 and -100 give high 300, low -100 and span 400, so
  // the bars take 0.75 and 0.25 of it. It is zero when every month is zero, so each division by it
  // is guarded.
  const Paise span = high - low;
  Json monthRows = Json::array();
  for (const std::string& m : months) {
    const Paise n = byMonth[m];
    // plot_ratio carries no sign; tone shows the direction instead. A month of exactly zero counts
    // as green.
    monthRows.push_back({{"month", m}, {"label", monthLabel(m)}, {"net_income", moneyText(n)},
                         {"plot_ratio", span == 0 ? 0.0 : double(std::llabs(n)) / double(span)}, {"tone", n < 0 ? "red" : "green"}});
  }
  Json members = Json::array();
  // Members without entries are listed with zero, through operator[] on the sums by name.
  for (const Member* m : a.members)
    members.push_back({{"ledger_guid", m->guid}, {"ledger_name", m->name}, {"net_income", moneyText(byLedger[m->name])}});
  reply["status"] = "ready";
  if (a.ledger) reply["ledger_name"] = a.ledgerName;
  reply["root_group_name"] = a.groupName;
  reply["net_income"] = moneyText(credit - debit);
  reply["income_credit"] = moneyText(credit);
  reply["income_debit"] = moneyText(debit);
  // The longest bar on either side: 300 for months of 300 and -100. The two maxima below are sent
  // as positive amounts, 300 and 100.
  reply["bar_max_abs"] = moneyText(std::max(high, -low));
  reply["chart_positive_max"] = moneyText(high);
  reply["chart_negative_max"] = moneyText(-low);
  // The share of the height above the zero line, 300 / 400 = 0.75 in that example. With nothing to
  // plot it is 1.0.
  reply["chart_zero_fraction"] = span == 0 ? 1.0 : double(high) / double(span);
  reply["months"] = std::move(monthRows);
  // Has to be read before the next line moves the list away.
  reply["member_count"] = std::int64_t(members.size());
  reply["members"] = std::move(members);
  reply["entry_count"] = std::int64_t(lines.size());
  reply["field_info"] = {{"net_income", "Credits less debits of the counted income ledgers in the period."},
                         {"months", "The net income of each month of the period."},
                         {"members", "Every income ledger under this group, with its own net."}};
  return reply;
}

}  // namespace

// The public header only declares the cache type, so code that includes nothing else gets its
// cache made here.
std::shared_ptr<RevenueBooksCache> makeRevenueBooksCache() { return std::make_shared<RevenueBooksCache>(); }

// Pages through an income group's lines, newest first. The cache comes from the caller, not from
// the routes registered below.
Json incomeRecentEntries(pg_conn* conn, const Json& body, RevenueBooksCache& cache) {
  // Held to the end of the call: the members and vouchers used below are pointers into this index.
  const std::shared_ptr<const BooksIndex> index = cache.of(conn, textAt(body, "company_guid"));
  const BooksIndex& x = *index;
  const Company& c = *x.company;
  const Json& drill = json::member(body, "drill");
  // The drill must be an object with the single field kind set to entries; an extra field is
  // refused too.
  if (!drill.is_object() || drill.size() != 1 || json::member(drill, "kind") != "entries")
    refuse("income.recent_entries takes the drill {\"kind\": \"entries\"}");
  const IncomeAsk a = incomeAsk(c, body);
  // Also guards the reply below, which dereferences a.group.
  if (!a.group) refuse("income.recent_entries is asked for an income group");
  if (!a.unavailable.empty()) refuse(a.unavailable);
  // Reads an optional whole number from 0 up to high. Null gives the fallback; a fraction, text, a
  // negative or a larger number is refused and not clamped.
  const auto integer = [&](const char* key, std::int64_t fallback, std::int64_t high) {
    const Json& v = json::member(body, key);
    if (v.is_null()) return fallback;
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > high)
      refuse(std::string(key) + " must be a whole number up to " + std::to_string(high));
    return v.get<std::int64_t>();
  };
  const std::int64_t limit = integer("limit", kEntryPage, 500), offset = integer("offset", 0, 1 << 30);
  std::vector<Line> lines = x.lines(a.from, a.to, a.members);
  // Sorts descending by day, then voucher, then ledger. The last two settle ties within a day, so
  // consecutive pages are cut from the same order and do not repeat or lose entries while the
  // books stay the same.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& x, const Line& y) {
    return std::tie(x.day, x.voucher, x.ledger) > std::tie(y.day, y.voucher, y.ledger);
  });
  // Summed before the page is cut, so the hero amounts cover the whole period and not just the
  // rows shown.
  Paise credit = 0, debit = 0;
  for (const Line& l : lines) {
    credit += l.credit;
    debit += l.debit;
  }
  const std::int64_t count = std::int64_t(lines.size());
  Json rows = Json::array();
  for (std::int64_t i = offset; i < count && i < offset + limit; ++i) {
    const Line& l = lines[std::size_t(i)];
    const BooksIndex::IndexedVoucher* v = x.voucher(l.voucher);
    // The voucher's other ledgers, in name order as they were listed.
    std::set<std::string> others;
    // If the voucher is not found, the row still goes out, with no counter ledgers and an empty
    // type and number.
    if (v)
      for (const BooksIndex::IndexedLine& o : v->lines)
        if (x.names[o.ledger] != l.ledger) others.insert(x.names[o.ledger]);
    Json counters = Json::array();
    for (const std::string& o : others) counters.push_back(o);
    const auto m = c.byName.find(l.ledger);
    // Joins voucher and ledger guid, since one voucher can touch several income ledgers and its
    // guid alone would not tell the rows apart. A ledger without a master leaves the part after
    // the colon empty.
    rows.push_back({{"key", l.voucher + ":" + (m == c.byName.end() ? std::string() : m->second->guid)}, {"voucher_guid", l.voucher},
                    {"label", l.ledger}, {"booking_date", l.day}, {"amount", moneyText(l.net())},
                    {"counter_ledger_names", std::move(counters)}, {"voucher_type", v ? v->type : std::string()},
                    {"voucher_number", v ? v->number : std::string()}});
  }
  // Counts the entries up to the end of this page, not just its rows. With 120 entries, offset 100
  // and limit 50 there are 20 rows and the count is 120, so has_more is false. An offset past the
  // end is held to the total.
  const std::int64_t shownCount = std::min(count, offset + std::int64_t(rows.size()));
  Json reply{{"question_id", "income.recent_entries"},
             {"question",
              {{"id", "income.recent_entries"}, {"destination", "built_income_question"},
               {"tags", {{"entity", "ledger"}, {"variable", "income"}, {"answer", "entries"}, {"date_basis", "voucher_date"}}},
               {"wording", "Which income entries were booked?"}}},
             {"selections",
              {{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}, {"root_group_guid", *a.group}, {"drill", drill}}},
             {"state", lines.empty() ? "no_activity" : "available"},
             {"field_info", {{"amount", "Credits less debits of the entry."}}},
             {"hero", {{"amount", moneyText(credit - debit)}, {"income_credit", moneyText(credit)}, {"income_debit", moneyText(debit)}}},
             {"rows", std::move(rows)},
             {"row_count", count},
             {"shown_count", shownCount},
             {"has_more", shownCount < count},
             {"export", {{"columns", {"Date", "Ledger", "Voucher", "Amount"}}, {"complete", false}}}};
  // Present only while entries remain, so its absence marks the last page.
  if (shownCount < count) reply["next_offset"] = shownCount;
  return reply;
}

// The indexes the reads above go by (the ledger snapshots' own, when those routes are wired too): a group's lines
// by ledger and voucher, the counting vouchers by key, and the books version off its alter ids.
const char* const kIndexesSql[] = {
    stored_rows::kLedgerLinesByVoucherIndexSql, stored_rows::kCountingVouchersIndexSql, stored_rows::kVoucherAlterIdsIndexSql,
};

void registerRevenueSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                   std::shared_ptr<RevenueSnapshotSwitches> switches) {
  // The ledger routes dereference the switches on each request, so a null pointer is replaced by a
  // set with every switch off.
  if (!switches) switches = std::make_shared<RevenueSnapshotSwitches>();
  // Indexes are made only when there is a store to make them in; the routes are added either way.
  if (cloud->store)
    stored_rows::makeIndexes(cloud->store->connection(), kIndexesSql, "revenue snapshot index");
  // Every read goes through this stand-in's index of the company's books at their current version.
  const auto cache = std::make_shared<RevenueBooksCache>();
  // Wraps a builder as a company read route. The outer lambda captures by reference because it
  // runs only during registration. The handler it hands over lives longer, so it takes its own
  // share of the cache and its own copy of the call.
  const auto add = [&](const char* name, std::function<Json(const BooksIndex&, const Json&)> call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, [cache, call = std::move(call)](pg_conn* c, const Json& b) {
      // Keeps the index alive until the reply is built, because the builder receives a plain
      // reference.
      const std::shared_ptr<const BooksIndex> index = cache->of(c, textAt(b, "company_guid"));
      return call(*index, b);
    });
  };
  add("getFinalSalesLedgerSnapshot", [](const BooksIndex& x, const Json& b) { return ledgerSnapshot(x, b, false); });
  add("getFinalPurchaseLedgerSnapshot", [](const BooksIndex& x, const Json& b) { return ledgerSnapshot(x, b, true); });
  add("getFinalSalesGroupSnapshot", &salesGroupSnapshot);
  add("getFinalPurchaseGroupSnapshot", &purchaseGroupSnapshot);
  add("getFinalSalesLedgerDirectory", [](const BooksIndex& x, const Json& b) { return directory(x, b, false); });
  add("getFinalPurchaseLedgerDirectory", [](const BooksIndex& x, const Json& b) { return directory(x, b, true); });
  // Shares the switches by pointer and reads them on each request, so a switch flipped after
  // registration affects the next reply. The two flags are the side and whether one voucher is
  // looked up.
  const auto ledgerRoute = [&](const char* name, bool purchase, bool check) {
    add(name, [purchase, check, switches](const BooksIndex& x, const Json& b) { return groupLedger(x, b, purchase, check, *switches); });
  };
  ledgerRoute("getFinalSalesGroupLedger", false, false);
  ledgerRoute("getFinalSalesGroupLedgerVoucher", false, true);
  ledgerRoute("getFinalPurchaseGroupLedger", true, false);
  ledgerRoute("getFinalPurchaseGroupLedgerVoucher", true, true);
  // Only the snapshot is routed here; incomeRecentEntries is a plain function for its caller to
  // run.
  add("getFinalIncomeSnapshot", &incomeSnapshot);
}

}  // namespace cloud_standin

namespace cloud_standin {

// Passes on the shared ingest state and the switches; the switches may be null, which the
// registration handles.
void wireRevenueSnapshotsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerRevenueSnapshotRoutes(s, r.ingest, r.revenueSnapshots);
}

}  // namespace cloud_standin
