// The Tally voucher view as plain rows (figures, dates, the layout each reading takes, the tax rows, the
// detail panels and their notes), its zoom and jump navigation as transforms, and the prompt theme.
#include "kits/base/app_colors.h"
#include "kits/base/app_typography.h"
#include "screens/mobile/voucher_prompt/tally_voucher_view.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "kits/base/app_brightness.h"
#include "kits/base/keyed_list_model.h"

#include <QMetaEnum>
#include <QSignalSpy>

namespace {

using prompt_fixture::kCompany;
using prompt_fixture::readySale;
using prompt_fixture::reply;

VoucherUnderstanding read(const Json& j) { return VoucherUnderstanding::fromJson(j, kCompany); }

// The result points into the given vector and is valid as long as that vector is; a call on a
// temporary must use it within the same statement. Null means that no row has the key, which the
// round-off check relies on, and with repeated keys the first row wins.
const TallyRow* rowOf(const std::vector<TallyRow>& rows, const QString& key) {
  for (const TallyRow& r : rows)
    if (r.key == key) return &r;
  return nullptr;
}

// A row's kind by its enum name with a small first letter ("field"), so a list of rows reads as the page does.
QString kindName(TallyRowKind::Kind kind) {
  QString name = QString::fromLatin1(QMetaEnum::fromType<TallyRowKind::Kind>().valueToKey(kind));
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name;
}

QStringList kindsOf(const std::vector<TallyRow>& rows) {
  QStringList out;
  for (const TallyRow& r : rows) out << kindName(r.kind) + QLatin1Char(':') + r.a;
  return out;
}

TEST(TallyVoucherViewCases, FiguresAndDates) {
  // Digits are grouped the Indian way, three and then twos: 1234567.5 becomes 12,34,567.50.
  // Rounding works on the decimal text, since 10.005 held as a double lies slightly below the half
  // and would round down. Leading zeros survive, so 0099.999 carries to 0,100.00. Input that is
  // not a plain number gives an empty text, not a zero.
  const std::pair<const char*, const char*> figures[] = {
      {"0", "0.00"},           {"100", "100.00"},       {"1000", "1,000.00"},       {"100000", "1,00,000.00"},
      {"1234567.5", "12,34,567.50"}, {"-100000", "-1,00,000.00"}, {"999", "999.00"},
      // Three decimals round half up as the cards do, carrying into the rupees.
      {"10.005", "10.01"},     {"10.004", "10.00"},     {"999.995", "1,000.00"},    {"-2.675", "-2.68"},
      {"0099.999", "0,100.00"}, {"007.5", "007.50"},
      {"1,000", ""},           {"₹5", ""},              {"+5", ""},                 {"1e3", ""},
      {" 5", ""},              {"", ""},                {"5.", ""}};
  for (const auto& [in, out] : figures)
    EXPECT_EQ(TallyVoucherView::amount(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

  EXPECT_EQ(TallyVoucherView::tallyDate(QStringLiteral("2024-03-05")), QStringLiteral("5-Mar-24"));
  EXPECT_EQ(TallyVoucherView::tallyDate(QStringLiteral("2005-01-01")), QStringLiteral("1-Jan-05"));
  EXPECT_EQ(TallyVoucherView::tallyWeekday(QStringLiteral("2024-03-05")), QStringLiteral("Tuesday"));
  EXPECT_EQ(TallyVoucherView::tallyDate(std::nullopt), QString());
  // A date that is not in ISO form gives an empty text, as a missing one does, so the page shows
  // nothing in its place.
  EXPECT_EQ(TallyVoucherView::tallyWeekday(QStringLiteral("5 March")), QString());
}

// The layout depends on more than the kind. A payment with two ledger lines fits the simple form,
// but a third line needs the full debit and credit list. A sale needs a quote to be shown as an
// invoice, and a journal is a debit and credit list even when it has one.
TEST(TallyVoucherViewCases, EachReadingTakesItsLayout) {
  // The first line is the debit and the others are credits, so lines(2) is the plain pair of party
  // and bank, and lines(3) is one line too many for the simple form.
  const auto lines = [](int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back({{"side", i ? "credit" : "debit"}, {"name", "L" + std::to_string(i)}, {"amount", "10"}});
    return out;
  };
  Json pay2 = reply("ready", {{"kind", "Payment"}, {"amount", "10"}, {"review", {{"ledgerLines", lines(2)}}}});
  Json pay3 = pay2;
  pay3["review"]["ledgerLines"] = lines(3);
  Json journal = readySale();
  journal["kind"] = "Journal";
  Json noQuote = readySale();
  noQuote.erase("quote");
  EXPECT_EQ(TallyVoucherView::layoutOf(read(pay2)), TallyLayout::Particulars);
  EXPECT_EQ(TallyVoucherView::layoutOf(read(pay3)), TallyLayout::Accounting);
  EXPECT_EQ(TallyVoucherView::layoutOf(read(journal)), TallyLayout::Accounting);
  EXPECT_EQ(TallyVoucherView::layoutOf(read(noQuote)), TallyLayout::Accounting);
  EXPECT_EQ(TallyVoucherView::layoutOf(read(readySale())), TallyLayout::Invoice);
  // A journal with a quote and items, and items without a quote, still show the party block.
  for (const Json& j : {journal, noQuote}) {
    const auto rows = TallyVoucherView::voucher(read(j), QStringLiteral("Asha Traders"), std::nullopt);
    ASSERT_NE(rowOf(rows, QStringLiteral("party")), nullptr);
    EXPECT_EQ(rowOf(rows, QStringLiteral("party"))->b, QStringLiteral("Mehta Stores"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("head"))->a, QStringLiteral("Particulars · Debit / Credit"));
  }
  // The accounting rows: Dr/Cr with the name, the totals side by side.
  const auto acc = TallyVoucherView::voucher(read(journal), {}, std::nullopt);
  EXPECT_EQ(rowOf(acc, QStringLiteral("entry.0"))->a, QStringLiteral("Dr  Mehta Stores"));
  EXPECT_EQ(rowOf(acc, QStringLiteral("entry.1"))->d, QStringLiteral("2,360.00"));
  EXPECT_EQ(rowOf(acc, QStringLiteral("totals"))->a, QStringLiteral("Debit  2,360.00"));
  EXPECT_EQ(rowOf(acc, QStringLiteral("totals"))->b, QStringLiteral("Credit  2,360.00"));
}

// The base sale is filled out with the parts an invoice can show: numbers, ledgers, tax and a
// round-off. The second half then takes some away to see what the page puts in their place.
TEST(TallyVoucherViewCases, TheInvoiceLayout) {
  Json sale = readySale();
  sale["voucherType"] = {{"name", "GST Sales"}};
  sale["voucherNumber"] = {{"number", "S/0043"}};
  sale["date"] = {{"iso", "2024-03-05"}};
  sale["goodsLedger"] = {{"name", "Sales A/c"}};
  sale["quote"]["lines"][0]["netRate"] = "100";
  sale["quote"]["totals"]["adjustment"] = "-0.40";
  sale["roundOffLedger"] = {{"name", "Round Off"}};
  // A tax key joins the kind and its rate with "@", so CGST@9 is CGST at 9 percent. The tax rows
  // take their rate column from it.
  sale["taxLedgers"] = {{"CGST@9", {{"name", "Output CGST 9%"}}}, {"SGST@9", {{"name", "Output SGST 9%"}}}};
  sale["payload"]["narration"] = "sold 20 tin oil";
  const auto rows = TallyVoucherView::voucher(read(sale), QStringLiteral("Asha Traders"), QStringLiteral("1,200.00 Dr"));
  EXPECT_EQ(rowOf(rows, QStringLiteral("title"))->b, QStringLiteral("Asha Traders"));
  const TallyRow* band = rowOf(rows, QStringLiteral("band"));
  EXPECT_EQ(band->a, QStringLiteral("GST Sales"));
  EXPECT_EQ(band->b, QStringLiteral("No. S/0043"));
  EXPECT_EQ(band->c, QStringLiteral("5-Mar-24"));
  EXPECT_EQ(band->d, QStringLiteral("Tuesday"));
  EXPECT_EQ(rowOf(rows, QStringLiteral("balance"))->b, QStringLiteral("1,200.00 Dr"));
  EXPECT_EQ(rowOf(rows, QStringLiteral("goods"))->a, QStringLiteral("Sales ledger") + QChar(0x00A0) + QLatin1Char(':'));
  const TallyRow* fig = rowOf(rows, QStringLiteral("item.0.figures"));
  // The four columns are quantity, rate, unit and amount: 20 tin at 100.00 per tin is 2,000.00.
  // The rate is the netRate set above.
  EXPECT_EQ((QStringList{fig->a, fig->b, fig->c, fig->d}), (QStringList{"20 tin", "100.00", "tin", "2,000.00"}));
  // A reduction is written as (-)0.40, with the sign in brackets before the figure, and not as
  // -0.40.
  EXPECT_EQ(rowOf(rows, QStringLiteral("roundOff"))->d, QStringLiteral("(-)0.40"));
  EXPECT_EQ(rowOf(rows, QStringLiteral("total"))->b, QStringLiteral("20 tin")) << "one stock line: its quantity";
  EXPECT_EQ(rowOf(rows, QStringLiteral("total"))->d, QStringLiteral("2,360.00"));
  EXPECT_EQ(rowOf(rows, QStringLiteral("words"))->a, QStringLiteral("Indian Rupee Two Thousand Three Hundred Sixty Only"));
  EXPECT_EQ(rowOf(rows, QStringLiteral("narration"))->b, QStringLiteral("sold 20 tin oil"));

  // Two stock lines leave the total quantity empty; a zero adjustment shows no round off.
  sale["items"].push_back(sale["items"][0]);
  // The quote line is doubled along with the item, because the two lists run side by side: the
  // second item takes its figures from the second line.
  sale["quote"]["lines"].push_back(sale["quote"]["lines"][0]);
  sale["quote"]["totals"]["adjustment"] = "0.00";
  sale.erase("voucherNumber");
  const auto two = TallyVoucherView::voucher(read(sale), {}, std::nullopt);
  // Quantities of two stock lines may be in different units, so no sum is shown for them, even
  // though both lines here are in tin.
  EXPECT_EQ(rowOf(two, QStringLiteral("total"))->b, QString());
  EXPECT_EQ(rowOf(two, QStringLiteral("roundOff")), nullptr);
  EXPECT_EQ(rowOf(two, QStringLiteral("band"))->b, QStringLiteral("No. given by Tally"));
}

// Tax amounts can come for a key such as CGST@9 or for the whole kind such as cgst. An amount for
// the key is preferred; the one for the kind is used when the keys have none, and it must then be
// counted once.
TEST(TallyVoucherViewCases, TaxRowsFollowTheCardsRows) {
  struct Case {
    Json ledgers, totals;
    QStringList rows;  // name|rate|per|amount
  };
  // In the first case the totals also hold cgst 180, which has to be ignored because each key has
  // its own 90. Using it would show a wrong tax on both rows.
  const Case cases[] = {
      // Every key with its own total: one row each.
      {{{"CGST@9", {{"name", "Output CGST 9%"}}}, {"SGST@9", {{"name", "Output SGST 9%"}}}},
       {{"CGST@9", "90"}, {"SGST@9", "90"}, {"cgst", "180"}, {"gross", "1180"}},
       {"Output CGST 9%|9|%|90.00", "Output SGST 9%|9|%|90.00"}},
      // Two CGST keys without their own totals: one row for the kind (once, not twice) with the kind's total.
      {{{"CGST@9", {{"name", "Output CGST 9%"}}}, {"CGST@2.5", {{"name", "Output CGST 2.5%"}}}},
       {{"cgst", "115"}, {"gross", "1115"}},
       {"Output CGST 9%, Output CGST 2.5%|9 + 2.5|%|115.00"}},
      // A key without "@": no rate, its total under the whole key in lower case.
      {{{"Cess", {{"name", "Cess A/c"}}}}, {{"cess", "12.5"}, {"gross", "1012.5"}}, {"Cess A/c|||12.50"}},
  };
  for (const Case& c : cases) {
    Json sale = readySale();
    sale["taxLedgers"] = c.ledgers;
    // The totals are replaced as a whole, so no tax amount of the base sale is left over to be
    // found by the lookups.
    sale["quote"]["totals"] = c.totals;
    QStringList got;
    for (const TallyRow& r : TallyVoucherView::taxRows(read(sale)))
      got << QStringList{r.a, r.b, r.c, r.d}.join(QLatin1Char('|'));
    EXPECT_EQ(got, c.rows);
  }
}

// Receipts and payments share one layout: the bank account on top, the party below it, and then
// the bills the money is set against. The loop gives both kinds the same figures, so the side of
// the bill rows is the one thing that may differ.
TEST(TallyVoucherViewCases, TheParticularsLayoutAndItsBills) {
  for (const char* kind : {"Receipt", "Payment"}) {
    Json r = reply("ready", {{"kind", kind},
                             {"amount", "1500"},
                             {"party", {{"name", "Mehta Stores"}}},
                             {"cashBank", {{"name", "City Bank"}}},
                             {"billAllocations", Json::array({{{"bill_type", "Agst Ref"}, {"name", "DM-0417"}, {"amount", "1000"}},
                                                              {{"bill_type", "On Account"}, {"amount", "500"}}})}});
    const auto rows = TallyVoucherView::voucher(read(r), {}, QStringLiteral("2,000.00 Dr"));
    // A payment reduces what is owed to the party, so its bills are on the debit side; a receipt
    // puts them on the credit side.
    const QString side = QString::fromLatin1(kind) == QLatin1String("Payment") ? QStringLiteral(" Dr") : QStringLiteral(" Cr");
    EXPECT_EQ(rowOf(rows, QStringLiteral("account"))->kind, TallyRowKind::Compact);
    EXPECT_EQ(rowOf(rows, QStringLiteral("account"))->b, QStringLiteral("City Bank"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("partyLine"))->b, QStringLiteral("Cur Bal: 2,000.00 Dr"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("alloc.0"))->a, QStringLiteral("Agst Ref  DM-0417"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("alloc.0"))->d, QStringLiteral("1,000.00") + side) << kind;
    // An amount on account belongs to no bill, so the row has just its type and no trailing name.
    // With 1,000 against the bill and 500 on account, the rows add up to the total of 1,500.
    EXPECT_EQ(rowOf(rows, QStringLiteral("alloc.1"))->a, QStringLiteral("On Account"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("total"))->d, QStringLiteral("1,500.00"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("words"))->a, QStringLiteral("Indian Rupee One Thousand Five Hundred Only"));
  }
  // A purchase's supplier invoice number carries the bill's date unless that date is the entry's.
  Json bill = readySale();
  bill["kind"] = "Purchase";
  bill["reference"] = "DM-0417";
  bill["details"] = {{"values", {{"supplierBill", {{"billDate", "2024-03-02"}}}}}};
  const auto rows = TallyVoucherView::voucher(read(bill), {}, std::nullopt);
  EXPECT_EQ(rowOf(rows, QStringLiteral("reference"))->b,
            QStringLiteral("DM-0417    Date") + QChar(0x00A0) + QStringLiteral(": 2-Mar-24"));
  // The source says that this date was copied from the entry and not read from the bill. Showing
  // it as the supplier's date would claim something nobody had said, so it is left out.
  bill["details"]["source"] = {{"supplierBill.billDate", "entry date"}};
  EXPECT_EQ(rowOf(TallyVoucherView::voucher(read(bill), {}, std::nullopt), QStringLiteral("reference"))->b,
            QStringLiteral("DM-0417"));
}

Json category(const char* key, const char* title, Json fields) {
  return {{"key", key}, {"title", title}, {"fields", fields}};
}
// The say text is how the field is named inside a sentence. It is added only when given; without
// it the note falls back to the label, which is why the expected note has "the LR date" next to
// plain "Order date".
Json fieldOf(const char* key, const char* label, const char* keyboard = "text", const char* say = nullptr) {
  Json f = {{"key", key}, {"label", label}, {"keyboard", keyboard}};
  if (say) f["say"] = say;
  return f;
}

// Details pass through four steps: categories with values become blocks, blocks are grouped into
// panels, panels get chips to jump to them, and the page puts the panels under the voucher. The
// same sale is cut down along the way to reach the edge cases.
TEST(TallyVoucherViewCases, DetailPanelsChipsAndNotes) {
  Json sale = readySale();
  sale["detailCategories"] = Json::array(
      {category("dispatch", "Dispatch", Json::array({fieldOf("via", "Dispatched through"), fieldOf("lrDate", "LR date", "date", "the LR date")})),
       category("shipTo", "Ship to", Json::array({fieldOf("name", "Consignee")})),
       category("billTo", "Bill to", Json::array({fieldOf("name", "Buyer"), fieldOf("note", "Our note")})),
       category("bank", "Bank", Json::array({fieldOf("cheque", "Cheque no.")})),
       category("order", "Order", Json::array({fieldOf("no", "Order no."), fieldOf("date", "Order date", "date")}))});
  // The where and source maps use "category.field" as their key. The first says where a detail
  // ended up, which decides whether a panel shows it; the second says where its value came from,
  // which the note about the bill date is made of.
  sale["details"] = {{"values", {{"dispatch", {{"via", "Own van"}, {"lrDate", "2024-03-05"}}},
                                 {"shipTo", {{"name", "Mehta Godown"}}},
                                 {"billTo", {{"name", "Mehta Stores"}, {"note", "call first"}}},
                                 {"order", {{"no", "PO-9"}, {"date", "2024-03-01"}}}}},
                     {"where", {{"billTo.note", "velmora"}, {"order.no", "narration"}}},
                     {"source", {{"dispatch.lrDate", "bill date"}, {"order.date", "bill date"}}}};
  const VoucherUnderstanding r = read(sale);
  const auto blocks = TallyVoucherView::blocks(r);
  QStringList keys;
  for (const auto& b : blocks) keys << b.key;
  // The order is that of the voucher and not of the categories, which list dispatch first. The
  // bank category has a field but no value, so it makes no block.
  EXPECT_EQ(keys, (QStringList{"billTo", "shipTo", "dispatch", "order"})) << "a bank without values is no block";
  EXPECT_EQ(blocks[0].rows.size(), 1u) << "a detail kept in Velmora only is in no panel";
  EXPECT_EQ(blocks[3].rows.size(), 1u) << "a detail placed in the narration is in no panel";
  EXPECT_EQ(blocks[3].rows[0], (std::pair<QString, QString>{"Order date", "1-Mar-24"}));
  const auto panels = TallyVoucherView::panels(blocks);
  ASSERT_EQ(panels.size(), 3u);
  EXPECT_EQ(panels[0].title, QStringLiteral("Party Details"));
  EXPECT_EQ(panels[0].blocks.size(), 2u) << "bill to and ship to share one panel";
  EXPECT_EQ(*panels[0].blocks[1].subtitle, QStringLiteral("Consignee (Ship to)"));
  EXPECT_EQ(panels[1].title, QStringLiteral("Dispatch Details"));
  const auto chips = TallyVoucherView::chips(blocks);
  // A chip carries the key of the first block in its panel. Ship to has no chip of its own,
  // because it shares the party panel and the jump to bill to already leads there.
  EXPECT_EQ(chips, (std::vector<TallyChip>{{"d.billTo", "Party"}, {"d.dispatch", "Dispatch"}, {"d.order", "Order"}}));
  EXPECT_EQ(*TallyVoucherView::billDateNote(r),
            QStringLiteral("the LR date and Order date are taken as the bill date; change them on the entry if they differ."));
  EXPECT_EQ(TallyVoucherView::kept(r), (std::vector<std::pair<QString, QString>>{{"Our note", "call first"}}));

  // Receiving kinds: the buyer is the supplier, ship-to keeps its own title, dispatch reads as received goods.
  sale["kind"] = "Purchase";
  // One date is left as taken from the bill, so the note has to change to the singular: "is", "it"
  // and "differs".
  sale["details"]["source"] = {{"order.date", "bill date"}};
  const VoucherUnderstanding bought = read(sale);
  const auto b2 = TallyVoucherView::blocks(bought);
  EXPECT_EQ(*b2[0].subtitle, QStringLiteral("Supplier (Bill from)"));
  EXPECT_EQ(*b2[1].subtitle, QStringLiteral("Ship to"));
  EXPECT_EQ(b2[2].title, QStringLiteral("Receipt Details"));
  EXPECT_EQ(b2[2].label, QStringLiteral("Goods received"));
  EXPECT_EQ(*TallyVoucherView::billDateNote(bought),
            QStringLiteral("Order date is taken as the bill date; change it on the entry if it differs."));

  // Only billTo and shipTo: a single chip; one block: none.
  sale["detailCategories"] = Json::array({sale["detailCategories"][1], sale["detailCategories"][2]});
  EXPECT_EQ(TallyVoucherView::chips(TallyVoucherView::blocks(read(sale))), (std::vector<TallyChip>{{"d.billTo", "Party"}}));
  // The line above has reduced the list to ship to and bill to, so index 0 is now ship to and no
  // longer dispatch.
  sale["detailCategories"] = Json::array({sale["detailCategories"][0]});
  const auto only = TallyVoucherView::blocks(read(sale));
  // With a single block there is nothing to choose between, so the row of chips is left out
  // altogether.
  EXPECT_TRUE(TallyVoucherView::chips(only).empty());
  EXPECT_EQ(TallyVoucherView::panels(only)[0].title, QStringLiteral("Party Details")) << "ship to alone keeps the title";

  // The page puts the panels after the voucher, each named after its first block.
  const auto page = TallyVoucherView::page(r, {}, std::nullopt);
  QStringList panelNames;
  for (const TallyRow& x : page)
    if (x.panelFirst) panelNames << x.panel;
  EXPECT_EQ(panelNames, (QStringList{"whole", "d.billTo", "d.dispatch", "d.order", "kept"}));
  EXPECT_NE(rowOf(page, QStringLiteral("billDateNote")), nullptr);
}

// The transforms are worked out by plain functions from the sizes, so they can be checked with
// numbers. With an area 600 high, the page of 1500 can move up by 900 at most, and the page of 500
// cannot move at scale 1.
TEST(TallyVoucherViewCases, ZoomAndJumpAsTransforms) {
  const QSizeF area(400, 600), tall(400, 1500), shortPage(400, 500);
  // A tall panel brought 12 below the top; a short one centred at 22.5% of the area.
  EXPECT_EQ(TallyZoom::bring(QRectF(0, 900, 400, 400), area, tall), (TallyTransform{1, 0, -888}));
  // The panel's middle is at 900 + 50 = 950 and its goal is 0.225 × 600 = 135, so the page moves
  // to -815, which is within the 900 it has.
  EXPECT_EQ(TallyZoom::bring(QRectF(0, 900, 400, 100), area, tall), (TallyTransform{1, 0, 135 - 950}));
  // Centring this panel would need 135 - 1450 = -1315, which would show empty space under the
  // page. The move stops at -900, where the page's end meets the bottom of the area.
  EXPECT_EQ(TallyZoom::bring(QRectF(0, 1400, 400, 100), area, tall), (TallyTransform{1, 0, -900})) << "held at the bottom";
  EXPECT_EQ(TallyZoom::bring(QRectF(0, 300, 400, 100), area, shortPage), (TallyTransform{1, 0, 0})) << "a page that fits";
  // A double tap at 1 zooms to 2.2 under the finger; again (above 1.05) it returns; at 1.04 it zooms.
  const auto in = TallyZoom::doubleTap({}, QPointF(100, 200), area, tall);
  ASSERT_TRUE(in);
  EXPECT_DOUBLE_EQ(in->scale, 2.2);
  // The point under the finger must not move: 100 on the page lands at 2.2 × 100 = 220, so the
  // page shifts by -120, and in the same way by -240 downwards.
  EXPECT_DOUBLE_EQ(100 - 2.2 * 100, in->x);
  EXPECT_DOUBLE_EQ(200 - 2.2 * 200, in->y);
  // An empty result does not mean failure. It tells the caller to return to the whole view,
  // because the page is already zoomed in.
  EXPECT_FALSE(TallyZoom::doubleTap(*in, QPointF(100, 200), area, tall));
  EXPECT_TRUE(TallyZoom::doubleTap({1.04, 0, 0}, QPointF(100, 200), area, tall));
  // Near the bottom right the page's corner meets the area's corner.
  const auto corner = TallyZoom::doubleTap({}, QPointF(400, 590), area, shortPage);
  EXPECT_DOUBLE_EQ(corner->x, 400 - 2.2 * 400);
  // Keeping the finger's point would need 590 - 2.2 × 590 = -708, but the zoomed page is 1100 high
  // and may move up by 500 only, so the lower edge is held at the area's.
  EXPECT_DOUBLE_EQ(corner->y, 600 - 2.2 * 500);
  // The wheel: a page that fits does not move; at scale 2 it scrolls within the page.
  EXPECT_EQ(TallyZoom::wheel({}, 100, area, shortPage), (TallyTransform{1, 0, 0}));
  EXPECT_EQ(TallyZoom::wheel({2, 0, 0}, 100, area, shortPage), (TallyTransform{2, 0, -100}));
  // At scale 2 the page is 1000 high, which leaves 400 to scroll in an area of 600. From -350 a
  // step of 100 would reach -450, so it stops at -400.
  EXPECT_EQ(TallyZoom::wheel({2, 0, -350}, 100, area, shortPage), (TallyTransform{2, 0, -400}));
  // A scale beyond the limit comes down to 3.5, and positive offsets go back to 0, since they
  // would pull the page away from the top left corner.
  EXPECT_EQ(TallyZoom::held({5, 50, 50}, area, shortPage), (TallyTransform{3.5, 0, 0}));

  // The state: the selected chip again returns to the whole view, with the bottom space back to 24.
  Json sale = readySale();
  sale["detailCategories"] = Json::array({category("billTo", "Bill to", Json::array({fieldOf("name", "Buyer")})),
                                          category("dispatch", "Dispatch", Json::array({fieldOf("via", "Via")}))});
  sale["details"] = {{"values", {{"billTo", {{"name", "Mehta"}}}, {"dispatch", {{"via", "Van"}}}}}};
  TallyVoucherViewState view;
  view.setReading(read(sale), QStringLiteral("Asha Traders"));
  EXPECT_EQ(view.status(), QStringLiteral("Draft · not in Tally yet"));
  view.setArea(400, 600);
  view.setPageHeight(1500);
  // The area, the page height and the box of the panel have to be known before laidOut(), because
  // the jump is worked out from them.
  view.setPartBox(QStringLiteral("d.dispatch"), 900, 100);
  view.chip(QStringLiteral("d.dispatch"));
  EXPECT_EQ(view.focus(), QStringLiteral("d.dispatch"));
  // Extra space under the page, 0.55 × 600 = 330, lets a panel near the end rise to its place. It
  // changes the layout, so chip() only asks for the jump and laidOut() carries it out once the new
  // height is in place.
  EXPECT_DOUBLE_EQ(view.bottomSpace(), 0.55 * 600);
  view.laidOut();
  EXPECT_EQ(view.transform(), (TallyTransform{1, 0, 135 - 950}));
  EXPECT_TRUE(view.animated());
  view.chip(QStringLiteral("d.dispatch"));
  EXPECT_EQ(view.focus(), QStringLiteral("whole"));
  // Going back to the whole view needs no measuring, so the transform is reset at once, without
  // waiting for laidOut().
  EXPECT_EQ(view.transform(), TallyTransform{});
  EXPECT_DOUBLE_EQ(view.bottomSpace(), 24);
  EXPECT_EQ(view.clicks(), 2) << "each show gives a selection click";
  // A bring asked for an older focus is dropped; the zoom and the focus outlive a new reading.
  view.chip(QStringLiteral("d.billTo"));
  // The focus changes before the layout for the first chip is done. When laidOut() comes, the jump
  // it finds is for a focus that no longer holds, and carrying it out would move the page away
  // from the whole view.
  view.show(QStringLiteral("whole"));
  view.laidOut();
  EXPECT_EQ(view.transform(), TallyTransform{});
  view.doubleTap(100, 100);
  // A reading can change while the user is looking at the page zoomed in, so the zoom is left
  // alone. Passing a status text is also what ends the draft state.
  view.setReading(read(sale), QStringLiteral("Asha Traders"), QStringLiteral("Queued for Tally"));
  EXPECT_DOUBLE_EQ(view.scale(), 2.2);
  EXPECT_FALSE(view.draft());
  EXPECT_EQ(view.status(), QStringLiteral("Queued for Tally"));
}

// A long reading on a fresh page: the rows that fill a first screen at once, the rest in steps after frames,
// in order; a new reading on a page already drawn is given whole.
TEST(TallyVoucherViewCases, ALongReadingComesInSteps) {
  Json sale = readySale();
  // Copies are taken before the loop, because pushing to the lists can move their storage and
  // would leave references into them dangling.
  const Json item = sale["items"][0], line = sale["quote"]["lines"][0];
  for (int i = 0; i < 60; ++i) {
    sale["items"].push_back(item);
    sale["quote"]["lines"].push_back(line);
  }
  TallyVoucherViewState view;
  QSignalSpy layouts(&view, &TallyVoucherViewState::layoutChanged);
  view.setReading(read(sale), QStringLiteral("Asha Traders"));
  const int all = int(view.rowList().size());
  // The test needs more rows than the first part and one step together; with fewer it would not
  // show that the steps follow one another.
  ASSERT_GT(all, TallyVoucherViewState::kFirstRows + TallyVoucherViewState::kMoreRows);
  EXPECT_EQ(view.rows()->count(), TallyVoucherViewState::kFirstRows);
  EXPECT_FALSE(view.complete());
  int steps = 0;
  // The limit of 100 ends the loop if moreRows() stops adding rows, so such an error shows up as a
  // failed check and not as a test that hangs.
  while (!view.complete() && steps < 100) {
    const int before = view.rows()->count();
    view.moreRows();
    EXPECT_EQ(view.rows()->count(), std::min(all, before + TallyVoucherViewState::kMoreRows));
    ++steps;
  }
  EXPECT_TRUE(view.complete());
  // This is the number of steps rounded up. For instance, 25 rows left in steps of 10 give (25 +
  // 9) / 10 = 3, the last step bringing 5.
  EXPECT_EQ(steps, (all - TallyVoucherViewState::kFirstRows + TallyVoucherViewState::kMoreRows - 1) / TallyVoucherViewState::kMoreRows);
  EXPECT_GE(layouts.count(), steps + 1);
  auto* model = static_cast<KeyedListModel<TallyRow>*>(view.rows());
  // The count alone would not notice rows that were skipped or repeated between the steps, so the
  // contents and their order are compared with the whole list.
  EXPECT_EQ(model->rows(), view.rowList());
  view.moreRows();
  EXPECT_EQ(view.rows()->count(), all) << "nothing more once whole";

  // Shorter, then longer again on the drawn page: whole at once.
  Json shorter = readySale();
  view.setReading(read(shorter), QStringLiteral("Asha Traders"));
  EXPECT_TRUE(view.complete());
  // This reading is as long as the first one, but the page has been drawn before. Cutting it down
  // to the first rows again would make the page shrink in front of the user.
  view.setReading(read(sale), QStringLiteral("Asha Traders"));
  EXPECT_TRUE(view.complete());
  EXPECT_EQ(model->rows(), view.rowList());
  // A short reading on a fresh page is whole at once.
  TallyVoucherViewState small;
  small.setReading(read(shorter), QStringLiteral("Asha Traders"));
  EXPECT_TRUE(small.complete());
}

// The prompt's inks are fixed colours that must not follow the dark mode, so they are read with
// the brightness set to dark.
TEST(TallyVoucherViewCases, ThePromptThemeKeepsTheLightInkAndTheScriptFonts) {
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  EXPECT_EQ(AppTypography::promptStrong().color, QColor(0xFF1A1A2E));
  EXPECT_EQ(AppTypography::promptSection().color, QColor(0xFF1A1A2E));
  EXPECT_EQ(AppTypography::promptBody().color, QColor(0xFF334155));
  EXPECT_EQ(AppTypography::promptBody(AppColors::promptErrorInk()).color, QColor(0xFFB91C1C));
  EXPECT_EQ(AppTypography::promptSection().weight, 700);
  // The second family is the fallback for Devanagari letters. value() gives an empty text when the
  // list is too short, so a missing fallback fails the check without reading past the end.
  EXPECT_EQ(AppTypography::promptStrong().font.families().value(1), QStringLiteral("Noto Sans Devanagari"));
  // The brightness belongs to one instance shared by the whole program, so it is set back to light
  // before the test ends and does not reach the tests after it.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  EXPECT_EQ(AppTypography::promptFamilyFor(QStringLiteral("बैच 12")), QStringLiteral("Noto Sans Devanagari"));
  // The digits come first here, so the family has to be chosen by the script found anywhere in the
  // text, not by its first character.
  EXPECT_EQ(AppTypography::promptFamilyFor(QStringLiteral("12 தொகுதி")), QStringLiteral("Noto Sans Tamil"));
  EXPECT_EQ(AppTypography::promptFamilyFor(QStringLiteral("Batch 12")), QStringLiteral("Inter"));
}

}  // namespace
