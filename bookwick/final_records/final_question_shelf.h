#pragma once
// A shelf of the question list: a title, its sub-shelves and its questions, in reply order.
#include "final_records/final_question_listing.h"

#include <QList>
#include <QString>

class FinalQuestionShelf {
 public:
  FinalQuestionShelf(QString title, QList<FinalQuestionShelf> sections, QList<FinalQuestionListing> questions);

  // Shelves nest at most this deep: half the JSON reader's own bound, a shelf and its list per level.
  static constexpr int kMaxDepth = json::kMaxDepth / 2;

  // A shelf map: "title", "sections" and "questions" are all required. Read without recursion; a shelf
  // deeper than kMaxDepth fails the read. Throws FormatError.
  static FinalQuestionShelf fromJson(const Json& map);

  const QString& title() const { return title_; }
  const QList<FinalQuestionShelf>& sections() const { return sections_; }
  const QList<FinalQuestionListing>& questions() const { return questions_; }

 private:
  QString title_;
  QList<FinalQuestionShelf> sections_;
  QList<FinalQuestionListing> questions_;
};
