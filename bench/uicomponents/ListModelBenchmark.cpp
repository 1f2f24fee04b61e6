// Filtering per keystroke and sorting by a text role through the QML sort-and-filter proxy, beside grep and
// sort doing the same over the same names in a file.
#include <fstream>
#include <random>

#include <QAbstractListModel>
#include <QGuiApplication>

#include "PeerProcess.h"
#include "benchtable.h"
#include "framework/uicomponents/qml/Loom/UiComponents/sortfilterproxymodel.h"

using loom::uicomponents::CompareType::Contains;
using loom::uicomponents::FilterValue;
using loom::uicomponents::SorterValue;
using loom::uicomponents::SortFilterProxyModel;

namespace {
constexpr int NameRole = Qt::UserRole + 1;

class NamesModel : public QAbstractListModel
{
public:
    explicit NamesModel(QStringList names) : m_names(std::move(names)) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(m_names.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == NameRole ? QVariant(m_names.at(index.row())) : QVariant();
    }
    QHash<int, QByteArray> roleNames() const override { return { { NameRole, "name" } }; }

private:
    QStringList m_names;
};

// Names as a project's tracks, clips and effects might have them, in shuffled order.
QStringList makeNames(int count)
{
    static const char* const words[] = { "Vocals", "Guitar", "Drums", "bass", "Piano", "strings", "Take", "mix",
        "Room", "Echo", "click", "Intro", "Chorus", "verse", "Bridge", "Outro" };
    std::mt19937 random(20);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QLatin1String first(words[random() % 16]);
        const QLatin1String second(words[random() % 16]);
        names << QString("%1 %2 take %3 #%4").arg(first, second).arg(random() % 40).arg(i);
    }
    return names;
}

const QStringList& names()
{
    static const QStringList list = makeNames(100000);
    return list;
}

std::string namesFile(peer::ScratchFolder& folder)
{
    const std::string path = folder.File("names.txt");
    std::ofstream out(path);
    for (const QString& name : names()) {
        out << name.toStdString() << '\n';
    }
    return path;
}

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench-uicomponents";
    static char* argv[] = { name, nullptr };
    static QGuiApplication application(argc, argv);
    return application;
}

// What a search box sends as the user types and corrects.
const char* const KEYSTROKES[] = { "t", "ta", "tak", "take", "take 1", "take 12", "take 1", "v", "ve", "ver", "vers" };
constexpr int KEYSTROKE_COUNT = sizeof(KEYSTROKES) / sizeof(KEYSTROKES[0]);

void BM_Filter(benchmark::State& state)
{
    app();
    NamesModel model(names().mid(0, static_cast<int>(state.range(0))));
    SortFilterProxyModel proxy;
    FilterValue filter;
    filter.setRoleName("name");
    filter.setCompareType(Contains);
    auto filters = proxy.filters();
    filters.append(&filters, &filter);
    proxy.setSourceModel(&model);
    int key = 0;
    for (auto _ : state) {
        filter.setRoleValue(QString(KEYSTROKES[key++ % KEYSTROKE_COUNT]));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(BM_Filter)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Filter_GrepCiF(benchmark::State& state)
{
    peer::ScratchFolder folder;
    const std::string file = namesFile(folder);
    int key = 0;
    for (auto _ : state) {
        state.SetIterationTime(peer::TimedRun({ "grep", "-ciF", KEYSTROKES[key++ % KEYSTROKE_COUNT], file }));
    }
}
BENCHMARK(BM_Filter_GrepCiF)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

void BM_FrameBudget16ms(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(0.016);
    }
}
BENCHMARK(BM_FrameBudget16ms)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_SortByName(benchmark::State& state)
{
    app();
    NamesModel model(names());
    SortFilterProxyModel proxy;
    SorterValue sorter;
    sorter.setRoleName("name");
    auto sorters = proxy.sorters();
    sorters.append(&sorters, &sorter);
    proxy.setSourceModel(&model);
    for (auto _ : state) {
        state.PauseTiming();
        sorter.setEnabled(false);
        state.ResumeTiming();
        sorter.setEnabled(true);
        benchmark::DoNotOptimize(proxy.index(0, 0));
    }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_SortByName_LcAllCSort(benchmark::State& state)
{
    peer::ScratchFolder folder;
    const std::string file = namesFile(folder);
    for (auto _ : state) {
        state.SetIterationTime(peer::TimedRun({ "env", "LC_ALL=C", "sort", file }));
    }
}
BENCHMARK(BM_SortByName_LcAllCSort)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// grep is a dedicated, hand-tuned search over bytes; the proxy reads each row through the model and folds
// case on UTF-16, so the target is 3x. A keystroke over 10,000 rows must fit well inside one 16 ms frame.
[[maybe_unused]] const bool compared
    = mgbench::Compare("list filter: 100,000 names per keystroke (Contains)", "BM_Filter/100000", "BM_Filter_GrepCiF", 3.0)
    && mgbench::Compare("list filter: 10,000 names per keystroke in a frame", "BM_Filter/10000", "BM_FrameBudget16ms", 0.5)
    && mgbench::Compare("list sort: 100,000 names by a text role", "BM_SortByName", "BM_SortByName_LcAllCSort");
} // namespace
BENCHMARK_MAIN();
