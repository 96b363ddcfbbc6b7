#pragma once
// One open question of a voucher-prompt reading, with its options, and the extra voucher details (dispatch,
// e-way bill, instrument ...) a reading may carry. Built only by VoucherUnderstanding from the reply.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct VoucherQuestionOption {
  QString value;
  QString label;
  std::optional<QString> detail;
  bool books = false;  // a master already in the books
  std::optional<QString> figure;
  std::optional<QString> figureCaption;  // "Bill total" or "Before GST"
};

class VoucherQuestion {
 public:
  QString id;
  bool mandatory = true;
  QString question;
  std::optional<QString> detail;
  std::vector<VoucherQuestionOption> options;

  // How a free answer is asked, as the server gave it (an object), or nullptr.
  const Json* free() const { return free_.get(); }
  void setFree(std::shared_ptr<const Json> free) { free_ = std::move(free); }

  // The id without one leading "then." (a question about the last of the linked entries).
  QString baseId() const;
  // The master kind the answer is picked from ("ledger", "stockItem", "godown"), or none when the answer
  // is typed or chosen from the options.
  std::optional<QString> searchKind() const;

 private:
  std::shared_ptr<const Json> free_;
};

struct VoucherDetailField {
  QString key;
  QString label;
  QString hint;
  bool sent = true;  // the value goes to Tally with the voucher
  QString keyboard = QStringLiteral("text");
  QStringList choices;
  std::optional<QString> say;
  std::optional<QString> goes;
};

struct VoucherDetailCategory {
  QString key;
  QString title;
  QString blurb;
  std::vector<VoucherDetailField> fields;
  std::optional<QString> ask;
  bool rare = false;
  std::optional<QString> field;
  std::optional<QString> suggest;
};
