#pragma once
// Screen names as analytics would report them: the normalisation every hook applies, and the names of
// the pages that do not name themselves.
#include <QString>
#include <optional>

namespace screen_view_names {
// Trimmed; empty gives none; cut to 100 UTF-16 code units without splitting a surrogate pair.
std::optional<QString> normalize(const QString& raw);
// The name for a page class ("LoginScreen" gives "Sign In"); none for a class not in the table.
std::optional<QString> forPageClass(const QString& className);
}  // namespace screen_view_names
