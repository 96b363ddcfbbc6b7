#include "services/voucher_queue/voucher_queue_payload.h"

#include "core/errors.h"
#include "core/json_library_parse.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <random>

namespace payload_test {

using namespace voucher_queue;

Json parsed(const char* text) { return Json::parse(text); }

// The outcome of reading a payload: "ok" or the failure's sentence.
QString readOutcome(const Json& j) {
  try {
    (void)VoucherQueuePayload::fromJson(j);
    return QStringLiteral("ok");
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

Json smallest() { return parsed(R"({"voucher_type_guid":"vt-1","date":"20240401","entries":[]})"); }

Json withKey(const char* key, const Json& value) {
  Json j = smallest();
  j[key] = value;
  return j;
}

TEST(PayloadReadCases, SmallestPayloadReadsAndWritesBack) {
  const VoucherQueuePayload p = VoucherQueuePayload::fromJson(smallest());
  EXPECT_TRUE(p.items.empty());
  EXPECT_TRUE(p.charges.empty());
  EXPECT_TRUE(p.newMasters.empty());
  EXPECT_FALSE(p.taxLedgers || p.dispatch || p.eway || p.eInvoice || p.party || p.partyBill);
  EXPECT_TRUE(p.applyRoundOff);
  EXPECT_EQ(p.toJsonText(),
            QByteArray(R"({"voucher_type_guid":"vt-1","date":"20240401","entries":[],"apply_round_off":true})"));
}

TEST(PayloadReadCases, RootKeysFollowTheirReadingRules) {
  const QString ok = QStringLiteral("ok");
  struct Case {
    const char* what;
    Json payload;
    QString outcome;  // "ok" or a part of the failure sentence
  };
  Json noType = smallest();
  noType.erase("voucher_type_guid");
  Json noEntries = smallest();
  noEntries.erase("entries");
  const Case cases[] = {
      {"no voucher type", noType, QStringLiteral("\"voucher_type_guid\" must be text")},
      {"no entries", noEntries, QStringLiteral("\"entries\" must be a list")},
      {"entries null", withKey("entries", nullptr), QStringLiteral("\"entries\" must be a list")},
      {"entry not a map", withKey("entries", parsed("[3]")), QStringLiteral("\"entries\" must hold only maps")},
      {"date a number", withKey("date", 20240401), QStringLiteral("\"date\" must be text")},
      {"narration a number", withKey("narration", 5), QStringLiteral("\"narration\" must be text")},
      {"narration null", withKey("narration", nullptr), ok},
      {"items null", withKey("items", nullptr), ok},
      {"charges null", withKey("charges", nullptr), ok},
      {"items a map", withKey("items", Json::object()), QStringLiteral("\"items\" must be a list")},
      {"item not a map", withKey("items", parsed("[\"x\"]")), QStringLiteral("\"items\" must hold only maps")},
      {"round-off a text", withKey("apply_round_off", "true"), QStringLiteral("\"apply_round_off\" must be true or false")},
      {"round-off null", withKey("apply_round_off", nullptr), ok},
      {"dispatch a list", withKey("dispatch", Json::array()), QStringLiteral("\"dispatch\" must be a map")},
      {"party null", withKey("party", nullptr), ok},
      {"unknown key", withKey("extra", parsed("[1,2]")), ok},
      {"amount a digit text",
       withKey("entries", parsed(R"([{"ledger_guid":"l","is_debit":true,"amount":"5"}])")),
       QStringLiteral("\"amount\" must be a number")},
      {"amount null", withKey("entries", parsed(R"([{"ledger_guid":"l","is_debit":true,"amount":null}])")),
       QStringLiteral("\"amount\" must be a number")},
      {"is_debit missing", withKey("entries", parsed(R"([{"ledger_guid":"l","amount":1}])")),
       QStringLiteral("\"is_debit\" must be true or false")},
      {"bill allocations null",
       withKey("entries", parsed(R"([{"ledger_guid":"l","is_debit":true,"amount":1,"bill_allocations":null}])")), ok},
      {"bank allocation not a map",
       withKey("entries", parsed(R"([{"ledger_guid":"l","is_debit":true,"amount":1,"bank_allocations":[1]}])")),
       QStringLiteral("\"bank_allocations\" must hold only maps")},
      {"gst rate a text", withKey("new_masters", parsed(R"([{"ref":"a","gst_rate":"18"}])")),
       QStringLiteral("\"gst_rate\" must be a number")},
      {"bill_wise a number", withKey("new_masters", parsed(R"([{"ref":"a","bill_wise":1}])")),
       QStringLiteral("\"bill_wise\" must be true or false")},
      {"not a map", parsed("[]"), QStringLiteral("must be a map")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString outcome = readOutcome(c.payload);
    if (c.outcome == ok)
      EXPECT_EQ(outcome, ok);
    else
      EXPECT_TRUE(outcome.contains(c.outcome)) << outcome.toStdString();
  }
}

TEST(PayloadReadCases, NewMastersAreLenient) {
  const VoucherQueuePayload p = VoucherQueuePayload::fromJson(
      withKey("new_masters", parsed(R"([7,"x",{"ref":42,"kind":"stockItem"},{"kind":"ledger","is_service":true}])")));
  ASSERT_EQ(p.newMasters.size(), 2u);
  EXPECT_EQ(p.newMasters[0].ref, QStringLiteral("42"));
  EXPECT_EQ(p.newMasters[0].name, QString());
  EXPECT_TRUE(p.newMasters[0].isStockItem());
  EXPECT_EQ(p.newMasters[0].toJson().at("is_service"), false);  // a stock item always writes it
  EXPECT_TRUE(p.newMasters[1].isLedger());
  EXPECT_FALSE(p.newMasters[1].toJson().contains("is_service"));  // a ledger never does
  QueueNewMaster capital;
  capital.kind = QStringLiteral("Ledger");
  EXPECT_FALSE(capital.isLedger());

  EXPECT_EQ(QueueNewMaster::refOf(QStringLiteral("new:abc")), QStringLiteral("abc"));
  EXPECT_EQ(QueueNewMaster::refOf(QStringLiteral("new:")), QString());
  EXPECT_EQ(QueueNewMaster::refOf(QStringLiteral("New:abc")), std::nullopt);
  EXPECT_EQ(QueueNewMaster::refOf(QStringLiteral("1c5b6c2a-1f4e-4c3a-9a77-2b1e8e0f6d11-00000001")), std::nullopt);
}

TEST(PayloadReadCases, BatchReaderIsStrictInItsOrder) {
  struct Case {
    const char* batch;
    const char* outcome;  // a failure sentence, or the qty/amount/alternate texts read
  };
  const Case cases[] = {
      {R"({"extra":1})", "This batch contains an unsupported field."},
      {R"({"batch_name":"B","godown_guid":"g","qty":"1","amount":"2","rate":3})",
       "This batch contains an unsupported field."},
      {R"({"godown_guid":"g","qty":"1","amount":"2"})", "Each batch needs its name and godown."},
      {R"({"batch_name":"B","godown_guid":null,"qty":"1","amount":"2"})", "Each batch needs its name and godown."},
      {R"({"batch_name":"B","godown_guid":"g","qty":true,"amount":"2"})", "Check the batch qty."},
      {R"({"batch_name":"B","godown_guid":"g","amount":"x"})", "Check the batch qty."},
      {R"({"batch_name":"B","godown_guid":"g","qty":"1","amount":null})", "Check the batch amount."},
      {R"({"batch_name":"B","godown_guid":"g","qty":"1","amount":"2","alternate_qty":[]})",
       "Check the batch alternate_qty."},
      {R"({"batch_name":"B","godown_guid":"g","qty":2,"amount":5.0,"alternate_qty":2.5})", "2|5.0|2.5"},
      {R"({"batch_name":"B","godown_guid":"g","qty":"1.500","amount":"-2","alternate_qty":null})", "1.500|-2|none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    QString outcome;
    try {
      const QueueBatchAllocation b = QueueBatchAllocation::fromJson(parsed(c.batch));
      outcome = b.qty + u'|' + b.amount + u'|' + b.alternateQty.value_or(QStringLiteral("none"));
      const Json back = b.toJson();
      EXPECT_TRUE(back.at("qty").is_string());
      EXPECT_TRUE(back.at("amount").is_string());
    } catch (const FormatError& e) {
      outcome = e.userMessage();
    }
    EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
  }
}

TEST(PayloadReadCases, WholeDaysAndCreditDays) {
  struct Case {
    const char* value;
    std::optional<qint64> days;
  };
  const Case cases[] = {
      {"30", 30},       {"\"45\"", 45},      {"\" 45 \"", 45},   {"7.0", 7},        {"0", 0},
      {"2.5", {}},      {"-1", {}},          {"\"abc\"", {}},    {"true", {}},      {"null", {}},
      {"\"\"", {}},     {"[3]", {}},         {"\"30.5\"", {}},   {"\"1e2\"", 100},  {"-0.0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(queueWholeDays(parsed(c.value)), c.days);
  }
  for (const char* bad : {"30.5", "-3", "\"\""}) {
    Json bill = parsed(R"({"name":"INV-1","bill_type":"New Ref","amount":10})");
    bill["credit_days"] = parsed(bad);
    const QueueBillAllocation b = QueueBillAllocation::fromJson(bill);
    EXPECT_FALSE(b.creditDays);
    EXPECT_FALSE(b.toJson().contains("credit_days"));
  }
  const QueuePartyBill pb = QueuePartyBill::fromJson(parsed(R"({"bill_type":"New Ref","bill_name":"A","credit_days":"30"})"));
  EXPECT_EQ(pb.creditDays, 30);
  EXPECT_EQ(pb.toJson().at("credit_days"), 30);
}

TEST(PayloadReadCases, BlocksAndTheirNormalisations) {
  EXPECT_TRUE(QueueEway::fromJson(parsed(R"({"sub_type":""})")).hasAny());
  EXPECT_FALSE(QueueEway::fromJson(Json::object()).hasAny());
  EXPECT_FALSE(QueueEInvoice::fromJson(parsed(R"({"irn":"   "})")).hasAny());
  EXPECT_EQ(QueueEInvoice::fromJson(parsed(R"({"irn":null})")).irn, QString());
  EXPECT_EQ(QueueEInvoice::fromJson(parsed(R"({"irn":12})")).irn, QStringLiteral("12"));
  const QueueItem item = QueueItem::fromJson(parsed(R"({"stock_item_guid":"s","qty":1,"rate":2,"alternate_qty":3})"));
  EXPECT_EQ(item.toJson().at("godown_guid"), "");
  EXPECT_EQ(item.alternateQty, QStringLiteral("3"));
  EXPECT_TRUE(QueueParty::fromJson(Json::object()).shipSameAsBill);
  EXPECT_EQ(QueueParty::fromJson(Json::object()).toJson().dump(), R"({"ship_same_as_bill":true})");
  EXPECT_TRUE(QueueCharge::fromJson(parsed(R"({"ledger_guid":"l","amount":1,"include_in_taxable":null})")).includeInTaxable);
  // Keys are written in their fixed order, whatever order they came in.
  const QueueTaxLedgers t =
      QueueTaxLedgers::fromJson(parsed(R"({"round_off_ledger_guid":"r","igst_ledger_guid":"i","cgst_ledger_guid":"c"})"));
  EXPECT_EQ(t.toJson().dump(), R"({"cgst_ledger_guid":"c","igst_ledger_guid":"i","round_off_ledger_guid":"r"})");
}

// ---- random payloads read back equal after writing

struct Maker {
  std::mt19937_64 rng{97};
  int below(int n) { return int(rng() % unsigned(n)); }
  bool coin() { return below(2) == 0; }
  QString text() {
    static const char16_t* pool[] = {u"", u"A & B", u"नमस्ते", u"x\"y", u"line\nbreak", u"new:r1", u" spaced "};
    return QString::fromUtf16(pool[below(7)]);
  }
  std::optional<QString> maybeText() { return coin() ? std::optional<QString>(text()) : std::nullopt; }
  double amount() { return below(4) == 0 ? double(below(1000)) : below(100000) / 100.0 - 300; }
  template <class R, class F>
  std::vector<R> list(int most, F f) {
    std::vector<R> out(size_t(below(most + 1)));
    for (auto& r : out) r = f();
    return out;
  }

  VoucherQueuePayload payload() {
    VoucherQueuePayload p;
    p.voucherTypeGuid = text();
    p.date = QStringLiteral("20240401");
    p.effectiveDate = maybeText();
    p.voucherNumber = maybeText();
    p.narration = maybeText();
    p.reference = maybeText();
    p.referenceDate = maybeText();
    p.partyLedgerGuid = maybeText();
    p.placeOfSupply = maybeText();
    p.entries = list<QueueEntry>(3, [&] {
      QueueEntry e{text(), coin(), amount(), {}, {}};
      e.billAllocations = list<QueueBillAllocation>(2, [&] {
        return QueueBillAllocation{text(), QStringLiteral("Agst Ref"), amount(),
                                   coin() ? std::optional<qint64>(below(90)) : std::nullopt};
      });
      e.bankAllocations = list<QueueBankAllocation>(2, [&] {
        return QueueBankAllocation{maybeText(), maybeText(), maybeText(), maybeText(), maybeText(), amount()};
      });
      return e;
    });
    p.salesLedgerGuid = maybeText();
    p.items = list<QueueItem>(3, [&] {
      QueueItem i{text(), text(), amount(), amount(), maybeText(), {}};
      i.batchAllocations = list<QueueBatchAllocation>(2, [&] {
        return QueueBatchAllocation{text(), text(), QStringLiteral("1.50"), QStringLiteral("-2"), maybeText()};
      });
      return i;
    });
    p.charges = list<QueueCharge>(2, [&] { return QueueCharge{text(), amount(), coin()}; });
    if (coin()) p.taxLedgers = QueueTaxLedgers{maybeText(), maybeText(), maybeText(), maybeText()};
    if (coin()) {
      QueueDispatch d;
      d.destination = maybeText();
      d.lrDate = maybeText();
      d.motorVehicleNo = maybeText();
      p.dispatch = d;
    }
    if (coin()) {
      QueueEway w;
      w.subType = maybeText();
      w.distance = maybeText();
      w.billDate = maybeText();
      p.eway = w;
    }
    if (coin()) p.eInvoice = QueueEInvoice{text(), maybeText(), maybeText(), maybeText(), maybeText()};
    if (coin()) {
      QueueParty q;
      q.buyerAddress = maybeText();
      q.partyState = maybeText();
      q.shipSameAsBill = coin();
      p.party = q;
    }
    if (coin())
      p.partyBill = QueuePartyBill{text(), text(), coin() ? std::optional<qint64>(30) : std::nullopt};
    p.applyRoundOff = coin();
    p.newMasters = list<QueueNewMaster>(2, [&] {
      QueueNewMaster m;
      m.ref = text();
      m.kind = coin() ? QStringLiteral("ledger") : QStringLiteral("stockItem");
      m.name = text();
      m.parent = maybeText();
      m.unit = maybeText();
      m.isService = m.isStockItem() && coin();  // only stock items carry it
      m.hsn = maybeText();
      if (coin()) m.gstRate = below(2) ? 18.0 : 2.5;
      if (coin()) m.billWise = coin();
      return m;
    });
    return p;
  }
};

TEST(PayloadReadCases, RandomPayloadsReadBackEqual) {
  Maker make;
  for (int i = 0; i < 400; ++i) {
    const VoucherQueuePayload p = make.payload();
    const QByteArray text = p.toJsonText();
    SCOPED_TRACE(text.toStdString());
    const VoucherQueuePayload back = VoucherQueuePayload::fromJsonText(text);
    EXPECT_TRUE(back == p);
    EXPECT_EQ(back.toJsonText(), text);
  }
}

}  // namespace payload_test

// ---- the quick reader of json::parse against the library's parser

namespace quick_reader {

// Equal in kind too: 5 is not 5.0, an unsigned 5 is not a signed one, keys keep their order.
bool sameTree(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
      if (x.key() != y.key() || !sameTree(*x, *y)) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameTree(a[i], b[i])) return false;
    return true;
  }
  if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
  return a == b;
}

// Random documents shaped like payloads, with the texts and numbers the quick reader passes over as well as
// the ones it hands back (non-ASCII, \u escapes, long and tiny numbers, a byte-order mark), then sometimes
// damaged.
struct Writer {
  std::mt19937& rng;
  int pick(int n) { return int(rng() % unsigned(n)); }

  std::string space() {
    static const char* kinds[] = {"", "", "", " ", "\n  ", "\t", "\r\n"};
    return kinds[pick(7)];
  }
  std::string text() {
    static const char* pieces[] = {"Ravi", " Stores", "\\\"", "\\\\", "\\/", "\\n", "\\t", "\\b\\f\\r", "\\u00e9",
                                   "\\ud83d\\ude00", "\xe0\xa4\xb0\xe0\xa4\xb5\xe0\xa4\xbf", "1a2b-00", "&", "\x7f",
                                   "new:", "\xc3\xa9", "\\u0000", "27ABCDE1234F1Z5"};
    std::string s = "\"";
    for (int n = pick(5); n > 0; --n) s += pieces[pick(18)];
    return s + "\"";
  }
  std::string number() {
    static const char* forms[] = {"0", "-0", "5", "5.0", "125.5", "-12", "4000", "1e3", "2.5E-2", "1E+2",
                                  "123456789012345678", "1234567890123456789", "18446744073709551615",
                                  "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
                                  "0.1", "1e-320", "1e400", "3.14159265358979323846", "-0.0"};
    return forms[pick(21)];
  }
  std::string value(int depth) {
    const int k = depth > 3 ? pick(5) : pick(7);
    switch (k) {
      case 0: return text();
      case 1: return number();
      case 2: return pick(2) ? "true" : "false";
      case 3: return "null";
      case 4: return text();
      case 5: {
        std::string s = "[" + space();
        for (int n = pick(4), i = 0; i < n; ++i) s += (i ? "," : "") + space() + value(depth + 1) + space();
        return s + "]";
      }
      default: return object(depth + 1);
    }
  }
  std::string object(int depth) {
    static const char* keys[] = {"voucher_type_guid", "date", "entries", "items", "qty", "rate", "amount",
                                 "is_debit", "narration", "batch_allocations", "party", "\\u0071ty", "ledger_guid"};
    std::string s = "{" + space();
    for (int n = pick(6), i = 0; i < n; ++i)
      s += std::string(i ? "," : "") + space() + "\"" + keys[pick(13)] + "\"" + space() + ":" + space() +
           value(depth) + space();
    return s + "}";
  }
  std::string document() {
    std::string s = (pick(20) == 0 ? "\xEF\xBB\xBF" : "") + space() + object(0) + space();
    switch (pick(6)) {
      case 0: s.resize(size_t(pick(int(s.size()) + 1))); break;                       // cut short
      case 1: if (!s.empty()) s[size_t(pick(int(s.size())))] = "\"{}[],:x\\\x01"[pick(10)]; break;  // one byte spoilt
      default: break;
    }
    return s;
  }
};

// "ok" with the tree, or the failure's sentence.
std::pair<QString, Json> outcome(Json (*read)(QByteArrayView, const QString&), const std::string& text) {
  try {
    return {QStringLiteral("ok"), read(QByteArrayView(text.data(), qsizetype(text.size())), QStringLiteral("Bad."))};
  } catch (const FormatError& e) {
    return {e.userMessage(), Json()};
  }
}

TEST(PayloadQuickReader, RandomDocumentsReadAsTheLibraryReadsThem) {
  std::mt19937 rng(20261228);
  Writer w{rng};
  int read = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string text = w.document();
    const auto quick = outcome(&json::parse, text);
    const auto plain = outcome(&json::detail::parseByLibrary, text);
    ASSERT_EQ(quick.first, plain.first) << text;
    ASSERT_TRUE(sameTree(quick.second, plain.second)) << text;
    read += quick.first == QLatin1String("ok");
  }
  EXPECT_GT(read, 100);  // most documents are whole, so the trees were compared
}

TEST(PayloadQuickReader, NumbersKeepTheirKinds) {
  const Json j = json::parse(R"({"u":5,"i":-5,"z":-0,"f":5.0,"e":1e2,"big":18446744073709551615})");
  EXPECT_TRUE(j["u"].is_number_unsigned());
  EXPECT_TRUE(j["i"].is_number_integer() && !j["i"].is_number_unsigned());
  EXPECT_TRUE(j["z"].is_number_integer() && !j["z"].is_number_unsigned());
  EXPECT_TRUE(j["f"].is_number_float());
  EXPECT_TRUE(j["e"].is_number_float());
  EXPECT_EQ(j["big"].get<std::uint64_t>(), 18446744073709551615ull);
}

}  // namespace quick_reader
