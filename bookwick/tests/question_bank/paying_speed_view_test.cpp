// The paying-speed page as the question router opens it, drawn offscreen over the stand-in's books: the
// period button, the section's call for those dates and its rows, a new period making a new section that
// reads again, a long wording wrapped to three lines inside the bar, and the page pictured in every look.
#include "final/question_bank/built_question_destination.h"
#include "final/question_bank/paying_speed_question_screen.h"
#include "final/question_bank/question_bank_screens.h"
#include "kits/final_shared/final_date_selector.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "tests/question_bank/question_bank_view_support.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace paying_speed_view_test {

using namespace sales_bill_cloud;
using namespace qb_view_support;
using testing_support::run;

class PayingSpeedPage : public SalesBillCloud {
 public:
  PayingSpeedPage() {
    h.stepAnimations();
    cloud_standin::registerReceivablesQuestionRoutes(standin, cloud, std::make_shared<cloud_standin::ReceivablesQuestionSwitches>());
    registerQuestionBankScreens();
  }
  void syncBooks(const sb::Books& books) {
    company = qs(books.company.guid);
    companyName = qs(books.company.name);
    uploadSameBooks(books, false);
    from = qs(books.company.startingFrom);  // 1 April
    year = from.left(4);
    to = year + u"0630"_qs;
  }
  void SetUp() override { syncBooks(smallBooks()); }
  ~PayingSpeedPage() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }

  // The router's pages: a push loads the registered view, its paying speed state given the scripted picker.
  class LoadingPages : public BuiltQuestionPages {
   public:
    LoadingPages(PayingSpeedPage& f, PayingSlowerQuestionScreenState*& state, QSize size) : f_(f), state_(state), size_(size) {}
    QCoro::Task<QVariant> push(QString id, QVariantMap props) override {
      f_.pushed = id;
      const auto view = ScreenRegistry::viewFor(id);
      EXPECT_TRUE(view) << id.toStdString();
      if (view)
        f_.h.load(*view, props, size_, [this](QObject* s) {
          state_ = qobject_cast<PayingSlowerQuestionScreenState*>(s);
          if (!state_) return;
          // Answers the test's period, noting what it was opened with.
          struct AnsweringOpener final : FinalDatePickerOpener {
            explicit AnsweringOpener(PayingSpeedPage& f) : f(f) {}
            QCoro::Task<std::optional<FinalDateSelection>> open(DialogHost*, FinalDatePickerInputs in) override {
              f.asked.push_back(in);
              co_return f.answer;
            }
            PayingSpeedPage& f;
          };
          state_->setServices(std::make_shared<AnsweringOpener>(f_));
        });
      co_return QVariant();
    }

   private:
    PayingSpeedPage& f_;
    PayingSlowerQuestionScreenState*& state_;
    QSize size_;
  };

  // The router's way in: openBuiltQuestion pushes the page; the push here loads the registered view.
  PayingSlowerQuestionScreenState* open(const QString& key, const QString& wording, QSize size = QSize(390, 844)) {
    PayingSlowerQuestionScreenState* state = nullptr;
    FinalQuestionListing::Details details;
    details.destination = key;
    BuiltQuestionArgs a{&owner, std::make_shared<FinalQuestionApi>(), company, companyName, from, to,
                        FinalQuestionListing(u"R9"_qs, wording, u"Receivables"_qs, u"Receipts against bills."_qs, details)};
    run(openBuiltQuestion(std::move(a), std::make_shared<LoadingPages>(*this, state, size)));
    if (state) settleSection();
    return state;
  }
  void settleSection() {
    pumpUntil([&] {
      QQuickItem* s = itemNamed(h, u"paying-loading"_qs);
      return s && !s->isVisible();
    });
    h.settle(60);
  }
  static constexpr const char16_t* kParts[] = {u"-load-more", u"-change", u"-earlier", u"-recent", u"-balance", u"-amount"};
  // The customer cards the section shows, by their keys ("slower-" and the ledger GUID).
  std::vector<QQuickItem*> customerRows(const QString& prefix) {
    std::vector<QQuickItem*> out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
      if (const QString n = i->objectName(); n.startsWith(prefix) && i->isVisible() &&
          std::none_of(std::begin(kParts), std::end(kParts), [&](const char16_t* p) { return n.endsWith(QStringView(p)); }))
        out.push_back(i);
      for (QQuickItem* c : i->childItems()) walk(c);
    };
    walk(h.window()->contentItem());
    return out;
  }
  std::vector<Json> calls(const char* name) {
    std::vector<Json> out;
    for (const auto& r : standin.requests())
      if (r.path == QByteArray("/v1/rpc/") + name) out.push_back(r.json());
    return out;
  }

  QObject owner;
  QmlHarness h;
  QString companyName, from, to, year, pushed;
  std::vector<FinalDatePickerInputs> asked;
  std::optional<FinalDateSelection> answer;
};

TEST_F(PayingSpeedPage, FasterOverAprilToJuneReadsThoseDatesAndANewPeriodMakesANewSection) {
  auto* s = open(u"built_paying_faster"_qs, u"Which customers are paying faster?"_qs);
  ASSERT_TRUE(s) << h.warnings().join('\n').toStdString();
  EXPECT_EQ(pushed, ScreenIds::payingSpeedQuestion);
  EXPECT_EQ(textOf(h, u"payingSpeedTitle"_qs), u"Which customers are paying faster?"_qs);
  EXPECT_EQ(textOf(h, u"payingSpeedCompany"_qs), companyName);
  EXPECT_EQ(textOf(h, u"payingSpeedPeriod"_qs), u"01-Apr-%1 to 30-Jun-%1 · Change"_qs.arg(year));
  const QString firstKey = u"paying-faster-%1-%2"_qs.arg(from, to);
  ASSERT_TRUE(itemNamed(h, firstKey));
  EXPECT_EQ(textOf(h, u"paying-title"_qs), u"Customers paying faster"_qs);
  const std::vector<Json> first = calls("getFinalCustomersPayingFaster");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["company_guid"], company.toStdString());
  EXPECT_EQ(first[0]["from_date"], from.toStdString());
  EXPECT_EQ(first[0]["to_date"], to.toStdString());
  EXPECT_TRUE(calls("getFinalCustomersPayingSlower").empty());
  EXPECT_FALSE(shown(h, u"paying-failed"_qs));

  // Closed without a choice: the same section, no new read.
  QMetaObject::invokeMethod(s, "choosePeriod");
  pumpUntil([&] { return !asked.empty(); });
  h.settle(40);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].initial, (FinalDateSelection{from, to, u"Custom range"_qs, u"custom"_qs, QString(), false}));
  EXPECT_TRUE(itemNamed(h, firstKey));
  EXPECT_EQ(calls("getFinalCustomersPayingFaster").size(), 1u);

  // The whole year: the button reads it, the old section is gone and the new one reads the new dates.
  const QString yearEnd = QString::number(year.toInt() + 1) + u"0331"_qs;
  answer = FinalDateSelection{from, yearEnd, u"This year"_qs, u"fy"_qs, QString(), false};
  QMetaObject::invokeMethod(s, "choosePeriod");
  pumpUntil([&] { return calls("getFinalCustomersPayingFaster").size() == 2u; });
  settleSection();
  EXPECT_EQ(textOf(h, u"payingSpeedPeriod"_qs), u"01-Apr-%1 to 31-Mar-%2 · Change"_qs.arg(year).arg(year.toInt() + 1));
  EXPECT_FALSE(itemNamed(h, firstKey));
  EXPECT_TRUE(itemNamed(h, u"paying-faster-%1-%2"_qs.arg(from, yearEnd)));
  const std::vector<Json> second = calls("getFinalCustomersPayingFaster");
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1]["from_date"], from.toStdString());
  EXPECT_EQ(second[1]["to_date"], yearEnd.toStdString());
  // Over the year some customer was compared, so the counts and rows show.
  EXPECT_TRUE(shown(h, u"paying-line-0"_qs));
  EXPECT_EQ(textOf(h, u"paying-line-0"_qs), u"As on 31-Mar-%1"_qs.arg(year.toInt() + 1));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(PayingSpeedPage, ALongWordingWrapsToThreeLinesInsideTheBar) {
  const QString longWording =
      u"Which of my customers have started paying their bills more slowly than they did in the period just "
      "before this one, counting every receipt against the bill it settled, and by how many days?"_qs;
  for (const double scale : {1.0, 1.3}) {
    run(FontScaleNotifier::instance().setScale(scale));
    auto* s = open(u"built_paying_slower"_qs, longWording, QSize(390, 844));
    ASSERT_TRUE(s);
    EXPECT_EQ(calls("getFinalCustomersPayingSlower").back()["to_date"], to.toStdString());
    QQuickItem* title = itemNamed(h, u"payingSpeedTitle"_qs);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("lineCount").toInt(), 3) << scale;
    EXPECT_TRUE(title->property("truncated").toBool()) << scale;
    // The three lines sit inside the bar, and the company line starts below it.
    QQuickItem* bar = title->parentItem();
    const QRectF inBar = title->mapRectToItem(bar, QRectF(0, 0, title->width(), title->height()));
    EXPECT_GE(inBar.top(), 0);
    EXPECT_LE(inBar.bottom(), bar->height()) << scale;
    EXPECT_LE(bar->height(), 112);
    QQuickItem* companyLine = itemNamed(h, u"payingSpeedCompany"_qs);
    ASSERT_TRUE(companyLine);
    EXPECT_GE(companyLine->mapToItem(nullptr, QPointF(0, 0)).y(), bar->mapToItem(nullptr, QPointF(0, bar->height())).y());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

class PayingSpeedPictures : public PayingSpeedPage {
 public:
  // The medium books: enough receipts in both halves of the year for customers to compare.
  void SetUp() override {
    static const sb::Books medium = sb::generate(11, sb::Size::Medium);
    syncBooks(medium);
  }
  // Less the offscreen fonts' lack of shaping for the books' one Devanagari name.
  QStringList warnings() const {
    QStringList out;
    for (const QString& w : h.warnings())
      if (!w.contains(u"OpenType support missing for"_qs)) out << w;
    return out;
  }
};

TEST_F(PayingSpeedPictures, InEveryLook) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        // The whole year: enough paid bills for an earlier and a recent group.
        to = QString::number(year.toInt() + 1) + u"0331"_qs;
        auto* s = open(u"built_paying_slower"_qs, u"Which customers are paying slower than before?"_qs, size);
        ASSERT_TRUE(s);
        EXPECT_FALSE(customerRows(u"slower-"_qs).empty());
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
        EXPECT_FALSE(h.savePng(shotName(u"qb_paying_speed"_qs, dark, size, scale)).isEmpty());
        EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
        h.clearWarnings();
      }
}

}  // namespace paying_speed_view_test
