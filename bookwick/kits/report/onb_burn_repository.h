#pragma once
// The Burn Report's data side: what it knows of the company's chart of accounts (every live ledger placed in
// the Tally group tree, read once per company and kept), the section a ledger paid directly falls in, the
// statutory-tax and card-name tests, the latest voucher date; and the shaping of heads (stems, clubbing) and
// the pace cells of a window. Every read is a constant statement sent through OnbRemoteDb.rawQuery.
#include "kits/report/onb_burn_snapshot.h"

#include "core/json.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class OnbRemoteDb;

// The group facts of one ledger.
struct OnbBurnLed {
  QString name;
  std::optional<QString> parentGuid;
  QString parentName;
  QString parentKey;
  QString primaryKey;
  QStringList groupKeys;  // every group met walking up, parent first, each once
  bool isCashOrBank = false;
  bool has(const QString& groupKey) const { return groupKeys.contains(groupKey); }
  bool operator==(const OnbBurnLed&) const = default;
};

// Ledger GUID to its facts, in the order the ledgers were read.
struct OnbLedgerMap {
  std::vector<QString> order;
  QHash<QString, OnbBurnLed> byGuid;
  const OnbBurnLed* find(const QString& guid) const {
    const auto it = byGuid.constFind(guid);
    return it == byGuid.constEnd() ? nullptr : &*it;
  }
  void put(const QString& guid, OnbBurnLed led) {
    if (!byGuid.contains(guid)) order.push_back(guid);
    byGuid.insert(guid, std::move(led));
  }
};

// Ledger GUID to rupees, in the order first added.
struct OnbAmounts {
  std::vector<QString> order;
  QHash<QString, double> byGuid;
  void add(const QString& guid, double amount) {
    if (!byGuid.contains(guid)) order.push_back(guid);
    byGuid[guid] += amount;
  }
  double value(const QString& guid) const { return byGuid.value(guid, 0.0); }
  bool contains(const QString& guid) const { return byGuid.contains(guid); }
  void remove(const QString& guid) {
    if (byGuid.remove(guid)) order.erase(std::find(order.begin(), order.end(), guid));
  }
};

// One line a settlement ledger (a card and the like) is dissolved into.
struct OnbSettlementLine {
  OnbBurnSectionId section = OnbBurnSectionId::operating;
  QString head;
  QString name;
  double amount = 0;
  bool operator==(const OnbSettlementLine&) const = default;
};

// The company's ledger maps, by company GUID: one per repository, shared by its reads.
using OnbLedgerCache = std::map<QString, std::shared_ptr<const OnbLedgerMap>>;

class OnbBurnRepository {
 public:
  explicit OnbBurnRepository(std::shared_ptr<OnbRemoteDb> db,
                             std::shared_ptr<OnbLedgerCache> cache = std::make_shared<OnbLedgerCache>())
      : db_(std::move(db)), cache_(std::move(cache)) {}

  const std::shared_ptr<OnbRemoteDb>& db() const { return db_; }
  const std::shared_ptr<OnbLedgerCache>& ledgerCache() const { return cache_; }

  // Every live ledger in the group tree, from the cache when it holds the company. A failed read keeps
  // nothing; a row whose GUID is not text, or a name or parent that is neither text nor empty, is a
  // FormatError.
  QCoro::Task<std::shared_ptr<const OnbLedgerMap>> ledgerMap(QString companyGuid) const;
  // The yyyyMMdd of the latest live voucher; none when there is none or it is not a date's text.
  QCoro::Task<std::optional<QString>> latestVoucherYmd(QString companyGuid) const;

  // The section a payment straight to this ledger belongs to.
  static OnbBurnSectionId directSection(const OnbBurnLed& led);
  // GST, TDS and TCS words, or TAX with ADVANCE, INCOME, SELF or ASSESSMENT ("Taxi Hire" is not one).
  static bool isStatutoryTax(const QString& name);
  // "CREDIT\s*CARD|\bCARD\b|\bCC\b", case-insensitive.
  static const QRegularExpression& cardName();

  // Head shaping and the pace.
  // The name without its trailing qualifier words ("Rent - Shop 2" gives "Rent - Shop"); none when nothing
  // is dropped.
  static std::optional<QString> stemOf(const QString& name);
  static bool isQual(const QString& word);
  // Heads of one stem under one parent group gathered into one head, the ungrouped first.
  static std::vector<OnbBurnUnit> stemFold(const std::vector<OnbBurnUnit>& units, const OnbLedgerMap& ledgers);
  // The operating heads under 4 % of the whole clubbed into "Other Exps", last; units sorted by amount.
  static std::vector<OnbBurnUnit> club(const std::vector<OnbBurnUnit>& units);
  // Days from one yyyyMMdd to the other, both counted.
  static qint64 span(const QString& fromYmd, const QString& toYmd);
  // Day cells up to 31 days, week cells up to 100, month cells beyond; 0 for a day without outflow; none for
  // an inverted window.
  static std::vector<OnbBurnCell> cells(const QString& fromYmd, const QString& toYmd, const std::map<QString, double>& days);
  // By amount, largest first (equal amounts keep their order).
  static void sortByAmount(std::vector<OnbBurnUnit>& units);

  // Payment attribution over one window (yyyyMMdd, both ends). Statements with GUID lists go 400 GUIDs at a
  // time; a failed statement fails the call.
  // Settlement ledgers among the paid ones dissolved into the heads they were charged with; they leave both
  // amount maps.
  QCoro::Task<std::vector<OnbSettlementLine>> dissolveSettlement(QString companyGuid, QString fromYmd, QString toYmd,
                                                                 OnbAmounts& creditors, OnbAmounts& direct,
                                                                 std::shared_ptr<const OnbLedgerMap> ledgers) const;
  // Each payee's head ledger (through its bills paid in the window, its oldest bills, or its counterparts),
  // or none.
  QCoro::Task<std::map<QString, std::optional<QString>>> headsForPayments(QString companyGuid, QString fromYmd, QString toYmd,
                                                                          std::vector<QString> payees, OnbAmounts paid,
                                                                          std::shared_ptr<const OnbLedgerMap> ledgers) const;
  // The candidates that are settlement ledgers: credited for many things, few of them purchases, or named
  // like a card (only under current liabilities, loans or an overdraft, or a group named like cards).
  QCoro::Task<std::vector<QString>> settlementLedgers(QString companyGuid, std::vector<QString> candidates,
                                                      std::shared_ptr<const OnbLedgerMap> ledgers) const;
  // Each voucher's head: the non-money ledger debited the most in it.
  QCoro::Task<std::map<QString, QString>> headOfVouchers(QString companyGuid, std::vector<QString> vouchers,
                                                         std::shared_ptr<const OnbLedgerMap> ledgers) const;
  // A window's Burn Report: from the cloud's payment answers while the burn loader is wired, else folded here
  // from the voucher rows; with `compare`, the period's comparison window too.
  QCoro::Task<OnbBurnSnapshot> load(QString companyGuid, bool compare, OnbPeriod period) const;
  struct Fold {
    qint64 activeDays = 0;
    std::vector<OnbBurnCell> cells;
    bool cellsAreDays = true;
    double moneyOut = 0;
    qint64 outflowVouchers = 0;
    std::vector<OnbBurnSection> sections;
    qint64 spanDays = 0;
    double totalBurn = 0;
    double transfers = 0;
  };
  // One window (both ends counted) folded into sections and heads.
  QCoro::Task<Fold> fold(QString companyGuid, QString fromYmd, QString toYmd, std::shared_ptr<const OnbLedgerMap> ledgers) const;

  // The rows of a statement over a GUID list, one statement per 400 GUIDs: company, the chunk, then `after`.
  QCoro::Task<std::vector<Json>> chunked(QString head, QString tail, QString companyGuid, std::vector<QString> guids,
                                         Json after) const;

 private:
  std::shared_ptr<OnbRemoteDb> db_;
  std::shared_ptr<OnbLedgerCache> cache_;
};
