// Voucher uploads written straight to text, held byte for byte to the bodies the ingest client sends for the
// same rows built as JSON values: the writer against nlohmann's dump on awkward and random values, then
// every request of the sample books and of a voucher of awkward texts and amounts, both ways.
#include "core/clock.h"
#include "core/json_text.h"
#include "services/api/ingest_api.h"
#include "services/sync/sync_rows.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/api/api_test_support.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace upload_text_test {

using namespace api_test;

std::string dumped(const Json& v) { return json::dump(v).toStdString(); }

template <class Write>
std::string written(Write write) {
  std::string out;
  JsonText w(out);
  write(w);
  return out;
}

QString units(std::initializer_list<char16_t> list) {
  QString s;
  for (char16_t c : list) s.append(QChar(c));
  return s;
}

// Texts that escape, leave the Basic Plane, or are not valid UTF-16 at all.
QList<QString> awkwardTexts() {
  QString controls;
  for (char16_t c = 0; c < 0x20; ++c) controls.append(QChar(c));
  controls.append(QChar(0x7F));
  return {QString(),
          QStringLiteral("plain"),
          QStringLiteral("say \"hi\""),
          QStringLiteral("C:\\books\\2024"),
          controls,
          QString::fromUtf8("राम ट्रेडर्स (प्रा.) लि."),
          QString::fromUtf8("🙂 शुभ लाभ 𝄞"),
          units({0xFEFF, 'a'}),                  // a leading byte-order mark stays a character
          units({0xD83D}),                       // a lone high surrogate
          units({'x', 0xDE42, 'y'}),             // a lone low surrogate
          units({0xDE42, 0xD83D}),               // a pair the wrong way round
          units({0xFFFF, 0xFFFE, 0x80, 0x7FF, 0x800}),
          QStringLiteral("</script>&amp;&#4;")};
}

std::vector<double> awkwardReals() {
  return {0.0,
          -0.0,
          100.0,
          -100.0,
          0.1,
          0.1 + 0.2,
          1234567.5,
          9999999999999.99,
          -123456789012.34,
          1e15,
          1e16,
          -1e21,
          1e-5,
          123e-7,
          5e-324,
          std::numeric_limits<double>::max(),
          std::numeric_limits<double>::lowest(),
          std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()};
}

TEST(JsonTextTest, AwkwardValuesAreWrittenAsTheyDump) {
  for (const QString& s : awkwardTexts()) {
    SCOPED_TRACE(s.toUtf8().toHex().toStdString());
    EXPECT_EQ(written([&](JsonText& w) { w.text(s); }), dumped(json::fromQString(s)));
    const std::string utf8 = json::toStd(s);
    EXPECT_EQ(written([&](JsonText& w) { w.text(std::string_view(utf8)); }), dumped(Json(utf8)));
  }
  for (double d : awkwardReals()) {
    SCOPED_TRACE(d);
    EXPECT_EQ(written([&](JsonText& w) { w.real(d); }), dumped(Json(d)));
  }
  for (std::int64_t i : {std::int64_t(0), std::int64_t(-1), std::int64_t(1) << 53,
                         std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()})
    EXPECT_EQ(written([&](JsonText& w) { w.integer(i); }), dumped(Json(i)));
  // Bytes that are not UTF-8 at all are replaced as the dump replaces them.
  for (const char* bytes : {"\xff", "ok\xc3", "\xe0\x80\x80", "\xed\xa0\x80x", "\xf4\x90\x80\x80", "a\xc3(b", "\xc0\xaf"})
    EXPECT_EQ(written([&](JsonText& w) { w.text(std::string_view(bytes)); }), dumped(Json(std::string(bytes))))
        << bytes;
  const Json nested = Json{{"a", Json::array({1, 2.5, "x\n", nullptr, true})}, {"b", std::uint64_t(1) << 63}};
  EXPECT_EQ(written([&](JsonText& w) { w.value(nested); }), dumped(nested));
  EXPECT_EQ(written([](JsonText& w) { w.key("say \"x\""); }), dumped(Json("say \"x\"")) + ":");
}

TEST(JsonTextTest, RandomTextsBytesAndNumbersAreWrittenAsTheyDump) {
  std::mt19937_64 rng(20261219);
  // Units drawn from every class the writer tells apart.
  const std::vector<std::pair<char16_t, char16_t>> ranges = {
      {0x00, 0x1F}, {0x20, 0x7F}, {'"', '"'}, {'\\', '\\'}, {0x80, 0x7FF}, {0x900, 0x97F}, {0x800, 0xD7FF},
      {0xD800, 0xDBFF}, {0xDC00, 0xDFFF}, {0xE000, 0xFFFF}};
  for (int n = 0; n < 20000; ++n) {
    QString s;
    const int len = int(rng() % 12);
    for (int i = 0; i < len; ++i) {
      const auto [lo, hi] = ranges[rng() % ranges.size()];
      s.append(QChar(char16_t(lo + rng() % (hi - lo + 1))));
    }
    ASSERT_EQ(written([&](JsonText& w) { w.text(s); }), dumped(json::fromQString(s)))
        << s.toUtf8().toHex().toStdString();

    std::string bytes(rng() % 10, '\0');
    for (char& c : bytes) c = char(rng() % 4 == 0 ? 0x80 + rng() % 0x80 : rng() % 256);
    ASSERT_EQ(written([&](JsonText& w) { w.text(std::string_view(bytes)); }), dumped(Json(bytes)))
        << QByteArray::fromStdString(bytes).toHex().toStdString();

    std::uint64_t bits = rng();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    ASSERT_EQ(written([&](JsonText& w) { w.real(d); }), dumped(Json(d))) << bits;
    // Amounts in paise, as the books hold them.
    const double amount = double(std::int64_t(rng() % 2000000000000ULL) - 1000000000000LL) / 100.0;
    ASSERT_EQ(written([&](JsonText& w) { w.real(amount); }), dumped(Json(amount))) << amount;
    const auto i = std::int64_t(rng());
    ASSERT_EQ(written([&](JsonText& w) { w.integer(i); }), dumped(Json(i)));
  }
}

// Rows and their keys: a key repeated by the next row kept once, rows closed without one read "null", and
// rows cut back leave the rows and keys before the cut as they were, ready for more.
TEST(JsonTextTest, RowsKeepTheirKeysAndCutBackToAnEarlierRow) {
  JsonRows rows;
  const auto add = [&rows](const char* text, const char* key) {
    rows.text() += text;
    rows.endRow();
    if (key) rows.setKey(key);
  };
  const auto seen = [&rows] {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) out.append(rows.row(i)).append(1, '@').append(rows.key(i)).append(1, ' ');
    return out;
  };
  add("{\"a\":1}", "g-1");
  add("{\"a\":2}", "g-1");
  add("{\"a\":3}", nullptr);
  add("{\"a\":4}", "a parent's key longer than a short string");
  add("{\"a\":5}", "g-1");
  EXPECT_EQ(seen(), "{\"a\":1}@g-1 {\"a\":2}@g-1 {\"a\":3}@null {\"a\":4}@a parent's key longer than a short string "
                    "{\"a\":5}@g-1 ");
  rows.truncate(9);  // past the end: nothing
  EXPECT_EQ(rows.size(), 5u);
  rows.truncate(3);
  EXPECT_EQ(seen(), "{\"a\":1}@g-1 {\"a\":2}@g-1 {\"a\":3}@null ");
  EXPECT_EQ(rows.array(), "[{\"a\":1},{\"a\":2},{\"a\":3}]");
  add("{\"b\":1}", "g-2");
  EXPECT_EQ(seen(), "{\"a\":1}@g-1 {\"a\":2}@g-1 {\"a\":3}@null {\"b\":1}@g-2 ");
  rows.truncate(0);
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(rows.hasKeys());
  add("{}", "g-3");
  EXPECT_EQ(seen(), "{}@g-3 ");
}

// A voucher whose every kind of column carries something awkward.
Voucher awkwardVoucher(const QString& guid, int seed) {
  const QList<QString> texts = awkwardTexts();
  const std::vector<double> reals = awkwardReals();
  const auto text = [&](int k) { return texts[(k + seed) % texts.size()]; };
  const auto real = [&](int k) { return reals[std::size_t(k + seed) % reals.size()]; };
  Voucher v;
  v.voucherGuid = guid;
  v.masterId = std::numeric_limits<qint64>::max() - seed;
  v.alterId = -seed;
  v.voucherKey = std::numeric_limits<qint64>::min();
  v.date = QStringLiteral("20240401");
  v.voucherType = text(1);
  v.voucherNumber = text(2);
  v.partyLedgerName = text(3);
  v.narration = text(4);
  v.reference = text(5);
  v.placeOfSupply = QString();  // present but empty: "" rather than null
  v.amount = real(0);
  v.totalAmount = real(1);
  v.discount = real(2);
  v.isOptional = true;
  v.isDeemedPositive = false;
  v.isInvoice = seed % 2 == 0;
  for (int e = 0; e < 4; ++e) {
    LedgerEntry le;
    le.ledgerName = e == 0 ? QString() : text(6 + e);
    le.amount = real(3 + e);
    le.isPartyLedger = e == 1;
    le.billAmount = real(7 + e);
    le.costCenterName = text(11 + e);
    BillAllocation named;
    named.billName = text(8 + e);
    named.billAmount = real(9 + e);
    BillAllocation typedOnly;  // no name but a type: still a row
    typedOnly.billType = text(9 + e);
    BillAllocation nothing;  // neither: no row
    le.billAllocations = {named, typedOnly, nothing};
    v.ledgerEntries.push_back(le);
  }
  InventoryEntry ie;
  ie.stockItemName = text(10);
  ie.rate = text(11);
  ie.amount = real(12);
  ie.actualQty = QStringLiteral("1,234.500 kg");
  ie.gstRate = real(13);
  ie.hsnDescription = text(12);
  BatchAllocation ba;
  ba.godownName = text(13);
  ba.batchName = text(0);
  ba.amount = real(14);
  ba.batchRate = real(15);
  ie.batchAllocations = {ba, ba};
  v.inventoryEntries = {ie};
  UdfValue u;
  u.parentTable = QStringLiteral("vouchers");
  u.udfName = text(7);
  u.udfValue = text(8);
  u.udfIndex = seed;
  u.valueSeq = std::numeric_limits<qint64>::min() + seed;
  v.udfValues = {u, u};
  return v;
}

class UploadTextTest : public ApiFixture {
 protected:
  UploadTextTest() : client(makeClient(transport)), api(client.get()) {}

  // Every request ingest makes for one table: path and body.
  template <class Rows>
  std::vector<std::pair<QString, QByteArray>> requests(const char* table, Rows rows, const QStringList& parents) {
    transport->sent.clear();
    run(api.ingest(QString::fromLatin1(table), std::move(rows), company, parents));
    std::vector<std::pair<QString, QByteArray>> out;
    for (const HttpRequest& r : transport->sent) out.emplace_back(r.url.path(), r.body);
    return out;
  }

  // Both ways over the same vouchers; gives how many requests matched.
  std::size_t expectSameRequests(const QList<Voucher>& vouchers) {
    SyncRows::VoucherRows values;
    SyncRows::VoucherText text;
    QStringList parents;
    for (const Voucher& v : vouchers) {
      SyncRows::appendVoucher(v, company, values);
      SyncRows::appendVoucherText(v, company, text);
      parents << v.voucherGuid;
    }
    const std::pair<const char*, std::pair<Json*, JsonRows*>> tables[] = {
        {"vouchers", {&values.vouchers, &text.vouchers}},
        {"voucher_ledger_entries", {&values.ledgerEntries, &text.ledgerEntries}},
        {"voucher_inventory_entries", {&values.inventoryEntries, &text.inventoryEntries}},
        {"voucher_batch_allocations", {&values.batchAllocations, &text.batchAllocations}},
        {"voucher_bill_allocations", {&values.billAllocations, &text.billAllocations}},
        {"udf_values", {&values.udfValues, &text.udfValues}}};
    std::size_t matched = 0;
    for (const auto& [table, lists] : tables) {
      SCOPED_TRACE(table);
      EXPECT_EQ(lists.second->array(), lists.first->dump(-1, ' ', false, Json::error_handler_t::replace));
      const auto expected = requests(table, *lists.first, parents);
      const auto got = requests(table, std::move(*lists.second), parents);
      EXPECT_EQ(got.size(), expected.size());
      for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first);
        EXPECT_EQ(got[i].second.toStdString(), expected[i].second.toStdString()) << "request " << i;
        matched += got[i] == expected[i];
      }
    }
    return matched;
  }

  FakeClock clock;
  ScopedClock scoped{clock};
  std::unique_ptr<ApiClient> client;
  IngestApi api;
  const QString company = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab");
};

QList<Voucher> sampleVouchers(sample_books::Size size) {
  const sample_books::Books books = sample_books::generate(7, size);
  QList<Voucher> out;
  for (const std::string& batch : tally_render::voucherBatches(books, 150))
    out += TallyXmlParser::parseVouchers(QString::fromStdString(batch));
  return out;
}

TEST_F(UploadTextTest, TheSampleBooksGoUpInTheSameBytes) {
  api.setSyncLease(QStringLiteral("lease-\"7\""));
  for (const auto size : {sample_books::Size::Small, sample_books::Size::Medium}) {
    const QList<Voucher> vouchers = sampleVouchers(size);
    ASSERT_FALSE(vouchers.isEmpty());
    // A request a table at least; the medium books cut the child tables into several.
    EXPECT_GE(expectSameRequests(vouchers), size == sample_books::Size::Medium ? 20u : 6u);
  }
}

TEST_F(UploadTextTest, AwkwardTextsAndAmountsGoUpInTheSameBytes) {
  QList<Voucher> vouchers;
  for (int i = 0; i < 40; ++i) vouchers << awkwardVoucher(i % 7 == 6 ? QString() : QStringLiteral("g-%1").arg(i % 9), i);
  // A parent whose rows come apart and return, and one too big for a request.
  vouchers << awkwardVoucher(QStringLiteral("g-1"), 3);
  Voucher big = awkwardVoucher(QStringLiteral("big"), 5);
  for (int i = 0; i < 7; ++i) big.ledgerEntries += big.ledgerEntries;
  vouchers << big;
  EXPECT_GE(expectSameRequests(vouchers), 8u);
  api.setSyncLease(QStringLiteral("lease-2"));
  EXPECT_GE(expectSameRequests(vouchers.mid(0, 3)), 6u);
  // Parent keys with nothing to send still go, as one body.
  EXPECT_EQ(requests("voucher_bill_allocations", JsonRows(), {QStringLiteral("g-\\1")}),
            requests("voucher_bill_allocations", Json::array(), {QStringLiteral("g-\\1")}));
  EXPECT_TRUE(requests("vouchers", JsonRows(), {}).empty());
}

}  // namespace upload_text_test
