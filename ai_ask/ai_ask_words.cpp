/*
 * Breaks text into comparable words under two separate rules. The fold reduces text to a-z, 0-9
 * and single spaces, and aiAskStandsIn builds on it to find whole words; ecmaTrim and ecmaWords
 * keep the characters and share isEcmaSpace as their one definition of white space.
 */
#include "ai_ask/ai_ask_words.h"

#include <nlohmann/json.hpp>

namespace ai_ask {

QString aiAskFold(const QString& text, bool trim) {
  const QString lower = text.toLower();
  QString out;
  out.reserve(lower.size());
  bool inRun = false;
  // A letter outside a-z counts as a separator too. "A&B  Co." folds to "a b co", or to "a b co "
  // when trim is false.
  for (QChar c : lower) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
      out += c;
      inRun = false;
    } else if (!inRun) {
      out += u' ';
      inRun = true;
    }
  }
  if (trim) {
    if (out.startsWith(u' ')) out.remove(0, 1);
    if (out.endsWith(u' ')) out.chop(1);
  }
  return out;
}

bool aiAskStandsIn(const QString& phrase, const QString& text) {
  // The added spaces force whole words: "net sale" is not found in "net sales".
  const QString t = u' ' + aiAskFold(text) + u' ';
  return t.contains(u' ' + aiAskFold(phrase) + u' ');
}

bool isEcmaSpace(QChar c) {
  // QChar::isSpace would differ: it accepts U+0085 and rejects U+FEFF.
  const char16_t u = c.unicode();
  return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) ||
         u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

QString ecmaTrim(const QString& text) {
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && isEcmaSpace(text.at(b))) ++b;
  while (e > b && isEcmaSpace(text.at(e - 1))) --e;
  return text.mid(b, e - b);
}

QStringList ecmaWords(const QString& text) {
  QStringList words;
  QString word;
  for (QChar c : text) {
    if (isEcmaSpace(c)) {
      if (!word.isEmpty()) words.append(std::exchange(word, QString()));
    } else {
      word += c;
    }
  }
  // The last word has no white space after it to close it.
  if (!word.isEmpty()) words.append(word);
  return words;
}

QStringList jsonTexts(const Json* list) {
  QStringList out;
  if (!list || !list->is_array()) return out;
  for (const Json& e : *list)
    if (e.is_string()) out.append(json::toQString(e.get_ref<const std::string&>()));
  return out;
}

}  // namespace ai_ask
