// The question's language and masked translation templates: tables of cases kept as test data, every
// template and script problem with its reason, and property tests over random texts.
#include "ai_ask/ai_ask_language.h"
#include "ai_ask/ai_ask_mask.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QRegularExpression>
#include <random>

// Stands in the global namespace beside QString, so that argument-dependent lookup finds it when
// gtest streams a text into a failure message.
static std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace language_mask_test {

using namespace ai_ask;

Json readData(const char* file) {
  QFile f(QStringLiteral(AI_ASK_TEST_DATA "/") + QString::fromLatin1(file));
  // An ASSERT cannot be used in a function that returns a value. A missing file is reported by
  // name here, and parsing the empty text then throws, which ends the test.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
  return Json::parse(f.readAll().toStdString());
}
QString qs(const Json& v) { return QString::fromStdString(v.get<std::string>()); }
QStringList qsl(const Json& v) {
  QStringList out;
  // Anything but an array, null included, counts as an empty list.
  if (v.is_array())
    for (const Json& s : v) out.append(qs(s));
  return out;
}

TEST(AiAskLanguage, LanguageCases) {
  const Json cases = readData("language_cases.json");
  // A table cut short by mistake would otherwise pass with few or no cases run.
  ASSERT_GT(cases.size(), 20u);
  for (const Json& c : cases) {
    const QString q = qs(c["q"]);
    EXPECT_EQ(aiAskLanguageOf(q, qsl(c.value("names", Json::array()))), qs(c["lang"])) << q;
  }
}

TEST(AiAskLanguage, AGujaratiLetterAnywhereGivesGu) {
  // The fixed seed repeats the same texts on every run, so a failing round can be reproduced.
  std::mt19937 rng(59);
  // The words include Devanagari, quotes and digits, none of which may outweigh a single Gujarati
  // letter.
  const QStringList words = {"kitna", "sales", "Vardo", "\u0915\u093F", "ketla", "\"", "12", " ", "\u201C"};
  for (int round = 0; round < 300; ++round) {
    QString q;
    const int n = int(rng() % 8);
    for (int i = 0; i < n; ++i) q += words.at(rng() % words.size()) + u' ';
    // Covers the whole Gujarati block, U+0A80 to U+0AFF, signs and digits included.
    const char16_t gujarati = char16_t(0x0A80 + rng() % 0x80);
    // The + 1 allows the place after the last character and also avoids a remainder by zero when
    // no words were drawn.
    q.insert(qsizetype(rng() % (q.size() + 1)), QChar(gujarati));
    EXPECT_EQ(aiAskLanguageOf(q), "gu") << q;
  }
}

TEST(AiAskMask, MaskCases) {
  const Json cases = readData("mask_cases.json");
  for (const Json& c : cases) {
    const QString text = qs(c["text"]);
    const AiAskMasked m = aiAskMask(text, qsl(c.value("names", Json::array())));
    EXPECT_EQ(m.templateText, qs(c["template"])) << text;
    EXPECT_EQ(m.values, qsl(c["values"])) << text;
    // sendable and hasWords default to true, so the table states them just where a text differs.
    EXPECT_EQ(m.sendable(), c.value("sendable", true)) << text;
    EXPECT_EQ(m.hasWords(), c.value("hasWords", true)) << text;
    if (c.contains("problem")) EXPECT_EQ(aiAskSourceProblem(m.templateText), qs(c["problem"])) << text;
  }
}

TEST(AiAskMask, TemplateProblems) {
  // A marker's letter gives the kind of value and its digit the place in the list of values. GST
  // stays outside the markers as a word that a translation must keep.
  const QString t = QStringLiteral("\u27E6N0\u27E7 paid \u27E6A1\u27E7 GST to \u27E6N2\u27E7 on \u27E6D3\u27E7");
  struct Case {
    QString translation;
    std::optional<QString> problem;
  };
  // The first case moves the date to the front and passes, as markers of different kinds may
  // change places. N0 and N2 are of one kind, so swapping them would exchange who paid and who was
  // paid. A Devanagari digit counts as a number just as 7 does.
  const QList<Case> cases = {
      {"  \u27E6D3\u27E7 \u27E6N0\u27E7 ne \u27E6A1\u27E7 GST \u27E6N2\u27E7  ", std::nullopt},  // kinds in order
      {"   ", "empty"},
      {"\u27E6N0\u27E7 \u27E6N0\u27E7 \u27E6A1\u27E7 GST \u27E6N2\u27E7 \u27E6D3\u27E7", "a marker repeated"},
      {"\u27E6N0\u27E7 \u27E6A1\u27E7 GST \u27E6D3\u27E7", "marker \u27E6N2\u27E7 dropped"},
      {"\u27E6N0\u27E7 \u27E6A1\u27E7 GST \u27E6N2\u27E7 \u27E6D3\u27E7 \u27E6C4\u27E7", "marker \u27E6C4\u27E7 invented"},
      {"\u27E6N2\u27E7 \u27E6A1\u27E7 GST \u27E6N0\u27E7 \u27E6D3\u27E7", "two \u27E6N\u27E7 markers swapped"},
      {"\u27E6N0\u27E7 \u27E6A1\u27E7 IGST \u27E6N2\u27E7 \u27E6D3\u27E7", "a tax word changed"},
      {"\u27E6N0\u27E7 \u27E6A1\u27E7 \u27E6N2\u27E7 \u27E6D3\u27E7", "a tax word changed"},
      {"\u27E6N0\u27E7 \u27E6A1\u27E7 GST \u27E6N2\u27E7 \u27E6D3\u27E7 \u0967", "a number outside a marker"},
      {"\u27E6N0\u27E7 \u27E6A1\u27E7 GST \u27E6N2\u27E7 \u27E6D3\u27E7 7", "a number outside a marker"},
      {"\u27E6N0\u27E7 \u27E6A1\u27E7 GST \u27E6N2\u27E7 \u27E6D3\u27E7 \u27E6", "a broken marker"},
  };
  for (const Case& c : cases) EXPECT_EQ(aiAskTemplateProblem(t, c.translation), c.problem) << c.translation;
  // The limit is four times the template's length plus 200. The template has 34 characters, so 336
  // pass and 337 are too long.
  const QString atLimit = t + QString(3 * t.size() + 200, u'x');
  EXPECT_EQ(aiAskTemplateProblem(t, atLimit), std::nullopt);
  EXPECT_EQ(aiAskTemplateProblem(t, atLimit + u'x'), "too long");
  const AiAskMasked m{t, {"Vardo", "\u20B95", "Kesta", "5 Apr"}};
  // Marker 3 takes values[3], "5 Apr", wherever it stands, and the spaces at both ends are
  // trimmed.
  EXPECT_EQ(aiAskUnmask(m, " \u27E6D3\u27E7 ko \u27E6N0\u27E7 ne \u27E6A1\u27E7 GST \u27E6N2\u27E7 "),
            "5 Apr ko Vardo ne \u20B95 GST Kesta");
  // Unmasking applies the template rules itself and gives nothing back for swapped names.
  EXPECT_EQ(aiAskUnmask(m, "\u27E6N2\u27E7 \u27E6A1\u27E7 GST \u27E6N0\u27E7 \u27E6D3\u27E7"), std::nullopt);
}

TEST(AiAskMask, ScriptProblems) {
  struct Case {
    const char* lang;
    QString translation;
    std::optional<QString> problem;
  };
  const QString hindi = QStringLiteral("\u27E6N0\u27E7 \u0928\u0947 GST \u092D\u0930\u093E");
  const QString gujarati = QStringLiteral("\u27E6N0\u27E7 \u0A8F GST \u0AAD\u0AB0\u0ACD\u0AAF\u0ACB");
  // GST in Latin letters is accepted inside Hindi or Gujarati, but other Latin words are not, and
  // neither is a text of tax words alone. One letter of the wrong script is enough to refuse a
  // translation.
  const QList<Case> cases = {
      {"hi", hindi, std::nullopt},
      {"hi", hindi + " \u0AAD", "not in Devanagari"},
      {"hi", "\u27E6N0\u27E7 paid GST", "not in Devanagari"},
      {"hi", hindi + " and paid more", "not in Devanagari"},
      {"gu", gujarati, std::nullopt},
      {"gu", gujarati + " \u0928", "not in Gujarati script"},
      {"gu", "GST ITC", "not in Gujarati script"},
      {"hi-Latn", "\u27E6N0\u27E7 ne GST bhara", std::nullopt},
      {"gu-Latn", "\u27E6N0\u27E7 \u0A8F", "not in English letters"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(aiAskScriptProblem(QString::fromLatin1(c.lang), c.translation), c.problem) << c.translation;
}

// Random texts of values, words and names: the template itself unmasks to the trimmed text, and each
// value stands once, in order.
TEST(AiAskMask, TemplateOfItselfGivesTheText) {
  std::mt19937 rng(1759);
  // Values and names alternate with plain words: two dates side by side ("2024-25 Apr-24") read as one
  // day and month and leave a bare number, which keeps such a text in English.
  const QStringList values = {"5 lakh", "2.5 cr", "Rs. 1,200", "\u2212\u20B93,400 Cr", "\u2265 10%", "(1,250.50)",
                              "5th Apr 2024", "Apr-24", "31/03/2025", "Q3", "FY 2024-25", "Vardo Lumen", "Kesta",
                              "Sundry Debtors", "twice", "\"Blue Paint\"", "Dr", "HDFC", "40 Dr"};
  const QStringList words = {"sales", "paid", "of", "to", "GST", "grew", "bills", "in", "and,", "so."};
  const QStringList names = {"Vardo Lumen", "Kesta"};
  for (int round = 0; round < 400; ++round) {
    QString text = QStringLiteral("  ");
    const int n = 1 + int(rng() % 12);
    // Even places take a value and odd ones a word, so three parts give, say, "5 lakh paid Kesta
    // ".
    for (int i = 0; i < n; ++i) text += (i % 2 ? words.at(rng() % words.size()) : values.at(rng() % values.size())) + u' ';
    const AiAskMasked m = aiAskMask(text, names);
    const auto back = aiAskUnmask(m, m.templateText);
    ASSERT_TRUE(back.has_value()) << text << " | " << m.templateText << " | "
                                  << aiAskTemplateProblem(m.templateText, m.templateText).value_or("");
    EXPECT_EQ(*back, aiAskJsTrim(text)) << text;
    qsizetype at = 0;
    for (qsizetype i = 0; i < m.values.size(); ++i) {
      // Each index must appear in exactly one marker, whatever its kind.
      EXPECT_EQ(m.templateText.count(QRegularExpression(QStringLiteral("\u27E6[ADNCS]%1\u27E7").arg(i))), 1) << text;
      // The search starts after the previous value, so a value drawn twice must be found at two
      // places in the text.
      const qsizetype found = text.indexOf(m.values.at(i), at);
      // A value that is not found gives -1, which must not reach the sum below.
      ASSERT_GE(found, at) << text << " value " << m.values.at(i);
      at = found + m.values.at(i).size();
    }
  }
}

}  // namespace language_mask_test
