#pragma once
// The headline percentage of a composed answer (a share, a change or a ratio; at most one), and the declared
// ratio found between two columns of a pairing with its value for one table row.
#include "ai_ask/compose/compose_answer.h"
#include "ai_ask/compose/compose_registry.h"

#include <QList>
#include <QString>
#include <optional>

namespace compose {

// The first declared ratio with a pair of exactly these ids, top and bottom in this order.
std::optional<ComposeRatio> composeRatioForPair(const QList<ComposeRatio>& ratios, const QString& topId,
                                                const QString& bottomId);

// For a pairing: the first declared ratio between two of its questions, with their run (and column) indexes.
std::optional<ComposedPairRatio> composePairRatio(const ComposedAnswer& answer, const QList<ComposeRatio>& ratios);

// One table row's ratio in percent: none without a pair, over a bottom below 0.01, or when the row carries
// less than 1% of the bottom column's total.
std::optional<double> composeRowPercent(const QList<std::optional<double>>& values,
                                        const std::optional<ComposedPairRatio>& pair,
                                        const std::optional<QList<std::optional<double>>>& totals);

// The key statistics of a finished answer: none for a refusal, at most one otherwise.
QList<ComposedStat> composeKeyStats(const ComposedAnswer& answer, const QList<ComposeRatio>& ratios);

}  // namespace compose
