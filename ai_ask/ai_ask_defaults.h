#pragma once
// Two lines of the model's message from fixed tables: what common words mean by default, and the topics no
// question on the menu answers.
#include <QSet>
#include <QString>
#include <QStringList>

namespace ai_ask {

struct AiAskDefault {
  QStringList words;
  QString id;
  QString meaning;
};

const QList<AiAskDefault>& aiAskDefaults();

// "<words> -> <id> (<meaning>)" for each default whose id is on the menu, joined by "; ".
QString aiAskDefaultsLine(const QSet<QString>& ids);
// "<topic>: <explanation>" for each topic none of whose ids is on the menu, joined by "; ".
QString aiAskNotAvailableLine(const QSet<QString>& ids);

}  // namespace ai_ask
