#pragma once
// The windows a compose plan reads over: a step's period from the question, else the chat's remembered
// period while the screen's window is unchanged, else the screen's window; the earlier side of a
// comparison; and the short labels that name windows. Pure functions: refusals are returned texts.
#include "ai_ask/compose/compose_answer.h"
#include "core/json.h"
#include "period/catalog.h"

#include <QString>
#include <optional>

namespace compose {

struct ComposeWindowResult {
  std::optional<ComposeWindow> window;
  std::optional<QString> error;
  static ComposeWindowResult of(ComposeWindow w) { return {std::move(w), std::nullopt}; }
  static ComposeWindowResult fail(QString e) { return {std::nullopt, std::move(e)}; }
};

// The period the chat remembers from the last plan answer, with the screen's window at that moment.
struct ComposePeriodMemory {
  QString from;
  QString to;
  QString screenFrom;
  QString screenTo;
  // Only while the screen still shows the window in force when the period was remembered.
  bool usableAt(const QString& screenFromYmd, const QString& screenToYmd) const {
    return screenFrom == screenFromYmd && screenTo == screenToYmd;
  }
};

ComposeWindowResult resolveComposeWindow(const SqlLabCtx& ctx, const std::optional<ComposePeriodMemory>& memory,
                                         const std::optional<Json>& period, const QString& screenFrom,
                                         const QString& screenTo);
ComposeWindowResult resolveFyQuarter(const Json& period, const SqlLabCtx& ctx);
ComposeWindowResult resolveComparisonWindow(const QString& compare, const ComposeWindow& window);

std::optional<QString> sameDatesLastYear(const QString& ymd);
bool composeIsWholeMonths(const QString& from, const QString& to);
int composeMonthCount(const QString& from, const QString& to);

QString composeRangeLabel(const QString& from, const QString& to);      // 05-04-2024 to 20-04-2024
QString composeFriendlyRange(const QString& from, const QString& to);   // Apr 24 – Mar 25
QString composeSeriesLabel(const ComposeWindow& window, bool asOn);     // as on 31-03-2025

}  // namespace compose
