/*
 * Turns a drill reply into a checked result whose pointers lead into one shared, constant JSON
 * tree. fromReply moves the reply into that tree, checks the block, then the maps and rows, and
 * last the figures, so a caller gets a result only when the checks have passed. The result, its
 * presentation and each row share ownership of the tree, which keeps the raw pointers valid when a
 * result is copied or moved. The presentation's getters look their key up again at each call
 * instead of storing values, so the required ones can still throw after construction.
 */
#include "final_records/final_question_drill.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <nlohmann/json.hpp>

using json::ReplyCheck;

namespace final_question_drill_detail {

const QString kDrillSentence = QStringLiteral("The drill could not be read");

// The static lives as long as the program, so the reference selections() returns does not depend
// on the result it was asked of.
const Json& emptyDrillMap() {
  static const Json empty = Json::object();
  return empty;
}

// Being listed here demands only the kind, not presence. checkInAnswer and checkInDrill demand
// some of these keys as well; "identity_bind" is demanded by neither, so identityBind() can throw
// on a block that passed both.
const char* const kOptionalTexts[] = {"row_grain",  "source_identity_field", "identity_bind", "parent_child_rule",
                                      "quantity_field", "unit_field",        "voucher_tap",   "parent_identity_field",
                                      "voucher_value_field", "hero_value_field", "hero_share_field",
                                      "voucher_count_field"};

void checkKinds(const Json& block, const ReplyCheck& check) {
  if (!block.is_object()) check.fail(QStringLiteral("\"drill\" must be a map"));
  for (const char* key : kOptionalTexts) check.optionalText(block, key);
  if (const Json* fields = check.optionalList(block, "metadata_fields")) check.texts(*fields, "metadata_fields");
}

}  // namespace final_question_drill_detail

using namespace final_question_drill_detail;

// `block` must be non-null and point into the tree `owner` holds, because the getters dereference
// it without a test.
FinalQuestionDrillPresentation::FinalQuestionDrillPresentation(std::shared_ptr<const Json> owner, const Json* block)
    : owner_(std::move(owner)), block_(block) {}

QString FinalQuestionDrillPresentation::required(const char* key) const {
  return ReplyCheck(kDrillSentence).text(*block_, key);
}

std::optional<QString> FinalQuestionDrillPresentation::optional(const char* key) const {
  const Json* v = ReplyCheck(kDrillSentence).optionalText(*block_, key);
  if (!v) return std::nullopt;
  return json::toQString(v->get_ref<const std::string&>());
}

// The default also decides itemNameField(): a block without "row_grain" counts as "voucher" and so
// names no item field.
QString FinalQuestionDrillPresentation::rowGrain() const { return optional("row_grain").value_or(QStringLiteral("voucher")); }
QString FinalQuestionDrillPresentation::parentIdentityField() const { return required("parent_identity_field"); }
QString FinalQuestionDrillPresentation::identityBind() const { return required("identity_bind"); }
QString FinalQuestionDrillPresentation::voucherValueField() const { return required("voucher_value_field"); }
QString FinalQuestionDrillPresentation::heroValueField() const { return required("hero_value_field"); }
QString FinalQuestionDrillPresentation::heroShareField() const { return required("hero_share_field"); }
QString FinalQuestionDrillPresentation::voucherCountField() const { return required("voucher_count_field"); }
std::optional<QString> FinalQuestionDrillPresentation::sourceIdentityField() const { return optional("source_identity_field"); }
std::optional<QString> FinalQuestionDrillPresentation::parentChildRule() const { return optional("parent_child_rule"); }
std::optional<QString> FinalQuestionDrillPresentation::quantityField() const { return optional("quantity_field"); }
std::optional<QString> FinalQuestionDrillPresentation::unitField() const { return optional("unit_field"); }

// A block without the list gives an empty list, the same as a block whose list is empty.
QStringList FinalQuestionDrillPresentation::metadataFields() const {
  QStringList out;
  if (const Json* fields = json::array(*block_, "metadata_fields"))
    for (const Json& f : *fields) out.append(json::textForm(f));
  return out;
}

// An absent "voucher_tap" gives an empty optional, which never equals the text, so the result is
// false.
bool FinalQuestionDrillPresentation::opensExactVoucher() const { return optional("voucher_tap") == u"exact_voucher"; }

bool FinalQuestionDrillPresentation::hasExactLines() const {
  return json::field(*block_, "exact_lines") == json::Field::Present;
}

std::optional<QString> FinalQuestionDrillPresentation::itemNameField() const {
  if (rowGrain() == u"inventory_line") return QStringLiteral("stock_item_name");
  return std::nullopt;
}

void FinalQuestionDrillPresentation::checkInAnswer(const Json& block, const QString& sentence) {
  const ReplyCheck check(sentence);
  checkKinds(block, check);
  check.text(block, "parent_identity_field");
}

// These four texts are the ones fromReply reads straight afterwards through the throwing getters
// to find the figures it checks.
void FinalQuestionDrillPresentation::checkInDrill(const Json& block, const QString& sentence) {
  const ReplyCheck check(sentence);
  checkKinds(block, check);
  for (const char* key : {"voucher_value_field", "hero_value_field", "hero_share_field", "voucher_count_field"})
    check.text(block, key);
}

FinalQuestionDrillResult::FinalQuestionDrillResult(std::shared_ptr<const Json> reply,
                                                   FinalQuestionDrillPresentation presentation)
    : reply_(std::move(reply)), presentation_(std::move(presentation)) {}

// A missing answer and an answer without selections both end in the shared empty map, so callers
// need no null test.
const Json& FinalQuestionDrillResult::selections() const {
  if (answer_)
    if (const Json* s = json::object(*answer_, "selections")) return *s;
  return emptyDrillMap();
}

FinalQuestionDrillResult FinalQuestionDrillResult::fromReply(Json replyValue) {
  const ReplyCheck check(kDrillSentence);
  if (!replyValue.is_object()) check.fail(QStringLiteral("the reply is not a map"));
  // The root settles in its final place before any pointer into it is taken; the block, the maps
  // and the rows below all refer to this tree.
  auto reply = std::make_shared<const Json>(std::move(replyValue));
  const Json& drill = check.map(*reply, "drill");
  const Json* reason = check.optionalText(*reply, "unavailable_reason");
  // An unavailable drill shows its reason, not the figures, so only the kinds of its block matter.
  if (reason)
    checkKinds(drill, check);
  else
    FinalQuestionDrillPresentation::checkInDrill(drill, kDrillSentence);

  FinalQuestionDrillResult out(reply, FinalQuestionDrillPresentation(reply, &drill));
  out.answer_ = check.optionalMap(*reply, "answer");
  out.hero_ = check.optionalMap(*reply, "hero");
  out.information_ = check.optionalMap(*reply, "information");
  if (reason) out.unavailableReason_ = json::toQString(reason->get_ref<const std::string&>());
  // Called for its check alone: a wrong kind fails the read here, instead of selections() later
  // passing it off as an empty map.
  if (out.answer_) check.optionalMap(*out.answer_, "selections");
  if (const Json* rows = check.optionalList(*reply, "rows")) {
    check.maps(*rows, "rows");
    out.rows_.reserve(rows->size());
    // The aliasing constructor shares the reply's reference count but points at the row. No row is
    // copied, and a single row kept by a caller keeps the whole reply alive.
    for (const Json& row : *rows) out.rows_.emplace_back(reply, &row);
  }
  // This must come before the getters below: with a reason given, only kinds were checked, so
  // heroValueField() and its like could throw on a text that is rightly absent.
  if (reason) return out;

  // The figures the drill screen formats must be numbers.
  const FinalQuestionDrillPresentation& p = out.presentation_;
  if (out.answer_) {
    // The block's texts are themselves paths into the answer, so the reply decides which figures
    // are checked.
    for (const QString& path : {p.heroValueField(), p.heroShareField(), p.voucherCountField()})
      check.numberOrAbsent(json::readPath(*out.answer_, path), QLatin1Char('"') + path + QLatin1Char('"'));
  }
  const QString valueField = p.voucherValueField();
  const std::optional<QString> quantityField = p.quantityField();
  // Converted once, outside the row loop. It stays empty without a quantity field and is then not
  // used.
  const std::string quantityKey = quantityField ? json::toStd(*quantityField) : std::string();
  // Under a quantity headline a row's value may be its quantities, one map per unit.
  const Json* measure = out.hero_ ? json::readPath(*out.hero_, u"measure") : nullptr;
  // A missing hero, or a measure that is not text, counts as no quantity headline, and a list
  // value then goes to the plain number check.
  const bool byQuantity = measure && measure->is_string() && *measure == "quantity";
  for (const auto& row : out.rows_) {
    const Json* value = json::readPath(*row, valueField);
    // With the measure "quantity", a value of [{"quantity": 3}, {"quantity": 2.5}] has 3 and 2.5
    // checked one by one; a value that is not a list still takes the other branch.
    if (byQuantity && value && value->is_array()) {
      check.maps(*value, "a drill row's quantities");
      for (const Json& q : *value)
        check.numberOrAbsent(json::readPath(q, u"quantity"), QStringLiteral("a drill row's quantity"));
    } else {
      check.numberOrAbsent(value, QStringLiteral("a drill row's value"));
    }
    if (quantityField) {
      // Looked up as one literal key, unlike the value field, which is read as a path: "a.b" here
      // means a member named "a.b".
      const auto it = row->find(quantityKey);
      check.numberOrAbsent(it == row->end() ? nullptr : &*it, QStringLiteral("a drill row's quantity"));
    }
  }
  return out;
}
