#pragma once
// What the phone books match state's files share: its log prefix and how a caught failure reads in the log.
#include <QString>
#include <exception>
#include <stdexcept>

namespace gst_phone_books_match_inner {

inline const QString kBooksMatchLog = QStringLiteral("[GST] ");

inline QString failureOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return QString::fromUtf8(ex.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}

}  // namespace gst_phone_books_match_inner
