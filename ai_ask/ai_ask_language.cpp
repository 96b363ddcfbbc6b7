/*
 * Decides from the script and from word lists whether a question is in Gujarati, Hindi, either of
 * them in Latin letters, or English. A character of either Indian script settles it at once.
 * Otherwise quoted text, known names and capitalised words are blanked, and the words left are
 * counted against the lists. Too few marker words give English.
 */
#include "ai_ask/ai_ask_language.h"

#include "ai_ask/ai_ask_mask.h"
#include "ai_ask/ai_ask_pattern.h"

#include <QSet>
#include <algorithm>

namespace ai_ask {
namespace {

// The lists are joined from adjacent literals, so each piece but the last must end in a space, or
// two words fuse into one.
QSet<QString> languageWordSet(const char* words) {
  QSet<QString> out;
  for (const QString& w : QString::fromLatin1(words).split(u' ', Qt::SkipEmptyParts)) out.insert(w);
  return out;
}

// A word may sit in several sets: "kon", "maal" and "mahina" are weak in both languages.
struct LanguageLists {
  QSet<QString> strongHindi = languageWordSet(
      "hai hain kitna kitne kitni kaun kaunsa konsa kab kahan kyun kyu kaise kaisa mein mujhe hamara humara hamare "
      "aapka aapke aapki nahi nahin batao bataye dikhao dikhaye chahiye karo liye sabse kiska kiske kisne kisko "
      "pichle pichhle raha rahe rahi hua hui aayega aayi gayi tha aur");
  QSet<QString> strongGujarati = languageWordSet(
      "che chhe shu ketla ketlu ketli ketlo kevi kevu nathi hatu tamaru tamari amaru batavo aapo kyare aavyu aavya "
      "gayu vechyu vechya kharidyu kharidya thayu thaya konu koni pase sauthi joie aavse chu chhu");
  QSet<QString> shared = languageWordSet("paisa paise baki baaki udhar udhaar kya");
  QSet<QString> weakHindi = languageWordSet(
      "mera meri mere apna apne wala wale wali bata dikha abhi aaj mahine mahina saal hafte hafta becha bechi "
      "kharida kharidi aaya gaya atka atki dena lena dene lene maal kaam zyada jyada kam hue karna kon thi ka ki ko "
      "se");
  QSet<QString> weakGujarati = languageWordSet(
      "kem mane maru mari mara amara nu ni no na aaje varsh ane kon vadhu ochhu ocho mahine mahina levana devana "
      "aapvana chhella chela hoy sathe maal hisab khatu kai su thi thai kone hata hati tamara");
  QSet<QString> questionWords = languageWordSet(
      "kitna kitne kitni kaun kaunsa konsa kahan kyun kaise kaisa batao bataye dikhao dikhaye chahiye mujhe pichle "
      "pichhle aayega ketla ketlu ketli ketlo batavo kyare");
};

const LanguageLists& languageLists() {
  // Built on the first call; C++ makes that safe across threads.
  static const LanguageLists l;
  return l;
}

// Built once, shared read-only.
const EcmaRegex& languageQuoted() {
  // An opening quote without its closing one matches nothing.
  static const EcmaRegex re(QStringLiteral("\"[^\"]*\"|\u201C[^\u201D]*\u201D"));
  return re;
}
const EcmaRegex& languageCapsWord() {
  static const EcmaRegex re(QStringLiteral("\\b[A-Z][A-Za-z0-9&./-]*"));
  return re;
}
const EcmaRegex& languageWord() {
  static const EcmaRegex re(QStringLiteral("[a-z]+"));
  return re;
}

bool languageInRange(const QString& s, char16_t lo, char16_t hi) {
  return std::any_of(s.cbegin(), s.cend(), [lo, hi](QChar c) { return c.unicode() >= lo && c.unicode() <= hi; });
}


template <typename F>
QString languageReplaceAll(const EcmaRegex& re, const QString& text, F with) {
  // `last` is the end of the previous match, so the text between matches is copied unchanged.
  QString out;
  qsizetype last = 0;
  for (const EcmaMatch& m : re.matchAll(text)) {
    out += QStringView(text).mid(last, m.start - last);
    out += with(m, text.mid(m.start, m.end - m.start));
    last = m.end;
  }
  out += QStringView(text).mid(last);
  return out;
}

}  // namespace

QString aiAskBlankNames(QString text, const QStringList& names) {
  QStringList kept;
  for (const QString& n : names) {
    const QString t = n.trimmed();
    // Names under two characters are skipped, since one letter would be blanked all over the
    // question.
    if (t.size() >= 2 && !kept.contains(t)) kept.append(t);
  }
  // Longest first: blanking "North" before "North Oil" would leave "Oil" behind.
  std::stable_sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& name : kept) text.replace(name, QStringLiteral(" "), Qt::CaseInsensitive);
  return text;
}

QString aiAskLanguageOf(const QString& question, const QStringList& names) {
  // Tested before Hindi and before any blanking, so one Gujarati character decides, even inside
  // quotes.
  if (languageInRange(question, 0x0A80, 0x0AFF)) return QStringLiteral("gu");
  if (languageInRange(question, 0x0900, 0x097F)) return QStringLiteral("hi");
  const LanguageLists& l = languageLists();

  QString text = languageReplaceAll(languageQuoted(), question, [](const EcmaMatch&, const QString&) { return QStringLiteral(" "); });
  text = aiAskBlankNames(std::move(text), names);

  // Blanked text leaves spaces, so this may be the first word after a leading name or quote.
  qsizetype firstWord = 0;
  while (firstWord < text.size() && aiAskIsJsSpace(text.at(firstWord).unicode())) ++firstWord;
  if (firstWord == text.size()) firstWord = 0;

  text = languageReplaceAll(languageCapsWord(), text, [&](const EcmaMatch& m, const QString& w) {
    const QString lower = w.toLower();
    // A sentence's opening capital should not hide a marker: "Kitna" becomes "kitna", while
    // "Mera", only a weak word, is blanked like a name.
    if (m.start == firstWord &&
        (l.strongHindi.contains(lower) || l.strongGujarati.contains(lower) || l.shared.contains(lower)))
      return lower;
    return QStringLiteral(" ");
  });

  int markers = 0, questions = 0, strong = 0, hindi = 0, gujarati = 0;
  const QString lowered = text.toLower();
  for (const EcmaMatch& m : languageWord().matchAll(lowered)) {
    const QString w = lowered.mid(m.start, m.end - m.start);
    const bool sh = l.strongHindi.contains(w), sg = l.strongGujarati.contains(w), sd = l.shared.contains(w);
    const bool wh = l.weakHindi.contains(w), wg = l.weakGujarati.contains(w);
    if (sh || sg || sd || wh || wg) ++markers;
    if (l.questionWords.contains(w)) ++questions;
    if (sh) {
      ++hindi;
      ++strong;
    } else if (sg) {
      ++gujarati;
      ++strong;
    } else if (sd) {
      // Counts for both sides, so a shared word is evidence without tipping the choice.
      ++hindi;
      ++gujarati;
      ++strong;
    } else {
      // Weak words never raise `strong`, so alone they cannot leave English.
      if (wh) ++hindi;
      if (wg) ++gujarati;
    }
  }
  // One question word is enough; otherwise a strong word needs a second marker. "paisa" alone
  // stays English, while "paisa baki" scores 2 to 2, and a tie goes to Hindi.
  if (questions >= 1 || (strong >= 1 && markers >= 2))
    return gujarati > hindi ? QStringLiteral("gu-Latn") : QStringLiteral("hi-Latn");
  return QStringLiteral("en");
}

}  // namespace ai_ask
