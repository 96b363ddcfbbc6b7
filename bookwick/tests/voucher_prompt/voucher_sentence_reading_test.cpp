// The cloud's own reading of a typed voucher sentence, on its own: the amount said in its many forms, the
// answered amount checked before it is posted, and random or hostile sentences over ledgers whose names hold
// pattern characters.
#include "standins/cloud/ingest/voucher_sentence_reading.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>

namespace voucher_sentence_reading_test {

using namespace Qt::StringLiterals;

std::vector<VoucherPromptLedger> sentenceLedgers() {
  return {{u"g-ravi"_s, u"Ravi Steel (Pune)"_s, u"Sundry Debtors"_s, u"Sundry Debtors"_s, u"Sundry Debtors"_s},
          {u"g-plus"_s, u"C++ Traders [old]"_s, u"Sundry Creditors"_s, u"Sundry Creditors"_s, u"Sundry Creditors"_s},
          {u"g-star"_s, u"Star*Co.$ (^x"_s, u"Sundry Debtors"_s, u"Sundry Debtors"_s, u"Sundry Debtors"_s},
          {u"g-hdfc"_s, u"HDFC Bank A/c 5010"_s, u"Bank Accounts"_s, u"Bank Accounts"_s, u"Bank Accounts"_s},
          {u"g-cash"_s, u"Cash"_s, u"Cash-in-Hand"_s, u"Cash-in-Hand"_s, u"Cash-in-Hand"_s}};
}

TEST(VoucherSentenceReading, AmountsSaidInTheirManyForms) {
  const QDate today(2025, 3, 15);
  const struct {
    const char* sentence;
    std::optional<double> amount;
  } cases[] = {
      {"received 1,00,000 from Ravi Steel", 100000},
      {"received 2.5 lakh from Ravi Steel", 250000},
      {"received rs 1.25 crore from Ravi Steel", 12500000},
      {"paid 12k to C++ Traders", 12000},
      {"received 0 from Ravi Steel", std::nullopt},
      {"received -5000 from Ravi Steel", std::nullopt},
      {"received 5000.75 from Ravi Steel on 5 Jan", 5000.75},
      // More than any books hold, or than a double keeps to the paisa: no amount, never an endless one.
      {"received 99999999999999999999999 crore from Ravi Steel", std::nullopt},
      {"received 100000000000000 from Ravi Steel", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const cloud_standin::VoucherSentenceReading r =
        cloud_standin::readVoucherSentence(QString::fromUtf8(c.sentence), sentenceLedgers(), today, u"Receipt"_s);
    EXPECT_EQ(r.amount, c.amount) << c.sentence;
  }
}

TEST(VoucherSentenceReading, AnAnsweredAmountIsTakenOnlyWhenItCanBePosted) {
  const struct {
    const char* answered;
    std::optional<double> amount;
    const char* refusalStart;
  } cases[] = {
      {"1,00,000", 100000, ""},
      {" 12000.50 ", 12000.5, ""},
      {"0", std::nullopt, "An amount of 0"},
      {"-5", std::nullopt, "The amount cannot be below 0"},
      {"abc", std::nullopt, "\u201C" "abc\u201D is not an amount"},
      {"inf", std::nullopt, "\u201C" "inf\u201D is not an amount"},
      {"nan", std::nullopt, "\u201C" "nan\u201D is not an amount"},
      {"1e400", std::nullopt, "\u201C" "1e400\u201D is not an amount"},
      {"100000000000000", std::nullopt, "The amount is too large"},
  };
  for (const auto& c : cases) {
    const QString answered = QString::fromUtf8(c.answered);
    EXPECT_EQ(cloud_standin::voucherAnsweredAmount(answered), c.amount) << c.answered;
    if (c.amount) continue;
    const QString refusal = cloud_standin::voucherAmountRefusal(answered);
    EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.refusalStart))) << c.answered << ": " << refusal.toStdString();
  }
}

// Random sentences of the words that matter, with pattern characters, halves of pairs and long runs: the
// reading never crashes, never takes long, and any amount it finds is one that can be posted.
TEST(VoucherSentenceReading, RandomSentencesAreReadQuickly) {
  const QStringList words = {u"received"_s, u"paid"_s, u"from"_s, u"to"_s, u"Ravi"_s, u"Steel"_s, u"(Pune)"_s,
                             u"C++"_s, u"Traders"_s, u"Star*Co.$"_s, u"(^x"_s, u"hdfc"_s, u"bank"_s, u"cash"_s,
                             u"on"_s, u"5"_s, u"Jan"_s, u"31st"_s, u"feb"_s, u"2025"_s, u"1,00,000"_s, u"2.5"_s,
                             u"lakh"_s, u"crore"_s, u"-"_s, u"#"_s, u"no."_s, u"rs"_s, u"₹"_s, u"k"_s, u"99999999999"_s,
                             u"."_s, u","_s, u"\u202E"_s, u"\U0001F600"_s, u"0"_s};
  std::mt19937 random(11);
  std::vector<QString> sentences = {QString(50000, u' '), QString(20000, u'9'), u"no "_s + QString(30000, u' ') + u"5"_s,
                                    QString(10000, u'1') + u" crore"_s, u"received "_s + QChar(0xD800) + u"5000"_s};
  for (int n = 0; n < 1500; ++n) {
    QString s;
    const int length = int(random() % 16);
    for (int i = 0; i < length; ++i) s += words.at(qsizetype(random() % words.size())) + (random() % 3 ? u" "_s : QString());
    sentences.push_back(s);
  }
  const QDate today(2025, 3, 15);
  for (const QString& s : sentences) {
    SCOPED_TRACE(s.left(80).toStdString());
    QElapsedTimer timer;
    timer.start();
    for (const char* kind : {"Receipt", "Sales"}) {
      const cloud_standin::VoucherSentenceReading r = cloud_standin::readVoucherSentence(s, sentenceLedgers(), today, QString::fromLatin1(kind));
      if (r.amount) {
        EXPECT_GT(*r.amount, 0);
        EXPECT_LT(*r.amount, 1e13);
      }
      if (r.date) EXPECT_LE(*r.date, today);
    }
    EXPECT_LT(timer.elapsed(), 2000);
  }
}

}  // namespace voucher_sentence_reading_test
