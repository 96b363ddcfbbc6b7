#pragma once
// The one GSTIN check: the 15-character layout, the check character (Luhn over the 36-character alphabet)
// and the state of the first two digits. Pure; nothing here fails.
#include <QChar>
#include <QString>
#include <optional>

class Gstin {
 public:
  Gstin() = delete;

  // Trimmed and upper-cased: the layout "ddaaaaaddddaxZx" with the check character last.
  static bool isValid(const QString& text);
  // The check character of exactly 14 characters of the alphabet; none otherwise.
  static std::optional<QChar> checksumChar(const QString& first14);
  // The first two characters; none for a shorter text.
  static std::optional<QString> stateCodeOf(const QString& text);
  // The state of the first two characters, as given (no trimming or case change); none for a code that
  // names no state.
  static std::optional<QString> stateOf(const QString& text);

 private:
  static bool matchesLayout(const QString& text15);
};
