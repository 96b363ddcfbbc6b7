#pragma once
// Readers of Tally's XML replies: they turn the reply text into the entity model (models/data_model.h).
//
// Every reader is a pure function of its input. A reply that is not well-formed XML, or in which Tally
// reports an error (a LINEERROR, or a bare RESPONSE such as "Unknown Request"), fails the read with a
// TallyReplyError: an empty list would let a sync drop data silently. Inside a good reply, one record
// that cannot be read (or has no GUID) is left out and the rest are still read.
//
// The value readers (amounts, quantities, rates, dates, flags) are in services/tally/tally_xml_readers.h.
#include <QList>
#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "core/json_text.h"
#include "models/data_model.h"
#include "models/report_model.h"
#include "services/tally/tally_reply.h"

// The XML reader stays inside the readers' own files (services/tally_xml_internal.h).
namespace pugi {
class xml_node;
class xml_document;
}  // namespace pugi

// A whole reply that the readers refuse.
class TallyReplyError : public FormatError {
 public:
  enum class Kind { NotXml, TallyReportedError };
  TallyReplyError(Kind kind, QString userMessage, QString detail);
  Kind kind() const noexcept { return kind_; }
  // The XML parser's complaint, or Tally's own error text.
  const QString& detail() const noexcept { return detail_; }

 private:
  Kind kind_;
  QString detail_;
};

class TallyXmlParser {
 public:
  TallyXmlParser() = delete;

  // Every reader that takes a reply's text also takes a reply the client already read and checked
  // (TallyReply), and then reads its one parsed document without a second parse.

  // Accounting masters.
  static QList<Group> parseGroups(const QString& xml, const QString& companyGuid);
  static QList<Group> parseGroups(const TallyReply& reply, const QString& companyGuid);
  static QList<Ledger> parseLedgers(const QString& xml);
  static QList<Ledger> parseLedgers(const TallyReply& reply);
  // The threads that read one reply's records (vouchers, ledgers, stock items) at once, the caller's among
  // them: the machine's cores, up to four. A reply of fewer than 64 records is read by the caller alone.
  static int replyReaders();
  // With at most `readers` threads; the same list whatever the count.
  static QList<Ledger> parseLedgers(const TallyReply& reply, int readers);
  // The user-defined values of the masters a pass reads: parseEntityUdfs's rows for their elements, as the
  // text json::dump writes for each, keyed by their parent's GUID (the upload's scope).
  struct EntityUdfRows {
    QString parentTable, companyGuid;
    JsonRows rows;
    bool stopped = false;  // a row could not be made: the rest of the reply gives none, as in its document
  };
  // The ledgers of a reply's UTF-8 text read in one pass without a document, appended to `out` (and, when
  // `udfs` is given, their user-defined values to its rows); false (and both as they were) where the text
  // holds anything the pass does not read for certain. `mayHoldNul` false: the text is known to hold no NUL
  // byte.
  static bool streamLedgers(const char* begin, const char* end, QList<Ledger>& out, EntityUdfRows* udfs = nullptr,
                            bool mayHoldNul = true);
  // The ledgers of a reply's bytes as parseLedgers(TallyReply::read(bytes, label), readers) gives them,
  // with what that throws: in one pass over the text where streamLedgers can (on one thread, or a reply
  // under TallyReply::kRunsFrom), else through the reply's document.
  static QList<Ledger> readLedgers(QByteArray bytes, const QString& label, int readers = replyReaders());
  // A master reply's records and their user-defined values, as the sync reads one reply for both. What
  // the document's readers throw is kept apart for each, as the sync takes each failure on its own.
  template <class T>
  struct MastersRead {
    QList<T> records;
    JsonRows udfs;  // as EntityUdfRows::rows
    std::exception_ptr recordsFailed, udfsFailed;
  };
  // TallyReply::read(bytes, label), throwing what it throws, then parseEntityUdfs(reply, "LEDGER",
  // parentTable, companyGuid) and parseLedgers(reply, readers): in one pass over the text where
  // streamLedgers can (as readLedgers), else through the reply's document.
  static MastersRead<Ledger> readLedgersAndUdfs(QByteArray bytes, const QString& label, const QString& parentTable,
                                                const QString& companyGuid, int readers = replyReaders());

  // Inventory masters.
  static QList<StockGroup> parseStockGroups(const QString& xml, const QString& companyGuid);
  static QList<StockGroup> parseStockGroups(const TallyReply& reply, const QString& companyGuid);
  static QList<StockItem> parseStockItems(const QString& xml);
  static QList<StockItem> parseStockItems(const TallyReply& reply);
  static QList<StockItem> parseStockItems(const TallyReply& reply, int readers);
  // As streamLedgers and readLedgers, for stock items.
  static bool streamStockItems(const char* begin, const char* end, QList<StockItem>& out,
                               EntityUdfRows* udfs = nullptr, bool mayHoldNul = true);
  static QList<StockItem> readStockItems(QByteArray bytes, const QString& label, int readers = replyReaders());
  // As readLedgersAndUdfs, for stock items (their elements "STOCKITEM").
  static MastersRead<StockItem> readStockItemsAndUdfs(QByteArray bytes, const QString& label,
                                                      const QString& parentTable, const QString& companyGuid,
                                                      int readers = replyReaders());
  static QList<Unit> parseUnits(const QString& xml, const QString& companyGuid);
  static QList<Unit> parseUnits(const TallyReply& reply, const QString& companyGuid);
  static QList<Godown> parseGodowns(const QString& xml, const QString& companyGuid);
  static QList<Godown> parseGodowns(const TallyReply& reply, const QString& companyGuid);

  // Voucher types.
  static QList<VoucherType> parseVoucherTypes(const QString& xml);
  static QList<VoucherType> parseVoucherTypes(const TallyReply& reply);

  // Vouchers, and the bare GUIDs of a reply (first-seen order, no repeats).
  static QList<Voucher> parseVouchers(const QString& xml);
  static QList<Voucher> parseVouchers(const TallyReply& reply);
  // As above, with at most `readers` threads reading one document's vouchers (the caller's among them);
  // the list is the same whatever the count. The overload above takes replyReaders().
  static QList<Voucher> parseVouchers(const TallyReply& reply, int readers);
  // The vouchers of a reply's UTF-8 text read in one pass without a document, appended to `out`; false
  // (and `out` as it was) where the text holds anything the pass does not read for certain: the reply is
  // then read through its document. `mayHoldNul` false: the text is known to hold no NUL byte.
  static bool streamVouchers(const char* begin, const char* end, QList<Voucher>& out, bool mayHoldNul = true);
  // The vouchers of a reply's bytes, read as TallyReply::read reads them and given as parseVouchers gives
  // them, with what the reply's reading throws. Read in one pass over the text where streamVouchers can
  // (on one thread, or a reply under TallyReply::kRunsFrom); else a large reply is read a run of vouchers
  // at a time (see TallyReply::readInRuns), so its parsed document is never held whole.
  // With the readers voucherReaders gives for the reply's size.
  static QList<Voucher> readVouchers(QByteArray bytes, const QString& label);
  // The threads that read a voucher reply of `bytes`: one under kOneReaderUpTo (a sync's batch), where
  // threads of their own would hold more memory (each thread's caches and heap) than the reply, for a
  // millisecond saved; else replyReaders().
  static constexpr qsizetype kOneReaderUpTo = 16 * 1024 * 1024;
  static int voucherReaders(qsizetype bytes);
  static QList<Voucher> readVouchers(QByteArray bytes, const QString& label, int readers,
                                     qsizetype runsFrom = TallyReply::kRunsFrom,
                                     qsizetype runBytes = TallyReply::kRunBytes);
  static QStringList parseVoucherGuids(const QString& xml);
  // Every VOUCHER's GUID text, trimmed, in order, repeats kept; "" for a voucher without one.
  static QStringList parseVoucherGuidEntries(const QString& xml);
  static QStringList parseVoucherGuidEntries(const TallyReply& reply);

  // User-defined values of every `elementName` master in the reply, as upload rows.
  static QList<Json> parseEntityUdfs(const QString& xml, const QString& elementName, const QString& parentTable,
                                     const QString& companyGuid);
  static QList<Json> parseEntityUdfs(const TallyReply& reply, const QString& elementName, const QString& parentTable,
                                     const QString& companyGuid);

  // Closings.
  static QList<LedgerClosingData> parseLedgerClosingBalances(const QString& xml);
  static QList<LedgerClosingData> parseLedgerClosingBalances(const TallyReply& reply);
  static QList<StockItemClosingData> parseStockItemClosingBalances(const QString& xml);
  static QList<StockItemClosingData> parseStockItemClosingBalances(const TallyReply& reply);
  static QList<GodownStockClosing> parseGodownStockClosing(const QString& xml);
  static QList<GodownStockClosing> parseGodownStockClosing(const TallyReply& reply);

  // Reports: an empty (or blank) reply gives no lines.
  static QList<ReportLine> parseReport(const QString& xml, const QString& label);
  static QList<ReportLine> parseReport(const TallyReply& reply, const QString& label);

  // Companies. A detail of nullopt: Tally answered but described no company with a GUID.
  static QList<CompanyListEntry> parseCompanyList(const QString& xml);
  static std::optional<CompanyDetail> parseCompanyDetail(const QString& xml);

 private:
  using Node = pugi::xml_node;

  using Document = pugi::xml_document;

  // The readers over a parsed reply.
  static QList<Group> groupsIn(const Document& doc, const QString& companyGuid);
  static QList<Ledger> ledgersIn(const Document& doc, int readers);
  static QList<StockGroup> stockGroupsIn(const Document& doc, const QString& companyGuid);
  static QList<StockItem> stockItemsIn(const Document& doc, int readers);
  static QList<Unit> unitsIn(const Document& doc, const QString& companyGuid);
  static QList<Godown> godownsIn(const Document& doc, const QString& companyGuid);
  static QList<VoucherType> voucherTypesIn(const Document& doc);
  static QStringList voucherGuidEntriesIn(const Document& doc);
  static QList<Json> entityUdfsIn(const Document& doc, const QString& elementName, const QString& parentTable,
                                  const QString& companyGuid);
  static QList<LedgerClosingData> ledgerClosingsIn(const Document& doc);
  static QList<StockItemClosingData> stockItemClosingsIn(const Document& doc);
  static QList<GodownStockClosing> godownClosingsIn(const Document& doc);
  static QList<ReportLine> reportIn(const Document& doc, const QString& label);

  // Accounting masters.
  static Group parseGroup(Node element, const QString& companyGuid);
  // `nested`, when given, gets the records of the same kind below this one, in document order.
  static Ledger parseLedger(Node element, std::vector<Node>* nested = nullptr);
  static QStringList parseLanguageNames(Node element);
  static QStringList languageNamesIn(Node languageList);
  // The closing values of the list `first` and of the lists of its name that follow it.
  static QList<ClosingBalance> closingBalancesFrom(Node first);
  // The sub-lists of a ledger, from their list elements in document order.
  static QList<ContactDetail> parseContactDetails(const std::vector<Node>& lists);
  static QList<MailingDetail> parseMailingDetails(const std::vector<Node>& lists);
  static QList<GSTRegistrationDetail> parseGSTRegistrations(const std::vector<Node>& lists);
  static QList<BillAllocation> parseBillAllocations(const std::vector<Node>& lists);

  // Inventory masters.
  static StockItem parseStockItem(Node element, std::vector<Node>* nested = nullptr);
  // The histories of a stock item, from their list elements in document order.
  static QList<StockBatchAllocation> parseStockBatchAllocations(const std::vector<Node>& lists);
  static QList<MRPDetail> parseMRPDetails(const std::vector<Node>& lists);
  static QList<MRPRateDetail> parseMRPRateDetails(Node mrp);
  static QList<GSTDetail> parseGSTDetails(const std::vector<Node>& lists);
  static QList<StatewiseGSTDetail> parseStatewiseDetails(Node gst);
  static QList<GSTRateDetail> parseGSTRateDetails(Node statewise);
  static QList<HSNDetail> parseHSNDetails(const std::vector<Node>& lists);
  static QStringList mailingNamesIn(Node mailingList);
  static QList<UnitUqcEntry> parseUnitUqcHistory(Node unit);

  // Voucher types and vouchers.
  static VoucherType parseVoucherType(Node element);
  // `nested`, when given, receives the VOUCHER elements found inside this one, in document order.
  static QList<Voucher> vouchersIn(const pugi::xml_document& doc, int readers);
  static Voucher parseVoucher(Node element, std::vector<Node>* nested = nullptr);
  // parseVoucher into a fresh Voucher `v`.
  static void readVoucher(Voucher& v, Node element, std::vector<Node>* nested);
  struct VoucherParts;
  // The voucher's fields from what a walk found (the fields of the voucher, its lines and their parts);
  // false when it has no GUID (it is not given).
  static bool finishVoucher(Voucher& v, const VoucherParts& parts);
  // A voucher's lines and what lies inside them (services/tally/tally_xml_vouchers.cpp).
  struct PartOfLine;
  struct LedgerLines;
  // `number`: the voucher's number as read (a bill named as the voucher is handed that text).
  static QList<LedgerEntry> parseLedgerEntries(const VoucherParts& parts, const LedgerLines& lines,
                                               const QString& number);
  static QList<InventoryEntry> parseInventoryEntries(const VoucherParts& parts);
  // `lineQty`: the line's actual quantity as read (a batch of the line's whole quantity is handed that text).
  static QList<BatchAllocation> parseBatchAllocations(const VoucherParts& parts, std::uint32_t line,
                                                      double lineRate, double lineAmount, double lineQty,
                                                      OptBool deemedPositive, const QString& lineQtyText);
  static Node ewayBillDetails(Node voucher);
  static Node consignmentDetails(Node voucher);

  // User-defined fields (the walk itself is in services/tally/tally_xml_readers.h). `within` (sorted):
  // the only elements the walk enters, those above every element that could hold a value.
  static QList<UdfValue> voucherUdfsWithin(Node voucher, const std::vector<const void*>& within);
  static std::optional<QString> voucherSubTable(const QString& upperListName);

  // Companies.
  static Node companyObjectOf(const pugi::xml_document& doc);
  static QString joinList(Node company);
  static QList<CompanyAddress> parseCompanyAddresses(Node company, const QString& companyGuid);
  static QList<CompanyRegistration> parseCompanyRegistrations(Node company, const QString& companyGuid,
                                                              const OptText& gstin);
  static QMap<QString, qint64> parseMasterCounts(Node company);
};
