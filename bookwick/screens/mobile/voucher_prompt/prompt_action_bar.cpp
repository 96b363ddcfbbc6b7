// The action bar: which buttons each stage shows, the fitting rule that stacks them, the bill total above
// it with its editing, toasts and the glow of a changed row.
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/voucher_prompt/prompt_question.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_voice_input/voucher_voice_input.h"

#include <nlohmann/json.hpp>

#include <QFont>
#include <QFontMetricsF>
#include <QPointer>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

const QString kActionBarPrefix = QStringLiteral("[PROMPT] ");

// Gives the gross total as text whether it came as a string or a number; a missing, null or
// otherwise typed gross gives none. A number goes through dump, so 1180.0 becomes "1180.0", and
// comparisons therefore need canonical on both sides.
std::optional<QString> grossText(const VoucherUnderstanding& r) {
  const Json totals = r.totals();
  if (!totals.is_object() || !totals.contains("gross")) return std::nullopt;
  const Json& g = totals["gross"];
  if (g.is_string()) return json::toQString(g);
  if (g.is_number()) return QString::fromStdString(g.dump());
  return std::nullopt;
}

// The number sheet's canonical form: trailing zeros of the fraction and a bare point dropped, then leading
// zeros before a digit.
QString canonical(QString v) {
  // Grouping goes first, so "1,250.50" ends as "1250.5". Zeros are trimmed only behind a point,
  // which leaves "100" whole while "100.00" becomes "100".
  v.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
  if (v.contains(QLatin1Char('.'))) {
    while (v.endsWith(QLatin1Char('0'))) v.chop(1);
    if (v.endsWith(QLatin1Char('.'))) v.chop(1);
  }
  // The lookahead keeps the last zero unless a digit follows: "007" becomes "7", "000" becomes "0"
  // and "0.5" stays as it is.
  static const QRegularExpression lead(QStringLiteral("^(-?)0+(?=\\d)"));
  v.replace(lead, QStringLiteral("\\1"));
  return v;
}

}  // namespace

KeyedListModelBase* VoucherPromptScreenState::barButtons() const { return barModel_; }

QString VoucherPromptScreenState::money(const QString& amount, bool signedText) {
  return OnbFmt::moneyText(amount, signedText);
}

// A measure_ function, when set, answers instead of the font metrics. A negative answer from it
// means the width is unknown; the two need methods pass that on as -1 and barFits then falls back
// to narrowBar.
double VoucherPromptScreenState::labelWidth(const QString& label, double size) const {
  if (measure_) return measure_(label, size);
  QFont font(QStringLiteral("Inter"));
  font.setBold(true);
  font.setPixelSize(1);
  font.setPointSizeF(size * textScale_);
  return QFontMetricsF(font).horizontalAdvance(label);
}

// Adds the fixed room around the label: a label 100 wide with an icon needs 100 + 29 + 32 = 161,
// with an arrow or spinner 100 + 28 + 32 = 160. Only the label's own width grows with the text
// scale.
double VoucherPromptScreenState::primaryNeed(const QString& label, bool icon, bool arrowOrSpinner) const {
  const double w = labelWidth(label, 16.5);
  if (w < 0) return -1;
  return w + (icon ? 29 : 0) + (arrowOrSpinner ? 28 : 0) + 32;
}

double VoucherPromptScreenState::secondaryNeed(const QString& label, bool icon) const {
  const double w = labelWidth(label, 15.5);
  if (w < 0) return -1;
  return w + (icon ? 26 : 0) + 32;
}

// The coarse rule for unmeasured labels: a screen under 360 wide, or a text scale above 19 / 16 =
// 1.1875, counts as narrow.
bool VoucherPromptScreenState::narrowBar() const { return screenWidth_ < 360 || 16 * textScale_ > 19; }

// Takes margins, gaps and fixed buttons off the width, then checks that the flexible buttons fit
// what is left. On a 390 wide screen two buttons have 390 - 32 - 10 = 348; a secondary needing 150
// leaves 198, so a primary needing 190 fits and one needing 210 does not. Width beyond 520 is not
// counted.
bool VoucherPromptScreenState::barFits(const std::vector<PromptBarButton>& row) const {
  for (const auto& b : row)
    if (b.need < 0) return !narrowBar();
  double left = std::min(screenWidth_, 520.0) - 32 - 10.0 * double(row.size() > 0 ? row.size() - 1 : 0);
  int free = 0;
  for (const auto& b : row) {
    if (b.primary || b.expand) {
      ++free;
      continue;
    }
    // A fixed button wider than 168 fails the row even when there is room to spare.
    if (b.need > 168) return false;
    left -= b.need;
  }
  if (free == 0) return left >= 0;
  // Flexible buttons get equal shares, so needs are compared one by one and not as a sum: with 300
  // left for two, needs of 170 and 100 fail because the share is 150.
  const double share = left / free;
  for (const auto& b : row)
    if ((b.primary || b.expand) && b.need > share) return false;
  return true;
}

// A requested total that is still open blocks sending. Fewer than two linked entries go by onPost,
// two or more by onSendEntries, and the matching callback must be set; postLabel splits on the
// same count.
bool VoucherPromptScreenState::canSend(const VoucherUnderstanding& r) const {
  if (requestedTotal() || !opening_) return false;
  return r.linked().size() < 2 ? static_cast<bool>(opening_->onPost) : static_cast<bool>(opening_->onSendEntries);
}

QString VoucherPromptScreenState::postLabel(const VoucherUnderstanding& r) const {
  return r.linked().size() < 2 ? QStringLiteral("Add to queue") : QStringLiteral("Add both to queue");
}

bool VoucherPromptScreenState::canEditBillTotal(const VoucherUnderstanding& r) const {
  const auto kind = r.kind();
  return kind && (*kind == QLatin1String("Sales") || *kind == QLatin1String("Purchase")) && !r.items().empty() &&
         grossText(r).has_value();
}

// Reads barShown_, which buildBar writes, so the answer follows the bar as last built. A question
// hides the total, except a fieldReview with a single option, the case in which the bar offers
// "Use these fields".
bool VoucherPromptScreenState::barTotalShown() const {
  if (stage_ != Stage::Review || !understanding_ || !barShown_) return false;
  const VoucherUnderstanding& r = *understanding_;
  if (const auto q = r.question(); q && !(q->baseId() == QLatin1String("fieldReview") && q->options.size() == 1))
    return false;
  if (r.question()) return grossText(r).has_value();
  return !stopped(r) && !r.items().empty() && grossText(r).has_value();
}

QString VoucherPromptScreenState::barTotalLabel() const {
  if (!understanding_) return {};
  const auto kind = understanding_->kind();
  if (!kind) return QStringLiteral("Total");
  if (*kind == QLatin1String("Credit Note") || *kind == QLatin1String("Debit Note")) return QStringLiteral("Note total");
  return QStringLiteral("Bill total");
}

QString VoucherPromptScreenState::barTotal() const {
  if (!understanding_) return {};
  const auto g = grossText(*understanding_);
  return g ? money(*g) : QString();
}

QString VoucherPromptScreenState::barWasTotal() const {
  return wasTotal_ ? QStringLiteral("was ") + money(*wasTotal_) : QString();
}

QString VoucherPromptScreenState::barTotalPending() const {
  const auto total = requestedTotal();
  return total ? QStringLiteral("Requested ") + money(*total) + QStringLiteral(" · not accepted yet") : QString();
}

// Drops the typed amount and leaves the bill's own total standing. submitBillTotal also ends here
// when the amount typed equals the present one.
void VoucherPromptScreenState::keepBillTotal() {
  detailDrafts_.remove(QStringLiteral("billTotal"));
  hideToast();
  saveDraft();
  refresh();
}

// Gives none when the total was accepted, was unchanged or the page has gone, otherwise the
// sentence to show. The typed amount is filed as a draft before the edit and removed only on
// success, so a refusal does not lose it.
QCoro::Task<std::optional<QString>> VoucherPromptScreenState::submitBillTotal(QString value) {
  if (busy_ || posting_ || !understanding_ || !canEditBillTotal(*understanding_))
    co_return std::optional<QString>(QStringLiteral("The total could not be checked. Your amount is kept; try again."));
  const QString gross = grossText(*understanding_).value_or(QString());
  // Both sides are made canonical, so "1,180.00" against a gross of "1180.0" counts as unchanged
  // and starts no edit.
  if (canonical(value) == canonical(gross)) {
    keepBillTotal();
    co_return std::nullopt;
  }
  detailDrafts_.insert(QStringLiteral("billTotal"), {{QStringLiteral("value"), value}});
  refresh();
  // Copied before the edit so that the check can tell a note the new reading added from one that
  // was already there.
  const QStringList notesBefore = understanding_->notes();
  // The check is handed to edit as a callback, so the reason it finds comes back through a shared
  // pointer that this coroutine reads after the wait.
  auto message = std::make_shared<std::optional<QString>>();
  VerifyCheck verify = [value, notesBefore, message](const VoucherUnderstanding& read) -> std::optional<QString> {
    const std::vector<VoucherUnderstanding> linked = read.linked();
    // With linked entries the total is judged on the first of them, otherwise on the reading
    // itself.
    const VoucherUnderstanding& r = linked.empty() ? read : linked.front();
    const Json& d = r.data();
    // Reasons are tried from the most exact to the most general: the price error, a new note, the
    // question asked, then a fixed sentence. The price error is read even before the totals are
    // compared, so a reading that carries one is refused whatever its gross.
    if (d.contains("priceError") && d["priceError"].is_string()) {
      QString text = json::toQString(d["priceError"]);
      static const QRegularExpression rupees(QStringLiteral("₹(-?\\d+(?:\\.\\d+)?)"));
      QString out;
      qsizetype at = 0;
      // Rewrites the rupee amounts inside the sentence with moneyText and copies the words between
      // them unchanged; `at` marks the end of the last amount, and the words after it are added
      // below.
      for (auto it = rupees.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at) + OnbFmt::moneyText(m.captured(1));
        at = m.capturedEnd();
      }
      *message = out + text.mid(at);
      return *message;
    }
    // A reply alone is not acceptance: the gross read back has to equal the amount typed.
    if (const auto g = grossText(r); g && canonical(*g) == canonical(value)) return std::nullopt;
    for (const QString& n : r.notes())
      if (!notesBefore.contains(n)) return *message = n;
    if (const auto q = r.question()) return *message = q->question;
    return *message = QStringLiteral("This total was not accepted. Check the items, GST, discount or charges.");
  };
  QPointer<ScreenState> self(this);
  auto job = edit(QStringLiteral("roundOff"), value, QStringLiteral("Bill total is now ") + money(value) + QStringLiteral("."),
                  QStringLiteral("totals"), {}, verify);
  const bool ok = co_await std::move(job);
  // The state may have been destroyed during the edit, so no member is used before this check.
  if (!ScreenState::stillShown(self)) co_return std::nullopt;
  auto* me = static_cast<VoucherPromptScreenState*>(self.data());
  if (!ok) {
    me->saveDraft();
    // The check's own reason comes before the general error, since it speaks of this amount; the
    // fixed sentence serves when neither was set.
    if (*message) co_return *message;
    if (me->error_) co_return me->error_;
    co_return std::optional<QString>(QStringLiteral("The total could not be checked. Your amount is kept; try again."));
  }
  me->detailDrafts_.remove(QStringLiteral("billTotal"));
  me->saveDraft();
  me->refresh();
  co_return std::nullopt;
}

// The old timer is cancelled first, or the previous toast's time-out would take the new one down
// early. A toast's own ms wins when above zero; otherwise it stays 12 seconds with an action and 5
// without.
void VoucherPromptScreenState::showToast(Toast toast) {
  toastTimer_.cancel();
  // Read before the toast is moved into toast_, after which the parameter's action can no longer
  // be relied on.
  const bool withAction = static_cast<bool>(toast.action);
  const std::chrono::milliseconds stay = toast.ms > 0 ? std::chrono::milliseconds(toast.ms) : withAction ? 12s : 5s;
  toast_ = std::move(toast);
  toastTimer_.start(stay, [this] {
    toast_.reset();
    refresh();
  });
  refresh();
}

void VoucherPromptScreenState::hideToast() {
  toastTimer_.cancel();
  if (!toast_) return;
  toast_.reset();
  refresh();
}

void VoucherPromptScreenState::toastUndo() {
  if (!toast_ || !toast_->action) return;
  // Copied out because hideToast destroys the toast that holds it; the action then runs with the
  // toast already gone, so it can show one of its own.
  const auto action = toast_->action;
  hideToast();
  wasNotes_.clear();
  action();
}

// Calls refresh only when the glow ends, 1.8 seconds on. Another row flashed meanwhile takes over
// the key and starts the time afresh, because the running timer is cancelled.
void VoucherPromptScreenState::flashRow(const QString& key) {
  flashTimer_.cancel();
  flashKey_ = glowPrefix_ + key;
  flashTimer_.start(1800ms, [this] {
    flashKey_.reset();
    refresh();
  });
}

void VoucherPromptScreenState::setScreenWidth(double w) {
  // The width feeds barFits, so a real change rebuilds the view, while a repeat of the same width
  // is dropped.
  if (qFuzzyCompare(w, screenWidth_)) return;
  screenWidth_ = w;
  refresh();
}

void VoucherPromptScreenState::setTextScale(double s) {
  if (qFuzzyCompare(s, textScale_)) return;
  textScale_ = s;
  refresh();
}

void VoucherPromptScreenState::setKeyboardOpen(bool open) {
  if (open == keyboardOpen_) return;
  keyboardOpen_ = open;
  refresh();
}

// The question's id is kept with the value, so a choice made for an earlier question does not
// enable Continue on the next one.
void VoucherPromptScreenState::pick(const QString& questionId, const QString& value) {
  picked_ = value;
  pickedFor_ = questionId;
  refresh();
}

void VoucherPromptScreenState::pickOnPage(const QString& questionId, const QString& value) {
  picks_.insert(questionId, value);
  refresh();
}

void VoucherPromptScreenState::setFreeText(const QString& text) {
  if (text == freeText_) return;
  freeText_ = text;
  question_->freeTextChanged();
  refresh();
}

void VoucherPromptScreenState::setAllOptions(bool on) {
  allOptions_ = on;
  refresh();
}

// Works out the row from the stage and state, clearing what the last build left below the bar
// first. The finished row goes both to the model and to barRow_, where tapBar looks a tapped key
// up, so a key added here needs its branch there.
void VoucherPromptScreenState::buildBar() {
  std::vector<PromptBarButton> row;
  barBelow_.clear();
  barBelowKey_.clear();
  barToBills_.clear();
  barOnAccount_.clear();
  barSettleError_.clear();
  barShown_ = true;
  // An icon suppresses the arrow. Arrow and spinner take the same room, so the need counts it
  // once, and a spinning button's need leaves its icon out.
  const auto primary = [&](QString key, QString label, bool enabled, QString icon = {}, bool arrow = true,
                           bool spinning = false) {
    PromptBarButton b{key, label, true, enabled, icon, arrow && icon.isEmpty(), spinning, true, -1};
    b.need = primaryNeed(label, !icon.isEmpty() && !spinning, spinning || b.arrow);
    return b;
  };
  // Without expand the button keeps its own width, limited to 168 in barFits; with it the button
  // takes a share as a primary does.
  const auto secondary = [&](QString key, QString label, bool enabled, QString icon = {}, bool expand = false) {
    PromptBarButton b{key, label, false, enabled, icon, false, false, expand, -1};
    b.need = secondaryNeed(label, !icon.isEmpty());
    return b;
  };
  const std::optional<VoucherUnderstanding>& u = understanding_;
  switch (stage_) {
    case Stage::Compose:
      // While listening, the voucher.prepare key ends the microphone instead of preparing: tapBar
      // tests listening again and stops the voice input.
      if (listening()) {
        const QString s = voice_->status();
        if (s == QLatin1String("finishing"))
          row.push_back(primary(QStringLiteral("voucher.prepare"), QStringLiteral("Finishing…"), false, QStringLiteral("check")));
        else
          row.push_back(primary(QStringLiteral("voucher.prepare"),
                                s == QLatin1String("preparing") ? QStringLiteral("Cancel mic") : QStringLiteral("Done"), true,
                                QStringLiteral("check")));
      } else if (!words_.isEmpty()) {
        row.push_back(secondary(QStringLiteral("voucher.speak"), QStringLiteral("Speak"), true, QStringLiteral("mic")));
        row.push_back(primary(QStringLiteral("voucher.prepare"), QStringLiteral("Prepare entry"), true));
      } else {
        row.push_back(primary(QStringLiteral("voucher.speak"), QStringLiteral("Speak"), true, QStringLiteral("mic")));
        barBelow_ = QStringLiteral("or type in the box above");
        barBelowKey_ = QStringLiteral("voucher.orType");
      }
      break;
    case Stage::Reading:
      row.push_back(secondary(QStringLiteral("voucher.stop"), slow_ ? QStringLiteral("Stop reading") : QStringLiteral("Stop"),
                              true, QStringLiteral("close"), true));
      break;
    case Stage::Review: {
      if (!u) break;
      const auto q = u->question();
      const bool onPage = !pageIds_.isEmpty();
      // The order of the cases in this stage matters, as the first match builds the whole bar: a
      // stopped reading, a bill plan, stock batches, an entry with nothing left to ask, a slow
      // wait, then the questions.
      if (stopped(*u)) {
        bool cancelling = false;
        for (const QString& n : u->notes())
          if (n.startsWith(QLatin1String("Cancelling")) || n.contains(QLatin1String("Change it in Tally"))) cancelling = true;
        if (hasDraft(*u)) {
          row.push_back(primary(QStringLiteral("voucher.changeWords"), QStringLiteral("Change my line"), true, {}, false));
          barBelow_ = QStringLiteral("Open Add Voucher");
          barBelowKey_ = QStringLiteral("voucher.addVoucher");
        } else {
          // Reached only without a draft. A note about cancelling or changing the entry in Tally
          // makes Done the main button, otherwise it is Add Voucher, enabled only when its
          // callback is set.
          if (cancelling)
            row.push_back(primary(QStringLiteral("voucher.done"), QStringLiteral("Done"), true, {}, false));
          else
            row.push_back(primary(QStringLiteral("voucher.addVoucher"), QStringLiteral("Open Add Voucher"),
                                  static_cast<bool>(opening_ && opening_->onContinueManually)));
          barBelow_ = QStringLiteral("Change my line");
          barBelowKey_ = QStringLiteral("voucher.changeWords");
        }
        break;
      }
      // A plan is taken up before the question is looked at, so settlement replaces the ordinary
      // question buttons. tapBar's Continue tests in the same order and has to stay in step.
      if (const auto plan = billPlan(*u)) {
        buildSettlementBar(*u, *plan, row);
        break;
      }
      if (const auto plans = stockBatchPlans(*u); !plans.empty()) {
        buildBatchBar(plans, row);
        break;
      }
      if (!q && !onPage) {
        const bool postable = u->postable();
        // With neither sending callback there is no queue to add to, and the main button only
        // closes the screen.
        const bool queues = opening_ && (opening_->onPost || opening_->onSendEntries);
        PromptBarButton tally = secondary(QStringLiteral("voucher.tally"), QStringLiteral("Tally preview"),
                                          postable && !busy_, QStringLiteral("eye"));
        PromptBarButton main =
            queues ? primary(QStringLiteral("voucher.send"), posting_ ? QStringLiteral("Saving") : postLabel(*u),
                             postable && canSend(*u) && !busy_, {}, true, posting_)
                   : primary(QStringLiteral("voucher.done"), QStringLiteral("Done"), true, {}, false);
        // Room is won in steps: first the shorter "Preview", then the arrow, which frees 28. If
        // the row is still too wide, the test after the switch stacks it.
        if (!barFits({tally, main})) {
          tally = secondary(QStringLiteral("voucher.tally"), QStringLiteral("Preview"), tally.enabled, QStringLiteral("eye"));
          if (!barFits({tally, main}) && queues) {
            main.arrow = false;
            main.need = primaryNeed(main.label, false, main.spinning);
          }
        }
        row.push_back(tally);
        row.push_back(main);
        if (u->status() == QLatin1String("ready") && !postable) {
          barBelow_ = QStringLiteral("Finish in Add Voucher");
          barBelowKey_ = QStringLiteral("voucher.finishManually");
        }
        break;
      }
      // A wait that has become slow leaves Stop alone on the bar; before that the usual buttons
      // stay, disabled while busy.
      if (busy_ && slow_) {
        row.push_back(secondary(QStringLiteral("voucher.stop"), QStringLiteral("Stop"), true, QStringLiteral("close"), true));
        break;
      }
      // The row stays empty and barShown_ goes false, which hides the bill total as well.
      if (q && !onPage && keyboardOpen_) {
        barShown_ = false;
        break;
      }
      if (q && !onPage && q->baseId() == QLatin1String("fieldReview") && q->options.size() == 1) {
        row.push_back(primary(QStringLiteral("voucher.confirmFields"), QStringLiteral("Use these fields"), !busy_, {}, true,
                              busy_));
        break;
      }
      // Undo takes the place of Back when both are possible, and the two share one key.
      if (undo_ || !asked_.isEmpty())
        row.push_back(secondary(QStringLiteral("voucher.questionBack"),
                                undo_ ? QStringLiteral("Undo the change") : QStringLiteral("Back"), !busy_,
                                QStringLiteral("back")));
      if (onPage) {
        row.push_back(secondary(QStringLiteral("voucher.skipPage"), QStringLiteral("Skip"), !busy_));
        row.push_back(primary(QStringLiteral("voucher.continue"), QStringLiteral("Continue"), !busy_, {}, true,
                              busy_ && sending_ == QStringLiteral("__page")));
      } else {
        // The question is present here: the case with neither question nor page has left above,
        // and a page took the other branch. Typed text counts only for a question that takes free
        // text and is not a search.
        const bool typed = !freeText_.trimmed().isEmpty() && !q->searchKind() && q->free();
        // Continue spins only when the value being sent is the one picked, so another answer under
        // way disables it without a spinner.
        const bool hasPick = picked_ && pickedFor_ == q->id;
        row.push_back(primary(QStringLiteral("voucher.continue"), QStringLiteral("Continue"),
                              !busy_ && (typed || hasPick), {}, true, busy_ && hasPick && sending_ == picked_));
      }
      break;
    }
    case Stage::Tally:
      // With phase_ set the page offers only the way back to the After stage; without it the entry
      // can still be changed or sent.
      if (!phase_) {
        row.push_back(secondary(QStringLiteral("voucher.edit"), QStringLiteral("Change"), true, QStringLiteral("back")));
        const bool queues = opening_ && (opening_->onPost || opening_->onSendEntries);
        if (queues && u)
          row.push_back(primary(QStringLiteral("voucher.send"), posting_ ? QStringLiteral("Saving") : postLabel(*u),
                                u->postable() && canSend(*u) && !busy_, {}, true, posting_));
        else
          row.push_back(primary(QStringLiteral("voucher.done"), QStringLiteral("Done"), true, {}, false));
      } else {
        row.push_back(primary(QStringLiteral("voucher.backToDone"), QStringLiteral("Back"), true, {}, false));
      }
      break;
    case Stage::After:
      row.push_back(primary(QStringLiteral("voucher.new"), QStringLiteral("New entry"), true, QStringLiteral("plus")));
      break;
  }
  // Judged on the finished row, after any shortening; a single button is never stacked.
  barStacked_ = row.size() >= 2 && !barFits(row);
  barRow_ = row;
  barModel_->setRows(row);
}

// Changing the words moves only the stage, so the understanding is kept. The manual route hands
// over both the understanding and the words.
void VoucherPromptScreenState::tapBelow() {
  if (!understanding_) return;
  if (barBelowKey_ == QLatin1String("voucher.changeWords")) {
    if (settling_) return;
    stage_ = Stage::Compose;
    refresh();
  } else if ((barBelowKey_ == QLatin1String("voucher.addVoucher") && !settling_) ||
             barBelowKey_ == QLatin1String("voucher.finishManually")) {
    if (opening_ && opening_->onContinueManually) opening_->onContinueManually(*understanding_, words_);
  }
}

// The key is looked up in the row last built, so a tap for a button that has since gone, is
// disabled or is spinning does nothing.
void VoucherPromptScreenState::tapBar(const QString& key) {
  if (settling_) return;
  const PromptBarButton* button = nullptr;
  for (const auto& b : barRow_)
    if (b.key == key) button = &b;
  if (!button || !button->enabled || button->spinning) return;
  if (key == QLatin1String("voucher.prepare")) {
    if (listening()) {
      launchAndLog(voice_->stop(), kActionBarPrefix);
      return;
    }
    prepareEntry();
  } else if (key == QLatin1String("voucher.speak")) {
    speak();
  } else if (key == QLatin1String("voucher.stop")) {
    stopReading();
  } else if (key == QLatin1String("voucher.changeWords")) {
    stage_ = Stage::Compose;
    refresh();
  } else if (key == QLatin1String("voucher.addVoucher")) {
    if (opening_ && opening_->onContinueManually && understanding_) opening_->onContinueManually(*understanding_, words_);
  } else if (key == QLatin1String("voucher.done")) {
    closeScreen();
  } else if (key == QLatin1String("voucher.tally") || key == QLatin1String("voucher.preview")) {
    goToTally();
  } else if (key == QLatin1String("voucher.edit")) {
    stage_ = Stage::Review;
    refresh();
  } else if (key == QLatin1String("voucher.backToDone")) {
    stage_ = Stage::After;
    refresh();
  } else if (key == QLatin1String("voucher.send")) {
    post();
  } else if (key == QLatin1String("voucher.new")) {
    newEntry();
  } else if (key == QLatin1String("voucher.questionBack")) {
    back();
  } else if (key == QLatin1String("voucher.confirmFields")) {
    // The question is read again at the tap and may be gone; the first option is sent as the
    // answer.
    if (const auto q = understanding_ ? understanding_->question() : std::nullopt; q && !q->options.empty())
      answer(q->id, q->options.front().value, true, QStringLiteral("Fields checked"));
  } else if (key == QLatin1String("voucher.continue")) {
    // Keeps buildBar's order, bill plan, then stock batches, then question, so that Continue acts
    // on what the bar was built for.
    if (understanding_ && billPlan(*understanding_))
      answer(billAnswerPrefix(understanding_) + QStringLiteral("bill"), QStringLiteral("Settle"), false);
    else if (const auto plans = understanding_ ? stockBatchPlans(*understanding_) : std::vector<Json>(); !plans.empty())
      launchAndLog(confirmStockBatches(plans), QStringLiteral("[PROMPT] "));
    else
      question_->continueTapped();
  } else if (key == QLatin1String("stockBatches.retry")) {
    launchAndLog(readStockBatches(), QStringLiteral("[PROMPT] "));
  } else if (key == QLatin1String("settlement.retry")) {
    // Sends the same draft through changeBillDraft again, and does nothing unless both the draft
    // and what it was made for are still held.
    if (billDraft_ && billDraftFor_) changeBillDraft(*billDraft_, *billDraftFor_);
  } else if (key == QLatin1String("voucher.skipPage")) {
    question_->skipPage();
  }
}
