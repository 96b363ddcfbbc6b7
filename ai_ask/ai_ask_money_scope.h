#pragma once
// Whether a question limits itself to cash or to bank.
#include <QString>
#include <optional>

namespace ai_ask {

// "cash", "bank", or none when the question names both or neither.
std::optional<QString> aiAskMoneyScope(const QString& question);

}  // namespace ai_ask
