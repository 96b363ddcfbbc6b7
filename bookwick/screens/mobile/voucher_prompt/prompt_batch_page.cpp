/*
 * Lays the state's batch editor out as a flat list for QML and passes the user's edits back to
 * that editor. update() rebuilds the list from the reading and the editor's plans: a head, the
 * rows and a foot for each plan. An edit goes to the editor first and is followed by update(), so
 * the list shows the typed text before the server has answered. The page keeps no batch data of
 * its own beyond the last list, which it compares with the new one to spare the model needless
 * changes.
 */
#include "screens/mobile/voucher_prompt/prompt_batch_page.h"

#include "kits/report/onb_fmt.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include <QDate>

using prompt_batches::text;

namespace {

// An amount that formats to nothing shows as a dash instead of a blank.
QString moneyOr(const QString& t) {
  const QString m = OnbFmt::moneyText(t);
  return m.isEmpty() ? QString(QChar(0x2014)) : m;
}

// A godown option's guid and name, whichever way the plan spells them.
QString optionValue(const Json& o) { return o.contains("guid") ? text(o, "guid") : text(o, "value"); }
QString optionName(const Json& o) { return o.contains("name") ? text(o, "name") : text(o, "label"); }

}  // namespace

// The state is the QObject parent and so owns the page, as the page owns the model. The three
// kinds of item share one struct and one set of roles; `isPlan`, `isRow` and `isFoot` are worked
// out from `kind` for the delegate to choose by.
PromptBatchPage::PromptBatchPage(VoucherPromptScreenState* state)
    : QObject(state),
      state_(state),
      model_(new KeyedListModel<PromptBatchItem>(
          {{"itemKey", &PromptBatchItem::key},         {"isPlan", [](const PromptBatchItem& i) { return i.kind == QLatin1String("plan"); }},
           {"isRow", [](const PromptBatchItem& i) { return i.kind == QLatin1String("row"); }},
           {"isFoot", [](const PromptBatchItem& i) { return i.kind == QLatin1String("foot"); }},
           {"planId", &PromptBatchItem::planId},       {"rowKey", &PromptBatchItem::rowKey},
           {"place", &PromptBatchItem::index},         {"title", &PromptBatchItem::title},
           {"sub", &PromptBatchItem::sub},             {"value", &PromptBatchItem::value},
           {"batchName", &PromptBatchItem::batchName}, {"qty", &PromptBatchItem::qty},
           {"amount", &PromptBatchItem::amount},       {"amountMoney", &PromptBatchItem::amountMoney},
           {"alternateQty", &PromptBatchItem::alternateQty}, {"godown", &PromptBatchItem::godown},
           {"qtyLabel", &PromptBatchItem::qtyLabel},   {"altLabel", &PromptBatchItem::altLabel},
           {"alternate", &PromptBatchItem::alternate}, {"history", &PromptBatchItem::history},
           {"remaining", &PromptBatchItem::remaining}, {"note", &PromptBatchItem::status},
           {"remainingLine", &PromptBatchItem::remainingLine}, {"leftLine", &PromptBatchItem::leftLine},
           {"issues", &PromptBatchItem::issues},       {"valid", &PromptBatchItem::valid}},
          [](const PromptBatchItem& i) { return i.key; }, this)) {}

// This and the next three are read from the state on each call and not stored, so QML learns of a
// change through the `changed` signal that update() sends.
QString PromptBatchPage::editorKey() const { return state_->batchEditorKey(); }
bool PromptBatchPage::locked() const { return state_->busy(); }
bool PromptBatchPage::checking() const { return state_->batchChecking(); }
QString PromptBatchPage::error() const { return state_->batchError().value_or(QString()); }

// Must run after each change of the state or its editor. It builds the whole list anew, and an
// empty one when the page is not shown.
void PromptBatchPage::update() {
  const auto& u = state_->understanding();
  // Has to agree with the state's own choice of plans: a bill settlement goes first, and the page
  // stays hidden then.
  const bool shown = state_->stage() == VoucherPromptScreenState::Stage::Review && u &&
                     !VoucherPromptScreenState::billPlan(*u) && !VoucherPromptScreenState::stockBatchPlans(*u).empty();
  std::vector<PromptBatchItem> rows;
  if (shown) {
    const bool busy = state_->busy(), checking = state_->batchChecking();
    for (const prompt_batches::BatchPlan& p : state_->batchEditor().plans()) {
      const Json& d = p.data;
      const QString unit = text(d, "unit"), extra = text(d, "additionalUnit");
      // A null total counts as missing here, so the line's own alternate quantity steps in.
      const QString altTotal = d.contains("totalAlternateQty") && !d["totalAlternateQty"].is_null() ? text(d, "totalAlternateQty")
                                                                                                   : text(d, "alternateQty");
      PromptBatchItem head;
      head.key = QStringLiteral("plan.") + p.id();
      head.kind = QStringLiteral("plan");
      head.planId = p.id();
      head.title = text(d, "name");
      head.sub = (text(d, "totalQty") + QLatin1Char(' ') + unit).trimmed();
      if (p.alternate() && !altTotal.isEmpty()) head.sub += QStringLiteral(" · ") + (altTotal + QLatin1Char(' ') + extra).trimmed();
      head.value = moneyOr(text(d, "totalAmount")) + QStringLiteral(" before GST");
      rows.push_back(head);
      const bool history = !prompt_batches::maps(d.value("history", Json())).empty();
      const auto godowns = prompt_batches::maps(d.value("godownOptions", Json()));
      for (size_t i = 0; i < p.rows.size(); ++i) {
        const prompt_batches::BatchRow& r = p.rows[i];
        PromptBatchItem row;
        // Built from the row's identity and not its place: when the first of two rows is removed,
        // the second becomes "Batch 1" but keeps its key, and with it its fields.
        row.key = QStringLiteral("row.%1").arg(r.key);
        row.kind = QStringLiteral("row");
        row.planId = p.id();
        row.rowKey = r.key;
        row.index = int(i);
        row.title = QStringLiteral("Batch %1").arg(i + 1);
        row.batchName = r.batchName;
        row.qty = r.qty;
        row.amount = r.amount;
        row.amountMoney = r.amount.isEmpty() ? QString() : moneyOr(r.amount);
        row.alternateQty = r.alternateQty;
        row.alternate = p.alternate();
        row.qtyLabel = QStringLiteral("Qty · ") + unit;
        row.altLabel = extra.isEmpty() ? QStringLiteral("Alternate qty") : QStringLiteral("Qty · ") + extra;
        row.history = history;
        // Stays when the row has no godown, or one that is not among the plan's options.
        row.godown = QStringLiteral("Choose godown");
        for (const Json& g : godowns)
          if (optionValue(g) == r.godownGuid) row.godown = optionName(g);
        // Offered for an empty quantity only, and only while the server's remaining figure belongs
        // to the rows on screen: after an edit or during a check it would fill in an outdated
        // number.
        row.remaining = !busy && !checking && p.inSync && r.qty.isEmpty() && !text(d, "remainingQty").isEmpty();
        rows.push_back(row);
      }
      PromptBatchItem foot;
      foot.key = QStringLiteral("foot.") + p.id();
      foot.kind = QStringLiteral("foot");
      foot.planId = p.id();
      // Until the server has read the rows as they stand, its figures and issues belong to earlier
      // rows, so the foot shows a status in their place and `valid` stays false.
      if (!p.inSync || checking) {
        foot.status = state_->batchError() ? QStringLiteral("Your batch details are kept.") : QStringLiteral("Checking batch split…");
      } else {
        if (const QString left = text(d, "remainingQty"); d.contains("remainingQty")) {
          // A remaining quantity of 4 with unit "Nos" gives "Remaining: 4 Nos"; an alternate plan
          // adds its second quantity after the dot.
          foot.remainingLine = QStringLiteral("Remaining: ") + (left + QLatin1Char(' ') + unit).trimmed();
          if (const QString alt = text(d, "remainingAlternateQty"); p.alternate() && !alt.isEmpty())
            foot.remainingLine += QStringLiteral(" · ") + (alt + QLatin1Char(' ') + extra).trimmed();
        }
        if (d.contains("remainingAmount")) foot.leftLine = moneyOr(text(d, "remainingAmount")) + QStringLiteral(" left to split");
        for (const Json& i : d.value("issues", Json::array()))
          if (!i.is_null()) foot.issues << text(i);
        foot.valid = d.value("valid", Json()) == true;
      }
      rows.push_back(foot);
    }
  }
  const bool changedShown = shown != shown_;
  shown_ = shown;
  // Equal lists do not reach the model. A switch between shown and hidden passes the rows on even
  // when both lists are empty.
  if (rows != rows_ || changedShown) {
    rows_ = std::move(rows);
    model_->setRows(rows_);
  }
  // Sent even when the rows are the same, because locked, checking and error may have changed
  // without them.
  Q_EMIT changed();
}

// The editor reports the new split through its callback, which keeps the answers and starts the
// check; this method only hands the text over and lays the list out again.
void PromptBatchPage::setField(const QString& planId, int rowKey, const QString& field, const QString& t) {
  state_->batchEditor().setField(planId, rowKey, field, t);
  update();
}

// Leaving a value field can bring the server's figure back into it, so a change of focus needs a
// new layout too.
void PromptBatchPage::setFocus(const QString& planId, int rowKey, const QString& field, bool on) {
  state_->batchEditor().setFocus(planId, rowKey, field, on);
  update();
}

void PromptBatchPage::addRow(const QString& planId) {
  state_->batchEditor().addRow(planId);
  update();
}

void PromptBatchPage::removeRow(const QString& planId, int rowKey) {
  state_->batchEditor().removeRow(planId, rowKey);
  update();
}

// The figure comes from the editor's plan, not from the caller.
void PromptBatchPage::useRemaining(const QString& planId, int rowKey) {
  state_->batchEditor().useRemaining(planId, rowKey);
  update();
}

// Options in the plan's order, filtered by name without regard to case. An empty query passes
// everything and an unknown plan gives an empty list.
QVariantList PromptBatchPage::choices(const QString& planId, bool history, const QString& query) const {
  QVariantList out;
  const prompt_batches::BatchPlan* p = const_cast<VoucherPromptScreenState*>(state_)->batchEditor().plan(planId);
  if (!p) return out;
  const QString needle = query.trimmed().toLower();
  for (const Json& o : prompt_batches::maps(p->data.value(history ? "history" : "godownOptions", Json()))) {
    const QString name = history ? text(o, "name") : optionName(o);
    if (!needle.isEmpty() && !name.toLower().contains(needle)) continue;
    QStringList sub;
    if (history) {
      const QString godown = o.contains("godown") ? text(o, "godown") : text(o, "godownName");
      if (!godown.isEmpty()) sub << godown;
      const QString day = o.contains("usedDate") ? text(o, "usedDate") : text(o, "date");
      if (!day.isEmpty()) {
        // Ten characters are enough for the day: "2024-05-01T10:30" is read as 2024-05-01. A text
        // that is no ISO date is shown as it was sent.
        const QDate d = QDate::fromString(day.left(10), Qt::ISODate);
        sub << (d.isValid() ? OnbFmt::fullDate(d) : day);
      }
    }
    // A used batch is chosen by its name and a godown by its guid, so choose() must get the same
    // `history` flag as the call that made the list.
    out << QVariantMap{{QStringLiteral("value"), history ? name : optionValue(o)},
                       {QStringLiteral("title"), name},
                       {QStringLiteral("subtitle"), sub.join(QStringLiteral(" · "))}};
  }
  return out;
}

void PromptBatchPage::choose(const QString& planId, int rowKey, bool history, const QString& value) {
  if (history)
    state_->batchEditor().chooseHistory(planId, rowKey, value);
  else
    state_->batchEditor().chooseGodown(planId, rowKey, value);
  update();
}
