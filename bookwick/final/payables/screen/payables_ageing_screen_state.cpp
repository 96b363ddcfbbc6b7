/*
 * Drives the payables ageing page: it holds the selection, reads the reply, builds the rows, and
 * turns taps into a new read, a rebuild or another page. Actions that change the selection go
 * through load(), while those that change only the view alter the flags, details or matrix state
 * and call rebuild(). Each build works from the stored reply and may reset the view state, remake
 * the text measure or prepare the reply again. Sideways scrolling runs both ways: the view reports
 * its offset, and this state asks for a new one by signal once the rows are out.
 */
#include "final/payables/screen/payables_ageing_screen_state.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_info_sheet.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "kits/base/dialog_host.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/base/app_typography.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <cmath>

namespace pv = payables_view;
namespace pp = payables_pages;
namespace pc = payables_columns;
namespace pdet = payables_details;
namespace pw = payables_words;

namespace {


// Text measured in the report styles at the app's text scale, as the matrix draws it; each style's metrics are
// made once.
class FontMeasure : public pc::TextMeasure {
 public:
  // Font metrics need a running GUI application. Without one the list stays empty and measure()
  // falls back to an estimate. The styles must be listed in the order of pc::Style, because its
  // value is used as the index.
  explicit FontMeasure(double scale) : scale_(scale) {
    gui_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (!gui_) return;
    for (const OnbStyle& s : {OnbText::reportChart(false), OnbText::reportName(false), OnbText::reportMetric(false),
                              OnbText::reportExact(false), OnbText::reportSection(false)})
      metrics_.emplace_back(AppTypography::textStyle(s, scale_).font);
  }
  QSizeF measure(const QString& text, pc::Style style, double lineHeight, std::optional<double> maxWidth) const override {
    if (!gui_) {
      // Estimates 7 points a character. At scale 1 and a line height of 1, 20 characters in a
      // width of 100 come to 140, so two lines, 100 wide and 28 high.
      const double w = text.size() * 7.0 * scale_;
      const double lines = maxWidth && *maxWidth > 0 ? std::max(1.0, std::ceil(w / *maxWidth)) : 1.0;
      return {std::min(w, maxWidth.value_or(w)), lines * 14 * scale_ * lineHeight};
    }
    const QFontMetricsF& m = metrics_[size_t(style)];
    const auto width = [&](QStringView t) {
      // Each character's advance once per style: a page of new texts is summed, not shaped.
      QHash<char16_t, double>& own = advances_[size_t(style)];
      double w = 0;
      for (const QChar c : t) {
        auto it = own.constFind(c.unicode());
        // The zero-width space is a break chance and must add nothing, whatever advance the font
        // reports for it.
        if (it == own.constEnd()) it = own.insert(c.unicode(), c.unicode() == 0x200B ? 0.0 : m.horizontalAdvance(c));
        w += *it;
      }
      return w;
    };
    // One line when it fits, without laying it out.
    if (!text.contains(u'\n')) {
      const double advance = width(text);
      // A summed advance can miss kerning by a point or two: a text that close to the limit is counted as wrapping.
      if (!maxWidth || advance <= *maxWidth - 2) return {advance, m.height() * lineHeight};
    }
    // Wrapped as the view wraps: at blanks and break chances, a word longer than the line broken anywhere. The
    // words' advances, not a text layout: a page of long names measures in a frame.
    const double limit = maxWidth.value_or(1e9);
    const double blank = width(u" ");
    double widest = 0, line = 0;
    int lines = 0;
    for (const QString& paragraph : text.split(u'\n')) {
      ++lines;
      line = 0;
      qsizetype start = 0;
      for (qsizetype i = 0; i <= paragraph.size(); ++i) {
        const bool end = i == paragraph.size();
        if (!end && paragraph[i] != u' ' && paragraph[i] != QChar(0x200B)) continue;
        // The slice includes the blank or break character that ends the word, so blanks count
        // towards the line's width. The last word of a paragraph has no such character.
        const double word = width(QStringView(paragraph).mid(start, i - start + (end ? 0 : 1)));
        // Keeps the same margin of 2 as the one-line test. With a limit of 100, words of 50 and 49
        // come to 99, which is over 98, so they take two lines.
        if (line > 0 && line + word > limit - 2) {
          widest = std::max(widest, line);
          ++lines;
          line = 0;
        }
        if (word > limit) {
          // A word of 250 in a limit of 100 makes 3 parts: two lines are added, and the last part
          // leaves 50 on the line for the next word to follow.
          const int parts = int(std::ceil(word / limit));
          lines += parts - 1;
          widest = limit;
          line = word - (parts - 1) * limit;
        } else {
          line += word;
        }
        start = i + 1;
      }
      widest = std::max(widest, line);
    }
    if (text.endsWith(u' ')) widest = std::max(0.0, widest - blank);
    return {std::min(widest, limit), lines * m.height() * lineHeight};
  }

 private:
  double scale_;
  bool gui_ = false;
  std::vector<QFontMetricsF> metrics_;  // in the order of pc::Style
  // One table for each style, sharing the index of metrics_. Mutable because measure() is const
  // yet fills them as new characters turn up.
  mutable QHash<char16_t, double> advances_[5];
};

}  // namespace

PayablesAgeingScreenState::PayablesAgeingScreenState(QObject* parent) : PayablesReportState(parent) {}
PayablesAgeingScreenState::~PayablesAgeingScreenState() = default;

void PayablesAgeingScreenState::take(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.date = asOnOf(p);
  in_.ledger = optionalText(p, "ledgerGuid");
  in_.name = optionalText(p, "supplier");
  // A supplier name means nothing without its ledger, so it is dropped and the page covers all
  // suppliers.
  if (!in_.ledger) in_.name.reset();
  in_.method = optionalText(p, "method");
  in_.clock = optionalText(p, "clock");
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
  call_ = routeOf(p);
}

QStringList PayablesAgeingScreenState::compared() const {
  // The "=" keeps an absent value apart from an empty one: absent gives "", present but empty
  // gives "=". The supplier's name is left out of the list, so a new name alone does not count as
  // another selection.
  const auto opt = [](const std::optional<QString>& v) { return v ? u'=' + *v : QString(); };
  return {in_.companyGuid, opt(in_.ledger), in_.date, opt(in_.method), opt(in_.clock)};
}

void PayablesAgeingScreenState::setInputs(const QVariantMap& p) {
  // Passed on as a function, so that the helper decides when the new properties are taken. A false
  // result ends here without a read.
  const auto taken = [&] {
    take(p);
    return compared();
  };
  if (!takeChangedInputs(in_, given_, taken)) return;
  flags_.reconcileOpen = false;
  load();
}

void PayablesAgeingScreenState::open(const QVariantMap& p) {
  take(p);
  // Remembers what the opener gave, apart from in_, which the user's own choices change later.
  given_ = compared();
  setShown(true);
  const Json initial = initialAnswerOf(p);
  // An answer handed over by the opener is shown without a read, but not when a method or clock is
  // named, because then that choice has to be asked for.
  if (initial.is_object() && !in_.method && !in_.clock) showReply(initial);
  else load();
}

payables_api::PayablesRequest PayablesAgeingScreenState::request() const {
  payables_api::PayablesRequest r;
  r.asOn = in_.date;
  r.companyGuid = in_.companyGuid;
  r.ledgerGuid = in_.ledger;
  r.method = in_.method;
  r.clock = in_.clock;
  return r;
}

QString PayablesAgeingScreenState::listKey() const {
  return QStringLiteral("payables-ageing-") + in_.ledger.value_or(QString()) + u'-' + in_.date;
}

pc::Scroll PayablesAgeingScreenState::scroll() const {
  pc::Scroll s;
  if (matrixShown_) s.offset = bandOffset_;
  // A strip of 600 in an area of 240 can scroll by 360; a strip narrower than its area gives 0,
  // not a negative limit.
  s.maxOffset = std::max(0.0, bandStripWidth() - geometry_.bandAreaWidth);
  return s;
}

void PayablesAgeingScreenState::setBandOffset(double offset) {
  // An unchanged offset stops here, so a view that echoes the value back does not set off another
  // signal.
  if (offset == bandOffset_) return;
  bandOffset_ = offset;
  Q_EMIT bandOffsetChanged();
  // Scrolling comes in many small steps, so the rows are rebuilt only when the column code says
  // that this offset calls for it.
  if (matrixShown_ && pc::scrolled(matrix_, bandCount_, offset)) rebuild();
}

pv::Built PayablesAgeingScreenState::build() {
  const Json& reply = reply_ ? *reply_ : Json();
  const bool ready = answer_ == pp::Answer::Ready && reply_;
  if (ready) {
    // A new date, method or clock starts the views afresh; a reload of the same selection keeps them.
    const QString key = pp::viewKey(in_, reply);
    // Runs before the page is built, so searches and opened lists from an earlier selection do not
    // carry over. The singleBand setting is saved around the reset and survives it.
    if (key != viewKey_) {
      viewKey_ = key;
      details_ = {};
      const bool single = matrix_.singleBand;
      matrix_ = {};
      matrix_.singleBand = single;
      bandOffset_ = 0;
    }
  }
  pc::textScaleChanged(matrix_, scroll(), layout_.textScale);
  // The cache is built on the font measure it refers to, so both are replaced together whenever
  // the text scale changes.
  if (!measure_ || measureScale_ != layout_.textScale) {
    measureScale_ = layout_.textScale;
    fontMeasure_ = std::make_unique<FontMeasure>(measureScale_);
    measure_ = std::make_unique<pc::CachedMeasure>(*fontMeasure_);
  }
  pv::Layout layout = layout_;
  // The page is laid out 32 narrower than the view: 360 leaves 328, and anything under 32 leaves
  // 0.
  layout.width = std::max(0.0, layout_.width - 32);
  // Preparing is done once for each reply epoch. Rebuilds after a search or a scroll reuse the
  // result.
  if (ready && preparedEpoch_ != replyEpoch_) {
    prepared_ = pp::prepare(reply);
    preparedEpoch_ = replyEpoch_;
  }
  // Hands the page pointers to this object's matrix state and measure. The geometry starts empty
  // and is read back from `m` after the call.
  pp::MatrixView m{&matrix_, measure_.get(), layout.width, {}, ready ? &prepared_ : nullptr};
  pv::Built b = pp::ageingPage(in_, answer_, reply, flags_, details_, m, layout);
  const bool wasShown = matrixShown_;
  matrixShown_ = b.firstOf(QStringLiteral("matrixRow")) != nullptr || b.firstOf(QStringLiteral("matrixHead")) != nullptr;
  // Zero while no answer is ready, so a band count from an earlier reply is not used for shifting.
  bandCount_ = ready ? int(prepared_.columns.bandKeys.size()) : 0;
  if (matrixShown_) {
    // Must be stored before scroll() is called below, since the limit is worked out from this
    // geometry.
    geometry_ = m.geometry;
    Q_EMIT tableChanged();
    // A matrix that has just appeared starts at its left edge; one that was already shown keeps
    // its offset.
    if (!wasShown) bandOffset_ = 0;
    if (const std::optional<double> to = pc::afterLayout(matrix_, scroll())) {
      QPointer<PayablesAgeingScreenState> self(this);
      const double offset = *to;
      // Queued because the rows of this build have not been returned yet. The page may be gone or
      // the matrix hidden by the time it runs, so both are tested again.
      QMetaObject::invokeMethod(this, [self, offset] {
        if (self && self->isShown() && self->matrixShown_) Q_EMIT self->scrollRequested(offset, false);
      }, Qt::QueuedConnection);
    }
  }
  return b;
}

// Points into the stored reply, so the result must be used before another reply replaces it. The
// first row with this ledger wins, and null means no reply or no such row.
const Json* PayablesAgeingScreenState::exportRow(const QString& ledgerGuid) const {
  if (!reply_) return nullptr;
  const Json& rows = pw::at(pw::at(*reply_, "ageing"), "export_rows");
  if (rows.is_array())
    for (const Json& r : rows)
      if (r.is_object() && json::valueText(pw::at(r, "ledger_guid")) == ledgerGuid) return &r;
  return nullptr;
}

void PayablesAgeingScreenState::edit(const QString& key, const QString& text) {
  if (key == u"payables-details-search") details_.search = text;
  else if (key == u"payables-columns-search") matrix_.search = text;
  else return;
  rebuild();
}

void PayablesAgeingScreenState::act(const QString& name, const QString& arg) {
  if (name == u"retry") {
    load();
  } else if (name == u"supplier") {
    launchAndLog(chooseSupplier(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"date") {
    launchAndLog(chooseDate(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"all") {
    // Clears the name with the ledger, keeping the pair together as take() does. The date, method
    // and clock stay as chosen.
    in_.ledger.reset();
    in_.name.reset();
    load();
  } else if (name == u"clock") {
    // An absent clock differs from both keys.
    if (in_.clock == arg) return;
    in_.clock = arg;
    load();
  } else if (name == u"view") {
    // "bands" clears both flags, "rows" sets both, and any other value sets the columns alone.
    flags_.columns = arg != u"bands";
    flags_.rows = arg == u"rows";
    rebuild();
  } else if (name == u"reconcile") {
    flags_.reconcileOpen = !flags_.reconcileOpen;
    rebuild();
  } else if (name == u"info") {
    if (reply_) launchAndLog(showPayablesInfo(dialogs(), *reply_), QStringLiteral("[PAYABLES] "));
  } else if (name == u"inFavour") {
    launchAndLog(showInFavour(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"band") {
    openBand(arg);
  } else if (name == u"openSupplier") {
    // The row is looked up again by ledger at the time of the tap, so a ledger no longer in the
    // reply opens nothing.
    if (const Json* row = exportRow(arg); row && reply_) openSupplier(*row, pp::replyMethodKey(*reply_), pp::replyClockKey(*reply_));
  } else if (name == u"supplierBand") {
    // The argument is the ledger, a line break and the band. Without a break `cut` is -1 and the
    // action is dropped.
    const qsizetype cut = arg.indexOf(u'\n');
    if (const Json* row = exportRow(arg.left(cut)); row && cut >= 0) openSupplierBand(*row, arg.mid(cut + 1));
  } else if (name == u"detailsMore") {
    pdet::showMore(details_);
    rebuild();
  } else if (name == u"detailsNil") {
    pdet::toggleNil(details_);
    rebuild();
  } else if (name == u"detailsNilMore") {
    pdet::showMoreNil(details_);
    rebuild();
  } else if (name == u"columnsMore") {
    pc::showMore(matrix_);
    rebuild();
  } else if (name == u"columnsOthers") {
    pc::toggleOthers(matrix_);
    rebuild();
  } else if (name == u"columnsNil") {
    pc::toggleNil(matrix_);
    rebuild();
  } else if (name == u"columnsNilMore") {
    pc::showMoreNil(matrix_);
    rebuild();
  } else if (name == u"money") {
    // Works with the scroll position from before the change, and gives back the band to hold at
    // the left. None means there is nothing to rebuild.
    const std::optional<int> keep = pc::changeMoney(matrix_, scroll(), arg == u"full");
    if (!keep) return;
    rebuild();
    // After the frame: the same band at the left under the new column width.
    QPointer<PayablesAgeingScreenState> self(this);
    const int band = *keep;
    QMetaObject::invokeMethod(this, [self, band] {
      if (!self || !self->isShown() || !self->matrixShown_) return;
      if (const std::optional<double> to = pc::keepBand(self->matrix_, self->scroll(), band)) Q_EMIT self->scrollRequested(*to, false);
    }, Qt::QueuedConnection);
  } else if (name == u"shift") {
    const std::optional<double> to = pc::shift(matrix_, bandCount_, scroll(), arg.toInt());
    // A single-band view changes its band by a rebuild; otherwise the table is asked to scroll, if
    // a target was found.
    if (matrix_.singleBand) rebuild();
    else if (to) Q_EMIT scrollRequested(*to, true);
  }
}

void PayablesAgeingScreenState::openBand(const QString& band) {
  if (!reply_) return;
  const Json totals = pw::payablesMap(pw::at(pw::payablesMap(pw::at(*reply_, "ageing")), "totals"));
  // Read from the reply, as in_ may hold neither a method nor a clock; the next page then follows
  // the figures on screen.
  const QString method = pp::replyMethodKey(*reply_), clock = pp::replyClockKey(*reply_);
  // A band without words of its own is shown by its key.
  const QString words = pp::bandWordsOf(totals, clock == u"due_date").value(band, band);
  QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid}, {QStringLiteral("companyName"), in_.companyName},
                {QStringLiteral("asOn"), in_.date}, {QStringLiteral("band"), band}, {QStringLiteral("words"), words},
                {QStringLiteral("method"), method}, {QStringLiteral("clock"), clock}, {QStringLiteral("rpc"), QVariant::fromValue(call_)}};
  // With all suppliers shown, a band leads to its list of suppliers, along with every band choice
  // so that the list can offer them. With one supplier chosen it goes straight to the entries.
  if (!in_.ledger) {
    Json bands = Json::array();
    for (const payables_bands::BandChoice& c : payables_bands::bandChoices(totals, clock == u"due_date"))
      bands.push_back(Json{{"band", json::toStd(c.band)},
                           {"creditDaysLine", c.creditDaysLine ? Json(json::toStd(*c.creditDaysLine)) : Json()},
                           {"words", json::toStd(c.words)}});
    p.insert(QStringLiteral("bands"), QString::fromUtf8(json::dump(bands)));
    services_->push(ScreenIds::payablesBandSuppliers, p);
    return;
  }
  p.insert(QStringLiteral("ledgerGuid"), *in_.ledger);
  p.insert(QStringLiteral("supplier"), in_.name.value_or(QString()));
  p.insert(QStringLiteral("showSupplierAgeing"), false);
  p.insert(QStringLiteral("settled"), false);
  services_->push(ScreenIds::payablesEntries, p);
}

// Unlike openBand(), the ledger and supplier come from the tapped row rather than from in_, and
// showSupplierAgeing is true.
void PayablesAgeingScreenState::openSupplierBand(const Json& row, const QString& band) {
  if (!reply_) return;
  const Json totals = pw::payablesMap(pw::at(pw::payablesMap(pw::at(*reply_, "ageing")), "totals"));
  const QString clock = pp::replyClockKey(*reply_);
  services_->push(ScreenIds::payablesEntries,
                  {{QStringLiteral("companyGuid"), in_.companyGuid},
                   {QStringLiteral("companyName"), in_.companyName},
                   {QStringLiteral("asOn"), in_.date},
                   {QStringLiteral("band"), band},
                   {QStringLiteral("ledgerGuid"), json::valueText(pw::at(row, "ledger_guid"))},
                   {QStringLiteral("supplier"), json::valueText(pw::at(row, "supplier"))},
                   {QStringLiteral("words"), pp::bandWordsOf(totals, clock == u"due_date").value(band, band)},
                   {QStringLiteral("method"), pp::replyMethodKey(*reply_)},
                   {QStringLiteral("clock"), clock},
                   {QStringLiteral("rpc"), QVariant::fromValue(call_)},
                   {QStringLiteral("showSupplierAgeing"), true},
                   {QStringLiteral("settled"), false}});
}

// Pushes a page for the supplier with the method and clock given. This page's own selection stays
// untouched, whereas chooseSupplier() changes it and reads again here.
void PayablesAgeingScreenState::openSupplier(const Json& row, const QString& method, const QString& clock) {
  services_->push(ScreenIds::payablesAgeing, {{QStringLiteral("companyGuid"), in_.companyGuid},
                                              {QStringLiteral("companyName"), in_.companyName},
                                              {QStringLiteral("asOn"), in_.date},
                                              {QStringLiteral("rpc"), QVariant::fromValue(call_)},
                                              {QStringLiteral("ledgerGuid"), json::valueText(pw::at(row, "ledger_guid"))},
                                              {QStringLiteral("supplier"), json::valueText(pw::at(row, "supplier"))},
                                              {QStringLiteral("method"), method},
                                              {QStringLiteral("clock"), clock}});
}

QCoro::Task<void> PayablesAgeingScreenState::chooseSupplier() {
  QPointer<PayablesAgeingScreenState> self(this);
  const QVariantMap row = co_await pickSupplier();
  // An empty row means that nothing was picked, and the selection stays.
  if (!self || row.isEmpty()) co_return;
  self->in_.ledger = row.value(QStringLiteral("ledger_guid")).toString();
  self->in_.name = row.value(QStringLiteral("supplier")).toString();
  self->load();
}

QCoro::Task<void> PayablesAgeingScreenState::chooseDate() {
  QPointer<PayablesAgeingScreenState> self(this);
  auto job = services_->chooseAsOn(dialogs(), in_.date, {}, call_);
  const std::optional<QString> picked = co_await std::move(job);
  // Picking the date already shown causes no read.
  if (!self || !self->isShown() || !picked || *picked == self->in_.date) co_return;
  self->in_.date = *picked;
  self->load();
}

QCoro::Task<void> PayablesAgeingScreenState::showInFavour() {
  QPointer<PayablesAgeingScreenState> self(this);
  DialogHost* host = dialogs();
  if (!reply_ || !host) co_return;
  // Made before the wait and kept in the coroutine's frame, so the index picked later still refers
  // to the rows that were sent to the sheet, even if the reply has changed meanwhile.
  const pdet::FavourSheet sheet = pdet::inFavour(pw::at(*reply_, "ageing"), in_.date);
  QVariantList rows;
  for (const pdet::FavourRow& r : sheet.rows)
    rows << QVariantMap{{QStringLiteral("key"), r.key}, {QStringLiteral("title"), r.title},
                        {QStringLiteral("figure"), QbMoney::compact(QbFields::number(r.amount))},
                        {QStringLiteral("amount"), r.amount.is_null() ? QStringLiteral("—") : QbMoney::exactText(r.amount)},
                        {QStringLiteral("subtitle"), r.subtitle}};
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Payables/PayablesInFavourSheet.qml"));
  request.properties = {{QStringLiteral("heading"), sheet.heading},
                        {QStringLiteral("figure"), QbMoney::compact(QbFields::number(sheet.amount))},
                        {QStringLiteral("amount"), sheet.amount.is_null() ? QStringLiteral("—") : QbMoney::exactText(sheet.amount)},
                        {QStringLiteral("line"), sheet.line},
                        {QStringLiteral("rows"), rows}};
  auto job = host->open(std::move(request));
  const std::optional<QVariant> picked = co_await std::move(job);
  if (!self || !self->isShown() || !picked) co_return;
  bool ok = false;
  const int i = picked->toInt(&ok);
  // The sheet answers with a row index; text that is not a number or an index outside the list
  // opens nothing.
  if (!ok || i < 0 || i >= int(sheet.rows.size())) co_return;
  self->openSupplier(sheet.rows[size_t(i)].row, sheet.methodKey, sheet.clockKey);
}
