#pragma once
// The cloud stand-in's own assistant model: fixed rules, no learning. It reads the message the device builds
// (its TODAY, MENU and QUESTION lines) and answers one decision over the ids of that menu: the menu question
// that answers the common kinds of question (a period's sales, purchases or profit, cash and bank, one
// party's balance, top customers, items and suppliers, who owes us and whom we owe), the period the question
// names, the party it names and the side of the balances it asks for. The figures then come from the answer
// the device opens. The same message always gets the same decision.
#include "core/json.h"

#include <QString>
#include <QStringList>

namespace cloud_standin {

// One question of the menu the message carries.
struct AskMenuLine {
  QString id;
  QString nameKind;  // empty when the question takes no name
};

struct AskMessageRead {
  QString today;  // yyyyMMdd, empty when the message has no TODAY line
  QList<AskMenuLine> menu;
  QString question;
};

// The lines of a message as the device writes them; what is missing stays empty.
AskMessageRead readAskMessage(const QString& userMessage);

// The decision object for a message: "answer" with an id on its menu, or "out_of_scope" with a reason.
Json ruleAskDecision(const QString& userMessage);

}  // namespace cloud_standin
