#pragma once
// The purchase register on the phone: the year's documents from GSTR-2A and GSTR-2B as the server built the
// register, a summary, the filters (statement, search, type, ITC, one supplier), a card per document and a
// page per document that can send the list back filtered to its supplier.
#include "gst_recon/gst_portal_doc.h"
namespace gst_recon {
class GstRegisterSummary;
}
#include "kits/base/keyed_list_model.h"
#include "screens/gst/phone/gst_phone_report_page.h"
#include "services/gst/gst_register_view.h"

#include <QHash>
#include <QMetaType>
#include <QVariantList>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(gst_recon::GstDocPtr)

struct GstPhonePillData {
  QString label;
  int tone = 4;  // BvpTone
  bool purple = false;
};
QVariantList gstPhonePillList(const std::vector<GstPhonePillData>& pills);

struct GstPhoneRegisterCard {
  QString key;  // "gst-phone-reg-doc-" + GSTIN | number | source
  QString title, taxable, line, tax;
  bool barred = false;
  QVariantList pills;
  int index = 0;  // into the documents shown
};
// `source` is the statement chosen ("ALL" shows "2A + 2B" for a document seen in both).
GstPhoneRegisterCard gstPhoneRegisterCard(const gst_recon::GstDoc& doc, const QString& source);
std::vector<GstPhonePillData> gstPhoneRegisterSummaryPills(const gst_recon::GstRegisterSummary& summary);
QString gstPhoneRegisterFooter(qint64 shown, qint64 total, const QString& builtAt);
QString gstPhoneRegisterTypeLabel(const QString& code);
QString gstPhoneRegisterItcLabel(const QString& code);

struct GstPhoneKv {
  QString label, value;
};
struct GstPhoneKvBlock {
  QString title;
  std::vector<GstPhoneKv> rows;
};
// The document page's blocks: tax breakdown, supplier, document, source and, for an amendment, what it amends.
std::vector<GstPhoneKvBlock> gstPhoneRegisterDocBlocks(const gst_recon::GstDoc& doc);
QVariantList gstPhoneKvBlockList(const std::vector<GstPhoneKvBlock>& blocks);

class GstPhoneRegisterScreenState : public GstPhoneReportPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString source READ source NOTIFY queryChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY queryChanged)
  Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY queryChanged)
  Q_PROPERTY(bool typeFiltered READ typeFiltered NOTIFY queryChanged)
  Q_PROPERTY(QString itcLabel READ itcLabel NOTIFY queryChanged)
  Q_PROPERTY(bool itcFiltered READ itcFiltered NOTIFY queryChanged)
  Q_PROPERTY(QString supplier READ supplier NOTIFY queryChanged)
  Q_PROPERTY(QString documentsCount READ documentsCount NOTIFY viewChanged)
  Q_PROPERTY(QString suppliersCount READ suppliersCount NOTIFY viewChanged)
  Q_PROPERTY(QString taxableTotal READ taxableTotal NOTIFY viewChanged)
  Q_PROPERTY(QString taxTotal READ taxTotal NOTIFY viewChanged)
  Q_PROPERTY(KeyedListModelBase* summaryPillsModel READ summaryPillsModel CONSTANT)
  Q_PROPERTY(bool noMatch READ noMatch NOTIFY viewChanged)
  Q_PROPERTY(QString footer READ footer NOTIFY viewChanged)
  Q_PROPERTY(KeyedListModelBase* documents READ documentsModel CONSTANT)

 public:
  explicit GstPhoneRegisterScreenState(QObject* parent = nullptr);

  QString infoTitle() const override;
  QString infoDescription() const override;

  const GstRegisterQuery& query() const { return query_; }
  const std::optional<GstRegisterView>& view() const { return view_; }
  QString source() const { return query_.source; }
  QString search() const { return query_.search; }
  void setSearch(const QString& text);
  QString typeLabel() const { return gstPhoneRegisterTypeLabel(query_.docType); }
  bool typeFiltered() const { return query_.docType != QLatin1String("ALL"); }
  QString itcLabel() const { return gstPhoneRegisterItcLabel(query_.itc); }
  bool itcFiltered() const { return query_.itc != QLatin1String("ALL"); }
  QString supplier() const { return query_.supplier; }
  QString documentsCount() const;
  QString suppliersCount() const;
  QString taxableTotal() const;
  QString taxTotal() const;
  QVariantList summaryPills() const;
  bool noMatch() const { return view_ && view_->documents.empty(); }
  QString footer() const;
  KeyedListModelBase* documentsModel() { return &model_; }
  KeyedListModelBase* summaryPillsModel() { return &pillsModel_; }

  // Under one change: the filter, then the view worked out again.
  void set(const GstRegisterQuery& query);
  Q_INVOKABLE void setSource(const QString& code);
  Q_INVOKABLE void clearSupplier();
  Q_INVOKABLE void pickType();
  Q_INVOKABLE void pickItc();
  Q_INVOKABLE void openDocument(int index);
  QCoro::Task<void> openDoc(gst_recon::GstDocPtr doc);

 Q_SIGNALS:
  void queryChanged();
  void viewChanged();

 protected:
  QCoro::Task<void> registerTaken() override;

 private:
  void recompute();

  // A register read once: its filter base and each document's card under both statements and under one.
  struct Prepared {
    GstRegisterBase base;
    QHash<const gst_recon::GstDoc*, GstPhoneRegisterCard> both, one;
    // The view under the filter the read began with, worked out with the rest; taken once when it still holds.
    std::optional<GstRegisterView> firstView;
    GstRegisterQuery firstQuery;
    explicit Prepared(std::vector<gst_recon::GstDocPtr> docs) : base(std::move(docs)) {}
  };
  // The cards a first fill shows at once; the rest follow on the next turn of the event loop.
  static constexpr int kFirstCards = 60;
  quint64 fills_ = 0;
  const GstPhoneRegisterCard& cardOf(const gst_recon::GstDocPtr& doc);

  GstRegisterQuery query_;
  std::shared_ptr<Prepared> prepared_;
  std::optional<GstRegisterView> view_;
  KeyedListModel<GstPhoneRegisterCard> model_;
  GstPhoneLineModel pillsModel_;
};

// The page of one document; closes with its supplier's GSTIN for "Only this supplier".
class GstPhoneRegisterDocState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY docChanged)
  Q_PROPERTY(QString supplierLabel READ supplierLabel NOTIFY docChanged)
  Q_PROPERTY(QString barredLine READ barredLine NOTIFY docChanged)
  Q_PROPERTY(QString notFiledLine READ notFiledLine NOTIFY docChanged)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(QString supplierGstin READ supplierGstin NOTIFY docChanged)

 public:
  explicit GstPhoneRegisterDocState(QObject* parent = nullptr);
  Q_INVOKABLE void setDocument(const QVariant& doc);
  void setDoc(gst_recon::GstDocPtr doc);
  QString title() const;
  QString supplierLabel() const;
  QString barredLine() const;
  QString notFiledLine() const;
  QVariantList blocks() const;
  QString supplierGstin() const { return doc_ ? doc_->supplierGstin().trimmed() : QString(); }
  // The blocks as lines: each block's title (heading) and its label and value rows.
  KeyedListModelBase* lines() { return &lines_; }

 Q_SIGNALS:
  void docChanged();

 private:
  gst_recon::GstDocPtr doc_;
  GstPhoneLineModel lines_;
};
