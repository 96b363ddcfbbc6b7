#pragma once
// A generic answer: the server's figures with the presentation that says how to show them. The reply is
// checked whole when it arrives (fromReply); afterwards the getters read members known to be sound.
#include "core/json.h"
#include "final_records/final_question_drill.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The "quantity" block of a quantity answer's presentation.
class FinalQuantityPresentation {
 public:
  FinalQuantityPresentation(std::shared_ptr<const Json> owner, const Json* block);

  const Json& map() const { return *block_; }
  // The block's text under `key` ("unit_field", "hero_quantity_field", ... are read this way).
  QString field(const char* key) const;

  QString unitOptionsField() const { return field("unit_options_field"); }
  QString unitRowsField() const { return field("unit_rows_field"); }
  QString rowUnitField() const { return field("row_unit_field"); }
  QString rowQuantityField() const { return field("row_quantity_field"); }
  QString rowAlternateQuantityMetadataField() const { return field("row_alternate_quantity_metadata_field"); }
  QString rowTaxableValueMetadataField() const { return field("row_taxable_value_metadata_field"); }
  QString noSalesState() const { return field("no_sales_state"); }
  QString missingQuantityState() const { return field("missing_quantity_state"); }
  QString drillQuantitiesField() const { return field("drill_quantities_field"); }
  QString drillTaxableValueMetadataField() const { return field("drill_taxable_value_metadata_field"); }

  static const char* const kKeys[14];

 private:
  std::shared_ptr<const Json> owner_;
  const Json* block_;
};

// The presentation map ("question") of a generic answer.
class FinalQuestionPresentation {
 public:
  FinalQuestionPresentation(std::shared_ptr<const Json> owner, const Json* map);

  const Json& map() const { return *map_; }

  QString id() const;
  QString family() const;
  QString wording() const;
  QString basisLine() const;
  std::optional<QString> conclusionLine() const;
  QString answerStateField() const;
  // FormatError when absent: only rows whose returns exceeded their sales need it.
  QString negativeState() const;
  QStringList caveats() const;
  const Json& information() const;  // empty map when absent
  const Json& modes() const;        // empty list when absent
  std::optional<FinalQuantityPresentation> quantity() const;
  const Json* subject() const;
  // None when the reply has no drill block (then nothing opens a drill).
  std::optional<FinalQuestionDrillPresentation> drill() const;
  bool hasHeroDrill() const;
  bool canExport() const;
  bool requiresComparisonDates() const;

  QStringList rowFields() const;
  QString rowLabelField() const;
  std::optional<QString> rowValueField() const;
  bool rowValueExact() const;
  QString listTitle() const;
  qint64 initialRows() const;
  const Json& rowChoices() const;
  QString visibleValueField() const;
  QString visibleShareField() const;
  QStringList heroMetadataTemplates() const;
  bool heroExactMetadata() const;
  bool searchesAllMasterItems() const;
  bool searchesReturnedRows() const;
  const Json* directoryLookup() const;
  // The words for a state key; FormatError when the map has none.
  QString stateWords(const QString& state) const;

 private:
  const Json& block(const char* key) const;

  std::shared_ptr<const Json> owner_;
  const Json* map_;
};

class FinalQuestionAnswer {
 public:
  // The data map of "getFinalQuestionAnswer" or its export twin. Throws FormatError
  // "The answer could not be read: ..." for a reply the screens could not show.
  static FinalQuestionAnswer fromReply(Json reply);

  const FinalQuestionPresentation& presentation() const { return presentation_; }
  // Nullptr when there is no answer for the request.
  const Json* answer() const { return answer_; }
  const std::optional<QString>& unavailableReason() const { return unavailableReason_; }
  // The master rows a search over every master item runs on; none when the reply had none.
  const std::optional<FinalAnswerRows>& searchDirectory() const { return searchDirectory_; }

  // The active measure's rows (or "rows"); empty without an answer.
  const FinalAnswerRows& rows() const { return rows_; }
  const Json& selections() const;
  // The active measure, or nullptr.
  const Json* mode() const { return mode_; }
  // The answer's state; empty without an answer.
  QString state() const;
  // The unit groups of a quantity answer.
  const FinalAnswerRows& unitGroups() const { return unitGroups_; }
  // A row's number (its quantity, the measure's number or the list's), or nullptr.
  const Json* rowNumber(const Json& row) const;
  // The maps of a list inside this reply, kept alive by it.
  FinalAnswerRows rowsOf(const Json* list) const;

  // The rows the typed text finds (the screen trims it); the same maps, or copies named after the
  // directory when the search runs over every master item.
  FinalAnswerRows searchRows(const QString& query, const FinalAnswerRows& rows, const QString& companyGuid) const;

 private:
  struct SearchIndex;
  FinalQuestionAnswer(std::shared_ptr<const Json> reply, FinalQuestionPresentation presentation);
  // Reads the rows and unit groups while it checks them.
  void check();
  // Which way searchRows goes: over the master directory, or over the rows' kept texts.
  bool searchesDirectory() const;
  bool searchesKeptTexts() const;
  void reserveSearchTexts(SearchIndex& index, size_t fields) const;
  void keepSearchTextsRoom(SearchIndex& index) const;
  static constexpr size_t kSearchTextSample = 64;

  std::shared_ptr<const Json> reply_;
  FinalQuestionPresentation presentation_;
  const Json* answer_ = nullptr;
  const Json* mode_ = nullptr;
  std::optional<QString> unavailableReason_;
  std::optional<FinalAnswerRows> searchDirectory_;
  FinalAnswerRows rows_;
  FinalAnswerRows unitGroups_;
  std::shared_ptr<SearchIndex> index_;
};
