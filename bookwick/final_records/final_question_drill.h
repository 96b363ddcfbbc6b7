#pragma once
// A drill from a generic answer's row or headline to the vouchers, bills or item lines behind it: the drill
// block (in an answer's presentation and in every drill reply) and the drill reply.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// Row maps shared by the records that hold them; a search hands on the same maps.
using FinalAnswerRows = std::vector<std::shared_ptr<const Json>>;

class FinalQuestionDrillPresentation {
 public:
  // The block map; `owner` keeps the reply it sits in alive.
  FinalQuestionDrillPresentation(std::shared_ptr<const Json> owner, const Json* block);

  const Json& map() const { return *block_; }

  // "voucher" when absent.
  QString rowGrain() const;
  // Required texts: FormatError when absent or not text.
  QString parentIdentityField() const;
  QString identityBind() const;
  QString voucherValueField() const;
  QString heroValueField() const;
  QString heroShareField() const;
  QString voucherCountField() const;
  std::optional<QString> sourceIdentityField() const;
  std::optional<QString> parentChildRule() const;
  std::optional<QString> quantityField() const;
  std::optional<QString> unitField() const;
  QStringList metadataFields() const;
  // A row opens its voucher only for "exact_voucher".
  bool opensExactVoucher() const;
  // Any value but null offers a voucher's item lines, false included.
  bool hasExactLines() const;
  // "stock_item_name" for item-line rows.
  std::optional<QString> itemNameField() const;

  // The kinds of every member present, and the identity key a parent answer's rows are drilled by.
  // Throws FormatError (with `sentence`).
  static void checkInAnswer(const Json& block, const QString& sentence);
  // As above, and the texts every drill screen reads.
  static void checkInDrill(const Json& block, const QString& sentence);

 private:
  QString required(const char* key) const;
  std::optional<QString> optional(const char* key) const;

  std::shared_ptr<const Json> owner_;
  const Json* block_;
};

class FinalQuestionDrillResult {
 public:
  // The data map of "getFinalQuestionDrill" or "getFinalQuestionDrillExport", checked whole. Throws
  // FormatError "The drill could not be read: ...".
  static FinalQuestionDrillResult fromReply(Json reply);

  const FinalQuestionDrillPresentation& presentation() const { return presentation_; }
  const FinalAnswerRows& rows() const { return rows_; }
  // Maps, or nullptr when the reply had none.
  const Json* answer() const { return answer_; }
  const Json* hero() const { return hero_; }
  const Json* information() const { return information_; }
  // The whole data map, for a field an opener names by its dotted path ("hero.value").
  const Json& data() const { return *reply_; }
  const std::optional<QString>& unavailableReason() const { return unavailableReason_; }
  // The answer's echoed selections; an empty map when there are none.
  const Json& selections() const;

 private:
  FinalQuestionDrillResult(std::shared_ptr<const Json> reply, FinalQuestionDrillPresentation presentation);

  std::shared_ptr<const Json> reply_;
  FinalQuestionDrillPresentation presentation_;
  FinalAnswerRows rows_;
  const Json* answer_ = nullptr;
  const Json* hero_ = nullptr;
  const Json* information_ = nullptr;
  std::optional<QString> unavailableReason_;
};
