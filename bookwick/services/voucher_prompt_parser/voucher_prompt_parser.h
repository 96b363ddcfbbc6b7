#pragma once
// Reads one typed voucher sentence on the device ("sold 10 pcs of blue tiles rate 450 to Ravi today bill
// no 231") into a draft for the desktop add-voucher wizard: the figures, date, reference and kind read from
// the words, and the voucher type, party, cash or bank ledger, line ledger, stock item and godown matched
// against the company's masters with ranked choices for each. Pure: it keeps nothing between calls.
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct VoucherMasters;

struct VoucherPromptVoucherType {
  QString guid;
  QString name;
  QString parent;  // the primary voucher type it belongs to
};

struct VoucherPromptLedger {
  QString guid;
  QString name;
  QString parent;     // its group
  QString rootGroup;  // the primary group atop its chain, possibly empty
  QString groupPath;  // the group names from the parent upward, joined by " > "
  QString groupLabel() const { return rootGroup.trimmed().isEmpty() ? parent : rootGroup; }
};

struct VoucherPromptStockItem {
  QString guid;
  QString name;
};

struct VoucherPromptGodown {
  QString guid;
  QString name;
};

struct VoucherPromptCandidate {
  QString guid;
  QString name;
  QString subtitle;
  double score = 0;
};

struct VoucherPromptDraft {
  std::optional<QString> primaryType;
  std::optional<QString> voucherTypeGuid;
  std::optional<QString> partyLedgerGuid;
  std::optional<QString> counterLedgerGuid;
  std::optional<QString> lineLedgerGuid;
  std::optional<QString> stockItemGuid;
  std::optional<QString> godownGuid;
  std::optional<double> amount;
  double quantity = 1;
  std::optional<double> rate;
  std::optional<QDate> date;
  std::optional<QString> reference;
  std::vector<VoucherPromptCandidate> voucherTypeOptions;
  std::vector<VoucherPromptCandidate> partyOptions;
  std::vector<VoucherPromptCandidate> counterLedgerOptions;
  std::vector<VoucherPromptCandidate> lineLedgerOptions;
  std::vector<VoucherPromptCandidate> stockItemOptions;
  std::vector<VoucherPromptCandidate> godownOptions;

  // Anything read or offered at all (the quantity does not count).
  bool hasAnySignal() const;
};

class VoucherPromptParser {
 public:
  VoucherPromptParser(std::vector<VoucherPromptVoucherType> voucherTypes, std::vector<VoucherPromptLedger> ledgers,
                      std::vector<VoucherPromptStockItem> stockItems, std::vector<VoucherPromptGodown> godowns);
  ~VoucherPromptParser();
  VoucherPromptParser(VoucherPromptParser&&) noexcept;
  VoucherPromptParser& operator=(VoucherPromptParser&&) noexcept;

  // The four lists from a company's synced masters, deleted ones left out; a ledger's root group and group
  // path are walked up the groups, at most 40 steps; a voucher type without a parent is a primary type
  // (its reserved name, else its name).
  static VoucherPromptParser fromMasters(const VoucherMasters& masters);

  // Never fails, whatever the text. Dates are read against the injectable clock's local day.
  VoucherPromptDraft parse(const QString& sentence) const;
  // The same against a given local day (a server reading for the day the device sent).
  VoucherPromptDraft parse(const QString& sentence, const QDate& today) const;

  const std::vector<VoucherPromptLedger>& ledgers() const { return ledgers_; }

 private:
  struct Prepared;
  std::vector<VoucherPromptVoucherType> voucherTypes_;
  std::vector<VoucherPromptLedger> ledgers_;
  std::vector<VoucherPromptStockItem> stockItems_;
  std::vector<VoucherPromptGodown> godowns_;
  std::unique_ptr<Prepared> prepared_;
};
