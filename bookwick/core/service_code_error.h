#pragma once
// A failure that a service answered with a status number and a machine code (the cloud client's
// ApiException is one): engines that link only the core tell such failures apart by these two fields.
#include "core/errors.h"

#include <QString>
#include <utility>

class ServiceCodeError : public VelmoraError {
 public:
  ServiceCodeError(int statusCode, QString code, QString userMessage)
      : VelmoraError(std::move(userMessage)), statusCode_(statusCode), code_(std::move(code)) {}
  int statusCode() const noexcept { return statusCode_; }
  const QString& code() const noexcept { return code_; }

 private:
  int statusCode_;
  QString code_;
};
