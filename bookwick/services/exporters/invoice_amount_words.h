#pragma once
// The amount of an invoice or voucher in Indian words ("Indian Rupee One Lakh Twenty Three Thousand ... Only"),
// grouped by crore, lakh, thousand and hundred, with paise.
#include <QString>
#include <cstdint>
#include <optional>

class InvoiceAmountWords {
 public:
  // "Indian Rupee " + words + " Only"; none for a missing, non-finite or over-1e13 amount.
  static std::optional<QString> sentence(std::optional<double> amount);
  static std::optional<QString> taxSentence(double amount);

 private:
  static std::optional<QString> rupeesAndPaise(std::optional<double> amount);
  static QString indian(std::int64_t n);
  static QString underThousand(int n);
  static QString underHundred(int n);
};
