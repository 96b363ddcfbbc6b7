// The page's parts: the main answer, a ledger, the evidence and bookings, a card's activity and repayment, the
// reconciliation and a day.
#include "final/question_bank/cash_bank/payment_purpose_screen.h"
#include "final/question_bank/cash_bank/payment_purpose_parts.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"
#include <nlohmann/json.hpp>
#include <QTimer>

using json::member;
using json::textAt;
using json::textIs;
using namespace Qt::StringLiterals;
using namespace payment_purpose;

// Needs mainReply to be set, since it is dereferenced unchecked. The parts follow one order:
// account choice, total card, daily chart, purpose groups, unallocated amount and balance check;
// the account, chart and check parts appear only in the cash-spent form.
void PaymentPurposeScreenState::buildMain(Parts& p) {
  const Json& a = *nav_.drill().mainReply;
  const bool unavailable = textIs(a, "state", u"unavailable"_s);
  if (cashSpent()) {
    const std::vector<const Json*> options = rowsOf(member(a, "money_options"));
    if (!options.empty()) {
      QVariantList items;
      int current = -1;
      const QString chosen = choiceValue(scope_, ledger_);
      for (const Json* o : options) {
        // The first option whose value equals the current choice wins, and its index is taken
        // before the append. With the match in third place `items` holds 2 entries, so `current`
        // is 2; with no match it stays -1.
        if (current < 0 && optionValue(*o) == chosen) current = int(items.size());
        items << QVariantMap{{u"label"_s, OnbLedgerName::displayCase(json::valueText(member(*o, "label")))}, {u"value"_s, optionValue(*o)}};
      }
      p.add(PaymentPurposePart::Account, {{u"key"_s, u"cash-spent-account-"_s + scope_ + u'-' + ledger_.value_or(u"null"_s)},
                           {u"label"_s, u"Money paid through"_s},
                           {u"options"_s, items},
                           {u"current"_s, current}});
    }
  }
  p.beginCard(u"payment-total"_s);
  if (!in_.wording.isEmpty()) p.add(PaymentPurposePart::Title, {{u"text"_s, in_.wording}});
  p.text(member(a, "hero_label").is_string() ? textAt(a, "hero_label") : u"Total paid"_s, CashBankTone::Muted);
  // An unavailable answer shows its reason, or a standard sentence, in place of the amount. The
  // same flag silences "No payments in this period" below, which would otherwise read as a
  // finding.
  if (unavailable)
    p.text(member(a, "reason").is_string() ? textAt(a, "reason") : u"Payment figures are not available for this selection."_s);
  else
    p.hero(member(a, "total"));
  p.text((member(a, "money_label").is_string() ? textAt(a, "money_label") : u"Cash, bank & OD"_s) + u" · Internal transfers excluded"_s,
         CashBankTone::Muted);
  p.endCard();
  if (cashSpent() && member(a, "daily_series").is_object()) {
    p.beginCard(u"cash-spent-chart-card"_s);
    // The series is copied once into shared, read-only storage, so the chart part keeps it alive
    // by itself and copies of the part's map share one tree. The direct index relies on the
    // is_object test above: a const Json must not be indexed by an absent key.
    auto series = std::make_shared<const Json>(a["daily_series"]);
    p.add(PaymentPurposePart::Chart, {{u"key"_s, u"cash-spent-chart"_s}, {u"series"_s, QVariant::fromValue(series)}});
    p.endCard();
  }
  p.heading(member(a, "groups_label").is_string() ? textAt(a, "groups_label") : u"Payments by purpose"_s);
  if (member(a, "group_note").is_string()) p.text(textAt(a, "group_note"), CashBankTone::Muted);
  const std::vector<const Json*> groups = rowsOf(member(a, "purpose_rows"));
  if (groups.empty() && !unavailable) p.text(u"No payments in this period."_s);
  const bool ownLabel = member(a, "groups_label").is_string();
  // The cash-spent form holds the groups in one card, the other form opens a card per group. Parts
  // has a single cardStart, so cards cannot nest; the two endCard calls below repeat these
  // conditions to keep begin and end paired.
  if (cashSpent() && !groups.empty()) p.beginCard(u"payment-groups"_s);
  for (const Json* g : groups) {
    const QString category = json::valueText(member(*g, "category"));
    const bool open = expanded_.contains(category);
    QString name = json::valueText(member(*g, "label"));
    if (category == u"supplier"_s && !ownLabel) name = u"Paid to suppliers"_s;
    if (!cashSpent()) p.beginCard(u"payment-group-card-"_s + category);
    p.row(u"payment-group-"_s + category, name, json::find(*g, "amount"), true,
          [this, category] {
            // remove() reports whether the category was there, so this one line closes an open
            // group and opens a closed one.
            if (!expanded_.remove(category)) expanded_.insert(category);
            changed();
          },
          groupNote(*g), open ? u"up"_s : u"down"_s, {{u"expandable"_s, true}, {u"open"_s, open}});
    if (open) {
      p.add(PaymentPurposePart::Divider);
      for (const Json* r : rowsOf(member(*g, "rows"))) {
        const Json& row = *r;
        // The action captures the pointer `r` by value, because the loop variable is gone when the
        // tap comes; the party row it points at stays in the main reply.
        p.row(u"payment-party-"_s + json::valueText(member(row, "ledger_guid")), json::valueText(member(row, "ledger_name")),
              json::find(row, "amount"), true, [this, r] { openParty(*r); });
      }
    }
    if (!cashSpent()) p.endCard();
  }
  if (cashSpent() && !groups.empty()) p.endCard();
  // The amount is compared as a number, so "0.00" is as silent as 0, and a value that does not
  // read adds no line either. A value that did read also shows that the key exists, which the
  // direct index needs.
  if (const std::optional<double> u = number(member(a, "unallocated")); u && *u != 0)
    p.text(QbMoney::exactText(a["unallocated"]) + u" is included in total paid but cannot be assigned safely to a party."_s, CashBankTone::Muted);
  if (cashSpent() && member(a, "reconciliation").is_object()) {
    p.beginCard(u"cash-spent-reconciliation-card"_s);
    // Parts::row and Parts::link register an action themselves, but add() does not, so this part's
    // action is inserted by hand under the same key. Without a match the text stays empty here;
    // buildReconciliation gives the verdict.
    p.add(PaymentPurposePart::Check, {{u"key"_s, u"cash-spent-reconciliation"_s},
                       {u"text"_s, u"Opening → closing balance"_s},
                       {u"matches"_s, member(a["reconciliation"], "matches") == Json(true) ? u"Matches"_s : QString()}});
    p.actions.insert(u"cash-spent-reconciliation"_s, [this] {
      nav_.drill().reconciliationOpen = true;
      changed();
      goTop();
    });
    p.endCard();
  }
}

// Shows one ledger at one of two depths: its months while no month is chosen, or the chosen
// month's vouchers. Without a ledger row it closes its card with a message and returns, since the
// code below dereferences the row.
void PaymentPurposeScreenState::buildLedger(Parts& p) {
  const PaymentPurposeDrill& d = nav_.drill();
  if (!d.ledgerRow) {
    p.beginCard(u"payment-ledger"_s);
    p.name(openName(u"Selected ledger"_s));
    p.text(u"No payment for this ledger in the selected period."_s);
    p.endCard();
    return;
  }
  const Json& row = *d.ledgerRow;
  const Json& a = *d.mainReply;
  const Json& purpose = member(row, "purpose");
  p.beginCard(u"payment-ledger"_s);
  p.name(json::valueText(member(row, "ledger_name")));
  p.text(member(a, "ledger_amount_label").is_string() ? textAt(a, "ledger_amount_label") : u"Paid to this ledger"_s, CashBankTone::Muted);
  p.exact(member(row, "amount"));
  p.add(PaymentPurposePart::Subheading, {{u"text"_s, u"For what?"_s}});
  p.text(json::valueText(member(purpose, "label")));
  p.text(u"Recorded in "_s + json::valueText(member(row, "group")), CashBankTone::Muted);
  // Two kinds of detail can be read further, and both share one link and one call, readDetail();
  // only the label differs. Another kind gets no link.
  const QString kind = textAt(purpose, "detail_kind");
  if (kind == u"allocated_card_repayment"_s || kind == u"recorded_party_bookings"_s)
    p.link(u"payment-evidence"_s,
           kind == u"allocated_card_repayment"_s ? u"Card spending behind repayment"_s : u"Recorded purchase / expense bookings"_s,
           [this] { readDetail(); });
  p.endCard();
  if (!d.month) {
    p.heading(u"Payments by month"_s);
    p.beginCard(u"payment-months"_s);
    const Json& counts = member(row, "month_voucher_counts");
    for (const Json* m : rowsOf(member(row, "months"))) {
      const QString month = json::valueText(member(*m, "month"));
      QString note;
      // Counts are looked up by the month's own text, so a count of 3 under that key gives the
      // note "3 vouchers". A month missing from the map keeps an empty note instead of showing
      // zero.
      if (const Json& c = member(counts, json::toStd(month)); !c.is_null()) note = json::valueText(c) + u" vouchers"_s;
      p.row(u"payment-month-"_s + month, OnbFmt::month(std::optional<QString>(month)), json::find(*m, "amount"), false,
            [this, m] {
              nav_.drill().month = *m;
              changed();
              goTop();
            },
            note);
    }
    p.endCard();
  } else {
    p.heading(OnbFmt::month(std::optional<QString>(json::valueText(member(*d.month, "month")))) + u" · vouchers"_s);
    p.beginCard(u"payment-vouchers"_s);
    for (const Json* v : rowsOf(member(*d.month, "vouchers"))) {
      const Json& voucher = *v;
      p.row(u"payment-voucher-"_s + json::valueText(member(voucher, "voucher_guid")),
            json::valueText(member(voucher, "voucher_type")) + u' ' + json::valueText(member(voucher, "voucher_number")),
            json::find(voucher, "amount"), false, [this, v] { openVoucher(*v); },
            OnbFmt::date(std::optional<QString>(json::valueText(member(voucher, "date")))));
    }
    p.endCard();
  }
}

// Needs the drill's detail to be set. A pushed page hides what lies below it, so only the last one
// is drawn, and its shape picks the builder: an activity_head object, a card_head object, or else
// plain evidence rows. With no pages, the detail reply itself decides.
void PaymentPurposeScreenState::buildEvidence(Parts& p) {
  const PaymentPurposeDrill& d = nav_.drill();
  const Json& detail = *d.detail;
  if (!d.detailPages.empty()) {
    const Json& top = d.detailPages.back();
    if (member(top, "activity_head").is_object()) return buildActivityHead(p, top);
    if (member(top, "card_head").is_object()) return buildCardHead(p, top["card_head"]);
    return buildEvidenceRows(p, top);
  }
  const QString measure = textAt(detail, "measure");
  if (measure == u"recorded_party_booking_evidence"_s) return buildBookings(p);
  // Tested before the repayment measure, so in the cash-spent form a reply with a card_activity
  // object shows the card's activity even when its measure is allocated_card_repayment; otherwise
  // that measure leads to buildCardRepayment.
  if (member(detail, "card_activity").is_object() && cashSpent()) return buildCardActivity(p);
  if (measure != u"allocated_card_repayment"_s) return p.text(u"No additional supporting bookings are available for this ledger."_s);
  buildCardRepayment(p);
}

// Draws a page of months or vouchers without knowing what the figures mean: the page names its
// amount field in amount_key. With "evidence_amount" there, each row's amount is read from its
// evidence_amount member.
void PaymentPurposeScreenState::buildEvidenceRows(Parts& p, const Json& page) {
  const QString amountKey = textAt(page, "amount_key");
  const QString note = textAt(page, "note");
  p.beginCard(u"payment-evidence-head"_s);
  p.name(openName(u"Selected ledger"_s));
  p.add(PaymentPurposePart::Subheading, {{u"text"_s, textAt(page, "title")}});
  // A page without a total gets no amount line; passing null on to exact() would print "Not
  // available".
  if (json::present(page, "total")) p.exact(page["total"]);
  if (!note.isEmpty()) p.text(note, CashBankTone::Muted);
  p.endCard();
  const std::vector<const Json*> rows = rowsOf(member(page, "rows"));
  if (rows.empty()) return p.text(u"No recorded entries for this selection."_s);
  p.beginCard(u"payment-evidence-rows"_s);
  const std::string key = json::toStd(amountKey);
  for (const Json* r : rows) {
    const Json& entry = *r;
    // A non-empty voucher_guid makes the row a voucher, even if it carries a month too. A row with
    // no such guid but a text month is a month, which opens one page deeper instead of a voucher.
    const bool voucher = member(entry, "voucher_guid").is_string() && !json::text(entry["voucher_guid"]).isEmpty();
    const QString month = json::valueText(member(entry, "month"));
    const QString rowKey = u"payment-evidence-row-"_s + (voucher ? json::text(entry["voucher_guid"]) : month);
    if (!voucher && member(entry, "month").is_string()) {
      p.row(rowKey, OnbFmt::month(std::optional<QString>(month)), json::find(entry, key), false, [this, r, month, amountKey, note, key] {
        // The month's page inherits this page's amount field and note, so its vouchers are read by
        // the same measure, and the month's own amount becomes its total.
        pushEvidence(OnbFmt::month(std::optional<QString>(month)), member(*r, "vouchers"), amountKey, note, member(*r, key));
      });
    } else {
      const Json& date = member(entry, "voucher_date").is_null() ? member(entry, "date") : entry["voucher_date"];
      p.row(rowKey, voucherName(entry), json::find(entry, key), false, [this, r] { openVoucher(*r); },
            OnbFmt::date(std::optional<QString>(json::valueText(date))));
    }
  }
  p.endCard();
}

// Lists ledger heads or, with `heads` false, single vouchers. amountKey picks the field shown in
// the row; a tapped head's page reads evidence_amount whatever amountKey says, while a tapped
// voucher opens directly.
void PaymentPurposeScreenState::evidenceList(Parts& p, const QString& heading, const Json& entries, const QString& amountKey, bool heads) {
  p.heading(heading);
  p.beginCard(u"evidence-"_s + heading);
  const std::string key = json::toStd(amountKey);
  int i = 0;
  for (const Json* r : rowsOf(entries)) {
    const Json& entry = *r;
    if (heads) {
      // The running index keeps a ledger listed twice in one list apart: G gives
      // "payment-booked-head-0-G" and "payment-booked-head-1-G". With equal keys the later action
      // would replace the earlier one in the hash, and both rows would open the same head.
      p.row(u"payment-booked-head-"_s + QString::number(i++) + u'-' + json::valueText(member(entry, "ledger_guid")),
            json::valueText(member(entry, "ledger_name")), json::find(entry, key), false, [this, r] {
              const Json& entry = *r;
              // One month of a single-month answer opens on its vouchers.
              const Json& months = member(entry, "months");
              // The size test is also what makes months[0] valid below. With 3 months the page
              // gets the month rows instead, and buildEvidenceRows lets each open its vouchers.
              const bool straight = nav_.singleMonth() && months.is_array() && months.size() == 1;
              pushEvidence(json::valueText(member(entry, "ledger_name")), straight ? member(months[0], "vouchers") : months,
                           u"evidence_amount"_s, u"Recorded counter-entry amounts. These are not amounts paid or bills settled."_s,
                           member(entry, "evidence_amount"));
            });
    } else {
      const Json& date = member(entry, "voucher_date").is_null() ? member(entry, "date") : entry["voucher_date"];
      p.row(u"payment-evidence-row-"_s + json::valueText(member(entry, "voucher_guid")), voucherName(entry), json::find(entry, key), false,
            [this, r] { openVoucher(*r); }, OnbFmt::date(std::optional<QString>(json::valueText(date))));
    }
  }
  p.endCard();
}

void PaymentPurposeScreenState::buildBookings(Parts& p) {
  // A missing booked_heads becomes an empty map, so the builder needs no further checks: the
  // credit total reads "Not available" and the lists stay out.
  const Json& heads = mapOr(member(*nav_.drill().detail, "booked_heads"));
  p.beginCard(u"payment-bookings"_s);
  p.name(openName(u"Selected ledger"_s));
  p.add(PaymentPurposePart::Subheading, {{u"text"_s, u"Recorded purchase / expense bookings"_s}});
  p.text(u"Party credited in this period"_s, CashBankTone::Muted);
  p.exact(member(heads, "recorded_party_credit_total"));
  p.text(u"These bookings explain credits to this party. They do not split the payment or identify which bills were settled."_s, CashBankTone::Muted);
  p.endCard();
  const bool purposes = !rowsOf(member(heads, "purpose_heads")).empty();
  // The two sentences exclude each other, so an unavailable classification is not also reported as
  // no bookings found. The lists below do not depend on the state: heads that came with an
  // unavailable reply are still shown.
  if (textIs(heads, "state", u"unavailable"_s)) p.text(u"Recorded bookings could not be classified for this period."_s);
  else if (!purposes) p.text(u"No purchase, expense or fixed-asset booking identified in the selected period."_s);
  if (purposes) evidenceList(p, u"Purchase, expense & fixed assets"_s, heads["purpose_heads"], u"evidence_amount"_s, true);
  if (!rowsOf(member(heads, "other_bookings")).empty())
    evidenceList(p, u"Other recorded entries"_s, heads["other_bookings"], u"evidence_amount"_s, true);
  if (!rowsOf(member(heads, "tax_support")).empty()) {
    const QString fold = u"payment-tax-support"_s;
    // openFolds_ holds the keys of open folds outside the parts, so a rebuild keeps the fold as
    // the user left it. The list is built only while the fold is open; closed, only the title line
    // is there.
    const bool open = openFolds_.contains(fold);
    p.add(PaymentPurposePart::Fold, {{u"key"_s, fold}, {u"text"_s, u"Supporting tax entries"_s}, {u"open"_s, open}});
    p.actions.insert(fold, [this, fold] {
      if (!openFolds_.remove(fold)) openFolds_.insert(fold);
      changed();
    });
    if (open) evidenceList(p, u"Tax entries in these bookings"_s, heads["tax_support"], u"evidence_amount"_s, true);
  }
  if (!rowsOf(member(heads, "unclassified_vouchers")).empty())
    evidenceList(p, u"Credits requiring classification"_s, heads["unclassified_vouchers"], u"recorded_party_credit"_s, false);
}

// Relies on buildEvidence having seen a card_activity object, as the member is indexed directly.
// Repayments come from the chosen ledger row and spending from the detail reply; the page shows
// both and does not net one against the other.
void PaymentPurposeScreenState::buildCardActivity(Parts& p) {
  const PaymentPurposeDrill& d = nav_.drill();
  const Json& c = (*d.detail)["card_activity"];
  p.beginCard(u"card-activity-head"_s);
  p.name(openName(u"Credit card"_s));
  p.text(u"Card repayments through selected accounts"_s, CashBankTone::Muted);
  // Without a ledger row the hero gets a null amount, which numberVariant turns into an invalid
  // QVariant rather than 0.
  p.hero(d.ledgerRow ? member(*d.ledgerRow, "amount") : Json());
  p.text(u"Card spending below covers this card for the selected period. It is separate from bank repayments."_s, CashBankTone::Muted);
  p.endCard();
  p.heading(u"What the card was spent on"_s);
  if (json::oneOf(member(c, "state"), {"available", "partial"})) {
    if (textIs(c, "state", u"partial"_s)) {
      p.text(u"Some card entries need checking. The identified spending and original entries are shown separately."_s);
      p.beginCard(u"card-unclassified"_s);
      for (const Json* v : rowsOf(member(c, "unclassified_vouchers"))) {
        // The action owns this copy of the voucher, so unlike the actions that capture a pointer
        // it does not depend on where the reply is held.
        const Json voucher = *v;
        p.row(u"card-unclassified-"_s + json::valueText(member(voucher, "voucher_guid")),
              json::valueText(member(voucher, "voucher_type")) + u' ' + json::valueText(member(voucher, "voucher_number")),
              json::find(voucher, "period_debit"), false, [this, voucher] { openVoucher(voucher); }, u"Unclassified card entry · debit"_s);
      }
      p.endCard();
    }
    // Shared by spending and credit rows. The kind in the key separates a ledger that appears in
    // both: "card-activity-charge-G" and "card-activity-credit-G". It also goes to
    // openActivityHead with the tapped head.
    const auto activityRow = [&](const Json& head, const QString& kind) {
      const Json h = head;
      p.row(u"card-activity-"_s + kind + u'-' + json::valueText(member(h, "ledger_guid")), json::valueText(member(h, "ledger_name")),
            json::find(h, "amount"), true, [this, h, kind] { openActivityHead(h, kind); });
    };
    p.beginCard(u"card-spending"_s);
    // A null action makes a plain row: Parts::row marks it not tappable and registers nothing.
    p.row(u"card-charges"_s, u"Recorded card charges"_s, json::find(c, "charges"), false, nullptr);
    const std::vector<const Json*> spending = rowsOf(member(c, "spending_rows"));
    // With 8 ledgers and showAll_ false, 5 rows and the link appear; a tap on the link sets
    // showAll_, and the next build gives 8 rows and no link. Exactly 5 ledgers need no link. The
    // number in the link's label is the reply's spending_count, not the size of this list.
    for (size_t i = 0; i < spending.size() && (showAll_ || i < 5); ++i) activityRow(*spending[i], u"charge"_s);
    if (!showAll_ && spending.size() > 5)
      p.link(u"card-open-all-spending"_s, u"Open all "_s + json::valueText(member(c, "spending_count")) + u" spending ledgers"_s, [this] {
        showAll_ = true;
        changed();
      });
    if (spending.empty()) p.text(u"No recorded card charges in this period."_s);
    p.endCard();
    const std::vector<const Json*> credits = rowsOf(member(c, "credit_rows"));
    if (!credits.empty()) {
      const QString fold = u"card-other-reductions"_s;
      const bool open = openFolds_.contains(fold);
      p.add(PaymentPurposePart::Fold, {{u"key"_s, fold}, {u"text"_s, u"Other reductions in card dues"_s}, {u"exact"_s, exactSigned(member(c, "credits"))},
                        {u"open"_s, open}});
      p.actions.insert(fold, [this, fold] {
        if (!openFolds_.remove(fold)) openFolds_.insert(fold);
        changed();
      });
      if (open) {
        p.beginCard(u"card-credits"_s);
        for (const Json* h : credits) activityRow(*h, u"credit"_s);
        p.endCard();
      }
    }
    // The three figures are printed as the reply gives them; nothing is subtracted here. Charges
    // of 1,000 less reductions of 200 therefore read as 800 only if net_spending says so.
    p.text(u"Charges "_s + exactSigned(member(c, "charges")) + u" less other reductions "_s + exactSigned(member(c, "credits")) + u" = "_s +
               exactSigned(member(c, "net_spending")) + u". Separate from bank repayments."_s,
           CashBankTone::Muted);
  } else {
    p.text(u"Recorded card spending is not available for this selection."_s);
  }
  if (d.ledgerRow) buildPaymentEntries(p);
}

// The card form of the month and voucher lists in buildLedger, placed under the spending. Choosing
// a month keeps the detail open: back() then clears only that month, unless the answer is a single
// month, where month, ledger and detail go in the same step.
void PaymentPurposeScreenState::buildPaymentEntries(Parts& p) {
  const PaymentPurposeDrill& d = nav_.drill();
  const Json& row = *d.ledgerRow;
  if (!d.month) {
    p.heading(u"Card repayments by month"_s);
    p.beginCard(u"card-repayment-months"_s);
    for (const Json* m : rowsOf(member(row, "months"))) {
      const Json month = *m;
      const QString key = json::valueText(member(month, "month"));
      p.row(u"payment-month-"_s + key, OnbFmt::month(std::optional<QString>(key)), json::find(month, "amount"), false, [this, month] {
        nav_.drill().month = month;
        changed();
        goTop();
      });
    }
    p.endCard();
    return;
  }
  p.heading(OnbFmt::month(std::optional<QString>(json::valueText(member(*d.month, "month")))) + u" · payments"_s);
  p.beginCard(u"card-repayment-vouchers"_s);
  for (const Json* v : rowsOf(member(*d.month, "vouchers"))) {
    const Json voucher = *v;
    p.row(u"payment-voucher-"_s + json::valueText(member(voucher, "voucher_guid")),
          json::valueText(member(voucher, "voucher_type")) + u' ' + json::valueText(member(voucher, "voucher_number")),
          json::find(voucher, "amount"), false, [this, voucher] { openVoucher(voucher); },
          OnbFmt::date(std::optional<QString>(json::valueText(member(voucher, "date")))));
  }
  p.endCard();
}

// Draws one ledger of the card's activity. `loading` and `failed` are flags on the page itself;
// the head card and the months are drawn in either state, and only the part between them changes
// between spinner, error and booked expenses.
void PaymentPurposeScreenState::buildActivityHead(Parts& p, const Json& page) {
  const Json& head = page["activity_head"];
  const bool credit = textIs(page, "kind", u"credit"_s);
  p.beginCard(u"card-activity-page"_s);
  p.name(json::valueText(member(head, "ledger_name")));
  p.text(credit ? u"Reduction in card dues"_s : u"Recorded card spending"_s, CashBankTone::Muted);
  p.exact(member(head, "amount"));
  p.endCard();
  if (member(page, "loading") == Json(true)) {
    p.add(PaymentPurposePart::Spinner, {{u"key"_s, u"card-activity-loading"_s}});
  } else if (member(page, "failed") == Json(true)) {
    p.text(u"Supporting expense bookings could not load. Return and tap this ledger to retry."_s, CashBankTone::Danger);
  } else if (const Json& heads = member(member(page, "merchant_bookings"), "purpose_heads"); !rowsOf(heads).empty()) {
    evidenceList(p, u"Booked expenses"_s, heads, u"evidence_amount"_s, true);
    p.text(u"These are this ledger’s recorded bookings in the period, not a split of the card payment or proof of which bill was settled."_s,
           CashBankTone::Muted);
  }
  p.heading(credit ? u"Card reductions by month"_s : u"Card spending by month"_s);
  const std::vector<const Json*> months = rowsOf(member(head, "months"));
  // While the head reads, its row from the list may carry no months: no empty card.
  if (months.empty()) return;
  p.beginCard(u"card-activity-months"_s);
  for (const Json* m : months) {
    // A single-month answer skips the month step and lists the vouchers at once; otherwise each
    // month is a row that opens them. Both ways show selected_purpose_amount for a voucher.
    if (nav_.singleMonth()) {
      for (const Json* v : rowsOf(member(*m, "vouchers"))) {
        const Json voucher = *v;
        const Json& date = member(voucher, "voucher_date").is_null() ? member(voucher, "date") : voucher["voucher_date"];
        p.row(u"card-activity-voucher-"_s + json::valueText(member(voucher, "voucher_guid")), voucherName(voucher),
              json::find(voucher, "selected_purpose_amount"), false, [this, voucher] { openVoucher(voucher); },
              OnbFmt::date(std::optional<QString>(json::valueText(date))));
      }
    } else {
      const Json month = *m;
      const QString key = json::valueText(member(month, "month"));
      p.row(u"card-activity-month-"_s + key, OnbFmt::month(std::optional<QString>(key)), json::find(month, "amount"), false, [this, month, key] {
        pushEvidence(OnbFmt::month(std::optional<QString>(key)), member(month, "vouchers"), u"selected_purpose_amount"_s,
                     u"Original card entries for this ledger."_s, member(month, "amount"));
      });
    }
  }
  p.endCard();
}

// Keeps two measures apart: the repayment allocated over ledgers, and the actual charges and
// credits of the period. Both come from `evidence`, while purpose_drills supplies the pages behind
// allocated ledgers. Missing maps become empty ones, so the lookups below find nothing rather than
// fail.
void PaymentPurposeScreenState::buildCardRepayment(Parts& p) {
  const Json& detail = *nav_.drill().detail;
  const Json& e = mapOr(member(detail, "evidence"));
  const Json& drills = mapOr(member(detail, "purpose_drills"));
  p.beginCard(u"card-repayment"_s);
  p.name(openName(u"Selected card"_s));
  p.add(PaymentPurposePart::Subheading, {{u"text"_s, u"Card spending behind repayment"_s}});
  p.text(u"Repayment in this period"_s, CashBankTone::Muted);
  p.exact(member(e, "repayment_total"));
  p.text(u"Allocation follows recorded card charges. It is not proof that these bills were settled."_s, CashBankTone::Muted);
  if (member(e, "used_history_fallback") == Json(true))
    p.text(u"Allocation uses earlier recorded charges: "_s + OnbFmt::date(std::optional<QString>(json::valueText(member(e, "basis_from")))) +
               u" – "_s + OnbFmt::date(std::optional<QString>(json::valueText(member(e, "basis_to")))) + u'.',
           CashBankTone::Muted);
  p.endCard();
  // Returns only after the head card is closed, so that card stays on the page when the allocation
  // is unavailable.
  if (textIs(e, "state", u"unavailable"_s)) return p.text(u"Card spending detail is not available."_s);
  p.heading(u"Allocated repayment by ledger"_s);
  p.beginCard(u"card-allocation"_s);
  for (const Json* r : rowsOf(member(e, "rows"))) {
    const std::string guid = json::toStd(json::valueText(member(*r, "ledger_guid")));
    // purpose_drills is keyed by ledger guid. A ledger without an entry leaves `tap` empty, and
    // its row shows the amount without opening anything.
    const Json& head = member(drills, guid);
    std::function<void()> tap;
    if (head.is_object()) {
      const Json h = head;
      tap = [this, h] {
        // The wrapper's single key is what buildEvidence looks for to choose buildCardHead; back()
        // removes the page again as PopDetailPage.
        nav_.drill().detailPages.push_back(Json{{"card_head", h}});
        changed();
        goTop();
      };
    }
    p.row(u"payment-card-head-"_s + QString::fromStdString(guid), json::valueText(member(*r, "ledger_name")),
          json::find(*r, "allocated_repayment"), false, std::move(tap));
  }
  p.endCard();
  if (const std::optional<double> u = number(member(e, "unallocated_total")); u && *u != 0)
    p.text(QbMoney::exactText(e["unallocated_total"]) + u" could not be allocated to recorded card spending."_s, CashBankTone::Muted);
  p.heading(u"Actual card activity in this period"_s);
  p.beginCard(u"card-actual"_s);
  const Json charges = member(e, "actual_charge_vouchers"), credits = member(e, "actual_card_credit_vouchers");
  const Json gross = member(e, "actual_spending_gross"), creditTotal = member(e, "actual_card_credits");
  p.row(u"card-actual-charges"_s, u"Charges"_s, json::find(e, "actual_spending_gross"), false, [this, charges, gross] {
    pushEvidence(u"Actual card charges"_s, charges, u"amount"_s, u"Actual charges in the selected period; separate from repayment allocation."_s, gross);
  });
  p.row(u"card-actual-credits"_s, u"Card credits"_s, json::find(e, "actual_card_credits"), false, [this, credits, creditTotal] {
    pushEvidence(u"Actual card credits"_s, credits, u"amount"_s, u"Actual credits in the selected period."_s, creditTotal);
  });
  p.row(u"card-actual-net"_s, u"Net card spending"_s, json::find(e, "actual_spending_net"), false, nullptr);
  p.endCard();
  if (textIs(e, "coverage", u"partial_original_movements_retained"_s)) {
    p.text(u"Some card movements could not be classified. Their original debit and credit entries remain available."_s);
    for (const Json* v : rowsOf(member(e, "unclassified_vouchers"))) {
      const Json voucher = *v;
      const QString guid = json::valueText(member(voucher, "voucher_guid"));
      // Each unclassified voucher gets a card of its own with its debit and credit sides. Only the
      // debit row opens the voucher; the credit row has no action. The guid in the card and row
      // keys keeps one voucher's parts apart from another's.
      p.beginCard(u"card-unclassified-card-"_s + guid);
      p.row(u"card-unclassified-debit-"_s + guid,
            json::valueText(member(voucher, "voucher_type")) + u' ' + json::valueText(member(voucher, "voucher_number")) + u" · debit"_s,
            json::find(voucher, "period_debit"), false, [this, voucher] { openVoucher(voucher); });
      p.row(u"card-unclassified-credit-"_s + guid, u"Credit"_s, json::find(voucher, "period_credit"), false, nullptr);
      p.endCard();
    }
  }
}

void PaymentPurposeScreenState::buildCardHead(Parts& p, const Json& head) {
  const Json& purpose = member(head, "purpose");
  p.beginCard(u"card-head"_s);
  p.name(json::valueText(member(purpose, "ledger_name")));
  p.text(u"Allocated share of card repayment"_s, CashBankTone::Muted);
  p.exact(member(purpose, "allocated_repayment"));
  p.text(u"This is an allocation using recorded card charges. Actual spending remains separate."_s, CashBankTone::Muted);
  p.endCard();
  p.beginCard(u"card-head-rows"_s);
  // Each action below captures its own copy of the drill, so a tap does not depend on the pushed
  // page that `head` refers to.
  const Json h = head;
  p.row(u"card-head-allocated"_s, u"Allocated repayment entries"_s, json::find(purpose, "allocated_repayment"), false, [this, h] {
    pushEvidence(u"Allocated repayment entries"_s, member(h, "repayment_vouchers"), u"selected_allocated_repayment"_s,
                 u"Allocated repayment; not proof that any particular bill was settled."_s, member(member(h, "purpose"), "allocated_repayment"));
  });
  p.row(u"card-head-charges"_s, u"Actual charges in this period"_s, json::find(head, "actual_spending_gross"), false, [this, h] {
    // Charges and credits are read by selected_purpose_amount, while the allocated entries above
    // use selected_allocated_repayment; swapping the fields would show one measure under the
    // other's title.
    pushEvidence(u"Actual charges in this period"_s, member(h, "actual_charge_vouchers"), u"selected_purpose_amount"_s,
                 u"Only this ledger’s recorded amount is shown. Opening a voucher shows the original whole voucher."_s,
                 member(h, "actual_spending_gross"));
  });
  p.row(u"card-head-credits"_s, u"Actual card credits"_s, json::find(head, "actual_card_credits"), false, [this, h] {
    pushEvidence(u"Actual card credits"_s, member(h, "actual_card_credit_vouchers"), u"selected_purpose_amount"_s,
                 u"Only this ledger’s recorded amount is shown."_s, member(h, "actual_card_credits"));
  });
  p.row(u"card-head-net"_s, u"Net actual spending"_s, json::find(head, "actual_spending_net"), false, nullptr);
  p.endCard();
}

void PaymentPurposeScreenState::buildReconciliation(Parts& p) {
  const Json& r = mapOr(member(*nav_.drill().mainReply, "reconciliation"));
  // Only the state "available" draws figures; a missing reconciliation becomes an empty map and
  // takes this way out too.
  if (!textIs(r, "state", u"available"_s)) return p.text(u"Opening and closing balances could not be checked for this selection."_s);
  p.heading(u"Opening + in − out = closing"_s);
  p.beginCard(u"reconciliation-check"_s);
  // One key names both the member and the part: "opening" reads that member of `r` and adds the
  // row "reconciliation-opening". These rows have no action.
  const auto line = [&](const char* key, const QString& label) { p.row(u"reconciliation-"_s + QLatin1StringView(key), label, json::find(r, key), false, nullptr); };
  line("opening", u"Opening balance"_s);
  line("money_in", u"+ Money in"_s);
  line("money_out", u"− Money out"_s);
  p.add(PaymentPurposePart::Divider);
  // Calculated closing and difference are the reply's figures, not sums made here. By the
  // heading's rule, opening 1,000 plus 500 in less 700 out makes 800, and a ledger closing of 800
  // leaves no difference.
  line("calculated_closing", u"Calculated closing"_s);
  line("closing", u"Ledger closing balance"_s);
  line("difference", u"Difference"_s);
  // The verdict follows the reply's `matches` flag and not the difference printed above, so
  // anything but true reads as needing a check.
  p.add(PaymentPurposePart::Verdict, {{u"key"_s, u"reconciliation-verdict"_s},
                       {u"text"_s, member(r, "matches") == Json(true) ? u"Matches to the paisa"_s : u"Difference needs checking"_s},
                       {u"matches"_s, member(r, "matches") == Json(true)}});
  p.endCard();
  p.text(u"Balances are signed: a credit or OD balance is negative."_s, CashBankTone::Muted);
  p.beginCard(u"reconciliation-split"_s);
  line("external_in", u"External receipts"_s);
  line("transfers_in", u"Transfers in"_s);
  line("external_out", u"External payments"_s);
  line("transfers_out", u"Transfers out"_s);
  p.endCard();
  p.text(u"Transfers are included in the balance movement and kept separate from cash spent."_s, CashBankTone::Muted);
}

// Needs openDay to be set. Shows the day at one of two depths: its parties while none is chosen,
// or vouchers. A day that names no parties goes straight to its vouchers.
void PaymentPurposeScreenState::buildDay(Parts& p) {
  const PaymentPurposeDrill& d = nav_.drill();
  const Json& day = *d.openDay;
  p.heading(OnbFmt::date(std::optional<QString>(json::valueText(member(day, "date")))));
  if (d.dayParty) p.name(json::valueText(member(*d.dayParty, "ledger_name")));
  const bool partyAmount = d.dayParty && !member(*d.dayParty, "amount").is_null();
  p.exact(partyAmount ? (*d.dayParty)["amount"] : member(day, "amount"));
  const std::vector<const Json*> parties = rowsOf(member(day, "rows"));
  if (!d.dayParty && !parties.empty()) {
    p.beginCard(u"cash-spent-day-parties"_s);
    for (const Json* r : parties) {
      const Json& party = *r;
      p.row(u"cash-spent-day-party-"_s + json::valueText(member(party, "ledger_guid")), json::valueText(member(party, "ledger_name")),
            json::find(party, "amount"), false, [this, r] {
              // Copies the party out of the open day, which stays underneath: back() clears the
              // party first and the day on the next step.
              nav_.drill().dayParty = *r;
              changed();
              goTop();
            });
    }
    p.endCard();
    return;
  }
  // The party's own events come first; if it has none, or no party is chosen, the day's events are
  // listed. The empty vector only gives both branches of the choice one type.
  std::vector<const Json*> events = d.dayParty ? rowsOf(member(*d.dayParty, "events")) : std::vector<const Json*>{};
  if (events.empty()) events = rowsOf(member(day, "events"));
  if (events.empty()) return p.text(u"No external payments on this day."_s);
  p.beginCard(u"cash-spent-day-vouchers"_s);
  for (const Json* v : events) {
    const Json voucher = *v;
    p.row(u"cash-spent-day-voucher-"_s + json::valueText(member(voucher, "voucher_guid")),
          json::valueText(member(voucher, "voucher_type")) + u' ' + json::valueText(member(voucher, "voucher_number")),
          json::find(voucher, "amount"), false, [this, voucher] { openVoucher(voucher); });
  }
  p.endCard();
}
