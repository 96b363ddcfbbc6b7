/*
 * Turns ticked help topics into a WhatsApp message and opens the support chat with it. The
 * button's openSupport() shows the sheet and waits; the sheet's state keeps the ticked keys and
 * derives its rows, preview and link from them. The link comes back as the dialog's answer, and
 * only then does WhatsAppFab::open() launch it, with the clipboard as fallback.
 */
#include "widgets/support/whatsapp_support_sheet.h"

#include "core/async.h"
#include "kits/base/dialog_host.h"
#include "utils/app_config.h"
#include "widgets/support/support_contact_card.h"
#include "widgets/support/support_links.h"

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

const QList<WhatsAppSupportOption>& WhatsAppSupport::options() {
  static const QList<WhatsAppSupportOption> list = {
      {u"sync"_s, u"Connecting Tally or syncing"_s,
       u"Connecting my Tally PC (the Velmora Connector) or syncing my data"_s, u"sync"_s},
      {u"entry"_s, u"An entry I sent to Tally"_s, u"An entry I made in the Velmora app that has not reached Tally"_s,
       u"outbox"_s},
      {u"figures"_s, u"A figure that doesn't match Tally"_s, u"A figure in the Velmora app that doesn't match Tally"_s,
       u"fact-check"_s},
      {u"howto"_s, u"Learning to use the app"_s, u"A walkthrough of how to use the Velmora app"_s, u"play-circle"_s},
      {u"account"_s, u"My account, login or team"_s, u"My Velmora account, login or team access"_s, u"person"_s},
      {u"other"_s, u"Something else"_s, u"Something else about the Velmora app"_s, u"more"_s},
  };
  return list;
}

std::optional<QString> WhatsAppSupport::messageFor(const QSet<QString>& ticked) {
  QList<const WhatsAppSupportOption*> chosen;
  // Walks the options and not the set, because a QSet has no fixed order; unknown keys drop out
  // here. The pointers stay valid since the list is static.
  for (const auto& option : options())
    if (ticked.contains(option.key)) chosen << &option;
  if (chosen.isEmpty()) return std::nullopt;
  // "other" alone gets a plain sentence, but ticked with "sync" it becomes a bullet: the intro,
  // the sync line, then "• Something else about the Velmora app".
  if (chosen.size() == 1 && chosen.first()->key == u"other"_s) return u"Hi Velmora, I need help with the Velmora app"_s;
  QStringList lines{u"Hi Velmora, I need help with:"_s};
  for (const auto* option : chosen) lines << u"• "_s + option->line;
  return lines.join(u'\n');
}

QUrl WhatsAppSupport::chatUriFor(const QString& message) {
  // whatsAppUri() adds no query, so "?text=" can start one. Escaping turns each line break into
  // %0A and each space into %20, which strict parsing accepts.
  const QString base = SupportContactCard::whatsAppUri(WhatsAppFab::number()).toString(QUrl::FullyEncoded);
  return QUrl(base + u"?text="_s + support_links::uriComponent(message), QUrl::StrictMode);
}

QString WhatsAppFab::number() { return AppConfig::supportWhatsAppNumber(); }
bool WhatsAppFab::shown() { return !number().isEmpty(); }
double WhatsAppFab::extraBottomRoom() { return shown() ? kButtonSize + kGap : 0; }

QCoro::Task<void> WhatsAppFab::open(QPointer<QObject> context, QUrl link) {
  const QString number = WhatsAppFab::number();
  auto opening = support_links::openOutside(std::move(link), u"[WhatsApp]"_s);
  const bool opened = co_await std::move(opening);
  if (opened) co_return;
  // The number is copied even if the button has gone; only the notice needs a live context.
  support_links::copyToClipboard(number);
  if (context) support_links::replaceNotice(kNotOpened, std::chrono::seconds(4));
}

QCoro::Task<std::optional<QUrl>> showWhatsAppSupportSheet(DialogHost* host) {
  QPointer<DialogHost> guard(host);
  if (!guard) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/Support/WhatsAppSupportSheet.qml"_s);
  request.prepare = [](QObject* dialog) {
    // The dialog is the state's parent, so the state is destroyed with it.
    auto* state = new WhatsAppSupportSheetState(dialog);
    dialog->setProperty("sheetState", QVariant::fromValue(state));
  };
  auto open = guard->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  const QString link = answer ? answer->toString() : QString();
  // A sheet closed without an answer and an empty sendLink() both end here as no link.
  if (link.isEmpty()) co_return std::nullopt;
  co_return QUrl(link, QUrl::StrictMode);
}

// ---- the sheet ----

WhatsAppSupportSheetState::WhatsAppSupportSheetState(QObject* parent)
    : QObject(parent),
      rows_(new KeyedListModel<WhatsAppOptionRow>({{"key", &WhatsAppOptionRow::key},
                                                   {"label", &WhatsAppOptionRow::label},
                                                   {"icon", &WhatsAppOptionRow::icon},
                                                   {"ticked", &WhatsAppOptionRow::ticked}},
                                                  [](const WhatsAppOptionRow& r) { return r.key; }, this)) {
  const auto follow = [this] {
    const QList<WhatsAppOptionRow> shown = rows();
    rows_->setRows({shown.begin(), shown.end()});
  };
  // Qt calls slots in connection order, so connecting here updates the row model before listeners
  // that connect later hear changed().
  connect(this, &WhatsAppSupportSheetState::changed, this, follow);
  // changed() has not fired yet, so the first rows are filled in directly.
  follow();
}

QList<WhatsAppOptionRow> WhatsAppSupportSheetState::rows() const {
  QList<WhatsAppOptionRow> out;
  for (const auto& option : WhatsAppSupport::options())
    out.append({option.key, option.label, option.icon, ticked_.contains(option.key)});
  return out;
}

QString WhatsAppSupportSheetState::preview() const { return WhatsAppSupport::messageFor(ticked_).value_or(kPlaceholder); }

QString WhatsAppSupportSheetState::numberLine() const { return u"Opens WhatsApp · "_s + WhatsAppFab::number(); }

void WhatsAppSupportSheetState::toggle(const QString& key) {
  bool known = false;
  for (const auto& option : WhatsAppSupport::options()) known = known || option.key == key;
  if (!known) return;
  // remove() tells whether the key was there, so a second tap unticks it.
  if (!ticked_.remove(key)) ticked_.insert(key);
  Q_EMIT changed();
}

QString WhatsAppSupportSheetState::sendLink() const {
  const auto message = WhatsAppSupport::messageFor(ticked_);
  return message ? WhatsAppSupport::chatUriFor(*message).toString(QUrl::FullyEncoded) : QString();
}

// ---- the button ----

WhatsAppFabState::WhatsAppFabState(QObject* parent) : ScreenState(parent) {}

void WhatsAppFabState::start() {
  setShown(true);
  const bool now = WhatsAppFab::shown();
  // setShown() has to come before this return, or a restart with the same setting would skip it.
  if (now == shown_) return;
  shown_ = now;
  Q_EMIT changed();
}

void WhatsAppFabState::tap() { launchAndLog(openSupport(), u"[WhatsApp] "_s); }

QCoro::Task<void> WhatsAppFabState::openSupport() {
  // opening_ keeps a second tap from stacking another sheet while the first is open.
  if (opening_ || !shown_) co_return;
  opening_ = true;
  QPointer<ScreenState> self(this);
  auto asking = showWhatsAppSupportSheet(dialogs());
  const std::optional<QUrl> link = co_await std::move(asking);
  // The button may be destroyed while the sheet is open, so members are touched only after this
  // check.
  if (!self) co_return;
  auto* me = static_cast<WhatsAppFabState*>(self.data());
  me->opening_ = false;
  if (!link || !me->isShown()) co_return;
  auto opening = WhatsAppFab::open(QPointer<QObject>(me), *link);
  co_await std::move(opening);
}
