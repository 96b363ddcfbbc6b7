#pragma once
// GSTR-2A against GSTR-2B on the phone: the credit at risk, counts and tax per status, the documents
// filtered by status and search (flat or grouped by supplier, the larger tax first) with the sums of what
// is shown, and a page per document that sets the two statements' figures side by side for a mismatch.
#include "kits/base/keyed_list_model.h"
#include "screens/gst/phone/gst_phone_report_page.h"
#include "services/gst/gst_cross_check.h"

#include <QMetaType>
#include <array>
#include <QVariantList>
#include <memory>

using GstCrossCheckRowPtr = std::shared_ptr<const GstCrossCheckRow>;
Q_DECLARE_METATYPE(GstCrossCheckRowPtr)

// One line of the list: a supplier group's header or a document's card.
struct GstPhoneCrossCheckItem {
  QString key;  // "gst-phone-xc-group-" + GSTIN, or "gst-phone-xc-doc-" + row key
  bool header = false;
  QString title, amount, line;
  QVariantList pills;
  int row = -1;  // into the cross-check's rows
};

int gstPhoneCrossCheckTone(const QString& status);
// Rows through the status filter ("PROBLEMS", "ALL" or a status) and the search, in order.
std::vector<int> gstPhoneCrossCheckVisible(const GstCrossCheck& check, const QString& filter, const QString& search);
qint64 gstPhoneCrossCheckCount(const GstCrossCheck& check, const QString& filter);
// The list as laid out: grouped by supplier (groups by their tax, largest first) or flat.
std::vector<GstPhoneCrossCheckItem> gstPhoneCrossCheckItems(const GstCrossCheck& check, const std::vector<int>& visible,
                                                            bool grouped);
// The card of row `index`, titled by its supplier or by its number.
GstPhoneCrossCheckItem gstPhoneCrossCheckCard(const GstCrossCheck& check, int index, bool showSupplier);
// The same list from cards made beforehand ([row][0] without the supplier, [row][1] with it).
std::vector<GstPhoneCrossCheckItem> gstPhoneCrossCheckItems(const GstCrossCheck& check, const std::vector<int>& visible,
                                                            bool grouped,
                                                            const std::vector<std::array<GstPhoneCrossCheckItem, 2>>& cards);
QString gstPhoneCrossCheckFooter(const GstCrossCheck& check, const std::vector<int>& visible);

class GstPhoneCrossCheckScreenState : public GstPhoneReportPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString filter READ filter NOTIFY listChanged)
  Q_PROPERTY(bool grouped READ grouped NOTIFY listChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* chipsModel READ chipsModel CONSTANT)
  Q_PROPERTY(bool hasRows READ hasRows NOTIFY checkChanged)
  Q_PROPERTY(QString atRisk READ atRisk NOTIFY checkChanged)
  Q_PROPERTY(bool atRiskRed READ atRiskRed NOTIFY checkChanged)
  Q_PROPERTY(QString ofTotal READ ofTotal NOTIFY checkChanged)
  Q_PROPERTY(KeyedListModelBase* statsModel READ statsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* headlinePillsModel READ headlinePillsModel CONSTANT)
  Q_PROPERTY(bool noMatch READ noMatch NOTIFY listChanged)
  Q_PROPERTY(QString footer READ footer NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* items READ itemsModel CONSTANT)

 public:
  explicit GstPhoneCrossCheckScreenState(QObject* parent = nullptr);
  QString infoTitle() const override;
  QString infoDescription() const override;

  const GstCrossCheck* check() const { return check_.get(); }
  QString filter() const { return filter_; }
  bool grouped() const { return grouped_; }
  QString search() const { return search_; }
  void setSearch(const QString& text);
  QVariantList chips() const;
  bool hasRows() const { return check_ && !check_->rows.empty(); }
  QString atRisk() const;
  bool atRiskRed() const { return check_ && check_->atRiskTax > 0; }
  QString ofTotal() const;
  QVariantList stats() const;
  QVariantList headlinePills() const;
  bool noMatch() const { return visible_.empty(); }
  QString footer() const;
  const std::vector<int>& visible() const { return visible_; }
  KeyedListModelBase* itemsModel() { return &model_; }
  KeyedListModelBase* chipsModel() { return &chipsModel_; }
  KeyedListModelBase* statsModel() { return &statsModel_; }
  KeyedListModelBase* headlinePillsModel() { return &pillsModel_; }

  Q_INVOKABLE void setFilter(const QString& key);
  Q_INVOKABLE void toggleGrouped();
  Q_INVOKABLE void openRow(int row);

 Q_SIGNALS:
  void listChanged();
  void checkChanged();

 protected:
  QCoro::Task<void> registerTaken() override;

 private:
  void rebuild();

  std::shared_ptr<const GstCrossCheck> check_;
  // Each row's card with and without its supplier, made with the cross-check.
  std::shared_ptr<const std::vector<std::array<GstPhoneCrossCheckItem, 2>>> cards_;
  QString filter_ = QStringLiteral("PROBLEMS");
  bool grouped_ = true;
  QString search_;
  std::vector<int> visible_;
  KeyedListModel<GstPhoneCrossCheckItem> model_;
  GstPhoneLineModel chipsModel_, statsModel_, pillsModel_;
};

struct GstPhoneCompareLine {
  QString label, a2, b2, difference;
  bool differs = false;
};
// Only for a row with both documents and a difference: one line per amount not zero in either statement.
std::vector<GstPhoneCompareLine> gstPhoneCrossCheckCompare(const GstCrossCheckRow& row);

class GstPhoneCrossCheckDocState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY rowChanged)
  Q_PROPERTY(QString supplier READ supplier NOTIFY rowChanged)
  Q_PROPERTY(QString statusWord READ statusWord NOTIFY rowChanged)
  Q_PROPERTY(int statusTone READ statusTone NOTIFY rowChanged)
  Q_PROPERTY(QString remark READ remark NOTIFY rowChanged)
  Q_PROPERTY(int remarkTone READ remarkTone NOTIFY rowChanged)
  Q_PROPERTY(bool hasCompare READ hasCompare NOTIFY rowChanged)
  Q_PROPERTY(KeyedListModelBase* compareModel READ compareModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* factsModel READ factsModel CONSTANT)

 public:
  explicit GstPhoneCrossCheckDocState(QObject* parent = nullptr);
  Q_INVOKABLE void setRowValue(const QVariant& row);
  void setRow(GstCrossCheckRowPtr row);
  QString title() const;
  QString supplier() const;
  QString statusWord() const;
  int statusTone() const;
  QString remark() const;
  int remarkTone() const;
  QVariantList compare() const;
  // [{label, value}] with a divider as an entry whose label is empty.
  QVariantList facts() const;
  bool hasCompare() const { return compareModel_.rowCount() > 0; }
  KeyedListModelBase* compareModel() { return &compareModel_; }
  KeyedListModelBase* factsModel() { return &factsModel_; }

 Q_SIGNALS:
  void rowChanged();

 private:
  GstCrossCheckRowPtr row_;
  GstPhoneLineModel compareModel_, factsModel_;
};
