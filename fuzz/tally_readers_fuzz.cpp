// libFuzzer target over the Tally reply readers and their value readers.
//
// Each input is read three ways: as a whole reply by every record reader, wrapped inside a voucher, a
// ledger and a stock item (so the record readers' inner paths see it), and line by line by every value
// reader. A whole-reply refusal is a typed TallyReplyError; anything else escaping, a crash, a hang or a
// sanitizer report is a finding. The value readers must not throw at all. The raw bytes and the wrapped
// reply are also read once as one document and once record by record: the two must give the same
// vouchers and ledgers, or be refused alike.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/log.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"

namespace {

namespace P = tally_readers;

template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const TallyReplyError&) {
    // a refused reply is the expected outcome for most inputs
  }
}

void readWhole(const QString& xml) {
  const QString c = QStringLiteral("c");
  guarded([&] { TallyXmlParser::parseGroups(xml, c); });
  guarded([&] { TallyXmlParser::parseLedgers(xml); });
  guarded([&] { TallyXmlParser::parseStockGroups(xml, c); });
  guarded([&] { TallyXmlParser::parseStockItems(xml); });
  guarded([&] { TallyXmlParser::parseUnits(xml, c); });
  guarded([&] { TallyXmlParser::parseGodowns(xml, c); });
  guarded([&] { TallyXmlParser::parseVoucherTypes(xml); });
  guarded([&] { TallyXmlParser::parseVouchers(xml); });
  guarded([&] { TallyXmlParser::parseVoucherGuids(xml); });
  guarded([&] { TallyXmlParser::parseEntityUdfs(xml, QStringLiteral("VOUCHER"), QStringLiteral("vouchers"), c); });
  guarded([&] { TallyXmlParser::parseEntityUdfs(xml, QStringLiteral("LEDGER"), QStringLiteral("ledgers"), c); });
  guarded([&] { TallyXmlParser::parseLedgerClosingBalances(xml); });
  guarded([&] { TallyXmlParser::parseStockItemClosingBalances(xml); });
  guarded([&] { TallyXmlParser::parseGodownStockClosing(xml); });
  guarded([&] { TallyXmlParser::parseReport(xml, QStringLiteral("Fuzz")); });
  guarded([&] { TallyXmlParser::parseCompanyList(xml); });
  guarded([&] {
    if (auto d = TallyXmlParser::parseCompanyDetail(xml)) (void)d->company.toMap();
  });
}

void readValues(const QString& t) {
  (void)P::cleanValue(t);
  (void)P::demojibake(t);
  (void)P::sanitiseTallyXml(t);
  (void)P::parseBool(t);
  (void)P::parseBoolOrNull(t);
  (void)P::parseInt(t);
  (void)P::parseIntOrNull(t);
  (void)P::tallyInt(t);
  (void)P::tallyDouble(t);
  (void)P::parseTallyAmountOrNull(t);
  (void)P::parseFormattedNumber(t);
  (void)P::tallyNum(t);
  (void)P::parseQuantity(t);
  (void)P::parseRate(t);
  (void)P::parseRateUnit(t);
  (void)P::parseUnitSymbols(t);
  (void)P::orderDueDateYmd(t);
  (void)P::tallyDate(t);
  (void)P::looksLikeGstin(t);
}

// What the voucher and ledger readers give for the bytes read by records from `from` bytes on, or the
// kind of refusal.
std::string readOnce(const QByteArray& bytes, qsizetype from) {
  try {
    const TallyReply reply = TallyReply::read(bytes, QStringLiteral("Fuzz"), from);
    std::string out;
    for (const Voucher& v : TallyXmlParser::parseVouchers(reply)) {
      out += v.voucherGuid.toStdString() + '|' + v.date.toStdString() + '|' + std::to_string(v.ledgerEntries.size()) +
             '|' + std::to_string(v.inventoryEntries.size()) + '|' + std::to_string(v.udfValues.size()) + '\n';
      for (const LedgerEntry& e : v.ledgerEntries) out += e.ledgerName.toStdString() + '=' + std::to_string(e.amount) + '\n';
    }
    for (const Ledger& l : TallyXmlParser::parseLedgers(reply)) out += l.toJson().dump() + '\n';
    for (const QString& g : TallyXmlParser::parseVoucherGuidEntries(reply)) out += g.toStdString() + '\n';
    return out;
  } catch (const TallyReplyError& e) {
    return "refused " + std::to_string(int(e.kind()));
  }
}

void sameByRecords(const QByteArray& bytes) {
  if (readOnce(bytes, TallyReply::kRecordsFrom) != readOnce(bytes, 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vlog::setPrintHook([](const std::optional<QString>&, std::optional<int>) {});  // keep the run quiet and fast
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  readWhole(input);
  const QString wrapped = QStringLiteral("<ENVELOPE><BODY><DATA><COLLECTION><VOUCHER><GUID>g</GUID>") + input +
                          QStringLiteral("</VOUCHER><LEDGER><GUID>l</GUID>") + input +
                          QStringLiteral("</LEDGER><STOCKITEM><GUID>s</GUID>") + input +
                          QStringLiteral("</STOCKITEM></COLLECTION></DATA></BODY></ENVELOPE>");
  readWhole(wrapped);
  sameByRecords(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  sameByRecords(wrapped.toUtf8());
  if (size <= 4096) {
    readValues(input);
    for (const QString& line : input.split(QLatin1Char('\n'))) readValues(line);
  }
  return 0;
}
