#pragma once
// What the generic answer screen draws from one reply and one unit choice: rows, units, the headline's
// texts and each row's texts. Everything is worked out in the constructor; a new reply or unit index
// means a new view. The reply was checked whole when it arrived, so nothing here meets a value of the
// wrong kind.
#include "final_records/final_question_answer.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class AnswerView {
 public:
  // `reply` must carry an answer map.
  AnswerView(FinalQuestionAnswer reply, qint64 unitIndex);

  const FinalQuestionAnswer& answer() const { return answer_; }
  const FinalAnswerRows& rows() const { return rows_; }
  const FinalAnswerRows& ownBranchRows() const { return ownBranchRows_; }
  const QStringList& unitOptions() const { return unitOptions_; }
  const QString& heroValue() const { return heroValue_; }
  const std::optional<QString>& heroExact() const { return heroExact_; }
  // Named values for the headline's templates, in the order they are filled in.
  const std::vector<std::pair<QString, QString>>& templateValues() const { return templateValues_; }
  const QString& unit() const { return unit_; }
  const std::optional<FinalQuantityPresentation>& quantity() const { return q_; }

  std::optional<double> rowValue(const Json& row) const;
  QString rowValueLabel(const Json& row) const;
  std::optional<QString> rowShare(const Json& row) const;
  // What a row's share is a share of, after "of ": item sales for the sales questions, otherwise the total the
  // question itself adds up (closing stock, cash and bank, ...).
  static QString shareBase(const QString& questionId);
  std::optional<qint64> rowRank(const Json& row) const;
  std::optional<QString> rowNote(const Json& row) const;
  bool rowIsDrillable(const Json& row) const;
  // Against the largest magnitude of `rows`, found once, so a redraw walks no list.
  double barFraction(std::optional<double> value) const;
  double largestRowValue() const { return largest_; }

  // Texts of the body built on the above.
  // The headline's metadata lines when `shownCount` rows are on show.
  QStringList metadataLines(qint64 shownCount) const;
  // The state card's lines after its state words.
  std::optional<QString> withoutItemsLine() const;
  std::optional<QString> missingQuantityLine() const;
  // The note under a drawn row: own branches first, then the state note, then a lookup's note.
  std::optional<QString> shownRowNote(const Json& row) const;
  // Whether a drawn row shows the drill arrow and opens a drill.
  bool rowOpensDrill(const Json& row) const;

 private:
  QString modeKey() const;
  QString heroMeasure() const;

  FinalQuestionAnswer answer_;
  std::optional<FinalQuantityPresentation> q_;
  FinalAnswerRows rows_;
  FinalAnswerRows ownBranchRows_;
  QStringList unitOptions_;
  QString heroValue_;
  std::optional<QString> heroExact_;
  std::vector<std::pair<QString, QString>> templateValues_;
  QString unit_;
  double largest_ = 0;
};
