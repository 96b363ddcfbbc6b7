/*
 * Decodes a settings file into lines and encodes them back in the same encoding. decode() looks
 * for a byte order mark first, then for a NUL pattern, and refuses with a reason rather than
 * guess. It also notes the main line end and whether the last line had one, which encode() uses to
 * rebuild the bytes. A file with mixed line ends therefore comes back with one kind throughout.
 */
#include "services/tally_setup/tally_ini_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

using Encoding = TallyIniText::Encoding;

// Counts everything except the two UTF-8 kinds as UTF-16, so a new encoding of another sort must
// be excluded here.
bool isUtf16(Encoding e) { return e != Encoding::Utf8 && e != Encoding::Utf8Bom; }
// Has a meaning only for the UTF-16 kinds; callers ask isUtf16() first.
bool isLittleEndian(Encoding e) { return e == Encoding::Utf16Le || e == Encoding::Utf16LeBom; }

// UTF-16 without a mark: settings text is mostly ASCII, so one byte of nearly every unit is NUL, always
// the same one. Anything less clear-cut is not guessed at.
std::optional<Encoding> utf16ByNuls(const QByteArray& bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  qsizetype highZero = 0;  // units whose second byte alone is NUL: little-endian ASCII
  qsizetype lowZero = 0;   // units whose first byte alone is NUL: big-endian ASCII
  const qsizetype units = bytes.size() / 2;
  for (qsizetype i = 0; i < units; ++i) {
    const bool first = bytes[2 * i] == 0;
    const bool second = bytes[2 * i + 1] == 0;
    if (second && !first) ++highZero;
    if (first && !second) ++lowZero;
  }
  // At least half the units must show the pattern, and none may show the opposite one. "a=1" and a
  // line feed in little-endian is 4 units with highZero 4 and lowZero 0, so it passes.
  if (highZero * 2 >= units && lowZero == 0) return Encoding::Utf16Le;
  if (lowZero * 2 >= units && highZero == 0) return Encoding::Utf16Be;
  return std::nullopt;
}

// Text a settings file can hold: no NUL, no lone surrogate.
bool plainText(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() == 0) return false;
    if (c.isHighSurrogate()) {
      if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return false;
      // Steps over the low half of a valid pair, which would otherwise be taken for a lone
      // surrogate.
      ++i;
    } else if (c.isLowSurrogate()) {
      return false;
    }
  }
  return true;
}

// Strict on purpose: bad input gives nullopt instead of replacement characters, which would be
// written back over the user's text. A byte E9 followed by a plain letter, for example, is not
// UTF-8 and is refused.
std::optional<QString> decodeAs(Encoding e, QByteArrayView body) {
  // The caller has already cut off the mark. This flag keeps any further U+FEFF as text instead of
  // dropping it, so it is still there when the file is encoded again.
  QStringDecoder decoder(isUtf16(e) ? (isLittleEndian(e) ? QStringConverter::Utf16LE : QStringConverter::Utf16BE)
                                    : QStringConverter::Utf8,
                         QStringConverter::Flag::ConvertInitialBom);
  const QString text = decoder(body);
  if (decoder.hasError() || !plainText(text)) return std::nullopt;
  return text;
}

}  // namespace

std::optional<TallyIniText> TallyIniText::decode(const QByteArray& bytes, QString* why) {
  // Stores the reason if the caller asked for one; why may be null.
  auto refuse = [why](const QString& reason) -> std::optional<TallyIniText> {
    if (why) *why = reason;
    return std::nullopt;
  };
  TallyIniText out;
  qsizetype bomSize = 0;
  // Marks are tested before NUL bytes, since marked UTF-16 normally holds NULs as well. With
  // neither, the encoding stays at its default.
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    out.encoding = Encoding::Utf8Bom;
    bomSize = 3;
  } else if (bytes.startsWith("\xFF\xFE")) {
    out.encoding = Encoding::Utf16LeBom;
    bomSize = 2;
  } else if (bytes.startsWith("\xFE\xFF")) {
    out.encoding = Encoding::Utf16BeBom;
    bomSize = 2;
  } else if (bytes.contains('\0')) {
    const std::optional<Encoding> e = utf16ByNuls(bytes);
    if (!e) return refuse(QStringLiteral("it holds NUL bytes but is not plainly UTF-16 in either byte order"));
    out.encoding = *e;
  }
  const std::optional<QString> text = decodeAs(out.encoding, QByteArrayView(bytes).sliced(bomSize));
  if (!text) return refuse(QStringLiteral("it is not %1 text").arg(out.encodingName()));

  // Lines split at CR LF, LF or CR; the most frequent kind is the file's own (CR LF on a tie or none).
  qsizetype crlf = 0;
  qsizetype lf = 0;
  qsizetype cr = 0;
  QString line;
  bool lastWasBreak = false;
  for (qsizetype i = 0; i < text->size(); ++i) {
    const QChar c = text->at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < text->size() && text->at(i + 1) == QLatin1Char('\n')) {
        ++crlf;
        // Skips the LF of a CR LF pair, which would otherwise count as a second break and add an
        // empty line.
        ++i;
      } else {
        ++(c == QLatin1Char('\r') ? cr : lf);
      }
      out.lines.append(line);
      line.clear();
      lastWasBreak = true;
    } else {
      line.append(c);
      lastWasBreak = false;
    }
  }
  if (!line.isEmpty() || (!lastWasBreak && !text->isEmpty())) out.lines.append(line);
  // "a" with a line end gives one line and true; without it, one line and false. Empty text gives
  // no lines and true.
  out.endsWithLineEnd = lastWasBreak || text->isEmpty();
  // With 3 LF and 2 CR LF the file's kind is LF. LF also wins a tie with CR, provided it beats CR
  // LF.
  if (lf > crlf && lf >= cr)
    out.lineEnd = QStringLiteral("\n");
  else if (cr > crlf && cr > lf)
    out.lineEnd = QStringLiteral("\r");
  return out;
}

QByteArray TallyIniText::encode() const {
  QString text = lines.join(lineEnd);
  // join() puts line ends only between lines, so the last is added here. With no lines, nothing is
  // added and an empty file stays empty.
  if (endsWithLineEnd && !lines.isEmpty()) text += lineEnd;
  if (!isUtf16(encoding)) {
    const QByteArray utf8 = text.toUtf8();
    return encoding == Encoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") + utf8 : utf8;
  }
  // The encoder writes no mark by default, so the two marked kinds get theirs below.
  QStringEncoder encoder(isLittleEndian(encoding) ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
  QByteArray out = encoder(text);
  if (encoding == Encoding::Utf16LeBom) out.prepend("\xFF\xFE", 2);
  if (encoding == Encoding::Utf16BeBom) out.prepend("\xFE\xFF", 2);
  return out;
}

// These names end up in the reason that decode() gives when it refuses a file.
QString TallyIniText::encodingName() const {
  switch (encoding) {
    case Encoding::Utf8:
      return QStringLiteral("UTF-8");
    case Encoding::Utf8Bom:
      return QStringLiteral("UTF-8 with BOM");
    case Encoding::Utf16Le:
      return QStringLiteral("UTF-16LE");
    case Encoding::Utf16LeBom:
      return QStringLiteral("UTF-16LE with BOM");
    case Encoding::Utf16Be:
      return QStringLiteral("UTF-16BE");
    case Encoding::Utf16BeBom:
      return QStringLiteral("UTF-16BE with BOM");
  }
  return {};
}
