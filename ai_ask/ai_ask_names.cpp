#include "ai_ask/ai_ask_names.h"

#include "ai_ask/ai_ask_pattern.h"
#include "ai_ask/ai_ask_words.h"

namespace ai_ask {

std::optional<QString> aiAskTypedEntitySpan(const QString& question, const QString& kind) {
  AiAskPatternId id;
  if (kind == u"ledger") id = AiAskPatternId::SpanLedger;
  else if (kind == u"customer") id = AiAskPatternId::SpanCustomer;
  else if (kind == u"item") id = AiAskPatternId::SpanItem;
  else if (kind == u"group") id = AiAskPatternId::SpanGroup;
  else if (kind == u"stock_group") id = AiAskPatternId::SpanStockGroup;
  else if (kind == u"godown") id = AiAskPatternId::SpanGodown;
  else if (kind == u"sales_bill") id = AiAskPatternId::SpanSalesBill;
  else return std::nullopt;
  const auto m = aiAskPattern(id).exec(ecmaTrim(question));
  if (!m) return std::nullopt;
  QString span = ecmaTrim(*(*m)[1]);
  if (const auto marks = aiAskPattern(AiAskPatternId::SpanTrailingMarks).execAt(span, 0)) span = ecmaTrim(span.left(marks->start));
  if (span.isEmpty() || aiAskPattern(AiAskPatternId::SpanNotAName).test(span)) return std::nullopt;
  return span;
}

}  // namespace ai_ask
