#pragma once
// The server model's fallback answer: a worked answer, a request for one detail, a refusal or the
// hand-back of one ready question. Read leniently from any reply shape, never refused; immutable.
#include "core/errors.h"
#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One column of an answer table; `role` says how its cells are read ("money", "qty", "count", "percent",
// "date", anything else as text).
struct LlmVevoru11OctColumn {
  QString label;
  QString role = QStringLiteral("text");
  bool operator==(const LlmVevoru11OctColumn&) const = default;
};

struct LlmVevoru11OctBridgeItem {
  QString amount;
  QString label;  // "= " in front marks a result line
  bool operator==(const LlmVevoru11OctBridgeItem&) const = default;
};

struct LlmVevoru11OctNotIncluded {
  QString amount;
  QString ask;  // a complete question that would include the amount
  QString column;
  QString label;
  bool operator==(const LlmVevoru11OctNotIncluded&) const = default;
};

// A follow-up page was refused; the text is what the card shows.
class LlmVevoru11OctMoreRefused : public RefusalError {
 public:
  using RefusalError::RefusalError;
};

struct LlmVevoru11OctAnswer {
  QString status = QStringLiteral("failed");
  QString title;
  QString explanation;
  QStringList assumptions;
  QString verdict;
  QString warning;
  QList<LlmVevoru11OctColumn> columns;
  // A JSON list of lists (cells by column position), shared between copies: a page of rows is large.
  std::shared_ptr<const Json> rows;
  QString layout = QStringLiteral("table");
  std::optional<int> headlineIndex;
  bool cut = false;
  QString message;
  bool forecast = false;
  QStringList suggestions;
  std::shared_ptr<const Json> trace;  // the server's own step list, carried as it came; null for none
  QString more;                       // opaque handle of the next page; "" for none
  QList<LlmVevoru11OctBridgeItem> bridge;
  QList<LlmVevoru11OctNotIncluded> notIncluded;
  std::shared_ptr<const Json> ready;  // a ready-question decision (a map with "id"); null for none
  QStringList notApplied;
  bool nothingRecorded = false;

  static LlmVevoru11OctAnswer fromJson(const Json& reply);
  // This answer with the rows of a follow-up page in place of its own; throws LlmVevoru11OctMoreRefused
  // when the page is no answer.
  LlmVevoru11OctAnswer withMore(const Json& reply) const;

  int rowCount() const;
  // The cell at row r, column c; nullptr when the row is shorter.
  const Json* cell(int r, int c) const;
  // The "id" of `ready` as text; "" without one.
  QString readyId() const;
};

inline const QString kLlmVevoru11OctMoreFailed = QStringLiteral("More rows could not be loaded. Please try again.");
