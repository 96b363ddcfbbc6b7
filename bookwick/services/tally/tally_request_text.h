#pragma once
// The XML export requests sent to Tally. The texts are a contract with Tally (collection, report, field
// and formula names) and also the key of the capture files, so they are built byte for byte the same.
#include <QString>
#include <QStringList>

// The company name as it goes into SVCURRENTCOMPANY: "&" then "<" escaped, the ">" of "]]>" and a carriage
// return (as &#13;), nothing else. Both escapers throw RefusalError for text XML cannot carry (control
// characters other than tab and line breaks, U+FFFE, U+FFFF, a lone surrogate), so every request is
// well-formed.
QString xmlCompanyText(const QString& name);
// Full escaping (& < > " ', and a carriage return) for the company detail request's ID and the dates.
QString xmlEscape(const QString& text);
// yyyy-MM-dd -> yyyyMMdd (every hyphen removed).
QString tallyDateText(const QString& date);

// True for text of the shape of a Tally GUID: letters, digits and hyphens only, starting with a letter or
// digit, at most 100 characters. Only such texts are ever put inside a TDL formula.
bool looksLikeTallyGuid(const QString& text);

// The master collections of a company, with the alteration-id filter.
enum class TallyMaster { Groups, Ledgers, StockGroups, StockItems, Units, Godowns };

// The request id doubles as the collection name.
QString tallyMasterCollection(TallyMaster master);

// Builders of every request text (static only).
struct TallyRequestText {
  static QString companyList();
  static QString companyDetail(const QString& companyName);
  // `from`/`to` are used by the ledger request only (yyyy-MM-dd or yyyyMMdd).
  static QString master(TallyMaster master, const QString& company, qint64 alterIdFloor, const QString& from = {},
                        const QString& to = {});
  static QString voucherTypes(const QString& company, qint64 alterIdFloor);

  static QString voucherGuids(const QString& company, const QString& from, const QString& to);
  static QString voucherGuidAlterIds(const QString& company, const QString& from, const QString& to);
  static QString allVouchers(const QString& company, const QString& from, const QString& to);
  // The number of vouchers in the period, one total per voucher type (a second answer to hold a GUID list
  // against).
  static QString voucherCountByType(const QString& company, const QString& from, const QString& to);
  static QString changedVoucherGuids(const QString& company, qint64 alterIdFloor, const QString& from,
                                     const QString& to);
  // Throws RefusalError when a GUID is not of the GUID shape or the list is empty.
  static QString voucherBatch(const QString& company, const QString& from, const QString& to, const QStringList& guids);

  // The company's vouchers of one day whose remote id is `remoteId` (a writer's check before it imports).
  // Throws RefusalError unless the id has the GUID shape.
  static QString voucherByRemoteId(const QString& company, const QString& date, const QString& remoteId);

  static QString ledgerClosing(const QString& company, const QString& from, const QString& to);
  // With `guids` non-empty, only those stock items (the by-GUID form). Same GUID check as voucherBatch.
  static QString stockClosing(const QString& company, const QString& from, const QString& to,
                              const QStringList& guids = {});
  static QString stockSummary(const QString& company, const QString& from, const QString& to);

  // reportName: "Trial Balance", "Profit and Loss" or "Balance Sheet".
  static QString report(const QString& reportName, const QString& company, const QString& from, const QString& to);

  // The two GUID formulas (batches of vouchers; stock items by GUID).
  static QString voucherGuidFormula(const QStringList& guids);
  static QString stockGuidFormula(const QStringList& guids);
};
