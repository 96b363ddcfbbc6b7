#pragma once
// Comparison ranges of the assistant: the period of equal length just before a range, and the natural
// previous period named the way a person would say it (the FY before, the month before, ...).
#include <QString>
#include <optional>

struct ComparePeriod {
  QString fromYmd;
  QString toYmd;
  QString label;
  bool operator==(const ComparePeriod&) const = default;
};

std::optional<ComparePeriod> previousEqualPeriod(const QString& fromYmd, const QString& toYmd);
std::optional<ComparePeriod> previousPeriod(const QString& fromYmd, const QString& toYmd);
