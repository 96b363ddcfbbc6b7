// The 2A-versus-2B page's state against the engine stand-in: the comparison of return files put in a
// company's download folder, read through the real engine client, then filtered, searched, grouped and
// shown as the page shows it.
#include "gst_recon_fixture.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "kits/base/message_helper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace gst_reconciliation_state_test {

using namespace gst_engine;
using gst_engine_standin::Fault;
using gst_engine_standin::GstEngineStandin;
using testing_support::run;
using State = GstReconciliationScreenState;
using namespace gst_recon_fixture;

class ReconOnStandin : public ::testing::Test, public ReconStandin {
 protected:
  ReconOnStandin() { MessageHelper::instance().clear(); }
  // Returns after the first load has finished, so return files and faults meant for that load must
  // be in place before the call. The year is left at its default, which the engine sees as ALL.
  std::unique_ptr<State> open() {
    auto state = std::make_unique<State>(services());
    state->setCompanyId(s("acme"));
    state->setShown(true);
    run(state->load());
    return state;
  }
};

// Booleans come out as "true" and "false", which the detail checks rely on. A missing key gives an
// empty string instead of shortening the list, so positions still line up.
QStringList texts(const QVariantList& list, const char* key) {
  QStringList out;
  for (const QVariant& v : list) out << v.toMap().value(s(key)).toString();
  return out;
}

// One text member of each row, in order.
template <typename Row>
QStringList texts(const std::vector<Row>& rows, QString Row::*member) {
  QStringList out;
  for (const Row& r : rows) out << r.*member;
  return out;
}

// visible() holds indexes into the reply's rows, not the rows themselves, so this needs a reply to
// be present and keeps the order in which the page shows them.
QStringList visibleDocNos(const State& st) {
  QStringList out;
  for (int i : st.visible()) out << st.reply()->rows[size_t(i)].docNo;
  return out;
}

TEST(GstReconWords, StatusLabelsColoursAndNotes) {
  // Statuses match by exact case: "matched" is as unknown as "PENDING_REVIEW", keeps its own text
  // as label and takes the grey pair, the only colours here that differ between light and dark.
  struct Case {
    const char* status;
    const char* label;
    QRgb light, dark;
  } cases[] = {{"MATCHED", "Matched", 0xFF16A34A, 0xFF16A34A},
               {"MISMATCH", "Mismatch", 0xFFEF4444, 0xFFEF4444},
               {"ONLY_2A", "Only in 2A", 0xFFF59E0B, 0xFFF59E0B},
               {"ONLY_2B", "Only in 2B", 0xFF2D8BE0, 0xFF2D8BE0},
               {"matched", "matched", 0xFF6B7280, 0xFF8A8A9A},
               {"PENDING_REVIEW", "PENDING_REVIEW", 0xFF6B7280, 0xFF8A8A9A},
               {"", "", 0xFF6B7280, 0xFF8A8A9A}};
  for (const auto& c : cases) {
    EXPECT_EQ(State::statusLabel(s(c.status)), s(c.label)) << c.status;
    EXPECT_EQ(State::statusColor(s(c.status), false).rgba(), c.light) << c.status;
    EXPECT_EQ(State::statusColor(s(c.status), true).rgba(), c.dark) << c.status;
  }
  // INV has no note and CN is a credit note; the other types tried, even an empty one or "inv" in
  // small letters, fall through to a debit note.
  const std::pair<const char*, const char*> notes[] = {
      {"INV", ""}, {"CN", "Credit note"}, {"DN", "Debit note"}, {"BOE", "Debit note"}, {"", "Debit note"}, {"inv", "Debit note"}};
  for (const auto& [type, label] : notes) EXPECT_EQ(State::noteLabel(s(type)), s(label)) << type;
  // The fill replaces the colour's own alpha of 255 by 31, about 12 percent.
  EXPECT_EQ(State::pillFill(QColor::fromRgba(0xFF8B5CF6)).alpha(), 31);
}

TEST_F(ReconOnStandin, NoDocumentsShowsNothingToReconcile) {
  auto st = open();
  EXPECT_EQ(st->status(), ScreenState::Status::Empty);
  EXPECT_TRUE(st->reply()->rows.empty());
  EXPECT_EQ(st->visibleCount(), 0);
  // One request for all years went out, so the empty page comes from an answered comparison and
  // not from a load that was skipped.
  EXPECT_EQ(reconQueries(), QStringList{s("ALL")});
}

TEST_F(ReconOnStandin, AllMatchedLeavesNeedsAttentionEmptyWithZeroFooter) {
  // Supplier, number and amounts agree on both sides, so the four portal documents become two
  // matched rows.
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180), doc("2A", "29AABCB2222B1Z5", "Beta", "B-1", 500, 90)});
  file(s("GSTR2B_042024.json"), {doc("2B", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180), doc("2B", "29AABCB2222B1Z5", "Beta", "B-1", 500, 90)});
  auto st = open();
  EXPECT_EQ(st->status(), ScreenState::Status::Loaded);
  EXPECT_EQ(st->statusFilter(), u"PROBLEMS");
  EXPECT_EQ(st->visibleCount(), 0);
  EXPECT_EQ(st->docs()->rowCount(), 0);
  EXPECT_EQ(st->groups()->count(), 0);
  EXPECT_EQ(st->footerCount(), u"0 document(s) shown");
  EXPECT_EQ(st->footerTaxable(), u"Taxable ₹ 0.00");
  EXPECT_EQ(st->footerTax(), u"Tax ₹ 0.00");
  EXPECT_EQ(texts(st->chipsModel()->rows(), &GstReconChip::text), (QStringList{s("Needs attention  0"), s("Only in 2A  0"), s("Only in 2B  0"),
                                                     s("Value mismatch  0"), s("Matched  2"), s("All  2")}));
  // The headline is drawn from the whole reply and not from the filtered rows: its total is 180 +
  // 90 = 270 while the footer above stands at zero.
  const GstReconHeadline head = st->headline();
  EXPECT_EQ(head.atRisk, u"₹ 0.00");
  EXPECT_EQ(head.ofTotal, u"of ₹ 270.00 total tax");
  EXPECT_EQ(texts(head.tiles, "label"),
            (QStringList{s("Matched"), s("Only in 2A"), s("Mismatch"), s("Only in 2B"), s("Suppliers")}));
  EXPECT_EQ(texts(head.tiles, "count"), (QStringList{s("2"), s("0"), s("0"), s("0"), s("2")}));
  EXPECT_FALSE(st->band().shown);

  st->selectStatus(s("ALL"));
  EXPECT_EQ(st->visibleCount(), 2);
  EXPECT_EQ(st->docs()->rowCount(), 2);
  // A matched pair counts once, not once for each side: 1000 + 500 = 1500 taxable and 180 + 90 =
  // 270 tax.
  EXPECT_EQ(st->footerTaxable(), u"Taxable ₹ 1,500.00");
  EXPECT_EQ(st->footerTax(), u"Tax ₹ 270.00");
}

TEST_F(ReconOnStandin, AnUnknownStatusIsGreyLabelledAsItStandsAndCountedAsAProblem) {
  Json odd = doc("2B", "29AABCC3333C1Z5", "Gamma", "G-1", 800, 144);
  odd["standinStatus"] = "PENDING_REVIEW";
  file(s("GSTR2B_042024.json"), {odd, doc("2B", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180)});
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180)});
  auto st = open();
  EXPECT_EQ(visibleDocNos(*st), QStringList{s("G-1")});
  // docRows() runs parallel to the reply's rows, so an index from visible() serves for both.
  const GstReconDocRow& row = st->docRows()[size_t(st->visible().front())];
  EXPECT_EQ(row.statusLabel, u"PENDING_REVIEW");
  EXPECT_EQ(row.statusColor, State::statusColor(s("PENDING_REVIEW"), st->dark()));
  const QStringList chips = texts(st->chipsModel()->rows(), &GstReconChip::text);
  EXPECT_EQ(chips.first(), u"Needs attention  1");
  EXPECT_EQ(chips.last(), u"All  2");
  // Without a chip of its own, such a row can be reached only through "Needs attention" and "All".
  EXPECT_FALSE(texts(st->chipsModel()->rows(), &GstReconChip::key).contains(s("PENDING_REVIEW")));
  // The four status tiles add up to 1 although there are two rows, as the unknown status belongs
  // to none of them. The fifth tile, the suppliers, is left out of the comparison.
  EXPECT_EQ(texts(st->headline().tiles, "count").mid(0, 4), (QStringList{s("1"), s("0"), s("0"), s("0")}));
}

TEST_F(ReconOnStandin, SearchIsTrimmedAndCaselessAndLeavesTheChipCounts) {
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Alpha Traders", "INV/001", 1000, 180),
                                 doc("2A", "27AAECB2222B1ZK", "Beta Steel", "BS-77", 500, 90)});
  auto st = open();
  // A copy, not a reference, so that each search below is compared with the chips as they stood
  // before it.
  const std::vector<GstReconChip> before = st->chipsModel()->rows();
  ASSERT_EQ(st->visibleCount(), 2);
  // The cases reach the GSTIN, the supplier name and the document number in turn. "1z" occurs in
  // both GSTINs, and blanks alone count as no search. BS-77 is expected first although the file
  // has it second, so the rows do not follow the file's order.
  struct Case {
    const char* typed;
    QStringList found;
  } cases[] = {{"27aaecb", {s("BS-77")}},
               {"  alpha traders  ", {s("INV/001")}},
               {"inv/0", {s("INV/001")}},
               {"1z", {s("BS-77"), s("INV/001")}},
               {"zzz", {}},
               {"   ", {s("BS-77"), s("INV/001")}},
               {"", {s("BS-77"), s("INV/001")}}};
  for (const auto& c : cases) {
    st->typeSearch(s(c.typed));
    EXPECT_EQ(visibleDocNos(*st), c.found) << c.typed;
    EXPECT_EQ(st->docs()->rowCount(), c.found.size()) << c.typed;
    EXPECT_EQ(st->chipsModel()->rows(), before) << c.typed;
  }
  st->typeSearch(s("beta"));
  st->clearSearch();
  EXPECT_EQ(st->searchText(), QString());
  EXPECT_EQ(st->visibleCount(), 2);
}

TEST_F(ReconOnStandin, AYearTheReplyDoesNotListShowsAllYearsAndStaysAsked) {
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180)});
  auto st = open();
  // Copied because the loads below may fill the model anew. The first entry is the page's own "All
  // years", so a second one has to come from the reply.
  const std::vector<GstReconYearOption> options = st->yearOptionsModel()->rows();
  ASSERT_GE(options.size(), 2u);
  EXPECT_EQ(options[0].label, u"All years");
  EXPECT_EQ(st->yearLabel(), u"All years");
  const QString listed = options[1].value;
  st->pickYear(listed);
  run(st->load());
  EXPECT_EQ(st->yearIndex(), 1);
  EXPECT_EQ(st->yearLabel(), listed);
  st->pickYear(s("2009-10"));
  run(st->load());
  EXPECT_EQ(st->financialYear(), u"2009-10");
  // The picker falls back to its first entry while financialYear() keeps the year picked, so a
  // reload asks for 2009-10 again and not for ALL.
  EXPECT_EQ(st->yearIndex(), 0);
  EXPECT_EQ(st->status(), ScreenState::Status::Empty);
  run(st->load());
  // Four entries for four load() calls, the one in open() included: picking a year sent no request
  // of its own here.
  EXPECT_EQ(reconQueries(), (QStringList{s("ALL"), listed, s("2009-10"), s("2009-10")}));
}

TEST_F(ReconOnStandin, TwoSuppliersOfOneNameAreTwoGroupsLargestTaxFirst) {
  // Groups are kept apart by GSTIN, not by name. S-1 and S-3 share one and add up to 100 + 150 =
  // 250, which puts them behind the 300 of S-2 and ahead of the 1 of N-1. Grouped by name, the
  // three would be a single group of 550.
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Sharma & Sons", "S-1", 1000, 100),
                                 doc("2A", "07AABCS9999Q1Z2", "Sharma & Sons", "S-2", 1000, 300),
                                 doc("2A", "29AABCA1111A1Z5", "Sharma & Sons", "S-3", 1000, 150),
                                 doc("2A", "33AAAAA0000A1Z1", "", "N-1", 10, 1)});
  auto st = open();
  ASSERT_TRUE(st->grouped());
  const auto& g = st->groupRows();
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].subtitle, u"07AABCS9999Q1Z2  ·  1 document(s)");
  EXPECT_EQ(g[0].taxText, u"₹ 300.00");
  EXPECT_EQ(g[1].title, u"Sharma & Sons");
  EXPECT_EQ(g[1].subtitle, u"29AABCA1111A1Z5  ·  2 document(s)");
  EXPECT_EQ(g[1].taxText, u"₹ 250.00");
  EXPECT_EQ(g[2].title, u"33AAAAA0000A1Z1") << "a nameless supplier goes by its GSTIN";

  // An opened group shows its documents, and follows the search.
  st->toggleGroup(g[1].groupKey);
  EXPECT_EQ(texts(st->groupRows()[1].docs, "titleAlone"), (QStringList{s("S-1"), s("S-3")}));
  st->typeSearch(s("s-3"));
  // The search narrows the opened group without closing it, and its subtitle counts only the
  // documents found.
  ASSERT_EQ(st->groupRows().size(), 1u);
  EXPECT_EQ(texts(st->groupRows()[0].docs, "titleAlone"), QStringList{s("S-3")});
  EXPECT_EQ(st->groupRows()[0].subtitle, u"29AABCA1111A1Z5  ·  1 document(s)");

  st->toggleGrouping();
  EXPECT_FALSE(st->grouped());
  st->typeSearch(QString());
  // Looked up by number, so the checks do not depend on row order. A number that is missing yields
  // an empty row, and the text comparison then fails.
  std::map<QString, GstReconDocRow> byNo;
  for (const auto& r : st->docRows()) byNo[r.titleAlone] = r;
  EXPECT_EQ(byNo[s("S-1")].titleWithSupplier, u"Sharma & Sons");
  EXPECT_EQ(byNo[s("S-1")].lineWithSupplier, u"S-1  ·  12-04-2024  ·  29");
  EXPECT_EQ(byNo[s("S-1")].lineAlone, u"12-04-2024  ·  29");
  EXPECT_EQ(byNo[s("N-1")].titleWithSupplier, u"N-1") << "a nameless supplier's tile goes by its number";
}

// An import's bill of entry names no supplier and no GSTIN: its group goes by the bill's number, as its tile does.
TEST_F(ReconOnStandin, ABillOfEntryWithoutSupplierGoesByItsNumber) {
  // The bill's tax of 45000 is above the other supplier's 100, so its group comes first. With no
  // GSTIN the subtitle starts at the count, without a leading separator.
  file(s("GSTR2B_042024.json"), {doc("2B", "", "", "4100123", 250000, 45000, "BOE"),
                                 doc("2B", "29AABCA1111A1Z5", "Sharma & Sons", "S-1", 1000, 100)});
  auto st = open();
  st->selectStatus(s("ALL"));
  const auto& g = st->groupRows();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].title, u"4100123");
  EXPECT_EQ(g[0].subtitle, u"1 document(s)");
  EXPECT_EQ(g[1].title, u"Sharma & Sons");
  EXPECT_EQ(g[1].subtitle, u"29AABCA1111A1Z5  ·  1 document(s)");
}

TEST_F(ReconOnStandin, UnreadableFilesRaiseTheBand) {
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180)});
  brokenFile(s("GSTR2B_052024.json"));
  {
    // This first screen ends with the block, before more broken files are added and a second
    // screen is opened.
    auto st = open();
    const GstReconBand band = st->band();
    EXPECT_EQ(band.count, u"1 return file");
    EXPECT_EQ(band.count + band.rest,
              u"1 return file could not be read — these exceptions are overstated");
    EXPECT_EQ(band.files, QStringList{s("GSTR2B_052024.json")});
    EXPECT_EQ(band.more, QString());
    EXPECT_TRUE(band.sentence.startsWith(s("Every document in an unreadable GSTR-2A file is counted here as “only in 2B”")));
  }
  // Months 6 to 12, padded to two digits, give seven names from GSTR2A_062024.json to
  // GSTR2A_122024.json. With the broken 2B file above that makes eight: six are named and "and 2
  // more" stands for the rest.
  for (int m = 6; m <= 12; ++m) brokenFile(QStringLiteral("GSTR2A_%1").arg(m, 2, 10, QLatin1Char('0')) + s("2024.json"));
  // The engine reads the folder again, as after a new download.
  GstRegisterFilter refresh;
  refresh.refresh = true;
  // Called for its refresh alone; the register page it returns is not looked at.
  run(client.registerPage(s("acme"), 1, refresh));
  auto st = open();
  const GstReconBand band = st->band();
  EXPECT_EQ(band.count, u"8 return files");
  EXPECT_EQ(band.files.size(), 6);
  EXPECT_EQ(band.more, u"and 2 more");
}

TEST_F(ReconOnStandin, DetailShowsTheTableOnlyWithBothSidesAndADifference) {
  Json a = doc("2A", "29AABCA1111A1Z5", "Alpha", "M-1", 1000, 180);
  // The same supplier and number pair this with the 2A document, and the taxable value sets them
  // apart. Differences are 2B less 2A: 900 - 1000 = -100 taxable, and 1080 - 1180 = -100 on the
  // invoice value.
  Json b = doc("2B", "29AABCA1111A1Z5", "Alpha", "M-1", 900, 180);
  b["invoiceValue"] = 1080;
  a["cgst"] = 0;
  file(s("GSTR2A_042024.json"), {a, doc("2A", "29AABCB2222B1Z5", "Beta", "O-1", 500, 0, "DN")});
  file(s("GSTR2B_042024.json"), {b});
  auto st = open();
  st->selectStatus(s("ALL"));
  st->toggleGrouping();
  // Finds the row anew on each call, so a check made after a toggle reads the row as it then
  // stands. A reference has to refer to something, hence the exception when no row has the number.
  auto rowOf = [&](const char* docNo) -> const GstReconDocRow& {
    for (const auto& r : st->docRows())
      if (r.titleAlone == s(docNo)) return r;
    throw std::runtime_error("no row");
  };
  st->toggleDoc(rowOf("M-1").docKey);
  st->toggleDoc(rowOf("O-1").docKey);

  const QVariantMap mismatch = rowOf("M-1").detail;
  ASSERT_TRUE(mismatch[s("compare")].toBool());
  const QVariantList table = mismatch[s("lines")].toList();
  EXPECT_EQ(texts(table, "label"), (QStringList{s("Taxable"), s("IGST"), s("Invoice value")})) << "heads 0 on both sides have no row";
  EXPECT_EQ(texts(table, "a2"), (QStringList{s("1,000.00"), s("180.00"), s("1,180.00")}));
  EXPECT_EQ(texts(table, "b2"), (QStringList{s("900.00"), s("180.00"), s("1,080.00")}));
  EXPECT_EQ(texts(table, "diff"), (QStringList{s("-100.00"), s("—"), s("-100.00")}));
  EXPECT_EQ(texts(table, "diffRed"), (QStringList{s("true"), s("false"), s("true")}));
  EXPECT_EQ(rowOf("M-1").statusLabel, u"Mismatch");
  EXPECT_EQ(rowOf("M-1").noteLabel, QString());

  const GstReconDocRow& only = rowOf("O-1");
  EXPECT_EQ(only.statusLabel, u"Only in 2A");
  EXPECT_EQ(only.noteLabel, u"Debit note");
  EXPECT_EQ(only.noteColor.rgba(), 0xFF8B5CF6u);
  const QVariantMap amounts = only.detail;
  EXPECT_FALSE(amounts[s("compare")].toBool()) << "2A without 2B shows the amounts";
  // O-1 was made with an IGST of 0, so that head has no line here either, and the invoice value
  // equals the taxable 500.
  EXPECT_EQ(texts(amounts[s("lines")].toList(), "label"), (QStringList{s("Taxable"), s("Invoice value")}));
  EXPECT_EQ(texts(amounts[s("lines")].toList(), "value"), (QStringList{s("₹ 500.00"), s("₹ 500.00")}));
  EXPECT_EQ(texts(amounts[s("facts")].toList(), "label"),
            (QStringList{s("GSTIN"), s("Document"), s("Date"), s("In 2A"), s("In 2B"), s("Supplier filed GSTR-1"),
                         s("Supplier GSTR-3B"), s("ITC available")}));
  // Positions 3 and 4 are "In 2A" and "In 2B".
  EXPECT_EQ(texts(amounts[s("facts")].toList(), "value").mid(3, 2), (QStringList{s("Yes"), s("No")}));
  // Of the first three facts, the GSTIN and the document number can be copied and the date cannot.
  EXPECT_EQ(texts(amounts[s("facts")].toList(), "copyable").mid(0, 3), (QStringList{s("true"), s("true"), s("false")}));

  // Closing a tile takes its detail away.
  st->toggleDoc(only.docKey);
  EXPECT_TRUE(rowOf("O-1").detail.isEmpty());
}

TEST(GstReconDetail, DifferencesAboveZeroCarryAPlus) {
  GstReconRow r;
  r.status = s("MISMATCH");
  r.a2 = QMap<QString, double>{{s("taxable"), 100}, {s("igst"), 18}, {s("cess"), 0}};
  r.b2 = QMap<QString, double>{{s("taxable"), 150}, {s("igst"), 18}, {s("sgst"), 0}};
  r.diff = {{s("taxable"), 50}, {s("igst"), 0}};
  const QVariantList lines = State::detailOf(r)[s("lines")].toList();
  EXPECT_EQ(texts(lines, "label"), (QStringList{s("Taxable"), s("IGST")}));
  // 150 - 100 gives +50.00. IGST, with a 0 entered in diff, reads 0.00 and carries no plus.
  EXPECT_EQ(texts(lines, "diff"), (QStringList{s("+50.00"), s("0.00")}));
  r.diff.clear();
  // Both sides and the MISMATCH status are still there, so it is the emptied diff alone that turns
  // the table off.
  EXPECT_FALSE(State::detailOf(r)[s("compare")].toBool()) << "an empty difference shows the amounts";
}

TEST_F(ReconOnStandin, CopyingTheGstinPutsItOnTheClipboardWithAMessage) {
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180)});
  auto st = open();
  st->copy(s("29AABCA1111A1Z5"));
  // The page copies through its services, and KeptCopies puts the text in this list.
  EXPECT_EQ(copied, QStringList{s("29AABCA1111A1Z5")});
  EXPECT_EQ(MessageHelper::instance().message(), u"Copied 29AABCA1111A1Z5");
}

TEST_F(ReconOnStandin, TheSelectedChipStaysSelected) {
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180)});
  auto st = open();
  // Gathers the keys of all selected chips, so comparing with a list of one also shows that no
  // second chip is selected.
  auto selected = [&] {
    QStringList keys;
    for (const GstReconChip& c : st->chipsModel()->rows())
      if (c.selected) keys << c.key;
    return keys;
  };
  EXPECT_EQ(selected(), QStringList{s("PROBLEMS")});
  // A repeated key and a key that no chip has come before MATCHED, and the check looks at where
  // the run ends. The only document is in 2A alone, so MATCHED then shows nothing.
  for (const char* tap : {"ONLY_2A", "ONLY_2A", "NOT_A_CHIP", "MATCHED"}) st->selectStatus(s(tap));
  EXPECT_EQ(selected(), QStringList{s("MATCHED")});
  EXPECT_EQ(st->visibleCount(), 0);
  st->selectStatus(s("ONLY_2A"));
  EXPECT_EQ(st->visibleCount(), 1);
  // The filters, the search and the grouping survive a reload.
  st->typeSearch(s("alpha"));
  st->toggleGrouping();
  run(st->load());
  EXPECT_EQ(selected(), QStringList{s("ONLY_2A")});
  EXPECT_EQ(st->searchText(), u"alpha");
  EXPECT_FALSE(st->grouped());
  EXPECT_EQ(st->visibleCount(), 1);
}

TEST_F(ReconOnStandin, AFailedLoadShowsTheSentenceAndTryAgainLoadsTheSameYear) {
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180)});
  auto st = open();
  // A year other than the default, so that the last query can tell a retry for the same year from
  // one that fell back to ALL.
  st->pickYear(s("2024-25"));
  run(st->load());
  // Queued after open(), whose own load would otherwise have used it up. It serves one request, so
  // the second load below succeeds.
  standin->queueFault(s("/recon/2a2b"), Fault{Fault::OkFalse, 500, s("Unexpected token in GSTR2B_042024.json")});
  run(st->load());
  EXPECT_EQ(st->status(), ScreenState::Status::Failed);
  const GstEngineException failure(s("Unexpected token in GSTR2B_042024.json"));
  // The expected text is made by the helper that words engine failures, so it follows any change
  // of wording; the next check makes sure the two are not equal merely by both being empty.
  EXPECT_EQ(st->errorText(), gstUserMessage(&failure, s("load the 2A vs 2B comparison")));
  EXPECT_FALSE(st->errorText().isEmpty());
  EXPECT_TRUE(st->reply().has_value()) << "the earlier reply is kept behind the error";
  run(st->load());
  EXPECT_EQ(st->status(), ScreenState::Status::Loaded);
  EXPECT_EQ(reconQueries().last(), u"2024-25");
}

TEST_F(ReconOnStandin, AReplyAfterTheScreenClosedOrANewerLoadIsDropped) {
  file(s("GSTR2A_042024.json"), {doc("2A", "29AABCA1111A1Z5", "Alpha", "A-1", 1000, 180)});
  // Built by hand and not through open(), because this test has to hold loads that are still under
  // way.
  State st(services());
  st.setCompanyId(s("acme"));
  st.setShown(true);
  // The older request answers last: its reply must not replace the newer one.
  standin->queueFault(s("/recon/2a2b"), Fault{Fault::Slow, 200, {}, 400});
  st.pickYear(s("2009-10"));  // not started: nothing sent
  EXPECT_TRUE(reconQueries().isEmpty());
  // Started but not waited for, so the load for ALL below overtakes it. The fault is used up by
  // this request, and the newer one is answered without delay.
  auto older = st.load();
  st.pickYear(s("ALL"));
  run(st.load());
  // The row count tells the replies apart: the document is of 2024-25, so ALL gives one row and
  // 2009-10 would give none.
  EXPECT_EQ(st.reply()->rows.size(), 1u);
  run(std::move(older));
  EXPECT_EQ(st.reply()->rows.size(), 1u);
  EXPECT_EQ(reconQueries(), (QStringList{s("2009-10"), s("ALL")}));

  standin->queueFault(s("/recon/2a2b"), Fault{Fault::Slow, 200, {}, 300});
  st.pickYear(s("2009-10"));
  auto late = st.load();
  // Closed while the slow reply is still on its way. The load is then run to its end with st still
  // alive, and the reply shown before has to remain.
  st.close();
  run(std::move(late));
  EXPECT_EQ(st.reply()->rows.size(), 1u) << "a reply after the close is dropped";
}

}  // namespace gst_reconciliation_state_test
