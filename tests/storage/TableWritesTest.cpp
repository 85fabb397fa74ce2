// Every write and every truncate that a change of a table makes fails in turn, as a full disk
// or a failing device would make it fail: the dataset reports the error, the table, memo and
// index files are byte for byte as before (or the error names the file that could not be put
// back), and the next open shows every record through every index. Both engines.
#include "StorageTestSupport.h"
#include "common/MessageBoxAnswerer.h"
#include "platform/DiskFile.h"
#include "storage/dbdataset/DbDataset.h"
#include "storage/dbtable/DbTable.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>

using namespace storagetest;
using Files = std::map<QString, QByteArray>;

namespace {

const QStringList Names{"one", "three", "two"};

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
    // Three keys fill an index page: the fourth splits it.
    {"AppendSplittingAnIndexPage", nullptr, {{"NAME", "a first key"}, {"A", "a memo"}}},
    {"EditOfAKey", "two", {{"NAME", "zwei"}}},
    {"MemoGrowsOutOfItsBlocks", "one", {{"A", QString(3000, 'g')}}},
    {"MemoShrinksInPlace", "two", {{"B", "s"}}},
    {"TwoMemosInPlaceAndMoved", "one", {{"A", "NEW text A"}, {"B", QString(3000, 'm')}}},
    {"Delete", "three", {}, true, &TDataSet::Delete},
    {"CloseStoringACount", nullptr, {}, true, &TDataSet::Close},
};

// The table NAME C160, A M, B M in `folder` (made when missing); the second engine keeps an
// index on NAME.
std::unique_ptr<TDataSet> Open(bool second, bool indexed, const QString& folder) {
    if (!second) {
        auto t = std::make_unique<TDbTable>();
        t->SetTableName(folder + "/t.dbf");
        t->Open();
        return t;
    }
    auto d = std::make_unique<dbdataset::TDbDataset>();
    d->SetTableName(folder + "/t.dbf");
    for (const char* name : {"NAME", "A", "B"})
        d->FieldDefs().AddFieldDef(name, name[1] ? ftString : ftMemo, 160, false);
    if (indexed) {
        d->Indexes().Add()->SetIndexFile(folder + "/t.mdx");
        d->Indexes().Items(0)->SetSortField("NAME");
        d->SetIndexName(folder + "/t.mdx");
    }
    d->Open();
    return d;
}

class FailedWritesTest : public ::testing::TestWithParam<std::tuple<bool, int>> {
protected:
    void SetUp() override {
        std::unique_ptr<TDataSet> d = Open(true, true, dir.path());
        for (const QString& name : Names) {
            d->Append();
            d->FieldByName("NAME")->SetAsString(name);
            d->FieldByName("A")->SetAsString("old text of " + name);
            d->FieldByName("B")->SetAsString(name == "two" ? QString(600, '2') : "b");
            d->Post();
        }
        d->Close();
        start = Read();
        if (change.act == &TDataSet::Close)
            --start["t.dbf"][4]; // the header counts a record less than the file holds
    }
    Files Read() {
        Files files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            files[name] = ReadAll(dir.filePath(name));
        return files;
    }
    // Makes the change with `plan`; the error the dataset reported, if any.
    QString Run(const DiskFile::FaultPlan& plan) {
        for (const auto& [name, bytes] : start)
            WriteAll(dir.filePath(name), bytes);
        std::unique_ptr<TDataSet> d = Open(second, change.indexed, dir.path());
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
            QStringList shown;
            const std::unique_ptr<TDataSet> d = Open(second, change.indexed && byIndex, dir.path());
            for (d->First(); !d->Eof(); d->Next())
                shown << d->FieldByName("NAME")->AsString();
            shown.sort();
            EXPECT_EQ(shown, Names) << where << byIndex;
        }
    }

    const bool second = std::get<0>(GetParam());
    const Change& change = Changes[std::get<1>(GetParam())];
    QTemporaryDir dir;
    MessageBoxAnswerer boxes;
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
