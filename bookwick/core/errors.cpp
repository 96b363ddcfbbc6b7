/*
 * Turns failures into text that can be shown to a user. The exception_ptr overload rethrows to
 * recover the type, then hands over to the std::exception overload, which prefers the stored
 * QString to what().
 */
#include "core/errors.h"

VelmoraError::VelmoraError(QString userMessage)
    : message_(std::move(userMessage)), utf8_(message_.toUtf8().toStdString()) {}

TransportError::TransportError(Kind kind, QString userMessage) : VelmoraError(std::move(userMessage)), kind_(kind) {}

HttpStatusError::HttpStatusError(int status, QString userMessage, QByteArray body)
    : VelmoraError(std::move(userMessage)), status_(status), body_(std::move(body)) {}

QString errorText(const std::exception& e) {
  if (auto* v = dynamic_cast<const VelmoraError*>(&e)) return v->userMessage();
  return QString::fromUtf8(e.what());
}

QString errorText(const std::exception_ptr& e) {
  try {
    // `e` must hold an exception: rethrowing a null pointer is undefined.
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return errorText(x);
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

QString shownOutsideText(const QString& text) {
  constexpr qsizetype kMaxShown = 1000;
  if (text.size() <= kMaxShown) return text;
  qsizetype keep = kMaxShown;
  // If unit 1000 opens a surrogate pair, 999 units are kept.
  if (text.at(keep - 1).isHighSurrogate()) --keep;
  return text.left(keep) + QStringLiteral("\u2026 (%1 characters)").arg(text.size());
}
