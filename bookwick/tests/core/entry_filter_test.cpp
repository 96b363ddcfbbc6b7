// The filter that narrows a shared test binary to one entry's files.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace entry_filter_test {

using testing_support::entryFilter;
using testing_support::RegisteredTest;

// Two files are both called sheet_test.cpp, in folders x and y, so a comparison by file name alone
// would mix up the Sheet and Other suites. The order matters too: the expected filters name the
// excluded suites in this order.
const std::vector<RegisteredTest> kTests = {
    {"Sheet", "Opens", "/src/bookwick/tests/x/sheet_test.cpp"},
    {"Sheet", "Closes", "/src/bookwick/tests/x/sheet_test.cpp"},
    {"Books", "Sync", "/src/bookwick/tests/x/books_test.cpp"},
    {"Other", "SameName", "/src/bookwick/tests/y/sheet_test.cpp"},
};
const QStringList kBinary = {"/src/bookwick/tests/x/sheet_test.cpp", "/src/bookwick/tests/x/books_test.cpp",
                             "/src/bookwick/tests/y/sheet_test.cpp"};

// Each expected text is the run's filter plus, after the minus sign, the suites whose files are
// not in own. With own set to x/sheet_test.cpp, Sheet stays while Books and Other go:
// "*-Books.*:Other.*". An empty filter counts as "*", and owning the whole binary adds no minus
// sign.
TEST(EntryFilter, KeepsOnlyTheEntrysFilesWithinTheRunsFilter) {
  const struct {
    const char* filter;
    QStringList own;
    const char* expected;
  } cases[] = {
      {"*", {"/src/bookwick/tests/x/sheet_test.cpp"}, "*-Books.*:Other.*"},
      {"", {"/src/bookwick/tests/x/books_test.cpp"}, "*-Sheet.*:Other.*"},
      // The run's own positive and negative patterns stay as they were.
      {"Sheet.*", {"/src/bookwick/tests/x/sheet_test.cpp"}, "Sheet.*-Books.*:Other.*"},
      {"*-Sheet.Closes", {"/src/bookwick/tests/x/sheet_test.cpp"}, "*-Sheet.Closes:Books.*:Other.*"},
      // A compiler that names the file relative to the build folder names the same file.
      {"*", {"/src/bookwick/tests/y/sheet_test.cpp", "../bookwick/tests/x/books_test.cpp"},
       "*-Sheet.*"},
      {"*", kBinary, "*"},
  };
  for (const auto& c : cases) {
    QStringList orphans;
    EXPECT_EQ(entryFilter(c.filter, kTests, c.own, kBinary, &orphans), c.expected) << c.filter;
    EXPECT_TRUE(orphans.isEmpty()) << orphans.join(u',').toStdString();
  }
}

// A pattern such as Sheet.* would also exclude the entry's own tests of that suite, so the filter
// has to list the foreign ones singly.
TEST(EntryFilter, ASuiteOverTwoFilesIsNamedTestByTest) {
  const std::vector<RegisteredTest> split = {
      {"Sheet", "Opens", "/src/bookwick/tests/x/sheet_test.cpp"},
      {"Sheet", "Draws", "/src/bookwick/tests/x/books_test.cpp"},
      {"Sheet", "Closes", "/src/bookwick/tests/x/sheet_test.cpp"},
  };
  QStringList orphans;
  EXPECT_EQ(entryFilter("*", split, {"/src/bookwick/tests/x/books_test.cpp"}, kBinary, &orphans),
            "*-Sheet.Opens:Sheet.Closes");
  EXPECT_EQ(entryFilter("*", split, {"/src/bookwick/tests/x/sheet_test.cpp"}, kBinary, &orphans), "*-Sheet.Draws");
  EXPECT_TRUE(orphans.isEmpty());
}

TEST(EntryFilter, NamesTestsOutsideEveryEntrysFiles) {
  std::vector<RegisteredTest> tests = kTests;
  tests.push_back({"Helper", "InHeader", "/src/bookwick/tests/x/shared_checks.h"});
  QStringList orphans;
  const std::string filter =
      entryFilter("*", tests, {"/src/bookwick/tests/x/sheet_test.cpp"}, kBinary, &orphans);
  EXPECT_EQ(orphans, QStringList{"Helper.InHeader (/src/bookwick/tests/x/shared_checks.h)"});
  // Being reported as an orphan does not let a test run: Helper.* is excluded from this entry as
  // well.
  EXPECT_EQ(filter, "*-Books.*:Other.*:Helper.*");
  // A file of the same name in another folder is not the header's file.
  orphans.clear();
  // Clearing the list first makes the count below speak for this call alone.
  entryFilter("*", {{"T", "U", "/src/bookwick/tests/z/books_test.cpp"}}, kBinary, kBinary, &orphans);
  EXPECT_EQ(orphans.size(), 1);
}

}  // namespace entry_filter_test
