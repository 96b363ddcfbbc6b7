// The GST hub's rules as tables: the picker's years, months, periods and summary line; the header's chip,
// clock and company lookup; the engine-down page's words; the layout's break; what counts as a dead engine.
#include "core/errors.h"
#include "gst_hub_header.h"
#include "gst_hub_picker.h"
#include "services/gst_engine/gst_engine_errors.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "widgets/gst_roles.h"

#include <gtest/gtest.h>

namespace {

QStringList L(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* i : items) out << QString::fromUtf8(i);
  return out;
}

TEST(GstHubPicker, YearChipsAreTheEngineAndRegisterYearsNewestFirstOrTheCurrentYear) {
  struct Case {
    QStringList reg, engine;
    QDate today;
    QStringList expected;
  } cases[] = {
      {{}, {}, QDate(2024, 4, 1), L({"2024-25"})},
      {{}, {}, QDate(2025, 3, 31), L({"2024-25"})},
      {{}, {}, QDate(2099, 6, 1), L({"2099-00"})},
      {L({" ", ""}), {}, QDate(2024, 7, 1), L({"2024-25"})},
      {L({"2023-24"}), L({"2024-25", "2023-24", "2022-23"}), QDate(2025, 6, 1), L({"2024-25", "2023-24", "2022-23"})},
      {L({"2017-18"}), L({"2019-20"}), QDate(2025, 6, 1), L({"2019-20", "2017-18"})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gstYearChips(c.reg, c.engine, c.today), c.expected) << c.today.toString(Qt::ISODate).toStdString();
}

TEST(GstHubPicker, MonthsOfAYearRunAprilToMarchWithGstBeginningInJuly2017) {
  const auto months = gstFyMonths(QStringLiteral("2017-18"));
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(months[0].period, QStringLiteral("042017"));
  EXPECT_EQ(months[0].shortName, QStringLiteral("Apr"));
  EXPECT_EQ(months[0].label, QStringLiteral("April 2017"));
  EXPECT_EQ(months[11].period, QStringLiteral("032018"));
  EXPECT_EQ(months[11].label, QStringLiteral("March 2018"));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(months[i].beforeGst(), i < 3) << i;
  EXPECT_EQ(gstFyMonths(QStringLiteral("FY2024-25")).front().period, QStringLiteral("042024"));
  for (const char* unreadable : {"ALL", "", "24-25", "20x4-25", "FY"})
    EXPECT_TRUE(gstFyMonths(QString::fromUtf8(unreadable)).empty()) << unreadable;
}

TEST(GstHubPicker, AMonthMayBePickedFromTheFirstDayOfTheNextMonth) {
  const auto months = gstFyMonths(QStringLiteral("2025-26"));
  const GstFyMonth& may = months[1];
  const GstFyMonth& june = months[2];
  const QDateTime lastOfMay(QDate(2025, 5, 31), QTime(23, 59));
  const QDateTime firstOfJune(QDate(2025, 6, 1), QTime(0, 0));
  EXPECT_FALSE(may.endedBy(lastOfMay));
  EXPECT_TRUE(may.endedBy(firstOfJune));
  EXPECT_FALSE(june.endedBy(firstOfJune));
  EXPECT_TRUE(months[8].endedBy(QDateTime(QDate(2026, 1, 1), QTime(0, 0))));  // December, into the next year
}

TEST(GstHubPicker, PeriodsGoOutInTimeOrder) {
  EXPECT_FALSE(gstPeriodsToSend({}).has_value());
  EXPECT_EQ(gstPeriodsToSend(L({"012025", "052024", "122024", "042024"})), L({"042024", "052024", "122024", "012025"}));
}

TEST(GstHubPicker, TheSummaryLineNamesTheReturnsAndTheScope) {
  const QStringList all = L({"GSTR1", "GSTR2A", "GSTR2B", "GSTR3B"});
  struct Case {
    QStringList forms, years, months;
    const char* expected;
  } cases[] = {
      {all, {}, {}, "all 4 returns · all years"},
      {L({"GSTR2B"}), L({"2024-25"}), L({"052024", "042024"}), "GSTR-2B · Apr 2024, May 2024"},
      {L({"GSTR2B", "GSTR2A"}), L({"2024-25"}), L({"042024", "052024", "062024", "072024", "082024"}),
       "2 returns · 5 months of 2024-25"},
      {all, L({"2024-25"}), L({"042024", "052024", "062024", "072024"}), "all 4 returns · 4 months of 2024-25"},
      {all, L({"2024-25"}), L({"062024", "042024", "052024"}), "all 4 returns · Apr 2024, May 2024, Jun 2024"},
      {L({"GSTR1", "GSTR3B", "GSTR2A"}), L({"2024-25"}), {}, "3 returns · 2024-25"},
      {all, L({"2024-25", "2023-24"}), {}, "all 4 returns · 2 years"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gstDownloadSummary(c.forms, c.years, c.months), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(GstHubPicker, FormsKeepPickingOrderAndTheLastCannotBeUnpicked) {
  QStringList forms = L({"GSTR1", "GSTR2A", "GSTR2B", "GSTR3B"});
  for (const char* f : {"GSTR1", "GSTR2A", "GSTR3B"}) forms = gstToggleForm(forms, QString::fromUtf8(f));
  EXPECT_EQ(forms, L({"GSTR2B"}));
  EXPECT_EQ(gstToggleForm(forms, QStringLiteral("GSTR2B")), L({"GSTR2B"}));
  forms = gstToggleForm(forms, QStringLiteral("GSTR2A"));
  EXPECT_EQ(forms, L({"GSTR2B", "GSTR2A"}));
}

TEST(GstHubHeader, TheOneTimeCodeChipByMinutesLeft) {
  const QColor green = QColor::fromRgba(0xFF16A34Au), amber = QColor::fromRgba(0xFFF59E0Bu);
  struct Case {
    bool signedIn;
    std::optional<qint64> minutes;
    const char* text;
    QColor color;
  } cases[] = {
      {true, 125, "Signed in · 2h 5m left", green},
      {true, 60, "Signed in · 1h 0m left", green},
      {true, 31, "Signed in · 31m left", green},
      {true, 30, "Signed in · 30m left", amber},
      {true, 0, "Signed in · 0m left", amber},
      {true, std::nullopt, "Signed in", green},
      {false, std::nullopt, "Not signed in", gstRoleColor(GstRole::MutedText, false)},
  };
  for (const Case& c : cases) {
    const GstOtpChip chip = gstOtpChipFor(c.signedIn, c.minutes, false);
    EXPECT_EQ(chip.text, QString::fromUtf8(c.text));
    EXPECT_EQ(chip.color, c.color) << c.text;
  }
  EXPECT_EQ(gstOtpChipFor(false, std::nullopt, true).color, QColor::fromRgba(0xFF8A8A9Au));
  EXPECT_EQ(gstOtpChip(std::nullopt, false).text, QStringLiteral("Not signed in"));
}

TEST(GstHubHeader, TheReadTimeAndTheCompanyANameStandsFor) {
  EXPECT_EQ(gstHubClock(QDateTime(QDate(2025, 6, 5), QTime(9, 7))), QStringLiteral("5 Jun 2025, 09:07"));
  EXPECT_EQ(gstHubClock(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), QStringLiteral("31 Dec 2024, 23:59"));
  std::vector<gst_engine::GstCompany> list(2);
  list[0].id = QStringLiteral("Acme Traders");
  list[1].id = QStringLiteral("BETA");
  EXPECT_EQ(gstIdIn(list, QStringLiteral("  acme TRADERS ")), QStringLiteral("Acme Traders"));
  EXPECT_EQ(gstIdIn(list, QStringLiteral("beta")), QStringLiteral("BETA"));
  EXPECT_FALSE(gstIdIn(list, QStringLiteral("Acme")).has_value());
}

TEST(GstHubFrame, TheEngineDownPageByTheStartError) {
  const GstEngineDownPage empty = gstEngineDownPage(QStringLiteral("  "));
  EXPECT_EQ(empty.title, QStringLiteral("GST component did not start"));
  EXPECT_EQ(empty.text, QStringLiteral("The GST component did not respond. Try again — if it keeps failing, close and "
                                       "reopen the app."));
  EXPECT_EQ(empty.detail, QString());
  for (const char* withPort : {"Port 3000 is in use by another program", "Unsupported runtime", "PORT", "report.exe"})
    EXPECT_EQ(gstEngineDownPage(QString::fromUtf8(withPort)).title, QStringLiteral("Another program is in the way of GST"))
        << withPort;
  const QString missing = QStringLiteral(" GST engine files were not found. ");
  const GstEngineDownPage page = gstEngineDownPage(missing);
  EXPECT_EQ(page.title, QStringLiteral("GST component did not start"));
  EXPECT_EQ(page.text, gst_engine::gstEngineStartSentence(missing.trimmed()));
  EXPECT_EQ(page.detail, missing.trimmed());
}

TEST(GstHubFrame, TwoColumnsFrom1020Wide) {
  EXPECT_TRUE(gstHubIsWide(1020));
  EXPECT_FALSE(gstHubIsWide(1019));
  EXPECT_FALSE(gstHubIsWide(1019.9));
}

TEST(GstHubFrame, ADeadEngineIsARefusedOrBrokenConnection) {
  using K = TransportError::Kind;
  const auto e = [](auto failure) { return std::make_exception_ptr(failure); };
  EXPECT_TRUE(gstLooksLikeEngineDown(e(TransportError(K::ConnectionRefused, QStringLiteral("x")))));
  EXPECT_TRUE(gstLooksLikeEngineDown(e(TransportError(K::ConnectionReset, QStringLiteral("x")))));
  EXPECT_FALSE(gstLooksLikeEngineDown(e(TransportError(K::HostNotFound, QStringLiteral("x")))));
  EXPECT_FALSE(gstLooksLikeEngineDown(e(TimeoutError(QStringLiteral("connection closed")))));
  // The words alone are not a dead engine: an engine's own message may say anything.
  EXPECT_FALSE(gstLooksLikeEngineDown(e(gst_engine::GstEngineException(QStringLiteral("Connection refused by portal")))));
  EXPECT_FALSE(gstLooksLikeEngineDown(nullptr));
}

}  // namespace
