// Every write and every truncate that a change of a table makes fails in turn, as a full disk
// or a failing device would make it fail: the dataset reports the error, the table, memo and
// index files are byte for byte as before (or the error names the file that could not be put
// back), and the next open shows every record through every index. Both engines.
#include "TableFolder.h"
#include "platform/DiskFile.h"

#include <gtest/gtest.h>

using namespace storagetest;

namespace {

// Values given to a new record (no `record`) or to the record named, then the act.
struct Change {
    const char* name;
    const char* record;
    std::vector<std::pair<const char*, QString>> values;
    bool indexed = true;
    void (TDataSet::*act)() = &TDataSet::Post;
};

const Change Changes[] = {
    {"AppendWithoutMemos", nullptr, {{"NAME", "four"}}, false},
    {"AppendWithMemos", nullptr, {{"NAME", "four"}, {"A", "a"}, {"B", QString(700, 'b')}}, false},
    {"AppendSplittingAnIndexPage", nullptr, {{"NAME", "a first key"}, {"A", "a memo"}}},
    {"EditOfAKey", "two", {{"NAME", "zwei"}}},
    {"MemoGrowsOutOfItsBlocks", "one", {{"A", QString(3000, 'g')}}},
    {"MemoShrinksInPlace", "two", {{"B", "s"}}},
    {"TwoMemosInPlaceAndMoved", "one", {{"A", "NEW text A"}, {"B", QString(3000, 'm')}}},
    {"Delete", "three", {}, true, &TDataSet::Delete},
    {"CloseStoringACount", nullptr, {}, true, &TDataSet::Close},
};

class FailedWritesTest : public TableFolder,
                         public ::testing::WithParamInterface<std::tuple<bool, int>> {
protected:
    void SetUp() override {
        TableFolder::SetUp();
        start = Read();
        if (change.act == &TDataSet::Close)
            --start["t.dbf"][4]; // the header counts a record less than the file holds
    }
    // Makes the change with `plan`; the error the dataset reported, if any.
    QString Run(const DiskFile::FaultPlan& plan) {
        Write(start);
        std::unique_ptr<TDataSet> d = Open(second, change.indexed);
        while (change.record && !d->Eof() && d->FieldByName("NAME")->AsString() != change.record)
            d->Next();
        change.record ? d->Edit() : d->Append();
        for (const auto& [field, text] : change.values)
            d->FieldByName(field)->SetAsString(text);
        if (change.act != &TDataSet::Post)
            d->Cancel();
        DiskFile::PlanFaults(plan);
        QString error;
        try {
            (d.get()->*change.act)();
        } catch (const std::exception& e) {
            error = "error: " + ExceptionMessage(e);
        }
        counted = {DiskFile::WritesCounted(), DiskFile::TruncatesCounted()};
        DiskFile::PlanFaults({});
        d->Cancel();
        d->Close();
        return error;
    }
    // Every record the files hold, in physical order and through the index.
    void ExpectEveryRecord(const std::string& where) {
        for (const bool byIndex : {false, true}) {
            QStringList shown = Shown(*Open(second, change.indexed && byIndex), nullptr, "NAME");
            shown.sort();
            EXPECT_EQ(shown, Names) << where << byIndex;
        }
    }

    const bool second = std::get<0>(GetParam());
    const Change& change = Changes[std::get<1>(GetParam())];
    Files start;
    std::pair<int, int> counted; // the writes and truncates of the last change
};

} // namespace

TEST_P(FailedWritesTest, LeavesEveryFileAsItWasOrSaysSo) {
    ASSERT_EQ(Run({}), "");
    ASSERT_NE(Read(), start);
    const auto [changeWrites, changeTruncates] = counted;
    for (int n = 1; n <= changeWrites + changeTruncates; ++n) {
        const bool truncating = n > changeWrites;
        const std::string where = (truncating ? "truncate " : "write ") + std::to_string(n);
        EXPECT_NE(
            Run(truncating ? DiskFile::FaultPlan{0, n - changeWrites} : DiskFile::FaultPlan{n}), "")
            << where;
        EXPECT_EQ(Read(), start) << where;
        ExpectEveryRecord(where);
        if (truncating)
            continue;
        // The cut back after the failed write fails too: each file left changed is named.
        const QString error = Run({n, 1});
        EXPECT_NE(error, "") << where;
        for (const auto& [name, bytes] : Read())
            EXPECT_TRUE(bytes == start[name] ||
                        error.contains(name + "\" could not be put back as it was."))
                << where << " " << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, FailedWritesTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Range(0, int(std::size(Changes)))));
