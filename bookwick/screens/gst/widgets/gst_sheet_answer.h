#pragma once
// The GST sheets' and dialogs' answers: true, false or nothing (dismissed). Their opener acts on true alone.
#include <QVariant>
#include <optional>

// A dialog that went without an answer, or answered with no yes/no, was dismissed: nothing.
inline std::optional<bool> gstSheetAnswer(const std::optional<QVariant>& answer) {
  if (!answer || answer->typeId() != QMetaType::Bool) return std::nullopt;
  return answer->toBool();
}
