#pragma once
// Tally's settings file as lines, with the encoding and line ends it came in, so an edit writes it back
// the way it was: UTF-8 (with or without a byte-order mark) or UTF-16 (either byte order, with or
// without a mark), and CR LF, LF or CR line ends.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct TallyIniText {
  enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16LeBom, Utf16Be, Utf16BeBom };

  Encoding encoding = Encoding::Utf8;
  QString lineEnd = QStringLiteral("\r\n");  // the file's own ("\r\n" for a file without any)
  bool endsWithLineEnd = true;
  QStringList lines;

  // nullopt when the encoding cannot be told for certain (then `why` says what was found): bytes that
  // are neither UTF-8 nor UTF-16 text, or UTF-16 whose byte order the NUL bytes do not settle.
  static std::optional<TallyIniText> decode(const QByteArray& bytes, QString* why = nullptr);
  QByteArray encode() const;
  // "UTF-8", "UTF-16LE with BOM", ... for the log.
  QString encodingName() const;
};
