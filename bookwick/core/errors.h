#pragma once
// Failures are exceptions that carry the sentence a user may see. Callers tell kinds apart by type,
// never by matching message text.
#include <QByteArray>
#include <QString>
#include <exception>
#include <string>

class VelmoraError : public std::exception {
 public:
  explicit VelmoraError(QString userMessage);
  const QString& userMessage() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString message_;
  std::string utf8_;
};

// The request may or may not have reached the peer; `kind` says which, because writes are resent only
// when it certainly did not.
class TransportError : public VelmoraError {
 public:
  enum class Kind { ConnectionRefused, HostNotFound, ConnectionReset, Other };
  TransportError(Kind kind, QString userMessage);
  Kind kind() const noexcept { return kind_; }
  // True when nothing of the request can have reached the peer.
  bool neverDelivered() const noexcept { return kind_ == Kind::ConnectionRefused || kind_ == Kind::HostNotFound; }

 private:
  Kind kind_;
};

class TimeoutError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

class HttpStatusError : public VelmoraError {
 public:
  HttpStatusError(int status, QString userMessage, QByteArray body = {});
  int status() const noexcept { return status_; }
  const QByteArray& body() const noexcept { return body_; }

 private:
  int status_;
  QByteArray body_;
};

// A reply or file that could not be read as the format it should have.
class FormatError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// A deliberate no: an operation that will not do what was asked.
class RefusalError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// A caller handed over values that do not fit together (an index of masters of two companies, say).
class ArgumentError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// The user sentence of any exception (the what() text for foreign ones).
QString errorText(const std::exception& e);
// The same for a caught failure of any kind ("unknown error" for one that is no std::exception).
QString errorText(const std::exception_ptr& e);

// Text from outside (a server's or Tally's error message) cut to a length a message can show: a broken or
// hostile reply may hold megabytes. Longer text keeps its first 1000 characters (never half of a surrogate
// pair) and says how long it was.
QString shownOutsideText(const QString& text);
