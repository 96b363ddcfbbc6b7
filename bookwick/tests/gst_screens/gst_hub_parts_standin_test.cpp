// The hub's parts over a company the engine stand-in holds: what a download gives the panels, the grid
// and the window, an unreadable portal file closing Books vs Portal with the band, and the pages the tiles,
// a supplier row, a month and a year open.
#include "gst_hub_fixture.h"
#include "gst_hub_parts.h"
#include "screens/gst/gst_screen_ids.h"
#include "screens/gst/widgets/gst_progress_dialog.h"

namespace gst_hub_test {

using gst_engine_standin::Fault;

class PartsOnStandin : public HubOnStandin {
 protected:
  PartsOnStandin() {
    services.openPage = [this](const QString& id, const QVariantMap& props) { pages.append({id, props}); };
    hub.setServices(services);
    parts.setHub(&hub);
  }
  GstHubParts parts;
  QList<std::pair<QString, QVariantMap>> pages;
};

TEST_F(PartsOnStandin, AnUnreadableFileClosesBooksVsPortalWithTheBand) {
  addPortalCompany(QStringLiteral("Acme"));
  const auto& portal = standin->portal();
  const QString fy = gst_engine_standin::financialYearOf(portal.unreadablePeriod);
  downloadOne(QStringLiteral("Acme"), fy, portal.unreadablePeriod, portal.unreadableForm);
  downloadOne(QStringLiteral("Acme"), fy, QString(), QStringLiteral("GSTR2B"));
  run(hub.boot());

  ASSERT_EQ(hub.unreadableFiles(), 1);
  EXPECT_TRUE(parts.portalIncomplete());
  EXPECT_TRUE(parts.showsTiles());
  const GstHubBandTexts band = parts.band();
  EXPECT_EQ(band.title, QStringLiteral("1 portal file on this computer could not be read"));
  EXPECT_EQ(band.names.size(), 1);
  EXPECT_FALSE(parts.featureTile().open);
  EXPECT_EQ(parts.featureTile().subtitle,
            QStringLiteral("Closed — 1 portal file could not be read, so the portal side is incomplete"));

  // Twice: the same sentence in the error box, and no page.
  parts.openBooksMatch();
  const QString refusal = hub.error();
  EXPECT_TRUE(refusal.startsWith(QStringLiteral("Books vs Portal is not available while 1 portal file could not be read.")));
  parts.openBooksMatch();
  EXPECT_EQ(hub.error(), refusal);
  EXPECT_TRUE(pages.isEmpty());
  // The register and 2A vs 2B still open.
  parts.openReconciliation();
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].first, ScreenIds::gstReconciliation);
  EXPECT_EQ(pages[0].second.value(QStringLiteral("companyId")).toString(), QStringLiteral("Acme"));
}

// The month whose file came down broken, downloaded again from the hub: the engine fetches it (a good copy
// the second time), the progress runs to a clean end with its sentence, and Books vs Portal opens.
TEST_F(PartsOnStandin, RedownloadMendsAFailedMonth) {
  addPortalCompany(QStringLiteral("Acme"));
  const auto& portal = standin->portal();
  const QString fy = gst_engine_standin::financialYearOf(portal.unreadablePeriod);
  downloadOne(QStringLiteral("Acme"), fy, portal.unreadablePeriod, portal.unreadableForm);
  run(hub.boot());
  ASSERT_EQ(hub.unreadableFiles(), 1);
  ASSERT_FALSE(parts.featureTile().open);

  // That month and that return picked, then Download, as the user does.
  for (const char* form : {"GSTR1", "GSTR2B", "GSTR3B"}) hub.toggleForm(QString::fromLatin1(form));
  hub.toggleYear(fy);
  hub.toggleMonth(portal.unreadablePeriod);
  ASSERT_EQ(hub.downloadRequest().forms, QStringList{portal.unreadableForm});
  dialogs.answers[QStringLiteral("GstCaptchaDialog.qml")] = typesThePictureCode();
  QString doneLine;
  GstProgressDialogState::View ended = GstProgressDialogState::View::Starting;
  dialogs.answers[QStringLiteral("GstProgressDialog.qml")] = [&](ModalRequest) -> QCoro::Task<std::optional<QVariant>> {
    // The dialog polls on the installed clock: a real one while it is open.
    SystemClock wall;
    Clock::setInstance(&wall);
    std::optional<QVariant> answer;
    {
      GstProgressDialogState progress;
      progress.setCalls(services.dialogCalls);
      progress.begin(QStringLiteral("Acme"));
      for (int i = 0; i < 400 && !progress.canEscape(); ++i) {
        auto pause = SystemClock().sleep(20ms);
        co_await std::move(pause);
      }
      ended = progress.view();
      doneLine = progress.doneLine();
      progress.close();
      answer = QVariant(false);
    }
    Clock::setInstance(&clock);
    co_return answer;
  };
  const int startsBefore = requestsTo("/returns/start");
  run(hub.downloadFlow());
  EXPECT_TRUE(dialogs.opened.contains(QStringLiteral("GstProgressDialog.qml"))) << dialogs.opened.join(' ').toStdString();
  EXPECT_GT(requestsTo("/returns/start"), startsBefore);
  EXPECT_EQ(hub.error(), QString());
  EXPECT_EQ(ended, GstProgressDialogState::View::DoneClean);
  EXPECT_TRUE(doneLine.startsWith(QStringLiteral("1 files ready"))) << doneLine.toStdString();

  // The file reads now: nothing is unreadable and Books vs Portal opens.
  EXPECT_EQ(hub.unreadableFiles(), 0);
  EXPECT_TRUE(parts.featureTile().open);
  parts.openBooksMatch();
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].first, ScreenIds::gstBooksMatch);
}

TEST_F(PartsOnStandin, ADownloadFillsThePanelsGridAndWindowAndTheirRowsOpenTheRegister) {
  addPortalCompany(QStringLiteral("Acme"));
  // Files held, every one readable: 2B of a whole year.
  downloadOne(QStringLiteral("Acme"), QStringLiteral("2023-24"), QString(), QStringLiteral("GSTR2B"));
  run(hub.boot());
  ASSERT_EQ(hub.unreadableFiles(), 0);
  EXPECT_TRUE(parts.showsTiles());
  EXPECT_TRUE(parts.featureTile().open);
  const GstHubStatusColumnLook column = parts.statusColumn();
  EXPECT_FALSE(column.empty);
  EXPECT_EQ(column.credit.show, QStringLiteral("card"));
  ASSERT_FALSE(hub.monthStats().empty());
  EXPECT_EQ(parts.monthGrid()->stats().size(), hub.monthStats().size());
  EXPECT_NE(parts.itcWindow().show, QStringLiteral("nothing"));

  parts.openBooksMatch();
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages.last().first, ScreenIds::gstBooksMatch);
  EXPECT_EQ(pages.last().second, (QVariantMap{{QStringLiteral("companyId"), QStringLiteral("Acme")}}));

  // A month opens its whole year with no supplier; a supplier row keeps every year.
  parts.monthGrid()->tap(0);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages.last().first, ScreenIds::gstRegister);
  EXPECT_EQ(pages.last().second.value(QStringLiteral("financialYear")).toString(), hub.monthStats()[0].financialYear());
  EXPECT_EQ(pages.last().second.value(QStringLiteral("supplierGstin")).toString(), QString());
  ASSERT_TRUE(hub.suppliers().has_value());
  if (!hub.suppliers()->suppliers.empty()) {
    parts.openRegisterForSupplier(0);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages.last().second.value(QStringLiteral("financialYear")).toString(), QString());
    EXPECT_EQ(pages.last().second.value(QStringLiteral("supplierGstin")).toString(),
              hub.suppliers()->suppliers[0].gstin());
  }
  const qsizetype before = pages.size();
  parts.openRegisterForYear(QString());
  parts.openRegisterForSupplier(99);
  EXPECT_EQ(pages.size(), before);
  parts.openRegisterForYear(QStringLiteral("2023-24"));
  EXPECT_EQ(pages.last().second.value(QStringLiteral("financialYear")).toString(), QStringLiteral("2023-24"));

  // A change of the hub that brings no new figures keeps the grid's selection.
  hub.setError(QString());
  EXPECT_EQ(parts.monthGrid()->selectedIndex(), 0);
}

}  // namespace gst_hub_test
