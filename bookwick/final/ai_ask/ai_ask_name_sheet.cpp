/*
 * Turns the ranked name candidates into the rows of a modal sheet, then turns the sheet's answer
 * back into a choice. A row carries only its place in the candidate list, and choiceOf reads that
 * place against the same list, so the list must keep its order from opening to answer. The showing
 * coroutine therefore holds its own copy across the wait and hands another to the sheet's state.
 */
#include "final/ai_ask/ai_ask_name_sheet.h"

#include "kits/base/dialog_host.h"

using namespace Qt::StringLiterals;

AiAskNameSheetState::AiAskNameSheetState(const QString& kindWord, const QString& name,
                                         const QList<ai_ask::AiAskNameScore>& candidates, QObject* parent)
    : QObject(parent),
      title_(u"Which %1 did you mean?"_s.arg(kindWord)),
      caption_(u"You typed \"%1\"."_s.arg(name)),
      rows_(new KeyedListModel<AiAskNameSheetRow>(
          {{"rowKey", &AiAskNameSheetRow::rowKey}, {"title", &AiAskNameSheetRow::title},
           {"subtitle", &AiAskNameSheetRow::subtitle}, {"index", &AiAskNameSheetRow::index}},
          [](const AiAskNameSheetRow& r) { return r.rowKey; }, this)) {
  std::vector<AiAskNameSheetRow> rows;
  for (int i = 0; i < candidates.size() && i < kShown; ++i) {
    const ai_ask::AiAskNameScore& c = candidates[i];
    // Empty parts are left out before joining, so the separator appears only between two real
    // ones.
    QStringList sub;
    if (!c.row.subtitle.isEmpty()) sub << c.row.subtitle;
    if (!c.reason.isEmpty()) sub << c.reason;
    rows.push_back({u"ai-ask-name-"_s + c.row.entityGuid, c.row.label, sub.join(u" · "_s), i});
  }
  rows_->setRows(std::move(rows));
}

std::optional<AiAskNameChoice> AiAskNameSheetState::choiceOf(const QVariant& answer,
                                                             const QList<ai_ask::AiAskNameScore>& candidates) {
  bool ok = false;
  const int i = answer.toInt(&ok);
  if (!ok) return std::nullopt;
  if (i == kSearch) return AiAskNameChoice{true, std::nullopt};
  // The bounds match the rows built above: with three candidates 2 is the last valid answer, with
  // ten it is 5. Anything else, kClosed among it, ends as no choice.
  if (i >= 0 && i < candidates.size() && i < kShown) return AiAskNameChoice{false, candidates[i].row};
  return std::nullopt;
}

QCoro::Task<std::optional<AiAskNameChoice>> showAiAskNameSheet(DialogHost* host, QString kindWord, QString name,
                                                               QList<ai_ask::AiAskNameScore> candidates) {
  if (!host) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/Final/AiAsk/AiAskNameSheet.qml"_s);
  request.prepare = [kindWord, name, candidates](QObject* dialog) {
    // The state lives with the sheet: it goes when the sheet closes.
    auto* state = new AiAskNameSheetState(kindWord, name, candidates, dialog);
    dialog->setProperty("sheetState", QVariant::fromValue(state));
  };
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  if (!answer) co_return std::nullopt;
  co_return AiAskNameSheetState::choiceOf(*answer, candidates);
}
