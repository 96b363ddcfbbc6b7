#pragma once
// The party ageing views: the home's two cards of customers by oldest bill and by balance (day filter
// pills, a custom number of days, five lines and "See more"), and the age-of-bills card a customer's page
// holds, which follows the home through its published feed.
#include "core/json.h"
#include "final/receivables/bill_age_split.h"
#include "final/receivables/party_ageing_feed.h"
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

// The home's observable feed, handed by pointer to the detail it opens; set only after a frame.
class PartyAgeingFeedSource : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the receivables home")

 public:
  explicit PartyAgeingFeedSource(QObject* parent = nullptr) : QObject(parent) {}
  const std::optional<PartyAgeingFeed>& feed() const { return feed_; }
  // Publishes when the record differs from the one held; gives whether it did.
  bool publish(PartyAgeingFeed feed);
  // The home's open-band action for one customer: row, edges, band.
  std::function<void(const Json&, std::optional<std::vector<int>>, const QString&)> openBand;

 Q_SIGNALS:
  void changed();

 private:
  std::optional<PartyAgeingFeed> feed_;
};

namespace party_ageing_views {
// One bar segment for QML: band, share of the bar's width (0..1).
QVariantList segmentsOf(const bill_age_split::BillAges& ages);
// The date line of a party: "No open bill date" or "<prefix>01 Apr 2024".
QString dateLine(const party_ageing::Party& p, const QString& prefix);
// The short text, and the exact text when it differs (empty otherwise).
QString shortText(double amount);
QString exactUnder(double amount);
// "1 day", "12 days"; empty for unknown.
QString daysTag(const std::optional<int>& days);
}  // namespace party_ageing_views

struct PartyLine {
  QString key, ledgerGuid, name, dateLine, daysTag, shortText, exactText;
  int rank = 0;
  double fraction = 0;
  bool firstFill = false, hasBar = false, showDate = false;
  QVariantList segments;
  QString spoken;
  bool operator==(const PartyLine&) const = default;
};

struct PartyPill {
  QString key, label;
  bool selected = false, custom = false;
  bool operator==(const PartyPill&) const = default;
};

struct PartyDetailBand {
  QString band, label, exact;
  bool operator==(const PartyDetailBand&) const = default;
};

class PartyAgeingCardsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the receivables home for each generation")
  Q_PROPERTY(KeyedListModelBase* pills READ pillModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* dayRows READ dayRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* valueRows READ valueRows CONSTANT)
  Q_PROPERTY(QString dayEmpty READ dayEmpty NOTIFY listed)
  Q_PROPERTY(QString valueEmpty READ valueEmpty NOTIFY listed)
  Q_PROPERTY(QString dayMore READ dayMore NOTIFY listed)
  Q_PROPERTY(QString valueMore READ valueMore NOTIFY listed)
  Q_PROPERTY(bool dayExpanded READ dayExpanded NOTIFY listed)
  Q_PROPERTY(bool valueExpanded READ valueExpanded NOTIFY listed)
  Q_PROPERTY(QString customText READ customText NOTIFY listed)

 public:
  explicit PartyAgeingCardsState(QObject* parent = nullptr);
  // The rows (the home's debtor rows), the as-on day and the split; worked out afresh, keeping the filter.
  void setInputs(std::shared_ptr<const Json> rows, QString asOn, std::shared_ptr<const bill_age_split::BillAgeSplit> split);
  std::function<void(const Json&)> onOpen;

  // "all", "30", "60", "90"; the custom pill asks through the view's dialog.
  Q_INVOKABLE void pickPill(const QString& key);
  // The custom dialog's "Apply": a whole number above 0 (blanks around allowed) closes it; else false.
  Q_INVOKABLE bool applyCustomDays(const QString& text);
  Q_INVOKABLE void toggleDayMore();
  Q_INVOKABLE void toggleValueMore();
  Q_INVOKABLE void openDay(int index);
  Q_INVOKABLE void openValue(int index);

  QVariantList pills() const;
  KeyedListModelBase* pillModel() const { return pills_; }
  KeyedListModelBase* dayRows() const { return day_; }
  KeyedListModelBase* valueRows() const { return value_; }
  QString dayEmpty() const;
  QString valueEmpty() const { return QStringLiteral("No customers found"); }
  QString dayMore() const { return moreText(dayAll_.size(), dayExpanded_); }
  QString valueMore() const { return moreText(valueAll_.size(), valueExpanded_); }
  bool dayExpanded() const { return dayExpanded_; }
  bool valueExpanded() const { return valueExpanded_; }
  QString customText() const { return custom_ ? QString::number(*custom_) : QString(); }
  std::optional<int> threshold() const { return threshold_; }
  const std::vector<party_ageing::Party>& dayParties() const { return dayAll_; }

 Q_SIGNALS:
  void listed();

 private:
  static QString moreText(std::size_t n, bool expanded);
  void relist();

  std::shared_ptr<const Json> rows_;
  QString asOn_;
  std::shared_ptr<const bill_age_split::BillAgeSplit> split_;
  std::optional<int> threshold_, custom_;
  bool dayExpanded_ = false, valueExpanded_ = false;
  std::vector<party_ageing::Party> dayAll_, valueAll_;
  KeyedListModel<PartyLine>* day_;
  KeyedListModel<PartyLine>* value_;
  KeyedListModel<PartyPill>* pills_;
};

// The bar of a customer's age-of-bills card: its segments (band, share) and spoken label.
struct PartyAgeingBar {
  Q_GADGET
  QML_VALUE_TYPE(partyAgeingBar)
  Q_PROPERTY(QVariantList segments MEMBER segments)
  Q_PROPERTY(QString spoken MEMBER spoken)
 public:
  QVariantList segments;
  QString spoken;
  bool operator==(const PartyAgeingBar&) const = default;
};

// The age-of-bills card on a customer's page (a registered id the customer's page holds in a slot).
class PartyAgeingDetailState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY carded)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY carded)
  Q_PROPERTY(QString note READ note NOTIFY carded)
  Q_PROPERTY(bool line READ line NOTIFY carded)
  Q_PROPERTY(QString shortText READ shortText NOTIFY carded)
  Q_PROPERTY(QString exactText READ exactText NOTIFY carded)
  Q_PROPERTY(QString dateLine READ dateLine NOTIFY carded)
  Q_PROPERTY(QString daysTag READ daysTag NOTIFY carded)
  Q_PROPERTY(bool hasBar READ hasBar NOTIFY carded)
  Q_PROPERTY(PartyAgeingBar bar READ bar NOTIFY carded)
  Q_PROPERTY(KeyedListModelBase* bands READ bandModel CONSTANT)
  Q_PROPERTY(QString bridge READ bridge NOTIFY carded)
  Q_PROPERTY(QString ledgerGuid READ ledgerGuid NOTIFY carded)

 public:
  explicit PartyAgeingDetailState(QObject* parent = nullptr);
  // ledgerGuid, asOn, feed (the home's PartyAgeingFeedSource).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString ledgerGuid, QString asOn, PartyAgeingFeedSource* feed);
  Q_INVOKABLE void openBand(const QString& band);

  bool shown() const { return card_.shown; }
  QString asOnLine() const { return card_.asOnLine; }
  QString note() const { return card_.note; }
  bool line() const { return card_.shown && card_.row.has_value(); }
  QString shortText() const;
  QString exactText() const;
  QString dateLine() const;
  QString daysTag() const;
  bool hasBar() const { return card_.ages.has_value(); }
  QVariantList segments() const;
  QString spoken() const;
  QVariantList bands() const;
  KeyedListModelBase* bandModel() const { return bandModel_; }
  // The bar's segments and spoken label.
  PartyAgeingBar bar() const;
  QString bridge() const { return card_.bridge; }
  QString ledgerGuid() const { return ledgerGuid_; }

 Q_SIGNALS:
  void carded();

 private:
  void recard();
  QString ledgerGuid_, asOn_;
  QPointer<PartyAgeingFeedSource> feed_;
  QMetaObject::Connection connection_;
  KeyedListModel<PartyDetailBand>* bandModel_;
  // Rebuilt from the feed each time it changes.
  struct Held {
    bool shown = false;
    QString asOnLine, note, bridge;
    std::optional<Json> row;
    std::optional<bill_age_split::BillAges> ages;
    QVariantList bands;
  } card_;
};
