#pragma once
// The input rules of every sign-in, sign-up and profile form: each gives nullopt when the text is valid,
// else the sentence to show. Lengths count UTF-16 code units.
#include <QString>
#include <optional>

class Validators {
 public:
  Validators() = delete;
  using Text = std::optional<QString>;

  static Text validateEmail(const Text& value);
  static Text validatePassword(const Text& value);
  static Text validateLoginPassword(const Text& value);
  static Text validateConfirmPassword(const Text& value, const Text& password);
  static Text validateName(const Text& value);
  static Text validateCompanyName(const Text& value);
  static Text validateMobile(const Text& value);

  // "+91" and ten digits starting 6-9, or nullopt.
  static Text normalizeIndianMobile(const QString& text);
  // An Indian mobile as above, or "+" and 8 to 15 digits of another country code, or nullopt.
  static Text normalizeMobile(const Text& text);
};
