#pragma once
// Opening one question of the registry: a few payables and party screens opened here, a customer or supplier
// report that first asks which one, a built destination (through openBuiltQuestion), or the page
// finalQuestionPage names: a dedicated report for some ids and destinations, the generic answer for the rest.
#include "final/question_bank/built_question_destination.h"
#include "kits/qb/final_question_open.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// A page to push: its screen id and what it is opened with.
struct FinalQuestionPage {
  QString id;
  QVariantMap properties;
};

FinalQuestionPage finalQuestionPage(const FinalQuestionOpen& open);

// Opening a built destination fails into the snack bar "This question could not be opened. Please try
// again." (4 seconds) over a calling screen still open; a customer or supplier of another company fails the
// call. `pages` as for openBuiltQuestion (none: the navigator).
QCoro::Task<void> openFinalQuestion(FinalQuestionOpen open, BuiltQuestionPagesPtr pages = nullptr);
