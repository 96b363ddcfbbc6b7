/*
 * Backs two company dialogs, a searchable picker and a list of refused connections, and chooses a
 * chip button's colours. Each show function gives the host a prepare step that fills the dialog's
 * state object, then awaits the dialog. The picker's state filters its companies into keyed rows,
 * and the GUID answered is looked up in the caller's list. The refusal state turns failures into
 * rows, a heading and an owner address to copy.
 */
#include "kits/company/company_views.h"

#include "kits/workspace/ws_ui.h"
#include "kits/base/dialog_host.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace company_search {

// Gives positions rather than names, so the caller reaches the right company even when two share a
// name. Case and outer spaces do not count: " tra " finds "Blue Traders", and a blank query keeps
// every name.
QList<int> matching(const QStringList& names, const QString& query) {
  const QString filter = query.trimmed().toLower();
  QList<int> out;
  for (int i = 0; i < names.size(); ++i)
    if (filter.isEmpty() || names[i].toLower().contains(filter)) out << i;
  return out;
}

QString noMatchText(const QString& query) { return u"No company matches \""_s + query + u"\""_s; }

QString countText(int all) { return QString::number(all) + u" synced"_s; }

}  // namespace company_search

CompanySearchDialogState::CompanySearchDialogState(QObject* parent)
    : QObject(parent),
      rows_(new KeyedListModel<CompanyPickRow>({{"companyGuid", &CompanyPickRow::companyGuid},
                                                {"name", &CompanyPickRow::name},
                                                {"current", &CompanyPickRow::current}},
                                               [](const CompanyPickRow& r) { return r.companyGuid; }, this)) {}

void CompanySearchDialogState::setCompanies(QList<Company> companies, std::optional<Company> current) {
  companies_ = std::move(companies);
  // Only the GUID is kept, to mark a row; a current company that is not in the list marks none.
  // The query stays, so a new list is filtered by the text already typed.
  currentGuid_ = current ? std::optional<QString>(current->companyGuid) : std::nullopt;
  refresh();
}

void CompanySearchDialogState::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  refresh();
}

void CompanySearchDialogState::refresh() {
  QStringList names;
  // Built in the order of companies_, because the positions that come back are used to index it
  // below.
  for (const Company& c : companies_) names << c.companyName;
  shown_.clear();
  for (int i : company_search::matching(names, query_)) {
    const Company& c = companies_[i];
    shown_ << CompanyPickRow{c.companyGuid, c.companyName, currentGuid_ && *currentGuid_ == c.companyGuid};
  }
  rows_->setRows(std::vector<CompanyPickRow>(shown_.begin(), shown_.end()));
  Q_EMIT changed();
}

// Searches the whole list, not the filtered rows, so a company the query hides is still found.
std::optional<Company> CompanySearchDialogState::companyOf(const QString& guid) const {
  for (const Company& c : companies_)
    if (c.companyGuid == guid) return c;
  return std::nullopt;
}

QCoro::Task<std::optional<Company>> showCompanyPicker(DialogHost* host, QList<Company> companies,
                                                      std::optional<Company> current) {
  if (!host) co_return std::nullopt;
  // The dialog answers with the GUID tapped; the company comes from the list given, not from the view.
  auto state = std::make_shared<QPointer<CompanySearchDialogState>>();
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/Company/CompanySearchDialog.qml"_s);
  // The step holds its own copy of the list, while the coroutine keeps the one it searches after
  // the await.
  request.prepare = [state, companies, current](QObject* dialog) {
    auto* s = qobject_cast<CompanySearchDialogState*>(qvariant_cast<QObject*>(dialog->property("dialogState")));
    if (!s) return;
    s->setCompanies(companies, current);
    *state = s;
  };
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  // No answer and an empty one both count as nothing picked. A GUID that is not in the list also
  // ends in nullopt, so the caller gets one of its own companies or none.
  if (!answer || answer->toString().isEmpty()) co_return std::nullopt;
  for (const Company& c : companies)
    if (c.companyGuid == answer->toString()) co_return Company(c);
  co_return std::nullopt;
}

// all_of is true for an empty list, hence the tests on n. Three claims give "3 companies are
// connected elsewhere" with the note; two claims and one other failure give "3 companies were not
// connected" without it, as the note would not explain them all.
CompanyRefusalHeadingText companyRefusalHeading(const QList<SyncFailure>& failures) {
  const qsizetype n = failures.size();
  const bool allClaimed =
      std::all_of(failures.begin(), failures.end(), [](const SyncFailure& f) { return f.code() == u"company_claimed"_s; });
  const QString oneAtATime = u"A company can be connected to one workspace at a time."_s;
  if (allClaimed && n == 1) return {u"Already connected elsewhere"_s, oneAtATime};
  if (allClaimed && n > 1) return {QString::number(n) + u" companies are connected elsewhere"_s, oneAtATime};
  return {QString::number(n) + u" companies were not connected"_s, std::nullopt};
}

CompanyClaimedDialogState::CompanyClaimedDialogState(QObject* parent)
    : QObject(parent),
      rows_(new KeyedListModel<ClaimRow>({{"rowKey", &ClaimRow::key},
                                          {"name", &ClaimRow::name},
                                          {"sentence", &ClaimRow::sentence},
                                          {"ownerEmail", &ClaimRow::ownerEmail}},
                                         [](const ClaimRow& r) { return r.key; }, this)),
      copy_([](const QString& text) {
        if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
      }) {}

void CompanyClaimedDialogState::setRefusals(const CompanyRefusals& refusals) {
  QList<SyncFailure> failures;
  rowList_.clear();
  for (const auto& [name, failure] : refusals) {
    failures << failure;
    QString owner;
    // The owner stays empty when the failure has no claim or the claim has no address, and
    // copyOwnerEmail then ignores the row.
    if (failure.claim() && failure.claim()->ownerEmail) owner = failure.claim()->ownerEmail->trimmed();
    // The key is the row's position, "0" for the first, so two refusals with the same name stay
    // apart.
    rowList_ << ClaimRow{QString::number(rowList_.size()), name, failure.userMessage(), owner};
  }
  heading_ = companyRefusalHeading(failures);
  rows_->setRows(std::vector<ClaimRow>(rowList_.begin(), rowList_.end()));
  Q_EMIT changed();
}

void CompanyClaimedDialogState::copyOwnerEmail(int index) {
  if (index < 0 || index >= rowList_.size() || rowList_[index].ownerEmail.isEmpty()) return;
  const QString address = rowList_[index].ownerEmail;
  copy_(address);
  snackText_ = u"Copied "_s + address;
  // Emitted even when the text is unchanged, so copying the same address twice announces it twice.
  Q_EMIT snackChanged();
}

void CompanyClaimedDialogState::clearSnack() {
  if (snackText_.isEmpty()) return;
  snackText_.clear();
  Q_EMIT snackChanged();
}

QCoro::Task<void> showCompanyClaimedDialog(DialogHost* host, CompanyRefusals refusals) {
  // With no refusals nothing opens, so the heading is not asked to describe an empty list.
  if (!host || refusals.isEmpty()) co_return;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/Company/CompanyClaimedDialog.qml"_s);
  request.prepare = [refusals](QObject* dialog) {
    if (auto* s = qobject_cast<CompanyClaimedDialogState*>(qvariant_cast<QObject*>(dialog->property("dialogState"))))
      s->setRefusals(refusals);
  };
  auto open = host->open(std::move(request));
  co_await std::move(open);
}

// Muted picks greys and otherwise the accent colours, each with a dark and a light set; hover is
// applied last, over either choice.
QVariantMap ChipButtonLook::look(bool muted, bool hover, bool dark) {
  QColor fill;
  QColor ink;
  QColor outline;
  if (muted) {
    fill = dark ? QColor(0xFF1F2430u) : QColor(Qt::white);
    ink = dark ? QColor(0xFF9CA3AFu) : QColor(0xFF6B7280u);
    outline = dark ? QColor(0xFF3A4150u) : QColor(0xFFD1D5DBu);
  } else {
    fill = dark ? QColor(0xFF12305Cu) : WsUi::softFill(false);
    ink = WsUi::accentInk(dark);
    outline = WsUi::accent();
    // The accent outline is the same in dark and light, drawn at a quarter of full opacity.
    outline.setAlphaF(0.25f);
  }
  // Sets the fill's opacity rather than multiplying it, so any fill chosen above ends at 0.85; ink
  // and outline keep theirs.
  if (hover) fill.setAlphaF(0.85f);
  return {{u"fill"_s, fill}, {u"ink"_s, ink}, {u"outline"_s, outline}};
}
