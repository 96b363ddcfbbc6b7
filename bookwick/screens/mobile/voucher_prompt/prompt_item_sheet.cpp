/*
 * Runs one edit of a bill line at a time and hands the outcome to the coroutine that opened it.
 * openItem loads the setup into the fields and suspends on a wait; use, remove and close go
 * through finish, which answers that wait. Typing and picking lead to changedNow, which either
 * clears the preview or starts a delayed request for a new one, numbered by previewSeq_ so that an
 * outdated reply can be told apart. After a change of state tellChanges compares the shown values
 * with those last told and signals the groups that differ.
 */
#include "screens/mobile/voucher_prompt/prompt_item_sheet.h"

#include "core/async.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"

#include <chrono>

namespace {

QString cleaned(const QString& text) { return QString(text).remove(QLatin1Char(',')).trimmed(); }

// The cleaned text read as a number, or none.
std::optional<double> numberOf(const QString& text) {
  bool ok = false;
  const double v = cleaned(text).toDouble(&ok);
  return ok ? std::optional(v) : std::nullopt;
}

}  // namespace

PromptItemSheet::PromptItemSheet(QObject* parent) : QObject(parent) {}

PromptItemSheet::~PromptItemSheet() = default;

QCoro::Task<std::optional<PromptItemEdit>> PromptItemSheet::openItem(PromptItemSetup setup) {
  // An item still open is dismissed first, so its waiting caller gets none instead of hanging.
  finish(std::nullopt);
  setup_ = std::move(setup);
  qty_ = PromptSheets::trimZeros(setup_.quantity);
  rate_ = PromptSheets::trimZeros(setup_.rate);
  pickedGuid_.reset();
  pickedName_.reset();
  working_ = false;
  previewLine_.reset();
  previewTotal_.reset();
  // The local pointer keeps the wait alive until its value is read, since finish empties pending_
  // before answering.
  auto pending = waits_.make();
  pending_ = pending;
  open_ = true;
  tellChanges();
  co_await *pending;
  co_return pending->value();
}

void PromptItemSheet::finish(std::optional<PromptItemEdit> result) {
  previewTimer_.cancel();
  // When the sheet was already closed nothing is signalled here, so openItem tells its changes
  // once, with the new setup in place.
  const bool was = open_;
  open_ = false;
  working_ = false;
  ++previewSeq_;  // a preview that lands after the close changes nothing
  if (pending_) std::exchange(pending_, {})->answer(std::move(result));
  if (was) tellChanges();
}

// Compares by value, not by spelling: against a start of "10.00" the text "10" is no change, while
// "1,200" gives "1200". With an empty or unreadable start, a readable number above 0 counts as a
// change.
std::optional<QString> PromptItemSheet::changedValue(const QString& text, const std::optional<QString>& start) {
  const QString t = cleaned(text);
  const auto v = numberOf(t);
  if (!v || *v <= 0) return std::nullopt;
  const QString s = PromptSheets::trimZeros(start);
  const auto old = s.isEmpty() ? std::nullopt : numberOf(s);
  if (old && *old == *v) return std::nullopt;
  return t;
}

// A field that cannot be used is left out rather than failing the whole edit: a new quantity
// beside a rate of "0" still gives an edit holding the quantity. Hence canUse and changedNow also
// ask bad().
std::optional<PromptItemEdit> PromptItemSheet::edit() const {
  if (!open_) return std::nullopt;
  const auto q = setup_.valueOnly ? std::nullopt : changedValue(qty_, setup_.quantity);
  const auto r = changedValue(rate_, setup_.rate);
  if (!q && !r && !pickedGuid_) return std::nullopt;
  return PromptItemEdit{pickedGuid_, pickedName_, q, r, false};
}

bool PromptItemSheet::bad() const {
  const auto unusable = [](const QString& text) {
    // An emptied field means "leave as it was", so it does not block saving the other changes.
    if (cleaned(text).isEmpty()) return false;
    const auto v = numberOf(text);
    return !v || *v <= 0;
  };
  return (!setup_.valueOnly && unusable(qty_)) || unusable(rate_);
}

void PromptItemSheet::setQuantity(const QString& text) {
  if (text == qty_) return;
  qty_ = text;
  changedNow();
}

void PromptItemSheet::setRate(const QString& text) {
  if (text == rate_) return;
  rate_ = text;
  changedNow();
}

// Shared by typing and picking. Cancelling the timer first means the preview is asked 350 ms after
// the last change, not once per keystroke.
void PromptItemSheet::changedNow() {
  previewTimer_.cancel();
  const auto e = edit();
  if (e && !bad() && setup_.asks) {
    // Set before the delay, so figures of the previous edit disappear at once instead of standing
    // beside the new numbers.
    working_ = true;
    const int seq = ++previewSeq_;
    QPointer<PromptItemSheet> self(this);
    previewTimer_.start(std::chrono::milliseconds(350), [self, seq, e = *e] {
      if (!self) return;
      // The coroutine takes its values as parameters, which are copied into its frame; captures
      // would die with the lambda object at the first suspension.
      launchAndLog([](QPointer<PromptItemSheet> s, int seq, PromptItemEdit e) -> QCoro::Task<void> {
        std::optional<PromptItemPreview> got;
        bool failed = false;
        try {
          // Held here for the call: the next item opened replaces the setup while this one is read.
          const std::shared_ptr<PromptItemAsks> asks = s->setup_.asks;
          auto job = asks->preview(e);
          got = co_await std::move(job);
        } catch (...) {
          // A failed preview does not block saving; it ends as "unknown", the same as a reply
          // without figures.
          failed = true;
        }
        // The sheet may have been destroyed, closed or edited again during the call; the pointer
        // has to be tested before the members.
        if (!s || !s->open_ || s->previewSeq_ != seq) co_return;
        s->previewLine_ = failed || !got ? std::nullopt : got->line;
        s->previewTotal_ = failed || !got ? std::nullopt : got->total;
        s->working_ = false;
        s->tellChanges();
      }(self, seq, e), QStringLiteral("[PROMPT] "));
    });
  } else {
    previewLine_.reset();
    previewTotal_.reset();
    working_ = false;
  }
  tellChanges();
}

void PromptItemSheet::tellChanges() {
  const auto tell = [this](QVariantList& told, QVariantList now, void (PromptItemSheet::*signal)()) {
    if (told == now) return;
    // Stored before the signal, so a handler that leads back here finds the values already told.
    told = std::move(now);
    Q_EMIT(this->*signal)();
  };
  // These lists must hold the properties declared with the matching NOTIFY signal; a value missing
  // here could change without QML hearing of it.
  tell(toldItem_, {open_, name(), was(), valueOnly(), unit(), rateLabel(), gstLine(), canRemove(), tiedNote()},
       &PromptItemSheet::itemChanged);
  tell(toldFields_, {qty_, rate_}, &PromptItemSheet::fieldsChanged);
  tell(toldFigures_, {figures(), lineLabel(), lineFigure(), lineWas(), totalFigure(), totalWas(), useLabel(), canUse()},
       &PromptItemSheet::figuresChanged);
}

QString PromptItemSheet::name() const {
  if (!open_) return {};
  return pickedName_.value_or(setup_.name.value_or(QStringLiteral("Choose the item")));
}

QString PromptItemSheet::was() const {
  return open_ && pickedGuid_ && setup_.name ? QStringLiteral("was ") + *setup_.name : QString();
}

QString PromptItemSheet::rateLabel() const {
  if (setup_.valueOnly) return setup_.inclusive ? QStringLiteral("Value incl. GST") : QStringLiteral("Value before GST");
  return setup_.inclusive ? QStringLiteral("Rate incl. GST") : QStringLiteral("Rate before GST");
}

// The order matters: no edit outranks a running request, and a preview is recognised by its line
// figure alone, so the total may still be missing.
QString PromptItemSheet::figures() const {
  if (!edit()) return QStringLiteral("none");
  if (working_) return QStringLiteral("working");
  return previewLine_ ? QStringLiteral("preview") : QStringLiteral("unknown");
}

QString PromptItemSheet::lineLabel() const {
  const QString f = figures();
  if (f == QLatin1String("working")) return QStringLiteral("Working out the new line…");
  if (f == QLatin1String("unknown")) return QStringLiteral("Velmora works out the new line when you save.");
  if (f == QLatin1String("preview")) return QStringLiteral("This line becomes");
  return setup_.inclusive ? QStringLiteral("Line before GST") : QStringLiteral("This line");
}

// Without an edit the original amount stands; while working or unknown it is blank, so the old
// amount is not taken for the new one.
QString PromptItemSheet::lineFigure() const {
  const QString f = figures();
  if (f == QLatin1String("preview")) return OnbFmt::moneyText(*previewLine_);
  if (f == QLatin1String("none") && setup_.line) return OnbFmt::moneyText(*setup_.line);
  return {};
}

QString PromptItemSheet::lineWas() const {
  return figures() == QLatin1String("preview") && setup_.line ? QStringLiteral("was ") + OnbFmt::moneyText(*setup_.line)
                                                               : QString();
}

QString PromptItemSheet::totalFigure() const {
  return figures() == QLatin1String("preview") && previewTotal_ ? OnbFmt::moneyText(*previewTotal_) : QString();
}

QString PromptItemSheet::totalWas() const {
  return !totalFigure().isEmpty() && setup_.total ? QStringLiteral("was ") + OnbFmt::moneyText(*setup_.total) : QString();
}

QString PromptItemSheet::gstLine() const {
  if (!open_) return {};
  return setup_.gst + (setup_.godown ? QStringLiteral(" · from ") + *setup_.godown : QString());
}

QString PromptItemSheet::useLabel() const {
  // Asked before edit(), because a lone rate of "0" gives no edit and would otherwise read as
  // "Nothing changed".
  if (bad()) return QStringLiteral("Type a number above 0");
  if (!edit()) return QStringLiteral("Nothing changed");
  return QStringLiteral("Save the item");
}

// Does not wait for a running preview: canUse looks at the fields, and finish makes the late reply
// void.
void PromptItemSheet::use() {
  if (!canUse()) return;
  finish(edit());
}

void PromptItemSheet::remove() {
  if (!canRemove()) return;
  // Numbers typed and an item picked before removal are dropped; the result carries the remove
  // flag alone.
  finish(PromptItemEdit{std::nullopt, std::nullopt, std::nullopt, std::nullopt, true});
}

void PromptItemSheet::close() {
  if (open_) finish(std::nullopt);
}

void PromptItemSheet::changeItem() {
  if (!open_ || !setup_.asks) return;
  launchAndLog([](QPointer<PromptItemSheet> self) -> QCoro::Task<void> {
    // Owned by the coroutine, since the setup holding it can be replaced while the picker is open.
    const std::shared_ptr<PromptItemAsks> asks = self->setup_.asks;
    auto job = asks->pick();
    const auto picked = co_await std::move(job);
    // A cancelled picker leaves an earlier pick and its preview untouched.
    if (!self || !self->open_ || !picked) co_return;
    self->pickedGuid_ = picked->first;
    self->pickedName_ = picked->second;
    self->changedNow();
  }(this), QStringLiteral("[PROMPT] "));
}
