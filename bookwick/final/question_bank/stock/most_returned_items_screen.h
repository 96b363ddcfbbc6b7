#pragma once
// "Most-returned items": the generic answer of "sales.items.returns" by quantity, every unit's rows in one
// reply, the item returned most in its own card, the next ones three at a time, and apart the items whose
// Credit Notes carry a value but no quantity. An item opens its returned-item page (who returned it, party by
// party), which opens its Credit Notes, all or one party's, each opening the voucher: one drill each, over the
// screen's question API.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "final/question_bank/stock/fastest_moving_items_screen.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

inline const QString kReturnsQuestion = QStringLiteral("sales.items.returns");

namespace most_returned {
// "1 Credit Note", "0 Credit Notes"; "Credit Note count unavailable" without a number.
QString creditNotes(const std::optional<double>& count);
// The units of the rows in order of first appearance, the empty one left out.
QStringList units(const Json* rows);
// The unit a new answer shows: the kept one (missing when the new units lack it) after an earlier answer,
// else "Kg.", else the first.
std::pair<std::optional<QString>, bool> chooseUnit(const QStringList& units, const std::optional<QString>& kept, bool hadAnswer);
// The list page's lines below the chips, for the selected unit.
std::vector<StockReportLine> listLines(const Json& answer, const std::optional<QString>& unit, int itemsShown, int notesShown,
                                       const QString& fromYmd, const QString& toYmd);
// A party's quantity in the item's unit.
QString partyQuantity(const Json& party, const Json& itemRow);
// The returned-item card (from the list's row alone).
std::vector<StockReportLine> itemCard(const Json& itemRow);
// One Credit Note line.
StockReportLine creditNoteLine(const Json& row);
}  // namespace most_returned

class MostReturnedItemsScreenState : public PeriodScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Content { Loading, Failed, Unavailable, Empty, Answer };
  Q_ENUM(Content)

 protected:
  void takePeriod(const FinalDateSelection& selection) override;
  FinalDateApi* periodDates() const override { return dates_.get(); }

 private:
  Q_PROPERTY(Content content READ content NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(FinalDateSelection applied READ applied NOTIFY changed)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* unitChips READ unitChips CONSTANT)

 public:
  explicit MostReturnedItemsScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd, api (else a default one).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }
  // "unit:<u>", "more", "moreNotes", "item:<index>", "unknown:<index>".
  Q_INVOKABLE void act(const QString& action);
  QCoro::Task<void> openItemFlow(const Json& row);

  Content content() const;
  QString companyName() const { return companyName_; }
  QString unavailableText() const;
  QString message() const;
  FinalDateSelection applied() const;
  StockPageColours colours() const;
  KeyedListModelBase* lines() const { return lines_; }
  KeyedListModelBase* unitChips() const { return unitChips_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }
  const std::vector<StockChip>& unitChipList() const { return unitChips_->rows(); }
  const std::optional<QString>& unit() const { return unit_; }
  QString fromYmd() const { return from_; }
  QString toYmd() const { return to_; }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Returns could not be loaded."); }
  void statusSettled() override { redraw(); }

 private:
  void redraw();
  std::vector<const Json*> unitRows() const;

  QString companyGuid_, companyName_, from_, to_;
  std::optional<FinalDateSelection> chosen_;
  std::shared_ptr<const FinalQuestionApi> api_;
  std::shared_ptr<FinalDateApi> dates_;
  std::optional<FinalQuestionAnswer> pending_, answer_;
  std::optional<QString> unit_;
  bool unitMissing_ = false;
  int itemsShown_ = 3, notesShown_ = 3;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockReportLine>* lines_;
  KeyedListModel<StockChip>* unitChips_;
};

// The returned-item page or, with "vouchers", its Credit Notes page (all parties, or the one in "party").
class ReturnedItemScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Content { Loading, Failed, Unavailable, Loaded };
  Q_ENUM(Content)

 private:
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(Content content READ content NOTIFY changed)
  Q_PROPERTY(bool vouchersPage READ vouchersPage NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString itemHeading READ itemHeading NOTIFY changed)
  Q_PROPERTY(QString partyHeading READ partyHeading NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* cardLines READ cardLines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit ReturnedItemScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd, row (the list's row as JSON text), api; vouchers, party (JSON
  // text, empty for all parties) for the Credit Notes page.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }
  // "party:<index>", "all", "more", "open:<guid>".
  Q_INVOKABLE void act(const QString& action);
  QCoro::Task<void> openVouchersFlow(std::optional<Json> party);

  QString title() const;
  Content content() const;
  bool vouchersPage() const { return vouchers_; }
  QString companyName() const { return companyName_; }
  QString itemHeading() const;
  QString partyHeading() const;
  QString periodLine() const;
  QString unavailableText() const;
  StockPageColours colours() const;
  KeyedListModelBase* cardLines() const { return cardLines_; }
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockReportLine>& cardLineList() const { return cardLines_->rows(); }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  // A page opened without an item (from the registry alone) has nothing to drill.
  bool canFetch() const override { return hasItem(); }
  QString failureText(const std::exception&) override;
  void statusSettled() override { redraw(); }

 private:
  void redraw();
  bool hasItem() const;
  const Json* partyRows() const;

  QString companyGuid_, companyName_, from_, to_;
  Json row_;
  std::optional<Json> party_;
  bool vouchers_ = false;
  std::shared_ptr<const FinalQuestionApi> api_;
  std::optional<FinalQuestionDrillResult> pending_, result_;
  int shown_ = 3;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockReportLine>* cardLines_;
  KeyedListModel<StockReportLine>* lines_;
};
