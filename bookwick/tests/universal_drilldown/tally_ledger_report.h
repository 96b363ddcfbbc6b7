#pragma once
// What Tally's own Ledger Vouchers report (the Tally stand-in's) shows for a ledger over a period, for tests
// that hold the cloud's ledger figures against Tally's.
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_reply_render.h"

#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tally_ledger_report {

struct Report {
  sample_books::Paise opening = 0;
  sample_books::Paise closing = 0;
  std::vector<sample_books::Paise> lines;  // each voucher line's amount, in the report's order
};

inline std::string xmlText(const std::string& s) {
  std::string out;
  for (const char c : s) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

// "-1,23,456.78" (a debit) as signed paise.
inline sample_books::Paise paiseOfTally(QString text) {
  text.remove(QLatin1Char(','));
  return std::llround(text.toDouble() * 100.0);
}

// The report of `ledger` from `fromYmd` to `toYmd`, as the Tally stand-in answers it for `books`.
inline Report of(const sample_books::Books& books, const std::string& ledger, const std::string& fromYmd,
                 const std::string& toYmd) {
  const tally_standin::ReplyRenderer tally(books);
  const std::string request =
      "<ENVELOPE><HEADER><VERSION>1</VERSION><TALLYREQUEST>Export</TALLYREQUEST><TYPE>Data</TYPE>"
      "<ID>Ledger Vouchers</ID></HEADER><BODY><DESC><STATICVARIABLES><SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT>"
      "<SVCURRENTCOMPANY>" + xmlText(books.company.name) + "</SVCURRENTCOMPANY><SVFROMDATE>" + fromYmd +
      "</SVFROMDATE><SVTODATE>" + toYmd + "</SVTODATE><LEDGERNAME>" + xmlText(ledger) +
      "</LEDGERNAME></STATICVARIABLES></DESC></BODY></ENVELOPE>";
  const QString reply = QString::fromUtf8(tally.answer(QByteArray::fromStdString(request)));
  static const QRegularExpression opening(QStringLiteral("<DSPOPAMTA>([^<]*)</DSPOPAMTA>"));
  static const QRegularExpression closing(QStringLiteral("<DSPCLAMTA>([^<]*)</DSPCLAMTA>"));
  static const QRegularExpression line(QStringLiteral("<DSPVCHAMT>([^<]*)</DSPVCHAMT>"));
  const QRegularExpressionMatch o = opening.match(reply), c = closing.match(reply);
  EXPECT_TRUE(o.hasMatch() && c.hasMatch()) << "no Ledger Vouchers report for " << ledger;
  Report r;
  r.opening = paiseOfTally(o.captured(1));
  r.closing = paiseOfTally(c.captured(1));
  for (auto it = line.globalMatch(reply); it.hasNext();) r.lines.push_back(paiseOfTally(it.next().captured(1)));
  return r;
}

}  // namespace tally_ledger_report
