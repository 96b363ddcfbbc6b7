#pragma once
// Names found in the books: a name the model gave (kind and text) turned into one record of the company's
// books through the home search, or into a short scored list to choose from; and the name typed after a
// kind's word in a question.
#include <QString>
#include <optional>

namespace ai_ask {

// The text that follows the kind's word in a typed question ("customer Vardo Lumen?" gives "Vardo Lumen").
std::optional<QString> aiAskTypedEntitySpan(const QString& question, const QString& kind);

}  // namespace ai_ask
