#include "kits/base/shown_message.h"

#include "services/api/api_client.h"
#include "services/api/user_messages.h"

namespace shown_message {

QString shownOrPlain(const std::optional<QString>& message, const QString& fallback) {
  const QString text = message.value_or(QString()).trimmed();
  if (text.isEmpty()) return fallback;
  // Worded as a refusal the user may read: the friendly wording gives it back only when it passes.
  const ApiException wrapped(400, QStringLiteral("shown_text"), text);
  return UserMessages::friendly(&wrapped) == text ? text : fallback;
}

}  // namespace shown_message
