/*
 * Turns calls for companies, masters and reports into request text through TallyRequestText, and
 * passes that text on with a TallyRequestKind naming the sort of request. What comes back depends
 * on the route: fetchExport gives a QString, fetchReply gives a TallyReply, and readReply gives
 * what a parser callback makes of the reply's bytes. The methods returning a task are plain
 * functions without co_await, so the request text is built during the call itself, before the task
 * is handed back. No method here writes to shared state, so this code sets no order of calls.
 */
#include "services/tally/tally_service.h"

#include "core/log.h"
#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"

// ---- companies and masters ----------------------------------------------------

QString TallyService::toTallyDate(const QString& date) { return tallyDateText(date); }

// Both voucher type fetches, getVoucherTypes and voucherTypesReply, build their request here, so a
// change to the text reaches the two alike. The floor is passed through unchanged, though those
// two callers pass 0.
QString TallyService::voucherTypesRequestXml(const QString& company, qint64 alterIdFloor) {
  return TallyRequestText::voucherTypes(company, alterIdFloor);
}

QCoro::Task<QString> TallyService::getCompanyList() {
  return fetchExport(TallyRequestText::companyList(), TallyRequestKind::Companies);
}

QCoro::Task<QString> TallyService::getCompanyDetail(QString companyName) {
  return fetchExport(TallyRequestText::companyDetail(companyName), TallyRequestKind::Companies);
}

QCoro::Task<QString> TallyService::getAllGroups(QString company, qint64 alterIdFloor) {
  return fetchExport(TallyRequestText::master(TallyMaster::Groups, company, alterIdFloor), TallyRequestKind::Masters);
}

// Unlike the other getAll methods, this one also carries a date range into the master request. The
// dates go to TallyRequestText::master as given, without passing through toTallyDate here.
QCoro::Task<QString> TallyService::getAllLedgers(QString company, qint64 alterIdFloor, QString fromDate,
                                                 QString toDate) {
  return fetchExport(TallyRequestText::master(TallyMaster::Ledgers, company, alterIdFloor, fromDate, toDate),
                     TallyRequestKind::Masters);
}

QCoro::Task<QString> TallyService::getAllStockGroups(QString company, qint64 alterIdFloor) {
  return fetchExport(TallyRequestText::master(TallyMaster::StockGroups, company, alterIdFloor),
                     TallyRequestKind::Masters);
}

QCoro::Task<QString> TallyService::getAllStockItems(QString company, qint64 alterIdFloor) {
  return fetchExport(TallyRequestText::master(TallyMaster::StockItems, company, alterIdFloor),
                     TallyRequestKind::Masters);
}

QCoro::Task<QString> TallyService::getAllUnits(QString company, qint64 alterIdFloor) {
  return fetchExport(TallyRequestText::master(TallyMaster::Units, company, alterIdFloor), TallyRequestKind::Masters);
}

QCoro::Task<QString> TallyService::getAllGodowns(QString company, qint64 alterIdFloor) {
  return fetchExport(TallyRequestText::master(TallyMaster::Godowns, company, alterIdFloor), TallyRequestKind::Masters);
}

// The caller's floor is left unnamed and 0 is sent in its place: a call with 500 builds the same
// request as a call with 0. A caller must not count on getting only the types above its floor.
QCoro::Task<QString> TallyService::getVoucherTypes(QString company, qint64 /*alterIdFloor*/) {
  return fetchExport(voucherTypesRequestXml(company, 0), TallyRequestKind::Masters);
}

// One entry for whichever master the caller names. The date range is passed along for all of them,
// not just for ledgers.
QCoro::Task<TallyReply> TallyService::masterReply(TallyMaster master, QString company, qint64 alterIdFloor,
                                                  QString fromDate, QString toDate) {
  return fetchReply(TallyRequestText::master(master, company, alterIdFloor, fromDate, toDate),
                    TallyRequestKind::Masters);
}

QCoro::Task<TallyReply> TallyService::voucherTypesReply(QString company) {
  return fetchReply(voucherTypesRequestXml(company, 0), TallyRequestKind::Masters);
}

// The request is the one getAllLedgers builds for the same arguments, but the reply goes to the
// parser as bytes instead of coming back as text. The callback captures parentTable and
// companyGuid by value because this function's own parameters are gone once it has returned the
// task.
QCoro::Task<TallyXmlParser::MastersRead<Ledger>> TallyService::ledgersAndUdfs(QString company, qint64 alterIdFloor,
                                                                              QString fromDate, QString toDate,
                                                                              QString parentTable,
                                                                              QString companyGuid) {
  return readReply<TallyXmlParser::MastersRead<Ledger>>(
      TallyRequestText::master(TallyMaster::Ledgers, company, alterIdFloor, fromDate, toDate),
      TallyRequestKind::Masters, [parentTable, companyGuid](QByteArray bytes, const QString& label) {
        // The callback owns its bytes and moves them into the reader, so a large reply is not
        // copied at this step; bytes must not be used after this.
        return TallyXmlParser::readLedgersAndUdfs(std::move(bytes), label, parentTable, companyGuid);
      });
}

// Follows ledgersAndUdfs, with the same captures by value, but takes no dates, so the master
// request is built without a range.
QCoro::Task<TallyXmlParser::MastersRead<StockItem>> TallyService::stockItemsAndUdfs(QString company,
                                                                                    qint64 alterIdFloor,
                                                                                    QString parentTable,
                                                                                    QString companyGuid) {
  return readReply<TallyXmlParser::MastersRead<StockItem>>(
      TallyRequestText::master(TallyMaster::StockItems, company, alterIdFloor), TallyRequestKind::Masters,
      [parentTable, companyGuid](QByteArray bytes, const QString& label) {
        return TallyXmlParser::readStockItemsAndUdfs(std::move(bytes), label, parentTable, companyGuid);
      });
}

// ---- reports ----------------------------------------------------------------------------

QString TallyService::reportEnvelope(const QString& reportName, const QString& company, const QString& fromDate,
                                     const QString& toDate) {
  return TallyRequestText::report(reportName, company, fromDate, toDate);
}

QCoro::Task<QString> TallyService::getTrialBalance(QString company, QString fromDate, QString toDate) {
  return fetchExport(reportEnvelope(QStringLiteral("Trial Balance"), company, fromDate, toDate),
                     TallyRequestKind::Report);
}

QCoro::Task<QString> TallyService::getProfitAndLoss(QString company, QString fromDate, QString toDate) {
  return fetchExport(reportEnvelope(QStringLiteral("Profit and Loss"), company, fromDate, toDate),
                     TallyRequestKind::Report);
}

QCoro::Task<QString> TallyService::getBalanceSheet(QString company, QString fromDate, QString toDate) {
  return fetchExport(reportEnvelope(QStringLiteral("Balance Sheet"), company, fromDate, toDate),
                     TallyRequestKind::Report);
}

// The report name comes from the caller and is not checked against the three names used above.
QCoro::Task<TallyReply> TallyService::reportReply(QString reportName, QString company, QString fromDate,
                                                  QString toDate) {
  return fetchReply(reportEnvelope(reportName, company, fromDate, toDate), TallyRequestKind::Report);
}
