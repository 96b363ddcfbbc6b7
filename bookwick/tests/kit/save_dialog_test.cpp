// The program's save dialog: a new file name is taken (its type's ending added when it is missing), an
// existing file is saved over only under a "Replace" button, a cancel answers none, and a name that cannot
// be a file keeps the button off.
#include "kits/base/dialog_host.h"
#include "kits/base/host_save_file_dialog.h"
#include "kits/base/save_file_picker.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace save_dialog_test {

using namespace Qt::StringLiterals;

TEST(SaveDialog, TheTypesEndingIsAddedWhenMissing) {
  const struct {
    const char* name;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"march statement", "pdf", "march statement.pdf"}, {"report.pdf", "pdf", "report.pdf"},
      {"Report.PDF", "pdf", "Report.PDF"},               {"ledger", "xlsx", "ledger.xlsx"},
      {"ledger.pdf", "xlsx", "ledger.pdf.xlsx"},         {"  notes  ", "", "notes"},
      {"v1.2", "pdf", "v1.2.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(save_file_picker::withExtension(QString::fromUtf8(c.name), QString::fromLatin1(c.extension)).toStdString(),
              c.expected)
        << c.name;
  for (const char* bad : {"", "   ", "a/b", "a\\b", ".."})
    EXPECT_TRUE(save_file_picker::nameProblem(QString::fromLatin1(bad)).has_value()) << bad;
  EXPECT_FALSE(save_file_picker::nameProblem(u"Q1 sales"_s).has_value());
}

// Whatever is typed, the state answers a file directly inside the folder shown, or nothing: never a folder,
// a path elsewhere, or a name the system would cut short at a NUL.
TEST(SaveDialog, ATypedNameNeverAnswersAPathOutsideTheFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir(u"2025"_s));
  ASSERT_TRUE(QDir(folder.path()).mkdir(u"2025.pdf"_s));
  const QString shown = QDir::cleanPath(QFileInfo(folder.path()).absoluteFilePath());
  std::vector<QString> names = {u".."_s, u"../x"_s, u"x/.."_s, u"/etc/passwd"_s, u"..\\x"_s, u"C:\\x"_s,
                                u"2025"_s, u".hidden"_s, u"..."_s, u". ."_s, QString(300, u'x'), u"a"_s + QChar(0) + u"b"_s,
                                QString(QChar(0)), u"ok"_s + QChar(0)};
  // Random names drawn from the characters that matter here.
  const QString alphabet = u"./\\ x\u0000~:"_s;
  std::mt19937 random(20270103);
  for (int n = 0; n < 3000; ++n) {
    QString name;
    const int length = int(random() % 9);
    for (int i = 0; i < length; ++i) name += alphabet.at(qsizetype(random() % alphabet.size()));
    names.push_back(name);
  }
  SaveFilePickerState state;
  state.showFolder(shown);
  ASSERT_EQ(state.folder(), shown);
  for (const QString& extension : {u"pdf"_s, QString()}) {
    state.setExtension(extension);
    for (const QString& name : names) {
      state.setName(name);
      const QString path = state.chosenPath();
      if (path.isEmpty()) continue;
      SCOPED_TRACE(name.toUtf8().toPercentEncoding().toStdString() + " ." + extension.toStdString());
      EXPECT_FALSE(path.contains(QChar(0)));
      const QFileInfo info(path);
      EXPECT_EQ(QDir::cleanPath(info.absolutePath()), shown);
      EXPECT_EQ(path, shown + u'/' + info.fileName());
      EXPECT_NE(info.fileName(), u"."_s);
      EXPECT_NE(info.fileName(), u".."_s);
      EXPECT_FALSE(info.isDir());
    }
  }
}

// The dialog's answer into `answer`, `done` set once it came.
QCoro::Task<void> askInto(HostSaveFileDialog* dialog, SaveFileRequest request, std::optional<QString>* answer,
                          bool* done) {
  auto asking = dialog->choosePath(std::move(request));
  *answer = co_await std::move(asking);
  *done = true;
}

class SaveDialogView : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(folder.path()).mkdir(u"2025"_s);
    QFile old(folder.filePath(u"old.pdf"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("%PDF-old");
    old.close();
    QFile other(folder.filePath(u"notes.txt"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    h.stepAnimations();
    page = qobject_cast<QQuickItem*>(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/Page.qml")), {},
                                            QSize(800, 600)));
    ASSERT_NE(page, nullptr);
    host.setPage(page);
  }
  QQuickItem* item(const QString& name) {
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (i->objectName() == name && i->isVisible()) return i;
      todo.append(i->childItems());
    }
    return nullptr;
  }
  SaveFilePickerState* picker() {
    for (QObject* base : {static_cast<QObject*>(page), static_cast<QObject*>(h.window()->contentItem())})
      if (auto* p = base->findChild<SaveFilePickerState*>()) return p;
    return nullptr;
  }
  // Opens the dialog for `proposed` in the test folder and hands the picker to `act`; gives the answer.
  std::optional<QString> ask(const QString& proposed, const std::optional<QString>& extension,
                             const std::function<void(SaveFilePickerState&)>& act) {
    HostSaveFileDialog dialog(&host);
    bool done = false;
    std::optional<QString> answer;
    auto task = askInto(&dialog, SaveFileRequest{u"Save "_s + proposed, proposed, extension}, &answer, &done);
    h.settleUntil([&] { return picker() != nullptr; });
    SaveFilePickerState* p = picker();
    EXPECT_NE(p, nullptr);
    if (!p) return std::nullopt;
    p->showFolder(folder.path());
    h.settleLayout();
    act(*p);
    h.settleUntil([&] { return done; });
    EXPECT_TRUE(done);
    return answer;
  }
  void typeName(const QString& text) {
    QQuickItem* field = item(u"saveFileName"_s);
    ASSERT_NE(field, nullptr);
    field->setProperty("text", QString());
    field->forceActiveFocus();
    typeText(h.window(), text);
    h.settleLayout();
  }
  QString button() {
    QQuickItem* b = item(u"saveFileSave"_s);
    return b ? b->property("text").toString() : QString();
  }
  bool buttonOn() {
    QQuickItem* b = item(u"saveFileSave"_s);
    return b && b->property("active").toBool();
  }

  QTemporaryDir folder;
  QmlHarness h;
  QQuickItem* page = nullptr;
  PageDialogHost host;
};

TEST_F(SaveDialogView, ANewNameIsSavedWithItsEnding) {
  const auto answer = ask(u"Ledger_Blue_Hill_20250331.pdf"_s, u"pdf"_s, [&](SaveFilePickerState& p) {
    EXPECT_EQ(p.name(), u"Ledger_Blue_Hill_20250331.pdf"_s) << "the proposed name is offered";
    // The folder shows its folders, then only the files of the type offered.
    QStringList shown;
    for (const SaveFileEntry& e : p.entries()) shown << e.name;
    EXPECT_EQ(shown, (QStringList{u"2025"_s, u"old.pdf"_s}));
    typeName(u"march statement"_s);
    EXPECT_EQ(button().toStdString(), "Save");
    EXPECT_TRUE(buttonOn()) << "a new name may be saved";
    tapItem(item(u"saveFileSave"_s));
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->toStdString(), folder.filePath(u"march statement.pdf"_s).toStdString());

  // A workbook's dialog adds its own ending; a folder entry opens that folder.
  const auto book = ask(u"stock.xlsx"_s, u"xlsx"_s, [&](SaveFilePickerState& p) {
    p.pick(0);
    EXPECT_EQ(p.folder().toStdString(), folder.filePath(u"2025"_s).toStdString());
    typeName(u"q1"_s);
    ASSERT_TRUE(buttonOn());
    tapItem(item(u"saveFileSave"_s));
  });
  ASSERT_TRUE(book.has_value());
  EXPECT_EQ(book->toStdString(), folder.filePath(u"2025/q1.xlsx"_s).toStdString());
}

TEST_F(SaveDialogView, AnExistingFileIsReplacedOnlyUnderItsOwnButton) {
  const auto answer = ask(u"report.pdf"_s, u"pdf"_s, [&](SaveFilePickerState& p) {
    typeName(u"old"_s);
    EXPECT_EQ(button().toStdString(), "Replace");
    EXPECT_TRUE(p.note().contains(u"old.pdf"_s)) << p.note().toStdString();
    EXPECT_TRUE(p.note().contains(u"replaces"_s)) << p.note().toStdString();
    tapItem(item(u"saveFileSave"_s));
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->toStdString(), folder.filePath(u"old.pdf"_s).toStdString());
}

TEST_F(SaveDialogView, ABadNameKeepsTheButtonOffAndCancelAnswersNone) {
  const auto answer = ask(u"report.pdf"_s, u"pdf"_s, [&](SaveFilePickerState& p) {
    for (const QString& bad : {u"a/b"_s, u"   "_s}) {
      typeName(bad);
      EXPECT_FALSE(buttonOn()) << bad.toStdString();
      EXPECT_TRUE(p.chosenPath().isEmpty()) << bad.toStdString();
    }
    // "2025" is a folder here, but with the type's ending it names a new file.
    typeName(u"2025"_s);
    EXPECT_TRUE(buttonOn());
    tapItem(item(u"saveFileCancel"_s));
  });
  EXPECT_FALSE(answer.has_value());

  // A dialog of any type: the folder's name is no file's, and every file is listed.
  const auto any = ask(u"notes"_s, std::nullopt, [&](SaveFilePickerState& p) {
    QStringList shown;
    for (const SaveFileEntry& e : p.entries()) shown << e.name;
    EXPECT_EQ(shown, (QStringList{u"2025"_s, u"notes.txt"_s, u"old.pdf"_s}));
    typeName(u"2025"_s);
    EXPECT_FALSE(buttonOn());
    EXPECT_TRUE(p.note().contains(u"folder"_s)) << p.note().toStdString();
    pressKey(h.window(), Qt::Key_Escape);
  });
  EXPECT_FALSE(any.has_value());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

}  // namespace save_dialog_test
