// The plan line of each shape and the books-end, empty-period and common notes.
#include "ai_ask/compose/compose_notes.h"
#include "ai_ask/compose/tests/compose_fake_adapters.h"

#include <gtest/gtest.h>

namespace compose_notes_test {

using namespace compose;

// What a finished read looks like to the note functions. The defaults describe a ready read with
// nothing to report, so a case names just the field it varies, as in {.asOn = true}. C++20
// designated initializers must follow the declaration order, so moving a field here breaks cases
// that set several.
struct ReadShape {
  bool asOn = false;
  ComposeState state = ComposeState::ready;
  // Last recorded day as yyyymmdd. Left empty, the read gives no books end and composeBooksEndNote
  // has nothing to write.
  std::optional<QString> booksEnd{};
  QStringList notes{};
  std::optional<QString> unavailableReason{};
};

// Dates are yyyymmdd. The source and label matter to the plan line: a chat source or a label adds
// a bracketed remark after the dates, while a plain sentence window adds none.
ComposeWindow win(const QString& from, const QString& to, ComposePeriodSource source = ComposePeriodSource::sentence,
                  std::optional<QString> label = std::nullopt) {
  return ComposeWindow(from, to, source, std::move(label));
}

// One label serves as id, read label and step label, so an expected text can be traced to a single
// word. stepNames holds the names as asked and names the entities they resolved to; where both are
// given the texts show the resolved one, otherwise the raw one, as with "bharat".
ComposeStepRun ran(const QString& label, const ComposeWindow& w, ReadShape shape = {}, ComposeNames stepNames = {},
                   ComposeEntities names = {}) {
  ComposeReadFields f;
  f.id = label;
  f.label = label;
  f.from = w->from;
  f.to = w->to;
  f.state = shape.state;
  // The figure stays 1 even for a zero read, so the empty-period cases rest on the state and not
  // on the amount.
  f.figure = shape.state == ComposeState::unavailable ? std::nullopt : std::optional<double>(1);
  f.asOn = shape.asOn;
  f.booksEndYmd = shape.booksEnd;
  f.notes = shape.notes;
  f.unavailableReason = shape.unavailableReason;
  return ComposeStepRun::succeeded(ComposeStep(label, std::nullopt, stepNames), w, label, ComposeRead(f), names);
}

// A failed run carries an error in place of a read, so it has no as-on flag, books end or notes of
// its own. That is why a failed balance is worded with its full range in the plan line.
ComposeStepRun failedRun(const QString& label, const ComposeWindow& w, const QString& error) {
  return ComposeStepRun::failed(ComposeStep(label, std::nullopt, {}), w, label, error, {});
}

// The bucket shows up in the trend wording, where "quarter" becomes "quarter by quarter". The
// reason is read by the common notes, which put it last.
ComposePlan plan(ComposeShape shape, QString bucket = QStringLiteral("month"), std::optional<QString> reason = std::nullopt) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.bucket = bucket;
  f.reason = reason;
  return ComposePlan(f);
}

// The raw name and its resolved entity share the key "customer"; with differing keys the texts
// could not pair "acme" with "ACME Traders".
const ComposeNames kAcmeStep = {{QStringLiteral("customer"), QStringLiteral("acme")}};
const ComposeEntities kAcme = {{QStringLiteral("customer"), ComposeEntity({QStringLiteral("customer"), QStringLiteral("G1"), QStringLiteral("ACME Traders")})}};
const ComposeWindow kFy = win(QStringLiteral("20240401"), QStringLiteral("20250331"));

TEST(ComposePlanLine, EachShape) {
  // Same dates as kFy, so the remark about the earlier question can come from nothing but the chat
  // source.
  const ComposeWindow chat = win(QStringLiteral("20240401"), QStringLiteral("20250331"), ComposePeriodSource::chat);
  // lastYear and prior cover the same dates; the label alone makes the difference between a
  // bracketed remark and a bare range.
  const ComposeWindow lastYear = win(QStringLiteral("20230401"), QStringLiteral("20240331"), ComposePeriodSource::comparison,
                                     QStringLiteral("the same dates last year"));
  const ComposeWindow prior = win(QStringLiteral("20230401"), QStringLiteral("20240331"), ComposePeriodSource::sentence);
  // From equals to, which must print one date instead of a range.
  const ComposeWindow day = win(QStringLiteral("20250315"), QStringLiteral("20250315"));
  struct Case {
    const char* name;
    ComposePlan plan;
    QList<ComposeStepRun> runs;
    // Names given by the caller, for one run that covers several entities. An empty {} in the
    // table is an absent optional, not an empty list, and leaves the names to come from the runs.
    std::optional<QStringList> names;
    QString line;
  };
  // In a pair, a balance carries its own "as on" date and a total its own range, but two totals
  // share one range at the end: Sales and Receipts print the dates once, and the third run, Owed,
  // is not mentioned. A failed partner also brings back the shared range. An empty run list and
  // the explain, several, grid and ratio shapes give an empty line.
  const QList<Case> cases = {
      {"rank as on", plan(ComposeShape::rank), {ran("Owed", kFy, {.asOn = true})}, {}, "Ran Owed as on 31-03-2025."},
      {"rank over a period", plan(ComposeShape::rank), {ran("Sales", kFy)}, {}, "Ran Sales for 01-04-2024 to 31-03-2025."},
      {"rank failed keeps the range", plan(ComposeShape::rank), {failedRun("Owed", kFy, "x")}, {},
       "Ran Owed for 01-04-2024 to 31-03-2025."},
      {"one day", plan(ComposeShape::rank), {ran("Sales", day)}, {}, "Ran Sales for 15-03-2025."},
      {"trend of the earlier question's period", plan(ComposeShape::trend), {ran("Sales", chat)}, {},
       "Ran Sales month by month for 01-04-2024 to 31-03-2025 (the period of your earlier question)."},
      {"quarterly trend", plan(ComposeShape::trend, "quarter"), {ran("Sales", kFy)}, {},
       "Ran Sales quarter by quarter for 01-04-2024 to 31-03-2025."},
      {"trend of one customer against a period", plan(ComposeShape::trend),
       {ran("Sales", kFy, {}, kAcmeStep, kAcme), ran("Sales", prior, {}, kAcmeStep, kAcme)}, {},
       "Ran Sales for ACME Traders month by month for 01-04-2024 to 31-03-2025, against 01-04-2023 to 31-03-2024."},
      {"trend against last year", plan(ComposeShape::trend), {ran("Sales", kFy), ran("Sales", lastYear)}, {},
       "Ran Sales month by month for 01-04-2024 to 31-03-2025, against 01-04-2023 to 31-03-2024 (the same dates last year)."},
      {"periods against last year", plan(ComposeShape::comparePeriods), {ran("Sales", kFy), ran("Sales", lastYear)}, {},
       "Ran Sales for 01-04-2024 to 31-03-2025, compared with 01-04-2023 to 31-03-2024 (the same dates last year)."},
      {"periods without a label", plan(ComposeShape::comparePeriods), {ran("Sales", kFy), failedRun("Sales", prior, "x")}, {},
       "Ran Sales for 01-04-2024 to 31-03-2025, compared with 01-04-2023 to 31-03-2024."},
      {"entities by who", plan(ComposeShape::compareEntities),
       {ran("Sales", kFy, {}, kAcmeStep, kAcme), ran("Sales", kFy, {}, {{QStringLiteral("customer"), QStringLiteral("bharat")}})}, {},
       "Ran Sales for ACME Traders, bharat, 01-04-2024 to 31-03-2025."},
      {"entities by given names", plan(ComposeShape::compareEntities), {ran("Sales by customer", kFy)},
       QStringList{QStringLiteral("ACME"), QStringLiteral("Bharat"), QStringLiteral("Chetan")},
       "Ran Sales by customer for ACME, Bharat, Chetan, 01-04-2024 to 31-03-2025."},
      {"pair of a balance and a total", plan(ComposeShape::pairMeasures),
       {ran("Owed", kFy, {.asOn = true}, kAcmeStep, kAcme), ran("Sales", kFy)}, {},
       "Ran Owed of ACME Traders as on 31-03-2025 and Sales for 01-04-2024 to 31-03-2025."},
      {"pair of a balance for nobody", plan(ComposeShape::pairMeasures), {ran("Sales", kFy), ran("Owed", kFy, {.asOn = true})}, {},
       "Ran Sales for 01-04-2024 to 31-03-2025 and Owed as on 31-03-2025."},
      {"pair of two totals", plan(ComposeShape::pairMeasures), {ran("Sales", kFy), ran("Receipts", kFy), ran("Owed", kFy)}, {},
       "Ran Sales and Receipts for 01-04-2024 to 31-03-2025."},
      {"pair with a failed read", plan(ComposeShape::pairMeasures), {ran("Owed", kFy, {.asOn = true}), failedRun("Sales", kFy, "x")}, {},
       "Ran Owed and Sales for 01-04-2024 to 31-03-2025."},
      {"no runs", plan(ComposeShape::rank), {}, {}, ""},
      {"explain", plan(ComposeShape::explain), {ran("Sales", kFy)}, {}, ""},
      {"several", plan(ComposeShape::several), {ran("Sales", kFy)}, {}, ""},
      {"grid", plan(ComposeShape::grid), {ran("Sales", kFy)}, {}, ""},
      {"ratio", plan(ComposeShape::ratio), {ran("Sales", kFy)}, {}, ""},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the streamed name
  // tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(composePlanLine(c.plan, c.runs, c.names), c.line) << c.name;
}

TEST(ComposeNotes, ShownDates) {
  EXPECT_EQ(composeShownDate(QStringLiteral("20250331")), QStringLiteral("31-03-2025"));
  // Seven digits do not form a date, so the text comes back untouched instead of being cut into
  // wrong parts.
  EXPECT_EQ(composeShownDate(QStringLiteral("2025033")), QStringLiteral("2025033"));
  // QString's == treats null and empty as equal, so this asks for no text, not for a null string.
  EXPECT_EQ(composeShownDate(QString()), QString());
}

TEST(ComposeNotes, BooksEnd) {
  // Ends three months after the December books end, which calls for the note.
  const ComposeWindow q4 = win(QStringLiteral("20250101"), QStringLiteral("20250331"));
  // Ends on the very last recorded day. The note needs a window that goes past that day, so
  // equality stays silent.
  const ComposeWindow toDec = win(QStringLiteral("20241001"), QStringLiteral("20241231"));
  const QString dec = QStringLiteral("20241231");
  const QString note = QStringLiteral(
      "Recorded books end on 31-12-2024. Dates after that are not in the books yet, so a figure there is not zero business.");
  struct Case {
    const char* name;
    QList<ComposeStepRun> runs;
    std::optional<QString> note;
  };
  // The last case mixes ends of 30-11-2024 and 31-12-2024 and expects one note naming 31-12-2024,
  // which is both the later date and the last run's.
  const QList<Case> cases = {
      {"window past the end", {ran("Sales", q4, {.booksEnd = dec})}, note},
      {"window to the end", {ran("Sales", toDec, {.booksEnd = dec})}, std::nullopt},
      {"no books end", {ran("Sales", q4)}, std::nullopt},
      {"failed run ignored", {failedRun("Sales", q4, "x")}, std::nullopt},
      {"a later run's end is the one named", {ran("Sales", q4, {.booksEnd = QStringLiteral("20241130")}), ran("Owed", toDec, {.booksEnd = dec})},
       note},
  };
  for (const Case& c : cases) EXPECT_EQ(composeBooksEndNote(c.runs), c.note) << c.name;
}

TEST(ComposeNotes, EmptyPeriods) {
  const ComposeWindow q4 = win(QStringLiteral("20250101"), QStringLiteral("20250331"));
  // Books that stop on 31-12-2024 hold nothing of a window starting 01-01-2025. Saying that
  // nothing was recorded would mislead there, so no empty-period note is expected.
  const ReadShape zeroEndingDec{.state = ComposeState::zero, .booksEnd = QStringLiteral("20241231")};
  // Books that stop on 15-01-2025 reach into the window, so a zero is a real finding and gets its
  // note.
  const ReadShape zeroEndingJan{.state = ComposeState::zero, .booksEnd = QStringLiteral("20250115")};
  const QString q4Text = QStringLiteral("Jan 25 \u2013 Mar 25");
  struct Case {
    const char* name;
    QList<ComposeStepRun> runs;
    QStringList notes;
  };
  // A zero read without a books end still gets a note, and two equal notes collapse into one.
  // Names follow the label after "for"; several raw names are joined with " / ".
  const QList<Case> cases = {
      {"after the books end", {ran("Sales", q4, zeroEndingDec)}, {}},
      {"inside the books", {ran("Sales", q4, zeroEndingJan)}, {"Sales: nothing was recorded in " + q4Text + "."}},
      {"ready read", {ran("Sales", q4)}, {}},
      {"same note twice", {ran("Sales", q4, {.state = ComposeState::zero}), ran("Sales", q4, {.state = ComposeState::zero})},
       {"Sales: nothing was recorded in " + q4Text + "."}},
      {"resolved names", {ran("Sales", q4, {.state = ComposeState::zero}, kAcmeStep, kAcme)},
       {"Sales for ACME Traders: nothing was recorded in " + q4Text + "."}},
      {"raw names", {ran("Sales", q4, {.state = ComposeState::zero}, {{QStringLiteral("customer"), QStringLiteral("acme")}, {QStringLiteral("item"), QStringLiteral("rice")}})},
       {"Sales for acme / rice: nothing was recorded in " + q4Text + "."}},
  };
  for (const Case& c : cases) EXPECT_EQ(composeEmptyPeriodNotes(c.runs), c.notes) << c.name;
}

// Notes are grouped by kind, not by run: failures, the reads' own notes, partial reads,
// unavailable reads, books end, empty periods, then the plan's reason. Sales fails as the second
// run, yet its error comes first.
TEST(ComposeNotes, CommonNotesInTheirOrder) {
  const ComposeWindow q4 = win(QStringLiteral("20250101"), QStringLiteral("20250331"));
  // Owed and Receipts both carry "own note", which must appear once. Receipts has no reason and
  // falls back to "no answer for this period", while Stock shows its own. Owed's books end of
  // 28-02-2025 lies before the window's end of 31-03-2025 and triggers the books-end note.
  const QList<ComposeStepRun> runs = {
      ran("Owed", q4, {.state = ComposeState::partial, .booksEnd = QStringLiteral("20250228"), .notes = {"own note"}}),
      failedRun("Sales", q4, "could not be loaded"),
      ran("Receipts", q4, {.state = ComposeState::unavailable, .notes = {"own note"}}),
      ran("Stock", q4, {.state = ComposeState::unavailable, .unavailableReason = QStringLiteral("no stock is kept")}),
      ran("Sales", q4, {.state = ComposeState::zero}),
  };
  EXPECT_EQ(detail::commonNotes(plan(ComposeShape::grid, "month", QStringLiteral("Asked for three customers")), runs),
            (QStringList{"Sales: could not be loaded", "own note", "Owed is partial for this period.",
                         "Receipts: no answer for this period", "Stock: no stock is kept",
                         "Recorded books end on 28-02-2025. Dates after that are not in the books yet, so a figure there is "
                         "not zero business.",
                         "Sales: nothing was recorded in Jan 25 \u2013 Mar 25.", "Asked for three customers"}));
  // A ready read and a plan without a reason leave nothing to say, so the list is empty.
  EXPECT_TRUE(detail::commonNotes(plan(ComposeShape::grid), {ran("Sales", q4)}).isEmpty());
}

}  // namespace compose_notes_test
