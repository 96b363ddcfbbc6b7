/*
 * Prepares a ledger statement for the desktop view and makes its PDF. The view state shares one
 * statement and works with positions into its rows: the voucher rows are picked once, counted into
 * type chips, narrowed by chip and search, and handed to the row model. Such positions fit only
 * the statement they came from, so setStatement rebuilds them together with the caches. The PDF
 * part stands apart: it looks up the letterhead and the party's address, has the document built,
 * then saves or shares it and reports through a callback.
 */
#include "widgets/universal_drilldown/ledger_desktop_view.h"

#include "core/async.h"
#include "core/log.h"
#include "kits/base/app_info.h"
#include "platform/share_sheet.h"
#include "services/api/user_messages.h"
#include "utils/export_saver/export_saver.h"
#include "services/api/cloud_route.h"
#include "services/api/typed_apis.h"
#include "services/documents/demo_export_marker.h"
#include "services/documents/voucher_ledger_pdf.h"
#include "sql_lab/sql_lab_db.h"
#include "widgets/universal_drilldown/ledger_statement_texts.h"
#include "widgets/universal_drilldown/voucher/voucher_documents.h"

#include <QPointer>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace ledger_view {

// Rows of kind none are the vouchers; opening and closing rows are left out. Positions stay in
// statement order: opening, voucher, voucher, closing gives 1 and 2.
std::vector<int> voucherPositions(const UniversalLedgerStatement& s) {
  std::vector<int> out;
  out.reserve(s.rows.size());
  for (int i = 0; i < int(s.rows.size()); ++i)
    if (s.rows[i].kind == UniversalBalanceRowKind::none) out.push_back(i);
  return out;
}

// Vouchers with a blank type count under "All" but get no chip, so the type counts can add up to
// less. Types Sales, Sales, Receipt and a blank one give All 4, Sales 2, Receipt 1.
QList<LedgerChip> chips(const UniversalLedgerStatement& s, const std::vector<int>& vouchers) {
  std::map<QString, int> counts;
  for (const int i : vouchers)
    if (const QString t = s.rows[i].voucherType.trimmed(); !t.isEmpty()) ++counts[t];
  std::vector<std::pair<QString, int>> types(counts.begin(), counts.end());
  // QString's operator< compares UTF-16 code units: capitals before small letters.
  std::stable_sort(types.begin(), types.end(), [](const auto& a, const auto& b) {
    // Most used first, then by name: Receipt 3, Sales 5, Payment 3 becomes Sales, Payment,
    // Receipt.
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  QList<LedgerChip> out;
  out.reserve(qsizetype(types.size() + 1));
  // "All" stands first even with no vouchers, and is the one chip without a key. The view state
  // relies on both: index 0 means no type filter, and type look-ups start at 1.
  out.append(LedgerChip{std::nullopt, u"All"_s, int(vouchers.size())});
  for (const auto& [type, count] : types) out.append(LedgerChip{type, type, count});
  return out;
}

// A row must pass both the chip and the search; an absent chip or a blank search lets everything
// through. The search ignores case and outer spaces and looks in the number and the narration, so
// " INV " finds "inv-12".
std::vector<int> visible(const UniversalLedgerStatement& s, const std::vector<int>& vouchers,
                         const std::optional<QString>& chip, const QString& search) {
  const QString query = search.trimmed().toLower();
  std::vector<int> out;
  out.reserve(vouchers.size());
  for (const int i : vouchers) {
    const UniversalLedgerRow& r = s.rows[i];
    if (chip && r.voucherType != *chip) continue;
    if (!query.isEmpty() && !r.voucherNumber.toLower().contains(query) && !r.narration.toLower().contains(query))
      continue;
    out.push_back(i);
  }
  return out;
}

// The texts run parallel to `vouchers`: entry k belongs to row vouchers[k], not to row k. They
// must be made again whenever that list changes.
SearchTexts searchTexts(const UniversalLedgerStatement& s, const std::vector<int>& vouchers) {
  SearchTexts out;
  out.numbers.reserve(vouchers.size());
  out.narrations.reserve(vouchers.size());
  for (const int i : vouchers) {
    out.numbers.push_back(s.rows[i].voucherNumber.toLower());
    out.narrations.push_back(s.rows[i].narration.toLower());
  }
  return out;
}

std::vector<int> visible(const UniversalLedgerStatement& s, const std::vector<int>& vouchers,
                         const std::optional<QString>& chip, const QString& search, const SearchTexts& lowered) {
  const QString query = search.trimmed().toLower();
  // With nothing to filter by, the whole list is returned and `lowered` is not read.
  if (!chip && query.isEmpty()) return vouchers;
  std::vector<int> out;
  out.reserve(vouchers.size());
  // Two indexes are at work: k for the lowered texts, i for the statement's rows.
  for (size_t k = 0; k < vouchers.size(); ++k) {
    const int i = vouchers[k];
    if (chip && s.rows[i].voucherType != *chip) continue;
    if (!query.isEmpty() && !lowered.numbers[k].contains(query) && !lowered.narrations[k].contains(query)) continue;
    out.push_back(i);
  }
  return out;
}

// Sizes up to 0.01 show as a dash, whatever their sign: 0.005 gives the dash, while 0.02 and -5
// are written as amounts.
QString moneyCell(double x) { return std::fabs(x) > 0.01 ? ledger_text::amount(x) : ledger_text::kDash; }

}  // namespace ledger_view

namespace {
// Starting past Qt::UserRole keeps these clear of Qt's own roles, which data() answers with an
// empty value.
enum Role {
  kDate = Qt::UserRole + 1,
  kNumber,
  kType,
  kNarration,
  kNarrated,
  kDebit,
  kCredit,
  kBalance,
  kSide,
  kGuid,
};
}  // namespace

QHash<int, QByteArray> LedgerDesktopRows::roleNames() const {
  return {{kDate, "date"},         {kNumber, "voucherNumber"}, {kType, "voucherType"}, {kNarration, "narration"},
          {kNarrated, "narrated"}, {kDebit, "debit"},          {kCredit, "credit"},    {kBalance, "balanceAmount"},
          {kSide, "balanceSide"},  {kGuid, "voucherGuid"}};
}

// A model row is a place in order_, which in turn holds the place in the statement: with order_ 1,
// 4, 7, row 2 reads statement row 7. No statement or a row out of range gives an empty value.
QVariant LedgerDesktopRows::data(const QModelIndex& index, int role) const {
  if (!statement_ || index.row() < 0 || index.row() >= int(order_.size())) return {};
  const UniversalLedgerRow& r = statement_->rows[order_[size_t(index.row())]];
  switch (role) {
    case kDate: return ledger_text::formatTallyDate(r.date, true);
    case kNumber: return r.voucherNumber.trimmed();
    case kType: return r.voucherType.trimmed().isEmpty() ? ledger_text::kDash : r.voucherType;
    case kNarration: return r.narration.trimmed().isEmpty() ? ledger_text::kDash : r.narration;
    // Tells a real narration from the dash that stands in for a blank one.
    case kNarrated: return !r.narration.trimmed().isEmpty();
    case kDebit: return ledger_view::moneyCell(r.debit);
    case kCredit: return ledger_view::moneyCell(r.credit);
    // The balance is split over two roles, the amount here and its side below.
    case kBalance: return ledger_text::amount(r.balance);
    case kSide: return ledger_text::side(r.balance);
    case kGuid: return r.voucherGuid.value_or(QString());
    default: return {};
  }
}

void LedgerDesktopRows::reset(std::shared_ptr<const UniversalLedgerStatement> statement, std::vector<int> order) {
  // The rows change in place and only the difference is added or removed: the view keeps its delegates
  // and takes their new values, so a keystroke does not rebuild the lines on screen.
  const int before = int(order_.size()), next = int(order.size());
  changingCount([&] {
    // Surplus rows leave while the old statement is still held, so a view that reads during the
    // removal gets positions matching it. Going from 5 rows to 3 removes rows 3 and 4; going from
    // 3 to 5 inserts them.
    if (next < before) {
      beginRemoveRows({}, next, before - 1);
      order_.resize(size_t(next));
      endRemoveRows();
    }
    statement_ = std::move(statement);
    if (next > before) {
      beginInsertRows({}, before, next - 1);
      order_ = std::move(order);
      endInsertRows();
    } else {
      order_ = std::move(order);
    }
    // Rows present both before and after may now show other vouchers, so they are announced as
    // changed in all roles. When either count is 0 there is no such row and nothing is sent.
    if (const int kept = std::min(before, next); kept > 0) Q_EMIT dataChanged(index(0), index(kept - 1));
  });
}

// `documents` lives in the coroutine's frame, so it is still there while the job it started is
// awaited.
QCoro::Task<std::optional<VlCompanyIdentity>> LedgerPdfServices::letterhead(QString companyGuid) {
  VoucherLedgerPdf documents(SqlLabDb::instance(), CompanyMetaApi(call));
  auto job = documents.companyIdentity(std::move(companyGuid));
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<QString>> LedgerPdfServices::save(QByteArray bytes, QString fileName) {
  return ExportSaver::saveBytes(std::move(bytes), std::move(fileName));
}

// Phones hand the PDF to the share sheet; other devices save it to a file.
LedgerPdfServicesPtr LedgerPdfServices::defaults() {
  auto s = std::make_shared<LedgerPdfServices>();
  s->documents = &VoucherDocuments::instance();
  s->savesToFile = !AppInfo::isPhone();
  return s;
}

namespace ledger_pdf {

// Takes whatever shape the reply has: without a "ledger" object both parts stay empty, and the
// statement can still be made without an address.
PartyAddress partyAddressOf(const Json& reply) {
  PartyAddress out;
  const Json* ledger = reply.is_object() && reply.contains("ledger") ? &reply["ledger"] : nullptr;
  if (!ledger || !ledger->is_object()) return out;
  // Numbers are accepted as well as texts, so a pincode stored as 560001 reads the same as
  // "560001". Null, true or false, and nested values count as blank.
  auto textOf = [](const Json& v) -> QString {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).trimmed();
    if (v.is_number()) return QString::fromStdString(v.dump());
    return {};
  };
  QStringList lines;
  if (const auto it = ledger->find("mailing_address"); it != ledger->end()) {
    Json value = *it;
    // Stored as a list, or as the text of one.
    if (value.is_string()) {
      const std::string t = value.get<std::string>();
      // A text opening with a bracket is tried as a list. If parsing throws, `value` is still the
      // text, which then goes in as a single line.
      if (!t.empty() && t.front() == '[') {
        try {
          value = json::parse(QByteArray::fromStdString(t));
        } catch (const std::exception&) {
        }
      }
    }
    if (value.is_array()) {
      // Blank lines are dropped so that the joined address has no empty pieces: "Mill Road", "",
      // "Pune" gives "Mill Road, Pune".
      for (const Json& line : value)
        if (const QString l = textOf(line); !l.isEmpty()) lines << l;
    } else if (const QString l = textOf(value); !l.isEmpty()) {
      lines << l;
    }
  }
  out.address = lines.join(u", "_s);
  if (const auto it = ledger->find("mailing_pincode"); it != ledger->end()) out.pincode = textOf(*it);
  return out;
}

namespace {

// Has a type of its own so that share() can answer it with the fixed kFailed sentence.
class PdfNotBuilt : public VelmoraError {
 public:
  PdfNotBuilt() : VelmoraError(u"no statement builder gave a document"_s) {}
};

// The share sheet's own sentence for why it could not share.
class ShareRefused : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// The saved file's path, or none when it was shared or the save was cancelled.
QCoro::Task<std::optional<QString>> build(UniversalLedgerStatement s, LedgerPdfServicesPtr services) {
  // The statement and services are held by value because both are used again after the waits.
  // Errors from the look-ups are not caught here: they end the whole PDF and reach share().
  auto job = services->letterhead(s.companyGuid);
  const std::optional<VlCompanyIdentity> letterhead = co_await std::move(job);
  VlCompanyIdentity head = letterhead.value_or(VlCompanyIdentity{});
  // A missing letterhead, or one with a blank name, still gets the company name the statement
  // carries.
  if (head.companyName.trimmed().isEmpty()) head.companyName = s.companyName;

  Json params = Json::object();
  params["companyGuid"] = json::toStd(s.companyGuid);
  params["ledgerName"] = json::toStd(s.ledgerName);
  const CallRoutePtr route = orCloud(services->call);
  auto masterJob = route->call(u"getLedgerMaster"_s, std::move(params));
  const Json master = co_await std::move(masterJob);
  const PartyAddress party = partyAddressOf(master);
  const QString address = ledger_text::addressLine(party.address, party.pincode);

  // A statement made while a sample company is open is marked as every other PDF is.
  const QString fileName = DemoExportMarker::filePrefix() + ledger_text::pdfFileName(s.ledgerName, s.period.toYmd);
  if (!services->documents) throw PdfNotBuilt();
  // The statement is given away here, so whatever else needs it must be read earlier, as the file
  // name and ledger look-up are.
  auto building = services->documents->ledgerStatementPdf(std::move(head), address, std::move(s));
  const std::optional<QByteArray> bytes = co_await std::move(building);
  if (!bytes) throw PdfNotBuilt();

  if (services->savesToFile) {
    auto saving = services->save(*bytes, fileName);
    co_return co_await std::move(saving);
  }
  ShareSheet* sheet = services->share ? services->share : &ShareSheet::instance();
  auto sharing = sheet->shareFile(*bytes, u"application/pdf"_s, fileName);
  const std::optional<QString> refusal = co_await std::move(sharing);
  // The sheet's refusal is a text, not an error; throwing it brings it to share(), which shows it
  // word for word.
  if (refusal) throw ShareRefused(*refusal);
  co_return std::nullopt;
}

}  // namespace

// Tells the user of progress and outcome through `notify`, which may be empty. Errors from build()
// end here as a notice and a log line and are not passed on to the caller.
QCoro::Task<void> share(UniversalLedgerStatement statement, LedgerPdfServicesPtr services,
                        std::function<void(const QString&, int)> notify) {
  if (notify) notify(kPreparing, 1000);
  std::exception_ptr failure;
  std::optional<QString> saved;
  try {
    auto job = build(std::move(statement), std::move(services));
    saved = co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // No path means the file was shared or the save cancelled, and neither gets a further notice.
    if (saved && notify) notify(kSavedPrefix + *saved, 4000);
    co_return;
  }
  QString what = u"unknown error"_s;
  QString told;
  try {
    // Thrown again only to sort it by type. The two local types must stand before std::exception,
    // since handlers are tried in order and the first match wins.
    std::rethrow_exception(failure);
  } catch (const PdfNotBuilt& e) {
    what = QString::fromUtf8(e.what());
    told = kFailed;
  } catch (const ShareRefused& e) {
    what = QString::fromUtf8(e.what());
    told = what;
  } catch (const std::exception& e) {
    what = QString::fromUtf8(e.what());
    told = UserMessages::friendly(&e, u"prepare the statement PDF"_s);
  } catch (...) {
    told = UserMessages::friendly(failure, u"prepare the statement PDF"_s);
  }
  // The log gets the technical text, while the user sees the sentence in `told`.
  vlog::print(u"ledger pdf failed: "_s + what + u'\n');
  if (notify) notify(told, 4000);
}

}  // namespace ledger_pdf

namespace {
// Lets statement() return a reference even when none is set, so the getters need no null check. It
// is static because the reference must stay valid after the call.
const UniversalLedgerStatement& noStatement() {
  static const UniversalLedgerStatement s;
  return s;
}
}  // namespace

// Chips are keyed by label and not by place, so a type keeps its key when its count or position
// changes.
LedgerDesktopViewState::LedgerDesktopViewState(QObject* parent)
    : QObject(parent),
      chipModel_(new KeyedListModel<LedgerChip>({{"label", &LedgerChip::label}, {"count", &LedgerChip::count}},
                                                [](const LedgerChip& c) { return c.label; }, this)) {
  groups_.follow(this, &LedgerDesktopViewState::statementChanged);
}

const UniversalLedgerStatement& LedgerDesktopViewState::statement() const {
  return statement_ ? *statement_ : noStatement();
}

// Starts the view afresh for a new statement: the chip and the search are cleared, and both caches
// are dropped. A null statement is accepted and reads as the empty one.
void LedgerDesktopViewState::setStatement(std::shared_ptr<const UniversalLedgerStatement> statement) {
  statement_ = std::move(statement);
  // Read through the member, since the parameter of the same name was moved from just above.
  const UniversalLedgerStatement& s = this->statement();
  vouchers_ = ledger_view::voucherPositions(s);
  chips_ = ledger_view::chips(s, vouchers_);
  chipModel_->setRows({chips_.begin(), chips_.end()});
  // -1 stands for no such row. With several, the first opening row and the last closing row are
  // kept.
  opening_ = closing_ = -1;
  for (int i = 0; i < int(s.rows.size()); ++i) {
    if (s.rows[i].kind == UniversalBalanceRowKind::opening && opening_ < 0) opening_ = i;
    if (s.rows[i].kind == UniversalBalanceRowKind::closing) closing_ = i;
  }
  // Both caches run parallel to vouchers_. Kept over from the old statement, they would match rows
  // against other vouchers' texts and types.
  lowered_.reset();
  chipOf_.clear();
  search_.clear();
  selected_.reset();
  selectedIndex_ = 0;
  // Comes after the resets, as it filters by them and hands the new statement to the row model.
  // The signals follow once everything agrees.
  refilter();
  emit chipsChanged();
  emit statementChanged();
}

void LedgerDesktopViewState::setNavigation(bool canGoBack, bool canGoForward) {
  if (canGoBack == canGoBack_ && canGoForward == canGoForward_) return;
  canGoBack_ = canGoBack;
  canGoForward_ = canGoForward;
  emit navChanged();
}

// Works out which vouchers show, from the selected chip and the search, and passes them to the row
// model. Both caches are filled on first need, so later keystrokes on the same statement only
// compare.
void LedgerDesktopViewState::refilter() {
  const QString query = search_.trimmed().toLower();
  if (!query.isEmpty() && !lowered_) lowered_ = ledger_view::searchTexts(statement(), vouchers_);
  std::vector<int> shown;
  if (!selected_ && query.isEmpty()) {
    shown = vouchers_;
  } else {
    // setStatement empties chipOf_, so a differing size means it has yet to be built for this
    // statement.
    if (selected_ && chipOf_.size() != vouchers_.size()) {
      // A chip's rows by its index: one pass of lookups per statement, then whole numbers compared.
      QHash<QString, int> index;
      // Starts at 1 because chip 0, "All", has no key to read.
      for (int c = 1; c < chips_.size(); ++c) index.insert(*chips_[c].key, c);
      chipOf_.resize(vouchers_.size());
      // A blank type gets 0, which no type chip matches. Types Sales, Receipt, Sales and a blank
      // one give 1, 2, 1, 0, and picking Receipt, chip 2, leaves the second voucher.
      for (size_t k = 0; k < vouchers_.size(); ++k)
        chipOf_[k] = index.value(statement().rows[vouchers_[k]].voucherType, 0);
    }
    shown.reserve(vouchers_.size());
    for (size_t k = 0; k < vouchers_.size(); ++k) {
      if (selected_ && chipOf_[k] != selectedIndex_) continue;
      if (!query.isEmpty() && !lowered_->numbers[k].contains(query) && !lowered_->narrations[k].contains(query))
        continue;
      shown.push_back(vouchers_[k]);
    }
  }
  rows_.reset(statement_, std::move(shown));
  emit filterChanged();
}

// Compares the text as typed, so an added space filters again although the result is the same.
void LedgerDesktopViewState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  refilter();
}

void LedgerDesktopViewState::selectChip(int index) {
  if (index < 0 || index >= chips_.size()) return;
  // "All" has no key, so choosing it clears the type filter. The search stays in force either way.
  selected_ = chips_[index].key;
  selectedIndex_ = index;
  refilter();
}

// A search of spaces alone does not count as a filter, in step with the trimming in refilter().
bool LedgerDesktopViewState::isFiltered() const { return selected_.has_value() || !search_.trimmed().isEmpty(); }

QString LedgerDesktopViewState::breadcrumb() const { return ledger_text::breadcrumb(statement().groupPath); }
QString LedgerDesktopViewState::fyLabel() const { return ledger_text::financialYear(statement().period); }
QString LedgerDesktopViewState::periodText() const { return ledger_text::period(statement().period); }
// The figures come from the statement's totals and not from the visible rows, so a chip or search
// does not change them.
QString LedgerDesktopViewState::openingFigure() const { return ledger_text::balance(statement().opening); }
QString LedgerDesktopViewState::debitFigure() const { return ledger_text::amount(statement().totalDebit); }
QString LedgerDesktopViewState::creditFigure() const { return ledger_text::amount(statement().totalCredit); }
QString LedgerDesktopViewState::closingFigure() const { return ledger_text::balance(statement().closing); }
QString LedgerDesktopViewState::disclaimer() const { return ledger_text::disclaimer(statement().dataAsOn); }

QString LedgerDesktopViewState::openingDate() const {
  return hasOpening() ? ledger_text::formatTallyDate(statement().rows[opening_].date, true) : QString();
}
QString LedgerDesktopViewState::openingAmount() const {
  return hasOpening() ? ledger_text::amount(statement().rows[opening_].balance) : QString();
}
QString LedgerDesktopViewState::openingSide() const {
  return hasOpening() ? ledger_text::side(statement().rows[opening_].balance) : QString();
}
QString LedgerDesktopViewState::closingDate() const {
  return hasClosing() ? ledger_text::formatTallyDate(statement().rows[closing_].date, true) : QString();
}
// The closing balance covers the whole statement even when rows are hidden; the added word tells
// the reader so.
QString LedgerDesktopViewState::closingNarration() const {
  return isFiltered() ? u"Closing Balance · filtered"_s : u"Closing Balance"_s;
}
QString LedgerDesktopViewState::totalDebitText() const { return ledger_text::amount(statement().totalDebit); }
QString LedgerDesktopViewState::totalCreditText() const { return ledger_text::amount(statement().totalCredit); }
QString LedgerDesktopViewState::closingBalance() const {
  return hasClosing() ? ledger_text::balance(statement().rows[closing_].balance) : QString();
}
QString LedgerDesktopViewState::emptySentence() const {
  const UniversalLedgerStatement& s = statement();
  return u"Nothing touched this account between "_s + ledger_text::formatTallyDate(s.period.fromYmd) + u" and "_s +
         ledger_text::formatTallyDate(s.period.toYmd) + u". The balance carried straight through."_s;
}
// Shows a dash when the statement has no opening row, where openingAmount() gives an empty text.
QString LedgerDesktopViewState::emptyOpening() const {
  return hasOpening() ? ledger_text::balance(statement().rows[opening_].balance) : ledger_text::kDash;
}
QString LedgerDesktopViewState::emptyClosing() const {
  return hasClosing() ? ledger_text::balance(statement().rows[closing_].balance) : ledger_text::kDash;
}

// Needs both the permission from setNavigation() and a handler; otherwise the press does nothing.
void LedgerDesktopViewState::back() {
  if (canGoBack_ && onBack) onBack();
}
void LedgerDesktopViewState::forward() {
  if (canGoForward_ && onForward) onForward();
}
void LedgerDesktopViewState::changeEntity() {
  if (onChangeEntity) onChangeEntity();
}
void LedgerDesktopViewState::changePeriod() {
  if (onChangePeriod) onChangePeriod();
}
// `row` counts the visible lines, so it goes through the model's order to reach the statement's
// row. A voucher without a GUID passes an empty text to the handler.
void LedgerDesktopViewState::openVoucherAt(int row) {
  if (row < 0 || row >= int(rows_.order().size()) || !onOpenVoucher) return;
  onOpenVoucher(statement().rows[rows_.order()[size_t(row)]].voucherGuid.value_or(QString()));
}
void LedgerDesktopViewState::share() {
  if (onShare) onShare();
}
void LedgerDesktopViewState::close() {
  if (onClose) onClose();
}
