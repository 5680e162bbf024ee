// The report list window over a million rows: fills a gxListCtrl with 1,000,000 rows of 6 columns through
// AddItem (the window shown all along), sorts it by a numeric column and paints one screen of it on the
// headless display; selects every row by Shift+End; closes it. Prints the time of each, the peak memory per
// row beyond the cell text, and the same for the plain list view keeping its own rows (InsertItem /
// SetItemText).
// Goals: a whole repaint of the 1600 x 970 list within 2 ms, a page scrolled and painted within 5 ms.
//   VELTRIN_BENCH_ROWS to change the row count.
#include <benchmark/benchmark.h>

#include "bench/ListBenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

#include "controls/gxListCtrl.h"

namespace {
using namespace listbench;

void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
}

// A 1600 x 970 view (a maximised report in a 1600 x 1000 frame) with the list over all of it, as the
// report view makes it.
constexpr int kViewWidth = 1600, kViewHeight = 970;
struct Window {
    CWnd host;
    gxListCtrl list;
    Window() {
        host.CreateEx(0, AfxWndClassName(), "Report", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kViewWidth,
                      kViewHeight, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS,
                    RECT{0, 0, kViewWidth, kViewHeight}, &host, 1018);
        list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE |
                              LVS_EX_TWOCLICKACTIVATE);
        list.ResetList();
        Pump();
    }
    ~Window() {
        list.DestroyWindow();
        host.DestroyWindow();
        Pump();
    }
};

void BM_WindowFillMillionRows(benchmark::State& state) {
    const Cells& cells = TheCells();
    long rows = Rows();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new Window;
        malloc_trim(0);
        ResetPeak();
        long before = StatusBytes("VmRSS:");
        state.ResumeTiming();

        Fill(w->list, cells, rows);
        Pump();  // the window catches up and paints

        state.PauseTiming();
        long peak = StatusBytes("VmHWM:");
        total = std::max(total, (double)(peak - before) / (double)rows);
        if (w->list.CListCtrl::GetItemCount() != rows)
            state.SkipWithError("window behind the model");
        delete w;
        state.ResumeTiming();
    }
    state.counters["rows"] = (double)rows;
    state.counters["text_B_per_row"] = (double)cells.text.size() / (double)rows;
    state.counters["peak_B_per_row"] = total;
    state.counters["beyond_text_B_per_row"] = total - (double)cells.text.size() / (double)rows;
}

// A header click on Line: sorted ascending by its numeric keys, then shown.
void BM_WindowSortMillionRowsByLine(benchmark::State& state) {
    const Cells& cells = TheCells();
    long rows = Rows();
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(w.list, cells, rows);
        Pump();
        state.ResumeTiming();
        w.list.SortByColumn(1);
        Pump();
    }
    state.counters["rows"] = (double)rows;
    if (w.list.GetSortKey(0, 1) > w.list.GetSortKey(w.list.GetItemCount() - 1, 1))
        state.SkipWithError("not sorted");
}

// The columns widened to what they hold once a pass has added its rows: every cell read at the end;
// after the rows were read ahead (as a pass's wait dialog has them read while it holds the full bar),
// only each column's longest cells measured; and after a sort, which reads every cell again in the
// sorted order.
enum class FitCase { AfterFill, AfterReadAhead, AfterSort };
void FitColumns(benchmark::State& state, FitCase which) {
    const Cells& cells = TheCells();
    long rows = Rows();
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(w.list, cells, rows);
        if (which == FitCase::AfterSort)
            w.list.SortByColumn(1);
        if (which == FitCase::AfterReadAhead)
            w.list.ReadRowsForWidths([] { return true; });
        Pump();
        state.ResumeTiming();
        w.list.FitColumnsToContent();
    }
    state.counters["rows"] = (double)rows;
}
void BM_WindowFitColumnsAfterFill(benchmark::State& state) {
    FitColumns(state, FitCase::AfterFill);
}
void BM_WindowFitColumnsAfterReadAhead(benchmark::State& state) {
    FitColumns(state, FitCase::AfterReadAhead);
}
void BM_WindowFitColumnsAfterSort(benchmark::State& state) {
    FitColumns(state, FitCase::AfterSort);
}
// The reading ahead itself, of a million rows just filled.
void BM_WindowReadRowsForWidths(benchmark::State& state) {
    const Cells& cells = TheCells();
    long rows = Rows();
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(w.list, cells, rows);
        Pump();
        state.ResumeTiming();
        w.list.ReadRowsForWidths([] { return true; });
    }
    state.counters["rows"] = (double)rows;
}

// One whole screen of a sorted million-row list painted (off-screen and copied), with a selected row.
void BM_WindowPaintOneScreen(benchmark::State& state) {
    const Cells& cells = TheCells();
    long rows = Rows();
    Window w;
    Fill(w.list, cells, rows);
    w.list.SortByColumn(1);
    w.list.SetFocus();
    w.list.SelectItem((int)(rows / 2));
    Pump();
    for (auto _ : state) {
        w.list.Invalidate(FALSE);
        w.list.UpdateWindow();
    }
    state.counters["rows"] = (double)rows;
    state.counters["rows_on_screen"] = (double)w.list.GetCountPerPage();
}

// Scrolling a page down in the middle of the list and painting it.
void BM_WindowPageDownAndPaint(benchmark::State& state) {
    const Cells& cells = TheCells();
    long rows = Rows();
    Window w;
    Fill(w.list, cells, rows);
    w.list.EnsureVisible((int)(rows / 2), FALSE);
    Pump();
    for (auto _ : state) {
        w.list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
        w.list.UpdateWindow();
    }
    state.counters["rows"] = (double)rows;
}

// Shift+End from the first row of a million-row list: the whole range selected through the keyboard (the
// list tells its owner one range notice, which the model takes in one step) and the list painted.
// Home alone (between the timed strokes) leaves one row selected again.
void BM_WindowShiftEndOverMillionRows(benchmark::State& state) {
    const Cells& cells = TheCells();
    long rows = Rows();
    Window w;
    Fill(w.list, cells, rows);
    w.list.SetFocus();
    auto key = [](UINT message, UINT vk) { PostKeyInput(message, vk, message == WM_KEYUP ? (LPARAM)0xC0000001 : 1); };
    key(WM_KEYDOWN, VK_HOME);  // the first row selected and the range's anchor, as a user starts
    key(WM_KEYUP, VK_HOME);
    Pump();
    for (auto _ : state) {
        key(WM_KEYDOWN, VK_SHIFT);
        key(WM_KEYDOWN, VK_END);
        key(WM_KEYUP, VK_END);
        Pump();
        w.list.UpdateWindow();
        state.PauseTiming();
        key(WM_KEYUP, VK_SHIFT);
        int first = w.list.GetFirstSelected(), focused = w.list.GetFocusedItem(),
            last = w.list.GetNextSelected((int)rows - 2);
        key(WM_KEYDOWN, VK_HOME);
        key(WM_KEYUP, VK_HOME);
        Pump();
        w.list.UpdateWindow();
        if (first != 0 || focused != (int)rows - 1 || last != (int)rows - 1) {
            std::fprintf(stderr, "first %d focused %d last %d\n", first, focused, last);
            state.SkipWithError("Shift+End did not select every row");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = (double)rows;
}

// The list view keeping its own rows: a million InsertItem and SetItemText calls.
void BM_ListViewOwnRowsMillion(benchmark::State& state) {
    const Cells& cells = TheCells();
    long rows = Rows();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* host = new CWnd;
        host->CreateEx(0, AfxWndClassName(), "Plain", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                       nullptr);
        auto* list = new CListCtrl;
        list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 1024, 768}, host, 1);
        for (int c = 0; c < 6; ++c)
            list->InsertColumn(c, "Column", LVCFMT_LEFT, 120);
        Pump();
        malloc_trim(0);
        ResetPeak();
        long before = StatusBytes("VmRSS:");
        state.ResumeTiming();

        char buf[256];
        for (long r = 0; r < rows; ++r) {
            int row = list->InsertItem((int)r, cells.Cell(r, 0, buf));
            for (int c = 1; c < 6; ++c)
                list->SetItemText(row, c, cells.Cell(r, c, buf));
        }
        Pump();

        state.PauseTiming();
        long peak = StatusBytes("VmHWM:");
        total = std::max(total, (double)(peak - before) / (double)rows);
        list->DestroyWindow();
        host->DestroyWindow();
        Pump();
        delete list;
        delete host;
        state.ResumeTiming();
    }
    state.counters["rows"] = (double)rows;
    state.counters["peak_B_per_row"] = total;
    state.counters["beyond_text_B_per_row"] = total - (double)cells.text.size() / (double)rows;
}
// A report closed: the list window of a million rows destroyed with its window host and its rows freed,
// as a closed report view does; plain, and after a sort by Line with every row selected (the order table
// kept and each row's state set). The time should follow the memory to free, not the rows one by one.
void CloseWindow(benchmark::State& state, bool sortedAndSelected) {
    const Cells& cells = TheCells();
    long rows = Rows();
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new Window;
        Fill(w->list, cells, rows);
        if (sortedAndSelected) {
            w->list.SortByColumn(1);
            for (int i = 0; i < (int)rows; ++i)
                w->list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        }
        Pump();
        state.ResumeTiming();
        delete w;
    }
    state.counters["rows"] = (double)rows;
}
void BM_WindowCloseMillionRows(benchmark::State& state) {
    CloseWindow(state, false);
}
void BM_WindowCloseMillionRowsSortedAllSelected(benchmark::State& state) {
    CloseWindow(state, true);
}
}  // namespace

BENCHMARK(BM_WindowFillMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WindowSortMillionRowsByLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WindowFitColumnsAfterFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WindowFitColumnsAfterReadAhead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WindowFitColumnsAfterSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WindowReadRowsForWidths)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WindowPaintOneScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_WindowPageDownAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_WindowShiftEndOverMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WindowCloseMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WindowCloseMillionRowsSortedAllSelected)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ListViewOwnRowsMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_MAIN();
