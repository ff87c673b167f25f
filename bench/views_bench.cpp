// SPDX-License-Identifier: GPL-3.0-or-later
// The window's per-tick work on a real canvas (run under Xvfb): painting the plot in memory and
// with one OpenGL quad per square, the snapshot copy, and a whole tick.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "allocation_hook.h"  // counts allocations: a tick allocates nothing
#include "engine/filling.h"
#include "engine/random.h"
#include "engine/sorting.h"
#include "timings.h"
#include "ui/cpu_drawing.h"
#include "ui/main_frame_controller.h"
#include "ui/message_pump.h"
#include "ui/panel_canvas.h"

namespace {

class TBenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

class TBenchFrame : public TMainFrameController {
 public:
  using TMainFrameController::RepaintPanels_;
  bool Running() const { return Sorting_ != nullptr; }
  TSorting& Run() const { return *Sorting_; }

  // While Takes is set: how long each copy into the snapshot took (ms), and how many went whole.
  bool RefreshArray(TIntArrayReader a, int32_t l, int32_t r) override {
    const auto begin = std::chrono::steady_clock::now();
    const bool copied = TMainFrameController::RefreshArray(a, l, r);
    if (Takes != nullptr) {
      Takes->push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
              .count());
      WholeTakes += Snapshot().Refreshed() == TSnapshot::ERefreshed::Whole ? 1 : 0;
    }
    return copied;
  }
  std::vector<double>* Takes = nullptr;
  int WholeTakes = 0;
};

TBenchFrame* Window = nullptr;

void Pump() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  loop->YieldFor(wxEVT_CATEGORY_ALL);
}

TIntArray RandomElements(int32_t n) {
  SeedRandom(n);
  return MakeElements(n, EOrders::Random);
}

// Paints canvas now and waits until the image is on the screen.
void PaintCanvasNow(wxGLCanvas* canvas) {
  canvas->Refresh(false);
  canvas->Update();
  glFinish();
}

// A plot canvas of 780 x 450 pixels of its own, drawing the window's snapshot: a size that the
// window's layout does not change.
TPaintPanelCanvas* LoosePlot() {
  static TPaintPanelCanvas* canvas = [] {
    auto* frame = new wxFrame(nullptr, -1, "plot", wxPoint(0, 0), wxSize(820, 490));
    auto* panel = new wxPanel(frame);
    static const int attributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, 0};
    auto* plot = new TPaintPanelCanvas(panel, -1, attributes, wxPoint(0, 0), wxSize(780, 450), 0);
    plot->SetParentFrame(Window);
    frame->Show(true);
    for (int i = 0; i < 50; ++i)
      Pump();
    return plot;
  }();
  return canvas;
}

// The plot at n elements in random order: path 0 draws in memory, path 1 one GL quad per square.
// In memory anew 1 paints the whole picture, through a layer new to the canvas (as after a resize),
// anew 0 paints it again through the same layer, which sends nothing that did not change.
void BM_PlotPaint(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(1));
  const bool anew = state.range(2) != 0;
  TIntArray a = RandomElements(n);
  Window->RefreshArray(a, -1, -1);
  TPaintPanelCanvas* plot = LoosePlot();
  Window->FitPlot(plot->PixelSize());  // the tick made the plot for the window's own canvas
  auto layer = [&]() -> std::unique_ptr<TDrawing> {
    if (state.range(0) == 0) return std::make_unique<TCpuDrawing>(*plot);
    return std::make_unique<TGlDrawing>(*plot);
  };
  plot->SetDrawing(layer());
  PaintCanvasNow(plot);
  TTimings timings;
  for (auto _ : state) {
    if (anew) plot->SetDrawing(layer());
    timings.Time([&] { PaintCanvasNow(plot); });
  }
  timings.Report(state);
  plot->SetDrawing(std::make_unique<TCpuDrawing>(*plot));
}
BENCHMARK(BM_PlotPaint)
    ->ArgNames({"quads", "n", "anew"})
    ->Args({0, 0, 1})
    ->Args({0, 1000000, 1})
    ->Args({0, 1000000, 0})
    ->Args({1, 1000000, 0})
    ->Args({0, 10000000, 1})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// A tick's work on the screen: the views invalidated and painted, and the image on the screen.
void PaintBothViews() {
  Window->RepaintPanels_();
  Window->PaintPanelCanvas->Update();
  Window->ArrowPanelCanvas->Update();
  glFinish();
}

// One tick as the window makes it with the whole pass, the first tick of a run (or after a resize):
// the snapshot copied and plotted whole and both views painted. Two arrays in turn: each tick
// meets an array the snapshot does not follow yet.
void BM_Tick(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  TIntArray arrays[2] = {RandomElements(n), RandomElements(n)};
  Window->RefreshArray(arrays[1], 0, n - 1);
  PaintCanvasNow(Window->PaintPanelCanvas);
  TTimings timings;
  const size_t allocations = AllocationsMade();
  const size_t bytes = BytesAllocated();
  size_t copyAllocations = 0;
  size_t ticks = 0;
  for (auto _ : state) {
    TIntArray& a = arrays[ticks++ % 2];
    timings.Time([&] {
      const size_t before = AllocationsMade();
      Window->RefreshArray(a, 0, n - 1);
      copyAllocations += AllocationsMade() - before;
      PaintBothViews();
    });
  }
  timings.Report(state);
  state.counters["copy_news"] = static_cast<double>(copyAllocations);
  state.counters["news_per_tick"] = static_cast<double>(AllocationsMade() - allocations) /
                                    static_cast<double>(state.iterations());
  state.counters["bytes_per_tick"] =
      static_cast<double>(BytesAllocated() - bytes) / static_cast<double>(state.iterations());
  state.counters["canvas_w"] = Window->PaintPanelCanvas->GetSize().x;
  state.counters["canvas_h"] = Window->PaintPanelCanvas->GetSize().y;
}
BENCHMARK(BM_Tick)->Arg(0)->Arg(1000000)->Arg(10000000)->Arg(99999999)->Iterations(30)->Unit(
    benchmark::kMillisecond);

// One tick as the window makes it while a run goes on, after the run has written k elements at
// random places since the tick before (a Bozosort writes about 40 in 20 ms, a Heapsort's sifts a
// few hundred, a Quicksort's partitions runs of thousands): the snapshot kept by the stretches
// written and both views painted; or, swept, after it has written a run of k elements from a
// random place on (a Shearsort's pass over its rows, a run without pacing). Reports how many of
// the ticks went whole.
void BM_TickAfterChanges(benchmark::State& state, bool swept) {
  const auto n = static_cast<int32_t>(state.range(0));
  const auto k = static_cast<int32_t>(state.range(1));
  TIntArray a = RandomElements(n);
  Window->RefreshArray(a, 0, n - 1);
  Window->RefreshArray(a, 0, n - 1);  // the snapshot follows a from here on
  PaintCanvasNow(Window->PaintPanelCanvas);
  std::mt19937_64 random(static_cast<uint64_t>(k));
  TTimings timings;
  size_t whole = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const size_t from =
        swept ? static_cast<size_t>(random() % static_cast<uint64_t>(n - k + 1)) : 0;
    for (int32_t j = 0; j < k; ++j) {
      const size_t i = swept ? from + static_cast<size_t>(j)
                             : static_cast<size_t>(random() % static_cast<uint64_t>(n));
      a[i] = static_cast<int32_t>(random() % static_cast<uint64_t>(n));
    }
    state.ResumeTiming();
    timings.Time([&] {
      Window->RefreshArray(a, 0, n - 1);
      PaintBothViews();
    });
    whole += Window->Snapshot().Refreshed() == TSnapshot::ERefreshed::Whole ? 1 : 0;
  }
  timings.Report(state);
  state.counters["whole"] = static_cast<double>(whole);
}
BENCHMARK_CAPTURE(BM_TickAfterChanges, scattered, false)
    ->Name("BM_Tick/changed")
    ->ArgNames({"n", "k"})
    ->Args({99999999, 40})
    ->Args({99999999, 100000})
    ->Args({99999999, 10000000})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TickAfterChanges, swept, true)
    ->Name("BM_Tick/swept")
    ->ArgNames({"n", "k"})
    ->Args({99999999, 10000000})
    ->Args({99999999, 30000000})
    ->Args({99999999, 60000000})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// From a real click on "Stop" during a Quicksort of n elements, after hold has been done to it, to
// the window idle on the screen again: the label "Start" and the settings enabled, painted. The
// click comes through the display, as a user's does, so it waits for the tick that may be under
// way; from_click_ms (median) is the part after the click has reached the button's handler.
void TimeStops(benchmark::State& state, int32_t n, const std::function<void()>& hold) {
  Window->AlgorithmChoice->SetStringSelection("Quicksort");
  Window->OrderChoice->SetSelection(0);
  Window->ElementCountComboBox->SetValue(wxString::Format("%d", n));
  wxUIActionSimulator mouse;
  const wxRect button = Window->StartStopButton->GetScreenRect();
  mouse.MouseMove(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
  TTimings timings;
  std::vector<double> fromClick;
  std::chrono::steady_clock::time_point clicked;
  const auto seeClick = [&](wxCommandEvent& event) {
    clicked = std::chrono::steady_clock::now();
    event.Skip();
  };
  for (auto _ : state) {
    wxCommandEvent click(wxEVT_BUTTON, Window->StartStopButton->GetId());
    click.SetEventObject(Window->StartStopButton);
    Window->StartStopButton->ProcessWindowEvent(click);  // the filling runs here
    const auto running = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - running < std::chrono::milliseconds(300))
      Pump();  // a few ticks
    hold();
    Window->StartStopButton->Bind(wxEVT_BUTTON, seeClick);
    timings.Time([&] {
      mouse.MouseClick();
      while (Window->Running() || !Window->SettingsPanel->IsEnabled())
        Pump();
      PaintNow(Window->FramePanel, std::chrono::milliseconds(0));
    });
    Window->StartStopButton->Unbind(wxEVT_BUTTON, seeClick);
    fromClick.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clicked)
            .count());
  }
  timings.Report(state);
  std::sort(fromClick.begin(), fromClick.end());
  if (!fromClick.empty()) state.counters["from_click_ms"] = fromClick[fromClick.size() / 2];
}

void BM_Stop(benchmark::State& state) {
  TimeStops(state, static_cast<int32_t>(state.range(0)), [] {});
}
BENCHMARK(BM_Stop)->Arg(1000000)->Arg(99999999)->Iterations(10)->Unit(benchmark::kMillisecond);

// "Stop" on a run held by F5, and on a run asleep in a step of a second (a live slider at its
// slowest), a tenth of a second into the step.
void BM_StopHeld(benchmark::State& state, bool paused) {
  const auto n = static_cast<int32_t>(state.range(0));
  if (!paused) Window->UseTempo(NTempo::Slowest);
  TimeStops(state, n, [paused] {
    if (paused) {
      Window->TogglePause();
      while (!Window->Run().IsHolding())
        Pump();
    }
    const auto held = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - held < std::chrono::milliseconds(100))
      Pump();
  });
  if (!paused) Window->UseTempo(NTempo::Plain);
}
BENCHMARK_CAPTURE(BM_StopHeld, paused, true)
    ->Arg(1000000)
    ->Arg(99999999)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StopHeld, slowest, false)
    ->Arg(1000000)
    ->Arg(99999999)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Frames on the screen while a run goes on: the window's own timer and main loop, as the user
// meets them, for 10 s of a run of the given algorithm, order and count, in the window or full
// screen, counted where the plot's buffers are swapped. Reports the rate, the median and 90th
// percentile of the intervals, and the processor time over those 10 s in per cent of one core: of
// the GUI thread (gui_cpu) and of the whole program (proc_cpu: the worker and the tick's helper
// thread too); what the ticks' copies into the snapshot took, and how many went whole; and the
// share of the canvas's pixels that a frame sent to the driver (sent_share).
enum class EShown { Window, FullScreen, FullScreen4k };
struct TFramesCase {
  const char* Algorithm;
  int Order;  // in the window's order list
  int32_t N;
  EShown Shown;
  bool Counts = false;            // the counts over the plot (F3)
  int32_t Tempo = NTempo::Plain;  // the slider's position, live when another than the plain 1 ms
};
const wxSize Screen4k(3840, 2160);

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The rate of the swaps over seconds, and the median and 90th percentile of their intervals.
void ReportFrames(benchmark::State& state,
                  const std::vector<std::chrono::steady_clock::time_point>& swaps, double seconds) {
  std::vector<double> intervals;
  for (size_t i = 1; i < swaps.size(); ++i)
    intervals.push_back(std::chrono::duration<double, std::milli>(swaps[i] - swaps[i - 1]).count());
  std::sort(intervals.begin(), intervals.end());
  state.counters["frames_per_s"] = static_cast<double>(swaps.size()) / seconds;
  if (!intervals.empty()) {
    state.counters["median_ms"] = intervals[intervals.size() / 2];
    state.counters["p90_ms"] = intervals[intervals.size() * 9 / 10];
    state.counters["longest_ms"] = intervals.back();
  }
}

// The window as shown: whether it could be (full screen takes a window manager, 4K a display of
// that size).
bool Show(benchmark::State& state, EShown shown) {
  if (shown == EShown::FullScreen4k && wxGetDisplaySize() != Screen4k) {
    state.SkipWithError("full screen 4K takes a display of 3840x2160 (make bench runs one)");
    return false;
  }
  if (shown == EShown::Window) return true;
  Window->ShowFullScreen(true);
  const wxSize screen = wxGetDisplaySize();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (Window->GetSize() != screen && std::chrono::steady_clock::now() < end)
    Pump();
  if (Window->GetSize() == screen) return true;
  Window->ShowFullScreen(false);
  state.SkipWithError("no full screen: it takes a window manager (make bench runs openbox)");
  return false;
}

void ShowWindowed() {
  if (!Window->IsFullScreen()) return;
  Window->ShowFullScreen(false);
  while (Window->IsFullScreen())
    Pump();
}

void BM_Frames(benchmark::State& state, TFramesCase c) {
  Window->AlgorithmChoice->SetStringSelection(c.Algorithm);
  Window->OrderChoice->SetSelection(c.Order);
  Window->ElementCountComboBox->SetValue(wxString::Format("%d", c.N));
  if (!Show(state, c.Shown)) return;
  if (c.Counts) Window->ToggleCounts();
  if (c.Tempo != NTempo::Plain) Window->UseTempo(c.Tempo);
  // A layer of the benchmark's own, which tells what the paints sent.
  auto drawing = std::make_unique<TCpuDrawing>(*Window->PaintPanelCanvas);
  const TCpuDrawing& layer = *drawing;
  Window->PaintPanelCanvas->SetDrawing(std::move(drawing));
  size_t sent = 0;
  std::vector<std::chrono::steady_clock::time_point> swaps;
  swaps.reserve(4096);
  std::vector<double> takes;  // the ticks' copies into the snapshot, ms
  takes.reserve(4096);
  double gui = 0;
  double process = 0;
  double comparisons = 0;  // the sort's in the ten seconds, as the ticks took them: its pace
  for (auto _ : state) {
    wxCommandEvent click(wxEVT_BUTTON, Window->StartStopButton->GetId());
    click.SetEventObject(Window->StartStopButton);
    Window->StartStopButton->ProcessWindowEvent(click);  // the filling runs here
    // A second to settle, then ten of counting, in a main loop of the window's own.
    wxGUIEventLoop loop;
    wxTimer phase;
    int phases = 0;
    phase.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (++phases == 1) {
        swaps.clear();
        gui = -CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        process = -CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        comparisons = -static_cast<double>(Window->Snapshot().Counts().Comparisons);
        Window->PaintPanelCanvas->SetSwapObserver(
            [&] { swaps.push_back(std::chrono::steady_clock::now()); });
        takes.clear();
        sent = layer.PixelsSent();
        Window->Takes = &takes;
        Window->WholeTakes = 0;
        phase.StartOnce(10000);
      } else {
        if (!Window->Running()) state.SkipWithError("the run ended before the frames were counted");
        gui += CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        process += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        comparisons += static_cast<double>(Window->Snapshot().Counts().Comparisons);
        Window->Takes = nullptr;
        sent = layer.PixelsSent() - sent;
        Window->PaintPanelCanvas->SetSwapObserver({});
        loop.Exit();
      }
    });
    phase.StartOnce(1000);
    loop.Run();
    if (Window->Running()) Window->StartStopButton->ProcessWindowEvent(click);
    while (Window->Running())
      Pump();
  }
  ReportFrames(state, swaps, 10.0);
  std::sort(takes.begin(), takes.end());
  if (!takes.empty()) {
    state.counters["take_median_ms"] = takes[takes.size() / 2];
    state.counters["take_p90_ms"] = takes[takes.size() * 9 / 10];
  }
  state.counters["whole_takes"] = Window->WholeTakes;
  // The pixels a frame sent to the driver, against the canvas's.
  if (!swaps.empty()) {
    const wxSize canvas = Window->PaintPanelCanvas->PixelSize();
    state.counters["sent_share"] = static_cast<double>(sent) / static_cast<double>(swaps.size()) /
                                   (static_cast<double>(canvas.x) * canvas.y);
  }
  state.counters["gui_cpu"] = gui / 10.0 * 100.0;
  state.counters["proc_cpu"] = process / 10.0 * 100.0;
  state.counters["comparisons_per_s"] = comparisons / 10.0;
  state.counters["canvas_w"] = Window->PaintPanelCanvas->GetSize().x;
  state.counters["canvas_h"] = Window->PaintPanelCanvas->GetSize().y;
  if (c.Counts) Window->ToggleCounts();
  if (c.Tempo != NTempo::Plain) Window->UseTempo(NTempo::Plain);
  ShowWindowed();
}

// BM_Frames/<algorithm>[/fast_sortiert]/<n>[/fullscreen|/fullscreen4k][/counts][/unpaced]
void RegisterFrames() {
  constexpr int Random = 0;
  constexpr int AlmostSorted = 2;
  constexpr int32_t Largest = 99999999;
  // The largest count with every algorithm that outlasts the counting (and Bozosort on an almost
  // sorted array too), smaller counts with Bozosort, which never ends by itself, and Quicksort; in
  // the window and full screen. (A Quicksort of 1,000 would end before the counting starts.)
  std::vector<TFramesCase> largest = {{"Bozosort", Random, Largest, EShown::Window},
                                      {"Bozosort", AlmostSorted, Largest, EShown::Window}};
  for (const char* algorithm : {"Quicksort", "Heapsort", "Mergesort", "Shellsort", "Shearsort"})
    largest.push_back({algorithm, Random, Largest, EShown::Window});
  // Shearsort's column phases write one element in every row of its grid: scattered writes.
  largest.push_back({"Shearsort", AlmostSorted, Largest, EShown::Window});
  // Without pacing every algorithm writes as fast as it can; these two outlast the counting (the
  // others' whole runs: BM_Unpaced).
  for (const char* algorithm : {"Shellsort", "Shearsort"})
    largest.push_back({algorithm, Random, Largest, EShown::Window, false, NTempo::Fastest});
  std::vector<TFramesCase> cases;
  for (EShown shown : {EShown::Window, EShown::FullScreen}) {
    const bool window = shown == EShown::Window;
    cases.push_back({"Bozosort", Random, 1000, shown});
    if (window) cases.push_back({"Bozosort", Random, 1000000, shown});
    cases.push_back({"Bozosort", Random, 10000000, shown});
    if (window) cases.push_back({"Quicksort", Random, 1000000, shown});
    cases.push_back({"Quicksort", Random, 10000000, shown});
    if (window) cases.push_back({"Heapsort", Random, 10000000, shown});
    for (TFramesCase c : largest) {
      c.Shown = shown;
      cases.push_back(c);
    }
    // With the counts over the plot, next to the same runs without them.
    cases.push_back({"Bozosort", Random, 1000, shown, true});
    cases.push_back({"Bozosort", Random, Largest, shown, true});
  }
  // On a 4K screen: a plot that changes in a few columns, one that changes in runs of columns, and
  // one dark rectangle.
  cases.push_back({"Bozosort", Random, 1000, EShown::FullScreen4k});
  cases.push_back({"Quicksort", Random, 10000000, EShown::FullScreen4k});
  cases.push_back({"Bozosort", Random, Largest, EShown::FullScreen4k});
  for (const TFramesCase& c : cases) {
    std::string name = std::string("BM_Frames/") + c.Algorithm;
    if (c.Order == AlmostSorted) name += "/fast_sortiert";
    name += "/" + std::to_string(c.N);
    if (c.Shown == EShown::FullScreen) name += "/fullscreen";
    if (c.Shown == EShown::FullScreen4k) name += "/fullscreen4k";
    if (c.Counts) name += "/counts";
    if (c.Tempo == NTempo::Fastest) name += "/unpaced";
    benchmark::RegisterBenchmark(name.c_str(), BM_Frames, c)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

// A run of 99,999,999 random elements with the slider at no pacing, from the click on "Start" to
// the run's end in the window's own main loop: the filling (fill_s, in the click's handler), the
// run (run_s), and the frames on the screen and the processor time while it runs, as BM_Frames
// counts them. first_frame_s tells a late start from frames lost in the run: the first tick
// refreshes the whole new copy, and where the pages it touches first are slow to come (memory
// that a virtual machine gave back to its host) the run's first frame waits for them.
void BM_Unpaced(benchmark::State& state, const char* algorithm, EShown shown) {
  constexpr int32_t N = 99999999;
  if (!Show(state, shown)) return;
  Window->UseTempo(NTempo::Fastest);
  Window->AlgorithmChoice->SetStringSelection(algorithm);
  Window->OrderChoice->SetSelection(0);
  Window->ElementCountComboBox->SetValue(wxString::Format("%d", N));
  std::vector<std::chrono::steady_clock::time_point> swaps;
  swaps.reserve(1 << 16);
  double fill = 0, took = 0, gui = 0, process = 0;
  std::chrono::steady_clock::time_point start;  // of the run, after the click's handler
  for (auto _ : state) {
    wxCommandEvent click(wxEVT_BUTTON, Window->StartStopButton->GetId());
    click.SetEventObject(Window->StartStopButton);
    const auto clicked = std::chrono::steady_clock::now();
    Window->StartStopButton->ProcessWindowEvent(click);  // the filling runs here
    const auto begin = std::chrono::steady_clock::now();
    start = begin;
    fill = std::chrono::duration<double>(begin - clicked).count();
    gui = -CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    process = -CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    Window->PaintPanelCanvas->SetSwapObserver(
        [&] { swaps.push_back(std::chrono::steady_clock::now()); });
    wxGUIEventLoop loop;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (!Window->Running()) loop.Exit();
    });
    poll.Start(5);
    loop.Run();
    took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    gui += CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    process += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    Window->PaintPanelCanvas->SetSwapObserver({});
  }
  Window->UseTempo(NTempo::Plain);
  ShowWindowed();
  ReportFrames(state, swaps, took);
  if (!swaps.empty()) {
    state.counters["first_frame_s"] = std::chrono::duration<double>(swaps.front() - start).count();
    state.counters["last_frame_s"] = std::chrono::duration<double>(swaps.back() - start).count();
  }
  state.counters["fill_s"] = fill;
  state.counters["run_s"] = took;
  state.counters["gui_cpu"] = gui / took * 100.0;
  state.counters["proc_cpu"] = process / took * 100.0;
}
BENCHMARK_CAPTURE(BM_Unpaced, Quicksort, "Quicksort", EShown::Window)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Unpaced, Mergesort, "Mergesort", EShown::Window)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Unpaced, Heapsort, "Heapsort", EShown::Window)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Unpaced, Quicksort_fullscreen, "Quicksort", EShown::FullScreen)
    ->Name("BM_Unpaced/Quicksort/fullscreen")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Unpaced, Mergesort_fullscreen, "Mergesort", EShown::FullScreen)
    ->Name("BM_Unpaced/Mergesort/fullscreen")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Unpaced, Heapsort_fullscreen, "Heapsort", EShown::FullScreen)
    ->Name("BM_Unpaced/Heapsort/fullscreen")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The snapshot copy alone at the largest count, next to memcpy of the same bytes.
void BM_SnapshotCopy(benchmark::State& state) {
  const int32_t n = 100000000;
  TIntArray a = RandomElements(n);
  Window->RefreshArray(a, -1, -1);  // the first copy allocates; the rest reuse the buffer
  for (auto _ : state)
    Window->RefreshArray(a, -1, -1);
  state.SetBytesProcessed(state.iterations() * int64_t{n} * 4);
}
BENCHMARK(BM_SnapshotCopy)->Iterations(10)->Unit(benchmark::kMillisecond);

// memcpy of the bytes of n elements, the bound of a tick's pass over the live array.
void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * 4;
  TLargeArray<char> from(bytes);
  TLargeArray<char> to(bytes);
  std::memset(from.data(), 1, bytes);
  std::memset(to.data(), 0, bytes);
  TTimings timings;
  for (auto _ : state) {
    timings.Time([&] {
      std::memcpy(to.data(), from.data(), bytes);
      benchmark::ClobberMemory();
    });
  }
  timings.Report(state);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(1000000)->Arg(10000000)->Arg(99999999)->Iterations(30)->Unit(
    benchmark::kMillisecond);

// From a start in the given order (0 random .. 3 reversed) at n elements to the first frame that
// shows the run: the click's handler (its paint, the filling, the worker's start) and then the
// window's own main loop up to the first swap of the plot's buffers after a tick copied the run's
// array. Reports the percentiles, the handler's median, and the first start apart: the first
// touches memory that the system may have to find anew (a virtual machine's host may have taken
// back what was freed seconds ago), which the later ones reuse.
void BM_StartToFirstFrame(benchmark::State& state) {
  const auto order = static_cast<int>(state.range(0));
  const auto n = static_cast<int32_t>(state.range(1));
  Window->AlgorithmChoice->SetStringSelection("Quicksort");
  Window->OrderChoice->SetSelection(order);
  Window->ElementCountComboBox->SetValue(wxString::Format("%d", n));
  wxCommandEvent click(wxEVT_BUTTON, Window->StartStopButton->GetId());
  click.SetEventObject(Window->StartStopButton);
  TTimings timings;
  std::vector<double> handlerMs;
  double firstMs = 0;
  for (auto _ : state) {
    TIntArray none;
    Window->RefreshArray(none, -1, -1);  // an empty snapshot: no frame shows the run yet
    bool shown = false;
    const auto begin = std::chrono::steady_clock::now();
    timings.Time([&] {
      wxGUIEventLoop loop;
      Window->PaintPanelCanvas->SetSwapObserver([&] {
        if (shown || !Window->Running() || Window->Snapshot().A().size() != static_cast<size_t>(n))
          return;
        shown = true;
        loop.Exit();
      });
      const auto start = std::chrono::steady_clock::now();
      Window->StartStopButton->ProcessWindowEvent(click);  // the filling runs here
      handlerMs.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
      wxTimer deadline;
      deadline.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
      deadline.StartOnce(30000);
      if (Window->Running()) loop.Run();
      Window->PaintPanelCanvas->SetSwapObserver({});
    });
    if (firstMs == 0) {
      firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                    .count();
    }
    if (!shown) state.SkipWithError("no frame showed the run");
    if (Window->Running()) Window->StartStopButton->ProcessWindowEvent(click);
    while (Window->Running())
      Pump();
  }
  timings.Report(state);
  std::sort(handlerMs.begin(), handlerMs.end());
  if (!handlerMs.empty()) state.counters["handler_median_ms"] = handlerMs[handlerMs.size() / 2];
  state.counters["first_ms"] = firstMs;
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {99999999}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  setenv("GDK_BACKEND", "x11", 0);
  wxApp::SetInstance(new TBenchApp());
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    Window = new TBenchFrame();
    Window->Create(nullptr, -1, "Tauschwerk", -1, -1, 800, 600, TMainFrameBase::Style);
    Window->Show(true);
    for (int i = 0; i < 50; ++i)
      Pump();
    RegisterFrames();
    benchmark::RunSpecifiedBenchmarks();
    Window->Destroy();
  }
  wxEntryCleanup();
  benchmark::Shutdown();
  return 0;
}
