#pragma once
// The program's read-only view of one reply of the server's voucher-prompt reading. The reply is checked
// once against its company and shape (fromJson); every other reader reads the kept data again on each call
// and never repairs a value: a strict reader meeting a value of the wrong kind throws a FormatError naming
// the key, the lenient ones skip or give none as each says.
#include "core/json.h"
#include "services/voucher_understanding/voucher_question.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct VoucherLedgerLine {
  QString id;  // "acct.N", "jv.N" or "line.N": N the element's place in its own list
  Json line;
};

struct VoucherHeardSpan {
  qint64 start = 0;
  qint64 end = 0;
  QString role;
};

class VoucherUnderstanding {
 public:
  inline static const QString kOtherCompany = QStringLiteral("You switched company. Tap Prepare entry again.");
  inline static const QString kBadShape = QStringLiteral("Something went wrong on our side. Tap Try again.");

  // Refuses a reply of another company (or none) with kOtherCompany before its shape, then one whose
  // status, confirmation or model-call count is off with kBadShape; both FormatErrors.
  static VoucherUnderstanding fromJson(const Json& data, const QString& companyGuid);

  const Json& data() const { return *data_; }

  QString status() const;
  bool ready() const;
  std::optional<QString> kind() const;
  std::optional<QString> amount() const;
  std::optional<QString> partyText() const;
  std::optional<QString> reference() const;
  std::optional<QString> taxReason() const;
  std::optional<QString> taxMode() const;
  std::optional<QString> partyMatch() const;
  std::optional<QString> linkedAs() const;
  std::optional<Json> party() const;
  std::optional<Json> quote() const;
  std::optional<Json> payload() const;
  std::optional<QString> dateIso() const;
  QString dateSource() const;
  QStringList notes() const;

  // The object under `key`, or none when it is absent or anything else; never fails.
  std::optional<Json> entity(const char* key) const;
  // The "name" of the object under `key`.
  std::optional<QString> name(const char* key) const;

  std::vector<Json> items() const;
  std::vector<VoucherLedgerLine> ledgerLines() const;
  std::vector<Json> reviewLines() const;
  std::vector<Json> quoteLines() const;
  std::vector<Json> billAllocations() const;
  std::vector<VoucherHeardSpan> heard() const;
  QStringList blockedBecause() const;

  Json review() const;
  Json totals() const;
  std::optional<QString> debitTotal() const;
  std::optional<QString> creditTotal() const;
  std::vector<std::pair<QString, QString>> taxLedgers() const;
  std::vector<std::pair<QString, Json>> taxLedgerEntities() const;

  // The draft editor's manual cards.
  bool manualInvoiceAmountsMatch(const std::map<QString, QString>& typed) const;
  Json manualQuantityForItem(qint64 position) const;
  std::optional<Json> manualTaxLedger(const QString& taxKind) const;
  std::vector<Json> manualBillsForLedger(const std::optional<QString>& ledgerGuid,
                                         std::optional<bool> isDebit = std::nullopt) const;

  std::vector<VoucherUnderstanding> linked() const;
  bool postable() const;

  // Questions and extra details.
  std::vector<VoucherQuestion> questions() const;
  std::optional<VoucherQuestion> question() const;
  std::vector<VoucherDetailCategory> detailCategories() const;
  std::optional<QString> detail(const QString& category, const QString& field) const;
  std::optional<QString> detailSource(const QString& category, const QString& field) const;
  QString detailPlace(const VoucherDetailCategory& category, const VoucherDetailField& field) const;

  // "-?digits(.digits)?" and nothing else.
  static bool isDecimalText(const Json& v);

 private:
  explicit VoucherUnderstanding(std::shared_ptr<const Json> data) : data_(std::move(data)) {}
  std::shared_ptr<const Json> data_;
};
