#include "standins/cloud/ingest/voucher_prompt_routes.h"
#include "standins/cloud/ingest/voucher_prompt_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/voucher_sentence_reading.h"
#include "standins/cloud/ingest/voucher_masters_rows.h"

#include "core/reply_check.h"
#include "models/voucher_masters.h"
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/voucher_prompt_batches.h"
#include "standins/cloud/ingest/voucher_prompt_bills.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace cloud_standin {
namespace voucher_prompt_rows {

// The item lines of a sale or purchase: one per "@<rate>" followed by "," or "and", the rest of the line the
// last. A line with one rate is one item, the whole line its text.
std::vector<SaidItem> itemsSaid(const VoucherMasters& masters, const VoucherPromptParser& parser,
                                const VoucherPromptDraft& d, const QString& text, const QDate& today) {
  static const QRegularExpression joint(QStringLiteral("@\\s*\\d+(?:\\.\\d+)?(?:\\s*\\+\\s*gst)?\\s*(,|\\band\\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
  std::vector<std::pair<qsizetype, qsizetype>> parts;  // start, length
  qsizetype start = 0;
  for (auto it = joint.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    parts.push_back({start, m.capturedStart(1) - start});
    start = m.capturedEnd(1);
  }
  parts.push_back({start, text.size() - start});
  static const QRegularExpression at(QStringLiteral("@\\s*(\\d+(?:\\.\\d+)?)"));
  static const QRegularExpression first(QStringLiteral("(?<![@\\d.])(\\d+(?:\\.\\d+)?)\\s"));
  std::vector<SaidItem> out;
  for (const auto& [from, length] : parts) {
    const QString piece = parts.size() == 1 ? text : text.mid(from, length);
    SaidItem item;
    item.text = piece.trimmed();
    if (parts.size() == 1) {
      item.stockGuid = d.stockItemGuid.value_or(QString());
      item.rate = d.rate;
      item.quantity = d.quantity;
    } else {
      const VoucherPromptDraft own = parser.parse(piece, today);
      item.stockGuid = own.stockItemGuid.value_or(QString());
      // A piece without its verb: the longest synced item name it holds.
      qsizetype longest = 0;
      if (item.stockGuid.isEmpty())
        for (const Json& st : masters.stockItems) {
          const QString name = json::textOf(st, "name").trimmed();
          if (name.size() > longest && piece.contains(name, Qt::CaseInsensitive)) {
            longest = name.size();
            item.stockGuid = json::textOf(st, "stock_item_guid");
          }
        }
      if (item.stockGuid.isEmpty() && out.empty()) item.stockGuid = d.stockItemGuid.value_or(QString());
      // No item but a charge or income ledger named: a ledger line at the piece's amount. The ledger may sit
      // in a group of its own under one of those ("Selling Expenses" under Indirect Expenses).
      static const char* const chargeGroups[] = {"Indirect Expenses", "Indirect Incomes", "Direct Expenses", "Direct Incomes"};
      if (item.stockGuid.isEmpty())
        for (const VoucherPromptLedger& l : parser.ledgers()) {
          const QString name = l.name.trimmed();
          if (name.size() <= longest || name.size() < 3 || !piece.contains(name, Qt::CaseInsensitive)) continue;
          const QStringList chain = l.groupPath.isEmpty() ? QStringList{l.parent} : l.groupPath.split(QStringLiteral(" > "));
          if (std::none_of(std::begin(chargeGroups), std::end(chargeGroups), [&](const char* g) {
                return std::any_of(chain.begin(), chain.end(), [&](const QString& c) {
                  return c.trimmed().compare(QLatin1String(g), Qt::CaseInsensitive) == 0;
                });
              }))
            continue;
          longest = name.size();
          item.ledgerGuid = l.guid;
        }
      item.rate = own.rate;
      item.quantity = own.quantity;
    }
    const auto rateAt = at.match(piece);
    if (!item.rate && rateAt.hasMatch()) item.rate = rateAt.captured(1).toDouble();
    if (const auto m = first.match(piece); m.hasMatch() && (!rateAt.hasMatch() || m.capturedStart() < rateAt.capturedStart()))
      item.quantity = m.captured(1).toDouble();
    if (!item.stockGuid.isEmpty() || !item.ledgerGuid.isEmpty()) out.push_back(item);
  }
  return out;
}

// The party's last synced voucher of the class ("sales" or "purchase") with a line of the item: its rate,
// bill number and day, as the item row's last-price line reads them.
std::optional<Json> lastToParty(pg_conn* conn, const std::string& company, const char* voucherClass,
                                const std::string& partyName, const std::string& itemName, const Json& unit) {
  // Through the party's ledger lines (indexed by ledger), their vouchers (by key) and those vouchers' item
  // lines (by scope): never a scan of every voucher.
  const auto rows = textRows(conn,
                             "SELECT replace(v.row->>'date', '-', ''), coalesce(v.row->>'voucher_number', ''),"
                             " coalesce(l.row->>'rate', '')"
                             " FROM (SELECT DISTINCT scope FROM books_stored($1, 'voucher_ledger_entries')"
                             "       WHERE line_ledger = $3) p"
                             " JOIN books_stored($1, 'vouchers') v ON v.key = p.scope"
                             " JOIN books_stored($1, 'voucher_inventory_entries') l ON l.scope = v.key"
                             " LEFT JOIN books_voucher_types($1) t ON t.name = v.row->>'voucher_type'"
                             " WHERE books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')) = $2"
                             "  AND v.row->>'party_ledger_name' = $3 AND l.row->>'stock_item_name' = $4"
                             "  AND books_counts(v.row)"
                             " ORDER BY v.row->>'date' DESC, v.id DESC, l.id DESC LIMIT 1",
                             {company, voucherClass, partyName, itemName});
  if (rows.empty() || !rows[0][2]) return std::nullopt;
  static const QRegularExpression figure(QStringLiteral("-?\\d+(?:\\.\\d+)?"));
  const auto m = figure.match(QString::fromStdString(*rows[0][2]).remove(QLatin1Char(',')));
  if (!m.hasMatch()) return std::nullopt;
  Json last = {{"rate", money(paiseOf(std::fabs(m.captured(0).toDouble())))}, {"unit", unit}};
  if (rows[0][1] && !rows[0][1]->empty()) last["number"] = *rows[0][1];
  if (rows[0][0]) last["date"] = *rows[0][0];
  return last;
}

// Up to three other stock items that share a word of the item's name, each with how many synced lines it has.
Json closeItems(pg_conn* conn, const std::string& company, const VoucherMasters& m, const QString& guid, const QString& name,
               const QDate& today) {
  const QStringList words = name.toLower().split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts);
  Json out = Json::array();
  std::vector<const Json*> close;
  for (const Json& st : m.stockItems) {
    if (json::textIs(st, "stock_item_guid", guid)) continue;
    const QString other = json::textOf(st, "name").toLower();
    for (const QString& w : words)
      if (w.size() > 2 && other.contains(w)) {
        close.push_back(&st);
        break;
      }
    if (close.size() == 3) break;
  }
  if (close.empty()) return out;
  // How often each was sold or bought in the last 90 days, through the vouchers indexed by day.
  QStringList names;
  for (const Json* st : close) names << json::textOf(*st, "name");
  std::map<QString, std::int64_t> recent;
  for (const auto& r : textRows(conn,
                                "SELECT l.row->>'stock_item_name', count(*)::text FROM books_stored($1, 'vouchers') v"
                                " JOIN books_stored($1, 'voucher_inventory_entries') l ON l.scope = v.key"
                                " WHERE v.voucher_day >= $2"
                                "  AND l.row->>'stock_item_name' = ANY(string_to_array($3, chr(31))) GROUP BY 1",
                                {company, ymd(today.addDays(-90)), json::toStd(names.join(QChar(31)))}))
    if (r[0] && r[1]) recent[QString::fromStdString(*r[0])] = std::atoll(r[1]->c_str());
  for (const Json* st : close) {
    const QString n = json::textOf(*st, "name");
    out.push_back({{"guid", json::member(*st, "stock_item_guid")}, {"name", json::toStd(n)}, {"recent", recent[n]}});
  }
  return out;
}

namespace {

// What the steps of reading a stock sale or purchase share: the call's inputs and the party's place.
struct ItemReading {
  pg_conn* conn;
  const std::string& company;
  const std::vector<QString>& typeNames;
  const VoucherMasters& m;
  const QString& kind;
  const QString &partyGuid, &goodsGuid;
  const Json& answers;
  Json& out;
  Json& questions;
  const QDate& today;
  const Json* party;
  QString partyState, companyState;
  bool within;         // the party is in the company's state: CGST and SGST, else IGST
  bool inclusiveLine;  // the line says its rates include GST
};

// A priced line: a stock line with its GST, or a ledger line (`ledgerGuid`) at its amount.
struct Priced {
  QString stockGuid;
  double quantity, cgstRate, sgstRate, igstRate;
  std::int64_t taxable, cgst, sgst, igst;
  QString ledgerGuid;  // of a ledger line
  size_t at = 0;       // its place among the lines
  int said = -1;       // a stock line's number in its answer ids
  size_t inventoryAt = 0;
  bool batchwise = false;
  QString name = {}, unit = {};
};

// The lines as priced so far, and the reply's lists they fill.
struct PricedLines {
  std::vector<Priced> priced;
  Json items = Json::array(), quoteLines = Json::array(), inventory = Json::array(), quantities = Json::array();
  bool rateMissing = false;
};

// A ledger line: its own number among the ledger lines; another ledger and the amount come as answers.
void priceLedgerLine(ItemReading& r, PricedLines& p, const SaidItem& said, int& ledgerLines) {
  const VoucherMasters& m = r.m;
  const Json& answers = r.answers;
  const std::string a = "acct." + std::to_string(ledgerLines++);
  QString ledgerGuid = said.ledgerGuid;
  if (const Json& pick = json::member(answers, a.c_str()); pick.is_string() && rowWith(m.ledgers, "ledger_guid", json::toQString(pick)))
    ledgerGuid = json::toQString(pick);
  std::optional<double> amount = said.rate;
  if (const Json& v = json::member(answers, (a + ".amount").c_str()); v.is_string()) {
    bool ok = false;
    const double figure = json::toQString(v).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    if (ok && figure > 0) amount = figure;
  }
  Json line = {{"account", true},
               {"ledger", ledgerObject(m, ledgerGuid)},
               {"basis", "exclusive"},
               {"sourceText", json::toStd(said.text)}};
  if (!amount) {
    p.items.push_back(line);
    r.questions.push_back({{"id", a + ".amount"}, {"question", "What amount?"}, {"mandatory", true},
                           {"free", {{"keyboard", "number"}}}});
    p.rateMissing = true;
    return;
  }
  const std::int64_t paise = paiseOf(*amount);
  line["rate"] = money(paise);
  p.items.push_back(line);
  p.quoteLines.push_back({{"taxable", money(paise)}});
  p.priced.push_back({{}, 0, 0, 0, 0, paise, 0, 0, 0, ledgerGuid, p.items.size() - 1});
}

// A stock line's item as said or answered, its close alternatives, its last sale to the party and a unit said
// otherwise than its own.
Json stockLineItem(ItemReading& r, const SaidItem& said, const QString& stockGuid, const Json& stock, double quantity, bool inclusive) {
  const VoucherMasters& m = r.m;
  Json item = {{"item", {{"guid", json::toStd(stockGuid)}, {"name", json::member(stock, "name")}}},
               {"quantity", QString::number(quantity, 'g', 12).toStdString()},
               {"unit", json::member(stock, "base_units")},
               {"basis", inclusive ? "inclusive" : "exclusive"},
               {"sourceText", json::toStd(said.text)},
               {"gstSource", "item master"}};
  if (const Json close = closeItems(r.conn, r.company, m, stockGuid, json::textOf(stock, "name"), r.today); !close.empty())
    item["item"]["alternatives"] = close;
  if (r.party)
    if (const auto last = lastToParty(r.conn, r.company, r.kind == QLatin1String("Purchase") ? "purchase" : "sales",
                                      json::toStd(json::textOf(*r.party, "name")), json::toStd(json::textOf(stock, "name")),
                                      json::member(stock, "base_units")))
      item["lastToParty"] = *last;
  // A unit said otherwise than the item's own, taken as the item's.
  static const QRegularExpression saidUnit(QStringLiteral("^\\s*\\d+(?:\\.\\d+)?\\s+([A-Za-z]+)\\b"));
  if (const auto u = saidUnit.match(said.text); u.hasMatch()) {
    const QString base = json::textOf(stock, "base_units");
    bool isUnit = false;
    for (const Json& unitRow : m.units) isUnit |= json::textOf(unitRow, "name").compare(u.captured(1), Qt::CaseInsensitive) == 0;
    if (isUnit && !base.isEmpty() && u.captured(1).compare(base, Qt::CaseInsensitive) != 0)
      item["unitNote"] = json::toStd(u.captured(1) + QStringLiteral(" taken as ") + base);
  }
  return item;
}

// A stock line: the item sheet's answers (another item, a quantity, and a rate with its basis,
// "120|inclusive"), then its GST at the item's synced rates.
void priceStockLine(ItemReading& r, PricedLines& p, const SaidItem& said, size_t i) {
  const VoucherMasters& m = r.m;
  const Json& answers = r.answers;
  const bool within = r.within;
  const std::string n = "item." + std::to_string(i);
  QString stockGuid = said.stockGuid;
  if (const Json& a = json::member(answers, n.c_str()); a.is_string() && rowWith(m.stockItems, "stock_item_guid", json::toQString(a)))
    stockGuid = json::toQString(a);
  const Json* stock = rowWith(m.stockItems, "stock_item_guid", stockGuid);
  if (!stock) return;
  bool inclusive = r.inclusiveLine;
  std::optional<double> rate = said.rate;
  double quantity = said.quantity;
  for (const std::string key : {n + ".rate", n + ".value"})
    if (const Json& a = json::member(answers, key.c_str()); a.is_string()) {
      const QString answer = json::toQString(a);
      bool ok = false;
      const double v = answer.section(QLatin1Char('|'), 0, 0).remove(QLatin1Char(',')).toDouble(&ok);
      if (ok && v > 0) rate = v;
      if (answer.contains(QLatin1Char('|'))) inclusive = answer.section(QLatin1Char('|'), 1) == QLatin1String("inclusive");
    }
  if (const Json& a = json::member(answers, (n + ".quantity").c_str()); a.is_string()) {
    bool ok = false;
    const double v = json::toQString(a).remove(QLatin1Char(',')).toDouble(&ok);
    if (ok && v > 0) quantity = v;
  }
  Json item = stockLineItem(r, said, stockGuid, *stock, quantity, inclusive);
  if (!rate) {
    p.items.push_back(item);
    r.questions.push_back({{"id", n + ".rate"}, {"question", "At what rate?"}, {"mandatory", true},
                           {"free", {{"keyboard", "number"}}}});
    p.rateMissing = true;
    return;
  }
  const double cgstRate = json::number(*stock, "latest_cgst_rate").value_or(0);
  const double sgstRate = json::number(*stock, "latest_sgst_rate").value_or(cgstRate);
  const double igstRate = json::number(*stock, "latest_igst_rate").value_or(cgstRate + sgstRate);
  const double gross = *rate * quantity;
  const double share = within ? (cgstRate + sgstRate) : igstRate;
  const std::int64_t taxable = inclusive ? roundedPaise(gross * 100 / (1 + share / 100)) : paiseOf(gross);
  Priced line{stockGuid, quantity, cgstRate, sgstRate, igstRate, taxable,
              within ? roundedPaise(taxable * cgstRate / 100) : 0, within ? roundedPaise(taxable * sgstRate / 100) : 0,
              within ? 0 : roundedPaise(taxable * igstRate / 100), QString(), p.items.size()};
  const double netRate = double(taxable) / 100.0 / quantity;
  item["rate"] = money(paiseOf(*rate));
  item["gstRate"] = share;
  p.items.push_back(item);
  p.quoteLines.push_back({{"taxable", money(taxable)}, {"netRate", QString::number(netRate, 'f', 2).toStdString()}});
  p.inventory.push_back({{"stock_item_guid", json::toStd(stockGuid)}, {"quantity", quantity}, {"rate", netRate},
                         {"amount", double(taxable) / 100.0}});
  p.quantities.push_back({{"itemGuid", json::toStd(stockGuid)}, {"cgstRate", cgstRate}, {"sgstRate", sgstRate},
                          {"igstRate", igstRate}});
  line.said = int(i);
  line.inventoryAt = p.inventory.size() - 1;
  line.batchwise = batchwiseFlag(*stock);
  line.name = json::textOf(*stock, "name");
  line.unit = json::textOf(*stock, "base_units");
  p.priced.push_back(line);
}

// A charge on the bill whose ledger takes GST goes with the goods it is charged on: the highest rate among
// the bill's items (none without an item).
void chargeWithGoods(PricedLines& lines, const VoucherMasters& m, bool within) {
  std::vector<Priced>& priced = lines.priced;
  const Priced* principal = nullptr;
  for (const Priced& p : priced)
    if (p.ledgerGuid.isEmpty() && (!principal || p.cgstRate + p.sgstRate + p.igstRate >
                                                     principal->cgstRate + principal->sgstRate + principal->igstRate))
      principal = &p;
  if (!principal || principal->cgstRate + principal->sgstRate + principal->igstRate <= 0) return;
  const Priced rates = *principal;
  for (Priced& p : priced) {
    if (p.ledgerGuid.isEmpty()) continue;
    const Json* ledger = rowWith(m.ledgers, "ledger_guid", p.ledgerGuid);
    const QString applicable = ledger ? json::textOf(*ledger, "is_gst_applicable").toLower() : QString();
    if (applicable != QLatin1String("true") && applicable != QLatin1String("yes") && applicable != QLatin1String("1") &&
        applicable != QLatin1String("applicable"))
      continue;
    p.cgstRate = rates.cgstRate;
    p.sgstRate = rates.sgstRate;
    p.igstRate = rates.igstRate;
    p.cgst = within ? roundedPaise(p.taxable * p.cgstRate / 100) : 0;
    p.sgst = within ? roundedPaise(p.taxable * p.sgstRate / 100) : 0;
    p.igst = within ? 0 : roundedPaise(p.taxable * p.igstRate / 100);
    lines.items[p.at]["gstRate"] = within ? p.cgstRate + p.sgstRate : p.igstRate;
    lines.items[p.at]["gstSource"] = "as the goods on this bill";
  }
}

// The bill's totals: the goods' and charges' taxable value, the goods' own, the bill total and its round-off.
struct BillTotals {
  std::int64_t goodsPaise = 0, total = 0, round = 0;
};

// The quote with GST, the gross rounded to the rupee (or the total the user said, within a rupee), and the
// tax mode with its reason.
BillTotals putQuote(ItemReading& r, const PricedLines& lines) {
  Json& out = r.out;
  std::int64_t taxable = 0, cgst = 0, sgst = 0, igst = 0;
  BillTotals t;
  for (const Priced& p : lines.priced) {
    taxable += p.taxable;
    if (p.ledgerGuid.isEmpty()) t.goodsPaise += p.taxable;
    cgst += p.cgst;
    sgst += p.sgst;
    igst += p.igst;
  }
  const std::int64_t exact = taxable + cgst + sgst + igst;
  t.total = (exact + 50) / 100 * 100;
  // A bill total said by the user is taken when it is within a rupee of the worked-out one.
  if (const Json& a = json::member(r.answers, "roundOff"); a.is_string()) {
    bool ok = false;
    const double saidTotal = json::toQString(a).remove(QLatin1Char(',')).toDouble(&ok);
    if (ok && std::llabs(paiseOf(saidTotal) - exact) < 100)
      t.total = paiseOf(saidTotal);
    else if (ok)
      out["priceError"] = "A bill total of ₹" + QString::number(saidTotal, 'f', 2).toStdString() + " is more than a rupee from ₹" +
                          money(exact) + ", the items with GST. Check the rate or the quantity.";
  }
  t.round = t.total - exact;
  out["quote"] = {{"lines", lines.quoteLines},
                  {"totals", {{"taxable", money(taxable)}, {"cgst", money(cgst)}, {"sgst", money(sgst)}, {"igst", money(igst)},
                              {"tax", money(cgst + sgst + igst)}, {"roundOff", money(t.round)},
                              {"adjustment", money(t.round)}, {"gross", money(t.total)}}},
                  {"roundOff", true}};
  const bool within = r.within;
  const QString &partyState = r.partyState, &companyState = r.companyState;
  out["taxMode"] = within ? "intraState" : "interState";
  out["taxReason"] = within ? (partyState.isEmpty() ? "the party's state is not in the books"
                                                    : "the party is in " + json::toStd(partyState))
                            : "the party is in " + json::toStd(partyState) + ", outside " + json::toStd(companyState);
  out["amount"] = money(t.total);
  out["companyState"] = json::toStd(companyState);
  return t;
}

// One ledger line of the voucher; a ledger not found has no GUID.
struct EntryLine {
  std::optional<QString> guid;
  std::int64_t paise;
  bool debit;
};

// One tax line per duty head and rate, each on the answered ledger of the head, its only one, or asked for
// among several (the most used flagged as the books'); the ledgers found go into `taxLedgers`.
void addTaxLines(ItemReading& r, const std::vector<Priced>& priced, std::vector<EntryLine>& lines, Json& taxLedgers, bool sale) {
  const VoucherMasters& m = r.m;
  std::map<std::string, std::vector<TaxLedger>> heldByHead;  // one look-up per duty head, whatever its rates
  const auto taxLine = [&](const char* head, double rate, std::int64_t paise) {
    if (paise == 0) return;
    std::optional<QString> guid;
    const std::string id = std::string("ledger.tax:") + head + ":" + QString::number(rate, 'g', 6).toStdString();
    auto known = heldByHead.find(head);
    if (known == heldByHead.end()) known = heldByHead.emplace(head, taxLedgersOf(r.conn, r.company, head, r.typeNames)).first;
    const std::vector<TaxLedger>& held = known->second;
    if (const Json& a = json::member(r.answers, id.c_str()); a.is_string())
      for (const TaxLedger& t : held)
        if (t.guid == json::toQString(a)) guid = t.guid;
    if (!guid && held.size() == 1) guid = held.front().guid;
    if (!guid && held.size() > 1) {
      Json options = Json::array();
      for (size_t i = 0; i < held.size(); ++i) {
        Json o = {{"value", json::toStd(held[i].guid)}, {"label", json::toStd(held[i].name)}};
        if (i == 0 && held[i].uses > (held.size() > 1 ? held[1].uses : 0)) o["books"] = true;
        options.push_back(o);
      }
      r.questions.push_back({{"id", id}, {"question", std::string("Which ") + head + " ledger?"}, {"mandatory", true},
                             {"options", options}});
    }
    if (!guid && held.empty()) guid = ledgerNamed(m, {head});
    lines.push_back({guid, paise, !sale});
    if (guid)
      taxLedgers[std::string(head) + "@" + QString::number(rate, 'g', 6).toStdString()] = ledgerObject(m, *guid);
  };
  const auto byRate = [&](const char* head, double Priced::*rate, std::int64_t Priced::*paise) {
    std::vector<std::pair<double, std::int64_t>> sums;
    for (const Priced& p : priced) {
      auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == p.*rate; });
      if (it == sums.end()) sums.push_back({p.*rate, p.*paise});
      else it->second += p.*paise;
    }
    for (const auto& [rr, sum] : sums) taxLine(head, rr, sum);
  };
  byRate("CGST", &Priced::cgstRate, &Priced::cgst);
  byRate("SGST", &Priced::sgstRate, &Priced::sgst);
  byRate("IGST", &Priced::igstRate, &Priced::igst);
}

// The review's ledger lines with their totals, and the payload's entries and inventory.
void putReviewAndPayload(Json& out, const VoucherMasters& m, const std::vector<EntryLine>& lines, const PricedLines& priced) {
  Json entries = Json::array(), reviewLines = Json::array();
  std::int64_t debit = 0, credit = 0;
  for (const EntryLine& l : lines) {
    (l.debit ? debit : credit) += l.paise;
    const Json ledger = l.guid ? ledgerObject(m, *l.guid) : Json(nullptr);
    entries.push_back({{"ledger_guid", l.guid ? json::toStd(*l.guid) : std::string()}, {"is_debit", l.debit},
                       {"amount", double(l.paise) / 100.0}, {"bill_allocations", Json::array()}});
    reviewLines.push_back({{"ledgerGuid", l.guid ? json::toStd(*l.guid) : std::string()},
                           {"name", ledger.is_null() ? Json("") : ledger["name"]},
                           {"side", l.debit ? "debit" : "credit"},
                           {"amount", money(l.paise)}});
  }
  out["review"] = {{"ledgerLines", reviewLines}, {"debitTotal", money(debit)}, {"creditTotal", money(credit)},
                   {"balanced", debit == credit}, {"quantities", priced.quantities}};
  out["payload"]["entries"] = entries;
  out["payload"]["inventory"] = priced.inventory;
  out["postable"] = debit == credit;
}

// The lines of batch-wise items are split over batches, asked until the server's key confirms each split.
void askItemBatches(ItemReading& r, const std::vector<Priced>& priced, bool sale) {
  std::vector<BatchLineAt> batchLines;
  for (const Priced& p : priced)
    if (p.ledgerGuid.isEmpty() && p.batchwise && p.said >= 0) {
      BatchLineAt at;
      at.ask.index = p.said;
      at.ask.stockGuid = json::toStd(p.stockGuid);
      at.ask.name = json::toStd(p.name);
      at.ask.unit = json::toStd(p.unit);
      at.ask.milli = std::llround(p.quantity * 1000);
      at.ask.paise = p.taxable;
      at.ask.outward = sale;
      at.inventoryAt = p.inventoryAt;
      batchLines.push_back(std::move(at));
    }
  const QString day = json::textOf(json::member(r.out, "payload"), "date");
  askBatches(r.conn, r.company, batchLines, day.size() == 8 ? json::toStd(day) : ymd(r.today), r.answers, r.out, r.questions);
}

}  // namespace

// A sale or purchase of stock items: the item lines, the quote with GST at each item's synced rates
// (CGST and SGST within the company's state, else IGST; the gross rounded to the rupee), the review's
// ledger lines and the payload. Adds a question instead when a rate is missing.
void readItem(pg_conn* conn, const std::string& company, const std::vector<QString>& typeNames,
              const VoucherMasters& m, const std::vector<SaidItem>& said, const QString& text, const QString& kind,
              const QString& partyGuid, const QString& goodsGuid, const Json& answers, Json& out, Json& questions,
              const QDate& today) {
  const QString lower = text.toLower();
  const Json* party = rowWith(m.ledgers, "ledger_guid", partyGuid);
  const QString partyState = party ? json::textOf(*party, "mailing_state").trimmed() : QString();
  const QString companyState = json::textOf(m.company, "state").trimmed();
  const bool within = partyState.isEmpty() || partyState.compare(companyState, Qt::CaseInsensitive) == 0;
  ItemReading r{conn, company, typeNames, m, kind, partyGuid, goodsGuid, answers, out, questions, today,
                party, partyState, companyState, within, lower.contains(QLatin1String("incl"))};
  PricedLines priced;
  int ledgerLines = 0;
  for (size_t i = 0; i < said.size(); ++i) {
    if (!said[i].ledgerGuid.isEmpty()) priceLedgerLine(r, priced, said[i], ledgerLines);
    else priceStockLine(r, priced, said[i], i);
  }
  chargeWithGoods(priced, m, within);
  out["items"] = priced.items;
  if (priced.rateMissing || priced.priced.empty()) return;
  const BillTotals t = putQuote(r, priced);
  const bool sale = kind == QLatin1String("Sales");
  std::vector<EntryLine> lines = {{partyGuid, t.total, sale}};
  if (t.goodsPaise != 0) lines.push_back({goodsGuid, t.goodsPaise, !sale});
  for (const Priced& p : priced.priced)
    if (!p.ledgerGuid.isEmpty()) lines.push_back({p.ledgerGuid, p.taxable, !sale});
  Json taxLedgers = Json::object();
  addTaxLines(r, priced.priced, lines, taxLedgers, sale);
  if (t.round != 0) {
    const std::optional<QString> guid = ledgerNamed(m, {"round"});
    lines.push_back({guid, std::llabs(t.round), sale ? t.round < 0 : t.round > 0});
    if (guid) out["roundOffLedger"] = ledgerObject(m, *guid);
  }
  out["taxLedgers"] = taxLedgers;
  putReviewAndPayload(out, m, lines, priced);
  if (kind == QLatin1String("Sales") || kind == QLatin1String("Purchase")) askItemBatches(r, priced.priced, sale);
}

}  // namespace voucher_prompt_rows
}  // namespace cloud_standin
