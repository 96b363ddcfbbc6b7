// Review keys, canonical forms, statuses, the snapshot's lookups, staleness and the wording of times.
#include "gst_recon/gst_bvp_row.h"
#include "services/gst/gst_review_repository.h"
#include "services/gst/gst_row_decision.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace gst_review_keys_test {

using gst_recon::GstBvpRow;

QString s(const char* t) { return QString::fromUtf8(t); }

const QString kNothing = s("This row carries no Tally voucher and no portal document, so there is nothing stable to "
                           "file a decision against.");
const QString kNoGstin = s("The supplier GSTIN is blank on this row. A document number on its own is not an identity "
                           "— two suppliers can both have an invoice 105.");
const QString kNoNumber = s("The portal document number is blank on this row. A supplier GSTIN on its own would put "
                            "every one of that supplier's bills under one decision.");

GstBvpRow row(const char* guid, const char* gstin, const char* number) {
  GstBvpRow::Init init;
  init.voucherGuid = s(guid);
  init.portalGstin = s(gstin);
  init.portalInvoiceNo = s(number);
  init.gstin = s("29ZZZZZ9999Z1Z9");  // the books side never enters the key
  init.invoiceNo = s("BOOKS-1");
  return GstBvpRow(init);
}

GstReviewRecord record(const char* key, const char* status) {
  GstReviewRecord r;
  r.rowKey = s(key);
  r.statusText = s(status);
  return r;
}

TEST(GstReviewKeys, ReviewKeyCases) {
  // Row keys: the voucher wins; else GSTIN and number together; else the reason, repeated unchanged.
  const struct {
    const char *guid, *gstin, *number, *key, *reason;
  } rows[] = {
      {"  5A1F-XY ", "27AAPFU0939F1ZV", "INV 1", "row:v:5a1f-xy", ""},
      {"", "  27aabcd 1234 ", "inv  105 ", "row:p:27AABCD1234|INV 105", ""},
      {" \t", "27AAPFU0939F1ZV", "a\tb", "row:p:27AAPFU0939F1ZV|A B", ""},
      {"", "", "", nullptr, nullptr},
      {"", " ", "105", nullptr, nullptr},
      {"", "27AAPFU0939F1ZV", "  ", nullptr, nullptr},
  };
  const QString reasons[] = {{}, {}, {}, kNothing, kNoGstin, kNoNumber};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& c = rows[i];
    const auto out = gstRowDecisionKey(row(c.guid, c.gstin, c.number));
    if (c.key) {
      ASSERT_TRUE(out.key) << i;
      EXPECT_EQ(out.key->rowKey, s(c.key)) << i;
      EXPECT_TRUE(out.reason.isEmpty()) << i;
    } else {
      EXPECT_FALSE(out.key) << i;
      EXPECT_EQ(out.reason, reasons[i]) << i;
      // The case key and the row key say the same sentence.
      EXPECT_EQ(gstReviewKeyForRow(s(c.guid), s(c.gstin), s(c.number)).reason, reasons[i]) << i;
    }
  }
  // A decision case's key carries no prefix, so it never meets a row's.
  EXPECT_EQ(gstReviewKeyForRow({}, s("27aapfu0939f1zv"), s("inv 9")).key->rowKey, s("p:27AAPFU0939F1ZV|INV 9"));

  // Canonical dates.
  const struct {
    const char *in, *out;
  } dates[] = {
      {"05.03.2024", "20240305"}, {"31-02-2024", "~31-02-2024"}, {"   ", ""},         {" 2024-03-05 ", "20240305"},
      {"20240305", "20240305"},   {"05/03/2024", "20240305"},       {"soon", "~SOON"}, {"31-12-1899", "~31-12-1899"},
  };
  for (const auto& d : dates) EXPECT_EQ(gstReviewCanonicalDate(s(d.in)), s(d.out)) << d.in;
  EXPECT_EQ(gstReviewCanonicalGstin(s(" 27 aa\tpf ")), s("27AAPF"));
  EXPECT_EQ(gstReviewCanonicalDocNo(s(" inv \t 105 ")), s("INV 105"));

  // Statuses: exact names only; the record and the snapshot read anything else as pending.
  EXPECT_EQ(gstReviewStatusFromText(s("chasing")), GstReviewStatus::chasing);
  EXPECT_EQ(gstReviewStatusFromText(s("Accepted")), std::nullopt);
  EXPECT_EQ(gstReviewStatusFromText(s(" accepted")), std::nullopt);
  EXPECT_EQ(gstReviewStatusText(GstReviewStatus::rejected), s("GstReviewStatus.rejected"));
  EXPECT_EQ(record("k", "Accepted").status(), GstReviewStatus::pending);
  EXPECT_EQ(record("k", "maybe").status(), GstReviewStatus::pending);
  EXPECT_EQ(record("k", "accepted").status(), GstReviewStatus::accepted);

  // The snapshot: lookups, a later record replacing an earlier one in place, the pending tally.
  const GstReviewSnapshot snap({record("row:v:a", "rejected"), record("row:v:b", "accepted"),
                                record("row:v:a", "chasing"), record("row:v:c", "Accepted")});
  ASSERT_EQ(snap.records().size(), 3u);
  EXPECT_EQ(snap.records()[0].rowKey, s("row:v:a"));
  EXPECT_EQ(snap.records()[0].statusText, s("chasing"));
  const GstReviewKeyOutcome noKey{std::nullopt, kNothing};
  const GstReviewKeyOutcome a{GstReviewKey{s("row:v:a")}, {}}, b{GstReviewKey{s("row:v:b")}, {}},
      c{GstReviewKey{s("row:v:c")}, {}}, none{GstReviewKey{s("row:v:zz")}, {}};
  EXPECT_EQ(snap.statusOf(a), GstReviewStatus::chasing);
  EXPECT_EQ(snap.statusOf(noKey), GstReviewStatus::pending);
  EXPECT_FALSE(snap.recordOf(noKey));
  EXPECT_FALSE(snap.recordOf(none));
  EXPECT_EQ(snap.recordOf(b)->statusText, s("accepted"));
  const GstReviewSnapshot three({record("row:v:b", "rejected")});
  EXPECT_EQ(three.tally({noKey, b, none}).pending, 2);
  EXPECT_EQ(snap.tally({noKey, a, b, c, none}).pending, 3);  // c's "Accepted" names no status

  // Staleness: the 0.01 bound, the blank list, a zero figure that is a value, and the note's order.
  GstReviewRecord was = record("row:v:a", "accepted");
  was.bucketAtDecision = s("Amount mismatch");
  was.docDateAtDecision = s("20240305");
  was.booksValueAtDecision = 100.00;
  was.portalValueAtDecision = 0;
  EXPECT_EQ(was.stalenessAgainst(s("Amount mismatch"), s("05-03-2024"), 100.005, 0).note(), QString());
  EXPECT_EQ(was.stalenessAgainst(s("Amount mismatch"), s("05-03-2024"), 100.02, 0).note(),
            s("Decided before the books figure changed."));
  EXPECT_EQ(was.stalenessAgainst(s("Matched"), s("06-03-2024"), 100, 5).note(),
            s("Decided before which list it is on, the portal figure, the document date changed."));
  EXPECT_FALSE(was.stalenessAgainst(QString(), QString(), 100, 0).listChanged);
  EXPECT_FALSE(was.stalenessAgainst(QString(), QString(), 100, 0).dateChanged);
  EXPECT_FALSE(was.stalenessAgainst(s("Matched"), s("x"), std::nan(""), 0).booksChanged);
  was.bucketAtDecision.clear();
  EXPECT_FALSE(was.stalenessAgainst(s("Matched"), s("05-03-2024"), 100, 0).listChanged);
  EXPECT_TRUE(was.stalenessAgainst(s("Matched"), s("soon"), 100, 0).dateChanged);  // "~SOON" differs

  // Authors, decision times in Indian time, pretty dates.
  was.decidedBy = s("  ");
  EXPECT_FALSE(was.authorKnown());
  was.decidedBy = s("asha@example.in");
  EXPECT_TRUE(was.authorKnown());
  EXPECT_EQ(gstDecisionWhen(s("2024-03-05T18:45:00Z")), s("6 Mar 2024 00:15 IST"));
  EXPECT_EQ(gstDecisionWhen(s("2024-03-05T18:45:00.250+00:00")), s("6 Mar 2024 00:15 IST"));
  EXPECT_EQ(gstDecisionWhen(s("2024-03-06T00:15:00+05:30")), s("6 Mar 2024 00:15 IST"));
  EXPECT_EQ(gstDecisionWhen(QString()), s("time not recorded"));
  EXPECT_EQ(gstDecisionWhen(s("yesterday")), s("yesterday"));
  const auto ist = gstReviewIst(s("2024-12-31T20:00:00Z"));
  ASSERT_TRUE(ist);
  EXPECT_EQ(ist->date(), QDate(2025, 1, 1));
  EXPECT_EQ(ist->time(), QTime(1, 30));
  EXPECT_FALSE(gstReviewIst(s("31-12-2024")));
  EXPECT_EQ(gstPrettyDate(s("20240305")), s("5 Mar 2024"));
  EXPECT_EQ(gstPrettyDate(s(" 05-03-2024 ")), s("5 Mar 2024"));
  EXPECT_EQ(gstPrettyDate(s("2024-12-09")), s("9 Dec 2024"));
  EXPECT_EQ(gstPrettyDate(s("05/03/2024")), s("05/03/2024"));
  EXPECT_EQ(gstPrettyDate(s(" 20241340 ")), s("20241340"));
}

}  // namespace gst_review_keys_test
