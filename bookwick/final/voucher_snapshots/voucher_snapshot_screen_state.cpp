/*
 * Reads one voucher's reply, has its type turn it into a list of blocks for the view, and opens
 * further pages from that same reply. setInputs starts a read through load, fetch checks what came
 * back and acceptOwnedReply keeps it; when the status settles, rebuild fills the block list and
 * emits frameChanged. A tap goes to tapFlow, which flips a disclosure or pushes the page that
 * subPage describes. Pushed pages share the kept reply by pointer and read nothing. The kind has
 * to be set before setInputs, because load returns at once without one.
 */
#include "final/voucher_snapshots/voucher_snapshot_screen_state.h"

#include "core/errors.h"
#include "core/log.h"
#include "final/voucher_snapshots/voucher_snapshot_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/report_theme/onb_theme.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Qt::StringLiterals;
using voucher_snapshot::Block;

// An empty note type is left out of the map instead of being sent as an empty text, so a loader
// can tell the two cases apart by the key.
QVariantMap VoucherScope::toMap() const {
  QVariantMap m{{u"companyGuid"_s, companyGuid}, {u"voucherGuid"_s, voucherGuid}};
  if (!noteType.isEmpty()) m.insert(u"noteType"_s, noteType);
  return m;
}

namespace {
QColor argb(quint32 c) { return QColor::fromRgba(c); }
}  // namespace

// Each pair names a role the views read and the Block field behind it, so a field missing here
// does not reach them. Rows are matched by Block::key. The model is a child of this object, which
// deletes it.
VoucherFrameState::VoucherFrameState(QObject* parent)
    : ScreenState(parent),
      blocks_(new KeyedListModel<Block>(
          {{"blockKey", &Block::key},
           {"kind", [](const Block& b) { return int(b.kind); }},
           {"role", &Block::role},
           {"text", &Block::text},
           {"kicker", &Block::kicker},
           {"detail", &Block::detail},
           {"after", &Block::after},
           {"afterRole", &Block::afterRole},
           {"detailRole", &Block::detailRole},
           {"detailSize", &Block::detailSize},
           {"place", &Block::place},
           {"amountLabel", &Block::amountLabel},
           {"amount", &Block::amount},
           {"noAmount", &Block::noAmount},
           {"prominent", &Block::prominent},
           {"whole", &Block::whole},
           {"stacked", &Block::stacked},
           {"showAmount", &Block::showAmount},
           {"lineHeight", &Block::lineHeight},
           {"size", &Block::size},
           {"card", &Block::card},
           {"cardFirst", &Block::cardFirst},
           {"cardLast", &Block::cardLast},
           {"ruleAbove", &Block::ruleAbove},
           {"open", &Block::open},
           {"drawRule", &Block::drawRule},
           {"action", &Block::action},
           {"family", &Block::family}},
          [](const Block& b) { return b.key; }, this)) {
  setLogPrefix(u"[VOUCHER PAGE] "_s);
}

// The pointer refers into the model's rows, so use it before the next setBlocks replaces them.
const Block* VoucherFrameState::block(const QString& key) const {
  for (const Block& b : blocks_->rows())
    if (b.key == key) return &b;
  return nullptr;
}

QColor VoucherFrameState::pageColor() const { return argb(OnbTheme::light().page); }
QColor VoucherFrameState::cardColor() const { return argb(OnbTheme::light().card); }
QColor VoucherFrameState::borderColor() const { return argb(OnbTheme::light().border); }
QColor VoucherFrameState::accentColor() const { return argb(OnbTheme::light().accent); }
QColor VoucherFrameState::familyColor(int family) const {
  // The clamp keeps the cast inside the four families 0 to 3: a view passing 7 gets the colour of
  // family 3, and -1 that of family 0.
  return argb(OnbTheme::base(OnbFamily(std::clamp(family, 0, 3))));
}

QVariantMap VoucherFrameState::amountPieces(const QString& shown, double measured, double available) const {
  const auto p = voucher_snapshot::splitAmount(shown, measured, available);
  if (!p) return {};
  return {{u"lead"_s, p->lead}, {u"digits"_s, p->digits}, {u"paise"_s, p->paise}};
}

void VoucherFrameState::setBlocks(std::vector<Block> blocks) { blocks_->setRows(std::move(blocks)); }

void VoucherFrameState::tap(const QString& action) { launchAndLog(tapFlow(action), u"[VOUCHER PAGE] "_s); }

void VoucherFrameState::openAbout() { tap(u"about"_s); }

QCoro::Task<void> VoucherFrameState::tapFlow(QString action) {
  // A disclosure's header flips it; anything else opens a page over this one.
  for (const Block& b : blocks_->rows()) {
    if (b.kind == voucher_snapshot::BlockKind::Disclosure && b.action == action) {
      if (open_.contains(action))
        open_.removeAll(action);
      else
        open_.append(action);
      // rebuild replaces the rows this loop is walking, so the coroutine must leave right after
      // it; b is not to be read again.
      rebuild();
      co_return;
    }
  }
  const std::optional<VoucherSubPageInputs> inputs = subPage(action);
  if (!inputs) co_return;
  auto job = Navigator::instance().push(ScreenIds::voucherSnapshotPage, {{u"inputs"_s, QVariant::fromValue(*inputs)}});
  co_await std::move(job);
}

// ---- the voucher's screen ----

VoucherSnapshotScreenState::VoucherSnapshotScreenState(QObject* parent) : VoucherFrameState(parent) {}

void VoucherSnapshotScreenState::setInputs(VoucherScope scope, QString companyName, VoucherSnapshotLoader loader) {
  // Both comparisons must come before the members are overwritten below. With the same scope and
  // loader but a new company name, again is false and nameChanged true: the blocks are redrawn
  // from the kept reply, and open disclosures stay open.
  const bool again = !started_ || !scope.sameAs(scope_) || loader != loader_;
  const bool nameChanged = companyName != companyName_;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  loader_ = std::move(loader);
  if (!again) {
    if (nameChanged) rebuild();
    return;
  }
  started_ = true;
  // Dropping the old reply keeps the former voucher from being drawn during the new read. Pages
  // already pushed are unaffected, as they hold their own share of it.
  reply_.reset();
  open_.clear();
  setShown(true);
  launchAndLog(load(), u"[VOUCHER PAGE] "_s);
}

void VoucherSnapshotScreenState::open(const QString& companyGuid, const QString& voucherGuid, const QString& noteType,
                                      const QString& companyName, const QVariant& loader) {
  setInputs({companyGuid, voucherGuid, noteType}, companyName, loader.value<VoucherSnapshotLoader>());
}

// Unlike setInputs, this keeps open_, so disclosures that were open are open again after a
// successful retry.
void VoucherSnapshotScreenState::retry() { launchAndLog(load(), u"[VOUCHER PAGE] "_s); }

QCoro::Task<void> VoucherSnapshotScreenState::load() {
  if (!kind_) co_return;
  co_await reload();
}

QCoro::Task<Json> VoucherSnapshotScreenState::fetch() {
  const quint64 mine = currentRequest();  // this read: dropping it must not drop a newer one
  // The page may be destroyed while the read waits. After the await the code works on the local
  // scope, kind and reply, and touches members only through self once it is known to be non-null.
  QPointer<VoucherSnapshotScreenState> self(this);
  const VoucherScope scope = asked_ = scope_;
  const VoucherSnapshotKind* kind = kind_;
  // A scope the type cannot read throws here, before either loader is called.
  kind->checkScope(scope);
  Json reply;
  if (loader_) {
    // The local copy keeps this read on the loader it began with, even if setInputs swaps loader_
    // during the wait.
    const VoucherSnapshotLoader loader = loader_;
    auto job = loader->load(scope.toMap());
    reply = co_await std::move(job);
  } else {
    auto job = kind->load(nullptr, scope);
    reply = co_await std::move(job);
  }
  if (!reply.is_object()) throw FormatError(u"Voucher snapshot unavailable."_s);
  // Whatever the loader was, the page checks what it gave.
  kind->validate(reply, scope);
  // A good reply for a voucher the page no longer shows is not used.
  if (self && !scope.sameAs(self->scope_)) {
    // Example: voucher A is being read when setInputs asks for B. A's late reply finds scope_ at
    // B, so only A's request number is dropped and an empty Json is returned in place of the
    // reply.
    self->dropRequest(mine);
    co_return Json();
  }
  co_return reply;
}

// The reply becomes shared and const here: pushed pages can outlive a new read on this screen, and
// none of them can change what another one shows.
bool VoucherSnapshotScreenState::acceptOwnedReply(Json& reply) {
  reply_ = std::make_shared<const Json>(std::move(reply));
  return true;
}

// The exception's text goes to the log only; the page gets the type's own wording. asked_ is used
// because scope_ may have moved on since the read began.
QString VoucherSnapshotScreenState::failureText(const std::exception& e) {
  vlog::print(u"[VOUCHER PAGE] "_s + asked_.voucherGuid + u" not shown: "_s + QString::fromUtf8(e.what()));
  return kind_->failureText(asked_);
}

// A loaded status is not enough: a valid reply may carry another state, and then the page shows
// its reason instead of a body. reply_ is tested before it is dereferenced.
bool VoucherSnapshotScreenState::available() const {
  return status() == Status::Loaded && reply_ && voucher_snapshot::member(*reply_, "state") == "available";
}

// The status is looked at before the reply, so a retry shows Loading even though the earlier reply
// is still held.
VoucherSnapshotScreenState::Content VoucherSnapshotScreenState::content() const {
  if (status() == Status::Idle || status() == Status::Loading) return Content::Loading;
  if (status() == Status::Failed) return Content::Failed;
  return available() ? Content::Available : Content::Unavailable;
}

QString VoucherSnapshotScreenState::messageText() const {
  if (!kind_) return {};
  switch (content()) {
    case Content::Failed: return kind_->failureText(scope_);
    case Content::Unavailable:
      return reply_ ? voucher_snapshot::reasonText(*reply_, kind_->unavailableText()) : kind_->unavailableText();
    default: return {};
  }
}

QString VoucherSnapshotScreenState::scrollKey() const {
  return kind_ && available() ? kind_->scrollKey(*reply_) : QString();
}

QString VoucherSnapshotScreenState::title() const { return kind_ ? kind_->shellTitle(scope_) : QString(); }
bool VoucherSnapshotScreenState::showAbout() const { return available(); }
QString VoucherSnapshotScreenState::aboutTooltip() const { return kind_ ? kind_->aboutTooltip() : QString(); }

// The signal goes out in both cases, because title, content, message and scroll key all notify
// through it, not just the blocks.
void VoucherSnapshotScreenState::rebuild() {
  if (available())
    setBlocks(kind_->body(*reply_, companyName_, open_));
  else
    setBlocks({});
  Q_EMIT frameChanged();
}

std::optional<VoucherSubPageInputs> VoucherSnapshotScreenState::subPage(const QString& action) const {
  if (!available() || action.isEmpty()) return std::nullopt;
  return VoucherSubPageInputs{kind_, reply_, scope_, companyName_, action};
}

// ---- a page pushed from it ----

VoucherSubPageState::VoucherSubPageState(QObject* parent) : VoucherFrameState(parent) {}

void VoucherSubPageState::setInputs(VoucherSubPageInputs inputs) {
  inputs_ = std::move(inputs);
  open_.clear();
  setShown(true);
  rebuild();
}

void VoucherSubPageState::open(const QVariant& inputs) { setInputs(inputs.value<VoucherSubPageInputs>()); }

QString VoucherSubPageState::aboutTooltip() const { return inputs_.kind ? inputs_.kind->aboutTooltip() : QString(); }

// page_ is filled before the signal, since title and showAbout read it. Without a kind or reply it
// is reset to an empty page with no About.
void VoucherSubPageState::rebuild() {
  if (!inputs_.kind || !inputs_.reply) {
    page_ = {};
  } else if (inputs_.action == u"about"_s) {
    page_ = inputs_.kind->about(*inputs_.reply, inputs_.companyName, inputs_.scope);
  } else {
    page_ = inputs_.kind->entry(*inputs_.reply, inputs_.companyName, inputs_.action, inputs_.scope);
  }
  // The blocks are copied, not moved, so page_ stays whole.
  setBlocks(page_.blocks);
  Q_EMIT frameChanged();
}

std::optional<VoucherSubPageInputs> VoucherSubPageState::subPage(const QString& action) const {
  // A sub-page opens the About page when it offers it, and whatever its rows name (an item of a list).
  if (!inputs_.kind || action.isEmpty() || (action == u"about"_s && !page_.about)) return std::nullopt;
  // The copy keeps kind, reply, scope and company and changes only the action, so a page opened
  // from a list item shows the same reply as the list.
  VoucherSubPageInputs next = inputs_;
  next.action = action;
  return next;
}
