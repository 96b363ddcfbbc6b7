/*
 * Gives each trace a number and formats, keeps and prints its steps as they are added.
 */
#include "ai_ask/ai_ask_trace.h"

#include "core/log.h"

#include <atomic>

namespace ai_ask {

namespace {
// Atomic, so traces started on different threads still get different numbers.
std::atomic<int> traceCounter{0};
}

AiAskTrace::AiAskTrace() : id_(++traceCounter) {}

// A stage longer than 10 characters is not cut; its text just starts further right.
QString AiAskTrace::line(int id, const AiAskStep& step) {
  return QStringLiteral("[AI-ASK #") + QString::number(id) + QStringLiteral("] ") +
         step.stage.leftJustified(10, QLatin1Char(' ')) + QLatin1Char(' ') +
         (step.failed ? QStringLiteral("FAILED · ") : QString()) + step.text;
}

void AiAskTrace::add(const QString& stage, const QString& text, bool failed) {
  steps_.append(AiAskStep{stage, text, failed});
  vlog::print(line(id_, steps_.last()));
}

}  // namespace ai_ask
