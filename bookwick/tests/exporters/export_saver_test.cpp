// The one save of an export: the dialog's title and filter, cancel, replacing, a failed write, a screen that
// closed while the dialog was open, and the saved notice.
#include "core/log.h"
#include "tests/support/scripted_save_dialog.h"
#include "tests/support/test_support.h"
#include "utils/export_saver/export_saver.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace export_saver_test {

using testing_support::run;

// Runs ExportSaver against a scripted dialog that records its requests and replies as the test
// tells it to. A test sets the reply, runs a save, then checks what it left behind: the returned
// value, the bytes on disk and the notices collected through the context. saveWithToast returns
// false for a cancel and for a failure alike, so the notice list is what tells them apart. Where
// log lines matter, the capture starts before the save.
QString u(const char* s) { return QString::fromUtf8(s); }

// Both lambdas of the context hold this, so a Saving must stay at one address and outlive any save
// that uses its context. mounted is read when the lambda is called, which lets a test change it
// halfway through a save.
struct Saving {
  ScriptedSaveDialog dialog;
  QList<ExportSaver::Notice> notices;
  bool mounted = true;
  ExportSaver::Context context() {
    return {[this] { return mounted; }, [this](const ExportSaver::Notice& n) { notices << n; }};
  }
};

// A file that can't be opened reads as empty. The tests compare with non-empty content, so a file
// that was never written still fails them.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SaveDialogCases, TitleAndFilterFollowTheName) {
  struct Case {
    const char* name;
    std::optional<QString> extension;
  };
  // No extension and an empty extension are different results: .bashrc and notes give nullopt,
  // while "report." gives an engaged empty string. For archive.tar.gz only the part after the last
  // dot counts.
  const Case cases[] = {{"report.pdf", u("pdf")}, {".bashrc", std::nullopt}, {"notes", std::nullopt},
                        {"archive.tar.gz", u("gz")}, {"report.", u("")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Saving s;
    // No answer is scripted, so the dialog cancels, yet its request is still recorded for the
    // checks below.
    EXPECT_FALSE(run(ExportSaver::saveWithToast(s.context(), QByteArray("x"), u(c.name))));
    ASSERT_EQ(s.dialog.requests.size(), 1);
    EXPECT_EQ(s.dialog.requests[0].title, u("Save ") + u(c.name));
    EXPECT_EQ(s.dialog.requests[0].proposedName, u(c.name));
    EXPECT_EQ(s.dialog.requests[0].extension, c.extension);
    EXPECT_EQ(ExportSaver::extensionOf(u(c.name)), c.extension);
  }
}

TEST(SaveDialogCases, CancelGivesFalseAndNoNoticeAndTheNextCallAsksAfresh) {
  Saving s;
  QTemporaryDir dir;
  const QString path = dir.filePath(u("a.pdf"));
  EXPECT_FALSE(run(ExportSaver::saveWithToast(s.context(), QByteArray("one"), u("a.pdf"))));
  EXPECT_TRUE(s.notices.isEmpty());
  EXPECT_FALSE(QFile::exists(path));
  // Only the answer changes on the same dialog, so a second request shows that the earlier cancel
  // wasn't remembered.
  s.dialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  EXPECT_TRUE(run(ExportSaver::saveWithToast(s.context(), QByteArray("two"), u("a.pdf"))));
  EXPECT_EQ(s.dialog.requests.size(), 2);
  EXPECT_EQ(readAll(path), QByteArray("two"));
  // An empty path is a cancel too.
  s.dialog.answer = [](const SaveFileRequest&) { return std::optional<QString>(QString()); };
  EXPECT_EQ(run(ExportSaver::saveBytes(QByteArray("x"), u("a.pdf"))), std::nullopt);
  // A screen may title the dialog itself; the name and its one type stay.
  EXPECT_EQ(run(ExportSaver::saveBytes(QByteArray("x"), u("a.pdf"), u("Export Receipts as PDF"))), std::nullopt);
  EXPECT_EQ(s.dialog.requests.back().title, u("Export Receipts as PDF"));
  EXPECT_EQ(s.dialog.requests.back().proposedName, u("a.pdf"));
  EXPECT_EQ(s.dialog.requests.back().extension, u("pdf"));
}

TEST(SaveDialogCases, SavedReplacesAnExistingFileAndSaysWhereOnGreen) {
  Saving s;
  QTemporaryDir dir;
  const QString path = dir.filePath(u("report.pdf"));
  {
    // The 46 old bytes outnumber the 8 new ones, so a save that didn't truncate would leave a tail
    // and fail the comparison. The inner scope closes and flushes the file before the save starts.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer file than the new one");
  }
  s.dialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  EXPECT_TRUE(run(ExportSaver::saveWithToast(s.context(), QByteArray("%PDF new"), u("report.pdf"))));
  EXPECT_EQ(readAll(path), QByteArray("%PDF new"));
  ASSERT_EQ(s.notices.size(), 1);
  EXPECT_EQ(s.notices[0].text, u("Saved · ") + path);
  EXPECT_EQ(s.notices[0].fill, ExportSaver::kSavedFill);
  EXPECT_EQ(ExportSaver::kSavedFill.name(), u("#16a34a"));
}

TEST(SaveDialogCases, AWriteIntoAReadOnlyFolderIsWordedAndLogged) {
  Saving s;
  QTemporaryDir dir;
  // The owner can still enter and list the folder but can't create files in it.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const QString path = dir.filePath(u("a.pdf"));
  s.dialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  vlog::Capture log;
  // The result is held until it is known whether the file appeared: permission bits don't stop
  // root, so there the save succeeds and the test has to skip instead of fail.
  const bool saved = run(ExportSaver::saveWithToast(s.context(), QByteArray("x"), u("a.pdf")));
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (QFile::exists(path)) GTEST_SKIP() << "this user writes into read-only folders (root)";
  EXPECT_FALSE(saved);
  ASSERT_EQ(s.notices.size(), 1);
  EXPECT_EQ(s.notices[0].text, u("Couldn’t save the file. Please try again."));
  EXPECT_FALSE(s.notices[0].fill.has_value());
  EXPECT_TRUE(log.contains(u("ExportSaver · save failed for a.pdf: "))) << log.lines().join('\n').toStdString();
  // saveBytes passes the error on.
  EXPECT_ANY_THROW(run(ExportSaver::saveBytes(QByteArray("x"), u("a.pdf"))));
}

TEST(SaveDialogCases, AFailedWriteIntoAMissingFolderIsWordedToo) {
  Saving s;
  // The parent folder doesn't exist, so this failure doesn't depend on permissions and also covers
  // users for whom the read-only test skips.
  s.dialog.answer = [](const SaveFileRequest&) { return std::optional<QString>(u("/no/such/folder/a.pdf")); };
  vlog::Capture log;
  EXPECT_FALSE(run(ExportSaver::saveWithToast(s.context(), QByteArray("x"), u("a.pdf"))));
  ASSERT_EQ(s.notices.size(), 1);
  EXPECT_EQ(s.notices[0].text, u("Couldn’t save the file. Please try again."));
  EXPECT_TRUE(log.contains(u("ExportSaver · save failed for a.pdf: ")));
}

TEST(SaveDialogCases, TheScreenClosedWhileTheDialogWasOpen) {
  Saving s;
  QTemporaryDir dir;
  const QString path = dir.filePath(u("a.xlsx"));
  // The flag drops once the save is under way. The file must still be written and true returned;
  // only the notice is left out.
  s.dialog.whileOpen = [&] { s.mounted = false; };
  s.dialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  EXPECT_TRUE(run(ExportSaver::saveWithToast(s.context(), QByteArray("PK"), u("a.xlsx"))));
  EXPECT_EQ(readAll(path), QByteArray("PK"));
  EXPECT_TRUE(s.notices.isEmpty());
}

TEST(SaveDialogCases, NoDialogInstalledFailsWithTheSentenceNeverSaved) {
  QList<ExportSaver::Notice> notices;
  // Built by hand because a Saving would bring its own ScriptedSaveDialog. Having no dialog to ask
  // counts as a failure, not a cancel, so one notice is expected.
  ExportSaver::Context context{[] { return true; }, [&](const ExportSaver::Notice& n) { notices << n; }};
  vlog::Capture log;
  EXPECT_FALSE(run(ExportSaver::saveWithToast(context, QByteArray("x"), u("a.pdf"))));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].text, u("Couldn’t save the file. Please try again."));
  EXPECT_TRUE(log.contains(u("ExportSaver · save failed for a.pdf: ")));
}

}  // namespace export_saver_test
