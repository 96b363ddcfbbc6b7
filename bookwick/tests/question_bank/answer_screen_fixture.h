#pragma once
// The generic answer screen against the cloud stand-in: the medium sample books synced into its PostgreSQL,
// the catalogue of questions answered from them, a scripted dialog host, and what the screen opened,
// noticed and exported written down.
#include "final/question_bank/final_question_answer_screen.h"
#include "standins/cloud/ingest/question_answers.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/scripted_dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <vector>

namespace qb_answer_screen_test {

using namespace sales_bill_cloud;

using standin_books::mediumBooks;

inline bool pumpUntil(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

struct Opened {
  QString id;
  QVariantMap properties;
};

class AnswerScreenCloud : public SalesBillCloud {
 public:
  AnswerScreenCloud() { cloud_standin::registerQuestionAnswerRoutes(standin, cloud, catalogue); }

  // The medium books' first year, synced as a sync sends them.
  void syncMediumBooks() { syncBooks(mediumBooks()); }
  // The books' first year. The medium books are put back from the process's first upload of them when the
  // store is untouched; any other books (a bench's) are uploaded every time.
  void syncBooks(const sb::Books& books) {
    from = qs(books.company.startingFrom);
    to = QDate::fromString(from, QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    if (&books == &mediumBooks()) {
      uploadBooks(books, "the medium books of seed 11", true);
      return;
    }
    sendBooks(books, true);
  }

  // Two sales orders of a customer of the medium books, a month into the year: SO-1 supplied in full by two
  // bills 2 and 6 days after it, SO-2 only half.
  void addOrders() {
    const sb::Books& books = mediumBooks();
    QString party, sales;
    for (const sb::Ledger& l : books.ledgers) {
      const bool plain = std::all_of(l.name.begin(), l.name.end(), [](char c) { return c > 0 && c < 127; });
      if (party.isEmpty() && l.parent == "Sundry Debtors" && plain) party = qs(l.name);
      if (sales.isEmpty() && l.parent == "Sales Accounts") sales = qs(l.name);
    }
    const QDate orderDay = QDate::fromString(from, QStringLiteral("yyyyMMdd")).addDays(30);
    auto voucher = [&](const char* tail, const QDate& day, const QString& type, const QString& number,
                       const QString& orderNumber, double qty, double amount) {
      Voucher v;
      v.voucherGuid = guid(tail);
      v.date = day.toString(QStringLiteral("yyyyMMdd"));
      v.voucherType = type;
      v.voucherNumber = number;
      v.partyLedgerName = party;
      LedgerEntry p;
      p.ledgerName = party;
      p.amount = -amount * 1.18;
      p.isPartyLedger = true;
      LedgerEntry s;
      s.ledgerName = sales;
      s.amount = amount;
      v.ledgerEntries << p << s;
      InventoryEntry e;
      e.stockItemName = QStringLiteral("Widget");
      e.amount = amount;
      e.actualQty = QStringLiteral("%1 Nos").arg(qty);
      e.billedQty = e.actualQty;
      e.orderNumber = orderNumber;
      v.inventoryEntries << e;
      return v;
    };
    const QString order = QStringLiteral("Sales Order"), bill = QStringLiteral("Sales");
    QList<Voucher> vouchers{voucher("c0000001", orderDay, order, QStringLiteral("SO-1"), QString(), 10, 1000),
                            voucher("c0000002", orderDay, order, QStringLiteral("SO-2"), QString(), 10, 1000),
                            voucher("c0000003", orderDay.addDays(2), bill, QStringLiteral("INV-3"), QStringLiteral("SO-1"), 5, 500),
                            voucher("c0000004", orderDay.addDays(6), bill, QStringLiteral("INV-4"), QStringLiteral("SO-1"), 5, 500),
                            voucher("c0000005", orderDay.addDays(3), bill, QStringLiteral("INV-5"), QStringLiteral("SO-2"), 5, 500)};
    run(service->syncVoucherModels(vouchers, company));
    run(service->resolveForeignKeys(company));
  }

  // The pages opened, the notices and the exports, kept on the fixture; nothing is shown.
  class Recorded : public FinalQuestionAnswerServices {
   public:
    explicit Recorded(AnswerScreenCloud& f) : f_(f) {}
    void openScreen(QString id, QVariantMap properties) override { f_.opened.push_back({id, properties}); }
    void snack(QString text) override { f_.snacks.push_back(text); }
    QCoro::Task<void> showExport(DialogHost*, QString csv, QString title) override {
      f_.exports.push_back({csv, title});
      co_return;
    }

   private:
    AnswerScreenCloud& f_;
  };
  FinalQuestionAnswerServicesPtr services() { return std::make_shared<Recorded>(*this); }

  FinalQuestionAnswerInputs inputs(const QString& id, Json selections = Json::object()) {
    FinalQuestionAnswerInputs in;
    in.questionId = id;
    in.title = QStringLiteral("Answer");
    in.companyGuid = company;
    in.companyName = QStringLiteral("Sahyadri Trading & Co.");
    in.fromYmd = from;
    in.toYmd = to;
    in.selections = std::make_shared<const Json>(std::move(selections));
    in.api = api;
    return in;
  }

  // A state opened on a question, its first load (if it makes one) finished.
  std::unique_ptr<FinalQuestionAnswerScreenState> openState(FinalQuestionAnswerInputs in) {
    auto s = std::make_unique<FinalQuestionAnswerScreenState>();
    s->setServices(services());
    s->setDialogs(&dialogs);
    s->setInputs(std::move(in));
    settle(*s);
    return s;
  }
  static void settle(FinalQuestionAnswerScreenState& s) {
    pumpUntil([&] { return !s.loading() && !s.exporting(); });
  }

  // The calls of one route the stand-in received, their bodies in order.
  std::vector<Json> calls(const char* name) {
    std::vector<Json> out;
    for (const auto& r : standin.requests())
      if (r.path == QByteArray("/v1/rpc/") + name) out.push_back(r.json());
    return out;
  }

  std::shared_ptr<cloud_standin::QuestionCatalogue> catalogue =
      std::make_shared<cloud_standin::QuestionCatalogue>(cloud_standin::sampleQuestionCatalogue());
  FinalQuestionApiPtr api = std::make_shared<FinalQuestionApi>();
  ScriptedDialogs dialogs;
  QString from, to;
  std::vector<Opened> opened;
  std::vector<QString> snacks;
  std::vector<std::pair<QString, QString>> exports;
};

}  // namespace qb_answer_screen_test
