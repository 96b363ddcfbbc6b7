#pragma once
// Which text a screen shows for a message that came back from a service: the message itself when it is
// already a sentence for the user, else the screen's own fallback.
#include <QString>
#include <optional>

namespace shown_message {

// The trimmed message when it is not empty and the friendly wording would show it unchanged; else `fallback`.
QString shownOrPlain(const std::optional<QString>& message, const QString& fallback);

}  // namespace shown_message
