// The user message of the model call, declared with the decoder that reads the model's answer to it.
#include "ai_ask/ai_ask_decoder.h"
#include "ai_ask/ai_ask_defaults.h"
#include "ai_ask/compose/compose_prompt.h"
#include "period/ask_period.h"
#include "period/catalog.h"

namespace ai_ask {
namespace {

// JSON escaping turns line breaks inside the value into \n, so the text stays on one line of the
// message.
QString jsonText(const Json& v) { return QString::fromUtf8(json::dump(v)); }

Json textList(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(json::toStd(s));
  return out;
}

}  // namespace

// Builds the message top to bottom in a fixed order: dates, period kinds, menu, defaults, compose
// lines, screen lines and finally the question. Optional sections are left out entirely when they
// have no value.
QString buildAiAskUserMessage(const std::optional<QString>& alreadyAsked, const QSet<QString>& composableIds,
                              const std::optional<QString>& explainIdsLine, const QSet<QString>& monthlyIds,
                              const std::optional<QString>& ratiosLine, const QSet<QString>& genericIds,
                              const SqlLabCtx& ctx, const QHash<QString, FinalAskDescription>& descriptions,
                              const AiAskMenu& menu, const AiAskNeeds& needs,
                              const std::optional<QString>& previousPlan, const QString& question,
                              const std::optional<QString>& screenLines, const QString& windowFromYmd,
                              const QString& windowToYmd) {
  QString m;
  auto line = [&m](const QString& text) {
    m += text;
    m += u'\n';
  };
  line(QStringLiteral("TODAY=") + ctx.refYmd);
  line(QStringLiteral("WINDOW=") + windowFromYmd + QStringLiteral(" to ") + windowToYmd);
  QStringList kinds;
  // Walks the enum by number, so the kinds from today to custom must be contiguous; one placed
  // outside that range would not be offered.
  for (int k = int(AskPeriodKind::today); k <= int(AskPeriodKind::custom); ++k) kinds.append(wireKey(AskPeriodKind(k)));
  line(QStringLiteral("PERIOD_KINDS=") + kinds.join(QStringLiteral(", ")));
  line(QStringLiteral("MENU:"));
  // Collects the ids on the menu, so that the DEFAULTS and NOT_AVAILABLE lines below are worked
  // out for exactly this menu.
  QSet<QString> ids;
  for (const FinalQuestionListing& l : menu) {
    ids.insert(l.id());
    const auto d = descriptions.constFind(l.id());
    const bool described = d != descriptions.cend();
    // Without a written meaning the entry falls back to family and basis, so this column is filled
    // even for a listing with no description.
    const QString meaning = described && !d->meaning.isEmpty()
                                ? d->meaning
                                : l.family() + QStringLiteral(" · ") + l.basisLine();
    QString examples = QStringLiteral("-");
    if (described && !d->examples.isEmpty()) {
      QStringList quoted;
      // Each example is quoted as a JSON string, so a semicolon inside one cannot pass for the
      // separator: two examples a and b give "a"; "b".
      for (const QString& e : d->examples) quoted.append(jsonText(Json(json::toStd(e))));
      examples = quoted.join(QStringLiteral("; "));
    }
    const QString kind = needs.contains(l.id()) ? needs.value(l.id()) : QStringLiteral("-");
    line(QStringLiteral("- ") + l.id() + QStringLiteral(" | ") + l.wording() + QStringLiteral(" | ") + meaning +
         QStringLiteral(" | ") + examples + QStringLiteral(" | ") + kind);
    // Only the parts a listing declares become keys; one without tags, aliases or unsupported
    // phrases gets no capability lines at all.
    if (l.tags() || !l.aliases().isEmpty() || !l.unsupportedPhrases().isEmpty()) {
      Json caps = Json::object();
      if (l.tags()) caps["tags"] = *l.tags();
      if (!l.aliases().isEmpty()) caps["aliases"] = textList(l.aliases());
      if (!l.unsupportedPhrases().isEmpty()) caps["unsupported_phrases"] = textList(l.unsupportedPhrases());
      line(QStringLiteral("  OWNER_CAPABILITIES=") + jsonText(caps));
      line(QStringLiteral("  Use only declared supported combinations. Unsupported phrases exclude this answer; they "
                          "are not examples of what it answers."));
    }
  }
  // An empty DEFAULTS line is dropped, while NOT_AVAILABLE is always written.
  const QString defaults = aiAskDefaultsLine(ids);
  if (!defaults.isEmpty()) line(QStringLiteral("DEFAULTS=") + defaults);
  line(QStringLiteral("NOT_AVAILABLE=") + aiAskNotAvailableLine(ids));
  if (alreadyAsked)
    line(QStringLiteral("ALREADY_ASKED: you asked a question and the person chose \"") + *alreadyAsked +
         QStringLiteral("\". Answer now; do not ask again."));
  // This block and the screen lines are appended as they come, without the newline that line()
  // adds, so they must bring their own for QUESTION to start on a fresh line.
  m += compose::composeUserLines(composableIds, explainIdsLine, monthlyIds, previousPlan, ratiosLine, genericIds);
  if (screenLines) m += *screenLines;
  line(QStringLiteral("QUESTION: ") + question);
  return m;
}

}  // namespace ai_ask
