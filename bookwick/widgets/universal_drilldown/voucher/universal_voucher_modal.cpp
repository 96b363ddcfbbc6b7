/*
 * Holds the state behind one voucher's view and runs its share, save and print actions. setDetail
 * hands the voucher to the child states and then calls relayout, which also runs whenever the host
 * size, text scale or key measure changes. Button presses from the card and the sheet meet in
 * runAction, which starts a coroutine that may outlive the view; after each wait the view is
 * therefore reached only through a guarded pointer. showVoucherModal wires such a state into a
 * dialog before giving it the voucher.
 */
#include "widgets/universal_drilldown/voucher/universal_voucher_modal.h"

#include "core/clock.h"
#include "core/log.h"
#include "platform/print_service.h"
#include "platform/share_sheet.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "kits/voucher_door/voucher_door.h"
#include "utils/export_saver/export_saver.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "widgets/universal_drilldown/voucher/voucher_card_model.h"
#include "services/drilldown_data/voucher_masthead.h"
#include "widgets/universal_drilldown/voucher/voucher_money_columns.h"

#include <algorithm>
#include <exception>

namespace voucher_view {

// The short side counts as well as the width: 1000 by 480 is wide enough but still gets the sheet,
// while 720 by 500 just gets the card.
bool useDesktopHost(double width, double height) { return width >= 720 && std::min(width, height) >= 500; }

double pagedOffset(double offset, int direction, double viewport, double maxExtent) {
  // From offset 100 with a viewport of 400, one page down aims at 440; with a maxExtent of 300 it
  // stops at 300. The inner max keeps the upper bound from falling below 0, which std::clamp does
  // not allow.
  return std::clamp(offset + direction * 0.85 * viewport, 0.0, std::max(0.0, maxExtent));
}

bool fadeWanted(double maxExtent, double offset) { return std::max(0.0, maxExtent - offset) > 1; }

}  // namespace voucher_view

VoucherViewServices VoucherViewServices::defaults() {
  VoucherViewServices s;
  // share and printer stay null here; shareVoucherPdf looks up the platform's own when an action
  // runs.
  s.documents = &VoucherDocuments::instance();
  s.openLedger = [](const UniversalLedgerRequest& r) {
    Navigator::instance().open(ScreenIds::universalLedgerDrilldown,
                               {{QStringLiteral("companyGuid"), r.companyGuid},
                                {QStringLiteral("companyName"), r.companyName},
                                {QStringLiteral("ledgerName"), r.ledgerName},
                                {QStringLiteral("fromYmd"), r.period.fromYmd},
                                {QStringLiteral("toYmd"), r.period.toYmd},
                                {QStringLiteral("sourceLabel"), r.sourceLabel},
                                {QStringLiteral("movementLedger"), r.movementLedger}});
  };
  return s;
}

UniversalVoucherModalState::UniversalVoucherModalState(QObject* parent)
    : ScreenState(parent),
      keyMeasure_(&voucher_view::measureInfoKey),
      figureSections_(new VoucherSectionsState(this)),
      actions_(new KeyedListModel<VoucherActionButton>(
          {{"label", &VoucherActionButton::label},
           {"icon", &VoucherActionButton::icon},
           {"kind", &VoucherActionButton::kind},
           {"filled", &VoucherActionButton::filled}},
          [](const VoucherActionButton& b) { return QString::number(b.kind); }, this)),
      sheet_(new VoucherSheetMobileState(this)) {
  // Both callbacks capture this without a guard; the sheet is a child of this object and is
  // destroyed with it.
  sheet_->setOnAction([this](VoucherAction a) { runAction(int(a.kind)); });
  sheet_->setOnOpenLedger([this](const QString& name) { openLedger(name); });
}

void UniversalVoucherModalState::setHostWidth(double w) {
  // qFuzzyCompare is unreliable when one side is 0, which is the starting width, so both sides are
  // shifted by 1.
  if (qFuzzyCompare(hostWidth_ + 1, w + 1)) return;
  hostWidth_ = w;
  relayout();
}

void UniversalVoucherModalState::setHostHeight(double h) {
  if (qFuzzyCompare(hostHeight_ + 1, h + 1)) return;
  hostHeight_ = h;
  relayout();
}

void UniversalVoucherModalState::setTextScale(double scale) {
  // A zero or negative scale is ignored and the last good one stays. With both values above 0, no
  // shift by 1 is needed.
  if (scale <= 0 || qFuzzyCompare(textScale_, scale)) return;
  textScale_ = scale;
  relayout();
}

void UniversalVoucherModalState::setKeyMeasure(voucher_view::KeyMeasure measure) {
  keyMeasure_ = std::move(measure);
  relayout();
}

bool UniversalVoucherModalState::useCard() const { return voucher_view::useDesktopHost(hostWidth_, hostHeight_); }

// A 1000 wide host gives 936; a 1200 wide one would give 1136 and is held to 956. The lower bound
// stops a host narrower than 64 from giving a negative width.
double UniversalVoucherModalState::cardWidth() const { return std::clamp(hostWidth_ - 64, 0.0, 956.0); }

double UniversalVoucherModalState::cardMaxHeight() const { return std::clamp(hostHeight_ - 56, 0.0, 900.0); }

double UniversalVoucherModalState::pageTarget(double offset, int direction, double viewport, double maxExtent) const {
  return voucher_view::pagedOffset(offset, direction, viewport, maxExtent);
}

bool UniversalVoucherModalState::fadeWanted(double maxExtent, double offset) const {
  return voucher_view::fadeWanted(maxExtent, offset);
}

// Everything the card shows at this width and scale, worked out once here, never per row in the view.
void UniversalVoucherModalState::relayout() {
  if (useCard()) {
    // The figure sections take the card's width now, before the card is made, so its rows are made once.
    figureSections_->setAvailableWidth(cardWidth());
    figureSections_->setTextScale(textScale_);
    // The money size is worked out first because the masthead, strip and text sections are all
    // built from this one geometry.
    const voucher_view::CardGeometry g{cardWidth(), textScale_,
                                       VoucherColumns::documentMoneySize(detail_, textScale_, cardWidth())};
    documentMoneySize_ = g.documentMoneySize;
    masthead_ = voucher_view::mastheadData(detail_, g);
    strip_ = voucher_view::stripData(detail_, g);
    sections_ = voucher_view::textSectionsData(detail_, g, keyMeasure_);
  }
  // Sent for the sheet too: a resize may have just switched useCard, and the card's values then
  // simply stay as last computed until the card returns.
  emit layoutChanged();
}

void UniversalVoucherModalState::openDetail(const QVariant& detail, const QString& companyGuid,
                                            const QString& companyName) {
  if (!detail.canConvert<VoucherDetail>()) return;
  VoucherDetail given = detail.value<VoucherDetail>();
  // The same voucher of the same company leaves everything as it is, even if other fields or the
  // company name differ. A caller that must refresh the same voucher needs setDetail.
  if (hasDetail_ && given.voucherGuid == detail_.voucherGuid && companyGuid == companyGuid_) return;
  setDetail(std::move(given), companyGuid, companyName);
}

void UniversalVoucherModalState::setDetail(VoucherDetail detail, QString companyGuid, QString companyName) {
  detail_ = std::move(detail);
  hasDetail_ = true;
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  figureSections_->setDetail(detail_);
  std::vector<VoucherActionButton> buttons;
  // Walked backwards because the bar fills from its right edge: share, save, print becomes print,
  // save, share. Only save is drawn filled.
  for (auto a = detail_.actions.crbegin(); a != detail_.actions.crend(); ++a)
    buttons.push_back({a->label, a->icon, int(a->kind), a->kind == VoucherActionKind::save});
  actions_->setRows(std::move(buttons));
  sheet_->setDetail(detail_, detail_.auditTrail);
  // The layout first: a body the new voucher makes is then made once, with its layout already there.
  relayout();
  emit detailChanged();
}

QString UniversalVoucherModalState::routeName() const { return voucher_view::routeName(detail_); }


void UniversalVoucherModalState::setNoticeArea(bool on) {
  if (noticeArea_ == on) return;
  noticeArea_ = on;
  emit noticeAreaChanged();
}

void UniversalVoucherModalState::notify(const QString& text, int ms, const QColor& fill) {
  // Without a notice area the text is dropped, not queued. An invalid colour becomes "", which
  // stands for the card's own colour.
  if (noticeArea_) emit notice(text, ms, fill.isValid() ? fill.name() : QString());
}

void UniversalVoucherModalState::runAction(int kind) {
  // The number comes from QML, so it is checked before the cast. share and print are the ends of
  // the accepted range; a kind added outside them would do nothing until this line is changed.
  if (kind < int(VoucherActionKind::share) || kind > int(VoucherActionKind::print)) return;
  // Not awaited: each press is its own run with its own notices.
  launchAndLog(runLogged(VoucherActionKind(kind)), QStringLiteral("voucher share failed: "));
}

QCoro::Task<void> UniversalVoucherModalState::runLogged(VoucherActionKind kind) {
  // Taken before the wait, since the view may be destroyed while the run is suspended. The failure
  // is logged either way, but the notice needs a living view.
  QPointer<UniversalVoucherModalState> self(this);
  std::exception_ptr failure;
  try {
    auto run = shareVoucherPdf(kind);
    co_await std::move(run);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  QString what;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    what = QString::fromUtf8(e.what());
  } catch (...) {
    what = QStringLiteral("unknown error");
  }
  vlog::print(QStringLiteral("voucher share failed: ") + what + QLatin1Char('\n'));
  if (self) self->notify(kFailed, 4000);
}

QCoro::Task<void> UniversalVoucherModalState::shareVoucherPdf(VoucherActionKind kind) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  notify(kPreparing, 1000);
  // Both services are resolved before the first wait, because services_ is a member and may be
  // gone afterwards.
  ShareSheet* share = services_.share ? services_.share : &ShareSheet::instance();
  PrintService* printer = services_.printer ? services_.printer : &PrintService::instance();
  std::optional<VlPdfDoc> doc;
  if (services_.documents) {
    auto building = services_.documents->build(companyGuid_, companyName_, detail_);
    doc = co_await std::move(building);
  }
  // Reached both when there is no document service and when the build returned nothing.
  if (!doc) {
    if (self) me->notify(kNoDocument, 4000);
    co_return;
  }
  switch (kind) {
    case VoucherActionKind::share: {
      // Sharing, like printing, goes ahead even if the view has closed meanwhile; only the refusal
      // notice is then lost.
      auto sharing = share->shareFile(doc->bytes, QStringLiteral("application/pdf"), doc->fileName);
      const std::optional<QString> refusal = co_await std::move(sharing);
      if (refusal && self) me->notify(*refusal, 4000);
      break;
    }
    case VoucherActionKind::save: {
      // A document ready after the view closed is not saved.
      if (!ScreenState::stillShown(self)) co_return;
      ExportSaver::Context context{[self] { return ScreenState::stillShown(self); },
                                   [self, me](const ExportSaver::Notice& notice) {
                                     // A notice without its own fill passes an invalid colour,
                                     // which notify turns into the card's default.
                                     if (self) me->notify(notice.text, notice.ms, notice.fill.value_or(QColor()));
                                   }};
      auto saving = ExportSaver::saveWithToast(std::move(context), doc->bytes, doc->fileName);
      co_await std::move(saving);
      break;
    }
    case VoucherActionKind::print: {
      auto printing = printer->printPdf(doc->bytes, doc->fileName);
      const std::optional<QString> refusal = co_await std::move(printing);
      if (refusal && self) me->notify(*refusal, 4000);
      break;
    }
  }
}

void UniversalVoucherModalState::openLedger(const QString& ledgerName) {
  if (!services_.openLedger) return;
  // The voucher's row gives only a name, so the guid is left unset. The period runs to today
  // whatever the voucher's own date.
  services_.openLedger(UniversalLedgerRequest{companyGuid_, companyName_, std::nullopt, ledgerName, fyToToday(),
                                              QStringLiteral("Voucher"), false});
}

UniversalDrilldownPeriod UniversalVoucherModalState::fyToToday() {
  const QDate today = Clock::instance().indiaToday();
  // January to March belong to the year before: 15 February 2025 gives 20240401 to 20250215, while
  // 1 April 2025 gives 20250401 for both ends.
  const int startYear = today.month() >= 4 ? today.year() : today.year() - 1;
  return UniversalDrilldownPeriod{QDate(startYear, 4, 1).toString(QStringLiteral("yyyyMMdd")),
                                  today.toString(QStringLiteral("yyyyMMdd"))};
}

QCoro::Task<void> showVoucherModal(DialogHost* host, VoucherDetail detail, QString companyGuid, QString companyName,
                                   std::optional<VoucherViewServices> services) {
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Drilldown/UniversalVoucherModal.qml"));
  QPointer<DialogHost> saveHost(host);
  // The closure owns the voucher because it runs later, when the dialog exists. It moves its
  // captures out, so it can serve one dialog only.
  request.prepare = [detail = std::move(detail), guid = std::move(companyGuid), name = std::move(companyName),
                     services = std::move(services), saveHost](QObject* dialog) mutable {
    auto* state = dialog->property("viewState").value<UniversalVoucherModalState*>();
    if (!state) return;
    if (services) state->setServices(*services);
    state->setDialogs(saveHost.data());
    // Comes last: setDetail emits detailChanged, and by then the services and the dialog host are
    // already in place.
    state->setDetail(std::move(detail), std::move(guid), std::move(name));
  };
  auto opening = host->open(std::move(request));
  co_await std::move(opening);
}
