// The voucher prompt's calls, by read-only SQL over the synced rows with bound parameters.
#include "standins/cloud/ingest/voucher_prompt_routes.h"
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

struct VoucherPromptMastersMemo {
  struct Held {
    std::string mark;
    std::shared_ptr<const VoucherMasters> masters;
    std::shared_ptr<const VoucherPromptParser> parser;
  };
  std::mutex lock;
  std::map<std::string, Held> byCompany;
};

namespace {

using stored_rows::jsonRows;
using stored_rows::textRows;

Json voucherMasters(pg_conn* conn, const std::string& company) { return syncedVoucherMasters(conn, company); }

std::string money(std::int64_t paise) {
  const std::int64_t a = std::llabs(paise);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", paise < 0 ? "-" : "", static_cast<long long>(a / 100),
                static_cast<long long>(a % 100));
  return buf;
}

std::int64_t paiseOf(double rupees) { return std::llround(rupees * 100); }

std::string ymd(const QDate& d) { return json::toStd(d.toString(QStringLiteral("yyyyMMdd"))); }

// The day a body names as "today" (yyyy-MM-dd); the stand-in's own day otherwise.
QDate todayOf(const Json& body) {
  const QDate d = QDate::fromString(json::textOf(body, "today"), Qt::ISODate);
  return d.isValid() ? d : QDate::currentDate();
}

struct Role {
  std::string id;
  const char* prompt;
  std::optional<QString> guid;
  const std::vector<VoucherPromptCandidate>* options;
  bool debit;
};

Json ledgerObject(const VoucherMasters& m, const QString& guid) {
  for (const Json& l : m.ledgers)
    if (json::textIs(l, "ledger_guid", guid)) return {{"name", json::member(l, "name")}, {"guid", json::toStd(guid)}};
  return nullptr;
}


const Json* rowWith(const Json& rows, const char* key, const QString& guid) {
  for (const Json& r : rows)
    if (json::textIs(r, key, guid)) return &r;
  return nullptr;
}

// The ledger whose name holds every one of `words`, among those not deleted; the first in the masters' order.
std::optional<QString> ledgerNamed(const VoucherMasters& m, std::initializer_list<const char*> words) {
  for (const Json& l : m.ledgers) {
    const QString name = json::textOf(l, "name");
    bool all = true;
    for (const char* w : words) all = all && name.contains(QLatin1String(w), Qt::CaseInsensitive);
    if (all) return json::textOf(l, "ledger_guid");
  }
  return std::nullopt;
}

std::int64_t roundedPaise(double value) { return std::llround(value); }

// The ledgers of a GST duty head ("CGST", "SGST", "IGST"), each with how often the vouchers of `typeNames` use it,
// the most used first (the voucher's type from its stored column: reading it out of each voucher's jsonb costs
// more than the rest of a reading on large books).
struct TaxLedger {
  QString guid, name;
  std::int64_t uses = 0;
};

std::vector<TaxLedger> taxLedgersOf(pg_conn* conn, const std::string& company, const char* head,
                                    const std::vector<QString>& typeNames) {
  const std::string like = std::string(head) + "%";
  std::vector<TaxLedger> out;
  for (const auto& r : textRows(conn,
                                "SELECT row->>'ledger_guid', row->>'name' FROM ingest_rows WHERE company_guid = $1"
                                " AND tbl = 'ledgers' AND upper(coalesce(row->>'gst_duty_head', '')) LIKE $2"
                                " AND coalesce(row->>'is_deleted', '0') NOT IN ('1', 'true') ORDER BY row->>'name'",
                                {company, like}))
    if (r[0] && r[1]) out.push_back({QString::fromStdString(*r[0]), QString::fromStdString(*r[1]), 0});
  if (out.size() < 2) return out;
  for (const auto& r : textRows(conn,
                                "SELECT e.line_ledger, coalesce(v.voucher_type, ''), count(*)::text"
                                " FROM ingest_rows e JOIN ingest_rows v ON v.company_guid = $1 AND v.tbl = 'vouchers'"
                                "  AND v.key = e.scope"
                                " WHERE e.company_guid = $1 AND e.tbl = 'voucher_ledger_entries' AND e.line_ledger IN"
                                "  (SELECT row->>'name' FROM ingest_rows WHERE company_guid = $1 AND tbl = 'ledgers'"
                                "   AND upper(coalesce(row->>'gst_duty_head', '')) LIKE $2)"
                                " GROUP BY 1, 2",
                                {company, like})) {
    if (!r[0] || !r[1] || !r[2]) continue;
    if (std::find(typeNames.begin(), typeNames.end(), QString::fromStdString(*r[1])) == typeNames.end()) continue;
    for (TaxLedger& t : out)
      if (t.name == QString::fromStdString(*r[0])) t.uses += std::atoll(r[2]->c_str());
  }
  std::stable_sort(out.begin(), out.end(), [](const TaxLedger& a, const TaxLedger& b) { return a.uses > b.uses; });
  return out;
}

// The names of the voucher types whose primary type is `kind`.
std::vector<QString> typeNamesOf(const VoucherMasters& m, const QString& kind) {
  std::vector<QString> out;
  for (const Json& t : m.voucherTypes) {
    const QString name = json::textOf(t, "name");
    QString primary = json::textOf(t, "reserved_name");
    if (primary.isEmpty()) primary = name;
    if (const Json* parent = rowWith(m.voucherTypes, "voucher_type_guid", json::textOf(t, "parent_guid")))
      primary = json::textOf(*parent, "reserved_name").isEmpty() ? json::textOf(*parent, "name")
                                                                 : json::textOf(*parent, "reserved_name");
    if (primary == kind) out.push_back(name);
  }
  return out;
}

// A synced voucher of the kind, the party and the day whose party line carries the amount: the entry is already in.
std::optional<Json> duplicateOf(pg_conn* conn, const std::string& company, const std::vector<QString>& typeNames,
                                const std::string& partyName, const QDate& day, std::int64_t paise) {
  const auto rows = textRows(conn,
                             "SELECT coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'voucher_number', ''),"
                             " coalesce(v.row->>'voucher_guid', v.key)"
                             " FROM ingest_rows v JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries'"
                             "  AND l.scope = v.key AND l.line_ledger = $2"
                             " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day = $3"
                             "  AND abs(l.line_paise) = $4::bigint",
                             {company, partyName, ymd(day), std::to_string(paise)});
  for (const auto& r : rows) {
    const QString type = QString::fromStdString(r[0].value_or(""));
    if (std::find(typeNames.begin(), typeNames.end(), type) == typeNames.end()) continue;
    return Json{{"voucherType", r[0].value_or("")}, {"voucherNumber", r[1].value_or("")},
                {"voucherGuid", r[2].value_or("")}, {"date", json::toStd(day.toString(Qt::ISODate))}};
  }
  return std::nullopt;
}

// The voucher types whose primary type is `kind`, with how many synced vouchers each has and its last number.
struct TypeUse {
  QString guid, name;
  std::int64_t count = 0;
  std::optional<std::int64_t> lastNumber;
  QString prefix;  // what stands before the last number's digits ("S/" in "S/0042")
  int width = 0;
  QString lastText;  // the last number as the books write it
  QString lastDate;  // its voucher's date, dd-mm-yyyy, or empty
};

std::vector<TypeUse> typesOf(pg_conn* conn, const std::string& company, const VoucherMasters& m, const QString& kind) {
  std::vector<TypeUse> out;
  for (const Json& t : m.voucherTypes) {
    const QString name = json::textOf(t, "name");
    QString primary = json::textOf(t, "reserved_name");
    if (primary.isEmpty()) primary = name;
    if (const Json* parent = rowWith(m.voucherTypes, "voucher_type_guid", json::textOf(t, "parent_guid")))
      primary = json::textOf(*parent, "reserved_name").isEmpty() ? json::textOf(*parent, "name")
                                                                 : json::textOf(*parent, "reserved_name");
    if (primary == kind) out.push_back(TypeUse{json::textOf(t, "voucher_type_guid"), name, 0, std::nullopt});
  }
  if (out.empty()) return out;
  // How many vouchers each type has, from the index by type.
  std::map<QString, std::int64_t> counts;
  for (const auto& r : textRows(conn,
                                "SELECT voucher_type, count(*)::text FROM ingest_rows WHERE company_guid = $1"
                                " AND tbl = 'vouchers' AND voucher_type IS NOT NULL GROUP BY voucher_type",
                                {company}))
    if (r[0] && r[1]) counts[QString::fromStdString(*r[0])] = std::atoll(r[1]->c_str());
  for (TypeUse& use : out) {
    use.count = counts.count(use.name) ? counts[use.name] : 0;
    if (use.count == 0) continue;
    // The voucher with the highest number at the end of its voucher number, the first stored of equals.
    const auto last = textRows(conn,
                               "SELECT row->>'voucher_number', row->>'date' FROM ingest_rows WHERE company_guid = $1"
                               " AND tbl = 'vouchers' AND voucher_type = $2 AND voucher_tail IS NOT NULL"
                               " ORDER BY voucher_tail DESC, id LIMIT 1",
                               {company, json::toStd(use.name)});
    if (last.empty() || !last[0][0]) continue;
    static const QRegularExpression trailing(QStringLiteral("^(.*?)(\\d+)$"));
    const auto match = trailing.match(QString::fromStdString(*last[0][0]).trimmed());
    if (!match.hasMatch()) continue;
    use.lastNumber = match.captured(2).toLongLong();
    use.prefix = match.captured(1);
    use.width = int(match.capturedLength(2));
    use.lastText = match.captured(0);
    const QString day = last[0][1] ? QString::fromStdString(*last[0][1]).remove(QLatin1Char('-')) : QString();
    use.lastDate = day.size() == 8 ? day.mid(6, 2) + QLatin1Char('-') + day.mid(4, 2) + QLatin1Char('-') + day.left(4)
                                   : QString();
  }
  return out;
}

// One stock item as a line said it: "<qty> <unit> <item> @<rate>".
struct SaidItem {
  QString stockGuid;
  QString ledgerGuid;  // a ledger line said among the items ("freight @200"): a charge or income ledger
  QString text;
  std::optional<double> rate;
  double quantity = 1;
};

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
                             " FROM (SELECT DISTINCT scope FROM ingest_rows WHERE company_guid = $1"
                             "       AND tbl = 'voucher_ledger_entries' AND line_ledger = $3) p"
                             " JOIN ingest_rows v ON v.company_guid = $1 AND v.tbl = 'vouchers' AND v.key = p.scope"
                             " JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_inventory_entries' AND l.scope = v.key"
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
                                "SELECT l.row->>'stock_item_name', count(*)::text FROM ingest_rows v"
                                " JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_inventory_entries' AND l.scope = v.key"
                                " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day >= $2"
                                "  AND l.row->>'stock_item_name' = ANY(string_to_array($3, chr(31))) GROUP BY 1",
                                {company, ymd(today.addDays(-90)), json::toStd(names.join(QChar(31)))}))
    if (r[0] && r[1]) recent[QString::fromStdString(*r[0])] = std::atoll(r[1]->c_str());
  for (const Json* st : close) {
    const QString n = json::textOf(*st, "name");
    out.push_back({{"guid", json::member(*st, "stock_item_guid")}, {"name", json::toStd(n)}, {"recent", recent[n]}});
  }
  return out;
}

// A sale or purchase of stock items: the item lines, the quote with GST at each item's synced rates
// (CGST and SGST within the company's state, else IGST; the gross rounded to the rupee), the review's
// ledger lines and the payload. Adds a question instead when a rate is missing.
void readItem(pg_conn* conn, const std::string& company, const std::vector<QString>& typeNames,
              const VoucherMasters& m, const std::vector<SaidItem>& said, const QString& text, const QString& kind,
              const QString& partyGuid, const QString& goodsGuid, const Json& answers, Json& out, Json& questions,
              const QDate& today) {
  const QString lower = text.toLower();
  const bool inclusiveLine = lower.contains(QLatin1String("incl"));
  const Json* party = rowWith(m.ledgers, "ledger_guid", partyGuid);
  const QString partyState = party ? json::textOf(*party, "mailing_state").trimmed() : QString();
  const QString companyState = json::textOf(m.company, "state").trimmed();
  const bool within = partyState.isEmpty() || partyState.compare(companyState, Qt::CaseInsensitive) == 0;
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
  std::vector<Priced> priced;
  Json items = Json::array(), quoteLines = Json::array(), inventory = Json::array(), quantities = Json::array();
  bool rateMissing = false;
  int ledgerLines = 0;
  for (size_t i = 0; i < said.size(); ++i) {
    if (!said[i].ledgerGuid.isEmpty()) {
      // A ledger line: its own number among the ledger lines; another ledger and the amount come as answers.
      const std::string a = "acct." + std::to_string(ledgerLines++);
      QString ledgerGuid = said[i].ledgerGuid;
      if (const Json& pick = json::member(answers, a.c_str()); pick.is_string() && rowWith(m.ledgers, "ledger_guid", json::toQString(pick)))
        ledgerGuid = json::toQString(pick);
      std::optional<double> amount = said[i].rate;
      if (const Json& v = json::member(answers, (a + ".amount").c_str()); v.is_string()) {
        bool ok = false;
        const double figure = json::toQString(v).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
        if (ok && figure > 0) amount = figure;
      }
      Json line = {{"account", true},
                   {"ledger", ledgerObject(m, ledgerGuid)},
                   {"basis", "exclusive"},
                   {"sourceText", json::toStd(said[i].text)}};
      if (!amount) {
        items.push_back(line);
        questions.push_back({{"id", a + ".amount"}, {"question", "What amount?"}, {"mandatory", true},
                             {"free", {{"keyboard", "number"}}}});
        rateMissing = true;
        continue;
      }
      const std::int64_t paise = paiseOf(*amount);
      line["rate"] = money(paise);
      items.push_back(line);
      quoteLines.push_back({{"taxable", money(paise)}});
      priced.push_back({{}, 0, 0, 0, 0, paise, 0, 0, 0, ledgerGuid, items.size() - 1});
      continue;
    }
    const std::string n = "item." + std::to_string(i);
    // The item sheet's answers: another item, a quantity, and a rate with its basis ("120|inclusive").
    QString stockGuid = said[i].stockGuid;
    if (const Json& a = json::member(answers, n.c_str()); a.is_string() && rowWith(m.stockItems, "stock_item_guid", json::toQString(a)))
      stockGuid = json::toQString(a);
    const Json* stock = rowWith(m.stockItems, "stock_item_guid", stockGuid);
    if (!stock) continue;
    bool inclusive = inclusiveLine;
    std::optional<double> rate = said[i].rate;
    double quantity = said[i].quantity;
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
    Json item = {{"item", {{"guid", json::toStd(stockGuid)}, {"name", json::member(*stock, "name")}}},
                 {"quantity", QString::number(quantity, 'g', 12).toStdString()},
                 {"unit", json::member(*stock, "base_units")},
                 {"basis", inclusive ? "inclusive" : "exclusive"},
                 {"sourceText", json::toStd(said[i].text)},
                 {"gstSource", "item master"}};
    if (const Json close = closeItems(conn, company, m, stockGuid, json::textOf(*stock, "name"), today); !close.empty())
      item["item"]["alternatives"] = close;
    if (party)
      if (const auto last = lastToParty(conn, company, kind == QLatin1String("Purchase") ? "purchase" : "sales",
                                        json::toStd(json::textOf(*party, "name")), json::toStd(json::textOf(*stock, "name")),
                                        json::member(*stock, "base_units")))
        item["lastToParty"] = *last;
    // A unit said otherwise than the item's own, taken as the item's.
    static const QRegularExpression saidUnit(QStringLiteral("^\\s*\\d+(?:\\.\\d+)?\\s+([A-Za-z]+)\\b"));
    if (const auto u = saidUnit.match(said[i].text); u.hasMatch()) {
      const QString base = json::textOf(*stock, "base_units");
      bool isUnit = false;
      for (const Json& unitRow : m.units) isUnit |= json::textOf(unitRow, "name").compare(u.captured(1), Qt::CaseInsensitive) == 0;
      if (isUnit && !base.isEmpty() && u.captured(1).compare(base, Qt::CaseInsensitive) != 0)
        item["unitNote"] = json::toStd(u.captured(1) + QStringLiteral(" taken as ") + base);
    }
    if (!rate) {
      items.push_back(item);
      questions.push_back({{"id", n + ".rate"}, {"question", "At what rate?"}, {"mandatory", true},
                           {"free", {{"keyboard", "number"}}}});
      rateMissing = true;
      continue;
    }
    const double cgstRate = json::number(*stock, "latest_cgst_rate").value_or(0);
    const double sgstRate = json::number(*stock, "latest_sgst_rate").value_or(cgstRate);
    const double igstRate = json::number(*stock, "latest_igst_rate").value_or(cgstRate + sgstRate);
    const double gross = *rate * quantity;
    const double share = within ? (cgstRate + sgstRate) : igstRate;
    const std::int64_t taxable = inclusive ? roundedPaise(gross * 100 / (1 + share / 100)) : paiseOf(gross);
    Priced p{stockGuid, quantity, cgstRate, sgstRate, igstRate, taxable,
             within ? roundedPaise(taxable * cgstRate / 100) : 0, within ? roundedPaise(taxable * sgstRate / 100) : 0,
             within ? 0 : roundedPaise(taxable * igstRate / 100), QString(), items.size()};
    const double netRate = double(taxable) / 100.0 / quantity;
    item["rate"] = money(paiseOf(*rate));
    item["gstRate"] = share;
    items.push_back(item);
    quoteLines.push_back({{"taxable", money(taxable)}, {"netRate", QString::number(netRate, 'f', 2).toStdString()}});
    inventory.push_back({{"stock_item_guid", json::toStd(stockGuid)}, {"quantity", quantity}, {"rate", netRate},
                         {"amount", double(taxable) / 100.0}});
    quantities.push_back({{"itemGuid", json::toStd(stockGuid)}, {"cgstRate", cgstRate}, {"sgstRate", sgstRate},
                          {"igstRate", igstRate}});
    p.said = int(i);
    p.inventoryAt = inventory.size() - 1;
    p.batchwise = batchwiseFlag(*stock);
    p.name = json::textOf(*stock, "name");
    p.unit = json::textOf(*stock, "base_units");
    priced.push_back(p);
  }
  // A charge on the bill whose ledger takes GST goes with the goods it is charged on: the highest rate among
  // the bill's items (none without an item).
  const Priced* principal = nullptr;
  for (const Priced& p : priced)
    if (p.ledgerGuid.isEmpty() && (!principal || p.cgstRate + p.sgstRate + p.igstRate >
                                                     principal->cgstRate + principal->sgstRate + principal->igstRate))
      principal = &p;
  if (principal && principal->cgstRate + principal->sgstRate + principal->igstRate > 0) {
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
      items[p.at]["gstRate"] = within ? p.cgstRate + p.sgstRate : p.igstRate;
      items[p.at]["gstSource"] = "as the goods on this bill";
    }
  }
  out["items"] = items;
  if (rateMissing || priced.empty()) return;
  std::int64_t taxable = 0, cgst = 0, sgst = 0, igst = 0, goodsPaise = 0;
  for (const Priced& p : priced) {
    taxable += p.taxable;
    if (p.ledgerGuid.isEmpty()) goodsPaise += p.taxable;
    cgst += p.cgst;
    sgst += p.sgst;
    igst += p.igst;
  }
  const std::int64_t exact = taxable + cgst + sgst + igst;
  std::int64_t total = (exact + 50) / 100 * 100;
  // A bill total said by the user is taken when it is within a rupee of the worked-out one.
  if (const Json& a = json::member(answers, "roundOff"); a.is_string()) {
    bool ok = false;
    const double saidTotal = json::toQString(a).remove(QLatin1Char(',')).toDouble(&ok);
    if (ok && std::llabs(paiseOf(saidTotal) - exact) < 100)
      total = paiseOf(saidTotal);
    else if (ok)
      out["priceError"] = "A bill total of ₹" + QString::number(saidTotal, 'f', 2).toStdString() + " is more than a rupee from ₹" +
                          money(exact) + ", the items with GST. Check the rate or the quantity.";
  }
  const std::int64_t round = total - exact;
  out["quote"] = {{"lines", quoteLines},
                  {"totals", {{"taxable", money(taxable)}, {"cgst", money(cgst)}, {"sgst", money(sgst)}, {"igst", money(igst)},
                              {"tax", money(cgst + sgst + igst)}, {"roundOff", money(round)},
                              {"adjustment", money(round)}, {"gross", money(total)}}},
                  {"roundOff", true}};
  out["taxMode"] = within ? "intraState" : "interState";
  out["taxReason"] = within ? (partyState.isEmpty() ? "the party's state is not in the books"
                                                    : "the party is in " + json::toStd(partyState))
                            : "the party is in " + json::toStd(partyState) + ", outside " + json::toStd(companyState);
  out["amount"] = money(total);
  out["companyState"] = json::toStd(companyState);
  const bool sale = kind == QLatin1String("Sales");
  struct Line {
    std::optional<QString> guid;
    std::int64_t paise;
    bool debit;
  };
  std::vector<Line> lines = {{partyGuid, total, sale}};
  if (goodsPaise != 0) lines.push_back({goodsGuid, goodsPaise, !sale});
  for (const Priced& p : priced)
    if (!p.ledgerGuid.isEmpty()) lines.push_back({p.ledgerGuid, p.taxable, !sale});
  Json taxLedgers = Json::object();
  std::map<std::string, std::vector<TaxLedger>> heldByHead;  // one look-up per duty head, whatever its rates
  const auto taxLine = [&](const char* head, double rate, std::int64_t paise) {
    if (paise == 0) return;
    // Several ledgers of the duty head: the answer's, else asked with the most used flagged as the books'.
    std::optional<QString> guid;
    const std::string id = std::string("ledger.tax:") + head + ":" + QString::number(rate, 'g', 6).toStdString();
    auto known = heldByHead.find(head);
    if (known == heldByHead.end()) known = heldByHead.emplace(head, taxLedgersOf(conn, company, head, typeNames)).first;
    const std::vector<TaxLedger>& held = known->second;
    if (const Json& a = json::member(answers, id.c_str()); a.is_string())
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
      questions.push_back({{"id", id}, {"question", std::string("Which ") + head + " ledger?"}, {"mandatory", true},
                           {"options", options}});
    }
    if (!guid && held.empty()) guid = ledgerNamed(m, {head});
    lines.push_back({guid, paise, !sale});
    if (guid)
      taxLedgers[std::string(head) + "@" + QString::number(rate, 'g', 6).toStdString()] = ledgerObject(m, *guid);
  };
  // One tax line per duty head and rate.
  const auto byRate = [&](const char* head, double Priced::*rate, std::int64_t Priced::*paise) {
    std::vector<std::pair<double, std::int64_t>> sums;
    for (const Priced& p : priced) {
      auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == p.*rate; });
      if (it == sums.end()) sums.push_back({p.*rate, p.*paise});
      else it->second += p.*paise;
    }
    for (const auto& [r, sum] : sums) taxLine(head, r, sum);
  };
  byRate("CGST", &Priced::cgstRate, &Priced::cgst);
  byRate("SGST", &Priced::sgstRate, &Priced::sgst);
  byRate("IGST", &Priced::igstRate, &Priced::igst);
  if (round != 0) {
    const std::optional<QString> guid = ledgerNamed(m, {"round"});
    lines.push_back({guid, std::llabs(round), sale ? round < 0 : round > 0});
    if (guid) out["roundOffLedger"] = ledgerObject(m, *guid);
  }
  out["taxLedgers"] = taxLedgers;
  Json entries = Json::array(), reviewLines = Json::array();
  std::int64_t debit = 0, credit = 0;
  for (const Line& l : lines) {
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
                   {"balanced", debit == credit}, {"quantities", quantities}};
  out["payload"]["entries"] = entries;
  out["payload"]["inventory"] = inventory;
  out["postable"] = debit == credit;
  // The lines of batch-wise items are split over batches, asked until the server's key confirms each split.
  if (kind == QLatin1String("Sales") || kind == QLatin1String("Purchase")) {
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
    const QString day = json::textOf(json::member(out, "payload"), "date");
    askBatches(conn, company, batchLines, day.size() == 8 ? json::toStd(day) : ymd(today), answers, out, questions);
  }
}

Json understandOne(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state);

// "<a purchase or sale> and paid|received [by|in|into|from] <cash or bank>": the bill and its payment or receipt,
// read as a linked pair. The later voucher's answers come under "then.", and so do its questions.
Json understand(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state) {
  static const QRegularExpression tail(
      QStringLiteral("\\s+and\\s+(paid|received)(?:\\s+(?:by|in|into|from|via|through))?\\s*(.*)$"),
      QRegularExpression::CaseInsensitiveOption);
  const QString text = json::textOf(body, "text");
  const auto m = tail.match(text);
  if (!m.hasMatch()) return understandOne(conn, body, state);
  Json firstBody = body;
  firstBody["text"] = json::toStd(text.left(m.capturedStart()));
  Json first = understandOne(conn, firstBody, state);
  const bool paid = m.captured(1).compare(QLatin1String("paid"), Qt::CaseInsensitive) == 0;
  const QString kind = json::textOf(first, "kind");
  if (kind != QLatin1String(paid ? "Purchase" : "Sales") || !first.contains("party") || !first.contains("amount")) return first;
  Json answers = Json::object();
  for (auto it = json::member(body, "answers").begin(); json::member(body, "answers").is_object() && it != json::member(body, "answers").end(); ++it)
    if (it.key().rfind("then.", 0) == 0) answers[it.key().substr(5)] = it.value();
  answers["party"] = json::member(first["party"], "guid");
  answers["amount"] = first["amount"];
  const QString account = m.captured(2).trimmed();
  Json thenBody = body;
  thenBody["answers"] = answers;
  // Each voucher of the pair is queued under its own id; the same line read again gives the same two.
  if (const Json& r = json::member(body, "remoteId"); r.is_string()) thenBody["remoteId"] = r.get<std::string>() + "-2";
  thenBody["text"] = json::toStd((paid ? QStringLiteral("paid %1 to %2 by %3") : QStringLiteral("received %1 from %2 in %3"))
                                     .arg(json::textOf(first, "amount"), json::textOf(first["party"], "name"),
                                          account.isEmpty() ? QStringLiteral("cash") : account));
  Json then = understandOne(conn, thenBody, state);
  Json out = {{"companyGuid", first["companyGuid"]}, {"requiresConfirmation", true}, {"modelCalls", first["modelCalls"]},
              {"linkedAs", paid ? "purchase_then_payment" : "sale_then_receipt"},
              {"entries", Json::array({first, then})}};
  if (first.contains("booksAsOf")) out["booksAsOf"] = first["booksAsOf"];
  Json questions = json::member(first, "questions").is_array() ? first["questions"] : Json::array();
  for (Json q : json::member(then, "questions").is_array() ? then["questions"] : Json::array()) {
    q["id"] = "then." + q.value("id", "");
    questions.push_back(q);
  }
  const bool ready = first["status"] == "ready" && then["status"] == "ready";
  out["status"] = ready ? "ready" : questions.empty() ? "unsupported" : "ask";
  out["postable"] = ready && first.value("postable", false) && then.value("postable", false);
  if (!questions.empty()) out["questions"] = questions;
  if (const Json& r = json::member(body, "remoteId"); r.is_string()) out["remoteIdUsed"] = r;
  return out;
}

// The company's masters and their parser: read again only when a master row (or the company's own) was added,
// changed or removed since the last reading. Every write gives its rows a later transaction id, and a removal
// lowers the count.
VoucherPromptMastersMemo::Held mastersOf(pg_conn* conn, const std::string& company, VoucherPromptMastersMemo* memo) {
  const auto read = [&] {
    auto masters = std::make_shared<const VoucherMasters>(VoucherMasters::fromJson(voucherMasters(conn, company)));
    auto parser = std::make_shared<const VoucherPromptParser>(VoucherPromptParser::fromMasters(*masters));
    return VoucherPromptMastersMemo::Held{std::string(), std::move(masters), std::move(parser)};
  };
  if (!memo) return read();
  const auto marks = textRows(conn,
                              "SELECT count(*)::text || ':' || coalesce(max(id), 0)::text || ':'"
                              " || coalesce(max(xmin::text::bigint), 0)::text || ':'"
                              " || coalesce((SELECT max(xmin::text::bigint) FROM ingest_companies WHERE company_guid = $1), 0)::text"
                              " FROM ingest_rows WHERE company_guid = $1"
                              " AND tbl IN ('voucher_types', 'ledgers', 'groups', 'stock_items', 'godowns', 'units')",
                              {company});
  const std::string mark = marks.empty() || !marks[0][0] ? std::string() : *marks[0][0];
  {
    std::lock_guard<std::mutex> hold(memo->lock);
    const auto it = memo->byCompany.find(company);
    if (!mark.empty() && it != memo->byCompany.end() && it->second.mark == mark) return it->second;
  }
  VoucherPromptMastersMemo::Held fresh = read();
  fresh.mark = mark;
  std::lock_guard<std::mutex> hold(memo->lock);
  memo->byCompany[company] = fresh;
  return fresh;
}

// One field of a detail category as the reading lists it.
Json detailField(const char* key, const char* label, const char* keyboard = "text", const char* goes = nullptr,
                 Json choices = Json()) {
  Json f = {{"key", key}, {"label", label}, {"keyboard", keyboard}, {"sent", goes == nullptr}};
  if (goes) f["goes"] = goes;
  if (choices.is_array()) f["choices"] = choices;
  return f;
}

// The extra details a voucher of the kind offers, in the order the cards show them: the buyer's particulars
// from the party's ledger on a sale, the supplier's bill on a purchase, the instrument of a payment or receipt
// through a bank ledger, dispatch papers, the e-way bill (rare) and the narration. Answers
// "detail.<category>.<field>" fill them; a field kept in Velmora only never reaches the payload.
void addDetails(Json& out, const VoucherMasters& masters, const VoucherPromptParser& parser, const QString& kind,
                const QString& partyGuid, const std::optional<QString>& counterGuid, const Json& answers) {
  const bool sale = kind == QLatin1String("Sales"), purchase = kind == QLatin1String("Purchase");
  const bool money = kind == QLatin1String("Payment") || kind == QLatin1String("Receipt");
  bool bank = false;
  if (money && counterGuid)
    for (const VoucherPromptLedger& l : parser.ledgers())
      if (l.guid == *counterGuid)
        // Bank Accounts, Bank OD A/c or Bank OCC A/c anywhere up the ledger's chain of groups.
        for (const QString& g : (l.groupPath.isEmpty() ? l.parent : l.groupPath).split(QStringLiteral(" > ")))
          bank = bank || g.trimmed().startsWith(QLatin1String("Bank "), Qt::CaseInsensitive);
  Json categories = Json::array();
  Json values = Json::object(), where = Json::object(), source = Json::object();
  const auto put = [&](const char* cat, const char* field, const QString& value, const char* from) {
    if (value.trimmed().isEmpty()) return;
    values[cat][field] = json::toStd(value.trimmed());
    if (from) source[std::string(cat) + "." + field] = from;
  };
  if (sale) {
    categories.push_back({{"key", "billTo"}, {"title", "Bill to"},
                          {"fields", Json::array({detailField("gstin", "GSTIN"), detailField("state", "State"),
                                                  detailField("pincode", "PIN code", "number"),
                                                  detailField("placeOfSupply", "Place of supply")})}});
    if (const Json* p = rowWith(masters.ledgers, "ledger_guid", partyGuid)) {
      const QString gstin = json::textOf(*p, "party_gstin").trimmed();
      put("billTo", "gstin", gstin.isEmpty() ? json::textOf(*p, "gstin") : gstin, "ledger");
      put("billTo", "state", json::textOf(*p, "mailing_state"), "ledger");
      put("billTo", "pincode", json::textOf(*p, "mailing_pincode"), "ledger");
      const QString place = json::textOf(*p, "gst_place_of_supply").trimmed();
      put("billTo", "placeOfSupply", place.isEmpty() ? json::textOf(*p, "mailing_state") : place, "ledger");
    }
  }
  if (purchase)
    categories.push_back({{"key", "supplierBill"}, {"title", "Supplier's bill"}, {"field", "billNo"},
                          {"fields", Json::array({detailField("billNo", "Bill no."), detailField("billDate", "Bill date", "date")})}});
  if (bank) {
    const bool paying = kind == QLatin1String("Payment");
    categories.push_back(
        {{"key", "bank"}, {"title", paying ? "Cheque or transfer" : "How the money came"}, {"field", "instrumentDate"},
         {"ask", paying ? "Date on the cheque?" : "When did the money come?"},
         {"fields", Json::array({detailField("transactionType", "Type", "text", nullptr,
                                             Json::array({"Cheque", "Inter Bank Transfer", "Same Bank Transfer",
                                                          "e-Fund Transfer", "Others"})),
                                 detailField("instrumentNo", "Instrument no."),
                                 detailField("instrumentDate", "Instrument date", "date")})}});
  }
  if (sale || purchase) {
    categories.push_back({{"key", "dispatch"}, {"title", "Dispatch"}, {"field", "lrNo"}, {"ask", "LR number?"},
                          {"fields", Json::array({detailField("lrNo", "LR no."), detailField("lrDate", "LR date", "date"),
                                                  detailField("vehicleNo", "Vehicle no.", "text", "velmora")})}});
    categories.push_back({{"key", "eway"}, {"title", "E-way bill"}, {"rare", true}, {"field", "billNo"},
                          {"fields", Json::array({detailField("billNo", "E-way bill no.", "number"),
                                                  detailField("billDate", "E-way bill date", "date"),
                                                  detailField("distanceKm", "Distance", "number")})}});
  }
  categories.push_back({{"key", "narration"}, {"title", "Narration"},
                        {"fields", Json::array({detailField("narration", "Narration")})}});
  // The answers, each on a field the reading offers; the user's word wins over the books'.
  Json kept = Json::object();
  for (const Json& c : categories)
    for (const Json& f : c["fields"]) {
      const std::string cat = c["key"], field = f["key"];
      const Json& a = json::member(answers, ("detail." + cat + "." + field).c_str());
      if (!a.is_string()) continue;
      const QString v = json::toQString(a).trimmed();
      if (v.isEmpty()) {
        if (values.contains(cat)) values[cat].erase(field);
        source.erase(cat + "." + field);
        continue;
      }
      values[cat][field] = json::toStd(v);
      source.erase(cat + "." + field);
      if (f.contains("goes")) where[cat + "." + field] = "velmora";
      else kept[cat][field] = json::toStd(v);
    }
  if (kept.contains("narration") && out.contains("payload")) {
    out["payload"]["narration"] = kept["narration"]["narration"];
    kept.erase("narration");
  }
  // What goes to Tally travels in the payload; a Velmora-only field does not.
  if (!kept.empty() && out.contains("payload")) out["payload"]["details"] = kept;
  out["detailCategories"] = categories;
  out["details"] = {{"values", values}, {"where", where}, {"source", source}};
}

// The day the company's books begin (its "starting_from"), or none when the sync did not say.
std::optional<QDate> booksBeginOf(pg_conn* conn, const std::string& company) {
  const auto rows = textRows(conn, "SELECT row->>'starting_from' FROM ingest_companies WHERE company_guid = $1", {company});
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  QString digits;
  for (const QChar c : QString::fromStdString(*rows[0][0]))
    if (c.isDigit()) digits += c;
  const QDate day = QDate::fromString(digits.left(8), QStringLiteral("yyyyMMdd"));
  return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

Json understandOne(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state) {
  const std::string company = json::toStd(json::textOf(body, "companyGuid"));
  const QString text = json::textOf(body, "text");
  const Json& answers = json::member(body, "answers");
  const QDate today = todayOf(body);
  const VoucherPromptMastersMemo::Held held = mastersOf(conn, company, state.mastersMemo.get());
  const VoucherMasters& masters = *held.masters;
  const VoucherPromptParser& parser = *held.parser;
  VoucherPromptDraft d = parser.parse(text, today);
  // What the offline parser misses (a bare figure, a party named without its bracketed part, the bank
  // named) the cloud reads from the same words.
  mendVoucherDraft(d, readVoucherSentence(text, parser.ledgers(), today, d.primaryType), parser.ledgers());

  Json out = Json::object();
  out["companyGuid"] = state.replyCompany.empty() ? company : state.replyCompany;
  out["requiresConfirmation"] = true;
  if (state.fractionalModelCalls)
    out["modelCalls"] = 1.5;
  else
    out["modelCalls"] = 0;
  // The books are as of the company's last complete sync.
  const auto synced = textRows(conn,
                               "SELECT to_char(coalesce(last_complete_at, first_complete_at) AT TIME ZONE 'UTC',"
                               " 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM ingest_companies WHERE company_guid = $1",
                               {company});
  if (!synced.empty() && synced[0][0]) out["booksAsOf"] = *synced[0][0];
  // Cancelling a bill is Tally's to do: the reading says so and prepares nothing.
  static const QRegularExpression cancel(
      QStringLiteral("^\\s*cancel\\s+(?:the\\s+)?(?:bill|invoice|voucher|entry)\\s+(?:no\\.?\\s*|number\\s*)?(\\S+)"),
      QRegularExpression::CaseInsensitiveOption);
  if (const auto m = cancel.match(text); m.hasMatch()) {
    out["status"] = "unsupported";
    out["postable"] = false;
    out["notes"] = Json::array({"Cancelling bill " + json::toStd(m.captured(1)) + ". Change it in Tally on the office PC."});
    return out;
  }
  const QString kind = d.primaryType.value_or(QString());
  // Which side each role's ledger takes, by kind: the party first, then the other ledger.
  struct Sides {
    const char* kind;
    bool partyDebit;
    bool counter;  // the other ledger is cash or bank (else the line ledger)
  };
  const Sides sides[] = {{"Receipt", false, true}, {"Payment", true, true},    {"Contra", true, true},
                         {"Journal", true, true},  {"Sales", true, false},     {"Purchase", false, false},
                         {"Credit Note", false, false}, {"Debit Note", true, false}};
  const Sides* s = nullptr;
  for (const Sides& x : sides)
    if (kind == QLatin1String(x.kind)) s = &x;
  if (!s) {
    out["status"] = "unsupported";
    out["postable"] = false;
    out["notes"] = Json::array({"Say whether this is a sale, a purchase, a receipt, a payment or a journal."});
    return out;
  }
  out["kind"] = json::toStd(kind);

  std::vector<Role> roles = {{"party", "Which party is this for?", d.partyLedgerGuid, &d.partyOptions, s->partyDebit}};
  if (s->counter)
    roles.push_back({"cashBank", "Which cash or bank account?", d.counterLedgerGuid, &d.counterLedgerOptions, !s->partyDebit});
  else
    roles.push_back({"ledger.line", "Which sales or purchase ledger?", d.lineLedgerGuid, &d.lineLedgerOptions, !s->partyDebit});
  for (Role& r : roles)
    if (const Json& a = json::member(answers, r.id); a.is_string() && !ledgerObject(masters, json::toQString(a)).is_null())
      r.guid = json::toQString(a);
  std::optional<std::int64_t> amount;
  if (d.amount && *d.amount > 0 && *d.amount < kVoucherAmountLimit) amount = paiseOf(*d.amount);
  // An answered amount that cannot be posted is asked again with the reason, never dropped without a word.
  QString amountRefused;
  if (const Json& a = json::member(answers, "amount"); a.is_string()) {
    if (const std::optional<double> v = voucherAnsweredAmount(json::toQString(a))) amount = paiseOf(*v);
    else amountRefused = voucherAmountRefusal(json::toQString(a));
  }
  // The day: the one answered, else the one the words say, else today. A day before the books begin is
  // asked again with the reason; it is never replaced.
  std::optional<QDate> saidDate = d.date;
  bool dateAnswered = false;
  if (const Json& a = json::member(answers, "date"); a.is_string())
    if (const QDate day = QDate::fromString(json::toQString(a).left(10), Qt::ISODate); day.isValid()) {
      saidDate = day;
      dateAnswered = true;
    }
  const QString dateRefused = saidDate ? voucherDateRefusal(*saidDate, booksBeginOf(conn, company)) : QString();

  Json questions = Json::array();
  if (!dateRefused.isEmpty())
    questions.push_back({{"id", "date"}, {"question", "Which date?"}, {"detail", json::toStd(dateRefused)},
                         {"mandatory", true}, {"options", Json::array()}});
  for (const Role& r : roles) {
    if (r.guid) continue;
    Json options = Json::array();
    for (const VoucherPromptCandidate& c : *r.options)
      options.push_back({{"value", json::toStd(c.guid)}, {"label", json::toStd(c.name)}, {"detail", json::toStd(c.subtitle)}});
    questions.push_back({{"id", r.id}, {"question", r.prompt}, {"mandatory", true}, {"options", options}});
  }
  const bool withItem = d.stockItemGuid && (kind == QLatin1String("Sales") || kind == QLatin1String("Purchase"));
  // The voucher type: asked when the books hold several of the kind, the most used flagged as the books'.
  std::optional<QString> typeGuid = d.voucherTypeGuid;
  std::optional<QString> nextNumber, nextSource;
  std::vector<QString> typeNames;
  if (withItem) {
    std::vector<TypeUse> types = typesOf(conn, company, masters, kind);
    for (const TypeUse& t : types) typeNames.push_back(t.name);
    // A type the line names only by its kind ("sold") is no choice: with several of the kind it is asked.
    if (typeGuid)
      for (const TypeUse& t : types)
        if (t.guid == *typeGuid && t.name.compare(kind, Qt::CaseInsensitive) == 0 && types.size() > 1) typeGuid.reset();
    if (const Json& a = json::member(answers, "voucherType"); a.is_string()) typeGuid = json::toQString(a);
    if (!typeGuid && types.size() == 1) typeGuid = types.front().guid;
    if (!typeGuid && types.size() > 1) {
      std::sort(types.begin(), types.end(), [](const TypeUse& a, const TypeUse& b) { return a.count > b.count; });
      Json options = Json::array();
      for (size_t i = 0; i < types.size(); ++i) {
        Json o = {{"value", json::toStd(types[i].guid)}, {"label", json::toStd(types[i].name)}};
        if (i == 0 && types[i].count > 0) o["detail"] = "last used for " + json::toStd(kind.toLower());
        options.push_back(o);
      }
      questions.push_back({{"id", "voucherType"}, {"question", "Which voucher type?"}, {"mandatory", true}, {"options", options}});
    }
    for (const TypeUse& t : types)
      if (typeGuid && t.guid == *typeGuid && t.lastNumber) {
        nextNumber = t.prefix + QStringLiteral("%1").arg(*t.lastNumber + 1, t.width, 10, QLatin1Char('0'));
        nextSource = QStringLiteral("next after ") + t.lastText +
                     (t.lastDate.isEmpty() ? QString() : QStringLiteral(" (") + t.lastDate + QLatin1Char(')'));
      }
    if (!amount) amount = 1;  // the item line gives the amount
  }
  if (!amount) {
    Json q = {{"id", "amount"}, {"question", "How much?"}, {"mandatory", true}, {"free", {{"keyboard", "number"}}}};
    if (!amountRefused.isEmpty()) q["detail"] = json::toStd(amountRefused);
    questions.push_back(std::move(q));
  }
  if (!questions.empty()) {
    out["status"] = "ask";
    out["postable"] = false;
    out["questions"] = questions;
    return out;
  }

  const std::string figure = money(*amount);
  out["status"] = "ready";
  out["postable"] = true;
  out["amount"] = figure;
  out["party"] = ledgerObject(masters, *roles[0].guid);
  // The party's state, group and bill-wise keeping, as the cards' sub line, the picker and the bill note read them.
  if (const Json* p = rowWith(masters.ledgers, "ledger_guid", *roles[0].guid)) {
    if (const QString st = json::textOf(*p, "mailing_state").trimmed(); !st.isEmpty()) out["party"]["state"] = json::toStd(st);
    // A party in a group of its own under Sundry Debtors or Creditors is still a customer or a supplier.
    QString g = json::textOf(*p, "parent").trimmed();
    for (const VoucherPromptLedger& l : parser.ledgers())
      if (l.guid == *roles[0].guid)
        for (const QString& up : l.groupPath.split(QStringLiteral(" > ")))
          if (up.trimmed() == QLatin1String("Sundry Debtors") || up.trimmed() == QLatin1String("Sundry Creditors")) {
            g = up.trimmed();
            break;
          }
    if (!g.isEmpty()) out["party"]["group"] = json::toStd(g);
    const QString billWise = json::textOf(*p, "is_billwise_on").toLower();
    if (!billWise.isEmpty()) out["party"]["billWise"] = billWise == QLatin1String("true") || billWise == QLatin1String("yes") || billWise == QLatin1String("1");
  }
  out[s->counter ? "cashBank" : "goodsLedger"] = ledgerObject(masters, *roles[1].guid);
  const QDate date = saidDate.value_or(today);
  out["date"] = {{"iso", json::toStd(date.toString(Qt::ISODate))},
                 {"source", dateAnswered ? "answer" : saidDate ? "words" : "today"}};
  if (d.reference) out["reference"] = json::toStd(*d.reference);
  if (typeGuid)
    for (const Json& t : masters.voucherTypes)
      if (json::textIs(t, "voucher_type_guid", *typeGuid))
        out["voucherType"] = {{"name", json::member(t, "name")}, {"guid", json::toStd(*typeGuid)}};
  if (nextNumber) out["voucherNumber"] = {{"number", json::toStd(*nextNumber)}, {"source", json::toStd(*nextSource)}};
  Json entries = Json::array(), lines = Json::array();
  for (const Role& r : roles) {
    const Json ledger = ledgerObject(masters, *r.guid);
    entries.push_back({{"ledger_guid", json::toStd(*r.guid)}, {"is_debit", r.debit}, {"amount", double(*amount) / 100.0},
                       {"bill_allocations", Json::array()}});
    lines.push_back({{"ledgerGuid", json::toStd(*r.guid)}, {"name", ledger["name"]}, {"side", r.debit ? "debit" : "credit"},
                     {"amount", figure}});
  }
  out["payload"] = {{"voucher_type_guid", typeGuid ? json::toStd(*typeGuid) : std::string()},
                    {"date", ymd(date)},
                    {"entries", entries},
                    {"narration", json::toStd(text.trimmed())}};
  out["review"] = {{"ledgerLines", lines}, {"debitTotal", figure}, {"creditTotal", figure}, {"balanced", true}};
  if (withItem) {
    out.erase("amount");
    Json more = Json::array();
    readItem(conn, company, typeNames, masters, itemsSaid(masters, parser, d, text, today), text, kind, *roles[0].guid, *roles[1].guid, answers, out, more, today);
    if (!more.empty()) {
      out["status"] = "ask";
      out["postable"] = false;
      out["questions"] = more;
    }
  }
  // The bill question: answered it names the party's bill-wise method; asked again ("bill.edit") its options
  // come back with the entry held.
  const Json& bill = json::member(answers, "bill");
  const bool moneyKind = kind == QLatin1String("Receipt") || kind == QLatin1String("Payment");
  const bool billWise = out.contains("party") && json::member(out["party"], "billWise") == true;
  if (bill.is_string() && bill != "Settle") {
    out["billType"] = bill;
  } else if (moneyKind && billWise && out["status"] == "ready" && amount) {
    // A receipt or payment of a bill-wise party: set against its open bills ("Settle"), the plan asked first.
    settleAgainstBills(conn, company, json::toStd(json::textOf(out["party"], "name")), kind == QLatin1String("Receipt"),
                       *amount, ymd(date), answers, out);
  } else if (json::textOf(answers, "bill.edit") == QLatin1String("1") && out["status"] == "ready") {
    out["status"] = "ask";
    out["postable"] = false;
    out["questions"] = Json::array({{{"id", "bill"}, {"question", "In the party's account?"}, {"mandatory", true},
                                     {"options", Json::array({{{"value", "New Ref"}, {"label", "New bill"}, {"books", true}},
                                                              {{"value", "On Account"}, {"label", "No bill (running balance)"}}})}}});
  }
  addDetails(out, masters, parser, kind, *roles[0].guid, roles[1].guid, answers);
  // Where the line said the party, the amount and the item.
  Json heard = Json::array();
  const auto hear = [&](const Json& named, const char* role) {
    const QString name = json::textOf(named, "name").trimmed();
    if (name.isEmpty()) return;
    const qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive);
    if (at >= 0) heard.push_back({{"start", at}, {"end", at + name.size()}, {"role", role}});
  };
  hear(json::member(out, "party"), "party");
  if (const Json& items = json::member(out, "items"); items.is_array())
    for (const Json& i : items) hear(json::member(i, "item"), "item");
  static const QRegularExpression said(QStringLiteral("(?:rs\\.?\\s*|₹\\s*)?\\d[\\d,]*(?:\\.\\d+)?"),
                                         QRegularExpression::CaseInsensitiveOption);
  if (!withItem)
    if (const auto m = said.match(text); m.hasMatch())
      heard.push_back({{"start", m.capturedStart()}, {"end", m.capturedEnd()}, {"role", "amount"}});
  if (!heard.empty()) out["heard"] = heard;
  // The same party, day and amount already synced: the entry is in the books and is not prepared again.
  if (out["status"] == "ready" && out.contains("party") && out.contains("amount")) {
    bool ok = false;
    const double figure = json::textOf(out, "amount").toDouble(&ok);
    if (const auto dup = ok ? duplicateOf(conn, company, typeNamesOf(masters, kind), json::toStd(json::textOf(out["party"], "name")), date, paiseOf(figure))
                            : std::nullopt) {
      out["status"] = "unsupported";
      out["postable"] = false;
      out["duplicate"] = *dup;
      const QString number = json::textOf(*dup, "voucherNumber");
      out["notes"] = Json::array({"This looks like " + json::toStd(json::textOf(*dup, "voucherType")) +
                                  (number.isEmpty() ? std::string() : " " + json::toStd(number)) + " of " +
                                  json::toStd(date.toString(QStringLiteral("dd-MM-yyyy"))) + ", already in your books."});
    }
  }
  // The switch that has every finished reading checked by the user before it is taken.
  const Json& checked = json::member(answers, "fieldReview");
  if (state.readingCheck && out["status"] == "ready" && !checked.is_string()) {
    out["status"] = "ask";
    out["postable"] = false;
    out["aiReading"] = {{"stagedDraft", true}};
    out["questions"] = Json::array({{{"id", "fieldReview"},
                                     {"question", "Check what Velmora read"},
                                     {"mandatory", true},
                                     {"options", Json::array({{{"value", "checked"}, {"label", "These are right"}}})}}});
  }
  if (const Json& r = json::member(body, "remoteId"); r.is_string()) out["remoteIdUsed"] = r;
  return out;
}

struct Party {
  std::string name;
  std::string group;
};

std::optional<Party> partyOf(pg_conn* conn, const std::string& company, const std::string& guid) {
  const auto rows = textRows(conn,
                             "SELECT row->>'name', coalesce(row->>'parent', '') FROM ingest_rows"
                             " WHERE company_guid = $1 AND tbl = 'ledgers' AND row->>'ledger_guid' = $2 LIMIT 1",
                             {company, guid});
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  return Party{*rows[0][0], rows[0][1].value_or(std::string())};
}

Json side(std::int64_t paise, bool creditor) {
  Json s = {{"display", money(std::llabs(paise))}};
  if (paise < 0) {
    s["direction"] = "Dr";
    s["meaning"] = creditor ? "advance paid" : "owes you";
  } else if (paise > 0) {
    s["direction"] = "Cr";
    s["meaning"] = creditor ? "you owe" : "credit balance";
  } else {
    s["meaning"] = "nothing due";
  }
  return s;
}

// The company's queued vouchers not yet posted that post to the party, from the queue's rows: how many and
// their total on the party (debit negative). None without a queue table.
std::pair<std::int64_t, std::int64_t> unsyncedOf(pg_conn* conn, const std::string& company, const std::string& guid,
                                                 const std::string& remoteId) {
  const auto table = textRows(conn, "SELECT to_regclass('voucher_queue')::text", {});
  if (table.empty() || !table[0][0]) return {0, 0};
  const auto found = textRows(conn,
                              "SELECT payload_json FROM voucher_queue WHERE company_guid = $1 AND remote_id <> $2"
                              " AND status IN ('queued', 'held', 'fetched', 'posting', 'failed')",
                              {company, remoteId});
  std::int64_t count = 0, total = 0;
  for (const auto& row : found) {
    if (!row[0]) continue;
    const Json payload = Json::parse(*row[0], nullptr, false);
    const Json* entries = json::array(payload, "entries");
    if (!entries) continue;
    bool counts = false;
    for (const Json& e : *entries) {
      if (!json::textIs(e, "ledger_guid", QString::fromStdString(guid))) continue;
      const std::int64_t p = paiseOf(json::number(e, "amount").value_or(0));
      total += json::boolean(e, "is_debit").value_or(false) ? -p : p;
      counts = true;
    }
    if (counts) ++count;
  }
  return {count, total};
}

Json partyBalance(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state) {
  const std::string company = json::toStd(json::textOf(body, "companyGuid"));
  const std::string guid = json::toStd(json::textOf(body, "partyGuid"));
  const std::optional<Party> party = partyOf(conn, company, guid);
  if (!party) return {{"partyBalance", nullptr}};
  const QDate today = todayOf(body);
  const books_model::Books books(conn, company);
  const bool creditor = books.under(party->group, "Sundry Creditors");
  // Debit negative, as the books keep it: the closing at the end of the day is the next day's opening.
  const std::int64_t before = stored_rows::ledgerOpeningPaise(conn, company, party->name, ymd(today.addDays(1)));
  const auto [unsyncedCount, unsyncedTotal] =
      unsyncedOf(conn, company, guid, json::toStd(json::textOf(body, "remoteId")));
  std::int64_t after = before;
  std::int64_t entryPaise = 0;
  bool posts = false;
  if (const Json* entries = json::array(json::member(body, "payload"), "entries"))
    for (const Json& e : *entries) {
      if (!json::textIs(e, "ledger_guid", QString::fromStdString(guid))) continue;
      const std::int64_t p = paiseOf(json::number(e, "amount").value_or(0));
      after += json::boolean(e, "is_debit").value_or(false) ? -p : p;
      entryPaise += json::boolean(e, "is_debit").value_or(false) ? -p : p;
      posts = true;
    }
  // The group the wording reads: a sub-group of debtors or creditors is reported as the one above it.
  const std::string reserved = books.firstOf(party->group, {"Sundry Debtors", "Sundry Creditors"});
  Json out = {{"group", reserved.empty() ? party->group : reserved}};
  if (unsyncedCount > 0)
    out["unsynced"] = {{"count", unsyncedCount}, {"entries", side(unsyncedTotal, creditor)}};
  // Tally's saved closing of the last month end on or before the day.
  const auto saved = textRows(conn,
                              "SELECT row->>'closing_date', (row->>'amount')::text FROM ingest_rows"
                              " WHERE company_guid = $1 AND tbl = 'ledger_closing_balances' AND row->>'ledger_guid' = $2"
                              " AND replace(row->>'closing_date', '-', '') <= $3"
                              " ORDER BY replace(row->>'closing_date', '-', '') DESC LIMIT 1",
                              {company, guid, ymd(today)});
  if (!saved.empty() && saved[0][0] && saved[0][1]) {
    std::string asOn = *saved[0][0];
    asOn.erase(std::remove(asOn.begin(), asOn.end(), '-'), asOn.end());
    const QDate savedDay = QDate::fromString(QString::fromStdString(asOn), QStringLiteral("yyyyMMdd"));
    const std::int64_t tally = paiseOf(std::atof(saved[0][1]->c_str()));
    const std::int64_t entriesThen = stored_rows::ledgerOpeningPaise(conn, company, party->name, ymd(savedDay.addDays(1)));
    if (std::llabs(tally - entriesThen) > 100) {
      out["state"] = "disputed";
      out["reason"] = "The synced entries and Tally's saved balance disagree.";
      out["disputed"] = {{"saved_tally", money(tally)}, {"saved_as_on", asOn}, {"saved_missing", "false"},
                         {"entries", money(entriesThen)}, {"difference", money(tally - entriesThen)}};
      out["entryPosts"] = false;
      return {{"partyBalance", out}};
    }
    out["checkedAgainstSavedAsOn"] = asOn;
  }
  out["before"] = side(before, creditor);
  if (posts) out["after"] = side(after, creditor);
  out["basis"] = "ledger_closing_as_on";
  // Without the entry's lines nothing is known of what it does to the party: only lines that leave him out say so.
  if (json::array(json::member(body, "payload"), "entries")) out["entryPosts"] = posts;
  const auto synced = textRows(conn,
                               "SELECT to_char(coalesce(last_complete_at, first_complete_at) AT TIME ZONE 'UTC',"
                               " 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM ingest_companies WHERE company_guid = $1",
                               {company});
  if (!synced.empty() && synced[0][0]) out["syncedAt"] = *synced[0][0];
  if (state.balanceLines.count(company)) {
    const auto figure = [](std::int64_t paise) {
      return "₹" + money(std::llabs(paise)) + (paise < 0 ? " Dr" : paise > 0 ? " Cr" : "");
    };
    Json lines = Json::array({{{"key", "before"}, {"text", "Balance now " + money(std::llabs(before))}, {"figure", figure(before)}}});
    if (posts) {
      lines.push_back({{"key", "entry"}, {"text", "This entry"}, {"figure", figure(entryPaise)}});
      lines.push_back({{"key", "after"}, {"text", "After this entry " + money(std::llabs(after))}, {"figure", figure(after)}});
    } else {
      lines.push_back({{"key", "noAfter"}, {"text", "This entry does not post to the party"}});
    }
    if (out.contains("syncedAt")) lines.push_back({{"key", "synced"}, {"text", "Synced " + out["syncedAt"].get<std::string>()}});
    out["lines"] = lines;
  }
  return {{"partyBalance", out}};
}

// Serves a refusal queued for the call, if any.
void failIfQueued(VoucherPromptCloudState& state, const char* call) {
  const auto it = state.failNext.find(call);
  if (it == state.failNext.end() || it->second <= 0) return;
  --it->second;
  throw IngestRefusalError(500, "internal", "The voucher prompt service failed.");
}

}  // namespace

void registerVoucherPromptRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                 std::shared_ptr<VoucherPromptCloudState> state) {
  if (!state->mastersMemo) state->mastersMemo = std::make_shared<VoucherPromptMastersMemo>();
  addCompanyReadRoute(standin, cloud, {"getVoucherMasters", "companyGuid", true},
                      [state](pg_conn* conn, const Json& body) {
                        failIfQueued(*state, "getVoucherMasters");
                        return voucherMasters(conn, json::toStd(json::textOf(body, "companyGuid")));
                      });
  addCompanyReadRoute(standin, cloud, {"understandVoucherPrompt", "companyGuid", true},
                      [state](pg_conn* conn, const Json& body) {
                        failIfQueued(*state, "understandVoucherPrompt");
                        const Json& allow = json::member(body, "allowAi");
                        state->understandLog.push_back(
                            {{"text", json::member(body, "text")}, {"allowAi", !allow.is_boolean() || allow.get<bool>()}});
                        return understand(conn, body, *state);
                      });
  addCompanyReadRoute(standin, cloud, {"voucherPromptPartyBalance", "companyGuid", true},
                      [state](pg_conn* conn, const Json& body) {
                        failIfQueued(*state, "voucherPromptPartyBalance");
                        if (state->partyBalanceList) return Json{{"partyBalance", Json::array()}};
                        return partyBalance(conn, body, *state);
                      });
  addCompanyReadRoute(standin, cloud, {"getScanAliases", "companyGuid", true},
                      [state](pg_conn*, const Json& body) {
                        failIfQueued(*state, "getScanAliases");
                        const auto it = state->scanAliases.find(json::toStd(json::textOf(body, "companyGuid")));
                        return Json{{"aliases", it == state->scanAliases.end() ? Json::array() : it->second}};
                      });
}

void wireVoucherPromptRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerVoucherPromptRoutes(s, r.ingest, r.voucherPrompt);
}

}  // namespace cloud_standin
