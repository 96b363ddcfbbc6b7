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

// One field of a detail category as the reading lists it.
Json detailField(const char* key, const char* label, const char* keyboard, const char* goes,
                 Json choices) {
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

namespace {

// The reading's first members: the company, that the user confirms it, the model calls made, and the day of
// the books (the company's last complete sync).
Json readingHead(pg_conn* conn, const std::string& company, const VoucherPromptCloudState& state) {
  Json out = Json::object();
  out["companyGuid"] = state.replyCompany.empty() ? company : state.replyCompany;
  out["requiresConfirmation"] = true;
  if (state.fractionalModelCalls)
    out["modelCalls"] = 1.5;
  else
    out["modelCalls"] = 0;
  const auto synced = textRows(conn,
                               "SELECT to_char(coalesce(last_complete_at, first_complete_at) AT TIME ZONE 'UTC',"
                               " 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM ingest_companies WHERE company_guid = $1",
                               {company});
  if (!synced.empty() && synced[0][0]) out["booksAsOf"] = *synced[0][0];
  return out;
}

// Which side each role's ledger takes, by kind: the party first, then the other ledger.
struct PromptSides {
  const char* kind;
  bool partyDebit;
  bool counter;  // the other ledger is cash or bank (else the line ledger)
};

const PromptSides* promptSidesOf(const QString& kind) {
  static const PromptSides sides[] = {{"Receipt", false, true}, {"Payment", true, true},    {"Contra", true, true},
                                      {"Journal", true, true},  {"Sales", true, false},     {"Purchase", false, false},
                                      {"Credit Note", false, false}, {"Debit Note", true, false}};
  const PromptSides* s = nullptr;
  for (const PromptSides& x : sides)
    if (kind == QLatin1String(x.kind)) s = &x;
  return s;
}

// The amount and the day as said or answered: an answered amount that cannot be posted is asked again with the
// reason, never dropped without a word; the day is the one answered, else the one the words say, else today,
// and a day before the books begin is asked again with the reason, never replaced.
struct PromptFigures {
  std::optional<std::int64_t> amount;
  QString amountRefused;
  std::optional<QDate> saidDate;
  bool dateAnswered = false;
  QString dateRefused;
};

PromptFigures promptFigures(pg_conn* conn, const std::string& company, const Json& answers, const VoucherPromptDraft& d) {
  PromptFigures f;
  if (d.amount && *d.amount > 0 && *d.amount < kVoucherAmountLimit) f.amount = paiseOf(*d.amount);
  if (const Json& a = json::member(answers, "amount"); a.is_string()) {
    if (const std::optional<double> v = voucherAnsweredAmount(json::toQString(a))) f.amount = paiseOf(*v);
    else f.amountRefused = voucherAmountRefusal(json::toQString(a));
  }
  f.saidDate = d.date;
  if (const Json& a = json::member(answers, "date"); a.is_string())
    if (const QDate day = QDate::fromString(json::toQString(a).left(10), Qt::ISODate); day.isValid()) {
      f.saidDate = day;
      f.dateAnswered = true;
    }
  f.dateRefused = f.saidDate ? voucherDateRefusal(*f.saidDate, booksBeginOf(conn, company)) : QString();
  return f;
}

// The voucher type of a stock sale or purchase: asked when the books hold several of the kind, the most used
// flagged as the books'; with it the next number after the type's last.
struct PromptType {
  std::optional<QString> typeGuid;
  std::optional<QString> nextNumber, nextSource;
  std::vector<QString> typeNames;
};

PromptType promptItemType(pg_conn* conn, const std::string& company, const VoucherMasters& masters, const QString& kind,
                          const VoucherPromptDraft& d, const Json& answers, Json& questions) {
  PromptType pt;
  std::optional<QString>& typeGuid = pt.typeGuid;
  typeGuid = d.voucherTypeGuid;
  std::vector<TypeUse> types = typesOf(conn, company, masters, kind);
  for (const TypeUse& t : types) pt.typeNames.push_back(t.name);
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
      pt.nextNumber = t.prefix + QStringLiteral("%1").arg(*t.lastNumber + 1, t.width, 10, QLatin1Char('0'));
      pt.nextSource = QStringLiteral("next after ") + t.lastText +
                      (t.lastDate.isEmpty() ? QString() : QStringLiteral(" (") + t.lastDate + QLatin1Char(')'));
    }
  return pt;
}

// The party's state, group and bill-wise keeping, as the cards' sub line, the picker and the bill note read them.
void putPartyDetails(Json& out, const VoucherMasters& masters, const VoucherPromptParser& parser, const QString& partyGuid) {
  const Json* p = rowWith(masters.ledgers, "ledger_guid", partyGuid);
  if (!p) return;
  if (const QString st = json::textOf(*p, "mailing_state").trimmed(); !st.isEmpty()) out["party"]["state"] = json::toStd(st);
  // A party in a group of its own under Sundry Debtors or Creditors is still a customer or a supplier.
  QString g = json::textOf(*p, "parent").trimmed();
  for (const VoucherPromptLedger& l : parser.ledgers())
    if (l.guid == partyGuid)
      for (const QString& up : l.groupPath.split(QStringLiteral(" > ")))
        if (up.trimmed() == QLatin1String("Sundry Debtors") || up.trimmed() == QLatin1String("Sundry Creditors")) {
          g = up.trimmed();
          break;
        }
  if (!g.isEmpty()) out["party"]["group"] = json::toStd(g);
  const QString billWise = json::textOf(*p, "is_billwise_on").toLower();
  if (!billWise.isEmpty()) out["party"]["billWise"] = billWise == QLatin1String("true") || billWise == QLatin1String("yes") || billWise == QLatin1String("1");
}

// A voucher read whole: its amount, ledgers, day, reference, type and number, its payload and its review.
void putReadyVoucher(Json& out, const VoucherMasters& masters, const VoucherPromptParser& parser, const std::vector<Role>& roles,
                     const PromptSides& s, const VoucherPromptDraft& d, const PromptType& pt, std::int64_t amount,
                     const QDate& date, bool dateSaid, bool dateAnswered, const QString& text) {
  const std::string figure = money(amount);
  out["status"] = "ready";
  out["postable"] = true;
  out["amount"] = figure;
  out["party"] = ledgerObject(masters, *roles[0].guid);
  putPartyDetails(out, masters, parser, *roles[0].guid);
  out[s.counter ? "cashBank" : "goodsLedger"] = ledgerObject(masters, *roles[1].guid);
  out["date"] = {{"iso", json::toStd(date.toString(Qt::ISODate))},
                 {"source", dateAnswered ? "answer" : dateSaid ? "words" : "today"}};
  if (d.reference) out["reference"] = json::toStd(*d.reference);
  const std::optional<QString>& typeGuid = pt.typeGuid;
  if (typeGuid)
    for (const Json& t : masters.voucherTypes)
      if (json::textIs(t, "voucher_type_guid", *typeGuid))
        out["voucherType"] = {{"name", json::member(t, "name")}, {"guid", json::toStd(*typeGuid)}};
  if (pt.nextNumber) out["voucherNumber"] = {{"number", json::toStd(*pt.nextNumber)}, {"source", json::toStd(*pt.nextSource)}};
  Json entries = Json::array(), lines = Json::array();
  for (const Role& r : roles) {
    const Json ledger = ledgerObject(masters, *r.guid);
    entries.push_back({{"ledger_guid", json::toStd(*r.guid)}, {"is_debit", r.debit}, {"amount", double(amount) / 100.0},
                       {"bill_allocations", Json::array()}});
    lines.push_back({{"ledgerGuid", json::toStd(*r.guid)}, {"name", ledger["name"]}, {"side", r.debit ? "debit" : "credit"},
                     {"amount", figure}});
  }
  out["payload"] = {{"voucher_type_guid", typeGuid ? json::toStd(*typeGuid) : std::string()},
                    {"date", ymd(date)},
                    {"entries", entries},
                    {"narration", json::toStd(text.trimmed())}};
  out["review"] = {{"ledgerLines", lines}, {"debitTotal", figure}, {"creditTotal", figure}, {"balanced", true}};
}

// The bill question: answered it names the party's bill-wise method; asked again ("bill.edit") its options
// come back with the entry held.
void putBillQuestion(pg_conn* conn, const std::string& company, const QString& kind, const Json& answers,
                     const std::optional<std::int64_t>& amount, const QDate& date, Json& out) {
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
}

// Where the line said the party, the amount and the item.
void putHeard(Json& out, const QString& text, bool withItem) {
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
}

// The same party, day and amount already synced: the entry is in the books and is not prepared again.
void refuseDuplicate(pg_conn* conn, const std::string& company, const VoucherMasters& masters, const QString& kind,
                     const QDate& date, Json& out) {
  if (!(out["status"] == "ready" && out.contains("party") && out.contains("amount"))) return;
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
void askReadingCheck(const VoucherPromptCloudState& state, const Json& answers, Json& out) {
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
}

}  // namespace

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

  Json out = readingHead(conn, company, state);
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
  const PromptSides* s = promptSidesOf(kind);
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
  PromptFigures f = promptFigures(conn, company, answers, d);
  std::optional<std::int64_t>& amount = f.amount;

  Json questions = Json::array();
  if (!f.dateRefused.isEmpty())
    questions.push_back({{"id", "date"}, {"question", "Which date?"}, {"detail", json::toStd(f.dateRefused)},
                         {"mandatory", true}, {"options", Json::array()}});
  for (const Role& r : roles) {
    if (r.guid) continue;
    Json options = Json::array();
    for (const VoucherPromptCandidate& c : *r.options)
      options.push_back({{"value", json::toStd(c.guid)}, {"label", json::toStd(c.name)}, {"detail", json::toStd(c.subtitle)}});
    questions.push_back({{"id", r.id}, {"question", r.prompt}, {"mandatory", true}, {"options", options}});
  }
  const bool withItem = d.stockItemGuid && (kind == QLatin1String("Sales") || kind == QLatin1String("Purchase"));
  PromptType pt;
  pt.typeGuid = d.voucherTypeGuid;
  if (withItem) {
    pt = promptItemType(conn, company, masters, kind, d, answers, questions);
    if (!amount) amount = 1;  // the item line gives the amount
  }
  if (!amount) {
    Json q = {{"id", "amount"}, {"question", "How much?"}, {"mandatory", true}, {"free", {{"keyboard", "number"}}}};
    if (!f.amountRefused.isEmpty()) q["detail"] = json::toStd(f.amountRefused);
    questions.push_back(std::move(q));
  }
  if (!questions.empty()) {
    out["status"] = "ask";
    out["postable"] = false;
    out["questions"] = questions;
    return out;
  }

  const QDate date = f.saidDate.value_or(today);
  putReadyVoucher(out, masters, parser, roles, *s, d, pt, *amount, date, bool(f.saidDate), f.dateAnswered, text);
  if (withItem) {
    out.erase("amount");
    Json more = Json::array();
    readItem(conn, company, pt.typeNames, masters, itemsSaid(masters, parser, d, text, today), text, kind, *roles[0].guid, *roles[1].guid, answers, out, more, today);
    if (!more.empty()) {
      out["status"] = "ask";
      out["postable"] = false;
      out["questions"] = more;
    }
  }
  putBillQuestion(conn, company, kind, answers, amount, date, out);
  addDetails(out, masters, parser, kind, *roles[0].guid, roles[1].guid, answers);
  putHeard(out, text, withItem);
  refuseDuplicate(conn, company, masters, kind, date, out);
  askReadingCheck(state, answers, out);
  if (const Json& r = json::member(body, "remoteId"); r.is_string()) out["remoteIdUsed"] = r;
  return out;
}

}  // namespace voucher_prompt_rows
}  // namespace cloud_standin
